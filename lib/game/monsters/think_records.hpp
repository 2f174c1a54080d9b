// A monster's decision for one frame: what the executor carries out and what every think returns.
#pragma once

#include <cstdint>

#include "game/data/rng.hpp"
#include "game/monsters/unit_points.hpp"

namespace krv::rules {

// The action kinds a think can produce; no other value exists.
enum class ThinkAction : std::uint8_t {
  idle = 0,
  attack1 = 1,
  attack2 = 2,
  skill2 = 3,
  use_skill = 4,
  approach = 5,
  run_to = 6,
  approach_plain = 7,
  keep_distance = 8,
  sidestep = 9,
  walk_by = 10,
  nothing = 11,
  die = 12,
  walk_near_target = 13,
  walk_home = 14,
  skill1_at = 15,
  none = 16,
  skill3 = 17,
  skill4 = 18,
  use_skill2 = 19,
  walk_to_point = 20,
  vanish = 21,
  skill1 = 22,
  cast = 23,
  cast_at = 24,
};

// One frame's decision; every field a think leaves alone is 0. The empty Think is action `none`.
struct Think {
  std::uint8_t action = static_cast<std::uint8_t>(ThinkAction::none);
  std::int32_t arg = 0;
  std::int32_t x = 0;  // sub-tiles; a point or an offset by action
  std::int32_t y = 0;
  std::uint8_t unit = 0;
  std::int32_t wait = 0;      // > 0: the next decision exactly this many frames on
  std::int32_t wait_max = 0;  // > 0 (and wait 0): the next decision at the latest this many on
  std::uint8_t at_target = 0;

  friend bool operator==(const Think&, const Think&) = default;
};

// A Think of the given action and argument, every other field 0.
constexpr Think make_think(ThinkAction action, std::int32_t arg = 0) {
  Think t;
  t.action = static_cast<std::uint8_t>(action);
  t.arg = arg;
  return t;
}

// A walk by a random offset on the edge of the square of half-width n: the point
// random_point_near gives around (0, 0), so four draws for n >= 1 and three for n <= 0.
inline Think random_walk(Rng& rng, std::int32_t n) {
  const game::SubtilePoint p = random_point_near(rng, 0, 0, n);
  Think t = make_think(ThinkAction::walk_by, n);
  t.x = p.x;
  t.y = p.y;
  return t;
}

}  // namespace krv::rules
