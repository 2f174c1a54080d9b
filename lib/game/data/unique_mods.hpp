// The rules that choose unique mods: champion and unique packs, the extras of named bosses, the
// fixed mod lists of some boss classes and the innate traits of some base classes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/data/records.hpp"
#include "game/data/rng.hpp"

namespace krv::game {

struct GameData;

// A monster's rank; a pack roll's kind uses the first three numbers.
enum class MonsterRank : std::uint8_t {
  kNormal = 0,
  kChampion = 1,
  kUnique = 2,
  kSuperUnique = 3,
  kMinion = 4,
};

// A read-only view of the MonUMod rows and their constants column.
struct UniqueModTable {
  std::span<const MonUModRow> rows;
  // Entry 0 is the percent chance that a special pack is a champion pack.
  std::span<const std::int32_t, 34> constants;

  explicit UniqueModTable(const GameData& game);
  UniqueModTable(std::span<const MonUModRow> mod_rows,
                 const std::array<std::int32_t, 34>& mod_constants)
      : rows(mod_rows), constants(mod_constants) {}
};

// Whether the mod may go on a monster of this row (enabled, not excluded, its fPick rule).
bool allowed_for(const MonUModRow& mod, const MonStatsRow& monster);

// Weighted picks over the table; each returns a mod id, 0 for none. No draw when no candidate
// has weight, or when the weights add up past 2^31 - 1.
std::int32_t pick_champion_mod(const UniqueModTable& table, const MonStatsRow& monster,
                               rules::Rng& rng, std::int32_t difficulty);
std::int32_t pick_unique_mod(const UniqueModTable& table, const MonStatsRow& monster,
                             rules::Rng& rng, std::span<const std::int32_t> chosen,
                             std::int32_t difficulty);
std::int32_t pick_extra_boss_mod(const UniqueModTable& table, const MonStatsRow& monster,
                                 rules::Rng& rng, std::span<const std::int32_t> chosen,
                                 std::int32_t difficulty);

// The roll that makes a special pack a champion or a unique pack.
struct PackMods {
  MonsterRank kind = MonsterRank::kNormal;
  std::vector<std::int32_t> mods;
  // Low 16 bits of one draw; 0 when not drawn.
  std::uint16_t name_seed = 0;
};

// Without the name-seed flag a unique pack leaves the name draw to the caller.
PackMods roll_pack_mods(const UniqueModTable& table, const MonStatsRow& monster,
                        std::int32_t difficulty, bool champion_allowed, rules::Rng& rng,
                        bool draw_name_seed);

// A named boss's fixed mods (without 24) and its random extras of the higher difficulties.
std::vector<std::int32_t> roll_super_unique_mods(const UniqueModTable& table,
                                                 const MonStatsRow& monster,
                                                 std::span<const std::int32_t> fixed_mods,
                                                 std::int32_t difficulty, rules::Rng& rng);

struct BossMods {
  std::vector<std::int32_t> mods;
  bool special_think = false;
};

// The fixed mods of a boss class by its base class; no value for most classes (an empty list is
// never returned).
std::optional<BossMods> boss_unique_mods(std::int32_t monster_class, std::int32_t base_class);

// The innate trait numbers of a base class; empty for most.
std::span<const std::int32_t> monster_traits(std::int32_t base_class);

struct TraitSkill {
  std::int32_t skill = 0;
  std::int32_t level = 0;

  friend bool operator==(const TraitSkill&, const TraitSkill&) = default;
};

struct TraitSetup {
  std::int32_t level = 0;
  std::int32_t percent = 0;
  std::vector<TraitSkill> skills;
};

// The level, chance and skills a base class's traits start with; level 2 when none is given.
TraitSetup trait_level_setup(std::int32_t base_class, std::optional<std::int32_t> level);

}  // namespace krv::game
