// Line tests between units and the free-spot searches on the sub-tile grid.
#include "game/monsters/line_tests.hpp"

#include <algorithm>
#include <cstdlib>

#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"

namespace krv::game {

namespace {

bool point_collides(const Level& level, std::int64_t x, std::int64_t y, std::uint16_t mask) {
  return level.collides(subtile_centre(x), subtile_centre(y), mask);
}

std::int32_t side_offset(std::int32_t gap) {
  if (gap < 3) return 2;
  if (gap < 11) return 3;
  if (gap < 25) return 4;
  return 3;
}

std::int32_t toward(std::int32_t from, std::int32_t to, std::int32_t o) {
  if (from < to) return -o;
  if (to < from) return o;
  return 0;
}

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

bool line_blocked(std::int32_t x0, std::int32_t y0, std::int32_t size0, std::int32_t x1,
                  std::int32_t y1, std::int32_t size1, const Level& level, std::uint16_t mask) {
  const std::int64_t s0 = std::min(size0, 2);
  const std::int64_t s1 = std::min(size1, 2);
  std::int64_t ax = x0;
  std::int64_t ay = y0;
  std::int64_t bx = x1;
  std::int64_t by = y1;
  const std::int64_t adx = std::llabs(bx - ax);
  const std::int64_t ady = std::llabs(by - ay);
  if (adx + ady < s0 + s1) return false;
  if (ady <= adx) {
    if (ax < bx) {
      ax += s0;
      bx -= s1;
    } else {
      ax -= s0;
      bx += s1;
    }
  }
  if (adx <= ady) {
    if (ay < by) {
      ay += s0;
      by -= s1;
    } else {
      ay -= s0;
      by += s1;
    }
  }
  const std::int64_t ex = std::llabs(bx - ax);
  const std::int64_t ey = std::llabs(by - ay);
  const std::int64_t n = std::max(ex, ey);
  // Outside the level every point collides, so the walk ends within the level's size.
  for (std::int64_t i = 0; i <= n; ++i) {
    std::int64_t ox = i;
    std::int64_t oy = ex != 0 ? i * ey / ex : 0;
    if (ex < ey) {
      ox = i * ex / ey;
      oy = i;
    }
    if (bx < ax) ox = -ox;
    if (by < ay) oy = -oy;
    if (point_collides(level, ax + ox, ay + oy, mask)) return true;
  }
  return false;
}

bool clear_shot(std::int32_t x0, std::int32_t y0, std::int32_t size, std::int32_t x1,
                std::int32_t y1, const Level& level) {
  const std::int32_t gap =
      rules::gap_distance(clamp32(std::int64_t{x1} - x0), clamp32(std::int64_t{y1} - y0), size);
  const std::int32_t o = side_offset(gap);
  const std::int32_t ox = toward(x0, x1, o);
  const std::int32_t oy = toward(y0, y1, o);
  const std::int64_t points[3][2] = {{x1, y1},
                                     {std::int64_t{x1} - oy, std::int64_t{y1} + ox},
                                     {std::int64_t{x1} + oy, std::int64_t{y1} - ox}};
  return std::any_of(std::begin(points), std::end(points), [&](const auto& p) {
    return !line_blocked(x0, y0, size, clamp32(p[0]), clamp32(p[1]), 2, level, kShotLineMask);
  });
}

bool clear_shot_to_foe(const GameData& game, const Level& level, const Monster& monster,
                       const Foe& foe) {
  const bool known =
      monster.class_id >= 0 && static_cast<std::size_t>(monster.class_id) < game.mon_stats.size();
  const std::int32_t size = known
                                ? game.mon_stats[static_cast<std::size_t>(monster.class_id)].size_x
                                : MonStatsRow{}.size_x;
  return clear_shot(subtile_of_fixed(monster.motion.x), subtile_of_fixed(monster.motion.y), size,
                    subtile_of_tile(foe.x), subtile_of_tile(foe.y), level);
}

std::optional<SubtilePoint> nearest_free_subtile(std::int32_t x, std::int32_t y,
                                                 const WalkTest& test, UnitShape shape,
                                                 std::int32_t step, std::int32_t limit) {
  if (walk_free(test, x, y, shape)) return SubtilePoint{x, y};
  if (step < 1) return std::nullopt;
  std::optional<SubtilePoint> best;
  std::int64_t best_distance = 0;
  const auto consider = [&](std::int64_t px, std::int64_t py, std::int64_t d) {
    const auto p = offset_point({x, y}, px - x, py - y);
    if (!p || !walk_free(test, p->x, p->y, shape)) return;
    if (!best || d < best_distance) {
      best = p;
      best_distance = d;
    }
  };
  for (std::int64_t h = 1; h < limit && !best; h += step) {
    const std::int64_t top = std::int64_t{y} - h;
    const std::int64_t bottom = std::int64_t{y} + h;
    const std::int64_t left = std::int64_t{x} - h;
    const std::int64_t right = std::int64_t{x} + h;
    for (std::int64_t r = top; r <= bottom; r += step) {
      const std::int64_t d = h + std::llabs(y - r);
      consider(left, r, d);
      consider(right, r, d);
    }
    for (std::int64_t m = left + 1; m <= right - 1; m += step) {
      const std::int64_t d = h + std::llabs(x - m);
      consider(m, top, d);
      consider(m, bottom, d);
    }
  }
  return best;
}

std::optional<SubtilePoint> random_ring_spot(const SubtileRect& room, rules::Rng& room_rng,
                                             std::int32_t cx, std::int32_t cy,
                                             std::int32_t ring_count, UnitShape shape,
                                             const Level& level, const Crowd* crowd) {
  const std::int64_t last = ring_count >= 0 ? std::int64_t{ring_count} * 3 : 0;
  const auto fits = [&](std::int64_t px, std::int64_t py) {
    if (px < room.x || px >= std::int64_t{room.x} + room.width || py < room.y ||
        py >= std::int64_t{room.y} + room.height)
      return false;
    const float fx = subtile_centre(px);
    const float fy = subtile_centre(py);
    return !walkable(level, fx, fy, shape) &&
           (crowd == nullptr || !crowd->walkable_shape(fx, fy, shape, nullptr));
  };
  for (std::int64_t r = ring_count >= 0 ? 3 : 0; r <= last; r += 3) {
    const auto radius = static_cast<std::int32_t>(std::min<std::int64_t>(r, INT32_MAX));
    const bool across = (room_rng.next() & 1) == 0;
    std::int64_t ox = across ? room_rng.below(radius) : r;
    std::int64_t oy = across ? r : room_rng.below(radius);
    if ((room_rng.next() & 1) != 0) ox = -ox;
    if ((room_rng.next() & 1) != 0) oy = -oy;
    std::int64_t px = cx + ox;
    std::int64_t py = cy + oy;
    if (r == 0) {
      // Every corner at once: the one move stays on the centre.
      if (fits(px, py)) return SubtilePoint{cx, cy};
      continue;
    }
    std::int64_t dx = across ? 1 : 0;
    std::int64_t dy = across ? 0 : 1;
    const std::int64_t left = std::int64_t{cx} - r;
    const std::int64_t right = std::int64_t{cx} + r;
    const std::int64_t top = std::int64_t{cy} - r;
    const std::int64_t bottom = std::int64_t{cy} + r;
    for (std::int64_t k = 0; k < 8 * r; ++k) {
      if (px == left && py == top) {
        dx = 1;
        dy = 0;
      }
      if (px == right) {
        if (py == bottom) {
          dx = -1;
          dy = 0;
        } else if (py == top) {
          dx = 0;
          dy = 1;
        }
      }
      if (px == left && py == bottom) {
        dx = 0;
        dy = -1;
      }
      px += dx;
      py += dy;
      if (fits(px, py))
        return SubtilePoint{static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)};
    }
  }
  return std::nullopt;
}

}  // namespace krv::game
