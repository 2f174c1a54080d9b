// The facts about a unit that a monster row's target tests read.
#pragma once

#include <cstdint>

#include "game/data/records.hpp"

namespace krv::game {

// Filled by the caller from the unit it asks about.
struct UnitState {
  std::int32_t mode = 0;         // 1 living, 12 dead, 0 none
  std::uint32_t kind_flags = 0;  // unit_kind_code of the unit
  std::uint8_t present = 0;      // alive and active
  std::uint8_t listed = 0;
  std::uint8_t used = 0;  // the corpse is already taken
  std::uint8_t busy = 0;  // riding, attached or otherwise engaged
  std::uint8_t marked = 0;
  std::uint8_t corpse_excluded = 0;

  friend bool operator==(const UnitState&, const UnitState&) = default;
};

}  // namespace krv::game
