// Straight 16.16 fixed-point motion through the sub-tile map, the zig-zag paths some missiles
// fly, and the small value rules the fight and the monster code share about missiles.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/line_geometry.hpp"
#include "game/data/rng.hpp"
#include "game/level/level.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

namespace line_walk {

// Positions and products wrap through 32 bits as the game's words do.
constexpr std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrap_mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr SubtilePoint cell_of(std::int32_t x, std::int32_t y) {
  return {subtile_of_fixed(x), subtile_of_fixed(y)};
}

inline constexpr std::int32_t kWalkLimit = 65536;
inline constexpr std::size_t kVisitedRecorded = 10;

// Walks (fx, fy) from (x, y) in steps of at most one sub-tile, testing each cell entered with
// passes(cell). Entered cells go to visited; the tenth ends the walk at once (true). A refused
// cell puts (x, y) on the centre of the last free one (false). Does not move (x, y) otherwise.
template <class Passes>
bool walk_cells_from(std::int32_t& x, std::int32_t& y, std::int32_t fx, std::int32_t fy,
                     std::vector<SubtilePoint>& visited, Passes&& passes) {
  std::int32_t cx = fx;
  std::int32_t cy = fy;
  while (cx < -kWalkLimit || cx > kWalkLimit || cy < -kWalkLimit || cy > kWalkLimit) {
    cx >>= 1;
    cy >>= 1;
  }
  const SubtilePoint end = cell_of(wrap_add(x, fx), wrap_add(y, fy));
  std::int32_t wx = x;
  std::int32_t wy = y;
  // A halved step enters a sub-tile at least every second move, so ten entries bound the walk.
  while (cell_of(wx, wy) != end) {
    const std::int32_t nx = wrap_add(wx, cx);
    const std::int32_t ny = wrap_add(wy, cy);
    const SubtilePoint cell = cell_of(nx, ny);
    if (cell != cell_of(wx, wy)) {
      if (!passes(cell)) {
        x = fixed_from_subtile(subtile_of_fixed(wx));
        y = fixed_from_subtile(subtile_of_fixed(wy));
        return false;
      }
      visited.push_back(cell);
      if (visited.size() == kVisitedRecorded) return true;
    }
    wx = nx;
    wy = ny;
  }
  return true;
}

// Passes the path cells from index on whose centre is (x, y) and aims (sx, sy) at the first
// other one; false, with index at the path's end, when none is left.
bool aim_along_path(std::int32_t x, std::int32_t y, const std::vector<SubtilePoint>& path,
                    std::uint64_t& index, std::int32_t& sx, std::int32_t& sy);

// One move of d (speed x 16) along the unit step (sx, sy), landing exactly on the next path
// cell's centre when the move reaches it. False when the move is too short (the position snaps
// to its centre), refused by a cell, or the path is done.
template <class Passes>
bool move_along_line(std::int32_t& x, std::int32_t& y, std::int32_t& sx, std::int32_t& sy,
                     std::int32_t d, const std::vector<SubtilePoint>& path, std::uint64_t& index,
                     std::vector<SubtilePoint>& visited, Passes&& passes) {
  const std::int32_t px = wrap_mul(d, sx);
  const std::int32_t py = wrap_mul(d, sy);
  if ((static_cast<std::uint32_t>(px | py) >> 12) == 0) {
    x = fixed_from_subtile(subtile_of_fixed(x));
    y = fixed_from_subtile(subtile_of_fixed(y));
    return false;
  }
  std::int32_t fx = px >> 12;
  std::int32_t fy = py >> 12;
  bool arrived = false;
  if (index < path.size()) {
    const auto [cx, cy] = fixed_from_subtile(path[index]);
    const std::int64_t l = std::max(std::int64_t{fx} < 0 ? -std::int64_t{fx} : fx,
                                    std::int64_t{fy} < 0 ? -std::int64_t{fy} : fy);
    const std::int64_t ox = std::int64_t{cx} - x;
    const std::int64_t oy = std::int64_t{cy} - y;
    if (l >= (ox < 0 ? -ox : ox) && l >= (oy < 0 ? -oy : oy)) {
      fx = static_cast<std::int32_t>(ox);
      fy = static_cast<std::int32_t>(oy);
      arrived = true;
    }
  }
  if (!walk_cells_from(x, y, fx, fy, visited, passes)) return false;
  x = wrap_add(x, fx);
  y = wrap_add(y, fy);
  if (!arrived) return true;
  ++index;
  if (index < path.size() && aim_along_path(x, y, path, index, sx, sy)) return true;
  index = path.size();
  x = fixed_from_subtile(subtile_of_fixed(x));
  y = fixed_from_subtile(subtile_of_fixed(y));
  return false;
}

}  // namespace line_walk

// A missile's motion: 16.16 world sub-tiles, a unit step about 4096 long, speed in 1/256 units.
struct LineMotion {
  // One move; visited holds the cells entered. The speed changes every fifth move by the
  // acceleration, held to 0..top_speed (reaching the top ends the acceleration). False when the
  // motion cannot move, a cell refuses it (then it stands on the last free centre) or its path
  // is done.
  template <class CellTest>
  bool step(CellTest&& passes) {
    visited.clear();
    if (acceleration != 0 && ++accel_counter > 4) {
      speed = line_walk::wrap_add(speed, acceleration);
      if (speed > top_speed) {
        speed = top_speed;
        acceleration = 0;
      } else if (speed < 0) {
        speed = 0;
      }
      accel_counter = 0;
    }
    return line_walk::move_along_line(x, y, step_x, step_y, line_walk::wrap_mul(speed, 16), path,
                                      path_index, visited, passes);
  }

  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t step_x = 0;
  std::int32_t step_y = 4096;
  std::int32_t speed = 0;
  std::int32_t top_speed = 0;
  std::int32_t acceleration = 0;  // 0: constant speed
  std::int32_t accel_counter = 0;
  std::vector<SubtilePoint> path;
  std::uint64_t path_index = 0;
  std::vector<SubtilePoint> visited;  // at most 10

  friend bool operator==(const LineMotion&, const LineMotion&) = default;
};

// Walks (fx, fy) from the motion's position, testing the cells entered (see walk_cells_from).
template <class CellTest>
bool walk_cells(LineMotion& motion, std::int32_t fx, std::int32_t fy, CellTest&& passes) {
  return line_walk::walk_cells_from(motion.x, motion.y, fx, fy, motion.visited, passes);
}

// A motion from the centre of sub-tile (ax, ay) toward that of (bx, by); one set up on its own
// cell heads for the next diagonal cell.
LineMotion make_line_motion(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                            std::int32_t speed, std::int32_t top_speed, std::int32_t acceleration);

// The wandering path from (x0, y0) toward (x1, y1): (frames >> 1) + 1 cells two sub-tiles apart,
// each step turning the base direction by -1, 0 or +1 eighth from one draw of the generator.
// Coordinates after the first cell are masked to 16 bits.
std::vector<SubtilePoint> line_cells(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                     std::int32_t y1, std::int32_t frames, rules::Rng generator);

// 0 when not active or off; 1 when on, count is a multiple of the period (5 for 0 or less) and n
// lies in 4..24; else 2.
std::int32_t periodic_proc_kind(bool active, bool off, bool on, std::int32_t period,
                                std::int32_t count, std::uint32_t n);

// A missile speed in 1/256 units: (vel + per_level x level / 8) x 256 (x percent / 100 unless
// percent is negative) x 75 / 100, wrapping through 32 bits as the game's words do.
std::int32_t velocity_at_level(std::int32_t vel, std::int32_t per_level, std::int32_t level,
                               std::int32_t percent);

// a + b x c held to -32768..32767.
std::int32_t clamp_short_sum(std::int32_t a, std::int32_t b, std::int32_t c);

// The weighted rating of a target, at least 1; sums in 64 bits before each division.
std::int32_t weighted_rating(const FoeAttack& record, std::int32_t life_percent, bool b, bool c,
                             bool d, bool e);

// Kind 19 or 58, both flags clear, and (dx, dy) within r.
bool skill_in_range(std::int32_t kind, bool f1, bool f2, std::int32_t dx, std::int32_t dy,
                    std::int32_t r);

// The frame a looping animation shows after n frames; draws only on reaching the loop.
std::int32_t loop_animation_frame(std::int32_t n, std::int32_t a, std::int32_t length,
                                  std::int32_t loop_start, std::int32_t loop_end, bool looping,
                                  std::int32_t step, rules::Rng& generator);

// Cosine and sine of a 512-step angle, computed in double and returned as float.
float angle512_cos(std::uint32_t a);
float angle512_sin(std::uint32_t a);

}  // namespace krv::game
