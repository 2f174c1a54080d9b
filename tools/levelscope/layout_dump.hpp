// The "layout" mode: where one act's outdoor levels lie for a map seed.
#pragma once

#include <cstdint>
#include <string>

#include "game/vore/act_layout.hpp"

namespace krv::game {

struct LayoutDump {
  std::string text;
  std::string stats;  // act 3 only: the line LAYOUT_STATS asks for, else empty
};

// The placement lines of the act holding the level, with the act-2 and act-3 extras.
LayoutDump dump_layout(const LevelDimsMap& dims, std::uint32_t seed, std::int32_t level);

}  // namespace krv::game
