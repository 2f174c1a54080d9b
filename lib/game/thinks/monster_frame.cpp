#include "game/thinks/monster_frame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/attack_events.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/monster_sequences.hpp"
#include "game/monsters/special_actions.hpp"
#include "game/monsters/walk_helpers.hpp"
#include "game/thinks/internal/monster_think.hpp"
#include "game/thinks/think_registry.hpp"

namespace krv::game {

// Least form until the decision lands: the availability and timing of a decision only. A monster
// without a think gets false; one not yet due is handled (true); a due one marks the decision and
// leaves it to the frame update's default AI (false).
bool think(const GameData& data, const Level&, Monster& monster, std::span<Foe>, rules::Rng&,
           std::uint32_t tick, std::int32_t, std::int32_t, const Crowd&, std::span<Monster>,
           RoomMemory*, const DoorHook*, std::vector<Monster>*, Spawning::LevelState*,
           std::int32_t, Spawning*) {
  const MonStatsRow* row = class_row(data, monster.class_id);
  const bool built_in = monster.think_mode == 10 || monster.think_mode == 11;
  if (!built_in && (row == nullptr || !rules::has_think(row->ai))) return false;
  if (tick < monster.next_action_tick) return true;
  monster.last_action_tick = tick;
  return false;
}

namespace {

constexpr std::uint32_t kFrameMs = 40;
constexpr std::uint32_t kNever = 0xFFFFFFFFu;
constexpr std::int32_t kSpeedBase = 75;
constexpr std::int32_t kSpeedFloor = 25;
constexpr std::int32_t kSlowPenalty = 100;
constexpr std::int32_t kDefaultDelay = 15;
constexpr std::int32_t kStunDelay = 45;
constexpr std::uint32_t kStunStep = 120;
constexpr std::uint32_t kIdleStep = 8000;
constexpr std::uint32_t kDoorWait = 200;
constexpr float kMeleeReach = 1.1f;
constexpr float kA2Reach = 7.0f;
constexpr std::int32_t kSprayCast = 164;
constexpr std::int32_t kSlowKnockBack = 78;

std::uint32_t frames_ms(std::int64_t frames) {
  return static_cast<std::uint32_t>(frames) * kFrameMs;
}

bool reached(std::uint32_t tick, std::uint32_t at) { return tick >= at; }

// One frame update: the arguments and what the steps share.
class Frame {
 public:
  Frame(EventStep& step, Level& level, float time_scale, const Crowd& crowd,
        RoomMemory* region_states, const DoorHook* door_hook, Spawning* spawning)
      : s_(step),
        game_(*step.game),
        level_(level),
        m_(*step.monster),
        time_scale_(time_scale),
        crowd_(crowd),
        region_states_(region_states),
        door_hook_(door_hook),
        spawning_(spawning) {}

  // The whole update; true only for a death by returned damage.
  bool run();

 private:
  std::int32_t aidel() const { return block_ != nullptr ? block_->aidel : 0; }
  bool ready() const {
    return has_think_ && m_.last_action_tick < m_.next_action_tick &&
           reached(s_.tick, m_.next_action_tick) && !m_.seq_skill_running && !m_.leaping &&
           !m_.leap_flag && !s_.frozen;
  }
  void set(std::string_view mode) { set_mode(game_, m_, mode, s_.tick); }
  void set_unless(std::string_view mode) {
    if (m_.mode != mode) set(mode);
  }
  void choose_frame_target();
  void measure_target();
  bool call_think();
  bool rethink(std::uint32_t t);
  void end_mode();
  bool action_part();
  void default_ai();
  void attack_with(std::string_view mode);

  EventStep& s_;
  const GameData& game_;
  Level& level_;
  Monster& m_;
  float time_scale_;
  const Crowd& crowd_;
  RoomMemory* region_states_;
  const DoorHook* door_hook_;
  Spawning* spawning_;
  const MonStatsRow* row_ = nullptr;
  const MonStatsRow::Difficulty* block_ = nullptr;
  bool has_think_ = false;
  bool attack_mode_ = false;
  bool died_ = false;
  std::int32_t walk_speed_ = 0;
};

float hypot_tiles(const Foe& f, TileSpot at) { return std::hypot(f.x - at.x, f.y - at.y); }

void Frame::choose_frame_target() {
  s_.target = nullptr;
  if (s_.foes.empty()) return;
  const TileSpot at = spot_from_fixed(m_.motion.x, m_.motion.y);
  Foe* best = &s_.foes[0];
  for (Foe& f : s_.foes) {
    if (f.monster != nullptr || !f.can_be_attacked) continue;
    if (!best->can_be_attacked || hypot_tiles(f, at) < hypot_tiles(*best, at)) best = &f;
  }
  if (m_.target_foe >= 0 && static_cast<std::size_t>(m_.target_foe) < s_.foes.size() &&
      s_.foes[static_cast<std::size_t>(m_.target_foe)].can_be_attacked) {
    best = &s_.foes[static_cast<std::size_t>(m_.target_foe)];
  }
  s_.target = best;
}

void Frame::measure_target() {
  if (s_.target == nullptr) {
    s_.distance = 0.0f;
    s_.dx = 0.0f;
    s_.dy = 0.0f;
    return;
  }
  const TileSpot at = spot_from_fixed(m_.motion.x, m_.motion.y);
  s_.dx = s_.target->x - at.x;
  s_.dy = s_.target->y - at.y;
  s_.distance = std::hypot(s_.dx, s_.dy);
}

bool Frame::call_think() {
  const std::int32_t velocity = row_ != nullptr ? row_->velocity : 0;
  // Widened: the Velocity column times the speed cannot overflow.
  const std::int64_t speed = std::int64_t{velocity} * 256 * m_.move_speed / 100;
  walk_speed_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      speed, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  Spawning::LevelState* room_states = s_.room_states;
  return think(game_, level_, m_, s_.foes, *s_.fight_rng, s_.tick, walk_speed_, walk_speed_,
               crowd_, s_.monsters, region_states_, door_hook_, s_.new_monsters, room_states,
               s_.players, spawning_);
}

bool Frame::rethink(std::uint32_t t) {
  if (!m_.rethink_tick || t != *m_.rethink_tick || t != m_.next_action_tick) return false;
  if (!reached(s_.tick, m_.stun_until) || !ready()) return false;
  m_.rethink_tick.reset();
  const std::string_view mode = m_.mode;
  const std::uint32_t start = m_.motion.mode_start_tick;
  call_think();
  return m_.mode != mode || m_.motion.mode_start_tick != start;
}

void Frame::end_mode() { game::end_mode(game_, m_, s_.tick, aidel()); }

void Frame::attack_with(std::string_view mode) {
  if (s_.target != nullptr) {
    m_.motion.face(subtile_of_tile(s_.target->x), subtile_of_tile(s_.target->y));
  }
  set(mode);
  m_.action_done = false;
  roll_attack_element(game_, m_, mode);
}

// Steps 18 and on of the action part; true when the update is to hand over to the decision.
bool Frame::action_part() {
  measure_target();
  if (m_.seq_skill_running) {
    return run_sequence_skill(s_) == SequenceOutcome::hand_over;
  }
  const bool spray = m_.mode == "SC" && m_.skill == kSprayCast;
  bool spray_ended = false;
  if (spray) spray_ended = run_spray(s_, has_think_);
  if (attack_mode_ && !(spray && !spray_ended)) {
    if (monster_attack_events(s_)) {
      died_ = true;
      return false;
    }
  }
  if (m_.leaping) run_leap(s_);
  if (spray && !spray_ended) return ready();
  // A mode end of 0 is a mode without one ("NU", "WL", "DD"): it never ends by itself.
  const bool ends = m_.mode_end_tick != 0 && reached(s_.tick, m_.mode_end_tick);
  if (ends && !(s_.frozen && has_think_)) {
    if (m_.leaping) {
      m_.leaping = false;
      m_.leap_land_tick = 0;
      m_.motion.x = to_subtile_fixed(m_.leap_to_x);
      m_.motion.y = to_subtile_fixed(m_.leap_to_y);
    }
    const std::uint32_t old_end = m_.mode_end_tick;
    if (rethink(old_end)) return false;
    if (m_.action_tick && old_end == m_.next_action_tick && reached(s_.tick, m_.stun_until) &&
        ready()) {
      end_mode();
      m_.skill = -1;
      const std::uint32_t kept = m_.next_action_tick;
      m_.next_action_tick = old_end;
      call_think();
      if (m_.next_action_tick == old_end) m_.next_action_tick = kept;
      return false;
    }
    end_mode();
    m_.skill = -1;
    return true;
  }
  if (ends) m_.mode_end_tick = kNever;
  return ready();
}

void Frame::default_ai() {
  if (row_ != nullptr && row_->ai == "Idle") {
    if (reached(s_.tick, m_.next_action_tick)) {
      set_unless("NU");
      m_.next_action_tick = s_.tick + kIdleStep;
    }
    return;
  }
  const bool keep = s_.tick < m_.next_action_tick ||
                    (m_.mode == "WL" && !m_.path.empty() && m_.has_target);
  if (!keep) {
    const bool stored_bits = row_ != nullptr && row_->velocity != 0;
    if (row_ != nullptr && row_->opendoors && on_door_cell(level_, m_.motion, stored_bits) &&
        door_hook_ != nullptr && *door_hook_ && (*door_hook_)(m_, s_.tick)) {
      set_unless("NU");
      m_.next_action_tick = s_.tick + kDoorWait;
      return;
    }
    const TargetChoice choice =
        choose_target(game_, level_, m_, s_.foes, region_states_, &crowd_);
    m_.has_target = target_attackable(s_) && choice.target != nullptr;
    if (choice.target != nullptr && !s_.foes.empty() && choice.target >= s_.foes.data() &&
        choice.target < s_.foes.data() + s_.foes.size()) {
      m_.target_foe = static_cast<std::int32_t>(choice.target - s_.foes.data());
    }
    if (!m_.has_target) m_.next_action_tick = s_.tick + frames_ms(aidel());
  }
  if (m_.has_target && target_attackable(s_)) {
    const Foe& t = *s_.target;
    if (reached(s_.tick, m_.next_action_tick)) {
      const auto sub = static_cast<std::int32_t>(std::clamp(s_.distance * 5.0f, 0.0f, 2.0e9f));
      if (monster_teleport(game_, level_, m_, sub, crowd_, s_.room_states, s_.tick)) return;
    }
    if (s_.distance <= kMeleeReach) {
      m_.motion.face(subtile_of_tile(t.x), subtile_of_tile(t.y));
      if (reached(s_.tick, m_.next_action_tick)) {
        attack_with("A1");
      } else {
        set_unless("NU");
      }
      return;
    }
    bool attacking = false;
    const bool has_a2 = row_ != nullptr && game_.missiles.contains(row_->miss_a2);
    if (has_a2 && s_.distance < kA2Reach && reached(s_.tick, m_.next_action_tick)) {
      m_.next_action_tick = s_.tick + frames_ms(aidel());
      const std::int32_t aip2 = block_ != nullptr ? block_->aip[1] : 0;
      if (static_cast<std::int64_t>(s_.fight_rng->below(100)) < std::max(aip2, 1)) {
        attack_with("A2");
        attacking = true;
      }
    }
    if (attacking) return;
    if (m_.mode != "WL") {
      if (s_.tick < m_.next_action_tick) return;
      m_.path_retry = 20;
      m_.path_limit = 5;
      if (!plan_walk_path(level_, m_, subtile_of_tile(t.x), subtile_of_tile(t.y), true,
                          &crowd_)) {
        m_.next_action_tick = s_.tick + frames_ms(aidel());
        set_unless("NU");
        return;
      }
      set("WL");
    }
    const std::int32_t size_x = row_ != nullptr ? row_->size_x : 2;
    if (!walk_path_step(level_, m_, &t, false, size_x, walk_speed_, &crowd_)) {
      set("NU");
      m_.next_action_tick = s_.tick;
    }
    return;
  }
  m_.has_target = false;
  if (m_.motion.moving) {
    const float velocity = row_ != nullptr ? static_cast<float>(row_->velocity) : 0.0f;
    const float step = velocity * 0.0625f * 25.0f / 5.0f * time_scale_ *
                       static_cast<float>(m_.move_speed) / 100.0f;
    const TileSpot at = spot_from_fixed(m_.motion.x, m_.motion.y);
    const float left = std::hypot(m_.motion.wander_x - at.x, m_.motion.wander_y - at.y);
    if (step < left) {
      if (step_toward(level_, m_, m_.motion.wander_x, m_.motion.wander_y, step, &crowd_)) return;
    } else {
      m_.motion.x = to_subtile_fixed(m_.motion.wander_x);
      m_.motion.y = to_subtile_fixed(m_.motion.wander_y);
    }
    set("NU");
    m_.motion.wander_tick = s_.fight_rng->below(3000) + s_.tick + 2000;
    return;
  }
  if (reached(s_.tick, m_.motion.wander_tick) && level_.wander) {
    const float angle = static_cast<float>(s_.fight_rng->below(360)) *
                        std::numbers::pi_v<float> / 180.0f;
    const float radius = static_cast<float>(s_.fight_rng->below(300)) / 100.0f;
    m_.motion.wander_x = m_.home_x + std::cos(angle) * radius;
    m_.motion.wander_y = m_.home_y + std::sin(angle) * radius;
    set("WL");
  }
}

}  // namespace

namespace {

bool Frame::run() {
  const std::uint32_t tick = s_.tick;
  row_ = class_row(game_, m_.class_id);
  if (row_ != nullptr) {
    block_ = &row_->difficulty[static_cast<std::size_t>(std::clamp(m_.difficulty, 0, 2))];
  }
  m_.motion.updated = 1;
  if (!m_.motion.moving || m_.charge_state == 1) m_.motion.turn();
  choose_frame_target();

  std::int64_t speed = kSpeedBase;
  if (tick < m_.chilled_until && block_ != nullptr) speed += block_->coldeffect;
  speed += std::int64_t{m_.speed_add} + m_.velocity_bonus + m_.speed_bonus_extra;
  if (tick < m_.slow_end) speed -= kSlowPenalty;
  m_.move_speed = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(speed, kSpeedFloor, std::numeric_limits<std::int32_t>::max()));

  s_.frozen = tick < m_.frozen_until;

  if (m_.action_tick && (m_.mode == "A1" || m_.mode == "A2" || m_.mode == "S1")) {
    const std::uint32_t n = (tick - m_.anim_pos_tick) / kFrameMs;
    if (n != 0) {
      const std::int64_t frames =
          cof_frame_field(unit_cof(game_, m_.graphics, m_.mode));
      if (frames > 0 && !s_.frozen) {
        const std::int64_t rate = std::max(0, anim_rate(game_, m_, m_.mode));
        const std::int64_t before = m_.anim_pos.value_or(0);
        // In 64 bits: n frames at a table rate cannot overflow.
        const std::int64_t pos = (std::int64_t{n} * rate + before) % (frames * 256);
        m_.anim_pos = static_cast<std::int32_t>(pos);
      }
      m_.anim_pos_tick += n * kFrameMs;
    }
  }

  has_think_ = m_.think_mode == 10 || m_.think_mode == 11 ||
               (row_ != nullptr && rules::has_think(row_->ai));

  if (m_.life < 1 || m_.removed) {
    if (m_.mode == "DT" && reached(tick, m_.mode_end_tick)) set("DD");
    return false;
  }
  if (m_.frozen_until != 0 && reached(tick, m_.frozen_until)) {
    const std::int32_t a = aidel();
    m_.next_action_tick = m_.frozen_until + frames_ms(a < 1 ? kDefaultDelay : a);
    m_.rethink_tick.reset();
    m_.frozen_until = 0;
  }
  if (m_.stun_until != 0 && reached(tick, m_.stun_until)) {
    m_.stun_window = 0;
    m_.stun_until = 0;
  }
  if (m_.attached && m_.host >= 0 && static_cast<std::size_t>(m_.host) < s_.monsters.size()) {
    const Monster& host = s_.monsters[static_cast<std::size_t>(m_.host)];
    m_.motion.x = host.motion.x;
    m_.motion.y = host.motion.y;
  }
  if (m_.repeat_skill >= 0) {
    measure_target();
    run_repeating_skill(s_);
    return false;
  }
  if (m_.mode == "KB") {
    if (!m_.knockback_step(tick)) {
      if (row_ != nullptr && row_->base_id == kSlowKnockBack) {
        set("NU");
        m_.next_action_tick = tick + (tick < m_.stun_until ? 1800u : 600u);
      } else {
        set("GH");
      }
    }
    return false;
  }
  if (!m_.action_done && m_.action_tick && rethink(*m_.action_tick)) return false;

  const bool elemental = row_ != nullptr && row_->ai == "ElementalBeast";
  s_.attack_token = elemental && m_.mode == "S1" ? "S1" : "A2";
  attack_mode_ = m_.mode == "A1" || m_.mode == "A2" || m_.mode == "S1" || m_.mode == "S2" ||
                 m_.mode == "SC" || ((m_.mode == "S3" || m_.mode == "DT") && m_.skill >= 0);
  s_.melee = attack_mode_;

  const bool recovering = m_.mode == "GH" || m_.mode == "BL";
  if (tick < m_.stun_until && !recovering && !(s_.frozen && attack_mode_)) {
    set_unless("NU");
    if (tick < m_.stun_window && ready()) {
      m_.last_action_tick = tick;
      m_.next_action_tick = tick + kStunStep;
    }
    return false;
  }
  if (recovering) {
    m_.leaping = false;
    bool checks = true;
    if (reached(tick, m_.mode_end_tick)) {
      if (s_.frozen && has_think_) {
        m_.mode_end_tick = kNever;
      } else {
        end_mode();
        checks = false;
      }
    }
    if (checks) {
      if (!ready()) return false;
      if (tick < m_.stun_window) {
        m_.last_action_tick = tick;
        set("NU");
        m_.next_action_tick = tick + kStunStep;
        return false;
      }
    }
  }
  if (m_.charge_state >= 1) {
    measure_target();
    run_charge(s_);
    return false;
  }
  const bool decide = action_part();
  if (died_) return true;
  if (!decide) return false;
  if (call_think()) return false;
  default_ai();
  return false;
}

}  // namespace

bool monster_update(const GameData& game, Level& level, Monster& monster, std::span<Foe> foes,
                    rules::Rng& rng, std::uint32_t tick, float time_scale, const Crowd& crowd,
                    std::vector<Missile>& missiles, std::span<Monster> monsters,
                    std::vector<Monster>* new_monsters, RoomMemory* region_states,
                    const DoorHook* door_hook, Spawning::LevelState* room_states,
                    std::int32_t players, Spawning* spawning) {
  EventStep step;
  step.game = &game;
  step.level = &level;
  step.monster = &monster;
  step.foes = foes;
  step.fight_rng = &rng;
  step.tick = tick;
  step.crowd = &crowd;
  step.missiles = &missiles;
  step.monsters = monsters;
  step.new_monsters = new_monsters;
  step.room_states = room_states;
  step.players = players;
  step.spawning = spawning;
  step.spawn_rng = spawning != nullptr ? &spawning->rng : &rng;
  Frame frame(step, level, time_scale, crowd, region_states, door_hook, spawning);
  return frame.run();
}

}  // namespace krv::game
