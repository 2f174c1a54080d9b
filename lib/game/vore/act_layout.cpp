// The backtracking search over a link table: directions drawn, positions by link kind.
#include "game/vore/act_layout.hpp"

#include <array>

#include "common/log/log.hpp"

namespace krv::game {

namespace {

struct Offset {
  std::int32_t dx = 0;
  std::int32_t dy = 0;
};

// Kind-10 offsets by dir + 2 x the kind-9 parent's dir.
constexpr std::array<Offset, 4> kKind10Offsets = {{{0, -160}, {-96, -64}, {-64, -96}, {-160, 0}}};

// Which (dir, flip) of level 1 fit which (dir, flip) of its parent.
constexpr std::array<std::uint8_t, 64> kTownPairing = [] {
  std::array<std::uint8_t, 64> t{};
  for (int i : {0, 1, 9, 19, 21, 24, 30, 31, 33, 39, 41, 53, 54, 56, 62, 63}) t[i] = 1;
  return t;
}();

struct FlagRule {
  std::int32_t level = 0;  // 0 matches every level
  std::int32_t not1 = 0;
  std::int32_t not2 = 0;
  std::int32_t dir = 0;
  std::int32_t next_dir = 0;
  std::int32_t flag = 0;
};

constexpr std::array<FlagRule, 15> kFlagRules = {{
    {0, 2, 3, 1, 0, 0x4},
    {0, 2, 3, 2, 3, 0x4},
    {0, 3, 17, 2, 1, 0x8},
    {0, 3, 17, 3, 0, 0x8},
    {0, 3, 17, 1, 1, 0x10},
    {0, 3, 17, 3, 3, 0x10},
    {2, 0, 0, 0, 0, 0x8},
    {2, 0, 0, 2, 2, 0x8},
    {2, 0, 0, 3, 0, 0x8},
    {2, 0, 0, 3, 2, 0x8},
    {2, 0, 0, 0, 1, 0x400},
    {2, 0, 0, 1, 1, 0x400},
    {2, 0, 0, 2, 1, 0x200},
    {2, 0, 0, 2, 2, 0x80},
    {2, 0, 0, 3, 2, 0x100},
}};

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Kinds 3 and the kinds without their own rule, by flip and dir.
Point side_position(const ActPlacement& q, std::int32_t w, std::int32_t h, std::int32_t dir,
                    std::int32_t flip) {
  if (flip == 1) {
    // clang-format off
    switch (dir) {
      case 0: return {q.x, q.bottom()};
      case 1: return {q.x - w, q.y + 8};
      case 2: return {q.right() - w, q.y - h};
      default: return {q.right(), q.bottom() - h - 8};
    }
    // clang-format on
  }
  // clang-format off
  switch (dir) {
    case 0: return {q.right() - w, q.bottom()};
    case 1: return {q.x - w, q.bottom() - h - 8};
    case 2: return {q.x, q.y - h};
    default: return {q.right(), q.y + 8};
  }
  // clang-format on
}

Point corner_position(const ActPlacement& q, std::int32_t w, std::int32_t h, std::int32_t dir) {
  // clang-format off
  switch (dir) {
    case 0: return {q.x - 16, q.bottom()};
    case 1: return {q.x - w, q.y - 16};
    case 2: return {q.right() + 16 - w, q.y - h};
    default: return {q.right(), q.bottom() + 16 - h};
  }
  // clang-format on
}

Point kind2_flat_position(const ActPlacement& q, std::int32_t w, std::int32_t h, std::int32_t dir) {
  // clang-format off
  switch (dir) {
    case 0: return {q.right() + 16 - w, q.bottom()};
    case 1: return {q.x - w, q.bottom() + 16 - h};
    case 2: return {q.x - 16, q.y - h};
    default: return {q.right(), q.y - 16};
  }
  // clang-format on
}

Point kind6_position(const ActPlacement& q, std::int32_t w, std::int32_t h, std::int32_t dir) {
  // clang-format off
  switch (dir) {
    case 0: return {q.x - w / 2 - 8, q.bottom()};
    case 1: return {q.x + w / 2 + 8, q.bottom()};
    case 2: return {q.x - w, q.y - h / 2 - 8};
    case 3: return {q.x - w, q.y + h / 2 + 8};
    case 4: return {q.x - w / 2 - 8, q.y - h};
    case 5: return {q.x + w / 2 + 8, q.y - h};
    case 6: return {q.right(), q.y - h / 2 - 8};
    default: return {q.right(), q.y + h / 2 + 8};
  }
  // clang-format on
}

Point kind7_position(const ActPlacement& q, std::int32_t w, std::int32_t h, std::int32_t dir) {
  // clang-format off
  switch (dir / 2) {
    case 0: return {q.x, q.bottom()};
    case 1: return {q.x - w, q.y};
    case 2: return {q.x, q.y - h};
    default: return {q.right(), q.y};
  }
  // clang-format on
}

void set_long_size(ActPlacement& p) {
  p.width = p.dir == 1 ? 160 : 64;
  p.height = p.dir == 1 ? 64 : 160;
}

}  // namespace

LevelDims find_level_dims(const LevelDimsMap& dims, std::int32_t level) {
  const auto it = dims.find(level);
  return it == dims.end() ? LevelDims{} : it->second;
}

bool rects_apart(const ActPlacement& a, const ActPlacement& b, std::int32_t gap) {
  // 64-bit so that placements made from outside sizes cannot overflow.
  const std::int64_t gap_x = a.x < b.x ? std::int64_t{b.x} - (std::int64_t{a.x} + a.width)
                                       : std::int64_t{a.x} - (std::int64_t{b.x} + b.width);
  const std::int64_t gap_y = a.y < b.y ? std::int64_t{b.y} - (std::int64_t{a.y} + a.height)
                                       : std::int64_t{a.y} - (std::int64_t{b.y} + b.height);
  return gap_x >= gap || gap_y >= gap;
}

ChainSearch::ChainSearch(const std::vector<ActLink>& links_in, const LevelDimsMap& dims_in,
                         rules::Rng rng_in, ChainRules rules_in)
    : links(links_in), dims(dims_in), rng(rng_in), rules(rules_in) {
  placements.reserve(links.size());
  for (const ActLink& link : links) {
    const LevelDims d = find_level_dims(dims, link.level);
    ActPlacement p;
    p.level = link.level;
    p.width = d.size_x;
    p.height = d.size_y;
    placements.push_back(p);
  }
  first_dir.assign(links.size(), -1);
  first_flip.assign(links.size(), -1);
}

bool ChainSearch::choose_link_dir(std::size_t i, bool with_flip, std::int32_t choices) {
  ActPlacement& p = placements[i];
  const std::int32_t m = first_dir[i];
  if (choices == 1) {
    if (m != -1) return false;
    p.dir = 3;
    first_dir[i] = 3;
    p.flip = static_cast<std::int32_t>(rng.next() & 1);
    first_flip[i] = p.flip;
    return true;
  }
  if (choices == 2) {
    if (m == -1) {
      p.dir = static_cast<std::int32_t>(rng.next() & 1) + 1;
      first_dir[i] = p.dir;
      return true;
    }
    const std::int32_t next = 3 - p.dir;
    if (next == m) return false;
    p.dir = next;
    return true;
  }
  const std::uint32_t mask = static_cast<std::uint32_t>(choices - 1);
  if (m == -1) {
    p.dir = static_cast<std::int32_t>(rng.next() & mask);
    first_dir[i] = p.dir;
    if (with_flip) {
      p.flip = static_cast<std::int32_t>(rng.next() & 1);
      first_flip[i] = p.flip;
    }
    return true;
  }
  if (!with_flip) {
    const std::int32_t next =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(p.dir) + 1) & mask);
    if (next == m) return false;
    p.dir = next;
    return true;
  }
  const std::int32_t next_dir = (p.dir + p.flip) & 3;
  const std::int32_t next_flip = (p.flip + 1) & 1;
  if (next_dir == m && next_flip == first_flip[i]) return false;
  p.dir = next_dir;
  p.flip = next_flip;
  return true;
}

bool ChainSearch::place_link(std::size_t i) {
  const ActLink& link = links[i];
  ActPlacement& p = placements[i];
  // Kinds 0 and 11 have no parent; a parent index outside the table reads as an empty placement.
  const ActPlacement q =
      link.parent >= 0 && static_cast<std::size_t>(link.parent) < placements.size()
          ? placements[static_cast<std::size_t>(link.parent)]
          : ActPlacement{};
  const auto dims_it = dims.find(link.level);
  switch (link.rule) {
    case 0:
      p.dir = -1;
      if (dims_it != dims.end()) {
        p.x = dims_it->second.offset_x;
        p.y = dims_it->second.offset_y;
      }
      return true;
    case 11:
      p.dir = static_cast<std::int32_t>(rng.next() & 1);
      first_dir[i] = p.dir;
      set_long_size(p);
      if (dims_it != dims.end()) {
        p.x = dims_it->second.offset_x;
        p.y = dims_it->second.offset_y;
      }
      return true;
    case 9:
      p.dir = static_cast<std::int32_t>(rng.next() & 1);
      first_dir[i] = p.dir;
      set_long_size(p);
      p.x = q.x - p.width;
      p.y = q.bottom() - p.height - 16;
      return true;
    case 10: {
      if (first_dir[i] == -1) {
        p.dir = static_cast<std::int32_t>(rng.next() & 1);
        first_dir[i] = p.dir;
      } else {
        const std::int32_t flipped = p.dir == 0 ? 1 : 0;
        if (flipped == first_dir[i]) return false;
        p.dir = flipped;
      }
      set_long_size(p);
      const std::int32_t index = p.dir + 2 * q.dir;
      const Offset off =
          index >= 0 && index < 4 ? kKind10Offsets[static_cast<std::size_t>(index)] : Offset{};
      p.x = q.x + off.dx;
      p.y = q.y + off.dy;
      return true;
    }
    case 4:
      p.dir = 0;
      p.x = q.x;
      p.y = q.bottom();
      return true;
    default:
      break;
  }

  bool with_flip = false;
  std::int32_t choices = 4;
  switch (link.rule) {
    case 2:
    case 3:
      with_flip = true;
      break;
    case 5:
      choices = 2;
      break;
    case 6:
    case 7:
      choices = 8;
      break;
    case 8:
      with_flip = true;
      choices = 1;
      break;
    default:
      break;
  }
  if (!choose_link_dir(i, with_flip, choices)) return false;
  if (link.rule == 2) {
    p.width = (p.dir & 1) != 0 ? 96 : 56;
    p.height = (p.dir & 1) != 0 ? 56 : 96;
  }
  const std::int32_t w = p.width;
  const std::int32_t h = p.height;
  Point at;
  // clang-format off
  switch (link.rule) {
    case 1: at = corner_position(q, w, h, p.dir); break;
    case 2:
      at = p.flip == 1 ? corner_position(q, w, h, p.dir) : kind2_flat_position(q, w, h, p.dir);
      break;
    case 5: at = p.dir == 1 ? Point{q.x - w, q.y} : Point{q.x, q.y - h}; break;
    case 6: at = kind6_position(q, w, h, p.dir); break;
    case 7: at = kind7_position(q, w, h, p.dir); break;
    case 8:
      at = {q.right(), p.flip == 1 ? q.bottom() - h + 8 : q.y - 8};
      // Set for good: a reset of the entry leaves the bit.
      p.flags |= p.flip == 1 ? 0x800000 : 0x400000;
      break;
    default: at = side_position(q, w, h, p.dir, p.flip); break;
  }
  // clang-format on
  p.x = at.x;
  p.y = at.y;
  return true;
}

bool ChainSearch::accepted(std::size_t i) const {
  const ActPlacement& p = placements[i];
  const ActLink& link = links[i];
  for (std::size_t j = 0; j < i; ++j) {
    if (static_cast<std::int64_t>(j) == link.parent) continue;
    if (!rects_apart(p, placements[j], 0)) return false;
  }
  if (rules.keep_out && i > 0) {
    ActPlacement band = placements[0];
    band.y -= 200;
    band.height += 200;
    return rects_apart(band, p, 0);
  }
  if (!rules.link_rules) return true;
  if (link.level == 1) {
    const ActPlacement q =
        link.parent >= 0 && static_cast<std::size_t>(link.parent) < placements.size()
            ? placements[static_cast<std::size_t>(link.parent)]
            : ActPlacement{};
    const std::int32_t index = p.dir + 4 * p.flip + 8 * q.dir + 32 * q.flip;
    return index >= 0 && index < 64 && kTownPairing[static_cast<std::size_t>(index)] == 1;
  }
  if (link.level == 17) {
    for (std::size_t j = 0; j < links.size(); ++j) {
      if (j != i && links[j].parent == link.parent && placements[j].dir == p.dir) return false;
    }
  }
  return true;
}

void ChainSearch::mark_flags() {
  for (std::size_t j = 0; j < placements.size(); ++j) {
    ActPlacement& p = placements[j];
    const std::int32_t next = j + 1 < placements.size() ? placements[j + 1].dir : -1;
    const auto it = dims.find(p.level);
    if (it == dims.end() || !it->second.outdoor) continue;
    for (const FlagRule& rule : kFlagRules) {
      if ((rule.level == 0 || rule.level == p.level) && rule.not1 != p.level &&
          rule.not2 != p.level && rule.dir == p.dir && rule.next_dir == next) {
        p.flags |= rule.flag;
      }
    }
  }
}

bool ChainSearch::run() {
  const std::int64_t n = static_cast<std::int64_t>(links.size());
  std::int64_t i = 0;
  bool finished = true;
  while (i >= 0 && i < n) {
    // An entry with one position that keeps failing a test would be placed again forever.
    if (++steps > max_steps) {
      log_warning("vore: act layout search stopped after {} steps at level {}", max_steps,
                  links[static_cast<std::size_t>(i)].level);
      finished = false;
      break;
    }
    const auto at = static_cast<std::size_t>(i);
    if (!place_link(at)) {
      first_flip[at] = -1;
      first_dir[at] = -1;
      placements[at].dir = -1;
      placements[at].flip = 0;
      --i;
      continue;
    }
    if (!rules.no_overlap || accepted(at)) ++i;
  }
  if (rules.mark_flags) mark_flags();
  return finished;
}

ActLayout lay_level_chain(const std::vector<ActLink>& links, const LevelDimsMap& dims,
                          rules::Rng rng, bool link_rules, bool mark_flags, bool no_overlap,
                          bool keep_out) {
  ChainSearch search(links, dims, rng, {link_rules, mark_flags, no_overlap, keep_out});
  search.run();
  return std::move(search.placements);
}

}  // namespace krv::game
