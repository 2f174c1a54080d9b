// Hireling offers, rolled hirelings, a hired mercenary's values, its experience and its return.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"
#include "game/items/hero_stats.hpp"

namespace krv::game {

// One offer of a hireling list.
struct HirelingSlot {
  std::int32_t index = 0;
  std::uint32_t seed = 0;
  std::uint8_t marked = 0;
  // Treated like marked by the list roll, never set by it.
  std::uint8_t blocked = 0;
  bool operator==(const HirelingSlot&) const = default;
};

// One rolled hireling.
struct Hireling {
  std::int32_t id = 0;
  std::int32_t level = 0;
  std::int32_t life = 0;
  std::int32_t strength = 0;
  std::int32_t dexterity = 0;
  std::int32_t price = 0;
  std::int32_t defence = 0;
  std::int32_t damage_min = 0;
  std::int32_t damage_max = 0;
  std::uint32_t experience = 0;
  std::uint32_t seed = 0;
  std::int32_t slot_index = 0;
  bool operator==(const Hireling&) const = default;
};

// A hired mercenary's values.
struct HirelingStats {
  std::int32_t level = 1;
  std::int32_t life = 40;
  std::int32_t defence = 0;
  std::int32_t damage_min = 1;
  std::int32_t damage_max = 2;
  std::int32_t attack_rating = 0;
  std::int32_t resistance = 0;
  std::int32_t strength = 10;
  std::int32_t dexterity = 10;
  bool operator==(const HirelingStats&) const = default;
};

// The hero's hireling; seed 0 when none is hired.
struct HirelingState {
  std::uint8_t dead = 0;
  std::uint32_t seed = 0;
  std::uint32_t experience = 0;
  std::uint16_t slot_index = 0;
  std::uint16_t id = 0;
  bool operator==(const HirelingState&) const = default;
};

// Results of revive_hireling.
inline constexpr std::uint8_t kReviveDone = 5;
inline constexpr std::uint8_t kReviveNoDeadHireling = 9;
inline constexpr std::uint8_t kReviveNotEnoughGold = 12;

// count offers, one draw each, then up to ten marking draws; empty without a draw for count <= 0.
std::vector<HirelingSlot> roll_hireling_list(std::int32_t count, rules::Rng& rng);

// The hireling an offer holds for a town act and difficulty (0-based); empty, without a draw,
// when no row fits. Draws only from the slot's own generator.
std::optional<Hireling> roll_hireling(const ItemTables& items, bool expansion, std::int32_t act,
                                      std::int32_t difficulty, std::int32_t hero_level,
                                      const HirelingSlot& slot);

// A mercenary's values from its experience; the defaults for an id without an expansion row.
HirelingStats hireling_stats(const ItemTables& items, std::int32_t id, std::uint32_t experience);

// The experience after a gain (twice the gain, a third of it unless full), saturating at
// 2^32 - 1; unchanged at level 98 or max_level.
std::uint32_t add_merc_experience(std::uint32_t experience, std::int64_t gain, bool full,
                                  std::int32_t level, std::int32_t max_level);

// Pays the price from the hero's gold and makes the hireling the hero's; false, changing
// nothing, when the gold does not reach the price.
bool hire_hireling(const Hireling& hireling, HirelingState& state, HeroStatRecord& hero);

// level * level / 2 * 15, at most 50000.
std::int32_t hireling_revive_price(std::int32_t level);

// kReviveDone, kReviveNoDeadHireling or kReviveNotEnoughGold.
std::uint8_t revive_hireling(std::int32_t level, HirelingState& state, HeroStatRecord& hero);

// The name count of the act's first difficulty-1 row of the edition; 0 when none.
std::int32_t hireling_name_count(const ItemTables& items, bool expansion, std::int32_t act);

}  // namespace krv::game
