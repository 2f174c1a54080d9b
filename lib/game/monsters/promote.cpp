// Champions, uniques and minions: the bonuses of a rank and its unique mods, applied to a made
// monster, with its aura and its name.
#include "game/monsters/promote.hpp"

#include <algorithm>
#include <limits>

#include "game/data/game_data.hpp"
#include "game/data/monster_levels.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/string_table.hpp"
#include "game/monsters/monster_names.hpp"
#include "game/monsters/monster_stats.hpp"

namespace krv::game {

namespace {

constexpr std::array<std::int32_t, 3> kRankScale = {90, 75, 66};
constexpr std::size_t kPhysical = 0;
constexpr std::size_t kMagic = 1;
constexpr std::size_t kFire = 2;
constexpr std::size_t kLightning = 3;
constexpr std::size_t kCold = 4;
constexpr std::size_t kPoison = 5;
constexpr std::int32_t kTallBase = 118;
constexpr std::int32_t kSuperUniqueSpecialThink = 6;
constexpr std::int32_t kSuperUniqueFixedAura = 37;
constexpr std::int32_t kSpecialThinkMode = 13;
constexpr std::uint32_t kChampionFormatId = 11072;

struct AuraRow {
  std::int32_t min_level, add, mul, div, skill;
};
constexpr std::array<AuraRow, 7> kAuraRows = {{{0, 0, 1, 6, 98},
                                               {0, 0, 1, 6, 102},
                                               {0, 0, 1, 5, 108},
                                               {0, 0, 1, 7, 114},
                                               {0, 0, 1, 8, 123},
                                               {0, 0, 1, 8, 122},
                                               {20, 0, 1, 8, 118}}};

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void add_to(std::int32_t& total, std::int64_t v) { total = clamp32(total + v); }

std::int32_t plus_percent(std::int32_t v, std::int32_t percent) {
  return clamp32(std::int64_t{v} + std::int64_t{v} * percent / 100);
}

bool holds(std::span<const std::int32_t> mods, std::int32_t mod) {
  return std::find(mods.begin(), mods.end(), mod) != mods.end();
}

std::size_t difficulty_slot(std::int32_t difficulty) {
  return static_cast<std::size_t>(std::clamp(difficulty, 0, 2));
}

// The speed a fast mod gives a walker: 2048 / Velocity - 128 held to 10..100.
std::int64_t velocity_speed(std::int32_t velocity) {
  return std::clamp<std::int64_t>(2048 / velocity - 128, 10, 100);
}

bool is_unique_like(MonsterRank rank) {
  return rank == MonsterRank::kUnique || rank == MonsterRank::kSuperUnique;
}

}  // namespace

void apply_resist_mod(UniqueModBonus& bonus, const MonStatsRow& row, std::int32_t difficulty,
                      MonsterRank rank, std::int32_t mod) {
  if (rank == MonsterRank::kMinion) return;
  if (mod == 28) bonus.stone_skin = true;
  const auto& own = row.difficulty[difficulty_slot(difficulty)].resist;
  const auto total = [&](std::size_t i) { return std::int64_t{own[i]} + bonus.resist_add[i]; };
  const auto immunities = [&] {
    int n = 0;
    for (std::size_t i = 0; i < own.size(); ++i) n += total(i) >= 100 ? 1 : 0;
    return n;
  };
  if (immunities() >= 2) return;
  const auto raise = [&](std::size_t i, std::int32_t add, std::int64_t below) {
    if (total(i) >= below) return false;
    add_to(bonus.resist_add[i], add);
    return true;
  };
  switch (mod) {
    case 8:
    case 27: {
      const std::int32_t add = mod == 8 ? 40 : 20;
      const std::int64_t limit = mod == 8 ? 100 : 75;
      if (raise(kCold, add, limit) && immunities() >= 2) return;
      const bool one_stood = immunities() >= 1;
      if (raise(kFire, add, limit) && total(kFire) >= 100 && one_stood) return;
      raise(kLightning, add, limit);
      return;
    }
    case 9:
      add_to(bonus.resist_add[kFire], 75);
      return;
    case 17:
      add_to(bonus.resist_add[kLightning], 75);
      return;
    case 18:
      add_to(bonus.resist_add[kCold], 75);
      return;
    case 23:
      add_to(bonus.resist_add[kPoison], 75);
      return;
    case 25:
      add_to(bonus.resist_add[kMagic], 20);
      return;
    case 28:
      add_to(bonus.resist_add[kPhysical], 50);
      return;
    default:
      return;
  }
}

UniqueModBonus unique_mod_bonus(const UniqueModTable& table, const MonStatsRow& row,
                                MonsterRank rank, std::span<const std::int32_t> mods,
                                std::int32_t difficulty) {
  UniqueModBonus b;
  const std::size_t d = difficulty_slot(difficulty);
  const auto c = [&](std::size_t k) -> std::int64_t { return table.constants[k]; };
  const std::int64_t t = kRankScale[d];
  const bool unique_like = is_unique_like(rank);
  const bool minion = rank == MonsterRank::kMinion;
  const std::int32_t step = unique_like ? -1 : 2;
  const bool champion_like = holds(mods, 16) || rank == MonsterRank::kChampion;
  const std::size_t elem_base = champion_like ? 22 : 28;

  if (unique_like || minion) {
    add_to(b.level_add, 3);
    b.exp_mult = 5;
    b.life_pct = clamp32(c(d + (unique_like ? 7 : 1)));
  }
  const std::int64_t tall = row.base_id == kTallBase ? 2 : 1;
  const bool berserk = holds(mods, 39);
  if (champion_like) {
    b.life_pct = clamp32(c(d + 4));
    if (!berserk) {
      add_to(b.level_add, step);
      b.exp_mult = 3;
      add_to(b.rating_pct, t * c(10) / 100);
      add_to(b.damage_pct, t * c(11) / 100 / tall);
      if (row.velocity > 0 && !holds(mods, 36) && !holds(mods, 37)) add_to(b.speed_add, 20);
      // Mod 37 divides by the velocity: only a velocity of 0 leaves the speed alone.
      if (row.velocity != 0 && holds(mods, 37) && !holds(mods, 36)) {
        add_to(b.speed_add, velocity_speed(row.velocity));
      }
    } else if (!unique_like) {
      add_to(b.level_add, 3);
      b.exp_mult = 5;
    }
  }
  if (holds(mods, 36)) {
    b.phys_resist_target = 80;
    b.elem_pct[2] = DamageRange{clamp32(c(d + 22)), clamp32(c(d + 25))};
    b.effect_base = 150;
  }
  if (holds(mods, 37)) b.defense_pct = -70;
  if (holds(mods, 38)) b.life_pct2 = 100;
  if (berserk) {
    b.life_pct2 = -75;
    add_to(b.damage_pct, t * 3 / tall);
    add_to(b.rating_pct, t * 3);
  }
  for (const std::int32_t m : mods) {
    switch (m) {
      case 5: {
        const std::size_t s = minion ? 0 : 1;
        add_to(b.damage_pct, c(14 + s) * t / 100 / tall);
        add_to(b.rating_pct, c(12 + s) * t / 100);
        break;
      }
      case 6:
        if (row.velocity > 0) add_to(b.speed_add, velocity_speed(row.velocity));
        break;
      case 9:
      case 17:
      case 18: {
        const std::size_t base = minion ? 16 : elem_base;
        const std::size_t slot = m == 9 ? 0 : (m == 17 ? 1 : 2);
        b.elem_pct[slot] = DamageRange{clamp32(c(base + d)), clamp32(c(base + d + 3))};
        if (m == 18) {
          b.effect_base = 100;
          b.effect_per_level = 5;
        }
        apply_resist_mod(b, row, difficulty, rank, m);
        break;
      }
      default:
        apply_resist_mod(b, row, difficulty, rank, m);
        break;
    }
  }
  return b;
}

std::int64_t life_with_percents(std::int64_t life, std::span<const std::int32_t> percents,
                                const EquipmentStatArray* equipment) {
  const auto held = [](std::int64_t v) { return std::clamp(v, -kMaxLife256, kMaxLife256); };
  std::int64_t v = held(life);
  for (const std::int32_t p : percents) {
    if (p == 0) continue;
    if (equipment != nullptr) v = held(v + held(equipment->life_bonus(v)));
    v = held(v + rules::mul_div_wide(v, p, 100));
  }
  return v;
}

ModAura mod_aura(std::int32_t level, std::int32_t name_seed, std::int32_t super_unique) {
  const std::int32_t l = std::max(level, 1);
  std::uint32_t n = 0;
  for (const AuraRow& r : kAuraRows) n += r.min_level <= l ? 1 : 0;
  n = std::max<std::uint32_t>(n, 1);
  // The first draw of {seed, 666}, without a generator of its own.
  const std::uint32_t x =
      static_cast<std::uint32_t>(name_seed) * rules::Rng::kMultiplier + rules::Rng::kSeedHigh;
  std::size_t i = rules::reduce_draw(x, n);
  if (super_unique == kSuperUniqueFixedAura) i = 5;
  const AuraRow& row = kAuraRows[i];
  const std::int64_t aura_level = (std::int64_t{l} + row.add) * row.mul / row.div;
  return {row.skill, static_cast<std::int32_t>(std::clamp<std::int64_t>(aura_level, 1, 99))};
}

std::int32_t champion_title_id(std::span<const std::int32_t> mods) {
  std::int32_t id = 11087;
  for (const std::int32_t m : mods) {
    switch (m) {
      case 16:
        id = 3220;
        break;
      case 36:
        id = 11084;
        break;
      case 37:
        id = 11085;
        break;
      case 38:
        id = 11086;
        break;
      case 1:
      case 12:
      case 39:
        id = 11087;
        break;
      default:
        break;
    }
  }
  return id;
}

void promote_monster(const GameData& game, Monster& monster, MonsterRank rank,
                     std::span<const std::int32_t> mods, std::int32_t super_unique,
                     std::int32_t name_seed, std::int32_t difficulty, rules::Rng& rng,
                     std::int32_t players, const EquipmentStatArray* equipment) {
  const std::int32_t cls = monster.class_id;
  if (cls < 0 || static_cast<std::size_t>(cls) >= game.mon_stats.size()) return;
  const MonStatsRow& row = game.mon_stats[static_cast<std::size_t>(cls)];
  const std::size_t d = difficulty_slot(difficulty);
  const bool minion = rank == MonsterRank::kMinion;
  const UniqueModBonus b = unique_mod_bonus(UniqueModTable(game), row, rank, mods, difficulty);

  const std::int32_t lvl = area_monster_level(game, monster.level_id, difficulty);
  MonsterStats& s = monster.stats;
  s = monster_stats_at(game, cls, difficulty, rng, b.level_add, players, lvl);
  if (equipment != nullptr) apply_equipment_to_stats(s, *equipment);

  monster.rank = rank;
  monster.mods.assign(mods.begin(), mods.end());
  if (minion) monster.mods.clear();
  monster.super_unique = super_unique;
  monster.name_seed = name_seed;

  const std::array<std::int32_t, 2> percents = {b.life_pct, b.life_pct2};
  std::int64_t v = life_with_percents(std::int64_t{s.life} * 256, percents, equipment);
  monster.no_life = v < 1;
  v = std::max<std::int64_t>(v, 256);
  const std::int64_t points = (v + 255) / 256;
  s.life = static_cast<std::int32_t>(points);
  monster.life = s.life;
  monster.life_frac = static_cast<std::int32_t>(points * 256 - v);
  monster.max_life_frac = monster.life_frac;

  s.defense = plus_percent(s.defense, b.defense_pct);
  if (b.stone_skin) s.defense = clamp32(std::int64_t{s.defense} * 2);
  s.experience = clamp32(std::int64_t{s.experience} * b.exp_mult);
  for (std::int32_t* damage : {&s.a1_min, &s.a1_max, &s.a2_min, &s.a2_max}) {
    *damage = plus_percent(*damage, b.damage_pct);
  }
  for (std::int32_t* rating : {&s.a1_rating, &s.a2_rating, &s.s1_rating}) {
    *rating = plus_percent(*rating, b.rating_pct);
  }

  monster.resist_bonus = b.resist_add;
  if (b.phys_resist_target >= 0) {
    monster.resist_bonus[kPhysical] =
        clamp32(std::int64_t{b.phys_resist_target} - row.difficulty[d].resist[kPhysical]);
  }
  monster.speed_add = b.speed_add;

  if (!game.mon_levels.empty()) {
    const auto rows = static_cast<std::int64_t>(game.mon_levels.size());
    const std::int64_t at = s.level >= 0 && s.level < rows ? s.level : rows - 1;
    const std::int64_t m = game.mon_levels[static_cast<std::size_t>(at)].dm[d];
    for (std::size_t k = 0; k < b.elem_pct.size(); ++k) {
      if (!b.elem_pct[k]) continue;
      const std::int32_t lo = clamp32(b.elem_pct[k]->min * m / 100);
      s.elem_bonus[k] = DamageRange{lo, std::max(clamp32(b.elem_pct[k]->max * m / 100), lo)};
    }
    const std::int64_t l =
        std::clamp<std::int64_t>(s.level, 1, std::max<std::int64_t>(rows - 1, 1));
    s.mod_effect_value = clamp32(std::int64_t{b.effect_per_level} * l + b.effect_base);
    if (holds(mods, 25)) {
      const auto& c = game.mon_umod_constants;
      monster.on_hit_min = clamp32(m * c[(minion ? 16 : 28) + d] / 100);
      monster.on_hit_max =
          std::max(clamp32(m * c[(minion ? 19 : 31) + d] / 100), monster.on_hit_min);
    }
  }
  if (holds(mods, 23)) set_mod_damage(game, monster, difficulty, !minion);
  if (holds(mods, 30) && !minion) {
    const ModAura aura = mod_aura(s.level, name_seed, super_unique);
    monster.aura_skill = aura.skill;
    monster.aura_level = aura.level;
  }

  if (super_unique == kSuperUniqueSpecialThink) {
    monster.special_think = true;
    monster.think_mode = kSpecialThinkMode;
  }
  if (super_unique >= 0 && static_cast<std::size_t>(super_unique) < game.super_uniques.size()) {
    monster.graphics.name = game.super_uniques[static_cast<std::size_t>(super_unique)].name;
  } else if (rank == MonsterRank::kUnique) {
    monster.graphics.name = unique_name(game.unique_name_parts, game.unique_name_formats,
                                        static_cast<std::uint32_t>(name_seed));
  } else if (rank == MonsterRank::kChampion) {
    const std::string title =
        string_by_id(game, static_cast<std::uint32_t>(champion_title_id(mods)));
    monster.graphics.name =
        champion_name(string_by_id(game, kChampionFormatId), title, monster.graphics.name);
  }
  if (equipment != nullptr) apply_equipment_totals(monster, *equipment);
}

}  // namespace krv::game
