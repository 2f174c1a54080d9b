// The effects of a monster's current skill at an action event.
#include "game/monsters/skill_events.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "common/log/log.hpp"
#include "game/data/calc.hpp"
#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/spawn_list.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/directions.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/frame_context.hpp"
#include "game/monsters/make_monster.hpp"
#include "game/monsters/missile_patterns.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/monster_groups.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/placement.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/skill_states.hpp"
#include "game/monsters/target_helpers.hpp"
#include "game/monsters/think_context.hpp"
#include "game/monsters/think_mode.hpp"
#include "game/monsters/turning.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kFrameMs = 40;
// Counts that come from formulas are held to this many per event.
constexpr std::int64_t kMaxCount = 1024;
constexpr float kLeapReach = 1.4000001f;
// The monster id whose class a rider's summon falls back on.
constexpr std::int32_t kRiderMonsterId = 906;

constexpr std::array<std::array<std::int32_t, 2>, 8> kBeside{
    {{-2, -2}, {0, -2}, {2, -2}, {2, 0}, {2, 2}, {0, 2}, {-2, 2}, {-2, 0}}};

// The ring of 16 aims (tiles) a missile ring fires towards.
// clang-format off
constexpr std::array<std::array<std::int32_t, 2>, 16> kRing{{
    {0, 2},   {1, 2},   {2, 2},   {2, 1},   {2, 0},  {2, -1}, {2, -2}, {1, -2},
    {0, -2},  {-1, -2}, {-2, -2}, {-2, -1}, {-2, 0}, {-2, 1}, {-2, 2}, {-1, 2},
}};
// clang-format on

constexpr std::array<std::int32_t, 5> kRandomCurses{66, 72, 82, 87, 91};

constexpr std::array<std::int32_t, 33> kMonsterSkillFunctions{
    10,  17,  18,  22,  24,  28,  30,  55,  68,  95,  96,  98,  99,  100, 101, 102, 104,
    108, 112, 126, 128, 129, 131, 132, 133, 134, 135, 139, 140, 141, 144, 148, 152};

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::uint32_t frames_ms(std::int64_t frames) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(frames, 0, 0xFFFFFFFF)) * kFrameMs;
}

float centre(std::int64_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; }

// The skill event's shared values.
class SkillEvent {
 public:
  explicit SkillEvent(const EventStep& step)
      : step_(step),
        game_(*step.game),
        m_(*step.monster),
        row_(class_row(game_, m_.class_id)),
        s_(m_.skill >= 0 ? game_.skills.get(m_.skill) : nullptr),
        level_(monster_skill_level(game_, m_, m_.skill)),
        own_{subtile_of_fixed(m_.motion.x), subtile_of_fixed(m_.motion.y)} {}

  bool run();

 private:
  std::int32_t calc(const rules::CalcProgram& p) const {
    rules::CalcEnv env;
    env.unit_level = m_.stats.level;
    env.rng = &m_.rng;
    return s_ != nullptr ? rules::eval_calc(game_.skills, p, env, s_->id, level_, 0) : 0;
  }
  std::int32_t calc_of(const rules::Skill& skill, const rules::CalcProgram& p) const {
    rules::CalcEnv env;
    env.unit_level = m_.stats.level;
    env.rng = &m_.rng;
    return rules::eval_calc(game_.skills, p, env, skill.id, level_, 0);
  }
  bool skill_named(std::string_view name) const {
    return m_.skill >= 0 && skill_id(game_, name) == m_.skill;
  }
  // Fires the named missile; the added one, or null.
  Missile* fire(std::string_view name, float dx, float dy, const rules::Skill* skill) {
    const std::size_t before = step_.missiles->size();
    fire_missile(game_, m_, name, dx, dy, step_.tick, *step_.missiles, level_, skill);
    return step_.missiles->size() > before ? &step_.missiles->back() : nullptr;
  }
  Missile* fire_at_target(std::string_view name, const rules::Skill* skill) {
    return fire(name, step_.dx, step_.dy, skill);
  }
  SubtilePoint target_subtile() const {
    if (step_.target == nullptr) return own_;
    return {subtile_of_tile(step_.target->x), subtile_of_tile(step_.target->y)};
  }
  const Monster* target_monster() const {
    return step_.target != nullptr ? step_.target->monster : nullptr;
  }
  Monster* skill_target_monster() const {
    const std::int32_t i = m_.skill_target_monster;
    if (i < 0 || static_cast<std::size_t>(i) >= step_.monsters.size()) return nullptr;
    return &step_.monsters[static_cast<std::size_t>(i)];
  }
  std::int32_t spawn_class() const {
    if (row_ == nullptr) return -1;
    const auto it = game_.mon_stats_ids.find(row_->spawn);
    return it == game_.mon_stats_ids.end() ? -1 : it->second;
  }
  std::int32_t room_of(SubtilePoint p) const {
    return room_index_at(*step_.level, centre(p.x), centre(p.y));
  }
  std::optional<SubtilePoint> spot(std::int32_t cls, SubtilePoint from, std::int32_t kind,
                                   std::int32_t room, const Crowd& crowd) const {
    SubtilePoint out;
    if (!random_spot_in_room(game_, *step_.level, crowd, step_.room_states, cls, from.x, from.y,
                             kind, room, out)) {
      return std::nullopt;
    }
    return out;
  }
  void spawn_mode(Monster& made) const {
    if (row_ != nullptr && !row_->spawnmode.empty() && row_->spawnmode != "NU") {
      set_mode(game_, made, row_->spawnmode, step_.tick);
    }
  }
  void done() { m_.seq_event_done = true; }
  std::string named_missile() const;
  void strike_leap();
  void maul();
  void fan();
  void circle(bool shout, std::int64_t frames);
  void curse_foes(std::int32_t curse, std::int32_t radius, std::int32_t index);
  void corpse_explosion();
  void split();
  void heal_other(const rules::Skill& skill);
  void summon();
  void tentacles();
  void ring();
  void cry_for_help();
  void mount();
  void whip();
  bool table_effect();

  const EventStep& step_;
  const GameData& game_;
  Monster& m_;
  const MonStatsRow* row_;
  const rules::Skill* s_;
  std::int32_t level_;
  SubtilePoint own_;
};

std::string SkillEvent::named_missile() const {
  std::string_view base = s_->srvmissilea;
  std::size_t cut = base.size();
  while (cut > 0 && std::isdigit(static_cast<unsigned char>(base[cut - 1])) != 0) --cut;
  std::int64_t n = 1;
  if (cut < base.size()) {
    // Long digit runs saturate instead of overflowing.
    n = 0;
    for (std::size_t i = cut; i < base.size(); ++i) {
      n = std::min<std::int64_t>(n * 10 + (base[i] - '0'),
                                 std::numeric_limits<std::int32_t>::max());
    }
  }
  const std::int64_t trans = row_ != nullptr ? row_->trans_lvl : 0;
  return std::string(base.substr(0, cut)) + std::to_string(n + trans);
}

void SkillEvent::strike_leap() {
  if (m_.leaping || m_.seq_event_done) return;
  if (step_.target != nullptr && step_.target->can_be_attacked && step_.distance <= kLeapReach) {
    Foe& foe = *step_.target;
    const MonsterStats stats = skill_stats(game_, m_, *s_, level_);
    const rules::HitRoll hit = rules::monster_attack_result(
        foe.fighter, foe.level, static_cast<std::uint8_t>(foe.attack_kind()), stats, false, m_.rng,
        false, false, false, foe.rng, nullptr);
    foe.receive_hit(hit, m_.id);
    const bool landed = hit.landed != 0;
    if (landed) {
      foe.knock_back_from = spot_from_fixed(m_.motion.x, m_.motion.y);
      foe.set_hit_value(row_ != nullptr ? row_->hit_class : 0);
      m_.hit_side_effects(foe, 0);
    }
    log_info("{} lands its leap attack ({})", m_.graphics.name, landed ? "hit" : "missed");
    foe.attackers.push_back(m_.id);
    if (landed) {
      foe.hitters.push_back(m_.id);
      if (hit.total_damage > 0 || hit.total_256 > 0) foe.damaged.push_back(m_.id);
    }
  }
  done();
}

void SkillEvent::maul() {
  const SubtilePoint t = target_subtile();
  const std::int64_t d =
      std::max(1, rules::approx_distance(std::int64_t{t.x} - own_.x, std::int64_t{t.y} - own_.y));
  if (d <= 100) {
    if (Missile* missile = fire_at_target(s_->srvmissilea, s_)) {
      const std::int64_t v = missile->row != nullptr ? missile->row->range : 1;
      const std::int64_t duration = d < 10 ? v / 2 + d * v / 24 : d * v / 12;
      missile->x = centre(t.x);
      missile->y = centre(t.y);
      missile->vx = 0.0f;
      missile->vy = 0.0f;
      missile->end_tick = step_.tick + frames_ms(std::max<std::int64_t>(1, duration));
      missile->skill_value = std::max(0, calc(s_->calc[0]));
      log_info("{} mauls from below ({} frames)", m_.graphics.name, duration);
    }
  }
  done();
}

void SkillEvent::fan() {
  const std::int64_t r =
      std::clamp<std::int64_t>(s_ != nullptr ? calc(s_->calc[0]) : 0, 0, kMaxCount);
  const std::int64_t cx = std::int64_t{m_.skill_target_x} - own_.x;
  const std::int64_t cy = std::int64_t{m_.skill_target_y} - own_.y;
  if (cx != 0 || cy != 0) {
    const std::int64_t sy = cx > 0 ? 2 : (cx < 0 ? -2 : 0);
    const std::int64_t sx = cy > 0 ? -2 : (cy < 0 ? 2 : 0);
    std::int64_t dx = cx - sx * (r / 2);
    std::int64_t dy = cy - sy * (r / 2);
    for (std::int64_t k = 0; k < r; ++k, dx += sx, dy += sy) {
      const float fx = static_cast<float>(dx) / 5.0f;
      const float fy = static_cast<float>(dy) / 5.0f;
      if (Missile* missile =
              fire(s_ != nullptr ? std::string_view(s_->srvmissilea) : "", fx, fy, s_)) {
        // The start follows the x delta on both axes.
        missile->x = centre(own_.x + dx / 6);
        missile->y = centre(own_.y + dx / 6);
        missile->aim_point = TileSpot{missile->x + fx, missile->y + fy};
      }
    }
  }
  done();
}

void SkillEvent::circle(bool shout, std::int64_t frames) {
  for (const auto& [ox, oy] : kRing64) {
    Missile* missile = fire(s_->srvmissilea, static_cast<float>(ox), static_cast<float>(oy), s_);
    if (missile == nullptr) continue;
    missile->end_tick = step_.tick + frames_ms(std::max<std::int64_t>(1, frames));
    missile->aim_point =
        TileSpot{centre(std::int64_t{own_.x} + ox), centre(std::int64_t{own_.y} + oy)};
    if (shout) {
      missile->skill = s_->id;
      missile->level = level_;
      missile->shooter_id = m_.id;
      missile->shooter_side = m_.side;
      missile->sweeping = true;
    }
  }
}

void SkillEvent::curse_foes(std::int32_t curse, std::int32_t radius, std::int32_t index) {
  if (step_.target == nullptr || step_.target->monster != nullptr) return;
  const std::int32_t tx = subtile_of_tile(step_.target->x);
  const std::int32_t ty = subtile_of_tile(step_.target->y);
  for (Foe& foe : step_.foes) {
    if (!foe.can_be_attacked || foe.monster != nullptr) continue;
    const std::int64_t dx = std::int64_t{subtile_of_tile(foe.x)} - tx;
    const std::int64_t dy = std::int64_t{subtile_of_tile(foe.y)} - ty;
    if (!rules::within_radius(clamp32(dx), clamp32(dy), radius)) continue;
    foe.curse_skill = curse;
    foe.curse_level = level_;
    foe.curse_index = index;
  }
}

void SkillEvent::corpse_explosion() {
  Monster* corpse = skill_target_monster();
  if (corpse == nullptr || corpse->corpse_used) return;
  corpse->corpse_used = true;
  const std::int32_t average =
      rules::average_of_range(game_, corpse->class_id, corpse->difficulty, corpse->stats.level);
  const std::int32_t amount =
      rules::roll_scaled_range(average, calc(s_->calc[0]), calc(s_->calc[1]), corpse->rng,
                               corpse->stats.level, m_.stats.level);
  const rules::SplitAmount parts =
      rules::split_by_percent(amount, calc(s_->calc[2]), s_->e_type == 0);
  const std::int64_t r = calc(s_->aurarangecalc);
  const std::int64_t outer = (r + 1) / 2;
  const std::int64_t inner = r / 2;
  const std::int64_t cx = subtile_of_fixed(corpse->motion.x);
  const std::int64_t cy = subtile_of_fixed(corpse->motion.y);
  const MonsterStats own = m_.scaled_stats(game_);
  for (Foe& foe : step_.foes) {
    if (!foe.can_be_attacked) continue;
    const std::int64_t dx = subtile_of_tile(foe.x) - cx;
    const std::int64_t dy = subtile_of_tile(foe.y) - cy;
    const std::int64_t d2 = dx * dx + dy * dy;
    if (d2 > outer * outer) continue;
    const MonsterStats attack =
        rules::make_a1_attack(own, parts.rest, parts.part, d2 <= inner * inner);
    const rules::HitRoll hit = rules::monster_attack_result(
        foe.fighter, foe.level, static_cast<std::uint8_t>(foe.attack_kind()), attack, false, m_.rng,
        true, true, false, nullptr, nullptr);
    foe.receive_hit(hit, m_.id);
  }
  log_info("{} explodes a corpse ({} damage)", m_.graphics.name,
           (std::int64_t{parts.rest} + parts.part) >> 8);
}

void SkillEvent::split() {
  const std::int64_t n = std::min<std::int64_t>(calc(s_->calc[0]), kMaxCount);
  const std::int32_t cls = spawn_class();
  if (step_.new_monsters != nullptr && cls >= 0 && n > 0) {
    std::vector<Monster> made;
    made.reserve(static_cast<std::size_t>(n));
    std::vector<const Motion*> added;
    const std::int32_t room = room_of(own_);
    auto place = [&](std::int32_t kind, std::string_view mode) {
      const Crowd crowd = step_.crowd->with(added);
      const std::optional<SubtilePoint> at = spot(cls, own_, kind, room, crowd);
      if (!at) return false;
      std::optional<Monster> minion = spawn_for_skill(step_, cls, at->x, at->y);
      if (!minion) return false;
      minion->has_target = true;
      minion->no_experience = true;
      if (!mode.empty() && mode != "NU") set_mode(game_, *minion, mode, step_.tick);
      made.push_back(std::move(*minion));
      added.clear();
      for (const Monster& one : made) added.push_back(&one.motion);
      return true;
    };
    place(-1, row_->spawnmode);
    std::int32_t kind = 1;
    for (std::int64_t tries = 0;
         static_cast<std::int64_t>(made.size()) < n && kind <= 4 && tries < 2 * n; ++tries) {
      if (!place(kind, "S1")) ++kind;
    }
    for (Monster& one : made) step_.new_monsters->push_back(std::move(one));
  }
  m_.life = 0;
}

void SkillEvent::heal_other(const rules::Skill& skill) {
  const std::int32_t hi = std::clamp(calc_of(skill, skill.calc[1]), 0, 100);
  const std::int32_t lo = std::clamp(calc_of(skill, skill.calc[0]), 0, hi);
  const std::int32_t r = static_cast<std::int32_t>(m_.rng.below(hi - lo));
  if (Monster* other = skill_target_monster()) {
    other->heal(clamp32(std::int64_t{other->stats.life} * (r + lo) / 100));
  }
}

void SkillEvent::summon() {
  std::int32_t cls = spawn_class();
  const bool by_name = cls >= 0;
  if (!by_name && row_ != nullptr && row_->ai == "Riderevaz") {
    const std::int32_t base = monster_index_entry(game_, kRiderMonsterId);
    if (base >= 0) cls = level_monster_variant(game_, *step_.level, base);
  }
  SubtilePoint at = own_;
  if (by_name) {
    at = {clamp32(std::int64_t{own_.x} + row_->spawnx),
          clamp32(std::int64_t{own_.y} + row_->spawny)};
  }
  if (step_.new_monsters == nullptr || cls < 0) return;
  const std::int32_t room = room_of(at);
  std::optional<SubtilePoint> found = spot(cls, at, -1, room, *step_.crowd);
  if (!found) found = spot(cls, at, 4, room, *step_.crowd);
  if (!found) return;
  std::optional<Monster> made = spawn_for_skill(step_, cls, found->x, found->y);
  if (!made) return;
  made->has_target = true;
  made->no_experience = true;
  made->no_loot = true;
  if (by_name) spawn_mode(*made);
  const std::string name = made->graphics.name;
  step_.new_monsters->push_back(std::move(*made));
  log_info("{} spawns {}", m_.graphics.name, name);
}

void SkillEvent::tentacles() {
  rules::Rng& rng = m_.rng;
  const std::int64_t n = std::int64_t{m_.difficulty} + rng.next() % 3 + 2;
  const std::int64_t t = rng.below(2);
  const std::string name = "rovotentacle" + std::to_string(std::int64_t{m_.difficulty} + t + 1);
  rng.below(24);
  rng.below(24);
  const auto it = game_.mon_stats_ids.find(name);
  if (step_.new_monsters == nullptr || it == game_.mon_stats_ids.end()) return;
  const SubtilePoint target = target_subtile();
  for (std::int64_t k = 0; k < std::min(n, kMaxCount); ++k) {
    const std::int64_t x = std::int64_t{target.x} + rng.next() % 18 - 9;
    const std::int64_t y = std::int64_t{target.y} + rng.next() % 18 - 9;
    std::optional<Monster> made = spawn_for_skill(step_, it->second, clamp32(x), clamp32(y));
    if (!made) continue;
    const LevelPoint free = step_.level->nearest_free_spot(from_subtile_fixed(made->motion.x),
                                                           from_subtile_fixed(made->motion.y));
    made->motion.x = to_subtile_fixed(free.x);
    made->motion.y = to_subtile_fixed(free.y);
    made->has_target = true;
    set_mode(game_, *made, "A1", step_.tick);
    step_.new_monsters->push_back(std::move(*made));
  }
}

void SkillEvent::ring() {
  const std::int64_t v = calc(s_->calc[1]);
  if (game_.missiles.find(s_->srvmissilea) == game_.missiles.end()) return;
  auto shoot = [&](std::size_t k, bool even) {
    const auto [ox, oy] = kRing[k];
    Missile* missile = fire(s_->srvmissilea, static_cast<float>(ox), static_cast<float>(oy), s_);
    if (missile == nullptr || missile->row == nullptr) return;
    const MissilesRow& row = *missile->row;
    std::int64_t g = std::int64_t{even ? row.param[0] : row.param[1]} * 64;
    const std::int32_t slow = row.can_slow ? slow_missiles_percent(game_, m_, row, step_.tick) : -1;
    if (slow >= 0) g = g * slow / 100;
    const TileSpot vel =
        missile_velocity(static_cast<float>(ox), static_cast<float>(oy), clamp32(g * 75 / 100));
    missile->vx = vel.x;
    missile->vy = vel.y;
  };
  for (std::size_t k = 0; k < kRing.size(); k += 2) shoot(k, true);
  if (v > 1) {
    for (std::int64_t k = 1; k < 16; k += v) shoot(static_cast<std::size_t>(k), false);
  }
}

void SkillEvent::cry_for_help() {
  const std::uint32_t tick = step_.tick;
  const std::int32_t overlay = game_.overlay_index(s_->srvoverlay);
  if (overlay > 0 && step_.target != nullptr) {
    const std::int32_t at =
        step_.target->monster != nullptr ? index_in(step_.monsters, *step_.target->monster) : -1;
    if (at >= 0) {
      rules::add_overlay(step_.monsters[static_cast<std::size_t>(at)].overlays, overlay, tick);
    } else {
      step_.target->overlay_value = overlay;
    }
  }
  const std::int64_t d = std::max(1, calc(s_->calc[0]));
  const std::int32_t own = index_in(step_.monsters, m_);
  const std::int32_t g = m_.group_id >= 0 ? m_.group_id : own;
  const std::int32_t help = step_.target != nullptr ? step_.target->foe_id : -1;
  for (std::size_t i = 0; i < step_.monsters.size(); ++i) {
    Monster& other = step_.monsters[i];
    if (!other.alive() || (other.group_id != g && static_cast<std::int64_t>(i) != g)) continue;
    other.ai_var4 = 1;
    other.help_foe = help;
    other.help_end_frame = clamp32(d + tick / kFrameMs);
  }
  log_info("{} cries for help ({} frames)", m_.graphics.name, d);
}

void SkillEvent::mount() {
  Monster* candidate = skill_target_monster();
  if (m_.attached) {
    const std::optional<SubtilePoint> at =
        free_spot_near(*step_.level, step_.crowd, &m_.motion, m_.skill_target_x, m_.skill_target_y,
                       m_.motion.shape.shape_size, 0x1C09);
    if (at) {
      m_.motion.x = fixed_from_subtile(at->x);
      m_.motion.y = fixed_from_subtile(at->y);
    }
    if (m_.linked_unit >= 0 && static_cast<std::size_t>(m_.linked_unit) < step_.monsters.size()) {
      step_.monsters[static_cast<std::size_t>(m_.linked_unit)].linked_unit = -1;
    }
    m_.linked_unit = -1;
    m_.attached = false;
    if (std::int64_t{m_.life} * 100 > std::int64_t{m_.stats.life} * 9) {
      set_think_mode(game_, m_, 0);
    } else {
      m_.life = 0;
      set_mode(game_, m_, "DT", step_.tick);
    }
    return;
  }
  if (candidate == nullptr) {
    const LevelPoint free =
        step_.level->nearest_free_spot(centre(m_.skill_target_x), centre(m_.skill_target_y));
    m_.motion.x = to_subtile_fixed(free.x);
    m_.motion.y = to_subtile_fixed(free.y);
    return;
  }
  if (candidate == &m_ || !candidate->alive() || candidate->linked_unit >= 0) return;
  const MonStatsRow* mount_row = class_row(game_, candidate->class_id);
  if (row_ == nullptr || row_->base_id != 492 || mount_row == nullptr ||
      (mount_row->base_id != 435 && mount_row->base_id != 441)) {
    return;
  }
  m_.motion.x = candidate->motion.x;
  m_.motion.y = candidate->motion.y;
  candidate->linked_unit = index_in(step_.monsters, m_);
  m_.linked_unit = m_.skill_target_monster;
  m_.attached = true;
  set_think_mode(game_, m_, 16);
  m_.ride_side = random_side(m_.rng, row_->small, row_->large);
}

void SkillEvent::whip() {
  Monster* minion = skill_target_monster();
  if (minion == nullptr || !minion->alive()) return;
  const std::uint32_t tick = step_.tick;
  const std::int64_t v = calc(s_->calc[0]);
  const MonStatsRow* minion_row = class_row(game_, minion->class_id);
  if (minion_row != nullptr && minion_row->base_id == 453 && std::int64_t{m_.rng.below(100)} >= v &&
      !(minion->curse_skill == s_->id && tick < minion->curse_end)) {
    const auto it = game_.mon_stats_ids.find(s_->summon);
    if (it != game_.mon_stats_ids.end() &&
        transform_monster(game_, *minion, it->second, *step_.fight_rng,
                          spawn_players(step_.foes, step_.players), step_spawn_list(step_))) {
      minion->has_target = true;
      set_mode(game_, *minion, s_->summode.empty() ? std::string_view("NU") : s_->summode, tick);
      log_info("{} whips a minion into a suicide minion", m_.graphics.name);
      return;
    }
  }
  const std::int64_t d = std::max(0, calc(s_->auralencalc));
  add_skill_state(game_, *minion, SkillEffect{s_->id, level_, tick + frames_ms(d), -1}, tick);
  log_info("{} #{} whips {} #{} into a bloodlust ({} frames)", m_.graphics.name, m_.id,
           minion->graphics.name, minion->id, d);
}

// Table C; false for a function it does not know (the plain missile then).
bool SkillEvent::table_effect() {
  const rules::Skill& s = *s_;
  const std::uint32_t tick = step_.tick;
  switch (s.srvdofunc) {
    case 17: {
      const std::int64_t n = std::clamp<std::int64_t>(calc(s.calc[0]), 1, kMaxCount);
      for (std::int64_t k = 0; k < n; ++k) {
        if (Missile* missile = fire_at_target(s.srvmissilea, &s)) {
          missile->volley_index = static_cast<std::int32_t>(k);
        }
      }
      return true;
    }
    case 102: {
      const std::int64_t n = std::min<std::int64_t>(calc(s.calc[0]), kMaxCount);
      for (std::int64_t k = 0; k < n; ++k) {
        if (Missile* missile = fire_at_target(s.srvmissilea, &s)) {
          missile->volley_index = static_cast<std::int32_t>(k);
          missile->wander_chance = true;
        }
      }
      return true;
    }
    case 22: {
      const auto it = game_.missiles.find(s.srvmissilea);
      const std::int64_t v = it == game_.missiles.end()
                                 ? 0
                                 : std::int64_t{it->second.range} +
                                       std::int64_t{level_} * it->second.lev_range +
                                       calc(s.calc[0]);
      circle(false, v);
      return true;
    }
    case 24:
      margravine_firewall(game_, m_, tick, *step_.missiles, s.srvmissilea);
      return true;
    case 30:
      curse_foes(s.id, calc(s.aurarangecalc), -1);
      return true;
    case 55:
      corpse_explosion();
      return true;
    case 68: {
      const std::int64_t d = std::max(1, calc(s.auralencalc));
      if (!s.aurastate.empty()) {
        add_skill_state(game_, m_, SkillEffect{s.id, level_, tick + frames_ms(d), -1}, tick);
      }
      const auto it = game_.missiles.find(s.srvmissilea);
      if (it != game_.missiles.end()) circle(true, std::max(1, it->second.range));
      log_info("{} shouts ({} frames)", m_.graphics.name, d);
      return true;
    }
    case 112: {
      const std::size_t k = m_.rng.below(5);
      const std::int32_t curse = kRandomCurses[k];
      const rules::Skill* c = game_.skills.get(curse);
      curse_foes(curse, c != nullptr ? calc_of(*c, c->aurarangecalc) : 0,
                 static_cast<std::int32_t>(k));
      return true;
    }
    case 133: {
      Monster* other = skill_target_monster();
      if (other != nullptr && is_hostile_target(game_, *other, {-1, -1})) {
        other->impregnated = true;
        log_info("{} impregnates {}", m_.graphics.name, other->graphics.name);
      }
      return true;
    }
    case 134:
      return true;
    case 135:
      summon();
      return true;
    case 140:
      tentacles();
      return true;
    case 141:
      for (Monster& other : step_.monsters) {
        if ((other.life >= 1 && !other.removed) || other.mode != "DD" || other.corpse_used)
          continue;
        const std::int64_t dx = std::int64_t{subtile_of_fixed(other.motion.x)} - own_.x;
        const std::int64_t dy = std::int64_t{subtile_of_fixed(other.motion.y)} - own_.y;
        if (dx * dx + dy * dy <= 1600) other.corpse_used = true;
      }
      return true;
    case 101:
    case 148:
    case 10: {
      std::string name = s.srvmissilea;
      if (s.srvdofunc == 148 && m_.variant >= 1 && m_.variant <= 3 && !name.empty() &&
          name.back() == '1') {
        name.back() = static_cast<char>('1' + m_.variant);
      }
      Missile* missile = fire_at_target(name, &s);
      if (missile != nullptr && s.srvdofunc == 10 && step_.target != nullptr) {
        missile->target_index = static_cast<std::int32_t>(step_.target - step_.foes.data());
        missile->target_id = step_.target->foe_id;
      }
      return true;
    }
    case 108: {
      Monster* corpse = skill_target_monster();
      if (corpse == nullptr || !((corpse->life < 1 || corpse->removed) && corpse->mode == "DD" &&
                                 !corpse->corpse_used)) {
        return true;
      }
      corpse->corpse_used = true;
      const std::int64_t h = calc(s.calc[0]);
      const std::int64_t max256 = std::int64_t{m_.stats.life} * 256 - m_.max_life_frac;
      const std::int64_t gain =
          (std::int64_t{corpse->stats.life} * 256 - corpse->max_life_frac) * h / 100;
      const std::int64_t life = std::int64_t{m_.life} * 256 - m_.life_frac + gain;
      m_.set_life(clamp32(std::clamp<std::int64_t>(life, 1, std::max<std::int64_t>(1, max256))));
      return true;
    }
    case 95:
    case 126:
    case 152:
      m_.repeat_skill = m_.skill;
      m_.event_flags[0] = true;
      if (s.srvdofunc != 126) {
        m_.repeat_end = tick + frames_ms(std::max(1, calc(s.calc[1])));
      }
      m_.next_repeat = tick;
      m_.next_action_tick = std::max(m_.next_action_tick, m_.repeat_end);
      return true;
    case 96:
      heal_other(s);
      return true;
    case 98: {
      const std::optional<SubtilePoint> at = free_spot_near(
          *step_.level, step_.crowd, &m_.motion, m_.skill_target_x, m_.skill_target_y,
          m_.motion.shape.shape_size, m_.motion.shape.collision_mask);
      if (at) {
        m_.motion.x = fixed_from_subtile(at->x);
        m_.motion.y = fixed_from_subtile(at->y);
      }
      return true;
    }
    case 132: {
      if (Missile* missile = fire_at_target(named_missile(), nullptr)) {
        missile->stats = m_.scaled_stats(game_);
        const MissilesRow* r = missile->row;
        missile->stats.always_hits = r != nullptr && !r->to_hit;
        const std::int64_t src = r != nullptr ? r->src_damage : 0;
        missile->shooter_min_damage =
            clamp32(src * m_.stats.a1_min / 128 + (r != nullptr ? r->min_damage : 0));
        missile->shooter_max_damage =
            clamp32(src * m_.stats.a1_max / 128 + (r != nullptr ? r->max_damage : 0));
        for (MonsterElement& e : missile->stats.elem) e.type = e.type == "A1" ? "A2" : "";
      }
      return true;
    }
    case 139: {
      float dx = step_.dx;
      float dy = step_.dy;
      if (step_.target != nullptr) {
        const TileSpot at = spot_from_fixed(m_.motion.x, m_.motion.y);
        dx = step_.target->x - at.x;
        dy = step_.target->y - at.y;
      }
      Missile* missile = fire(s.srvmissilea, dx, dy, nullptr);
      if (missile != nullptr && missile->row != nullptr) {
        const auto sub = game_.missiles.find(missile->row->sub_missile1);
        if (sub != game_.missiles.end()) missile->sub_row = &sub->second;
      }
      return true;
    }
    case 18: {
      bool pool = false;
      for (std::size_t j = 0; j < s.aurastat.size(); ++j) {
        if (s.aurastat[j] != 132) continue;
        pool = true;
        m_.absorb_pool = calc(s.aurastatcalc[j]);
        m_.absorb_active = m_.absorb_pool > 0;
      }
      if (!pool && !s.aurastate.empty()) {
        const auto frames =
            static_cast<std::uint32_t>(std::max(0, calc(s.auralencalc))) & 0x1FFFFFFFu;
        m_.timed_state = s.id;
        m_.timed_value = level_;
        m_.timed_end = tick + frames * kFrameMs;
      }
      return true;
    }
    case 28: {
      const auto it = game_.missiles.find(s.srvmissilea);
      const std::int64_t w = it != game_.missiles.end() ? std::max(1, it->second.size) : 1;
      float dx = step_.dx;
      float dy = step_.dy;
      if (m_.skill_target_set) {
        const TileSpot at = spot_from_fixed(m_.motion.x, m_.motion.y);
        dx = centre(m_.skill_target_x) - at.x;
        dy = centre(m_.skill_target_y) - at.y;
      }
      const TileSpot at = spot_from_fixed(m_.motion.x, m_.motion.y);
      const std::int64_t ax = subtile_of_tile(at.x + dx) - w / 2;
      const std::int64_t ay = subtile_of_tile(at.y + dy) - w / 2;
      // A window wider than a few rooms is never free; the test stops at the first blocked cell.
      bool free = w <= 64;
      for (std::int64_t i = 0; free && i < w; ++i) {
        for (std::int64_t j = 0; free && j < w; ++j) {
          free = !step_.level->collides(centre(ax + i), centre(ay + j), 5);
        }
      }
      if (free) {
        fire_missile_offset(game_, m_, s.srvmissilea, dx, dy, tick, *step_.missiles, level_, &s);
      }
      return true;
    }
    case 100: {
      if (step_.target == nullptr || !step_.target->can_be_attacked) return true;
      Foe& foe = *step_.target;
      MonsterStats stats = m_.stats;
      for (MonsterElement& e : stats.elem) e = MonsterElement{};
      if (s.e_type >= 0) {
        rules::CalcEnv env;
        env.unit_level = m_.stats.level;
        env.rng = &m_.rng;
        MonsterElement& first = stats.elem[0];
        first.kind = s.e_type;
        first.chance = 100;
        first.min = game_.skills.element_damage(s, env, level_, 0, 0, false);
        first.max = game_.skills.element_damage(s, env, level_, 1, 0, false);
        first.type = "A1";
      }
      stats.always_hits = true;
      const rules::HitRoll hit = rules::monster_attack_result(
          foe.fighter, foe.level, static_cast<std::uint8_t>(foe.attack_kind()), stats, false,
          m_.rng, false, true, false, foe.rng, nullptr);
      foe.receive_hit(hit, m_.id);
      if (hit.landed != 0) foe.set_hit_value(row_ != nullptr ? row_->hit_class : 0);
      return true;
    }
    case 104: {
      if (step_.new_monsters == nullptr || rules::is_town_level(step_.level->id)) return true;
      const SubtilePoint t = target_subtile();
      const std::int32_t room = room_of(t);
      constexpr std::array<std::array<std::int32_t, 2>, 4> kCorners{
          {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}};
      std::int32_t leader = -1;
      for (std::size_t j = 0; j < kCorners.size(); ++j) {
        const SubtilePoint at{t.x + kCorners[j][0], t.y + kCorners[j][1]};
        const std::int32_t cls = 340 + static_cast<std::int32_t>(j);
        std::optional<Monster> made;
        if (const auto found = spot(cls, at, -1, room, *step_.crowd)) {
          made = spawn_for_skill(step_, cls, found->x, found->y);
        }
        if (!made) {
          if (j == 0) break;
          continue;
        }
        if (j == 0) {
          leader = static_cast<std::int32_t>(
              std::min<std::size_t>(step_.new_monsters->size(), INT32_MAX));
        } else {
          made->leader = leader;
        }
        step_.new_monsters->push_back(std::move(*made));
      }
      return true;
    }
    case 144: {
      const auto it = game_.mon_stats_ids.find(s.summon);
      if (step_.new_monsters == nullptr || it == game_.mon_stats_ids.end() ||
          rules::is_town_level(step_.level->id)) {
        return true;
      }
      const SubtilePoint t = target_subtile();
      constexpr std::array<std::array<std::int32_t, 2>, 3> kCells{{{-1, -1}, {0, 0}, {1, -1}}};
      for (std::size_t k = 0; k < kCells.size(); ++k) {
        const SubtilePoint at{t.x + kCells[k][0], t.y + kCells[k][1]};
        const std::int32_t cls = it->second + static_cast<std::int32_t>(k);
        std::optional<SubtilePoint> found = spot(cls, at, -1, room_of(at), *step_.crowd);
        if (!found) found = spot(cls, at, 4, room_of(at), *step_.crowd);
        if (!found) continue;
        std::optional<Monster> made = spawn_for_skill(step_, cls, found->x, found->y);
        if (!made) continue;
        made->has_target = true;
        made->lifetime_end_frame = clamp32(std::int64_t{tick / kFrameMs} + s.param[0]);
        step_.new_monsters->push_back(std::move(*made));
      }
      return true;
    }
    case 99:
      ring();
      return true;
    case 128:
      cry_for_help();
      return true;
    case 129:
      mount();
      return true;
    case 131:
      whip();
      return true;
    default:
      return false;
  }
}

bool SkillEvent::run() {
  const bool has_seq = current_skill_sequence(game_, m_) != nullptr;
  if (has_seq && s_ != nullptr) {
    switch (s_->srvdofunc) {
      case 85:
        fire_at_target(named_missile(), nullptr);
        done();
        return true;
      default:
        break;
    }
    if (skill_named("DesertTurret")) {
      fan();
      return true;
    }
    if (skill_named("ArcaneTower")) {
      if (step_.target != nullptr && step_.target->can_be_attacked) {
        for (const auto& [ox, oy] : kRing64) {
          Missile* missile =
              fire(s_->srvmissilea, static_cast<float>(ox), static_cast<float>(oy), s_);
          if (missile != nullptr) {
            missile->aim_point =
                TileSpot{centre(std::int64_t{own_.x} + ox), centre(std::int64_t{own_.y} + oy)};
          }
        }
      }
      done();
      return true;
    }
    if (skill_named("GargoyleTrap")) {
      const SubtilePoint t = target_subtile();
      const StepPoint p = step_point_between(own_.x, own_.y, t.x, t.y);
      const float dx = static_cast<float>(p.dx) / 5.0f;
      const float dy = static_cast<float>(p.dy) / 5.0f;
      if (Missile* missile = fire("shafire3", dx, dy, nullptr)) {
        missile->x = centre(p.x);
        missile->y = centre(p.y);
        missile->aim_point = TileSpot{missile->x + dx, missile->y + dy};
      }
      return true;
    }
    if (skill_named("Nest")) {
      m_.leap_flag = false;
      const SubtilePoint from{m_.skill_target_x, m_.skill_target_y};
      const std::int32_t cls = spawn_class();
      if (step_.new_monsters != nullptr && cls >= 0) {
        if (const auto at = spot(cls, from, 1, room_of(from), *step_.crowd)) {
          if (std::optional<Monster> made = spawn_for_skill(step_, cls, at->x, at->y)) {
            made->has_target = true;
            made->no_experience = true;
            made->no_loot = true;
            spawn_mode(*made);
            step_.new_monsters->push_back(std::move(*made));
          }
        }
      }
      return true;
    }
    switch (s_->srvdofunc) {
      case 126:
        m_.repeat_skill = m_.skill;
        m_.next_repeat = step_.tick;
        m_.next_action_tick = std::max(m_.next_action_tick, m_.repeat_end);
        log_info("{} breathes its Inferno (sequence)", m_.graphics.name);
        return true;
      case 78:
        strike_leap();
        return true;
      case 136:
        maul();
        return true;
      case 87: {
        const std::int32_t dir = direction_of(
            fixed_from_subtile(own_.x), fixed_from_subtile(own_.y),
            fixed_from_subtile(m_.skill_target_x), fixed_from_subtile(m_.skill_target_y));
        const auto k = static_cast<std::size_t>(((dir + 4) >> 3) & 7);
        const SubtilePoint at{own_.x + kBeside[k][0], own_.y + kBeside[k][1]};
        const std::int32_t cls = spawn_class();
        if (step_.new_monsters != nullptr && cls >= 0) {
          if (const auto found = spot(cls, at, -1, room_of(at), *step_.crowd)) {
            if (std::optional<Monster> made = spawn_for_skill(step_, cls, found->x, found->y)) {
              made->has_target = true;
              made->no_experience = true;
              spawn_mode(*made);
              step_.new_monsters->push_back(std::move(*made));
            }
          }
        }
        return true;
      }
      case 84:
        split();
        return true;
      case 86: {
        const std::int64_t h = calc(s_->calc[0]);
        if (h > 0) m_.heal(clamp32(std::int64_t{m_.stats.life} * h / 100));
        done();
        return true;
      }
      case 96:
        heal_other(*s_);
        done();
        return true;
      default:
        break;
    }
  }
  if (has_seq && (skill_named("Resurrect") || skill_named("Resurrect2"))) {
    Monster* corpse = skill_target_monster();
    if (corpse != nullptr && (corpse->life < 1 || corpse->removed) && corpse->mode == "DD" &&
        !corpse->corpse_used && !corpse->no_life) {
      corpse->no_experience = true;
      corpse->no_loot = true;
      corpse->life = corpse->stats.life;
      corpse->life_frac = corpse->max_life_frac;
      corpse->ai_var4 = 0;
      corpse->lifetime_end_frame = 0;
      corpse->skill = -1;
      corpse->revive_mode = "NU";
      set_mode(game_, *corpse, "NU", step_.tick);
    }
    return true;
  }
  if (m_.skill == 201) {
    fire_at_target("duzezavepoisonbolt", nullptr);
    return true;
  }
  if (skill_named("MargravineFirewall")) {
    margravine_firewall(game_, m_, step_.tick, *step_.missiles, "margravinefirewallmaker");
    return true;
  }
  if (skill_named("VampireFireball") || skill_named("VampireMissile")) {
    fire_at_target(skill_named("VampireFireball") ? "vampirefireball" : "firehead", nullptr);
    return true;
  }
  if (!has_seq && s_ != nullptr) {
    const bool listed = std::find(kMonsterSkillFunctions.begin(), kMonsterSkillFunctions.end(),
                                  s_->srvdofunc) != kMonsterSkillFunctions.end();
    if (!s_->srvmissile.empty() || listed) {
      if (!table_effect()) fire_at_target(s_->srvmissile, s_);
      return true;
    }
  }
  return false;
}

}  // namespace

bool monster_skill_event(const EventStep& step) {
  if (step.game == nullptr || step.monster == nullptr) return false;
  SkillEvent event(step);
  return event.run();
}

}  // namespace krv::game
