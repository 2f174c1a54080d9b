// The sub-tile collision map of a level, object footprints and the collision queries.
#include "game/level/collision.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "game/level/internal/cells.hpp"

namespace krv::game {
namespace {

using internal::floor_cell;
using internal::trunc_cell;

constexpr std::string_view kObjectFolder = "objects";
constexpr std::string_view kObjectModes[] = {"NU", "OP", "ON", "S1", "S2", "S3", "S4", "S5"};
constexpr std::uint16_t kFreeSpotMask = 0xC09;
constexpr float kNearStep = 0.2f;

constexpr std::array<std::uint8_t, 16> kFacings = {4, 8,  0, 9,  5, 10, 1, 11,
                                                   6, 12, 2, 13, 7, 14, 3, 15};
constexpr std::array<std::uint8_t, 32> kFacings32 = {4,  16, 8,  17, 0,  18, 9,  19, 5,  20, 10,
                                                     21, 1,  22, 11, 23, 6,  24, 12, 25, 2,  26,
                                                     13, 27, 7,  28, 14, 29, 3,  30, 15, 31};

// The map entry of sub-tile i (file order) of tile cell (x, y): the first five flags are the
// cell's bottom sub-tile row.
std::size_t subtile_entry(std::int64_t map_width, std::int32_t x, std::int32_t y, int i) {
  const std::int64_t sx = std::int64_t{x} * 5 + i % 5;
  const std::int64_t sy = std::int64_t{y} * 5 + 4 - i / 5;
  return static_cast<std::size_t>(sy * map_width + sx);
}

void or_tile_flags(std::vector<std::uint16_t>& map, std::int64_t map_width, std::int32_t x,
                   std::int32_t y, const Dt1TileImage& tile) {
  for (int i = 0; i < 25; ++i)
    map[subtile_entry(map_width, x, y, i)] |= tile.subtile_flags[static_cast<std::size_t>(i)];
}

}  // namespace

void Level::build_collision_map() {
  for (const TileSet& set : tile_sets) {
    for (const Dt1TileImage& tile : set) {
      tile_index.emplace(tile_key(static_cast<std::uint32_t>(tile.main_index),
                                  static_cast<std::uint32_t>(tile.sub_index),
                                  static_cast<std::uint32_t>(tile.orientation)),
                         &tile);
    }
  }
  const std::int32_t w = std::max(width(), 0);
  const std::int32_t h = std::max(height(), 0);
  const std::int64_t map_width = std::int64_t{w} * 5;
  collision.assign(static_cast<std::size_t>(map_width * h * 5), 0);
  if (!picked.empty()) {
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        const std::size_t cell =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        if (cell >= picked.size()) continue;
        for (const PickedTile& e : picked[cell]) {
          if (e.collision_tile == nullptr) continue;
          if (e.kind != 0 || (e.orientation != 13 && e.orientation != 15)) {
            or_tile_flags(collision, map_width, x, y, *e.collision_tile);
          }
          if (e.extra_flags != 0) {
            for (int i = 0; i < 25; ++i)
              collision[subtile_entry(map_width, x, y, i)] |= e.extra_flags;
          }
        }
      }
    }
    for (const TileOverride& o : overrides) {
      if (o.x < 0 || o.y < 0 || o.x >= w || o.y >= h) continue;
      for (int i = 0; i < 25; ++i) {
        std::uint16_t& v = collision[subtile_entry(map_width, o.x, o.y, i)];
        const auto flag = static_cast<std::size_t>(i);
        if (o.old_tile != nullptr)
          v = static_cast<std::uint16_t>(v & ~o.old_tile->subtile_flags[flag] & 0xFF);
        if (o.new_tile != nullptr) v |= o.new_tile->subtile_flags[flag];
      }
    }
  } else {
    const auto lookup = [&](std::uint32_t main, std::uint32_t sub,
                            std::uint32_t orientation) -> const Dt1TileImage* {
      const auto it = tile_index.find(tile_key(main, sub, orientation));
      return it != tile_index.end() ? it->second : nullptr;
    };
    const std::size_t cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        const std::size_t i =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        for (const Ds1Layer& floor : map.floors) {
          if (floor.size() < cells) continue;
          const Ds1Cell& c = floor[i];
          if ((c.bits0_7 & 2) == 0) continue;
          if (const Dt1TileImage* tile = lookup(c.bits20_25, c.bits8_13, 0))
            or_tile_flags(collision, map_width, x, y, *tile);
        }
        for (const Ds1Layer& wall : map.walls) {
          if (wall.size() < cells) continue;
          const Ds1Cell& c = wall[i];
          const std::uint32_t o = c.orientation;
          if (o == 0 || o == 13 || o == 15) continue;
          if (const Dt1TileImage* tile = lookup(c.bits20_25, c.bits8_13, o))
            or_tile_flags(collision, map_width, x, y, *tile);
          if (o == 3) {
            if (const Dt1TileImage* tile = lookup(c.bits20_25, c.bits8_13, 4)) {
              or_tile_flags(collision, map_width, x, y, *tile);
            }
          }
        }
      }
    }
  }
  base_collision = collision;
}

void Level::set_object_collision(const UnitGraphics& unit, bool on) {
  const std::int64_t map_width = std::int64_t{std::max(width(), 0)} * 5;
  const std::int64_t map_height = std::int64_t{std::max(height(), 0)} * 5;
  if (collision.size() != static_cast<std::size_t>(map_width * map_height) ||
      unit.folder != kObjectFolder)
    return;
  const auto cx = trunc_cell(unit.x * 5.0f);
  const auto cy = trunc_cell(unit.y * 5.0f);
  if (!cx || !cy) return;  // NaN, infinite or far outside: every sub-tile is off the map
  const std::int64_t fx = unit.size_x;
  const std::int64_t fy = unit.size_y;
  const std::int64_t x0 = *cx - fx / 2;
  const std::int64_t y0 = *cy - fy / 2;
  const std::int64_t x1 = std::min(x0 + fx, map_width);
  const std::int64_t y1 = std::min(y0 + fy, map_height);
  for (std::int64_t sy = std::max<std::int64_t>(y0, 0); sy < y1; ++sy) {
    for (std::int64_t sx = std::max<std::int64_t>(x0, 0); sx < x1; ++sx) {
      std::uint16_t& v = collision[static_cast<std::size_t>(sy * map_width + sx)];
      v = on ? static_cast<std::uint16_t>(v | unit.object_collision_mask)
             : static_cast<std::uint16_t>(v & ~unit.object_collision_mask);
    }
  }
}

void Level::apply_object_collision(const UnitGraphics& unit) {
  if (unit.folder != kObjectFolder) return;
  std::size_t mode = 0;
  for (std::size_t i = 0; i < std::size(kObjectModes); ++i) {
    if (unit.mode == kObjectModes[i]) {
      mode = i;
      break;
    }
  }
  set_object_collision(unit, ((unit.collision_modes >> mode) & 1) != 0);
}

void Level::apply_object_collisions() {
  for (const UnitGraphics& unit : units) apply_object_collision(unit);
}

void Level::locate_special_tiles() {
  const std::int32_t w = width();
  if (w <= 0 || height() <= 0) return;
  const std::size_t cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(height());
  for (const Ds1Layer& wall : map.walls) {
    for (std::size_t i = 0; i < wall.size() && i < cells; ++i) {
      const Ds1Cell& c = wall[i];
      if (c.orientation != 10 && c.orientation != 11) continue;
      const std::uint32_t main = c.bits20_25;
      const std::uint32_t sub = c.bits8_13;
      const auto uw = static_cast<std::size_t>(w);
      const float px = (static_cast<float>(i % uw) * 5.0f + 3.0f + 0.5f) / 5.0f;
      const float py = (static_cast<float>(i / uw) * 5.0f + 3.0f + 0.5f) / 5.0f;
      if (main == 30 && sub <= 4 && start_x < 0.0f) {
        start_x = px;
        start_y = py;
      }
      if (main == 33 && second_x < 0.0f) {
        second_x = px;
        second_y = py;
      }
      std::uint32_t index = 12;
      if (main == 30) index = sub;
      if (main == 31) index = sub + 5;
      if (main == 32) index = 10;
      if (main == 33) index = 11;
      if (index <= 11 && special_tiles[index].x < 0.0f) special_tiles[index] = {px, py};
    }
  }
}

bool Level::collides_here(float x, float y, std::uint16_t mask) const {
  const auto sx = floor_cell(x * 5.0f);
  const auto sy = floor_cell(y * 5.0f);
  const std::int64_t map_width = std::int64_t{width()} * 5;
  const std::int64_t map_height = std::int64_t{height()} * 5;
  if (!sx || !sy || *sx < 0 || *sy < 0 || *sx >= map_width || *sy >= map_height ||
      collision.empty())
    return true;
  const auto index = static_cast<std::size_t>(*sy * map_width + *sx);
  if (index >= collision.size()) return true;
  return (collision[index] & mask) != 0;
}

bool Level::collides(float x, float y, std::uint16_t mask) const {
  const bool inside =
      x >= 0.0f && y >= 0.0f && x < static_cast<float>(width()) && y < static_cast<float>(height());
  if (!inside) {
    for (const LevelLink& link : links) {
      if (link.level == nullptr) continue;
      const Level& n = *link.level;
      const float lx = x - static_cast<float>(link.dx);
      const float ly = y - static_cast<float>(link.dy);
      if (lx >= 0.0f && ly >= 0.0f && lx < static_cast<float>(n.width()) &&
          ly < static_cast<float>(n.height())) {
        return n.collides_here(lx, ly, mask);
      }
    }
  }
  return collides_here(x, y, mask);
}

bool Level::collides_near(float x, float y, std::int32_t mask) const {
  const auto m = static_cast<std::uint16_t>(mask & 0xFFF);
  return collides(x, y, m) || collides(x - kNearStep, y, m) || collides(x + kNearStep, y, m) ||
         collides(x, y - kNearStep, m) || collides(x, y + kNearStep, m);
}

LevelPoint Level::nearest_free_spot(float x, float y) const {
  if (!collides_near(x, y, kFreeSpotMask)) return {x, y};
  const auto free = [&](float cx, float cy) {
    return !collides(cx, cy, kFreeSpotMask) && !collides(cx - kNearStep, cy, kFreeSpotMask) &&
           !collides(cx + kNearStep, cy, kFreeSpotMask) &&
           !collides(cx, cy - kNearStep, kFreeSpotMask) &&
           !collides(cx, cy + kNearStep, kFreeSpotMask);
  };
  for (int r = 1; r < 200; ++r) {
    for (int j = -r; j <= r; ++j) {
      const int offsets[4][2] = {{j, -r}, {j, r}, {-r, j}, {r, j}};
      for (const auto& o : offsets) {
        const float cx = static_cast<float>(o[0]) * kNearStep + x;
        const float cy = static_cast<float>(o[1]) * kNearStep + y;
        if (free(cx, cy)) return {cx, cy};
      }
    }
  }
  return {x, y};
}

std::optional<SubtilePoint> Level::find_free_spot(
    std::int32_t x, std::int32_t y, std::int32_t size, std::uint32_t mask, std::int32_t limit,
    const std::function<std::uint16_t(const int& sx, const int& sy)>& extra) const {
  const std::int64_t n = std::int64_t{size} * 2 + 1;
  const auto map_mask = static_cast<std::uint16_t>(mask & 0xFFF);
  const auto passes = [&](std::int64_t dx, std::int64_t dy) {
    const std::int64_t x0 = std::int64_t{x} - (size >> 1) - n / 2 + dx;
    const std::int64_t y0 = std::int64_t{y} - (size >> 1) - n / 2 + dy;
    for (std::int64_t wy = 0; wy < n; ++wy) {
      for (std::int64_t wx = 0; wx < n; ++wx) {
        const std::int64_t sx = x0 + wx;
        const std::int64_t sy = y0 + wy;
        if (collides((static_cast<float>(sx) + 0.5f) / 5.0f, (static_cast<float>(sy) + 0.5f) / 5.0f,
                     map_mask)) {
          return false;
        }
        if (extra) {
          // A sub-tile beyond int32 is off every map; the collision test above rejected it.
          const int ex = static_cast<int>(sx);
          const int ey = static_cast<int>(sy);
          if ((extra(ex, ey) & mask & 0xF000) != 0) return false;
        }
      }
    }
    return true;
  };
  for (std::int32_t r = 1; r < limit; ++r) {
    for (std::int64_t dy = r; dy > -r; dy -= 2) {
      for (std::int64_t dx = -r; dx < r; dx += 2) {
        if (passes(dx, dy))
          return SubtilePoint{static_cast<std::int32_t>(x + dx), static_cast<std::int32_t>(y + dy)};
      }
    }
  }
  return std::nullopt;
}

namespace {

// The search over cells that `value` reads; no value is outside as 39 is. Drops differ from
// object placement: their walk arrives on the start without testing its cell, and without a
// ring cell they take the centre only when it is inside (else none).
template <typename Value>
std::optional<SubtilePoint> walkable_search(const std::vector<std::uint8_t>& direction_map,
                                            std::int32_t x, std::int32_t y, const Value& value,
                                            bool drop) {
  static constexpr std::int64_t kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  static constexpr std::int64_t kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  const auto blocks_walk = [](std::uint16_t v) { return v == kOutsideCell || (v & 0x801) != 0; };
  // What a walk from a map cell found: every cell of one walk shares its end, so each map cell
  // is walked once per search. A walk that comes back to a cell of its own never arrives.
  enum Walk : std::uint8_t { kUnknown, kOnPath, kReached, kUnreached };
  std::vector<std::uint8_t> walks;
  std::vector<std::size_t> path;
  const auto map_index = [&](std::int64_t cx, std::int64_t cy) -> std::optional<std::size_t> {
    const std::int64_t mx = cx - x + 128;
    const std::int64_t my = cy - y + 128;
    if (mx < 0 || my < 0 || mx >= 256 || my >= 256) return std::nullopt;
    const auto mi = static_cast<std::size_t>(my * 256 + mx);
    if (mi >= direction_map.size()) return std::nullopt;
    return mi;
  };
  const auto reachable = [&](std::int64_t cx, std::int64_t cy) {
    if (direction_map.empty()) return true;
    if (walks.empty()) walks.assign(direction_map.size(), kUnknown);
    path.clear();
    std::uint8_t end = kUnreached;
    for (std::int32_t steps = 0; steps < kMaxWalkableSteps; ++steps) {
      const auto mi = map_index(cx, cy);
      if (!mi) break;
      if (walks[*mi] == kReached || walks[*mi] == kUnreached) {
        end = walks[*mi];
        break;
      }
      if (walks[*mi] == kOnPath) break;
      walks[*mi] = kOnPath;
      path.push_back(*mi);
      const std::uint8_t dir = direction_map[*mi];
      if (dir == 8) {
        end = kReached;
        break;
      }
      if (dir > 8) break;
      cx += kStepX[dir];
      cy += kStepY[dir];
      if (drop) {
        const auto next = map_index(cx, cy);
        if (next && direction_map[*next] == 8) {
          end = kReached;
          break;
        }
      }
      const auto v = value(cx, cy);
      if (!v || blocks_walk(*v)) break;
    }
    for (const std::size_t mi : path) walks[mi] = end;
    return end == kReached;
  };
  const auto acceptable = [&](std::int64_t cx, std::int64_t cy) {
    const auto v = value(cx, cy);
    return v && *v != kOutsideCell && (*v & 0x3E01) == 0 && (*v & 0x801) == 0 && reachable(cx, cy);
  };
  const auto open = [&](std::int64_t cx, std::int64_t cy) {
    const auto v = value(cx, cy);
    return v && *v != kOutsideCell;
  };
  std::int64_t a = x;
  std::int64_t b = y;
  if (open(std::int64_t{x} + 2, std::int64_t{y} + 3)) {
    a = std::int64_t{x} + 2;
    b = std::int64_t{y} + 3;
  }
  const auto point = [](std::int64_t px, std::int64_t py) {
    return SubtilePoint{static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)};
  };
  if (acceptable(a, b)) return point(a, b);
  for (std::int64_t h = 1; h <= 49; ++h) {
    bool found = false;
    std::int64_t best_x = 0;
    std::int64_t best_y = 0;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    const auto visit = [&](std::int64_t cx, std::int64_t cy) {
      if (!acceptable(cx, cy)) return;
      const std::int64_t d = std::llabs(cx - a) + std::llabs(cy - b);
      if (d < best) {
        best = d;
        best_x = cx;
        best_y = cy;
        found = true;
      }
    };
    for (std::int64_t r = b - h; r <= b + h; ++r) {
      visit(a - h, r);
      visit(a + h, r);
    }
    for (std::int64_t m = a - h + 1; m <= a + h - 1; ++m) {
      visit(m, b - h);
      visit(m, b + h);
    }
    if (found) return point(best_x, best_y);
  }
  if (open(a, b)) return point(a, b);
  if (drop) return std::nullopt;
  return point(x, y);
}

}  // namespace

SubtilePoint nearest_walkable_cell(const std::vector<std::uint8_t>& direction_map, std::int32_t x,
                                   std::int32_t y, const CellGridView& grid) {
  return *walkable_search(
      direction_map, x, y,
      [&](std::int64_t cx, std::int64_t cy) -> std::optional<std::uint16_t> {
        if (cx < 0 || cy < 0 || cx >= grid.width || cy >= grid.height) return std::nullopt;
        const auto i = static_cast<std::size_t>(cy * grid.width + cx);
        if (i >= grid.cells.size()) return std::nullopt;
        return grid.cells[i];
      },
      false);
}

SubtilePoint nearest_walkable_cell(
    const std::vector<std::uint8_t>& direction_map, std::int32_t x, std::int32_t y,
    const std::function<std::uint16_t(std::int64_t, std::int64_t)>& cell) {
  return *walkable_search(
      direction_map, x, y,
      [&](std::int64_t cx, std::int64_t cy) -> std::optional<std::uint16_t> {
        return cell(cx, cy);
      },
      false);
}

std::optional<SubtilePoint> nearest_drop_cell(
    const std::vector<std::uint8_t>& direction_map, std::int32_t x, std::int32_t y,
    const std::function<std::uint16_t(std::int64_t, std::int64_t)>& cell) {
  return walkable_search(
      direction_map, x, y,
      [&](std::int64_t cx, std::int64_t cy) -> std::optional<std::uint16_t> {
        return cell(cx, cy);
      },
      true);
}

std::int32_t facing_of(float dx, float dy) {
  const float a = std::atan2(-((dx - dy) * 80.0f), (dx + dy) * 40.0f);
  // NaN steps face as 0 does (table entry 0).
  const long c = std::isnan(a) ? 0 : std::lround(a / 0.3926991f);
  const long d = ((c % 16) + 16) % 16;
  return kFacings[static_cast<std::size_t>(d)];
}

std::uint8_t anim_direction(std::uint32_t direction64, std::int32_t directions) {
  if (directions <= 2) return 0;
  const std::uint32_t step = 64u / static_cast<std::uint32_t>(std::min(directions, 64));
  std::uint32_t d = ((direction64 & 63u) + step / 2) / step;
  d %= static_cast<std::uint32_t>(directions);
  if (directions == 32) return kFacings32[d];
  if (directions == 16) return kFacings[d];
  if (directions == 8) return kFacings[2 * d];
  return static_cast<std::uint8_t>(d);
}

}  // namespace krv::game
