// The monsters of the current level by value, the parked monsters of the other levels, and the
// monsters that follow the heroes through a level change.
#include "game/fight/monster_list.hpp"

#include <algorithm>
#include <cmath>

#include "game/fight/fight.hpp"

#include "game/data/text_table.hpp"

namespace krv::game {

namespace {

std::int32_t wrap_sub(std::int32_t v, std::int64_t d) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) - static_cast<std::uint64_t>(d));
}

// llround and lround of a shift that may lie past every coordinate: saturated, never undefined.
std::int64_t rounded(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int64_t>(std::clamp(std::round(v), -9.0e18, 9.0e18));
}

struct Shift {
  float tiles_x = 0.0f;
  float tiles_y = 0.0f;
  std::int64_t fixed_x = 0;
  std::int64_t fixed_y = 0;
  std::int64_t subtiles_x = 0;
  std::int64_t subtiles_y = 0;

  void move(Motion& m) const {
    m.x = wrap_sub(m.x, fixed_x);
    m.y = wrap_sub(m.y, fixed_y);
    m.wander_x -= tiles_x;
    m.wander_y -= tiles_y;
    for (TileSpot& p : m.tile_points) {
      p.x -= tiles_x;
      p.y -= tiles_y;
    }
  }
  void move(std::vector<SubtilePoint>& points) const {
    for (SubtilePoint& p : points) {
      p.x = wrap_sub(p.x, subtiles_x);
      p.y = wrap_sub(p.y, subtiles_y);
    }
  }
  void move(Monster& m) const {
    move(m.motion);
    move(m.leap_motion);
    m.home_x -= tiles_x;
    m.home_y -= tiles_y;
    m.leap_from_x -= tiles_x;
    m.leap_from_y -= tiles_y;
    m.leap_to_x -= tiles_x;
    m.leap_to_y -= tiles_y;
    move(m.route);
    move(m.path);
    m.path_goal_x = wrap_sub(m.path_goal_x, subtiles_x);
    m.path_goal_y = wrap_sub(m.path_goal_y, subtiles_y);
    m.skill_target_x = wrap_sub(m.skill_target_x, subtiles_x);
    m.skill_target_y = wrap_sub(m.skill_target_y, subtiles_y);
  }
};

}  // namespace

bool near_point(const Motion& point, float x, float y) {
  return std::fabs(x - from_subtile_fixed(point.x)) < 30.0f &&
         std::fabs(y - from_subtile_fixed(point.y)) < 30.0f;
}

std::int32_t Fight::monster_index(std::int32_t id) const {
  if (id < 0) return -1;
  std::int32_t first = -1;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    if (monsters[i].id != id) continue;
    if (!monsters[i].removed) return static_cast<std::int32_t>(i);
    if (first < 0) first = static_cast<std::int32_t>(i);
  }
  return first;
}

std::int32_t Fight::add_monster(Monster monster, Level* target) {
  monster.id = next_unit_id;
  next_unit_id = static_cast<std::int32_t>(static_cast<std::uint32_t>(next_unit_id) + 1u);
  monster.player_scaling = no_player_scaling == 0 ? 1 : 0;
  const Level* reference = target != nullptr ? target : own_level != nullptr ? own_level : level();
  if (reference != nullptr &&
      (monster.rank == MonsterRank::kUnique || monster.rank == MonsterRank::kSuperUnique))
    special_monsters.push_back({monster.id, monster.class_id, reference->id});
  std::vector<Monster>& list =
      target != nullptr && target != own_level ? parked_monsters[target] : monsters;
  list.push_back(std::move(monster));
  return static_cast<std::int32_t>(list.size() - 1);
}

std::int32_t Fight::add_monster_copy(Monster monster) {
  return add_monster(std::move(monster), own_level);
}

void Fight::follow_to_level(Level* target, float offset_x, float offset_y,
                            std::span<const Motion* const> travellers) {
  if (stay != 0 || own_level == nullptr || own_level != level() || target == own_level) return;
  if (rules::is_town_level(own_level->id) ||
      (target != nullptr && rules::is_town_level(target->id)))
    return;

  const auto is_traveller = [&](const Hero* h) {
    return std::find(travellers.begin(), travellers.end(), &h->motion) != travellers.end();
  };
  const std::size_t n = monsters.size();
  std::vector<bool> marked(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    const Monster& m = monsters[i];
    const float x = from_subtile_fixed(m.motion.x);
    const float y = from_subtile_fixed(m.motion.y);
    bool follows = false;
    if (!travellers.empty()) {
      const auto near = std::find_if(travellers.begin(), travellers.end(), [&](const Motion* t) {
        return t != nullptr && near_point(*t, x - offset_x, y - offset_y);
      });
      follows = near != travellers.end() &&
                std::none_of(heroes.begin(), heroes.end(), [&](const Hero* h) {
                  return h != nullptr && !is_traveller(h) && near_point(h->motion, x, y);
                });
    } else {
      follows = near_hero(x - offset_x, y - offset_y);
    }
    if (!follows || !m.alive()) continue;
    marked[i] = true;
    if (m.spawn_link >= 0 && static_cast<std::size_t>(m.spawn_link) < n &&
        monsters[static_cast<std::size_t>(m.spawn_link)].alive())
      marked[static_cast<std::size_t>(m.spawn_link)] = true;
  }

  std::vector<Monster>& parked = parked_monsters[target];
  std::vector<std::int32_t> renumbered(n, -1);
  std::int64_t next = static_cast<std::int64_t>(parked.size());
  for (std::size_t j = 0; j < n; ++j)
    if (marked[j]) renumbered[j] = static_cast<std::int32_t>(next++);
  const auto remap = [&](std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < n
               ? renumbered[static_cast<std::size_t>(index)]
               : -1;
  };

  Shift shift;
  shift.tiles_x = offset_x;
  shift.tiles_y = offset_y;
  shift.fixed_x = rounded(static_cast<double>(offset_x) * 5.0 * 65536.0);
  shift.fixed_y = rounded(static_cast<double>(offset_y) * 5.0 * 65536.0);
  shift.subtiles_x = rounded(static_cast<double>(offset_x) * 5.0);
  shift.subtiles_y = rounded(static_cast<double>(offset_y) * 5.0);
  for (std::size_t j = 0; j < n; ++j) {
    if (!marked[j]) continue;
    Monster copy = monsters[j];
    monsters[j].removed = true;
    shift.move(copy);
    // group_id is a unit id and survives the move; only list indexes change.
    copy.leader = remap(copy.leader);
    copy.spawn_link = remap(copy.spawn_link);
    copy.host = remap(copy.host);
    copy.skill_target_monster = -1;
    parked.push_back(std::move(copy));
  }
}

}  // namespace krv::game
