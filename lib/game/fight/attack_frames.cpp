// The hero's attack modes tick by tick: sequence questions, repeated attacks and the moves that
// carry the hero during a sequence skill.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/fight/free_subtile.hpp"
#include "game/level/collision.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/sound_queue.hpp"

namespace krv::game {

namespace {

// Entries of the kind among indices 0 to last.
std::int64_t kind_count(std::span<const SkillSequenceFrame> seq, std::size_t last,
                        std::int32_t kind) {
  std::int64_t n = 0;
  for (std::size_t i = 0; i <= last && i < seq.size(); ++i)
    if (seq[i].event == kind) ++n;
  return n;
}

// The index of the n-th entry of kind 1 (n from 1); the last index when there are fewer.
std::int32_t event_entry_index(std::span<const SkillSequenceFrame> seq, std::int32_t n) {
  std::int32_t seen = 0;
  for (std::size_t i = 0; i < seq.size(); ++i)
    if (seq[i].event == 1 && ++seen == n) return static_cast<std::int32_t>(i);
  return static_cast<std::int32_t>(seq.size()) - 1;
}

float hero_x(const Fight::Hero& hero) { return from_subtile_fixed(hero.motion.x); }
float hero_y(const Fight::Hero& hero) { return from_subtile_fixed(hero.motion.y); }

}  // namespace

std::optional<SubtilePoint> nearest_free_subtile(const Level& level, std::int32_t x,
                                                 std::int32_t y) {
  const WalkTest test{&level, nullptr, nullptr};
  return nearest_free_subtile(x, y, test, kFreeSubtileShape, 1, 50);
}

std::int64_t Fight::hero_sequence_events(std::uint32_t tick, std::int32_t kind) const {
  const Hero& hero = *current_hero;
  const std::span<const SkillSequenceFrame> seq = hero.sequence;
  if (seq.empty()) return 0;
  const std::uint32_t e = (tick - hero.motion.mode_start_tick) / std::max(hero.frame_length, 1u);
  const auto length = static_cast<std::uint32_t>(seq.size());
  if (hero.loop == 0) return kind_count(seq, std::min(e, length - 1), kind);
  const std::int64_t per_loop = kind_count(seq, seq.size() - 1, kind);
  return std::int64_t{e / length} * per_loop + kind_count(seq, e % length, kind);
}

std::pair<std::int32_t, std::uint32_t> Fight::hero_sequence_frame(std::uint32_t tick) const {
  const std::span<const SkillSequenceFrame> seq = current_hero->sequence;
  if (seq.empty()) return {-1, tick};
  const SkillSequenceFrame& x =
      seq[std::min<std::size_t>(hero_sequence_index(tick), seq.size() - 1)];
  const CofInfo& rec = hero_anim(x.mode);
  const std::int32_t speed = rec.anim_speed != 0 ? rec.anim_speed : rec.cof_speed;
  const std::uint32_t c = 10240u / static_cast<std::uint32_t>(std::max(speed, 1));
  return {x.mode, tick - c * x.frame - c / 2};
}

bool Fight::hero_sequence_takes_input() const {
  const Hero& hero = *current_hero;
  const rules::Skill* s = hero_skill();
  return !hero.sequence.empty() && hero.mode >= 0 && s != nullptr && s->anim == "SQ" &&
         s->seqinput != 0;
}

void Fight::hero_repeat_attack(std::int32_t monster, std::uint32_t tick) {
  Hero& hero = *current_hero;
  if (hero.repeats <= 0) return;
  --hero.repeats;
  hero.target_index = monster;
  hero_pick_target();
  if (hero.target_index < 0) {
    hero.repeats = 0;
    return;
  }
  const rules::Skill* s = hero_skill();
  hero_restart_attack(s != nullptr ? s->param[1] : 0, tick);
}

void Fight::hero_restart_attack(std::int32_t percent, std::uint32_t tick) {
  Hero& hero = *current_hero;
  const auto q = static_cast<std::uint32_t>(100 - std::clamp(percent, 0, 100));
  const std::uint32_t old_start = hero.motion.mode_start_tick;
  set_hero_mode(hero_attack_mode(), tick);
  const CofInfo& rec = hero_anim(hero.mode);
  const auto f =
      static_cast<std::uint32_t>(rec.anim_frames != 0 ? rec.anim_frames : rec.cof_frames);
  std::uint32_t x = 0;
  if (f != 0) x = ((hero.mode_end - tick) * (((tick - old_start) / 40) * q / 100)) / f;
  hero.motion.mode_start_tick -= x;
  hero.sequence_start -= x;
  hero.mode_end -= x;
  hero.cast_done = 0;
}

void Fight::hero_move_step(std::uint32_t tick, float dt) {
  Hero& hero = *current_hero;
  Hero::Move& move = hero.move;
  const rules::Skill* s = hero_skill();
  const std::int32_t fn = s != nullptr ? s->srvdofunc : 0;
  const float px = hero_x(hero);
  const float py = hero_y(hero);

  const std::int32_t target = hero.target_index;
  if (fn == 67 && target >= 0 && static_cast<std::size_t>(target) < monsters.size()) {
    move.target_x = from_subtile_fixed(monsters[static_cast<std::size_t>(target)].motion.x);
    move.target_y = from_subtile_fixed(monsters[static_cast<std::size_t>(target)].motion.y);
  }
  const bool path_mode = fn == 76;
  if (path_mode) {
    while (!move.path.empty()) {
      const auto& p = move.path.front();
      if (std::hypot(p[0] - px, p[1] - py) >= 0.05f) {
        move.target_x = p[0];
        move.target_y = p[1];
        break;
      }
      move.path.erase(move.path.begin());
    }
  }
  const bool charge_mode = move.to_skill_point != 0 && fn == 67;

  const float dx = move.target_x - px;
  const float dy = move.target_y - py;
  const float e = std::hypot(dx, dy);
  bool ends = e < 0.05f;
  if (!ends) {
    if (!path_mode && !charge_mode && move.direct == 0 && e <= 1.1f) return;
    hero.motion.set_direction(facing_of(dx, dy));
    const float step = std::min(e, dt * move.speed);
    const float nx = px + dx / e * step;
    const float ny = py + dy / e * step;
    if (move.direct != 0) {
      hero.motion.x = to_subtile_fixed(nx);
      hero.motion.y = to_subtile_fixed(ny);
      return;
    }
    const Level* here = level();
    bool blocked = here == nullptr;
    if (here != nullptr) {
      if (path_mode) {
        UnitShape shape = hero.motion.shape;
        shape.collision_mask = 0x401;
        blocked = walkable(*here, nx, ny, shape);
      } else {
        blocked = here->collides_near(nx, ny, 0xC09);
      }
    }
    if (!blocked) {
      hero.motion.x = to_subtile_fixed(nx);
      hero.motion.y = to_subtile_fixed(ny);
      return;
    }
    ends = true;
  }
  if (ends && (path_mode || charge_mode)) hero.mode_end = tick;
}

void Fight::hero_attack_frame(std::uint32_t tick) {
  Hero& hero = *current_hero;
  const rules::Skill* s = hero_skill();
  // The mode's one action: taken at most once, the flag set before anything else runs.
  auto action_moment = [&] {
    if (hero.cast_done != 0) return false;
    const std::uint32_t at =
        hero.motion.mode_start_tick + static_cast<std::uint32_t>(hero_action_time());
    if (tick < at) return false;
    hero.cast_done = 1;
    return true;
  };
  // The counters are 32-bit fields; a looping sequence's event count may pass them.
  auto below = [](std::int32_t counter, std::int64_t count) {
    return counter < count && counter < std::numeric_limits<std::int32_t>::max();
  };

  if (s != nullptr && skill_has_missile(*s)) {
    if (!action_moment()) return;
    if (s->srvdofunc == 12 && hero.multi_shot > 0) {
      shoot_next_target(*s, tick);
    } else {
      pay_pending_skill();
      skill_do_sounds(tick);
      hero_shoot(*s, tick);
      start_skill_delay(tick);
    }
    if (s->srvdofunc == 12 && hero.multi_shot > 0) hero_restart_attack(s->param[5], tick);
    return;
  }

  if (s != nullptr && s->srvdofunc == 74 && !hero.sequence.empty()) {
    const std::int64_t c = hero_sequence_events(tick, 1);
    while (below(hero.event_count, c)) {
      ++hero.event_count;
      if (hero.event_count == 1) {
        pay_pending_skill();
        skill_do_sounds(tick);
        start_skill_delay(tick);
      }
      throw_hand_item(*s, hero_skill_level(s->id), hero.event_count % 2 != 0 ? 4 : 5, tick);
    }
    return;
  }

  if (s != nullptr && (s->srvdofunc == 3 || s->srvdofunc == 74)) {
    if (action_moment()) {
      skill_do_sounds(tick);
      hero_skill_do(*s, tick);
      start_skill_delay(tick);
    }
    return;
  }

  if (hero.sequence.empty()) {
    if (hero.cast_done != 0 || (hero.target_index < 0 && hero.attack_without_target == 0)) return;
    if (!action_moment()) return;
    skill_do_sounds(tick);
    const std::int32_t d = hero.target_index;
    hero_strike(tick, -1.0f);
    start_skill_delay(tick);
    if (d >= 0 && s != nullptr && s->id != 0 && s->srvdofunc == 13) hero_repeat_attack(d, tick);
    return;
  }

  if (s != nullptr && s->cltdofunc == 16) {
    const std::int64_t c3 = hero_sequence_events(tick, 3);
    while (below(hero.sound_count, c3)) {
      if (s->dosound_a > 0 && sound_queue != nullptr)
        sound_queue->add(hero.source_key(), s->dosound_a, tick, hero_x(hero), hero_y(hero), 0, 0);
      ++hero.sound_count;
    }
  }
  const std::int64_t c1 = hero_sequence_events(tick, 1);
  while (below(hero.event_count, c1)) {
    const std::int32_t n = ++hero.event_count;
    if (s != nullptr && s->srvdofunc == 52) {
      if (n == 1) {
        pay_pending_skill();
        skill_do_sounds(tick);
      }
      std::int32_t m = std::max(event_entry_index(hero.sequence, n), 0);
      if (hero.step_value > 0) m = rules::round_up_to_multiple(m, hero.step_value);
      skill_event_phase = static_cast<std::uint8_t>((m & 1) + 1);
      skill_do(*s, tick, hero_caster(s->id));
      skill_event_phase = 3;
      continue;
    }
    if (s != nullptr && n % 2 == 0 && (s->srvdofunc == 9 || s->srvdofunc == 70)) hero_pick_target();
    if (s != nullptr && s->paired_function_skill())
      hero_sequence_step(*s, tick);
    else
      hero_strike(tick, -1.0f);
  }
}

}  // namespace krv::game
