// Small geometry on directions and sub-tiles: offsets around a unit, a point part way towards
// another, a random side and the melee contact of two size classes.
#pragma once

#include <cstdint>

#include "game/data/rng.hpp"

namespace krv::game {

struct DirectionOffset {
  std::int32_t dx = 0;
  std::int32_t dy = 0;

  friend bool operator==(const DirectionOffset&, const DirectionOffset&) = default;
};

// The sub-tile offset around a unit in the octant of direction (0..63) at a distance band
// clamp(distance - 4, 0, 8).
DirectionOffset direction_offset(std::int32_t direction, std::int32_t distance);

struct StepPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t dx = 0;  // the deltas, the minor one clamped to -4..4
  std::int32_t dy = 0;

  friend bool operator==(const StepPoint&, const StepPoint&) = default;
};

// A point a sixth of the way from (x0, y0) towards (x1, y1), less one on each axis.
StepPoint step_point_between(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

// One draw: 2 (first flag), 4 (second flag) or 0; an odd draw asks the first flag first.
std::int32_t random_side(rules::Rng& rng, bool first, bool second);

// Whether units of size classes a (capped at 3) and b (1..3) at these sub-tiles touch.
bool in_melee_reach(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::int32_t a, std::int32_t b);

}  // namespace krv::game
