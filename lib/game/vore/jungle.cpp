// Act-3 jungle: blocks hung on each other, a walk per block, exits between cells, Defs per cell.
#include "game/vore/jungle.hpp"

#include <algorithm>
#include <array>

#include "common/log/log.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kCell = 32;

// Directions up, down, right, left.
constexpr std::array<std::int32_t, 4> kPathBits = {8, 4, 2, 1};
constexpr std::array<std::int32_t, 4> kSideBits = {0x80, 0x40, 0x20, 0x10};

// Defs of a path with one side exit, by path bits and side bit 0x10, 0x20, 0x40, 0x80.
constexpr std::array<std::array<std::int32_t, 4>, 15> kPathDefs = {{
    {0, 0, 0, 0},
    {0, 545, 546, 547},
    {548, 0, 549, 550},
    {0, 0, 551, 552},
    {553, 554, 0, 555},
    {0, 556, 0, 557},
    {558, 0, 0, 559},
    {0, 0, 0, 560},
    {561, 562, 563, 0},
    {0, 564, 565, 0},
    {566, 0, 567, 0},
    {0, 0, 568, 0},
    {569, 570, 0, 0},
    {0, 571, 0, 0},
    {572, 0, 0, 0},
}};

// Defs of cells with side exits only, by flags >> 4.
constexpr std::array<std::int32_t, 16> kSideDefs = {0,   575, 576, 577, 578, 579, 580, 0,
                                                    581, 582, 583, 0,   584, 0,   0,   0};

struct Layers {
  JungleGrid& g;

  std::int64_t neighbour(std::int64_t k, int dir) const {
    // clang-format off
    switch (dir) {
      case 0: return k - g.width;
      case 1: return k + g.width;
      case 2: return k + 1;
      default: return k - 1;
    }
    // clang-format on
  }
  static std::int32_t get(const std::vector<std::int32_t>& v, std::int64_t k) {
    return k >= 0 && static_cast<std::uint64_t>(k) < v.size() ? v[static_cast<std::size_t>(k)] : 0;
  }
  static void set(std::vector<std::int32_t>& v, std::int64_t k, std::int32_t value) {
    if (k >= 0 && static_cast<std::uint64_t>(k) < v.size()) v[static_cast<std::size_t>(k)] = value;
  }
  static void add_bits(std::vector<std::int32_t>& v, std::int64_t k, std::int32_t bits) {
    if (k >= 0 && static_cast<std::uint64_t>(k) < v.size()) v[static_cast<std::size_t>(k)] |= bits;
  }
};

bool path_cell(std::int32_t flags) { return flags >= 1 && flags <= 14; }

// The side of the path the block's walk looks to: right from column 0, left from column 1.
std::int32_t side_step(std::int32_t o) { return o == 0 ? 1 : -1; }

struct BlockWalk {
  JungleGrid& g;
  const JungleBlock& block;
  std::int32_t cols = 0;
  std::int32_t rows = 0;
  std::int32_t count = 0;

  // Fills the block, marks its entrance and its children's exits, then walks up.
  void run(std::int32_t b, std::int32_t& o, const std::vector<JungleBlock>& blocks,
           rules::Rng& rng) {
    const std::int32_t row_end = block.row0 + rows - 1;
    for (std::int32_t row = block.row0; row <= row_end; ++row) {
      for (std::int32_t col = block.col0; col < block.col0 + cols; ++col) {
        const std::int64_t k = g.index(row, col);
        Layers::set(g.owner, k, b + 1);
        Layers::set(g.number, k, 0);
        Layers::set(g.mark, k, 0);
        Layers::set(g.flags, k, 0);
      }
    }
    std::int32_t c = block.col0 + o;
    count = b == 0 ? 0 : 1;
    if (b > 0) {
      Layers::set(g.mark, g.index(row_end, c), 1);
      Layers::set(g.mark, g.index(row_end, c + side_step(o)), 2);
    }
    for (const std::int32_t child : block.children) {
      const std::int32_t side = blocks[static_cast<std::size_t>(child)].side;
      const std::int32_t row = block.row0 + (side == 0 ? 0 : (side <= 2 ? 3 : 1));
      const std::int32_t col = block.col0 + ((side == 2 || side == 4) ? 1 : 0);
      Layers::set(g.mark, g.index(row, col), 1);
    }
    std::int32_t number = 100 * b + 100;
    std::int32_t k = 0;
    std::int32_t row = row_end;
    while (row >= block.row0) {
      Layers::set(g.number, g.index(row, c), number++);
      bool up = k == 0 || row == block.row0;
      if (!up) up = rng.next() % 3 != 0;
      if (up) {
        ++k;
        const std::int64_t beside = g.index(row, c + side_step(o));
        if (k > 1 && row > 1 && Layers::get(g.mark, beside) == 0) {
          Layers::set(g.mark, beside, 2);
          ++count;
        }
        --row;
      } else {
        k = 0;
        c += side_step(o);
        o = 1 - o;
      }
    }
  }

  // Clears the i-th side candidate of the block, rows then columns.
  void drop_candidate(std::int32_t i) {
    const std::int32_t row_end = block.row0 + rows - 1;
    for (std::int32_t row = block.row0; row <= row_end; ++row) {
      for (std::int32_t col = block.col0; col < block.col0 + cols; ++col) {
        const std::int64_t k = g.index(row, col);
        if (Layers::get(g.mark, k) != 2) continue;
        if (i-- == 0) {
          Layers::set(g.mark, k, 0);
          return;
        }
      }
    }
  }
};

void flags_pass(JungleGrid& g) {
  Layers l{g};
  const std::int64_t total = std::int64_t{g.width} * g.height;
  for (std::int64_t k = 0; k < total; ++k) {
    std::int32_t f = 0;
    if (Layers::get(g.mark, k) == 1) {
      const std::int32_t m = Layers::get(g.owner, k);
      int best = -1;
      std::int32_t best_number = 0;
      for (int d = 0; d < 4; ++d) {
        const std::int64_t n = l.neighbour(k, d);
        const std::int32_t num = Layers::get(g.number, n);
        if (Layers::get(g.owner, n) == m && num != 0 && (best < 0 || num < best_number)) {
          best = d;
          best_number = num;
        }
      }
      switch (best) {
        case 0:
          Layers::add_bits(g.flags, l.neighbour(k, 0), 4);
          f = 8;
          break;
        case 1:
          Layers::add_bits(g.flags, l.neighbour(k, 1), 8);
          f = 4;
          break;
        case 2:
          Layers::add_bits(g.flags, l.neighbour(k, 2), 1);
          f = 2;
          break;
        case 3:
          Layers::add_bits(g.flags, l.neighbour(k, 3), 2);
          f = 1;
          break;
        default:
          break;
      }
      for (int d = 0; d < 4; ++d) {
        const std::int64_t n = l.neighbour(k, d);
        if (Layers::get(g.mark, n) == 1 && Layers::get(g.owner, n) != m) f |= kPathBits[d];
      }
    }
    const std::int32_t own = Layers::get(g.number, k);
    if (own != 0) {
      for (int d = 0; d < 4; ++d) {
        const std::int32_t diff = Layers::get(g.number, l.neighbour(k, d)) - own;
        if (diff == 1 || diff == -1) f |= kPathBits[d];
      }
    }
    Layers::add_bits(g.flags, k, f);
  }
}

// False when a side candidate finds no path cell of its own block: the attempt is abandoned.
bool side_exit_pass(JungleGrid& g, rules::Rng& rng) {
  Layers l{g};
  const std::int64_t total = std::int64_t{g.width} * g.height;
  for (std::int64_t k = 0; k < total; ++k) {
    const std::uint32_t s = rng.next() & 3;
    if (Layers::get(g.mark, k) != 2) continue;
    const std::int32_t f0 = Layers::get(g.flags, k);
    const std::int32_t m = Layers::get(g.owner, k);
    std::int32_t f = f0;
    for (std::uint32_t i = 0; i < 4; ++i) {
      const int d = static_cast<int>((i + s) & 3);
      const std::int64_t n = l.neighbour(k, d);
      if (Layers::get(g.owner, n) == m && path_cell(Layers::get(g.flags, n))) {
        f |= kSideBits[static_cast<std::size_t>(d)];
        break;
      }
    }
    if (f == 0) return false;
    if (f0 == 0) {
      bool found = false;
      for (std::uint32_t i = 0; i < 4; ++i) {
        const int d = static_cast<int>((s + i) & 3);
        const std::int64_t n = l.neighbour(k, d);
        if (Layers::get(g.owner, n) != m && Layers::get(g.mark, n) == 2) {
          f |= kSideBits[static_cast<std::size_t>(d)];
          found = true;
          break;
        }
      }
      const std::uint32_t r2 = rng.next();
      const std::uint32_t r3 = rng.next();
      if ((r2 & 1) != 0 && !found) {
        for (std::uint32_t i = 0; i < 4; ++i) {
          const int d = static_cast<int>((i + (r3 & 3)) & 3);
          const std::int32_t bit = kSideBits[static_cast<std::size_t>(d)];
          if (path_cell(Layers::get(g.flags, l.neighbour(k, d))) && (f & bit) == 0) {
            f |= bit;
            break;
          }
        }
      }
    }
    if ((f & 0x80) != 0) Layers::add_bits(g.flags, l.neighbour(k, 0), 0x40);
    if ((f & 0x40) != 0) Layers::add_bits(g.flags, l.neighbour(k, 1), 0x80);
    if ((f & 0x20) != 0) Layers::add_bits(g.flags, l.neighbour(k, 2), 0x10);
    if ((f & 0x10) != 0) Layers::add_bits(g.flags, l.neighbour(k, 3), 0x20);
    Layers::set(g.mark, k, 0);
    Layers::add_bits(g.flags, k, f);
  }
  return true;
}

}  // namespace

void JungleGrid::reset(std::int32_t w, std::int32_t h) {
  width = w;
  height = h;
  const auto size = static_cast<std::size_t>(std::int64_t{w} * h);
  owner.assign(size, 0);
  number.assign(size, 0);
  mark.assign(size, 0);
  flags.assign(size, 0);
}

void JungleGrid::clear() { reset(width, height); }

std::int32_t jungle_cell_def(std::int32_t v, bool& failed) {
  if (v == 0) return 0;
  std::int32_t d = v & 15;
  std::int32_t def = 0;
  if (d != 0 && v < 16) {
    def = d + 529;
  } else if (d != 0) {
    for (std::size_t col = 0; col < 4; ++col) {
      const std::int32_t bit = 0x10 << col;
      if ((v & bit) == 0) continue;
      if (d >= 1 && d <= 14) {
        d = kPathDefs[static_cast<std::size_t>(d)][col];
      } else {
        if (bit == 0x80) failed = true;
        d = 0;
      }
    }
    def = d;
  } else {
    const std::int32_t side = v >> 4;
    def = side >= 0 && side < 16 ? kSideDefs[static_cast<std::size_t>(side)] : 0;
  }
  if (def == 0) failed = true;
  return def;
}

Act3Layout lay_jungle(const LevelDimsMap& dims, rules::Rng& rng) {
  Act3Layout out;
  out.parity = static_cast<std::int32_t>(rng.next() & 1);
  const LevelDims d75 = find_level_dims(dims, 75);
  ActPlacement p75;
  p75.level = 75;
  p75.x = d75.offset_x;
  p75.y = d75.offset_y;
  p75.width = d75.size_x;
  p75.height = d75.size_y;
  out.placements.push_back(p75);

  const LevelDims d76 = find_level_dims(dims, 76);
  const std::int32_t bw = d76.size_x;
  const std::int32_t bh = d76.size_y;
  const std::int32_t cols = bw / kCell;
  const std::int32_t rows = bh / kCell;
  if (cols < 2 || rows < 4) {
    out.failed = true;
    return out;
  }

  std::vector<JungleBlock> blocks(1);
  blocks[0].x = p75.x;
  blocks[0].y = p75.y - bh;
  std::int32_t min_x = blocks[0].x;
  std::int32_t min_y = blocks[0].y;
  std::int32_t max_right = blocks[0].x + bw;
  const std::int32_t t1 = -bh / 3;
  const std::int32_t t2 = -2 * bh / 3;
  const std::array<std::array<std::int32_t, 2>, 5> offsets = {
      {{0, -bh}, {-bw, t1}, {bw, t1}, {-bw, t2}, {bw, t2}}};
  std::int32_t passes = 0;
  while (blocks.size() < 3) {
    // Every pass draws; a cap keeps odd sizes from drawing forever.
    if (++passes > kMaxJungleBlockPasses) {
      log_warning("vore: act 3 jungle blocks not placed after {} tries", kMaxJungleBlockPasses);
      out.failed = true;
      return out;
    }
    const auto n = static_cast<std::uint32_t>(blocks.size());
    const std::uint32_t parent = rules::reduce_draw(rng.next(), n);
    const std::uint32_t side = rng.next() % 5;
    ActPlacement candidate;
    candidate.x = blocks[parent].x + offsets[side][0];
    candidate.y = blocks[parent].y + offsets[side][1];
    candidate.width = bw;
    candidate.height = bh;
    const bool apart = std::all_of(blocks.begin(), blocks.end(), [&](const JungleBlock& b) {
      ActPlacement r;
      r.x = b.x;
      r.y = b.y;
      r.width = bw;
      r.height = bh;
      return rects_apart(r, candidate, 0);
    });
    if (!apart) continue;
    blocks[parent].children.push_back(static_cast<std::int32_t>(n));
    JungleBlock block;
    block.x = candidate.x;
    block.y = candidate.y;
    block.side = static_cast<std::int32_t>(side);
    blocks.push_back(block);
    min_x = std::min(min_x, candidate.x);
    min_y = std::min(min_y, candidate.y);
    max_right = std::max(max_right, candidate.x + bw);
  }
  const std::int32_t gw = (max_right - min_x) / kCell + 2;
  const std::int32_t gh = (p75.y - min_y) / kCell + 2;
  for (JungleBlock& b : blocks) {
    b.col0 = (b.x - min_x) / kCell + 1;
    b.row0 = (b.y - min_y) / kCell + 1;
  }

  JungleGrid grid;
  grid.reset(gw, gh);
  for (;;) {
    if (++out.attempts > kMaxJungleAttempts) {
      out.failed = true;
      return out;
    }
    grid.clear();
    for (std::int32_t b = 0; b < 3; ++b) {
      const JungleBlock& block = blocks[static_cast<std::size_t>(b)];
      std::int32_t o = b == 0 ? static_cast<std::int32_t>(rng.next() & 1) : (block.side & 1);
      BlockWalk walk{grid, block, cols, rows};
      for (;;) {
        walk.run(b, o, blocks, rng);
        if (walk.count >= 2) break;
        // A walk with too few side candidates is walked again from where its column ended.
        if (++out.attempts > kMaxJungleAttempts) {
          out.failed = true;
          return out;
        }
      }
      while (walk.count > 3) {
        const auto i = static_cast<std::int32_t>(
            rules::reduce_draw(rng.next(), static_cast<std::uint32_t>(walk.count)));
        --walk.count;
        walk.drop_candidate(i);
      }
    }
    flags_pass(grid);
    if (side_exit_pass(grid, rng)) break;
  }

  std::vector<std::int32_t> defs(grid.flags.size());
  for (std::size_t k = 0; k < defs.size(); ++k) {
    defs[k] = jungle_cell_def(grid.flags[k], out.failed);
  }
  for (JungleBlock& b : blocks) {
    for (std::int32_t row = b.row0; row < b.row0 + rows; ++row) {
      for (std::int32_t col = b.col0; col < b.col0 + cols; ++col) {
        const std::int32_t def = Layers::get(defs, grid.index(row, col));
        b.cells.push_back(def);
        if (def > 574) ++b.big_cells;
      }
    }
  }
  std::stable_sort(blocks.begin(), blocks.end(),
                   [](const JungleBlock& a, const JungleBlock& b) { return a.y > b.y; });
  for (std::size_t i = 0; i < 3; ++i) {
    ActPlacement p;
    p.level = 76 + static_cast<std::int32_t>(i);
    p.x = blocks[i].x;
    p.y = blocks[i].y;
    p.width = bw;
    p.height = bh;
    out.placements.push_back(p);
    out.jungle[i] = {std::move(blocks[i].cells), blocks[i].big_cells};
  }
  return out;
}

}  // namespace krv::game
