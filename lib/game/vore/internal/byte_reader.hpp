// The level files' name for the shared bounds-checked byte cursor.
#pragma once

#include "common/platform/byte_reader.hpp"

namespace krv::game::internal {

using krv::ByteReader;

}  // namespace krv::game::internal
