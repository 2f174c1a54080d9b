// Missiles a monster launches and the small direction and trail tests of missiles.
#include "game/monsters/monster_missiles.hpp"

#include <algorithm>
#include <cmath>

#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/directions.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

namespace {

using rules::internal::tick_after_frames;

rules::SkillDamage row_element(const MissilesRow& row, std::int32_t level) {
  return rules::element_damage_record(row.e_type, row.e_min, row.e_max,
                                      rules::LevelSteps{row.min_e_lev},
                                      rules::LevelSteps{row.max_e_lev}, row.hit_shift, row.e_len,
                                      rules::LengthSteps{row.e_lev_len}, level);
}

// The attack record a missile row gives at a level: its whole-point range, hit and physical
// flags and its element part.
MonsterStats row_attack_record(const MissilesRow& row, std::int32_t level,
                               const rules::SkillDamage& element) {
  MonsterStats stats;
  stats.level = level;
  stats.always_hits = !row.to_hit;
  stats.a2_min = row.min_damage >> 8;
  stats.a2_max = std::max(row.max_damage >> 8, stats.a2_min);
  stats.no_physical_damage = row.min_damage <= 0 || row.max_damage <= 0;
  set_element_slot(stats, element);
  return stats;
}

// The slow percent of a row that can be slowed; -1 for none.
std::int32_t slow_percent(const GameData& game, const Monster& monster, const MissilesRow& row,
                          std::uint32_t tick) {
  return row.can_slow ? slow_missiles_percent(game, monster, row, tick) : -1;
}

}  // namespace

float missile_speed_factor(float v) { return v * 5.0f / 4096.0f; }

TileSpot missile_velocity(float dx, float dy, std::int32_t speed) {
  const float d = std::max(0.01f, std::sqrt(dx * dx + dy * dy));
  const float factor = missile_speed_factor(static_cast<float>(speed));
  return {dx / d * factor, dy / d * factor};
}

void fire_missile(const GameData& game, const Monster& monster, std::string_view name, float dx,
                  float dy, std::uint32_t tick, std::vector<Missile>& missiles, std::int32_t level,
                  const rules::Skill* skill) {
  const auto found = game.missiles.find(std::string(name));
  if (found == game.missiles.end()) return;
  const MissilesRow& row = found->second;
  const bool by_skill = skill != nullptr && !row.skill.empty();

  rules::SkillDamage element;
  if (by_skill) {
    element = rules::element_damage_record(skill->e_type, skill->e_min, skill->e_max,
                                           skill->e_min_lev, skill->e_max_lev, skill->hit_shift,
                                           skill->e_len, skill->e_lev_len, level);
  } else {
    element = row_element(row, level);
  }
  MonsterStats stats = row_attack_record(row, monster.stats.level, element);
  if (by_skill) {
    rules::CalcEnv env;
    env.unit_level = monster.stats.level;
    const std::int32_t lo = game.skills.physical_damage(*skill, env, level, rules::kDamageMin, 0);
    const std::int32_t hi =
        std::max(lo, game.skills.physical_damage(*skill, env, level, rules::kDamageMax, 0));
    stats.a2_min = lo >> 8;
    stats.a2_max = std::max(hi >> 8, stats.a2_min);
    stats.no_physical_damage = lo < 1 || hi <= 0;
  }
  stats.a1_rating = monster.stats.a1_rating;

  const std::int32_t speed =
      velocity_at_level(row.vel, row.vel_lev, level, slow_percent(game, monster, row, tick));
  const TileSpot position = spot_from_fixed(monster.motion.x, monster.motion.y);
  const TileSpot velocity = missile_velocity(dx, dy, speed);

  Missile m;
  m.row = &row;
  m.x = position.x;
  m.y = position.y;
  m.vx = velocity.x;
  m.vy = velocity.y;
  m.direction = direction_toward(position.x, position.y, dx, dy);
  m.start_tick = tick;
  m.end_tick = tick_after_frames(tick, std::max(1, row.range));
  m.stats = stats;
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  m.level = level;
  m.target_point = {position.x + dx, position.y + dy};
  m.aim_point = m.target_point;
  m.shooter_id = monster.id;
  m.shooter_side = monster.side;
  if (skill != nullptr) m.skill = skill->id;
  missiles.push_back(std::move(m));
}

void fire_missile_offset(const GameData& game, const Monster& monster, std::string_view name,
                         float dx, float dy, std::uint32_t tick, std::vector<Missile>& missiles,
                         std::int32_t level, const rules::Skill* skill) {
  const std::size_t before = missiles.size();
  fire_missile(game, monster, name, 0.2f, 0.2f, tick, missiles, level, skill);
  if (missiles.size() == before) return;
  Missile& m = missiles.back();
  m.x += dx;
  m.y += dy;
  m.target_point = {m.x + 0.2f, m.y + 0.2f};
  m.aim_point = m.target_point;
}

Missile make_missile(const Missile& parent, const MissilesRow& row, float x, float y, float vx,
                     float vy, std::uint32_t tick) {
  Missile m;
  m.row = &row;
  m.x = x;
  m.y = y;
  m.vx = vx;
  m.vy = vy;
  m.direction = direction_toward(x, y, vx, vy);
  m.start_tick = tick;
  m.end_tick = tick_after_frames(
      tick, std::max<std::int64_t>(1, std::int64_t{row.lev_range} * parent.level + row.range));
  m.stats = row_attack_record(row, parent.stats.level, row_element(row, parent.level));
  m.level = parent.level;
  m.shooter_id = parent.shooter_id;
  m.shooter_side = parent.shooter_side;
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  return m;
}

std::int32_t direction_of_delta(float dx, float dy) {
  const float m = std::max(std::fabs(dx), std::fabs(dy));
  if (!(m > 0.0f) || !std::isfinite(m)) return 0;
  // Each axis is at most 255 after the scaling, so the rounded values fit.
  const auto scaled = [m](float v) {
    return static_cast<std::int32_t>(std::round(v * 255.0f / m));
  };
  return rules::direction_to(0, 0, scaled(dx), scaled(dy));
}

std::int32_t direction_toward(float x, float y, float dx, float dy) {
  if (std::sqrt(dx * dx + dy * dy) <= 1.01f) return direction_of_delta(dx, dy);
  return rules::direction_to(subtile_of_tile(x), subtile_of_tile(y), subtile_of_tile(x + dx),
                             subtile_of_tile(y + dy));
}

bool missile_path_touches(const Level& level, const Missile& missile, float x, float y,
                          std::int32_t unit_size) {
  const std::int32_t size = missile.row != nullptr ? missile.row->size : 1;
  const std::int64_t sx = std::int64_t{subtile_of_tile(x)} + std::int64_t{level.origin_x} * 5;
  const std::int64_t sy = std::int64_t{subtile_of_tile(y)} + std::int64_t{level.origin_y} * 5;
  const auto sub = rules::internal::clamp32;
  return std::any_of(missile.motion.visited.begin(), missile.motion.visited.end(),
                     [&](const SubtilePoint& p) {
                       return in_melee_reach(p.x, p.y, sub(sx), sub(sy), unit_size, size);
                     });
}

}  // namespace krv::game
