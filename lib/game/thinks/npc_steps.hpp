// The town NPCs' decision steps: what an NPC does next, drawn from its own
// generator.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "game/data/rng.hpp"

namespace krv::rules {

// One decision. Fields a kind does not use stay 0 (facing -1).
struct NpcStepResult {
  enum Kind : std::int32_t { kWait = 0, kWalk = 1, kPlay = 2, kAttack = 3 };

  std::int32_t kind = kWait;
  // For a wait: frames until the next decision; negative asks again on the next
  // tick.
  std::int32_t frames = 0;
  // For a walk: the subtile to walk to.
  std::int32_t x = 0;
  std::int32_t y = 0;
  // Frames to wait when no path is found for a walk.
  std::int32_t retry_frames = 15;
  // For a play: mode 8 to 11 ("S1" to "S4").
  std::int32_t mode = 0;
  // The direction to turn to first, or -1.
  std::int32_t facing = -1;
  // 1 when the NPC has just noticed the player.
  std::uint8_t alert = 0;

  friend bool operator==(const NpcStepResult&, const NpcStepResult&) = default;
};

// One NPC's step state; all zero before its first step.
struct NpcStepState {
  std::uint8_t started = 0;
  std::int32_t home_x = 0;
  std::int32_t home_y = 0;
  // A coordinate of 0 means no goal.
  std::int32_t goal_x = 0;
  std::int32_t goal_y = 0;
  std::int32_t goal_steps = 0;
  std::int32_t goal_wait = 0;
  // 0 no stop, 1 a stop without animation, 8 to 11 the mode to play at the
  // stop.
  std::int32_t stop_mode = 0;
  std::int32_t stop_x = 0;
  std::int32_t stop_y = 0;
  std::int32_t stop_tries = 0;
  std::int32_t busy_frames = 0;
  std::int32_t notice_countdown = 0;
  std::int32_t last_plan_frame = 0;

  friend bool operator==(const NpcStepState&, const NpcStepState&) = default;
};

// What the caller tells a step about the player.
struct NpcSight {
  std::uint8_t near = 0;
  std::uint8_t busy = 0;
  std::int32_t player_x = 0;
  std::int32_t player_y = 0;
  std::int32_t player_distance = 0;
};

// One point of an NPC's path list: kinds 1 and 3 plain, 2 a long goal, 4 and 5
// stop points.
struct NpcPathPoint {
  std::int32_t kind = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A point nearest_marked_point chooses among.
struct NpcMarkedPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t marked = 0;
};

struct NpcSubtile {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const NpcSubtile&, const NpcSubtile&) = default;
};

// The step of movement kinds 1 and 2: path goals and stops, reacting to the
// player unless ignores_player is set.
NpcStepResult npc_walk_step(NpcStepState& state, Rng& rng, std::span<const NpcPathPoint> path,
                            std::int32_t x, std::int32_t y, std::int32_t npc_class,
                            std::uint32_t stop_mask, std::int32_t replay_guard,
                            const NpcSight& sight, bool ignores_player);
// The step of movement kind 4: stays at home or at its post; draws nothing.
NpcStepResult npc_roam_step(NpcStepState& state, std::int32_t x, std::int32_t y, std::int32_t frame,
                            bool to_post, bool post_close, const NpcSight& sight);
// The step of movement kind 5; one draw only when the player is near and it is
// not engaged.
NpcStepResult npc_fighter_step(NpcStepState& state, Rng& rng, bool busy, const NpcSight& sight,
                               bool engaged, bool close, bool foe);
// The step of movement kind 3: exactly one draw.
NpcStepResult npc_fidget_step(Rng& rng);
// How the NPC reacts to the player; none when it does not.
std::optional<NpcStepResult> npc_react_step(NpcStepState& state, std::int32_t x, std::int32_t y,
                                            const NpcSight& sight);
// A point on the way from a toward b, at most min(wanted, |current - goal|)
// subtiles away; away from b when current < goal.
NpcSubtile npc_step_toward(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                           std::int32_t current, std::int32_t wanted, std::int32_t goal);
std::int32_t approx_distance_between(std::int32_t ax, std::int32_t ay, std::int32_t bx,
                                     std::int32_t by);
// approx_distance_between after each axis is reduced by margin, not below 0.
std::int32_t approx_distance_beyond(std::int32_t ax, std::int32_t ay, std::int32_t bx,
                                    std::int32_t by, std::int32_t margin);
// The index of the marked point nearest beyond a margin of 2 and below 16
// (first on ties), or -1.
std::int64_t nearest_marked_point(std::int32_t x, std::int32_t y,
                                  std::span<const NpcMarkedPoint> points);

}  // namespace krv::rules
