// Champions, uniques and minions: the bonuses of a rank and its unique mods, applied to a made
// monster, with its aura and its name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "game/data/records.hpp"
#include "game/data/rng.hpp"
#include "game/data/unique_mods.hpp"
#include "game/items/equipment_stats.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// The bonuses of one monster's rank and mods.
struct UniqueModBonus {
  std::int32_t level_add = 0;
  std::int32_t exp_mult = 1;
  std::int32_t life_pct = 0;
  std::int32_t damage_pct = 0;
  std::int32_t rating_pct = 0;
  std::int32_t speed_add = 0;
  // Added to ResDm, ResMa, ResFi, ResLi, ResCo, ResPo.
  std::array<std::int32_t, 6> resist_add{};
  bool stone_skin = false;  // the defence is doubled
  // Min and max percents of elemental damage: mod 9, mod 17, mods 18 and 36.
  std::array<std::optional<DamageRange>, 3> elem_pct{};
  std::int32_t effect_base = 0;
  std::int32_t effect_per_level = 0;
  std::int32_t life_pct2 = 0;
  std::int32_t defense_pct = 0;
  // 0 or more: the physical resistance becomes exactly this.
  std::int32_t phys_resist_target = -1;

  friend bool operator==(const UniqueModBonus&, const UniqueModBonus&) = default;
};

UniqueModBonus unique_mod_bonus(const UniqueModTable& table, const MonStatsRow& row,
                                MonsterRank rank, std::span<const std::int32_t> mods,
                                std::int32_t difficulty);

// One mod's resistance rule; nothing for a minion or a monster already immune to two of its six
// resistances (mod 28's stone skin still applies).
void apply_resist_mod(UniqueModBonus& bonus, const MonStatsRow& row, std::int32_t difficulty,
                      MonsterRank rank, std::int32_t mod);

// The largest life in 1/256 units the promotion keeps.
inline constexpr std::int64_t kMaxLife256 = std::int64_t{0x7FFFFF} * 256;

// Life in 1/256 raised by each non-zero percent in turn, on top of the equipment's life bonus
// when there is equipment; every step is held within +-kMaxLife256.
std::int64_t life_with_percents(std::int64_t life, std::span<const std::int32_t> percents,
                                const EquipmentStatArray* equipment);

struct ModAura {
  std::int32_t skill = 0;
  std::int32_t level = 0;

  friend bool operator==(const ModAura&, const ModAura&) = default;
};

// The aura of unique mod 30 from the monster level and the name seed (no generator moves).
ModAura mod_aura(std::int32_t level, std::int32_t name_seed, std::int32_t super_unique);

// The string index of a champion's title; the last titled mod wins.
std::int32_t champion_title_id(std::span<const std::int32_t> mods);

// Makes the monster a champion, unique, super unique or minion: its values rolled again with the
// rank's level bonus (one life draw from rng, the monster's own generator), the mods' bonuses,
// aura and name. The super unique row is -1 for none; equipment is null when it wears none. A
// monster of a class outside the rows is left as it is.
void promote_monster(const GameData& game, Monster& monster, MonsterRank rank,
                     std::span<const std::int32_t> mods, std::int32_t super_unique,
                     std::int32_t name_seed, std::int32_t difficulty, rules::Rng& rng,
                     std::int32_t players, const EquipmentStatArray* equipment);

}  // namespace krv::game
