// The moves a decision starts: walks, skill uses and idling.
#include "game/monsters/think_context.hpp"

#include <algorithm>

#include "game/data/calc.hpp"
#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/direct_walks.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/path_follow.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/walk_helpers.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kWalkRetries = 20;
constexpr std::int32_t kDefaultIdleFrames = 15;
constexpr std::int32_t kWalkByKind = 5;
constexpr std::int32_t kTimedSkillFunction = 59;
constexpr std::uint32_t kFrameMs = 40;

std::int32_t clamp_size(std::size_t n) {
  return static_cast<std::int32_t>(std::min<std::size_t>(n, static_cast<std::size_t>(INT32_MAX)));
}

SubtilePoint own_subtile(const Motion& motion) {
  return {subtile_of_fixed(motion.x), subtile_of_fixed(motion.y)};
}

}  // namespace

bool ThinkContext::walk_to(bool run, const float* point, bool exact, std::int32_t walk_kind) const {
  Monster& m = *monster;
  m.path_retry = kWalkRetries;
  m.walk_kind = walk_kind;
  m.path_kind = m.walk_reason;
  m.walk_reason = 0;
  m.walk_to_point = point != nullptr;

  float x = m.motion.wander_x;
  float y = m.motion.wander_y;
  bool exact_goal = exact;
  if (point != nullptr) {
    x = point[0];
    y = point[1];
    exact_goal = true;
  }
  if (!plan_walk_path(*level, m, subtile_of_tile(x), subtile_of_tile(y), exact_goal, crowd)) {
    if (point == nullptr && !exact) {
      const std::int32_t aidel = block != nullptr ? block->aidel : 0;
      idle(aidel != 0 ? aidel : kDefaultIdleFrames);
    }
    return false;
  }
  const std::string_view mode = run && can_run != 0 ? "RN" : "WL";
  if (m.mode != mode) set_mode(*data, m, mode, tick);
  return true;
}

bool ThinkContext::walk_by(std::int32_t dx, std::int32_t dy, bool run) const {
  const SubtilePoint own = own_subtile(*motion);
  motion->wander_x = subtile_centre(std::int64_t{own.x} + dx);
  motion->wander_y = subtile_centre(std::int64_t{own.y} + dy);
  return walk_to(run, nullptr, false, kWalkByKind);
}

bool ThinkContext::use_skill(std::string_view mode, std::int32_t skill) const {
  Monster& m = *monster;
  m.action_foe = -1;
  if (has_target != nullptr && *has_target && target != nullptr && *target != nullptr) {
    const Foe* t = *target;
    if (t >= foes.data() && t < foes.data() + foes.size()) {
      m.action_foe = static_cast<std::int32_t>(t - foes.data());
    }
  }
  const std::int32_t tx = target_x != nullptr ? *target_x : 0;
  const std::int32_t ty = target_y != nullptr ? *target_y : 0;
  m.motion.face(tx, ty);
  m.skill = skill;
  m.last_skill = skill;
  set_mode(*data, m, mode, tick);
  m.action_done = false;
  m.walk_to_point = false;
  m.skill_flag = false;
  m.seq_event_done = false;
  m.seq_event = 0;
  m.spray_step = 0;
  m.skill_target_x = tx;
  m.skill_target_y = ty;
  const bool started = start_mode_events(*data, m, mode, tick);

  const rules::Skill* row_skill = skill >= 0 ? data->skills.get(skill) : nullptr;
  if (row_skill == nullptr || row_skill->srvdofunc != kTimedSkillFunction) return started;
  rules::CalcEnv env;
  env.rng = &m.rng;
  const std::int32_t value = rules::eval_calc(data->skills, row_skill->calc[0], env, skill,
                                              monster_skill_level(*data, m, skill), 0);
  // max(1, value) frames in unsigned 32 bits: a large formula wraps instead of overflowing.
  const auto frames = static_cast<std::uint32_t>(std::max(1, value));
  m.timed_skill_until = tick + frames * kFrameMs;
  m.timed_skill_on = true;
  return false;
}

void ThinkContext::idle(std::int32_t frames) const {
  Monster& m = *monster;
  if (m.mode != "NU") set_mode(*data, m, "NU", tick);
  m.skill_flag = false;
  m.next_action_tick = tick + static_cast<std::uint32_t>(std::max(frames, 1)) * kFrameMs;
}

bool plan_walk(const Level& level, Motion& motion, float x, float y, std::int32_t walk_kind,
               const Crowd* crowd) {
  motion.walk_kind = static_cast<std::int16_t>(walk_kind);
  motion.wander_x = x;
  motion.wander_y = y;
  motion.path_retries = kWalkRetries;
  motion.tile_points = path_tile_points(level, motion, crowd);
  motion.path_count = clamp_size(motion.tile_points.size());
  motion.step_flags = 0;
  return !motion.tile_points.empty();
}

bool advance_on_path(const Level& level, Motion& motion, std::int32_t speed, const Crowd* crowd,
                     const Motion* target) {
  if (motion.tile_points.empty()) return false;
  if (target != nullptr) {
    const SubtilePoint own = own_subtile(motion);
    const SubtilePoint aim = own_subtile(*target);
    const std::int32_t g = rules::unit_distance(aim.x - own.x, aim.y - own.y,
                                                motion.shape.shape_size, target->shape.shape_size);
    const std::int32_t left = clamp_size(motion.tile_points.size());
    const std::int32_t decision =
        move_decision(true, g, 0, true, subtile_of_tile(motion.wander_x) - aim.x,
                      subtile_of_tile(motion.wander_y) - aim.y, motion.path_count - left,
                      motion.path_count, false, &motion.path_retries);
    if (decision == 0) {
      motion.tile_points.clear();
    } else if (decision == 2) {
      const TileSpot at = spot_from_fixed(target->x, target->y);
      motion.wander_x = at.x;
      motion.wander_y = at.y;
      motion.tile_points = path_tile_points(level, motion, crowd);
      motion.path_count = clamp_size(motion.tile_points.size());
      motion.step_flags = 0;
    }
  }
  return follow_tile_path(level, motion, speed, crowd);
}

std::int32_t monster_skill_level(const GameData& game, const Monster& monster, std::int32_t skill) {
  if (skill < 0) return 1;
  const MonStatsRow* row = class_row(game, monster.class_id);
  if (row == nullptr) return 1;
  for (std::size_t i = 0; i < row->skill.size(); ++i) {
    if (skill_id(game, row->skill[i]) == skill) {
      return rules::add_difficulty_step(row->skill_level[i], monster.difficulty);
    }
  }
  return 1;
}

bool start_mode_events(const GameData& game, Monster& monster, std::string_view mode,
                       std::uint32_t tick) {
  monster.action_tick = tick + action_frame_delay(game, monster, mode);
  return true;
}

bool path_blocked(const Level& level, const Crowd* crowd, const Monster& monster, SubtilePoint from,
                  SubtilePoint to) {
  return !has_path(from, to, monster.path_limit, WalkTest{&level, crowd, &monster.motion});
}

}  // namespace krv::game
