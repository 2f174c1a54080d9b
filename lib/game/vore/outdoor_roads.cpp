// Road ends, the hub, the cell path search and the polylines; the river and the fixed presets.
#include "game/vore/outdoor_roads.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace krv::game {
namespace {

constexpr std::array<std::array<std::int32_t, 2>, 4> kSteps = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

// Where a road towards the town starts, by the side the town lies on.
constexpr std::array<std::array<std::int32_t, 2>, 4> kTownEnds = {
    {{59, 19}, {29, 35}, {4, 22}, {29, 3}}};

// Eight-way direction codes by the clamped offset to the target, [gx + 2][gy + 2].
constexpr std::array<std::array<std::int32_t, 5>, 5> kPathDirections = {{
    {5, 4, 4, 4, 3},
    {6, 5, 4, 3, 2},
    {6, 6, 6, 2, 2},
    {6, 7, 0, 1, 2},
    {7, 0, 0, 0, 1},
}};

constexpr std::array<std::int32_t, 16> kTurns = {0, 1, 2, 3, 0, 1, 1, 1, 3, 2, 1, 2, 0, 3, 2, 1};

constexpr std::size_t kPathNodes = 900;

// The cell a road end moves into, in tiles.
RoadEnd moved_end(const ActPlacement& l, const RoadEnd& end) {
  std::int64_t fx = std::int64_t{end.x} - l.x;
  std::int64_t fy = std::int64_t{end.y} - l.y;
  // clang-format off
  switch (end.dir) {
    case 0: fx = (fx / 8) * 8 + 11; break;
    case 1: fy = (fy / 8) * 8 + 11; break;
    case 2: fx = (fx / 8) * 8 - 5; break;
    case 3: fy = (fy / 8) * 8 - 5; break;
    default: break;
  }
  // clang-format on
  return {static_cast<std::int32_t>(l.x + fx), static_cast<std::int32_t>(l.y + fy), end.dir};
}

void add_end(RoadEnds& ends, const RoadEnd& end) {
  if (ends.count >= 0 && static_cast<std::size_t>(ends.count) < kMaxRoadEnds) {
    ends.ends[static_cast<std::size_t>(ends.count)] = end;
  }
  ++ends.count;
}

bool cell_free(const OutdoorBuild& build, std::int64_t x, std::int64_t y) {
  return build.flags.contains(x, y) && (build.flags.at(x, y) & kTakenCell) == 0;
}

// A river cell's file for the left (Def 26) or right (Def 27) piece, by the Def found there.
std::int32_t river_file(std::uint32_t def, std::uint32_t flags, bool right) {
  struct Files {
    std::int32_t left;
    std::int32_t right;
  };
  // The game's table as it stands: 386 is shifted in whole, 6 and 8 name files it never loads.
  static constexpr std::array<Files, 16> kRiverFiles = {{{0, 0},
                                                         {0, 6},
                                                         {386, 0},
                                                         {0, 8},
                                                         {2, 2},
                                                         {0, 3},
                                                         {1, 1},
                                                         {3, 0},
                                                         {0, 2},
                                                         {0, 1},
                                                         {1, 0},
                                                         {2, 0},
                                                         {2, 3},
                                                         {1, 3},
                                                         {3, 1},
                                                         {3, 2}}};
  if (def == 0) return (flags & kBlockedCell) != 0 ? 0 : 3;
  if (def > 15) return 0;
  if (def == 7 && right) return cell_file(flags) == 3 ? 3 : 0;
  const Files& f = kRiverFiles[def];
  return right ? f.right : f.left;
}

}  // namespace

void collect_road_ends(OutdoorBuild& build) {
  RoadEnds& ends = build.road_ends;
  const ActPlacement& l = build.def.placement;
  for (const LevelNeighbour& n : build.neighbours) {
    const ActPlacement& p = n.placement;
    if (p.level == 1 && n.side >= 0 && n.side < 4) {
      const auto& off = kTownEnds[static_cast<std::size_t>(n.side)];
      add_end(ends, {p.x + off[0], p.y + off[1], n.side});
    } else if (p.level == 26) {
      add_end(ends, {p.x + 27, p.y + 13, 1});
    }
  }
  for (std::int32_t x = 0; x < build.cells_x; ++x) {
    for (std::int32_t y = 0; y < build.cells_y; ++y) {
      const std::uint32_t d = build.defs.at(x, y);
      const std::int32_t f = cell_file(build.flags.at(x, y));
      std::int32_t dir = -1;
      if (d == 4 && f == 3) {
        dir = 3;
      } else if ((d == 5 && f == 3) || d == 25) {
        dir = 0;
      } else if ((d == 6 && f == 3) || d == 24) {
        dir = 1;
      } else if (d == 7 && f == 3) {
        dir = 2;
      } else if (d == 28 && f == 1 && x + 2 == build.cells_x) {
        dir = 2;
      } else if (d == 51 || d == 52) {
        dir = f != 0 ? 1 : 0;
      }
      if (dir >= 0) add_end(ends, {l.x + x * 8 + 3, l.y + y * 8 + 3, dir});
    }
  }
  if (ends.count > static_cast<std::int32_t>(kMaxRoadEnds)) {
    add_warning(build, "vore: more than 6 road ends");
    ends.count = static_cast<std::int32_t>(kMaxRoadEnds);
  }
  for (std::int32_t i = 0; i < ends.count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    ends.starts[k] = moved_end(l, ends.ends[k]);
  }
}

void choose_road_hub(OutdoorBuild& build) {
  RoadEnds& ends = build.road_ends;
  const ActPlacement& l = build.def.placement;
  const auto count = static_cast<std::size_t>(std::max(ends.count, 0));
  if ((build.level_flags & 0x10u) != 0) {
    for (std::int32_t y = 0; y < build.cells_y; ++y) {
      for (std::int32_t x = 1; x <= build.cells_x - 2; ++x) {
        if (build.defs.at(x, y) != 28 || cell_file(build.flags.at(x, y)) != 1) continue;
        if (count == 0) return;
        const std::int32_t bx = l.x + x * 8;
        for (std::size_t k = 0; k < count; ++k) {
          const bool east = bx + 3 < ends.ends[k].x;
          ends.hub_points[k] = {bx + (east ? 8 : 0) + 3, l.y + y * 8 + 3, east ? 0 : 2};
          ends.hub_targets[k] = moved_end(l, ends.hub_points[k]);
        }
        return;
      }
    }
  }
  std::int64_t mx = 0;
  std::int64_t my = 0;
  if (count == 1) {
    mx = build.cells_x / 2;
    my = build.cells_y / 2;
  } else if (count > 1) {
    for (std::size_t k = 0; k < count; ++k) {
      mx += std::int64_t{ends.ends[k].x} - l.x;
      my += std::int64_t{ends.ends[k].y} - l.y;
    }
    mx /= static_cast<std::int64_t>(count) * 8;
    my /= static_cast<std::int64_t>(count) * 8;
  }
  std::int64_t hx = mx + 7;
  std::int64_t hy = my;
  for (std::int64_t i = 0; i < 8; ++i) {
    if (cell_free(build, mx - i, my)) {
      hx = mx - i;
      break;
    }
    if (mx >= 0 && cell_free(build, mx, my + i)) {
      hy = my + i, hx = mx;
      break;
    }
    if (mx >= 0 && cell_free(build, mx, my - i)) {
      hy = my - i, hx = mx;
      break;
    }
    if (cell_free(build, mx + i, my)) {
      hx = mx + i;
      break;
    }
  }
  const RoadEnd hub{static_cast<std::int32_t>(l.x + hx * 8 + 3),
                    static_cast<std::int32_t>(l.y + hy * 8 + 3), 4};
  for (std::size_t k = 0; k < count; ++k) {
    ends.hub_points[k] = hub;
    ends.hub_targets[k] = hub;
  }
}

std::vector<std::pair<std::int32_t, std::int32_t>> find_cell_path(const OutdoorBuild& build,
                                                                  std::int32_t a, std::int32_t b,
                                                                  std::int32_t c, std::int32_t d) {
  using Cells = std::vector<std::pair<std::int32_t, std::int32_t>>;
  if (std::abs(std::int64_t{a} - c) + std::abs(std::int64_t{b} - d) < 2) return {{a, b}, {c, d}};
  auto estimate = [&](std::int64_t x, std::int64_t y) {
    const std::int64_t ax = std::abs(x - c);
    const std::int64_t ay = std::abs(y - d);
    return 2 * std::max(ax, ay) + std::min(ax, ay);
  };
  auto direction = [&](std::int64_t x, std::int64_t y) {
    const std::int64_t dx = c - x;
    const std::int64_t dy = d - y;
    std::int64_t gx = std::clamp<std::int64_t>(dx, -2, 2);
    std::int64_t gy = 0;
    if (std::abs(dx) < 2 * std::abs(dy)) {
      gy = std::clamp<std::int64_t>(dy, -2, 2);
      if (std::abs(dy) >= 2 * std::abs(dx)) gx = dx < 0 ? -1 : (dx & 1);
    } else {
      gy = dy < 0 ? -1 : (dy & 1);
    }
    return kPathDirections[static_cast<std::size_t>(gx + 2)][static_cast<std::size_t>(gy + 2)] / 2;
  };
  struct Node {
    std::int64_t f = 0;
    std::int64_t h = 0;
    std::int64_t g = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t tries = 0;
    std::int32_t turn = 0;
    std::int32_t dir = 0;
    std::int32_t parent = -1;
    std::int32_t child = -1;
  };
  const CellGrid& grid = build.flags;
  // How many chain nodes stand on each cell, so the loop test is one look-up.
  std::vector<std::uint16_t> on_chain(grid.cells.size());
  auto chain_at = [&](std::int64_t x, std::int64_t y) -> std::uint16_t* {
    return grid.contains(x, y) ? &on_chain[static_cast<std::size_t>(y * grid.width + x)] : nullptr;
  };
  auto turn_node = [](Node& n) {
    n.turn += 1;
    n.dir = (n.dir + kTurns[static_cast<std::size_t>(n.turn & 15)]) & 3;
  };
  const std::int64_t w = estimate(a, b);
  const std::int64_t end_limit = w + w / 2 + 35;
  std::int64_t moves = 0;
  std::vector<Node> pool;
  pool.reserve(kPathNodes);
  for (std::int64_t limit = w + w / 2; limit < end_limit; limit += 5) {
    pool.clear();
    std::fill(on_chain.begin(), on_chain.end(), std::uint16_t{0});
    pool.push_back({w, w, 0, a, b, 0, 0, direction(a, b), -1, -1});
    if (std::uint16_t* at = chain_at(a, b)) ++*at;
    std::size_t cur = 0;
    for (;;) {
      // The depth bound alone lets a walled-in target backtrack for ever; the work is bounded too.
      if (++moves > kMaxPathMoves) return {};
      const Node n = pool[cur];
      if (n.x == c && n.y == d) {
        if (pool.size() >= kPathNodes) return {};
        Cells out;
        for (std::int32_t k = static_cast<std::int32_t>(cur); k >= 0;
             k = pool[static_cast<std::size_t>(k)].parent) {
          out.emplace_back(pool[static_cast<std::size_t>(k)].x,
                           pool[static_cast<std::size_t>(k)].y);
        }
        return out;
      }
      const std::int64_t nx = std::int64_t{n.x} + kSteps[static_cast<std::size_t>(n.dir)][0];
      const std::int64_t ny = std::int64_t{n.y} + kSteps[static_cast<std::size_t>(n.dir)][1];
      bool open = nx == c && ny == d;
      if (!open && grid.contains(nx, ny) && (grid.at(nx, ny) & kPresetCell) == 0)
        open = *chain_at(nx, ny) == 0;
      bool moved = false;
      if (open) {
        const std::int64_t g2 = n.g + 2;
        const std::int64_t h2 = estimate(nx, ny);
        if (g2 + h2 <= limit) {
          std::int32_t child = n.child;
          if (child < 0) {
            if (pool.size() >= kPathNodes) return {};
            child = static_cast<std::int32_t>(pool.size());
            pool.emplace_back();
            pool[cur].child = child;
          }
          const std::int32_t z = direction(nx, ny);
          Node& next = pool[static_cast<std::size_t>(child)];
          // A reused slot keeps its own child slot.
          next.f = g2 + h2;
          next.h = h2;
          next.g = g2;
          next.x = static_cast<std::int32_t>(nx);
          next.y = static_cast<std::int32_t>(ny);
          next.tries = 0;
          next.parent = static_cast<std::int32_t>(cur);
          next.turn = ((n.dir - z) & 3) * 4;
          next.dir = (z + kTurns[static_cast<std::size_t>(next.turn)]) & 3;
          if (std::uint16_t* at = chain_at(nx, ny)) ++*at;
          cur = static_cast<std::size_t>(child);
          moved = true;
        }
      }
      if (moved) continue;
      Node& m = pool[cur];
      const std::int32_t before = m.tries;
      if (m.tries < 4) turn_node(m);
      m.tries += 1;
      if (before != 2) continue;
      bool failed = false;
      for (;;) {
        if (pool[cur].parent < 0) {
          failed = true;
          break;
        }
        if (std::uint16_t* at = chain_at(pool[cur].x, pool[cur].y)) --*at;
        cur = static_cast<std::size_t>(pool[cur].parent);
        Node& p = pool[cur];
        const std::int32_t parent_before = p.tries;
        turn_node(p);
        p.tries += 1;
        if (parent_before != 2) break;
      }
      if (failed) break;
    }
  }
  return {};
}

std::vector<Road> build_roads(OutdoorBuild& build) {
  collect_road_ends(build);
  choose_road_hub(build);
  std::vector<Road> roads;
  const ActPlacement& l = build.def.placement;
  const RoadEnds& ends = build.road_ends;
  for (std::int32_t i = 0; i < ends.count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const RoadEnd& start = ends.starts[k];
    const RoadEnd& target = ends.hub_targets[k];
    const auto path = find_cell_path(build, (start.x - l.x) / 8, (start.y - l.y) / 8,
                                     (target.x - l.x) / 8, (target.y - l.y) / 8);
    if (path.empty()) {
      add_warning(build, "vore: a road found no way");
      continue;
    }
    for (const auto& [x, y] : path) build.flags.add(x, y, kRoadCell);
    std::uint32_t u = build.rng.next() & 3u;
    Road road;
    if (ends.hub_points[k].dir != 4) road.push_back({ends.hub_points[k].x, ends.hub_points[k].y});
    road.push_back({target.x, target.y});
    for (std::size_t j = 1; j + 1 < path.size(); ++j) {
      const std::uint32_t r1 = build.rng.next();
      const std::uint32_t r2 = build.rng.next();
      const auto& step = kSteps[u];
      road.push_back(
          {l.x + path[j].first * 8 + 3 + static_cast<std::int32_t>(2 + (r1 & 1u)) * step[0],
           l.y + path[j].second * 8 + 3 + static_cast<std::int32_t>(2 + (r2 & 1u)) * step[1]});
      u = (u + 1) & 3u;
    }
    road.push_back({start.x, start.y});
    road.push_back({ends.ends[k].x, ends.ends[k].y});
    roads.push_back(std::move(road));
  }
  return roads;
}

bool river_column_free(const OutdoorBuild& build, std::int32_t a) {
  for (std::int64_t y = 0; y < build.cells_y; ++y) {
    const std::int64_t index = a + y * build.flags.width;
    if ((build.flags.at_index(index) & kCliffBorder) != 0 ||
        (build.flags.at_index(index + 1) & kCliffBorder) != 0) {
      return false;
    }
  }
  return true;
}

void place_river(OutdoorBuild& build, std::int32_t a) {
  for (std::int32_t y = 0; y < build.cells_y; ++y) {
    place_preset(build, a, y, 26, river_file(build.defs.at(a, y), build.flags.at(a, y), false));
    place_preset(build, a + 1, y, 27,
                 river_file(build.defs.at(a + 1, y), build.flags.at(a + 1, y), true));
  }
  if ((build.level_flags & 0x14u) == 0) return;
  const std::int32_t n = build.cells_y - 2;
  if (n < 1) return;
  const std::uint32_t r = rules::reduce_draw(build.rng.next(), static_cast<std::uint32_t>(n));
  const bool east_open = (build.level_flags & 0x4u) != 0;
  // The side tests read the word list by position, and a position outside it counts as free.
  auto side_free = [&](std::int64_t x, std::int64_t y) {
    return (build.flags.at_index(x + y * build.flags.width) & kTakenCell) == 0;
  };
  for (std::int64_t i = 0; i < n; ++i) {
    const auto y = static_cast<std::int32_t>((r + i) % n + 1);
    if (!side_free(a - 1, y) || (!east_open && !side_free(std::int64_t{a} + 2, y))) continue;
    if (cell_file(build.flags.at(a, y)) != 3 ||
        cell_file(build.flags.at(std::int64_t{a} + 1, y)) != 3)
      continue;
    place_preset(build, a, y, 28, 1);
    place_preset(build, a + 1, y, 28, east_open ? 3 : 2);
    return;
  }
}

void place_fixed_presets(OutdoorBuild& build) {
  if ((build.level_flags & 0x10u) != 0) {
    const std::int32_t a = build.cells_x / 2 - 1;
    if (river_column_free(build, a)) place_river(build, a);
  }
  if ((build.level_flags & 0x80u) != 0) place_preset(build, 0, 0, 3, 1);
  if ((build.level_flags & 0x100u) != 0) place_preset(build, build.cells_x - 7, 0, 3, 2);
  if ((build.level_flags & 0x200u) != 0) place_preset(build, 0, 1, 2, 1);
  if ((build.level_flags & 0x400u) != 0) place_preset(build, 0, build.cells_y - 6, 2, 1);
  if ((build.level_flags & kLevelCave) == 0) {
    const bool placed = build.level() == 2 ? place_preset_far(build, build.def.town, 52, -1, 1, 15)
                                           : place_preset_randomly(build, 51, -1, 1, 15);
    if (!placed) add_warning(build, "vore: no room for the level's cave entrance");
    build.level_flags |= kLevelCave;
  }
}

}  // namespace krv::game
