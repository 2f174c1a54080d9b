// The archive stack of the level dumps: the patch layer, then "k7exp.mpq" and "k7data.mpq".
#pragma once

#include <filesystem>

#include "common/mpq/stack.hpp"

namespace krv::game {

// Never fails on a missing file; a patch layer that cannot be added is reported on standard
// error and skipped; an archive of the folder that cannot be opened throws.
mpq::Stack open_stack(const std::filesystem::path& folder);

}  // namespace krv::game
