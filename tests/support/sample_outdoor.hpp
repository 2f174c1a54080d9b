// What the sample's act-1 outdoor contribution adds to the level tables.
#pragma once

#include <cstdint>
#include <vector>

namespace krv::test {

// One LvlPrest piece of the act-1 outdoor levels.
struct SampleOutdoorPiece {
  std::int32_t def = 0;
  std::int32_t size_x = 0;
  std::int32_t size_y = 0;
  std::int32_t files = 0;
  bool units = false;  // its maps hold an object and a monster
};

const std::vector<SampleOutdoorPiece>& sample_outdoor_pieces();

// LvlSub rows of types 0 to 3, appended after the sample's own rows, each with one group map.
inline constexpr std::size_t kSampleOutdoorSubRows = 4;

}  // namespace krv::test
