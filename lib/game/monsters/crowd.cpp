// The units of a level that block walking, and the blocked tests of a point for a unit shape.
#include "game/monsters/crowd.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace krv::game {

namespace {

constexpr std::uint16_t kBlockedByLowKinds = 0x1000;
constexpr std::uint16_t kBlockedByHighKinds = 0x2000;
constexpr std::uint16_t kMapMask = 0xFFF;

bool is_square(std::uint8_t kind) { return kind == 2 || kind == 4; }

bool overlaps(std::int64_t ux, std::int64_t uy, std::int64_t px, std::int64_t py, UnitShape shape) {
  if (shape.shape_kind == 0) return ux == px && uy == py;
  if (is_square(shape.shape_kind)) {
    const std::int64_t s = shape.shape_size;
    const std::int64_t r = s >> 1;
    return px - r <= ux && ux < px - r + s && py - r <= uy && uy < py - r + s;
  }
  return std::llabs(ux - px) + std::llabs(uy - py) < 2;
}

// floor(v * 5) of a point of the collision grid, kept wide so no value overflows.
std::int64_t subtile_of(float v) {
  const float s = std::floor(v * 5.0f);
  if (!(s >= -9.0e18f && s <= 9.0e18f)) return s > 0 ? INT64_MAX : INT64_MIN;
  return static_cast<std::int64_t>(s);
}

}  // namespace

bool unit_blocks(const Motion& other, SubtilePoint p, UnitShape shape, const Motion* self) {
  if (&other == self) return false;
  const std::uint8_t u = other.shape.shape_kind;
  if (u < 1 || u > 4) return false;
  const std::uint16_t bit = u < 3 ? kBlockedByLowKinds : kBlockedByHighKinds;
  if ((shape.collision_mask & bit) == 0) return false;
  const std::int64_t ux = subtile_of_fixed(other.x);
  const std::int64_t uy = subtile_of_fixed(other.y);
  if (overlaps(ux, uy, p.x, p.y, shape)) return true;
  if (!is_square(u)) return false;
  static constexpr std::int64_t kAround[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  return std::any_of(std::begin(kAround), std::end(kAround), [&](const auto& d) {
    return overlaps(ux + d[0], uy + d[1], p.x, p.y, shape);
  });
}

Crowd Crowd::without(std::span<const Motion* const> left_out) const {
  const auto kept = [&](const Motion* m) {
    return std::find(left_out.begin(), left_out.end(), m) == left_out.end();
  };
  Crowd copy;
  std::copy_if(units.begin(), units.end(), std::back_inserter(copy.units), kept);
  std::copy_if(flagged.begin(), flagged.end(), std::back_inserter(copy.flagged),
               [&](const Flagged& f) { return kept(f.motion); });
  return copy;
}

Crowd Crowd::with(std::span<const Motion* const> added) const {
  Crowd copy = *this;
  copy.units.insert(copy.units.end(), added.begin(), added.end());
  return copy;
}

bool Crowd::walkable_shape(float x, float y, UnitShape shape, const Motion* self) const {
  const std::int64_t sx = subtile_of(x);
  const std::int64_t sy = subtile_of(y);
  // A point beyond every int32 sub-tile holds no unit.
  if (sx < INT32_MIN || sx > INT32_MAX || sy < INT32_MIN || sy > INT32_MAX) return false;
  const SubtilePoint p{static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy)};
  for (const Motion* m : units) {
    if (m != nullptr && unit_blocks(*m, p, shape, self)) return true;
  }
  for (const Flagged& f : flagged) {
    if (f.motion != nullptr && f.present != nullptr && *f.present &&
        unit_blocks(*f.motion, p, shape, self))
      return true;
  }
  return false;
}

bool Crowd::walkable(float x, float y, const Motion* unit) const {
  return walkable_shape(x, y, unit != nullptr ? unit->shape : kDefaultShape, unit);
}

bool walkable(const Level& level, float x, float y, UnitShape shape) {
  const auto mask = static_cast<std::uint16_t>(shape.collision_mask & kMapMask);
  if (shape.shape_kind == 0) return level.collides(x, y, mask);
  if (!is_square(shape.shape_kind)) return level.collides_near(x, y, shape.collision_mask);
  const std::int64_t sx = subtile_of(x);
  const std::int64_t sy = subtile_of(y);
  if (sx < INT32_MIN || sx > INT32_MAX || sy < INT32_MIN || sy > INT32_MAX) return true;
  for (std::int64_t cy = sy - 1; cy <= sy + 1; ++cy) {
    for (std::int64_t cx = sx - 1; cx <= sx + 1; ++cx) {
      if (level.collides(subtile_centre(cx), subtile_centre(cy), mask)) return true;
    }
  }
  return false;
}

}  // namespace krv::game
