// The town NPCs' decision steps.
#include "game/thinks/npc_steps.hpp"

#include <algorithm>
#include <limits>

#include "game/data/distances.hpp"

namespace krv::rules {

namespace {

constexpr std::int32_t kNoFacing = -1;
constexpr std::int32_t kStopRetryFrames = 25;
constexpr std::int32_t kLongGoalSteps = 20;
constexpr std::int32_t kGoalSteps = 12;
constexpr std::int32_t kGoalWait = 10;
constexpr std::int32_t kStopTries = 4;
constexpr std::int32_t kNoticeDecisions = 60;
constexpr std::int32_t kPlanFrames = 200;

// Positions near the ends of the int32 range must not wrap into the other end.
std::int32_t cut32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t roll(Rng& rng) { return static_cast<std::int32_t>(rng.next() % 100u); }

NpcStepResult wait(std::int32_t frames, std::int32_t facing = kNoFacing) {
  NpcStepResult r;
  r.kind = NpcStepResult::kWait;
  r.frames = frames;
  r.facing = facing;
  return r;
}

NpcStepResult walk(std::int32_t x, std::int32_t y, std::int32_t facing = kNoFacing) {
  NpcStepResult r;
  r.kind = NpcStepResult::kWalk;
  r.x = x;
  r.y = y;
  r.facing = facing;
  return r;
}

NpcStepResult play(std::int32_t mode, std::int32_t facing) {
  NpcStepResult r;
  r.kind = NpcStepResult::kPlay;
  r.mode = mode;
  r.facing = facing;
  return r;
}

// Restarts the notice countdown at 0 (an alert), else moves it one toward 0.
std::uint8_t count_notice(NpcStepState& state) {
  if (state.notice_countdown == 0) {
    state.notice_countdown = kNoticeDecisions;
    return 1;
  }
  state.notice_countdown = state.notice_countdown > 0 ? state.notice_countdown - 1 : 0;
  return 0;
}

bool first_step(NpcStepState& state, std::int32_t x, std::int32_t y) {
  if (state.started) return false;
  state.home_x = x;
  state.home_y = y;
  state.started = 1;
  return true;
}

std::int32_t stop_facing(std::int32_t npc_class, bool lapsed, std::int32_t stop_mode) {
  switch (npc_class) {
    case 154:
      return 56;
    case 155:
      return 52;
    case 178:
      return 4;
    case 405:
      if (lapsed) return kNoFacing;
      if (stop_mode == 8) return 52;
      if (stop_mode == 9) return 48;
      return kNoFacing;
    default:
      return kNoFacing;
  }
}

}  // namespace

std::int32_t approx_distance_between(std::int32_t ax, std::int32_t ay, std::int32_t bx,
                                     std::int32_t by) {
  return approx_distance(std::int64_t{ax} - bx, std::int64_t{ay} - by);
}

std::int32_t approx_distance_beyond(std::int32_t ax, std::int32_t ay, std::int32_t bx,
                                    std::int32_t by, std::int32_t margin) {
  return gap_distance(std::int64_t{ax} - bx, std::int64_t{ay} - by, margin);
}

NpcSubtile npc_step_toward(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                           std::int32_t current, std::int32_t wanted, std::int32_t goal) {
  const std::int64_t gap = std::int64_t{current} - goal;
  const std::int64_t n = std::min<std::int64_t>(wanted, gap < 0 ? -gap : gap);
  const std::int64_t ddx = std::int64_t{bx} - ax;
  const std::int64_t ddy = std::int64_t{by} - ay;
  const std::int64_t dx = ddx < 0 ? -ddx : ddx;
  const std::int64_t dy = ddy < 0 ? -ddy : ddy;
  const std::int64_t t = std::max(dx + dy, n);
  std::int64_t sx = 0;
  std::int64_t sy = 0;
  if (t > 0) {
    // |n| < 2^31 and dx, dy < 2^32: the products fit in 64 bits.
    sx = n * dx / t;
    sy = n * dy / t;
    // Both axes grow together until the sum reaches n; done at once, the sum
    // may pass n by 1.
    if (sx + sy < n) {
      const std::int64_t k = (n - sx - sy + 1) / 2;
      sx += k;
      sy += k;
    }
  }
  auto sign = [](std::int64_t v) -> std::int64_t { return (v > 0) - (v < 0); };
  const std::int64_t away = current < goal ? -1 : 1;
  return {cut32(ax + sx * sign(ddx) * away), cut32(ay + sy * sign(ddy) * away)};
}

std::optional<NpcStepResult> npc_react_step(NpcStepState& state, std::int32_t x, std::int32_t y,
                                            const NpcSight& sight) {
  if (sight.busy || state.busy_frames > 0) {
    const std::int32_t c = state.busy_frames;
    const std::int32_t n = c > 36 ? 15 : (c >= 1 ? 8 : -1);
    // Held busy, the count swings between -1 and 0 and every answer asks again
    // next tick.
    state.busy_frames = c >= 0 ? c - 1 : 0;
    return wait(n);
  }
  if (!sight.near) return std::nullopt;
  const std::int32_t pd = sight.player_distance;
  if (pd >= 3 && pd <= 23) {
    if (approx_distance_between(x, y, state.home_x, state.home_y) > 16) {
      state.goal_x = state.home_x;
      state.goal_y = state.home_y;
      state.goal_steps = kGoalSteps;
      state.goal_wait = kGoalWait;
      return wait(10);
    }
    // At most three subtiles, ending two short of the player.
    const NpcSubtile to =
        npc_step_toward(x, y, sight.player_x, sight.player_y, pd, pd >= 5 ? 3 : pd - 2, 2);
    return walk(to.x, to.y);
  }
  NpcStepResult r = wait(20);
  r.alert = count_notice(state);
  return r;
}

NpcStepResult npc_walk_step(NpcStepState& state, Rng& rng, std::span<const NpcPathPoint> path,
                            std::int32_t x, std::int32_t y, std::int32_t npc_class,
                            std::uint32_t stop_mask, std::int32_t replay_guard,
                            const NpcSight& sight, bool ignores_player) {
  if (first_step(state, x, y)) return wait(20);
  if (!ignores_player) {
    if (auto reacted = npc_react_step(state, x, y, sight)) return *reacted;
  }
  if (state.goal_steps > 0) {
    state.goal_steps -= 1;
    if (state.goal_x != 0 && state.goal_y != 0 &&
        approx_distance_between(x, y, state.goal_x, state.goal_y) > 3) {
      return walk(state.goal_x, state.goal_y);
    }
    return wait(state.goal_wait);
  }

  std::int32_t facing = kNoFacing;
  if (state.stop_mode != 0) {
    if (state.stop_mode < 8 || state.stop_mode > 11) {
      state.stop_mode = 0;
      return wait(50);
    }
    const std::int32_t d = approx_distance_between(x, y, state.stop_x, state.stop_y);
    if (d > 0 && state.stop_tries > 0) {
      state.stop_tries -= 1;
      NpcStepResult r = walk(state.stop_x, state.stop_y);
      r.retry_frames = kStopRetryFrames;
      return r;
    }
    const bool lapsed = d > 1 && state.stop_tries <= 0;
    if (lapsed) state.stop_mode = 0;
    facing = stop_facing(npc_class, lapsed, state.stop_mode);
    // This class rolls at every stop decision, a lapsed stop included.
    if (npc_class == 511 && roll(rng) > 4) {
      state.stop_mode = 0;
      return wait(50);
    }
    // This class still plays its stop animation now and then where it gave
    // up.
    if (lapsed && npc_class == 178 && roll(rng) < 66) state.stop_mode = 8;
    if (state.stop_mode != 0) {
      if (state.stop_mode == replay_guard) return wait(50, facing);
      const std::int32_t mode = state.stop_mode;
      state.stop_mode = 0;
      return play(mode, facing);
    }
  }

  const NpcStepResult fallback = wait(ignores_player ? 12 : 8, facing);
  if (path.empty() || roll(rng) >= 66) return fallback;
  const auto count = static_cast<std::int32_t>(
      std::min<std::size_t>(path.size(), std::numeric_limits<std::int32_t>::max()));
  const NpcPathPoint& p = path[rng.below(count)];
  if (p.kind < 1 || p.kind > 5 || p.x == 0 || p.y == 0) return fallback;
  const bool here = approx_distance_between(x, y, p.x, p.y) == 0;
  const bool stop_point = p.kind == 4 || p.kind == 5;
  if (!here || p.kind == 2 || stop_point) {
    state.goal_x = p.x;
    state.goal_y = p.y;
    state.goal_wait = kGoalWait;
    state.goal_steps = p.kind == 2 ? kLongGoalSteps : kGoalSteps;
  }
  if (stop_point) {
    const std::int32_t m = p.kind == 4 ? 8 : 9;
    state.stop_mode = (stop_mask >> m) & 1u ? m : 1;
    state.stop_x = p.x;
    state.stop_y = p.y;
    state.stop_tries = kStopTries;
  }
  return here ? fallback : walk(p.x, p.y, facing);
}

NpcStepResult npc_roam_step(NpcStepState& state, std::int32_t x, std::int32_t y, std::int32_t frame,
                            bool to_post, bool post_close, const NpcSight& sight) {
  if (first_step(state, x, y)) return wait(20);
  if (to_post) {
    const std::int32_t post_x = state.home_x;
    const std::int32_t post_y = cut32(std::int64_t{state.home_y} - 3);
    const std::int32_t d = approx_distance_between(x, y, post_x, post_y);
    if ((d > 2 && post_close) || d > 7) return walk(post_x, post_y);
    // Reacting still runs its countdowns; only its alert reaches the answer.
    const auto reacted = npc_react_step(state, x, y, sight);
    NpcStepResult r = wait(120);
    r.alert = reacted ? reacted->alert : 0;
    return r;
  }
  if (state.last_plan_frame < frame && std::int64_t{frame} - state.last_plan_frame < kPlanFrames) {
    return wait(20);
  }
  if (approx_distance_between(x, y, state.home_x, state.home_y) > 1) {
    state.last_plan_frame = frame;
    return walk(state.home_x, state.home_y);
  }
  if (auto reacted = npc_react_step(state, x, y, sight)) {
    state.last_plan_frame = frame;
    return *reacted;
  }
  return wait(20);
}

NpcStepResult npc_fighter_step(NpcStepState& state, Rng& rng, bool busy, const NpcSight& sight,
                               bool engaged, bool close, bool foe) {
  if (busy) return wait(10);
  if (sight.near && !engaged) {
    const std::uint32_t d = rng.next();
    if (d % 3u != 0 && close) {
      NpcStepResult r = wait(20);
      r.alert = count_notice(state);
      return r;
    }
  }
  if (foe) {
    NpcStepResult r;
    r.kind = NpcStepResult::kAttack;
    return r;
  }
  return wait(50);
}

NpcStepResult npc_fidget_step(Rng& rng) {
  if (roll(rng) < 20) return play(8, kNoFacing);
  return wait(30);
}

std::int64_t nearest_marked_point(std::int32_t x, std::int32_t y,
                                  std::span<const NpcMarkedPoint> points) {
  std::int64_t best = -1;
  std::int32_t best_distance = 16;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const NpcMarkedPoint& p = points[i];
    if (!p.marked) continue;
    const std::int32_t d = approx_distance_beyond(x, y, p.x, p.y, 2);
    if (d < best_distance) {
      best_distance = d;
      best = static_cast<std::int64_t>(i);
    }
  }
  return best;
}

}  // namespace krv::rules
