// Summoning: where and from what a hero's summoning skill makes its minions, the skill lookup by
// name and the start of a summoning cast.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/companions/minion_creation.hpp"
#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/data/utilities.hpp"
#include "game/fight/fight.hpp"
#include "game/fight/loot.hpp"
#include "game/level/collision.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/monster_groups.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kNoBound = -1;
constexpr std::int32_t kWideBound = 4;
constexpr std::int32_t kCastMode = 10;

float centre_of(std::int32_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; }

std::int32_t subtile(float v) { return subtile_of_tile(v); }

bool on_town_level(const Level* level) {
  return level != nullptr && rules::is_town_level(level->id);
}

}  // namespace

const rules::Skill* Fight::skill_by_name(std::string_view name) const {
  if (game == nullptr || name.empty()) return nullptr;
  // An exact key first; else, among keys equal ignoring ASCII case, the lowest row, so the answer
  // does not hang on the hash index's order.
  const std::int32_t row = rules::find_name_id(game->skills.name_index, name);
  if (row < 0 || static_cast<std::size_t>(row) >= game->skills.rows.size()) return nullptr;
  return &game->skills.rows[static_cast<std::size_t>(row)];
}

bool Fight::skill_summons(const rules::Skill& skill) const {
  if (skill.srvdofunc == 58) return true;
  if (game == nullptr || skill.summon.empty() ||
      find_monstats_row(game->mon_stats_ids, skill.summon) < 0)
    return false;
  switch (skill.srvdofunc) {
    case 15:
    case 16:
    case 31:
    case 49:
    case 56:
    case 57:
    case 60:
    case 62:
    case 114:
    case 115:
    case 144:
      return true;
    case 119:
      return skill.pettype == "spiritwolf" || skill.pettype == "fenris" ||
             skill.pettype == "grizzly" || skill.pettype == "totem";
    case 45:
      return summon_missile_skill(skill) >= 0;
    default:
      return false;
  }
}

void Fight::summon(const rules::Skill& skill, std::int32_t level, float x, float y,
                   std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  std::int32_t cls = find_monstats_row(game->mon_stats_ids, skill.summon);
  const rules::CalcEnv env = calc_env();
  const std::int32_t fn = skill.srvdofunc;

  // A corpse is taken even when nothing can be made from it.
  std::int32_t corpse = -1;
  if (skill.target_corpse) {
    corpse = nearest_corpse(x, y, skill.srvstfunc);
    if (corpse < 0) return;
    Monster& c = monsters[static_cast<std::size_t>(corpse)];
    c.corpse_used = true;
    x = from_subtile_fixed(c.motion.x);
    y = from_subtile_fixed(c.motion.y);
    if (fn == 58) cls = c.class_id;
  }
  if (cls < 0) return;

  if (fn == 57) {
    const std::int32_t found = nearest_golem_item(x, y);
    if (found < 0) return;
    auto& ground = loot->ground_items;
    golem_item = ground[static_cast<std::size_t>(found)].item;
    x = ground[static_cast<std::size_t>(found)].x;
    y = ground[static_cast<std::size_t>(found)].y;
    ground.erase(ground.begin() + found);
    make_minion(skill, cls, level, env, x, y, tick, -1);
    return;
  }

  if (fn == 60) {
    const std::int32_t unit = make_minion(skill, cls, level, env, x, y, tick, -1);
    const Hero& h = *current_hero;
    const std::int32_t sx = subtile(x);
    const std::int32_t sy = subtile(y);
    const std::int32_t n = calc_skill(skill, skill.calc[1], level);
    const SummonLine line =
        summon_line_bounds(subtile(from_subtile_fixed(h.motion.x)),
                           subtile(from_subtile_fixed(h.motion.y)), sx, sy, n, false);
    const auto row = game->missiles.find(skill.srvmissilea);
    if (line.half_length <= 0 || row == game->missiles.end()) return;
    const std::int64_t range =
        std::int64_t{row->second.range} + std::int64_t{level} * row->second.lev_range;
    const std::int32_t range32 = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        range, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    for (const auto& [ex, ey] : {std::pair{line.x1, line.y1}, std::pair{line.x2, line.y2}}) {
      const float fx = centre_of(sx);
      const float fy = centre_of(sy);
      const TileSpot end{centre_of(ex), centre_of(ey)};
      Missile* mis =
          launch_missile(row->second, skill, level, fx, fy, end.x - fx, end.y - fy, range32, tick);
      if (mis == nullptr) continue;
      mis->aim_point = end;
      mis->skill_param = line.half_length;
      mis->target_id = unit;
      mis->cell_x = sx;
      mis->cell_y = sy;
    }
    return;
  }

  // The spot finder of the ring and the heads: a free spot of the room near (a, b) for the
  // class, tried alone and then in a ring of 4.
  const auto free_spot = [&](std::int32_t a, std::int32_t b,
                             std::int32_t spot_class) -> std::optional<SubtilePoint> {
    Level* here = this->level();
    if (here == nullptr) return std::nullopt;
    Crowd crowd;
    collect_units_near(crowd, centre_of(a), centre_of(b));
    const std::int32_t room = room_index_at(*here, centre_of(a), centre_of(b));
    Spawning::LevelState* state = &spawning.state_of(*here);
    SubtilePoint out;
    for (const std::int32_t bound : {kNoBound, kWideBound})
      if (random_spot_in_room(*game, *here, crowd, state, spot_class, a, b, bound, room, out))
        return out;
    return std::nullopt;
  };

  if (fn == 62) {
    const bool in_town = on_town_level(this->level());
    std::vector<std::int32_t> ring;
    const auto blocked = [in_town](std::int32_t, std::int32_t) { return in_town; };
    const auto maker = [&](std::int32_t a,
                           std::int32_t b) -> std::optional<std::array<std::int32_t, 2>> {
      const std::optional<SubtilePoint> at = free_spot(a, b, cls);
      if (!at) return std::nullopt;
      const std::int32_t unit =
          make_minion(skill, cls, level, env, centre_of(at->x), centre_of(at->y), tick, -1);
      ring.push_back(unit);
      // The ring dies together: every member carries the first one's unit id.
      if (Hero::Pet* p = pet_by_id(unit); p != nullptr) p->monster.group_id = ring.front();
      return std::array<std::int32_t, 2>{at->x, at->y};
    };
    const std::array<RingSpot, 12> spots =
        summon_ring_spots(subtile(x), subtile(y), blocked, maker);
    std::size_t next = 0;
    for (const RingSpot& spot : spots) {
      if (!spot.present || next >= ring.size()) continue;
      if (Hero::Pet* p = pet_by_id(ring[next++]); p != nullptr) {
        const auto dir = static_cast<std::uint8_t>(spot.direction & 63);
        p->monster.motion.facing = dir;
        p->monster.motion.wanted_facing = dir;
        p->monster.motion.direction = anim_direction(dir, 16);
      }
    }
    return;
  }

  if (fn == 144) {
    if (on_town_level(this->level())) return;
    rules::near_spots(
        subtile(x), subtile(y), false,
        [&](std::int32_t i, std::int32_t a, std::int32_t b) -> std::optional<SubtilePoint> {
          const std::int32_t head = cls + i;
          const std::optional<SubtilePoint> at = free_spot(a, b, head);
          if (at)
            make_minion(skill, head, level, env, centre_of(at->x), centre_of(at->y), tick, -1);
          return at;
        });
    return;
  }

  make_minion(skill, cls, level, env, x, y, tick, corpse);
}

void Fight::summon_walking_to(const rules::Skill& skill, std::int32_t level, float x, float y,
                              float to_x, float to_y, std::int32_t monster_level,
                              std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  const std::int32_t cls = find_monstats_row(game->mon_stats_ids, skill.summon);
  if (cls < 0) return;
  const std::int32_t sx = subtile(x);
  const std::int32_t sy = subtile(y);
  const std::int32_t unit =
      make_minion(skill, cls, level, calc_env(), centre_of(sx), centre_of(sy), tick, -1);
  for (Hero::Pet& p : current_hero->pets) {
    if (p.monster.id != unit) continue;
    p.monster.stats.level = monster_level;
    p.walk_from = {sx, sy};
    p.walk_to = {subtile(to_x), subtile(to_y)};
    p.walk_order = true;
    break;
  }
}

std::int32_t Fight::nearest_golem_item(float x, float y) const {
  if (game == nullptr || loot == nullptr || loot->ground_items.empty()) return -1;
  if (loot->list_level() != this->level()) return -1;
  const std::int32_t sx = subtile(x);
  const std::int32_t sy = subtile(y);
  std::int32_t best = -1;
  float best_distance = 1.0f;
  for (std::size_t i = 0; i < loot->ground_items.size(); ++i) {
    const GroundItem& g = loot->ground_items[i];
    if (!game->items.base_items.contains(g.item.code)) continue;
    if (subtile(g.x) == sx && subtile(g.y) == sy) return static_cast<std::int32_t>(i);
    const float d = std::hypot(g.x - x, g.y - y);
    if (d < best_distance) {
      best = static_cast<std::int32_t>(i);
      best_distance = d;
    }
  }
  return best;
}

bool Fight::hero_cast_summon(std::int32_t skill, float x, float y, std::uint32_t tick) {
  const rules::Skill* row = game == nullptr ? nullptr : game->skills.get(skill);
  if (row == nullptr || current_hero == nullptr || hero_dead() || current_hero->mode >= 0)
    return false;
  if (!skill_summons(*row)) return false;
  if (row->target_corpse && nearest_corpse(x, y, row->srvstfunc) < 0) return false;
  if (row->srvdofunc == 57 && nearest_golem_item(x, y) < 0) return false;
  if (choose_usable_skill(skill, tick) != skill) return false;
  Hero& h = *current_hero;
  pay_skill_cost(*row, hero_skill_level(skill));
  h.skill = skill;
  h.target_point = {x, y};
  h.target_index = -1;
  h.motion.set_direction(
      facing_of(x - from_subtile_fixed(h.motion.x), y - from_subtile_fixed(h.motion.y)));
  set_hero_mode(kCastMode, tick);
  h.cast_done = 0;
  return true;
}

}  // namespace krv::game
