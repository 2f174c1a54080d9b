#include "game/monsters/monster_sequences.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/data/calc.hpp"
#include "game/data/cof.hpp"
#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/directions.hpp"
#include "game/monsters/frame_context.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/think_context.hpp"
#include "game/monsters/think_executor.hpp"
#include "game/monsters/turning.hpp"
#include "game/monsters/walk_helpers.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kFrameMs = 40;
constexpr std::int32_t kBreath = 126;
constexpr std::int32_t kSpraySkill = 164;
constexpr std::int32_t kSprayFrames = 12;
constexpr std::int32_t kSprayQuiet = 3;
constexpr std::int32_t kStrikeReach = 5;
// A sequence far behind the tick catches up at most this many frames in one step.
constexpr std::int64_t kCatchUpFrames = 4096;

std::uint32_t frames_ms(std::int64_t frames) {
  return static_cast<std::uint32_t>(frames) * kFrameMs;
}

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t formula(const GameData& game, Monster& monster, const rules::Skill& skill,
                     const rules::CalcProgram& program, std::int32_t level) {
  rules::CalcEnv env;
  env.unit_level = monster.stats.level;
  env.rng = &monster.rng;
  return rules::eval_calc(game.skills, program, env, skill.id, level, 0);
}

// The speed of the mode's animation record, its default when 0, and 1 when both are 0.
std::uint32_t record_rate(const GameData& game, const Monster& monster, std::string_view mode) {
  return static_cast<std::uint32_t>(
      std::max(1, cof_speed_field(unit_cof(game, monster.graphics, mode))));
}

// 10240 / rate * 100 / (100 + bonus), at least 1 ms.
std::uint32_t frame_duration(std::uint32_t rate, std::int32_t bonus) {
  const std::int64_t divisor = std::max<std::int64_t>(1, std::int64_t{bonus} + 100);
  const std::uint64_t d = std::uint64_t{10240u / rate} * 100u / static_cast<std::uint64_t>(divisor);
  return static_cast<std::uint32_t>(std::max<std::uint64_t>(1, d));
}

std::int32_t aidel_of(const GameData& game, const Monster& monster) {
  const MonStatsRow* row = class_row(game, monster.class_id);
  if (row == nullptr) return 0;
  return row->difficulty[static_cast<std::size_t>(std::clamp(monster.difficulty, 0, 2))].aidel;
}

float chill_factor(const GameData& game, const Monster& monster, std::uint32_t tick) {
  if (tick >= monster.chilled_until) return 1.0f;
  const MonStatsRow* row = class_row(game, monster.class_id);
  if (row == nullptr) return 1.0f;
  const std::int32_t cold =
      row->difficulty[static_cast<std::size_t>(std::clamp(monster.difficulty, 0, 2))].coldeffect;
  return static_cast<float>(100 + std::int64_t{cold}) / 100.0f;
}

float bonus_factor(const Monster& monster) {
  const std::int64_t b = 100 + std::int64_t{monster.speed_add} + monster.velocity_bonus;
  return static_cast<float>(std::max<std::int64_t>(10, b)) / 100.0f;
}

// The sequence of a valid current skill; empty without one.
std::span<const SequenceFrame> valid_sequence(const GameData& game, const MonStatsRow* row,
                                              const rules::Skill* s, std::int32_t skill) {
  if (s == nullptr || row == nullptr) return {};
  return skill_sequence(game, *row, skill);
}

std::int32_t float_speed(float v) {
  if (!(v > 0.0f)) return 0;
  return v >= 2.0e9f ? 2000000000 : static_cast<std::int32_t>(v);
}

SubtilePoint own_subtile(const Monster& m) {
  return {subtile_of_fixed(m.motion.x), subtile_of_fixed(m.motion.y)};
}

void stand(const GameData& game, Monster& m, std::uint32_t tick) {
  set_mode(game, m, "NU", tick);
  m.skill = -1;
  m.next_action_tick = tick + frames_ms(aidel_of(game, m));
}

// A hit of the monster on the foe with the attack values; the lists and the hit class follow.
void strike(const EventStep& step, Foe& foe, const MonsterStats& stats, bool always_hit,
            bool side_effects) {
  Monster& m = *step.monster;
  const rules::HitRoll hit = rules::monster_attack_result(
      foe.fighter, foe.level, static_cast<std::uint8_t>(foe.attack_kind()), stats, false, m.rng,
      false, always_hit, false, foe.rng, nullptr);
  foe.receive_hit(hit, m.id);
  const bool landed = hit.landed != 0;
  if (landed) {
    const MonStatsRow* row = class_row(*step.game, m.class_id);
    foe.set_hit_value(row != nullptr ? row->hit_class : 0);
    if (side_effects) m.hit_side_effects(foe, 0);
  }
  foe.attackers.push_back(m.id);
  if (landed) {
    foe.hitters.push_back(m.id);
    if (hit.total_damage > 0 || hit.total_256 > 0) foe.damaged.push_back(m.id);
  }
}

}  // namespace

void run_repeating_skill(const EventStep& step) {
  const GameData& game = *step.game;
  Monster& m = *step.monster;
  const std::uint32_t tick = step.tick;
  if (tick >= m.repeat_end || (step.frozen && tick >= m.next_repeat)) {
    m.repeat_skill = -1;
    return;
  }
  const rules::Skill* s = game.skills.get(m.repeat_skill);
  if (tick < m.next_repeat || s == nullptr) return;
  const std::int32_t level = monster_skill_level(game, m, m.repeat_skill);
  const float dx = step.target != nullptr ? step.dx : 0.0f;
  const float dy = step.target != nullptr ? step.dy : 0.0f;
  const std::size_t before = step.missiles->size();
  fire_missile(game, m, s->srvmissilea, dx, dy, tick, *step.missiles, level, s);
  const bool added = step.missiles->size() > before;
  const bool breath = s->srvdofunc == kBreath;
  if (added) {
    Missile& missile = step.missiles->back();
    const std::int32_t param2 = missile.row != nullptr ? missile.row->param[1] : 0;
    if (breath) {
      const std::int64_t f =
          std::max<std::int64_t>(1, std::int64_t{formula(game, m, *s, s->calc[1], level)} + param2);
      missile.end_tick = tick + frames_ms(std::min<std::int64_t>(f, 0xFFFFFFFF));
      m.next_repeat = tick + 3 * kFrameMs;
      return;
    }
    std::int64_t f = formula(game, m, *s, s->calc[0], level);
    if (f < 1) f = std::int64_t{param2} + level - 1;
    f = std::clamp<std::int64_t>(f, 1, 255);
    missile.end_tick = tick + frames_ms(f);
    const std::int64_t anim = missile.row != nullptr ? missile.row->anim_len : 0;
    missile.skill_value = clamp32(anim * 256 / f);
  } else if (breath) {
    m.next_repeat = tick + 3 * kFrameMs;
    return;
  }
  const std::int64_t c3 = std::max(1, formula(game, m, *s, s->calc[2], level));
  m.next_repeat = tick + frames_ms(c3);
}

bool run_spray(const EventStep& step, bool has_think) {
  const GameData& game = *step.game;
  Monster& m = *step.monster;
  const std::uint32_t tick = step.tick;
  const std::uint32_t per = std::max<std::uint32_t>(1, 10240u / record_rate(game, m, "SC"));
  const std::int64_t elapsed =
      std::min<std::int64_t>(kSprayFrames, (tick - m.motion.mode_start_tick) / per);
  const std::int32_t level = monster_skill_level(game, m, kSpraySkill);
  while (m.spray_step < elapsed) {
    ++m.spray_step;
    if (m.spray_step <= kSprayQuiet || step.frozen) continue;
    const SubtilePoint own = own_subtile(m);
    const std::int32_t dir =
        direction_of(fixed_from_subtile(own.x), fixed_from_subtile(own.y),
                     fixed_from_subtile(m.skill_target_x), fixed_from_subtile(m.skill_target_y));
    const DirectionOffset off = direction_offset(dir, m.spray_step);
    fire_missile(game, m, "duzezavespray", static_cast<float>(off.dx) / 5.0f,
                 static_cast<float>(off.dy) / 5.0f, tick, *step.missiles, level, nullptr);
  }
  if (tick < m.mode_end_tick) return false;
  if (step.frozen && has_think) {
    m.mode_end_tick = 0xFFFFFFFFu;
    return false;
  }
  end_mode(game, m, tick, aidel_of(game, m));
  m.skill = -1;
  return true;
}

SequenceOutcome run_sequence_skill(const EventStep& step) {
  const GameData& game = *step.game;
  Monster& m = *step.monster;
  const std::uint32_t tick = step.tick;
  const MonStatsRow* row = class_row(game, m.class_id);
  const rules::Skill* s = m.skill >= 0 ? game.skills.get(m.skill) : nullptr;
  const std::span<const SequenceFrame> seq = valid_sequence(game, row, s, m.skill);
  if (seq.empty() || m.mode != "A1") {
    m.seq_skill_running = false;
    m.seq_frame = -1;
    return SequenceOutcome::hand_over;
  }
  std::uint32_t per = frame_duration(record_rate(game, m, "A1"), speed_bonus(m, "A1", false));
  const std::int64_t e = (tick - m.seq_start) / per;
  const std::int64_t len = static_cast<std::int64_t>(seq.size());
  const std::int32_t level = monster_skill_level(game, m, m.skill);
  std::int64_t c = std::max(0, m.seq_counter);
  c = std::max(c, e - kCatchUpFrames);
  for (; c <= e; ++c) {
    if (seq[static_cast<std::size_t>(c % len)].event != 1) continue;
    if ((m.rng.next() & 1u) != 0) continue;
    const SubtilePoint own = own_subtile(m);
    Foe* above = nullptr;
    Foe* lowest = nullptr;
    for (Foe& f : step.foes) {
      if (!f.can_be_attacked) continue;
      const std::int64_t fx = subtile_of_tile(f.x);
      const std::int64_t fy = subtile_of_tile(f.y);
      if (rules::approx_distance(fx - own.x, fy - own.y) > kStrikeReach) continue;
      if (lowest == nullptr || f.foe_id < lowest->foe_id) lowest = &f;
      if (f.foe_id > m.last_hit_foe && (above == nullptr || f.foe_id < above->foe_id)) {
        above = &f;
      }
    }
    Foe* chosen = above != nullptr ? above : lowest;
    if (chosen == nullptr) {
      m.last_hit_foe = -1;
      continue;
    }
    m.last_hit_foe = chosen->foe_id;
    const MonsterStats stats = skill_stats(game, m, *s, level);
    strike(step, *chosen, stats, false, true);
  }
  m.seq_counter = clamp32(c);
  const SequenceFrame& now = seq[static_cast<std::size_t>(e % len)];
  m.seq_mode = now.mode;
  m.seq_frame = now.frame;
  const std::int32_t velocity = row != nullptr ? row->velocity : 0;
  const float speed = bonus_factor(m) * static_cast<float>(std::int64_t{velocity} << 8) *
                      chill_factor(game, m, tick);
  const std::int32_t size_x = row != nullptr ? row->size_x : 2;
  if (walk_path_step(*step.level, m, nullptr, true, size_x, float_speed(speed), step.crowd)) {
    return SequenceOutcome::returned;
  }
  m.seq_skill_running = false;
  m.seq_frame = -1;
  stand(game, m, tick);
  return SequenceOutcome::returned;
}

void run_charge(const EventStep& step) {
  const GameData& game = *step.game;
  Monster& m = *step.monster;
  const std::uint32_t tick = step.tick;
  const MonStatsRow* row = class_row(game, m.class_id);
  const rules::Skill* s = m.skill >= 0 ? game.skills.get(m.skill) : nullptr;
  const std::span<const SequenceFrame> seq = valid_sequence(game, row, s, m.skill);
  if (seq.empty() || m.mode != "RN") {
    m.charge_state = 0;
    m.seq_frame = -1;
    if (m.mode == "RN") set_mode(game, m, "NU", tick);
    return;
  }
  const std::int64_t p2 = s->param[1];
  const std::int64_t p3 = s->param[2];
  const std::int64_t p4 = s->param[3];
  const std::int64_t p6 = s->param[5];
  const std::uint32_t since = tick - m.charge_start;
  std::int64_t w = 0;
  if (m.charge_state == 1) {
    w = since / frame_duration(record_rate(game, m, "RN"), mode_speed_bonus(game, m, "SQ"));
  } else {
    w = (std::int64_t{since / kFrameMs} * std::max(1, anim_rate(game, m, "SQ"))) >> 8;
  }
  if (m.charge_state == 1) {
    m.seq_frame = clamp32(std::min(p3, w));
    if (w >= p3) {
      const bool path =
          plan_walk_path(*step.level, m, m.skill_target_x, m.skill_target_y, false, step.crowd);
      m.charge_state = path ? 2 : 3;
      m.charge_start = tick;
    }
    return;
  }
  if (m.charge_state == 2) {
    const std::int64_t wp = w + p3;
    m.seq_frame = clamp32(wp > p4 ? p6 + (wp - p6) % std::max<std::int64_t>(1, p4 - p6 + 1) : wp);
    const std::int64_t c1 =
        std::max(1, formula(game, m, *s, s->calc[0], monster_skill_level(game, m, m.skill)));
    const float speed = bonus_factor(m) * static_cast<float>(c1 << 8) * chill_factor(game, m, tick);
    const std::int32_t size_x = row->size_x;
    if (!walk_path_step(*step.level, m, nullptr, true, size_x, float_speed(speed), step.crowd)) {
      m.charge_state = 3;
      m.charge_start = tick;
    }
    return;
  }
  const std::int64_t len = static_cast<std::int64_t>(seq.size());
  const std::int32_t level = monster_skill_level(game, m, m.skill);
  const std::int64_t first = std::max<std::int64_t>(std::int64_t{m.seq_frame} + 1, p2);
  const std::int64_t last = std::min<std::int64_t>(w + p2, len - 1);
  for (std::int64_t j = std::max<std::int64_t>(first, 0); j <= last; ++j) {
    if (seq[static_cast<std::size_t>(j)].event != 1 || !target_attackable(step)) continue;
    Foe& foe = *step.target;
    const SubtilePoint own = own_subtile(m);
    const std::int32_t reach = row->melee_rng + 1;
    const std::int32_t gap = rules::unit_distance(
        subtile_of_tile(foe.x) - own.x, subtile_of_tile(foe.y) - own.y, row->size_x, foe.size);
    if (gap > reach) continue;
    MonsterStats stats = m.scaled_stats(game);
    rules::CalcEnv env;
    env.unit_level = m.stats.level;
    env.rng = &m.rng;
    const std::int32_t lo = game.skills.physical_damage(*s, env, level, 0, 0) >> 8;
    const std::int32_t hi = game.skills.physical_damage(*s, env, level, 1, 0) >> 8;
    stats.a1_min = lo;
    stats.a1_max = std::max(lo, hi);
    for (MonsterElement& e : stats.elem) e.type = {};
    strike(step, foe, stats, (s->result_flags & 1) != 0, false);
  }
  m.seq_frame = clamp32(w + p2);
  if (w + p2 >= len) {
    m.charge_state = 0;
    m.seq_frame = -1;
    stand(game, m, tick);
  }
}

float leap_fraction(const Monster& monster, std::uint32_t tick) {
  const std::uint32_t start = std::max(monster.motion.mode_start_tick, monster.leap_start_tick);
  if (tick < start) return 0.0f;
  const float elapsed = static_cast<float>(tick - start);
  const float length =
      std::hypot(monster.leap_to_x - monster.leap_from_x, monster.leap_to_y - monster.leap_from_y);
  if (monster.leap_speed > 0.0f && length > 0.0f) {
    return std::min(length, elapsed * monster.leap_speed / 40.0f) / length;
  }
  const std::uint32_t end =
      monster.leap_land_tick != 0 ? monster.leap_land_tick : monster.mode_end_tick;
  const std::int64_t duration = std::int64_t{end} - start;
  const float d = duration > 0 ? static_cast<float>(duration) : 1.0f;
  return std::clamp(elapsed / d, 0.0f, 1.0f);
}

void extend_leap(Monster& monster, std::uint32_t t, std::int32_t frames) {
  monster.leap_land_tick += t;
  monster.mode_end_tick += t;
  monster.leap_frames = frames;
}

void run_leap(const EventStep& step) {
  const GameData& game = *step.game;
  Monster& m = *step.monster;
  const std::uint32_t tick = step.tick;
  const float f = leap_fraction(m, tick);
  m.motion.x = to_subtile_fixed(m.leap_from_x + (m.leap_to_x - m.leap_from_x) * f);
  m.motion.y = to_subtile_fixed(m.leap_from_y + (m.leap_to_y - m.leap_from_y) * f);
  const std::uint32_t t =
      frame_duration(record_rate(game, m, m.mode), mode_speed_bonus(game, m, "SQ"));
  if (m.leap_land_tick == 0 || tick < m.leap_land_tick) return;
  const MonStatsRow* row = class_row(game, m.class_id);
  const std::int32_t base = row != nullptr ? row->base_id : -1;
  const SubtilePoint at = own_subtile(m);
  const SubtilePoint end{subtile_of_tile(m.leap_to_x), subtile_of_tile(m.leap_to_y)};
  if ((base == 78 || base == 540) && m.leap_frames < 0 && m.leap_speed > 0.0f &&
      leap_fraction(m, m.leap_land_tick) < 1.0f && !(at == end)) {
    std::int32_t frames = 9;
    if (base == 540) {
      const std::int32_t left =
          rules::approx_distance(std::int64_t{end.x} - at.x, std::int64_t{end.y} - at.y);
      frames = left < 2 ? 13 : 11;
    }
    extend_leap(m, t, frames);
    return;
  }
  if (m.leap_frames >= 0) {
    m.leap_offset =
        static_cast<std::int32_t>(m.leap_land_tick - t * static_cast<std::uint32_t>(m.leap_frames) -
                                  m.motion.mode_start_tick);
    m.leap_frames = -1;
  }
  m.leaping = false;
  m.leap_land_tick = 0;
  m.motion.x = to_subtile_fixed(m.leap_to_x);
  m.motion.y = to_subtile_fixed(m.leap_to_y);
  if (base != 78) {
    if (tick < m.mode_end_tick) m.mode_end_tick -= std::min(m.mode_end_tick - tick, t);
    return;
  }
  const Foe* foe = nullptr;
  for (const Foe& candidate : step.foes) {
    if (candidate.foe_id == m.leap_foe) {
      foe = &candidate;
      break;
    }
  }
  if (foe == nullptr || !foe->can_be_attacked) return;
  const std::uint32_t k = tick < m.mode_end_tick ? (m.mode_end_tick - tick) / t : 0;
  m.leap_offset = static_cast<std::int32_t>(tick - t * 12u - m.motion.mode_start_tick);
  m.mode_end_tick = tick + t * (k + 1);
}

}  // namespace krv::game
