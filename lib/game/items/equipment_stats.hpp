// The stat sums, defence and weapon damage of the items a monster or minion wears.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/data/item_tables.hpp"

namespace krv::game {

// Only named here: the monster headers that use the array need not see the item qualities,
// whose names their rank enumerators share.
struct Item;

inline constexpr std::size_t kEquipmentStatCount = 512;

// The stat ids the monster rules read from the sums.
inline constexpr std::int32_t kStatMaxLife = 7;
inline constexpr std::int32_t kStatMaxLifePercent = 76;

struct EquipmentDamageRange {
  std::int32_t min = 0;
  std::int32_t max = 0;

  friend bool operator==(const EquipmentDamageRange&, const EquipmentDamageRange&) = default;
};

// Sums by stat id over worn items; a default array is the reset one.
struct EquipmentStatArray {
  // The sum of a stat id; 0 outside 0..511.
  std::int64_t sum(std::int32_t stat) const;
  // The flat life (stat 7) x 256 plus life x the life percent (stat 76) / 100, in 1/256 units;
  // saturated at the 64-bit limits.
  std::int64_t life_bonus(std::int64_t life) const;

  std::array<std::int64_t, kEquipmentStatCount> sums{};
  std::int64_t defence = 0;
  std::int64_t weapon_min = 0;
  std::int64_t weapon_max = 0;
  bool weapon_found = false;
  bool two_handed = false;

  friend bool operator==(const EquipmentStatArray&, const EquipmentStatArray&) = default;
};

// The sums of the items' own stats, their defence raised by stat 16, and the first hand weapon's
// damage raised by stats 18 and 17.
EquipmentStatArray equipment_stat_array(const ItemTables& items, std::span<const Item> worn);

// The weapon's damage with the two-handed (23, 24) or one-handed (21, 22) sums; only a one-handed
// weapon takes the extras. Sums are read as 32-bit values and added with 32-bit wrap.
EquipmentDamageRange equipment_damage_range(const EquipmentStatArray& worn, std::int32_t extra_min,
                                            std::int32_t extra_max);

// a when it is not 0, else min(c, max(1, 3 x b)).
std::int32_t nonzero_or_triple_capped(std::int32_t a, std::int32_t b, std::int32_t c);

}  // namespace krv::game
