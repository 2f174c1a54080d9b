// The items a monster class carries, picked from its MonEquip rows.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/records.hpp"
#include "game/data/rng.hpp"

namespace krv::game {

struct MonEquipPick {
  std::int32_t row = 0;
  std::int32_t slot = 0;
  std::int32_t loc = 0;
  std::int32_t mod = 0;  // the slot's mod when 0 to 7, else 0
  bool blank = false;    // four blanks taken as an empty location

  friend bool operator==(const MonEquipPick&, const MonEquipPick&) = default;
};

// Which four-blank slots count as empty locations.
struct BlankRule {
  std::uint32_t locations = 0;  // bit per location
  bool check = false;
};

// One pick per row of the class at or below the level, from the start row on, in row order; a
// location already used gives nothing.
std::vector<MonEquipPick> pick_monster_equipment(const std::vector<MonEquipRow>& rows,
                                                 std::int32_t start, std::int32_t cls,
                                                 std::int32_t level, bool only_on_init,
                                                 std::uint32_t used, const BlankRule& blanks,
                                                 rules::Rng& rng);

}  // namespace krv::game
