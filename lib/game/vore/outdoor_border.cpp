// The border ring of an outdoor level and the pieces laid along it.
#include "game/vore/outdoor_border.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <fmt/core.h>

namespace krv::game {
namespace {

BorderPoint& point(OutdoorBuild& build, std::int32_t i) {
  return build.border[static_cast<std::size_t>(i)];
}

enum class Family { kAct1, kDesert, kAct4 };

Family family_of(std::int32_t level) {
  if ((level >= 41 && level <= 46) || level == 134) return Family::kDesert;
  if (level >= 104 && level <= 106) return Family::kAct4;
  return Family::kAct1;
}

// Act-1 pieces by code 1..12: {marked, unmarked}; 0 is no piece.
constexpr std::array<std::array<std::int32_t, 2>, 13> kAct1Pieces = {{{0, 0},
                                                                      {0, 4},
                                                                      {16, 5},
                                                                      {17, 6},
                                                                      {0, 7},
                                                                      {18, 8},
                                                                      {19, 9},
                                                                      {22, 10},
                                                                      {0, 11},
                                                                      {0, 12},
                                                                      {23, 13},
                                                                      {0, 14},
                                                                      {0, 15}}};

std::int32_t act1_piece(std::int32_t code, bool marked) {
  if (code < 1 || code > 12) return 0;
  return kAct1Pieces[static_cast<std::size_t>(code)][marked ? 0 : 1];
}

struct CornerKey {
  std::int32_t key;
  std::int32_t code;
};
constexpr CornerKey kCornerKeys[] = {
    {-40, 1}, {-39, 9}, {-38, 9}, {-35, 1},  {-34, 8},  {-31, 12}, {-26, 12}, {-25, 4},
    {-22, 5}, {-21, 2}, {-20, 2}, {-19, 10}, {-14, 10}, {-13, 1},  {-12, 9},  {-11, 9},
    {11, 11}, {12, 11}, {13, 3},  {14, 12},  {19, 12},  {20, 4},   {21, 4},   {22, 7},
    {25, 2},  {26, 10}, {31, 10}, {34, 6},   {35, 3},   {38, 11},  {39, 11},  {40, 3},
};

// Places a piece, or clears the cell's def for piece 0.
void put_piece(OutdoorBuild& build, std::int32_t x, std::int32_t y, std::int32_t piece) {
  if (piece != 0) {
    place_preset(build, x, y, piece, -1, false);
  } else {
    build.defs.set(x, y, 0);
  }
}

// The desert's pair of gap pieces by k = I + 2J + 2.
constexpr std::array<std::array<std::int32_t, 2>, 5> kDesertGaps = {
    {{373, 372}, {372, 375}, {0, 0}, {373, 374}, {374, 375}}};

}  // namespace

std::size_t ring_bound(const OutdoorBuild& build) { return build.border.size() + 2; }

bool neighbour_order(const LevelNeighbour& a, const LevelNeighbour& b) {
  if (a.side != b.side) return a.side < b.side;
  // clang-format off
  switch (a.side) {
    case 0: return a.placement.y < b.placement.y;
    case 1: return a.placement.x > b.placement.x;
    case 2: return a.placement.y > b.placement.y;
    case 3: return a.placement.x < b.placement.x;
    default: return false;
  }
  // clang-format on
}

void collect_neighbours(OutdoorBuild& build) {
  const ActPlacement& l = build.def.placement;
  for (const OutdoorNeighbour& n : build.def.neighbours) {
    const ActPlacement& p = n.placement;
    std::int32_t side = -1;
    if (p.x < l.x && std::int64_t{p.x} + p.width == l.x) {
      side = 0;
    } else if (p.x >= l.x && std::int64_t{l.x} + l.width == p.x) {
      side = 2;
    } else if (p.y < l.y && std::int64_t{p.y} + p.height == l.y) {
      side = 1;
    } else if (p.y >= l.y && std::int64_t{l.y} + l.height == p.y) {
      side = 3;
    }
    if (side < 0) {
      add_warning(build, fmt::format("vore: neighbour {} doesn't touch", p.level));
      continue;
    }
    const LevelNeighbour entry{p, side, n.is_preset, n.vis_slot};
    const auto at =
        std::find_if(build.neighbours.begin(), build.neighbours.end(),
                     [&](const LevelNeighbour& e) { return neighbour_order(entry, e); });
    build.neighbours.insert(at, entry);
  }
}

std::int32_t push_border_point(OutdoorBuild& build, std::int32_t after, std::int32_t x,
                               std::int32_t y) {
  const auto index = static_cast<std::int32_t>(build.border.size());
  build.border.push_back({x, y, 0, 0, point(build, after).next});
  point(build, after).next = index;
  return index;
}

void build_border_ring(OutdoorBuild& build) {
  const ActPlacement& l = build.def.placement;
  const std::int64_t x0 = l.x;
  const std::int64_t x1 = std::int64_t{l.x} + l.width - 1;
  const std::int64_t y0 = l.y;
  const std::int64_t y1 = std::int64_t{l.y} + l.height - 1;
  auto i32 = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
  // clang-format off
  build.border = {{i32(x0), i32(y1), 0, 0, 1}, {i32(x0), i32(y0), 0, 0, 2},
                  {i32(x1), i32(y0), 0, 0, 3},
                  {i32(x1), i32(y1), 0, 0, 0}};
  // clang-format on
  build.border_head = 0;
  for (const LevelNeighbour& n : build.neighbours) {
    const std::uint32_t m = n.is_preset ? 3u : 1u;
    const std::int32_t s = n.side;
    const ActPlacement& p = n.placement;
    const std::int64_t nx0 = p.x;
    const std::int64_t nx1 = std::int64_t{p.x} + p.width - 1;
    const std::int64_t ny0 = p.y;
    const std::int64_t ny1 = std::int64_t{p.y} + p.height - 1;
    // Start and end of the neighbour's span along the side, t growing with the ring's travel.
    std::int64_t sx = 0, sy = 0, ex = 0, ey = 0, f = 0, h = 0, u = 0, o = 0;
    // clang-format off
    switch (s) {
      case 0: sx = x0, sy = ny1, ex = x0, ey = ny0, f = -sy, h = -ey, u = -y1, o = -y0; break;
      case 1: sx = nx0, sy = y0, ex = nx1, ey = y0, f = sx, h = ex, u = x0, o = x1; break;
      case 2: sx = x1, sy = ny0, ex = x1, ey = ny1, f = sy, h = ey, u = y0, o = y1; break;
      case 3: sx = nx1, sy = y1, ex = nx0, ey = y1, f = -sx, h = -ex, u = -x1, o = -x0; break;
      default: continue;
    }
    // clang-format on
    if (f <= u) {
      // A span that ends before the corner names no point of this side.
      if (u <= h) {
        point(build, s).flags |= m;
        if (h < o) push_border_point(build, s, i32(ex), i32(ey));
      }
    } else if (f <= o) {
      const std::int32_t i = push_border_point(build, s, i32(sx), i32(sy));
      point(build, i).flags |= m;
      if (h < o) push_border_point(build, i, i32(ex), i32(ey));
    }
  }
  for (BorderPoint& b : build.border) {
    b.x = i32((std::int64_t{b.x} - l.x) / 8);
    b.y = i32((std::int64_t{b.y} - l.y) / 8);
  }
  // Each point is compared once with its successor; a merged point stays in the vector, unlinked.
  std::int32_t e = build.border_head;
  for (std::size_t guard = 0; guard < ring_bound(build); ++guard) {
    const std::int32_t q = point(build, e).next;
    if (q != e && point(build, q).x == point(build, e).x &&
        point(build, q).y == point(build, e).y) {
      if (q == build.border_head) build.border_head = e;
      point(build, e).next = point(build, q).next;
      point(build, e).flags |= point(build, q).flags;
      point(build, e).marked = point(build, q).marked;
    }
    e = point(build, e).next;
    if (e == build.border_head) break;
  }
}

void mark_cliff_stretch(OutdoorBuild& build) {
  if (build.border.empty()) return;
  const std::int32_t head = build.border_head;
  const std::size_t bound = ring_bound(build);
  auto next = [&](std::int32_t i) { return point(build, i).next; };
  std::int32_t prev = head;
  for (std::int32_t k = head, guard = 0; static_cast<std::size_t>(guard) < bound;
       k = next(k), ++guard) {
    if (next(k) == head) {
      prev = k;
      break;
    }
  }
  std::int32_t n = head;
  bool done = false;
  for (std::size_t outer = 0; outer < bound; ++outer) {
    const BorderPoint& np = point(build, n);
    const BorderPoint& pp = point(build, prev);
    const BorderPoint& after = point(build, np.next);
    const bool starts = (np.flags & 1u) == 0 && (pp.flags & 1u) == 0 &&
                        ((np.x < after.x && np.y < pp.y) || (after.y < np.y && np.x < pp.x));
    std::int32_t k = n;
    if (starts) {
      std::int32_t idx = -1;
      for (std::size_t guard = 0; guard < bound; ++guard) {
        if (k == head) done = true;
        const std::int32_t q = next(k);
        const BorderPoint& kp = point(build, k);
        const BorderPoint& qp = point(build, q);
        if (kp.y < qp.y || qp.x < kp.x || (kp.flags & 1u) != 0 || (qp.flags & 1u) != 0) break;
        const BorderPoint& rp = point(build, next(q));
        if ((kp.x < qp.x && qp.y < rp.y) || (qp.y < kp.y && qp.x < rp.x)) idx = k;
        k = q;
        if (k == n) break;
      }
      if (idx != -1) {
        std::int32_t m = n;
        for (std::size_t guard = 0; guard < bound; ++guard) {
          point(build, m).marked = 1;
          if (m == idx) break;
          m = next(m);
        }
        build.level_flags |= kLevelCliff;
      }
    }
    if (done) return;
    prev = k;
    n = next(k);
    if (n == head) return;
  }
}

void mark_neighbour_borders(OutdoorBuild& build) {
  if (build.border.empty()) return;
  const ActPlacement& l = build.def.placement;
  constexpr std::array<std::int32_t, 4> kProbeX = {-4, 4, 12, 4};
  constexpr std::array<std::int32_t, 4> kProbeY = {4, -4, 4, 12};
  std::int32_t p = build.border_head;
  for (std::size_t guard = 0; guard < ring_bound(build); ++guard) {
    const BorderPoint& bp = point(build, p);
    const BorderPoint& bq = point(build, bp.next);
    if ((bp.flags & 1u) != 0) {
      std::int32_t side = -1;
      if (bp.x == 0) {
        side = bp.y != 0 ? 0 : 1;
      } else if (bp.y == 0) {
        side = bp.x == build.cells_x - 1 ? 2 : 1;
      } else if (bp.x == build.cells_x - 1) {
        side = bp.y == build.cells_y - 1 ? 3 : 2;
      } else if (bp.y == build.cells_y - 1) {
        side = 3;
      }
      std::uint32_t mask = 0;
      if (side >= 0) {
        const auto a = static_cast<std::size_t>(side);
        const std::int64_t px = std::int64_t{bp.x} * 8 + kProbeX[a] + l.x;
        const std::int64_t py = std::int64_t{bp.y} * 8 + kProbeY[a] + l.y;
        for (const LevelNeighbour& n : build.neighbours) {
          const ActPlacement& r = n.placement;
          if (n.side != side || px < r.x || py < r.y || px >= std::int64_t{r.x} + r.width ||
              py >= std::int64_t{r.y} + r.height) {
            continue;
          }
          if (n.vis >= 0 && n.vis < 28) mask = 0x10u << n.vis;
          break;
        }
      }
      const std::uint32_t mark = bp.marked != 0 ? 3u : 1u;
      const std::int64_t cx0 = std::max<std::int64_t>(std::min(bp.x, bq.x), 0);
      const std::int64_t cx1 = std::min<std::int64_t>(std::max(bp.x, bq.x), build.cells_x - 1);
      const std::int64_t cy0 = std::max<std::int64_t>(std::min(bp.y, bq.y), 0);
      const std::int64_t cy1 = std::min<std::int64_t>(std::max(bp.y, bq.y), build.cells_y - 1);
      for (std::int64_t y = cy0; y <= cy1; ++y) {
        for (std::int64_t x = cx0; x <= cx1; ++x) {
          build.links.add(x, y, mask);
          build.flags.add(x, y, mark);
        }
      }
    }
    p = bp.next;
    if (p == build.border_head) break;
  }
}

std::int32_t border_corner_code(std::int32_t key) {
  for (const CornerKey& c : kCornerKeys) {
    if (c.key == key) return c.code;
  }
  return 0;
}

void place_border_presets(OutdoorBuild& build) {
  const Family family = family_of(build.level());
  std::int32_t v = build.border_head;
  for (std::size_t guard = 0; !build.border.empty() && guard < ring_bound(build); ++guard) {
    const BorderPoint vp = point(build, v);
    const std::int32_t f_index = vp.next;
    const BorderPoint fp = point(build, f_index);
    const BorderPoint gp = point(build, fp.next);
    const std::int32_t i = sign_of(std::int64_t{fp.x} - vp.x);
    const std::int32_t j = sign_of(std::int64_t{fp.y} - vp.y);
    const std::int32_t d = ring_direction(i, j);
    const std::int64_t len =
        i != 0 ? std::abs(std::int64_t{vp.x} - fp.x) : std::abs(std::int64_t{vp.y} - fp.y);
    const std::uint32_t mark = vp.marked != 0 ? 3u : 1u;
    const std::int32_t straight = family == Family::kDesert ? 364 + d
                                  : family == Family::kAct4 ? 799 + d
                                                            : act1_piece(d + 1, vp.marked != 0);
    if ((vp.flags & 2u) == 0) {
      // Steps from v up to F: v's own cell is not placed, F's is (also when both share a cell).
      const std::int64_t steps = std::max<std::int64_t>(
          {std::abs(std::int64_t{fp.x} - vp.x), std::abs(std::int64_t{fp.y} - vp.y), 1});
      std::int32_t x = vp.x;
      std::int32_t y = vp.y;
      for (std::int64_t s = 0; s < steps; ++s) {
        x += i;
        y += j;
        if (x >= 0 && y >= 0) {
          put_piece(build, x, y, straight);
          build.flags.add(x, y, mark);
        }
      }
    }
    if ((vp.flags & 3u) == 1u) {
      const auto mx = static_cast<std::int32_t>(std::min(vp.x, fp.x) + (len * std::abs(i)) / 2);
      const auto my = static_cast<std::int32_t>(std::min(vp.y, fp.y) + (len * std::abs(j)) / 2);
      if (family == Family::kDesert) {
        const auto k = static_cast<std::size_t>(std::clamp(i + 2 * j + 2, 0, 4));
        put_piece(build, mx, my, kDesertGaps[k][0]);
        put_piece(build, mx + std::abs(i), my + std::abs(j), kDesertGaps[k][1]);
      } else if (build.flags.contains(mx, my)) {
        const std::uint32_t file = build.level() == 17 ? 4u : 3u;
        build.flags.set(mx, my, (build.flags.at(mx, my) & ~kFileBits) | kBorderGap | file << 16);
      }
    }
    const std::int32_t i2 = sign_of(std::int64_t{gp.x} - fp.x);
    const std::int32_t j2 = sign_of(std::int64_t{gp.y} - fp.y);
    const std::int32_t a = (vp.flags & 2u) != 0 ? j + 3 * i : 2 * (j + 2 * i);
    const std::int32_t b = (fp.flags & 2u) != 0 ? 9 * (j2 + 3 * i2) : 18 * (j2 + 2 * i2);
    const std::int32_t code = border_corner_code(a + b);
    if (code != 0) {
      const bool marked = vp.marked != 0 || fp.marked != 0;
      std::int32_t piece = family == Family::kDesert ? 363 + code
                           : family == Family::kAct4 ? 798 + code
                                                     : act1_piece(code, marked);
      if (family == Family::kAct1 && piece == 19) {
        piece = vp.marked == 1 && fp.marked == 1 ? 19 : vp.marked == 1 ? 20 : 21;
      }
      if (piece != 0) {
        place_preset(build, fp.x, fp.y, piece, -1, false);
        build.flags.add(fp.x, fp.y, marked ? 3u : 1u);
      }
    }
    if (f_index == build.border_head) break;
    v = f_index;
  }
  mark_outside_cells(build);
}

void mark_outside_cells(OutdoorBuild& build) {
  const std::int32_t w = build.cells_x;
  const std::int32_t h = build.cells_y;
  if (w <= 0 || h <= 0) return;
  struct Corner {
    std::int32_t x;
    std::int32_t y;
    std::int32_t row_step;
    std::int32_t col_step;
  };
  const Corner corners[] = {
      {0, 0, 1, 1}, {w - 1, 0, 1, -1}, {0, h - 1, -1, 1}, {w - 1, h - 1, -1, -1}};
  for (const Corner& c : corners) {
    for (std::int32_t row = c.y;
         row >= 0 && row < h && (build.flags.at(c.x, row) & kBorderCell) == 0; row += c.row_step) {
      for (std::int32_t col = c.x;
           col >= 0 && col < w && (build.flags.at(col, row) & kBorderCell) == 0;
           col += c.col_step) {
        build.flags.add(col, row, kBlockedCell);
      }
    }
  }
}

}  // namespace krv::game
