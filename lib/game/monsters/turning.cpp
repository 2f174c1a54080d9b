// Directions between fixed-point points and the turning of a unit's facing.
#include "game/monsters/turning.hpp"

#include <array>

#include "game/data/line_geometry.hpp"
#include "game/level/collision.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kSpriteFacings = 16;

std::int32_t slope_band(std::int32_t ratio) {
  static constexpr std::array<std::int32_t, 7> kBandStarts = {13, 26, 39, 53, 68, 85, 105};
  std::int32_t band = 0;
  for (const std::int32_t start : kBandStarts) {
    if (ratio >= start) ++band;
  }
  return band;
}

std::int8_t step_towards(std::int32_t difference) {
  const std::int32_t d = difference & 63;
  if (d == 0) return 0;
  if (d <= 8) return 1;
  if (d <= 16) return 4;
  if (d <= 31) return 8;
  if (d <= 47) return -8;
  if (d <= 55) return -4;
  return -1;
}

}  // namespace

std::int32_t direction_of(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  const rules::SlopeOctant s = rules::slope_octant(x0, y0, x1, y1);
  std::int32_t v = slope_band(s.ratio);
  // The mirrorings by complement make the axis and diagonal steps uneven; they are the game's.
  if (!s.steep) v = ~v & 15;
  if (s.y_back) v = ~v & 31;
  if (!s.x_back) v = ~v;
  return (v + 8) & 63;
}

std::int8_t set_turn_target(Motion& motion, std::int32_t direction) {
  const auto wanted = static_cast<std::uint8_t>(direction & 63);
  if (wanted != motion.wanted_facing) {
    motion.wanted_facing = wanted;
    motion.turn_step = step_towards(direction - motion.facing);
  }
  return motion.turn_step;
}

void turn_step(Motion& motion) {
  if (motion.facing == motion.wanted_facing) return;
  const std::int32_t step = motion.turn_step;
  motion.facing = static_cast<std::uint8_t>((motion.facing + step) & 63);
  const std::int32_t d = (motion.facing - motion.wanted_facing) & 63;
  if ((step < 0 && d >= 32) || (step >= 0 && d <= 30)) motion.facing = motion.wanted_facing;
}

void Motion::face(std::int32_t sx, std::int32_t sy) {
  set_turn_target(*this, direction_of(x, y, fixed_from_subtile(sx), fixed_from_subtile(sy)));
}

void Motion::turn() {
  if (direction != anim_direction(facing, kSpriteFacings)) {
    set_direction(direction);
    return;
  }
  game::turn_step(*this);
  direction = anim_direction(facing, kSpriteFacings);
}

}  // namespace krv::game
