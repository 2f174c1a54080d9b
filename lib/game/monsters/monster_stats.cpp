// A monster's combat values from its row and MonLvl, its rolled property totals, and what its
// equipment and unique mod 23 add to them.
#include "game/monsters/monster_stats.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/items/properties.hpp"
#include "game/monsters/mode_helpers.hpp"
#include "game/monsters/player_scaling.hpp"

namespace krv::game {

namespace {

constexpr std::array<std::int32_t, 9> kTotalStats = {93, 105, 99, 136, 81, 78, 113, 329, 181};
constexpr std::array<std::int32_t, 6> kResistStats = {36, 37, 39, 41, 43, 45};

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::size_t difficulty_slot(std::int32_t difficulty) {
  return static_cast<std::size_t>(std::clamp(difficulty, 0, 2));
}

// The MonLvl row of a level, the last one past the table; null without rows.
const MonLvlRow* mon_level_row(const GameData& game, std::int64_t level) {
  if (game.mon_levels.empty()) return nullptr;
  const auto last = static_cast<std::int64_t>(game.mon_levels.size() - 1);
  return &game.mon_levels[static_cast<std::size_t>(std::clamp<std::int64_t>(level, 0, last))];
}

// v x percent / 100 in 64 bits, held to 32; the value unchanged without a row.
std::int32_t scaled(std::int32_t v, const MonLvlRow* row,
                    std::array<std::int32_t, 3> MonLvlRow::*column, std::size_t d) {
  if (row == nullptr) return v;
  return clamp32(std::int64_t{v} * (row->*column)[d] / 100);
}

std::int32_t plus_percent(std::int32_t v, std::int32_t percent) {
  return clamp32(std::int64_t{v} + std::int64_t{v} * percent / 100);
}

DamageRange raised_range(std::int32_t lo, std::int32_t hi) { return {lo, std::max(hi, lo)}; }

}  // namespace

DamageRange monster_range_at_level(const GameData& game, std::int32_t cls, std::int32_t difficulty,
                                   std::int32_t area_level) {
  if (cls < 0 || static_cast<std::size_t>(cls) >= game.mon_stats.size()) return {};
  const MonStatsRow& row = game.mon_stats[static_cast<std::size_t>(cls)];
  const std::size_t d = difficulty_slot(difficulty);
  const std::int32_t g = row.level_value(static_cast<std::int32_t>(d), area_level);
  const MonLvlRow* at_row_level = row.no_ratio ? nullptr : mon_level_row(game, g);
  const MonStatsRow::Difficulty& v = row.difficulty[d];
  return {scaled(v.min_hp, at_row_level, &MonLvlRow::hp, d),
          scaled(v.max_hp, at_row_level, &MonLvlRow::hp, d)};
}

MonsterStats monster_stats_at(const GameData& game, std::int32_t cls, std::int32_t difficulty,
                              rules::Rng& rng, std::int32_t level_offset, std::int32_t players,
                              std::int32_t area_level) {
  MonsterStats s;
  if (cls < 0 || static_cast<std::size_t>(cls) >= game.mon_stats.size()) return s;
  const MonStatsRow& row = game.mon_stats[static_cast<std::size_t>(cls)];
  const std::size_t d = difficulty_slot(difficulty);
  const MonStatsRow::Difficulty& v = row.difficulty[d];
  s.arch_evil = row.archevil ? 1 : 0;
  const std::int32_t n = row.align != 0 ? 1 : players;

  const std::int32_t g = row.level_value(static_cast<std::int32_t>(d), area_level);
  s.level = clamp32(std::max<std::int64_t>(0, std::int64_t{g} + level_offset));
  const MonLvlRow* at_row_level = row.no_ratio ? nullptr : mon_level_row(game, g);
  const MonLvlRow* at_level = row.no_ratio ? nullptr : mon_level_row(game, s.level);

  const auto [min_hp, max_hp] = monster_range_at_level(game, cls, difficulty, area_level);
  std::int64_t life = min_hp;
  const std::int64_t span = std::int64_t{max_hp} - min_hp + 1;
  if (span >= 1) life += rules::reduce_draw(rng.next(), static_cast<std::uint32_t>(span));
  life += life * rules::player_count_bonus(n) / 100;
  s.life = clamp32(std::min<std::int64_t>(life, kMaxMonsterLife));
  s.regen = rules::mul_fraction_4096(s.life, row.damageregen);

  s.defense = scaled(v.ac, at_row_level, &MonLvlRow::ac, d);
  s.a1_rating = scaled(v.a1_th, at_level, &MonLvlRow::th, d);
  s.a2_rating = scaled(v.a2_th, at_level, &MonLvlRow::th, d);
  s.s1_rating = scaled(v.s1_th, at_level, &MonLvlRow::th, d);
  const auto damage = [&](std::int32_t lo, std::int32_t hi) {
    return raised_range(scaled(lo, at_level, &MonLvlRow::dm, d),
                        scaled(hi, at_level, &MonLvlRow::dm, d));
  };
  const DamageRange a1 = damage(v.a1_min_d, v.a1_max_d);
  const DamageRange a2 = damage(v.a2_min_d, v.a2_max_d);
  const DamageRange s1 = damage(v.s1_min_d, v.s1_max_d);
  s.a1_min = a1.min;
  s.a1_max = a1.max;
  s.a2_min = a2.min;
  s.a2_max = a2.max;
  s.s1_min = s1.min;
  s.s1_max = s1.max;
  s.experience =
      plus_percent(scaled(v.exp, at_level, &MonLvlRow::xp, d), rules::player_count_exp_bonus(n));

  for (std::size_t i = 0; i < s.elem.size(); ++i) {
    const MonStatsRow::Element& e = v.elements[i];
    MonsterElement& out = s.elem[i];
    out.kind = row.element_type[i];
    if (out.kind >= 0 && e.max_d <= 0) out.kind = -2;
    out.chance = e.pct != 0 ? e.pct : 100;
    const DamageRange r = damage(e.min_d, e.max_d);
    out.min = r.min;
    out.max = r.max;
    out.length = e.dur;
    out.type = static_mode_token(row.element_mode[i]);
  }
  return s;
}

std::array<std::int32_t, 9> roll_listed_entries(const ItemTables& items, const MonStatsRow& row,
                                                std::int32_t difficulty, rules::Rng& rng) {
  std::vector<StatEntry> stats;
  for (const MonPropEntry& entry : row.props[difficulty_slot(difficulty)]) {
    if (entry.chance != 0 && static_cast<std::int64_t>(rng.next() % 100) >= entry.chance) {
      continue;
    }
    apply_property(items, ItemMod{entry.prop, entry.par, entry.min, entry.max}, stats, rng,
                   nullptr);
  }
  std::array<std::uint32_t, 9> sums{};
  for (const StatEntry& e : stats) {
    for (std::size_t slot = 0; slot < kTotalStats.size(); ++slot) {
      if (kTotalStats[slot] == e.stat) sums[slot] += static_cast<std::uint32_t>(e.value);
    }
  }
  std::array<std::int32_t, 9> out{};
  for (std::size_t slot = 0; slot < out.size(); ++slot) {
    out[slot] = static_cast<std::int32_t>(sums[slot]);
  }
  return out;
}

void apply_equipment_to_stats(MonsterStats& stats, const EquipmentStatArray& worn) {
  const EquipmentDamageRange r = equipment_damage_range(worn, 0, 0);
  for (auto [lo, hi] :
       {std::pair{&stats.a1_min, &stats.a1_max}, std::pair{&stats.a2_min, &stats.a2_max},
        std::pair{&stats.s1_min, &stats.s1_max}}) {
    *lo = clamp32(std::int64_t{*lo} + r.min);
    *hi = clamp32(std::int64_t{*hi} + r.max);
  }
  stats.defense = clamp32(std::int64_t{stats.defense} + clamp32(worn.defence));
}

void apply_equipment_totals(Monster& monster, const EquipmentStatArray& worn) {
  constexpr std::int64_t kCap = std::int64_t{kMaxMonsterLife} * 256;
  const std::int64_t max_before = std::int64_t{monster.stats.life} * 256 - monster.max_life_frac;
  const std::int64_t max_after = std::clamp<std::int64_t>(
      max_before + std::clamp(worn.life_bonus(max_before), -kCap, kCap), 256, kCap);
  const std::int64_t points = (max_after + 255) / 256;
  const std::int64_t now = std::int64_t{monster.life} * 256 - monster.life_frac;
  const std::int64_t now_after =
      std::clamp<std::int64_t>(now + max_after - max_before, 1, max_after);
  monster.stats.life = static_cast<std::int32_t>(points);
  monster.max_life_frac = static_cast<std::int32_t>(points * 256 - max_after);
  const std::int64_t now_points = (now_after + 255) / 256;
  monster.life = static_cast<std::int32_t>(now_points);
  monster.life_frac = static_cast<std::int32_t>(now_points * 256 - now_after);
  for (std::size_t i = 0; i < kResistStats.size(); ++i) {
    monster.resist_bonus[i] =
        clamp32(std::int64_t{monster.resist_bonus[i]} + clamp32(worn.sum(kResistStats[i])));
  }
}

void set_mod_damage(const GameData& game, Monster& monster, std::int32_t difficulty, bool unique) {
  if (game.mon_levels.empty()) return;
  const auto last = static_cast<std::int32_t>(game.mon_levels.size() - 1);
  const std::int32_t l = std::max(1, std::min(monster.stats.level, last));
  const std::size_t d = difficulty_slot(difficulty);
  const std::int64_t v = mon_level_row(game, l)->dm[d];
  const auto& c = game.mon_umod_constants;
  monster.stats.extra_min = clamp32(v * c[(unique ? 28 : 16) + d] / 100);
  monster.stats.extra_max = clamp32(v * c[(unique ? 31 : 19) + d] / 100);
  monster.stats.extra_length = clamp32(std::int64_t{l} * 10 + 300);
}

}  // namespace krv::game
