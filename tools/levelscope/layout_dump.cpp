// Placement lines by act: sorted by level id, except act 3, which keeps the layout's order.
#include "levelscope/layout_dump.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "game/vore/act_layouts.hpp"

namespace krv::game {

namespace {

void placement_line(std::string& out, const ActPlacement& p) {
  fmt::format_to(std::back_inserter(out), "level {} at {},{} size {}x{}\n", p.level, p.x, p.y,
                 p.width, p.height);
}

void sorted_lines(std::string& out, ActLayout placements) {
  std::stable_sort(placements.begin(), placements.end(),
                   [](const ActPlacement& a, const ActPlacement& b) { return a.level < b.level; });
  for (const ActPlacement& p : placements) placement_line(out, p);
}

}  // namespace

LayoutDump dump_layout(const LevelDimsMap& dims, std::uint32_t seed, std::int32_t level) {
  LayoutDump dump;
  std::string& out = dump.text;
  if (level >= 40 && level <= 74) {
    const ActLayout act2 = lay_act2(dims, rules::act_rng(seed));
    sorted_lines(out, act2);
    fmt::format_to(std::back_inserter(out), "town file {}\n", act2_town_file(act2));
    rules::Rng rng = rules::act_rng(seed);
    const auto [a, b] = pick_tomb_levels(rng);
    fmt::format_to(std::back_inserter(out), "tombs {} {}\n", a, b);
    return dump;
  }
  if (level >= 75 && level <= 102) {
    const Act3Layout act3 = lay_act3(dims, rules::act_rng(seed));
    for (const ActPlacement& p : act3.placements) {
      placement_line(out, p);
      if (p.level < 76 || p.level > 78) continue;
      const JungleCells& jungle = act3.jungle[static_cast<std::size_t>(p.level - 76)];
      out += "  cells";
      for (const std::int32_t cell : jungle.cells)
        fmt::format_to(std::back_inserter(out), " {}", cell);
      fmt::format_to(std::back_inserter(out), " specials {}\n", jungle.big_cells);
    }
    fmt::format_to(std::back_inserter(out), "roll {}\n", act3.parity);
    dump.stats =
        fmt::format("stats {} tries {} failed {}\n", seed, act3.attempts, act3.failed ? 1 : 0);
    return dump;
  }
  ActLayout placements;
  if (level < 40) {
    placements = lay_act1(dims, rules::act_rng(seed));
  } else if (level <= 108) {
    placements = lay_act4(dims, rules::act_rng(seed));
  } else {
    placements = lay_act5(dims, rules::act_rng(seed));
  }
  std::erase_if(placements, [](const ActPlacement& p) { return p.level == 1; });
  sorted_lines(out, std::move(placements));
  return dump;
}

}  // namespace krv::game
