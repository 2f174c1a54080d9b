#include "game/monsters/think_executor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>

#include "common/log/log.hpp"
#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/frame_context.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_groups.hpp"
#include "game/monsters/placement.hpp"
#include "game/monsters/think_mode.hpp"
#include "game/monsters/walk_helpers.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kFrameMs = 40;

std::uint32_t frames_ms(std::int32_t frames) {
  return static_cast<std::uint32_t>(frames) * kFrameMs;
}

}  // namespace

namespace {

using rules::Think;
using rules::ThinkAction;

constexpr std::int32_t kTargetNamed = 2;
constexpr std::int32_t kTargetPartner = 3;
constexpr std::int32_t kTargetAlly = 4;
constexpr std::int32_t kTargetNone = 5;
constexpr std::int32_t kWalkToTargetKind = 5;
constexpr std::int32_t kChargeWalkKind = 20;
constexpr std::uint16_t kSpotMask = 0x1C09;
constexpr std::uint16_t kJumpMask = 0x3C01;
constexpr std::uint16_t kLeapLineMask = 0x804;
constexpr std::uint16_t kFleeMask = 0xC09;
constexpr std::int32_t kSpawnEast = 8;

std::int32_t sub_delta(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{a} - b, INT32_MIN, INT32_MAX));
}

bool is_town_id(std::int32_t id) {
  return id == 1 || id == 40 || id == 75 || id == 103 || id == 109;
}

bool is_resurrect(std::string_view name) { return name == "Resurrect" || name == "Resurrect2"; }

// The executor's own view of one decision.
class Executor {
 public:
  explicit Executor(DecisionContext& d) : d_(d), c_(*d.context), m_(*c_.monster) {}

  // Runs the current Think; false asks to start over with the Think now in place.
  bool run_once();

 private:
  Think& think() const { return *c_.think; }
  std::int32_t own_x() const { return *c_.own_x; }
  std::int32_t own_y() const { return *c_.own_y; }
  std::int32_t tx() const { return c_.target_x != nullptr ? *c_.target_x : own_x(); }
  std::int32_t ty() const { return c_.target_y != nullptr ? *c_.target_y : own_y(); }
  Foe* target() const { return c_.target != nullptr ? *c_.target : nullptr; }
  void idle(std::int32_t frames) const { c_.idle(frames); }
  void use(std::string_view mode, std::int32_t skill) const { c_.use_skill(mode, skill); }
  void face_skill_target() const {
    if (m_.skill_target_x != own_x() || m_.skill_target_y != own_y()) {
      m_.motion.face(m_.skill_target_x, m_.skill_target_y);
    }
  }
  bool walk_to_monster(const Monster& other, bool run) const {
    return c_.walk_by(sub_delta(subtile_of_fixed(other.motion.x), own_x()),
                      sub_delta(subtile_of_fixed(other.motion.y), own_y()), run);
  }
  bool go_to_target(std::int32_t kind);
  bool keep_distance();
  bool circle_target();
  void spawn();
  void sequence_of_first_skill();
  bool use_row_skill();
  void set_up_leap(SubtilePoint end, std::span<const SequenceFrame> seq);

  DecisionContext& d_;
  ThinkContext& c_;
  Monster& m_;
};

bool Executor::go_to_target(std::int32_t kind) {
  const bool run = kind == static_cast<std::int32_t>(ThinkAction::run_to);
  if (d_.target_monster != nullptr) {
    walk_to_monster(*d_.target_monster, run);
    return true;
  }
  if (const Foe* t = target(); t != nullptr) {
    const float point[2] = {t->x, t->y};
    if (c_.walk_to(run, point, false, kWalkToTargetKind)) {
      m_.target_foe = d_.target_foe_index();
      return true;
    }
  }
  if (kind == static_cast<std::int32_t>(ThinkAction::approach)) {
    const std::int32_t arg = think().arg;
    if (arg == 0) m_.ai_var4 = 0;
    if ((arg & 1) != 0) m_.region_b = true;
    if ((arg & 2) != 0) {
      const std::uint32_t draw = m_.rng.next();
      think() = draw % 100 < 70 ? rules::random_walk(m_.rng, 4)
                                : rules::make_think(ThinkAction::idle, 10);
      return false;
    }
  }
  idle(0);
  return true;
}

bool Executor::keep_distance() {
  if (think().unit == kTargetNone) {
    idle(0);
    return true;
  }
  const std::int64_t want = think().x;
  const std::int64_t d = *c_.distance;
  const std::int64_t n = std::min<std::int64_t>(think().arg, d > want ? d - want : want - d);
  const std::int64_t ax = std::abs(std::int64_t{tx()} - own_x());
  const std::int64_t ay = std::abs(std::int64_t{ty()} - own_y());
  const std::int64_t m = std::max(ax + ay, n);
  std::int64_t sx = 0;
  std::int64_t sy = 0;
  if (m != 0) {
    sy = n * ay / m;
    sx = n * ax / m;
    // Both grow together until they reach n: as many rounds as the loop would take.
    if (sx + sy < n) {
      const std::int64_t rounds = (n - (sx + sy) + 1) / 2;
      sx += rounds;
      sy += rounds;
    }
  }
  auto toward = [](std::int32_t to, std::int32_t from, std::int64_t v) {
    return to > from ? v : (to < from ? -v : 0);
  };
  std::int64_t step_x = toward(tx(), own_x(), sx);
  std::int64_t step_y = toward(ty(), own_y(), sy);
  if (d < want) {
    step_x = -step_x;
    step_y = -step_y;
  }
  return d_.walk_or_continue(
      static_cast<std::int32_t>(std::clamp<std::int64_t>(step_x, INT32_MIN, INT32_MAX)),
      static_cast<std::int32_t>(std::clamp<std::int64_t>(step_y, INT32_MIN, INT32_MAX)));
}

bool Executor::circle_target() {
  const float r = static_cast<float>(think().arg) / 5.0f;
  const float s = think().x != 0 ? 1.0f : -1.0f;
  const float dx = *c_.target_dx;
  const float dy = *c_.target_dy;
  const float len = std::max(std::hypot(dx, dy), 0.01f);
  const Foe* t = target();
  const float cx = t != nullptr ? t->x : from_subtile_fixed(m_.motion.x);
  const float cy = t != nullptr ? t->y : from_subtile_fixed(m_.motion.y);
  m_.motion.wander_x = cx - dy / len * r * s;
  m_.motion.wander_y = cy + dx / len * r * s;
  if (c_.walk_to(false, nullptr, false, kWalkToTargetKind)) return true;
  if (d_.pending == nullptr || d_.next_pending >= d_.pending->size()) return true;
  d_.next_pending_think();
  return false;
}

void Executor::spawn() {
  const GameData& game = *c_.data;
  if (d_.new_monsters == nullptr || c_.row == nullptr) return;
  const auto it = game.mon_stats_ids.find(c_.row->spawn);
  if (it == game.mon_stats_ids.end()) return;
  const std::int32_t east = sub_delta(own_x(), -kSpawnEast);
  const std::int32_t room = room_index_at(*c_.level, (static_cast<float>(east) + 0.5f) / 5.0f,
                                          (static_cast<float>(own_y()) + 0.5f) / 5.0f);
  SubtilePoint spot;
  if (c_.crowd == nullptr || !random_spot_in_room(game, *c_.level, *c_.crowd, c_.level_state,
                                                  it->second, east, own_y(), 2, room, spot)) {
    return;
  }
  rules::Rng& spawn_rng = d_.spawn_rng != nullptr ? *d_.spawn_rng : *c_.rng;
  std::optional<Monster> made =
      spawn_skill_monster(game, *c_.level, it->second, spot.x, spot.y, *c_.rng, spawn_rng,
                          m_.difficulty, c_.foes, d_.players, d_.spawn_list);
  if (!made) return;
  made->has_target = true;
  made->revive_flags[0] = true;
  set_mode(game, *made, "S1", c_.tick);
  d_.new_monsters->push_back(std::move(*made));
  m_.ai_var1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_.ai_var1) + 1u);
}

void Executor::sequence_of_first_skill() {
  const GameData& game = *c_.data;
  const std::int32_t skill = skill_id(game, c_.row->skill[0]);
  const std::span<const SequenceFrame> seq = skill_sequence(game, *c_.row, skill);
  if (!seq.empty()) {
    use(seq.front().mode, skill);
    m_.mode_end_tick = c_.tick + sequence_duration(game, m_, seq);
  } else {
    use(c_.row->skill_mode[0], skill);
  }
  m_.skill_target_x = d_.seq_target_x;
  m_.skill_target_y = d_.seq_target_y;
  m_.leap_flag = true;
}

void Executor::set_up_leap(SubtilePoint end, std::span<const SequenceFrame> seq) {
  const GameData& game = *c_.data;
  m_.leaping = true;
  m_.leap_start_tick = 0;
  m_.leap_land_tick = 0;
  m_.leap_from_x = from_subtile_fixed(m_.motion.x);
  m_.leap_from_y = from_subtile_fixed(m_.motion.y);
  m_.leap_to_x = (static_cast<float>(end.x) + 0.5f) / 5.0f;
  m_.leap_to_y = (static_cast<float>(end.y) + 0.5f) / 5.0f;
  m_.leap_motion = Motion{};
  m_.leap_motion.x = to_subtile_fixed(m_.leap_to_x);
  m_.leap_motion.y = to_subtile_fixed(m_.leap_to_y);
  m_.leap_motion.shape = UnitShape{1, 1, m_.motion.shape.collision_mask};
  m_.leap_speed = static_cast<float>(std::max(c_.row->run, 0)) / 80.0f;
  if (!seq.empty()) {
    std::int64_t take_off = -1;
    std::int64_t landing = -1;
    for (std::size_t i = 0; i < seq.size(); ++i) {
      if (seq[i].event != 1) continue;
      if (take_off < 0) {
        take_off = static_cast<std::int64_t>(i);
      } else {
        landing = static_cast<std::int64_t>(i);
        break;
      }
    }
    if (take_off >= 0 && landing >= 0) {
      const CofInfo& cof = unit_cof(game, m_.graphics, seq.front().mode);
      const auto rate = static_cast<std::uint32_t>(std::max(1, cof_speed_field(cof)));
      const std::int64_t divisor =
          std::max<std::int64_t>(1, std::int64_t{mode_speed_bonus(game, m_, "SQ")} + 100);
      const std::uint32_t per = static_cast<std::uint32_t>(std::uint64_t{10240u / rate} * 100u /
                                                           static_cast<std::uint64_t>(divisor));
      m_.leap_start_tick = static_cast<std::uint32_t>(take_off) * per + m_.motion.mode_start_tick;
      m_.leap_land_tick = static_cast<std::uint32_t>(landing) * per + m_.motion.mode_start_tick;
    }
  }
  const Foe* t = target();
  m_.leap_foe = t != nullptr && *c_.has_target ? t->foe_id : -1;
}

bool Executor::use_row_skill() {
  const GameData& game = *c_.data;
  if (d_.hooks != nullptr && d_.hooks->execute_override != nullptr &&
      d_.hooks->execute_override(c_)) {
    return true;
  }
  const MonStatsRow& row = *c_.row;
  const std::int32_t arg = std::max(think().arg, 0);
  std::size_t slot = row.skill.size();
  if (arg < 8) {
    slot = static_cast<std::size_t>(arg);
  } else {
    for (std::size_t i = 0; i < row.skill.size(); ++i) {
      if (!row.skill[i].empty() && skill_id(game, row.skill[i]) == think().arg) {
        slot = i;
        break;
      }
    }
  }
  if (slot >= row.skill.size()) {
    idle(0);
    return true;
  }
  const std::string_view name = row.skill[slot];
  const std::int32_t skill = name.empty() ? -1 : skill_id(game, name);
  const std::span<const SequenceFrame> seq = skill_sequence(game, row, skill);
  const rules::Skill* s = skill >= 0 ? game.skills.get(skill) : nullptr;
  const rules::Skill* s0 = seq.empty() ? s : nullptr;
  const bool ranged = (s != nullptr && s->srvstfunc == 52) || name == "SpiderLay" ||
                      name == "VampireFireball" || name == "VampireMissile" ||
                      (s0 != nullptr && (is_monster_skill(*s0) || s0->srvdofunc == 109 ||
                                         s0->srvdofunc == 150 || s0->srvstfunc == 6));
  if (s != nullptr && s->srvdofunc == 103) {
    m_.target_foe = d_.target_foe_index();
    m_.motion.face(tx(), ty());
    set_mode(game, m_, "RN", c_.tick);
    m_.skill = skill;
    m_.last_skill = skill;
    m_.skill_target_x = tx();
    m_.skill_target_y = ty();
    m_.skill_target_set = false;
    m_.charge_state = 1;
    m_.charge_start = c_.tick;
    m_.seq_mode = "RN";
    m_.seq_frame = 0;
    return true;
  }
  if (!seq.empty() && seq.front().mode == "WL") {
    if (s == nullptr || s->srvstfunc != 31) {
      idle(0);
      return true;
    }
    if (c_.input != nullptr && c_.input->in_reach) {
      const Foe* t = target();
      const TileSpot point =
          t != nullptr ? TileSpot{t->x, t->y} : spot_from_fixed(m_.motion.x, m_.motion.y);
      start_skill_attack(game, m_, point, skill, c_.tick);
      m_.last_skill = skill;
      return true;
    }
    if (!c_.walk_to(true, nullptr, false, kChargeWalkKind)) {
      idle(0);
      return true;
    }
    m_.target_foe = d_.target_foe_index();
    m_.charge_skill = skill;
    m_.last_skill = skill;
    return true;
  }
  if (seq.empty() && !ranged) {
    idle(0);
    return true;
  }
  if (is_resurrect(name) && d_.corpse_index < 0) {
    idle(0);
    return true;
  }
  const std::int32_t size = m_.motion.shape.shape_size;
  if (s != nullptr) {
    switch (s->srvstfunc) {
      case 44:
        if (m_.hidden_flag) {
          const std::optional<SubtilePoint> spot =
              free_spot_near(*c_.level, c_.crowd, &m_.motion, own_x(), own_y(), size, kSpotMask);
          if (!spot) {
            idle(0);
            return true;
          }
          m_.motion.x = fixed_from_subtile(spot->x);
          m_.motion.y = fixed_from_subtile(spot->y);
          m_.hidden_flag = false;
        }
        break;
      case 45:
      case 51:
        m_.hidden_flag = true;
        break;
      case 52:
        m_.hidden_flag = false;
        break;
      default:
        break;
    }
  }
  std::optional<SubtilePoint> leap_end;
  bool use_seq = !seq.empty();
  auto fall_back = [&] {
    if (c_.input != nullptr && c_.input->in_reach) {
      use("A1", -1);
    } else {
      idle(0);
    }
  };
  if (s != nullptr && s->srvstfunc == 40) {
    const std::int64_t jx = 2 * std::int64_t{tx()} - own_x();
    const std::int64_t jy = 2 * std::int64_t{ty()} - own_y();
    leap_end = free_spot_near(
        *c_.level, c_.crowd, &m_.motion,
        static_cast<std::int32_t>(std::clamp<std::int64_t>(jx, INT32_MIN, INT32_MAX)),
        static_cast<std::int32_t>(std::clamp<std::int64_t>(jy, INT32_MIN, INT32_MAX)), size,
        kJumpMask);
    if (!leap_end) {
      idle(0);
      return true;
    }
  } else if (s != nullptr && s->srvstfunc == 41 && !seq.empty()) {
    const std::int64_t ddx = std::int64_t{tx()} - own_x();
    const std::int64_t ddy = std::int64_t{ty()} - own_y();
    const std::int32_t d = rules::approx_distance(ddx, ddy);
    if (d == 0) {
      fall_back();
      return true;
    }
    SubtilePoint p{static_cast<std::int32_t>(
                       std::clamp<std::int64_t>(tx() + 2 * ddx / d, INT32_MIN, INT32_MAX)),
                   static_cast<std::int32_t>(
                       std::clamp<std::int64_t>(ty() + 2 * ddy / d, INT32_MIN, INT32_MAX))};
    const float px = (static_cast<float>(p.x) + 0.5f) / 5.0f;
    const float py = (static_cast<float>(p.y) + 0.5f) / 5.0f;
    const bool blocked = walkable(*c_.level, px, py, m_.motion.shape) ||
                         (c_.crowd != nullptr && c_.crowd->walkable(px, py, &m_.motion));
    if (blocked) {
      const std::optional<SubtilePoint> spot =
          free_spot_near(*c_.level, c_.crowd, &m_.motion, tx(), ty(), size, kSpotMask);
      if (!spot) {
        fall_back();
        return true;
      }
      p = *spot;
    }
    if (line_blocked(own_x(), own_y(), 0, p.x, p.y, 0, *c_.level, kLeapLineMask) ||
        is_town_id(c_.level->id)) {
      fall_back();
      return true;
    }
    leap_end = p;
  } else if (s != nullptr && s->srvstfunc == 41) {
    use_seq = false;
  }
  if (use_seq) {
    use(seq.front().mode, skill);
    const std::uint32_t duration = s != nullptr && s->srvdofunc == 136
                                       ? static_cast<std::uint32_t>(seq.size()) * kFrameMs
                                       : sequence_duration(game, m_, seq);
    m_.mode_end_tick = c_.tick + duration;
  } else {
    use(row.skill_mode[slot], skill);
  }
  if (leap_end) set_up_leap(*leap_end, seq);
  if (s != nullptr && s->srvstfunc == 38 && !seq.empty()) {
    std::int32_t px = think().x;
    std::int32_t py = think().y;
    if (px == 0 && py == 0) {
      px = tx();
      py = ty();
    }
    if (c_.input != nullptr && c_.input->in_reach) {
      use("A1", -1);
    } else if (plan_walk_path(*c_.level, m_, px, py, false, c_.crowd)) {
      m_.seq_skill_running = true;
      m_.seq_start = c_.tick;
      m_.seq_counter = 0;
      m_.last_hit_foe = -1;
      log_info("{} whirls to ({}, {})", m_.graphics.name, px, py);
    } else {
      set_mode(game, m_, "NU", c_.tick);
      m_.skill = -1;
      idle(0);
      return true;
    }
  }
  if (is_resurrect(name) || (s0 != nullptr && s0->srvdofunc == 55)) {
    m_.skill_target_monster = d_.corpse_index;
  } else if (think().unit == kTargetAlly) {
    m_.skill_target_monster = d_.ally_index;
  } else {
    m_.skill_target_monster = -1;
  }
  if (think().x == 0 && think().y == 0) {
    m_.skill_target_x = sub_delta(own_x(), -row.spawnx);
    m_.skill_target_y = sub_delta(own_y(), -row.spawny);
  } else {
    m_.skill_target_x = sub_delta(tx(), -think().x);
    m_.skill_target_y = sub_delta(ty(), -think().y);
  }
  if (think().at_target != 0) {
    m_.skill_target_x = tx();
    m_.skill_target_y = ty();
  }
  const std::int32_t other = m_.skill_target_monster;
  if (other >= 0 && static_cast<std::size_t>(other) < c_.monsters.size()) {
    const Monster& o = c_.monsters[static_cast<std::size_t>(other)];
    m_.motion.face(subtile_of_fixed(o.motion.x), subtile_of_fixed(o.motion.y));
  }
  if (d_.hooks != nullptr && d_.hooks->after_execute != nullptr) d_.hooks->after_execute(c_);
  return true;
}

bool Executor::run_once() {
  const GameData& game = *c_.data;
  const Think t = think();
  switch (static_cast<ThinkAction>(t.action)) {
    case ThinkAction::idle:
      idle(t.arg);
      return true;
    case ThinkAction::attack1:
      use("A1", -1);
      return true;
    case ThinkAction::attack2:
      use("A2", -1);
      return true;
    case ThinkAction::skill2:
      use("S2", -1);
      return true;
    case ThinkAction::use_skill:
    case ThinkAction::use_skill2:
      if (c_.row == nullptr) {
        idle(0);
        return true;
      }
      return use_row_skill();
    case ThinkAction::approach:
    case ThinkAction::run_to:
    case ThinkAction::approach_plain:
      return go_to_target(t.action);
    case ThinkAction::keep_distance:
      return keep_distance();
    case ThinkAction::sidestep:
      return circle_target();
    case ThinkAction::walk_by:
      c_.walk_by(t.x, t.y, false);
      return true;
    case ThinkAction::nothing:
    case ThinkAction::none:
      return true;
    case ThinkAction::die:
      m_.life = 0;
      set_mode(game, m_, "DT", c_.tick);
      return true;
    case ThinkAction::walk_near_target:
      return d_.walk_or_continue(sub_delta(sub_delta(tx(), own_x()), -t.x),
                                 sub_delta(sub_delta(ty(), own_y()), -t.y));
    case ThinkAction::walk_home:
      return d_.walk_or_continue(sub_delta(subtile_of_tile(m_.home_x), own_x()),
                                 sub_delta(subtile_of_tile(m_.home_y), own_y()));
    case ThinkAction::skill1_at: {
      if (c_.row == nullptr) {
        idle(0);
        return true;
      }
      use(c_.row->skill_mode[0], skill_id(game, c_.row->skill[0]));
      m_.skill_target_x = t.x;
      m_.skill_target_y = t.y;
      face_skill_target();
      return true;
    }
    case ThinkAction::skill3:
      use("S3", -1);
      return true;
    case ThinkAction::skill4:
      use("S4", -1);
      return true;
    case ThinkAction::walk_to_point:
    case ThinkAction::walk_to_point2:
      c_.walk_by(sub_delta(t.x, own_x()), sub_delta(t.y, own_y()), false);
      return true;
    case ThinkAction::vanish:
      m_.removed = true;
      return true;
    case ThinkAction::skill1:
      use("S1", -1);
      return true;
    case ThinkAction::cast:
      use("SC", -1);
      return true;
    case ThinkAction::cast_at:
      use("SC", -1);
      m_.skill_target_x = t.x;
      m_.skill_target_y = t.y;
      m_.skill_target_set = true;
      face_skill_target();
      return true;
    case ThinkAction::spawn:
      if (t.arg == 0) {
        set_mode(game, m_, "S1", c_.tick);
      } else if (t.arg == 2) {
        if (c_.row != nullptr) sequence_of_first_skill();
      } else {
        spawn();
      }
      return true;
    case ThinkAction::walk_to_target:
      if (t.unit == kTargetPartner && d_.target_monster != nullptr) {
        walk_to_monster(*d_.target_monster, false);
      } else {
        c_.walk_by(sub_delta(tx(), own_x()), sub_delta(ty(), own_y()), false);
      }
      return true;
    case ThinkAction::teleport: {
      const LevelPoint p = c_.level->nearest_free_spot((static_cast<float>(t.x) + 0.5f) / 5.0f,
                                                       (static_cast<float>(t.y) + 0.5f) / 5.0f);
      m_.motion.x = to_subtile_fixed(p.x);
      m_.motion.y = to_subtile_fixed(p.y);
      idle(25);
      return true;
    }
  }
  // Past the last kind: stand for a frame.
  idle(0);
  return true;
}

}  // namespace

bool DecisionContext::walk_or_continue(std::int32_t dx, std::int32_t dy) {
  saved_next_action = context->monster->next_action_tick;
  if (context->walk_by(dx, dy, false)) return true;
  if (pending == nullptr || next_pending >= pending->size()) return true;
  next_pending_think();
  return false;
}

void DecisionContext::next_pending_think() {
  context->monster->next_action_tick = saved_next_action;
  std::function<rules::Think()> next = std::move((*pending)[next_pending]);
  ++next_pending;
  if (!next) throw std::bad_function_call();
  *context->think = next();
  retarget_from_think();
}

void DecisionContext::retarget_from_think() {
  ThinkContext& c = *context;
  const rules::Think& t = *c.think;
  if (t.unit != kTargetNamed || c.second == nullptr || *c.second == nullptr) return;
  Foe* named = *c.second;
  if (c.target != nullptr && *c.target == named) return;
  if (c.target != nullptr) *c.target = named;
  if (c.has_target != nullptr) *c.has_target = true;
  const std::int32_t fx = subtile_of_tile(named->x);
  const std::int32_t fy = subtile_of_tile(named->y);
  if (c.target_x != nullptr) *c.target_x = fx;
  if (c.target_y != nullptr) *c.target_y = fy;
  const TileSpot own = spot_from_fixed(c.monster->motion.x, c.monster->motion.y);
  if (c.target_dx != nullptr) *c.target_dx = named->x - own.x;
  if (c.target_dy != nullptr) *c.target_dy = named->y - own.y;
}

std::int32_t DecisionContext::target_foe_index() const {
  const ThinkContext& c = *context;
  if (c.target == nullptr || *c.target == nullptr || c.foes.empty()) return -1;
  const Foe* t = *c.target;
  if (t < c.foes.data() || t >= c.foes.data() + c.foes.size()) return -1;
  return static_cast<std::int32_t>(t - c.foes.data());
}

bool DecisionContext::step_away_from_target(std::int32_t n, bool run) const {
  const ThinkContext& c = *context;
  std::int32_t rx = c.target_x != nullptr ? *c.target_x : *c.own_x;
  std::int32_t ry = c.target_y != nullptr ? *c.target_y : *c.own_y;
  if (c.think != nullptr && c.think->unit == kTargetNamed && c.second != nullptr &&
      *c.second != nullptr) {
    rx = subtile_of_tile((*c.second)->x);
    ry = subtile_of_tile((*c.second)->y);
  }
  const std::int32_t ox = *c.own_x;
  const std::int32_t oy = *c.own_y;
  const std::int32_t sx = rx < ox ? n : (rx > ox ? -n : 0);
  const std::int32_t sy = ry < oy ? n : (ry > oy ? -n : 0);
  const float px = (static_cast<float>(sub_delta(ox, -sx)) + 0.5f) / 5.0f;
  const float py = (static_cast<float>(sub_delta(oy, -sy)) + 0.5f) / 5.0f;
  const UnitShape shape{c.monster->motion.shape.shape_kind, c.monster->motion.shape.shape_size,
                        kFleeMask};
  if (walkable(*c.level, px, py, shape)) return false;
  const TileSpot at = spot_from_fixed(c.monster->motion.x, c.monster->motion.y);
  const float len = std::max(std::hypot(px - at.x, py - at.y), 0.01f);
  const float part = std::min(len, 0.2f) / len;
  if (walkable(*c.level, at.x + (px - at.x) * part, at.y + (py - at.y) * part, shape)) {
    return false;
  }
  return c.walk_by(sx, sy, run);
}

bool execute_think(DecisionContext& decision) {
  Executor executor(decision);
  while (!executor.run_once()) {
  }
  return true;
}

void apply_think_delays(Monster& monster, const rules::Think& decided, std::uint32_t tick) {
  if (decided.wait > 0) {
    monster.next_action_tick = tick + frames_ms(decided.wait);
    monster.rethink_tick.reset();
    return;
  }
  if (decided.wait_max <= 0) return;
  const std::uint32_t latest = tick + frames_ms(decided.wait_max);
  // An earlier decision that already stands is kept.
  if (monster.last_action_tick < monster.next_action_tick && monster.next_action_tick < latest) {
    return;
  }
  monster.next_action_tick = latest;
  monster.rethink_tick.reset();
}

std::uint32_t sequence_duration(const GameData& game, const Monster& monster,
                                std::span<const SequenceFrame> sequence) {
  if (sequence.empty()) return 0;
  const CofInfo& cof = unit_cof(game, monster.graphics, sequence.front().mode);
  const std::uint32_t rate = static_cast<std::uint32_t>(std::max(1, cof_speed_field(cof)));
  const std::int32_t bonus = mode_speed_bonus(game, monster, "SQ");
  const std::uint64_t per = 10240u / rate * static_cast<std::uint64_t>(sequence.size()) * 100u;
  const std::int64_t divisor = std::max<std::int64_t>(1, std::int64_t{bonus} + 100);
  return static_cast<std::uint32_t>(per / static_cast<std::uint64_t>(divisor));
}

}  // namespace krv::game
