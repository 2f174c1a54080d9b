// The missiles of pets: the missiles row of a skill, one-off shots and periodic
// skills.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/fight/fight.hpp"
#include "game/hero/missile_common.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/monster_missiles.hpp"

namespace krv::game {

namespace {

using missile_detail::after_frames;
using missile_detail::missile_row;
using missile_detail::skill_row_of;

constexpr std::int32_t kVolleyDoFunction = 17;
constexpr std::int32_t kPeriodicDoFunction = 95;
constexpr std::int32_t kNumberedMissileDoFunction = 149;
// A volley's count comes from a formula; more shots than this are not fired.
constexpr std::int64_t kMaxVolley = 256;

// The id of the skill a missiles row names by its exact name; the fallback
// without one.
std::int32_t row_skill(const GameData &game, const MissilesRow &row, std::int32_t fallback) {
  if (row.skill.empty()) return fallback;
  const auto found = game.skills.name_index.find(row.skill);
  if (found == game.skills.name_index.end() || skill_row_of(game, found->second) == nullptr)
    return fallback;
  return found->second;
}

const Monster *monster_at(const std::vector<Monster> &monsters, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= monsters.size()) return nullptr;
  return &monsters[static_cast<std::size_t>(index)];
}

}  // namespace

const MissilesRow *Fight::missile_of_skill(const rules::Skill &skill, std::int32_t index) const {
  if (game == nullptr) return nullptr;
  std::string name = skill.srvmissile.empty() ? skill.srvmissilea : skill.srvmissile;
  if (skill.srvdofunc == kNumberedMissileDoFunction && !name.empty() && name.back() == '1')
    name.back() = static_cast<char>('1' + std::clamp(index, 0, 3));
  return missile_row(*game, name);
}

namespace {

// One pet missile from the pet toward the monster at the row's speed for the
// level.
Missile pet_missile(const Fight &fight, const Monster &pet, const Monster &target,
                    const MissilesRow &row, std::int32_t level, std::uint32_t tick,
                    std::uint32_t end_tick) {
  Missile m;
  m.row = &row;
  m.x = from_subtile_fixed(pet.motion.x);
  m.y = from_subtile_fixed(pet.motion.y);
  const float dx = from_subtile_fixed(target.motion.x) - m.x;
  const float dy = from_subtile_fixed(target.motion.y) - m.y;
  const float length = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
  const float speed =
      static_cast<float>(velocity_at_level(row.vel, row.vel_lev, level, -1)) * 5.0f / 4096.0f;
  m.vx = dx / length * speed;
  m.vy = dy / length * speed;
  m.direction = direction_toward(m.x, m.y, dx, dy);
  m.start_tick = tick;
  m.end_tick = end_tick;
  m.hero_side = true;
  m.owner_hero = fight.current_hero != nullptr ? fight.current_hero->unit_id : 0;
  m.level = level;
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  return m;
}

}  // namespace

void Fight::pet_cast_missile_skill(Hero::Pet &pet, std::int32_t target, std::uint32_t tick) {
  if (game == nullptr) return;
  const rules::Skill *skill = skill_row_of(*game, pet.missile_skill);
  if (skill == nullptr) return;
  const std::int32_t level = pet.missile_skill_level;
  if (skill->srvdofunc == kPeriodicDoFunction) {
    // A running periodic skill keeps its own timing.
    if (pet.monster.periodic_skill >= 0) return;
    const std::int32_t frames = std::max(1, calc_skill(*skill, skill->calc[1], level));
    pet.monster.periodic_skill = skill->id;
    pet.monster.periodic_end_tick = after_frames(tick, frames);
    pet.monster.periodic_active = true;
    pet.monster.periodic_next_shot = tick;
    pet.target = target;
    pet_missile_tick(pet, tick);
    return;
  }
  const MissilesRow *row = skill_missile(*skill, true);
  const Monster *aim = monster_at(monsters, target);
  if (row == nullptr || aim == nullptr) return;
  std::int64_t count = 1;
  if (skill->srvdofunc == kVolleyDoFunction)
    count = std::clamp<std::int64_t>(calc_skill(*skill, skill->calc[0], level), 1, kMaxVolley);
  const std::int32_t own_skill = row_skill(*game, *row, skill->id);
  const std::uint32_t end_tick = after_frames(tick, std::max(1, row->range));
  const TileSpot aim_point{from_subtile_fixed(aim->motion.x), from_subtile_fixed(aim->motion.y)};
  for (std::int64_t i = 0; i < count; ++i) {
    Missile m = pet_missile(*this, pet.monster, *aim, *row, level, tick, end_tick);
    m.skill = own_skill;
    if (skill->srvdofunc == kVolleyDoFunction) {
      m.volley_index = static_cast<std::int32_t>(i);
      m.aim_point = aim_point;
    }
    missile_first_tick(m);
    missiles.push_back(std::move(m));
  }
}

void Fight::pet_missile_tick(Hero::Pet &pet, std::uint32_t tick) {
  Monster &self = pet.monster;
  if (self.periodic_skill < 0) return;
  if (tick >= self.periodic_end_tick || !self.periodic_active) {
    self.periodic_skill = -1;
    self.periodic_active = false;
    return;
  }
  if (tick < self.periodic_next_shot) return;
  const rules::Skill *skill = game != nullptr ? skill_row_of(*game, self.periodic_skill) : nullptr;
  const MissilesRow *row = skill != nullptr ? missile_row(*game, skill->srvmissilea) : nullptr;
  if (row == nullptr) {
    self.periodic_skill = -1;
    return;
  }
  const std::int32_t level = pet.missile_skill_level;
  self.periodic_next_shot =
      after_frames(tick, std::max(1, calc_skill(*skill, skill->calc[2], level)));
  const Monster *aim = monster_at(monsters, pet.target);
  if (aim == nullptr || !aim->alive()) return;
  std::int64_t frames = calc_skill(*skill, skill->calc[0], level);
  if (frames < 1) frames = std::int64_t{level} + row->param[1] - 1;
  frames = std::clamp<std::int64_t>(frames, 1, 255);
  Missile m = pet_missile(*this, self, *aim, *row, level, tick,
                          after_frames(tick, static_cast<std::int32_t>(frames)));
  m.shooter_pet = self.id;
  m.skill = row_skill(*game, *row, skill->id);
  missile_first_tick(m);
  missiles.push_back(std::move(m));
}

}  // namespace krv::game
