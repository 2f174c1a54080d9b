// A small Levels table with every level the act layouts place, for layout tests.
#pragma once

#include <string>

namespace krv::test {

// Id, SizeX, SizeY, OffsetX, OffsetY and VoreType of the act levels, as tab-separated text.
std::string act_levels_tsv();

}  // namespace krv::test
