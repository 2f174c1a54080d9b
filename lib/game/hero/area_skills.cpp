// The hero's periodic area skills and the town rule for them.
#include "game/hero/area_skills.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/text_table.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/internal/hero_ticks.hpp"
#include "game/hero/internal/skill_rolls.hpp"
#include "game/hero/missile_common.hpp"
#include "game/items/item_queries.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

namespace {

using missile_detail::after_frames;
using missile_detail::level_range;
using missile_detail::missile_row;
using missile_detail::subtile;
using missile_detail::subtile_centre;
using rules::internal::add32;

constexpr std::int32_t kHurricaneFilter = 0x8583;
constexpr std::int32_t kThunderFilter = 0xA783;
constexpr std::uint16_t kCellMask = 1;

bool in_town(const Level* level) { return level != nullptr && rules::is_town_level(level->id); }

// The period after tick: frames held to at least one.
std::uint32_t period_after(std::uint32_t tick, std::int32_t frames) {
  return after_frames(tick, std::max(frames, 1));
}

}  // namespace

void Fight::hero_area_skills(std::uint32_t tick) {
  if (current_hero == nullptr || game == nullptr) return;
  Hero& h = *current_hero;
  const float hx = from_subtile_fixed(h.motion.x);
  const float hy = from_subtile_fixed(h.motion.y);
  const SubtilePoint cell{subtile(hx), subtile(hy)};
  const bool moved = cell.x != h.last_subtile[0] || cell.y != h.last_subtile[1];
  h.last_subtile = {cell.x, cell.y};
  const bool town = in_town(level());
  const std::int32_t source = hero_source();

  // The running entry of a state as {row, level}; the row is null when none runs.
  const auto running = [&](std::string_view state) -> std::pair<const rules::Skill*, std::int32_t> {
    const TimedSkill* t = find_hero_timed_skill(state);
    if (t == nullptr) return {nullptr, 0};
    return {game->skills.get(t->skill), t->level};
  };

  if (const auto [row, lvl] = running("blaze"); row != nullptr && h.motion.moving && moved) {
    if (const MissilesRow* m = missile_row(*game, row->srvmissilea)) {
      launch_missile(*m, *row, lvl, subtile_centre(cell.x), subtile_centre(cell.y), 0.0f, 0.0f,
                     level_range(m->range, lvl, m->lev_range), tick);
    }
  }

  if (const auto [row, lvl] = running("armageddon"); row != nullptr && tick >= h.armageddon_timer) {
    h.armageddon_timer = period_after(tick, row->param[3]);
    if (const MissilesRow* m = missile_row(*game, row->srvmissilea)) {
      const std::int32_t radius = calc_skill(*row, row->aurarangecalc, lvl);
      const SubtilePoint c{subtile(from_subtile_fixed(h.motion.x)),
                           subtile(from_subtile_fixed(h.motion.y))};
      const std::optional<SubtilePoint> spot =
          armageddon_spot(h.rng, h.armageddon_seed, std::max(radius, 1), c.x, c.y, *this);
      if (spot) {
        launch_missile(*m, *row, lvl, subtile_centre(spot->x), subtile_centre(spot->y), 0.0f, 0.0f,
                       m->range, tick);
      }
    }
  }

  if (const TimedSkill* entry = find_hero_timed_skill("hurricane");
      entry != nullptr && tick >= h.area_timer) {
    const rules::Skill* row = game->skills.get(entry->skill);
    const std::int32_t lvl = entry->level;
    if (row == nullptr) {
      h.area_timer = kNoEndTick;
    } else if (!row->in_town && town) {
      const std::int32_t id = row->id;
      std::erase_if(h.timed_skills, [&](const TimedSkill& t) { return t.skill == id; });
      h.area_timer = kNoEndTick;
    } else {
      const std::int32_t reach = calc_skill(*row, row->aurarangecalc, lvl);
      if (reach <= 0) {
        h.area_timer = kNoEndTick;
      } else {
        h.area_timer = period_after(tick, row->param[3]);
        if (!town) {
          const rules::SkillDamage damage =
              rules::skill_damage(game->skills, *row, calc_env(), lvl);
          // One pair of rolls for the whole pulse, drawn even when nobody stands in reach.
          std::array<std::int32_t, 2> rolls = shared_rolls(damage, h.rng);
          const std::int32_t filter = row->aurafilter != 0 ? row->aurafilter : kHurricaneFilter;
          const std::array<std::int32_t, 4> pierce = hero_resist_reductions();
          for (std::size_t i = 0; i < monsters.size(); ++i) {
            const Monster& m = monsters[i];
            if (!rules::within_radius(wrap_sub(m.motion.x >> 16, cell.x),
                                      wrap_sub(m.motion.y >> 16, cell.y), reach)) {
              continue;
            }
            if (!may_target(filter, m, hx, hy, m.side == 2)) continue;
            rules::HitResult hit = landed_hit();
            hit = rules::roll_hit_damage(damage, monster_stats(i, true, 0), pierce, h.rng, hit,
                                         &rolls);
            hit_monster(i, hit, true, tick, source);
          }
        }
      }
    }
  }

  if (const auto [row, lvl] = running("bladeshield");
      row != nullptr && tick >= h.bladeshield_timer) {
    h.bladeshield_timer = period_after(tick, calc_skill(*row, row->perdelay_calc, lvl));
    skill_area_hit(*row, lvl, hx, hy, h.fighter, true, source, h.rng, tick);
  }

  if (const TimedSkill* entry = find_hero_timed_skill("thunderstorm");
      entry != nullptr && tick >= h.thunderstorm_timer) {
    const rules::Skill* row = game->skills.get(entry->skill);
    const std::int32_t lvl = entry->level;
    if (row == nullptr) {
      h.thunderstorm_timer = kNoEndTick;
      return;
    }
    h.thunderstorm_timer = period_after(tick, calc_skill(*row, row->perdelay_calc, lvl));
    const std::int32_t reach = row->param[6];
    std::vector<std::uint32_t> candidates;
    if (reach > 0 && !town) {
      const std::int32_t sx = h.motion.x >> 16;
      const std::int32_t sy = h.motion.y >> 16;
      for (const Monster& m : monsters) {
        if (!rules::within_radius(wrap_sub(m.motion.x >> 16, sx), wrap_sub(m.motion.y >> 16, sy),
                                  reach)) {
          continue;
        }
        if (may_target(kThunderFilter, m, hx, hy, m.side == 2)) {
          candidates.push_back(static_cast<std::uint32_t>(m.id));
        }
      }
    }
    // Candidates are taken in rising id order after the last one struck, as unsigned words.
    const auto target = static_cast<std::int32_t>(
        candidates.empty()
            ? 0xFFFFFFFFu
            : next_breakpoint(candidates, static_cast<std::uint32_t>(h.last_thunder_target)));
    if (target < 0) {
      h.last_thunder_target = -1;
      return;
    }
    const std::int32_t index = monster_index(target);
    if (index < 0) return;
    h.last_thunder_target = target;
    h.thunder = 1;
    if (rng == nullptr) return;
    rules::Rng bolt(rng->next());
    const rules::SkillDamage damage = rules::skill_damage(game->skills, *row, calc_env(), lvl);
    const auto i = static_cast<std::size_t>(index);
    rules::HitResult hit = landed_hit();
    hit = rules::roll_hit_damage(damage, monster_stats(i, true, 0), hero_resist_reductions(), bolt,
                                 hit, nullptr);
    hit_monster(i, hit, true, tick, source);
  }
}

void Fight::expire_town_area_skills(std::uint32_t tick) {
  if (current_hero == nullptr || game == nullptr) return;
  Hero& h = *current_hero;
  std::vector<TimedSkill> kept;
  kept.reserve(h.timed_skills.size());
  // In list order: a timer re-armed for one entry already counts for the entries after it.
  for (const TimedSkill& t : h.timed_skills) {
    const rules::Skill* row = game->skills.get(t.skill);
    if (row == nullptr || row->srvdofunc != 124) {
      kept.push_back(t);
      continue;
    }
    std::uint32_t& timer = row->aurastate == "armageddon" ? h.armageddon_timer : h.area_timer;
    if (tick >= timer) {
      if (!row->in_town) {
        timer = kNoEndTick;
        continue;
      }
      if (row->aurastate == "hurricane") {
        timer = calc_skill(*row, row->aurarangecalc, t.level) > 0
                    ? period_after(tick, row->param[3])
                    : kNoEndTick;
      }
    }
    kept.push_back(t);
  }
  h.timed_skills = std::move(kept);
}

std::optional<SubtilePoint> armageddon_spot(rules::Rng& rng, std::uint32_t& seed,
                                            std::int32_t radius, std::int32_t cx, std::int32_t cy,
                                            const Fight& fight) {
  const std::uint64_t x = std::uint64_t{seed} * rules::Rng::kMultiplier + 666u;
  rng.low = static_cast<std::uint32_t>(x);
  rng.high = static_cast<std::uint32_t>(x >> 32);
  seed = static_cast<std::uint32_t>(x) % 1000000u;
  const std::int64_t width = std::int64_t{radius} * 2;
  // A width past the 32-bit range draws nothing and keeps the corner cell.
  const bool draws = width >= 0 && width + 1 <= std::numeric_limits<std::int32_t>::max();
  const Level* level = fight.level();
  const std::int32_t left = rules::internal::sub32(cx, radius);
  const std::int32_t top = rules::internal::sub32(cy, radius);
  for (int attempt = 0; attempt < 5; ++attempt) {
    SubtilePoint c{left, top};
    if (draws) {
      const auto span = static_cast<std::uint32_t>(width + 1);
      const std::uint32_t a = rng.next();
      const std::uint32_t b = rng.next();
      c.x = add32(left, static_cast<std::int32_t>(a % span));
      c.y = add32(top, static_cast<std::int32_t>(b % span));
    }
    if (line_crosses_wall(cx, cy, c.x, c.y, fight)) continue;
    if (level != nullptr && level->collides(subtile_centre(c.x), subtile_centre(c.y), kCellMask)) {
      continue;
    }
    return c;
  }
  return std::nullopt;
}

bool line_crosses_wall(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                       const Fight& fight) {
  const Level* level = fight.level();
  return level != nullptr && line_blocked(ax, ay, 0, bx, by, 0, *level, kShotLineMask);
}

}  // namespace krv::game
