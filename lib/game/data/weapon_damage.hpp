// A weapon's damage pair after low quality, ethereal and its repeat count, shared by the fight
// values and the item text.
#pragma once

#include <cstdint>

namespace krv::rules {

// A pair of damage values {min, max}.
struct DamagePair {
  std::int32_t min = 0;
  std::int32_t max = 0;

  friend bool operator==(const DamagePair&, const DamagePair&) = default;
};

// The pair multiplied by 3 / 2 (truncating) once per repeat, the repeat count clamped to 0..32
// and the halves saturated to 32 bits; unchanged when not ethereal.
DamagePair scale_damage_pair(bool ethereal, std::int32_t repeat_count, DamagePair pair);

// A base item's damage pair (throw_pair: its throw columns) as the item deals it. item_flag is
// the item's creation mark, type_flag the flag of its item-type row, repeat_count its counter.
DamagePair weapon_damage_pair(std::int32_t min, std::int32_t max, bool low_quality, bool ethereal,
                              bool throw_pair, bool item_flag, bool type_flag,
                              std::int32_t repeat_count);

}  // namespace krv::rules
