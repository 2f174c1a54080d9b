// A monster type's look variants, and the life and damage range of a type at a level.
#include "game/data/component_variants.hpp"

#include <algorithm>

#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"

namespace krv::game {

std::vector<LookVariant> roll_component_variants(const std::array<std::uint8_t, 16>& counts,
                                                 rules::Rng& rng) {
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (counts[i] > 1) open.push_back(i);
  std::size_t wanted = 3;
  if (open.empty())
    wanted = 1;
  else if (open.size() == 1 && counts[open[0]] == 2)
    wanted = 2;

  LookVariant base{};
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (counts[i] > 1) base[i] = static_cast<std::uint8_t>(rng.below(counts[i]));
  std::vector<LookVariant> out{base};
  if (wanted == 1) return out;

  std::size_t a = open[0];
  std::size_t b = open[0];
  if (open.size() >= 2) {
    const auto n = static_cast<std::int32_t>(open.size());
    const std::uint32_t i1 = rng.below(n);
    a = open[i1];
    open[i1] = open.back();
    b = open[rng.below(n - 1)];
  }
  while (out.size() < wanted) {
    LookVariant candidate = base;
    std::int32_t tries = 3;
    for (;;) {
      candidate[a] = static_cast<std::uint8_t>(rng.below(counts[a]));
      if (b != a) candidate[b] = static_cast<std::uint8_t>(rng.below(counts[b]));
      const auto equal = std::count(out.begin(), out.end(), candidate);
      tries -= static_cast<std::int32_t>(equal);
      // A round that matches two variants steps past 0; the rounds then go on until one differs.
      if (equal == 0 || tries == 0) break;
    }
    out.push_back(candidate);
  }
  return out;
}

LifeAndDamage monster_life_and_damage_range(const GameData& game, std::int32_t type,
                                            std::int32_t difficulty, std::int32_t level) {
  if (type < 0 || static_cast<std::size_t>(type) >= game.mon_stats.size() ||
      game.mon_levels.empty())
    return {};
  const auto d = static_cast<std::size_t>(std::clamp(difficulty, 0, 2));
  const MonStatsRow& row = game.mon_stats[static_cast<std::size_t>(type)];
  const std::int32_t at = level >= 0 ? level : row.level[d];
  const auto last = static_cast<std::int32_t>(game.mon_levels.size() - 1);
  const auto slot = static_cast<std::size_t>(std::clamp(at, 0, last));
  const MonStatsRow::Difficulty& v = row.difficulty[d];
  if (row.no_ratio) return {v.min_hp, v.max_hp, v.a1_min_d, v.a1_max_d};
  const MonLvlRow& lvl = game.mon_levels[slot];
  // Products wrap in 32 bits as the game's do; computed unsigned to stay defined.
  const auto pct = [](std::int32_t base, std::int32_t percent) {
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(base) *
                                                   static_cast<std::uint32_t>(percent));
    return product / 100;
  };
  return {pct(v.min_hp, lvl.hp[d]), pct(v.max_hp, lvl.hp[d]), pct(v.a1_min_d, lvl.dm[d]),
          pct(v.a1_max_d, lvl.dm[d])};
}

RolledLife roll_looked_up_range(const GameData& game, std::int32_t type, std::int32_t difficulty,
                                std::int32_t level, std::int32_t limit, rules::Rng& rng) {
  const LifeAndDamage range = monster_life_and_damage_range(game, type, difficulty, level);
  const std::int64_t n = std::int64_t{range.life_max} - range.life_min + 1;
  std::uint32_t f = 0;
  if (n >= 1) f = rules::reduce_draw(rng.next(), static_cast<std::uint32_t>(n));
  const auto v = static_cast<std::int32_t>((static_cast<std::uint32_t>(range.life_min) + f) * 256u);
  if (level == 0 || limit >= level) return {v, level};
  return {std::max(rules::mul_div(v, limit, level), 1), limit};
}

}  // namespace krv::game
