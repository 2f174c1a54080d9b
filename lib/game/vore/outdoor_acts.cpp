// The scripts of the act-2 desert, the act-3 jungle and Velmoor, and the act-4 plains and sanctum.
#include "game/vore/outdoor_acts.hpp"

#include <array>
#include <initializer_list>

#include <fmt/core.h>

#include "game/vore/outdoor_stamps.hpp"

namespace krv::game {
namespace {

// Files of the first three special jungle blocks, by the variant draw.
constexpr std::array<std::array<std::int32_t, 3>, 6> kJungleFiles = {
    {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
constexpr std::int32_t kFirstSpecialBlock = 575;

struct Placement {
  std::int32_t def;
  std::int32_t file;
  std::int32_t x;
  std::int32_t y;
};

constexpr std::array<std::array<Placement, 5>, 8> kRiverTemplates = {{
    {{{376, 1, 0, 4}, {378, -1, 2, 4}, {377, -1, 4, 4}, {377, -1, 6, 4}, {376, 2, 8, 4}}},
    {{{376, 1, 0, 4}, {377, -1, 2, 4}, {378, -1, 4, 4}, {377, -1, 6, 4}, {376, 2, 8, 4}}},
    {{{376, 1, 0, 4}, {377, -1, 2, 4}, {377, -1, 4, 4}, {378, -1, 6, 4}, {376, 2, 8, 4}}},
    {{{376, 2, 8, 4}, {377, -1, 6, 4}, {382, -1, 4, 4}, {381, -1, 4, 6}, {379, 2, 4, 8}}},
    {{{376, 2, 8, 4}, {378, -1, 6, 4}, {382, -1, 4, 4}, {380, -1, 4, 6}, {379, 2, 4, 8}}},
    {{{379, 1, 4, 0}, {381, -1, 4, 2}, {380, -1, 4, 4}, {380, -1, 4, 6}, {379, 2, 4, 8}}},
    {{{379, 1, 4, 0}, {380, -1, 4, 2}, {381, -1, 4, 4}, {380, -1, 4, 6}, {379, 2, 4, 8}}},
    {{{379, 1, 4, 0}, {380, -1, 4, 2}, {380, -1, 4, 4}, {381, -1, 4, 6}, {379, 2, 4, 8}}},
}};

constexpr Placement kLevel46[] = {{384, 0, 8, 0}, {383, 2, 6, 0}, {383, 1, 4, 0},
                                  {383, 0, 2, 0}, {387, 0, 0, 0}, {385, 0, 0, 2},
                                  {385, 1, 0, 4}, {385, 2, 0, 6}, {386, 0, 0, 8}};

constexpr std::array<std::array<std::int32_t, 5>, 5> kSanctum = {{{836, 836, 836, 836, 836},
                                                                  {836, 836, 861, 836, 836},
                                                                  {836, 858, 862, 859, 836},
                                                                  {836, 836, 860, 836, 836},
                                                                  {836, 836, 857, 836, 836}}};

void place_at(OutdoorBuild& build, const Placement& p) {
  place_preset(build, p.x, p.y, p.def, p.file, false);
}

void place_random(OutdoorBuild& build, std::int32_t def) {
  place_preset_randomly(build, def, -1, 0, 15);
}

void stamp_types(OutdoorBuild& build, std::initializer_list<std::int32_t> types) {
  for (std::int32_t type : types) stamp_lvlsub_type(build, type);
}

void velmoor_tail(OutdoorBuild& build, std::int32_t fill, std::int32_t edge) {
  place_preset_randomly(build, fill, 0, 0, 15);
  place_preset_randomly(build, fill, 1, 0, 15);
  place_preset_randomly(build, 631, 0, 0, 15);
  scatter_presets(build, edge, edge, 4);
  scatter_presets(build, edge - 2, edge - 1, 0);
  scatter_presets(build, edge - 3, edge - 3, 0);
}

}  // namespace

void place_jungle(OutdoorBuild& build) {
  const std::int32_t id = build.level();
  const std::vector<std::int32_t>& cells = build.def.jungle_cells;
  // Rows of one special preset take two entries, so a short list is read as zeros past its end.
  auto entry = [&](std::int64_t i) {
    return i >= 0 && i < static_cast<std::int64_t>(cells.size())
               ? cells[static_cast<std::size_t>(i)]
               : 0;
  };
  const std::int32_t bw = build.def.placement.width / 32;
  const std::int32_t bh = build.def.placement.height / 32;
  if (static_cast<std::int64_t>(cells.size()) < std::int64_t{bw} * bh) {
    add_warning(build, fmt::format("vore: jungle level {} without its cells", id));
    return;
  }
  const std::uint32_t r = build.rng.next();
  const std::uint32_t u = build.def.jungle_big_cells == 3 ? r % 6 : r & 1u;
  std::int64_t i = 0;
  std::size_t k = 0;
  for (std::int32_t j = 0; j < bh; ++j) {
    if (id == 76 && j == bh - 1) {
      place_preset(build, 0, 4 * j, 573,
                   entry(static_cast<std::int64_t>(cells.size()) - 1) == 0 ? 1 : 0, false);
      i += 2;
      continue;
    }
    if (id == 78 && j == 0) {
      place_preset(build, 0, 0, 574, entry(1) == 0 ? 1 : 0, false);
      i += 2;
      continue;
    }
    for (std::int32_t b = 0; b < bw; ++b) {
      std::int32_t g = entry(i++);
      std::int32_t file = -1;
      if (g >= kFirstSpecialBlock && k < 3) {
        g += 10 * id - 760;
        file = kJungleFiles[u][k++];
      }
      if (g != 0) place_preset(build, 4 * b, 4 * j, g, file, false);
    }
  }
}

void place_velmoor_walls(OutdoorBuild& build, std::int32_t base, std::int32_t top_gate,
                         std::int32_t bottom_gate, bool wide_top, bool wide_bottom, bool pairwise) {
  const std::int32_t right = build.cells_x - 1;
  const std::int32_t bottom = build.cells_y - 1;
  auto put = [&](std::int32_t x, std::int32_t y, std::int32_t def) {
    place_preset(build, x, y, def, -1, false);
  };
  auto row = [&](std::int32_t y, std::int32_t piece, std::int32_t gate_piece, std::int32_t gate,
                 bool wide) {
    for (std::int32_t x = 1; x < right;) {
      const bool at_gate = x == gate;
      put(x, y, at_gate ? gate_piece : piece);
      x += at_gate && wide ? 2 : 1;
    }
  };
  if (pairwise) {
    for (std::int32_t x = 1; x < right; ++x) {
      put(x, 0, x == top_gate ? base + 8 : base);
      put(x, bottom, x == bottom_gate ? base + 9 : base + 1);
    }
  } else if (right > 1) {
    row(0, base, base + 8, top_gate, wide_top);
    row(bottom, base + 1, base + 9, bottom_gate, wide_bottom);
  }
  for (std::int32_t y = 1; y < bottom; ++y) {
    put(right, y, base + 2);
    put(0, y, base + 3);
  }
  put(0, 0, base + 5);
  put(right, 0, base + 4);
  put(0, bottom, base + 7);
  put(right, bottom, base + 6);
}

void place_velmoor(OutdoorBuild& build) {
  const std::int32_t w = build.cells_x;
  const std::int32_t c = (w - 1) / 2;
  const bool side = build.def.parity != 0;
  const std::int32_t top = side ? 1 : w - 2;
  const std::int32_t other = side ? w - 2 : 1;
  switch (build.level()) {
    case 79:
      place_velmoor_walls(build, 605, top, c, false, true, false);
      place_preset_randomly(build, 631, 0, 0, 15);
      scatter_presets(build, 618, 618, 4);
      scatter_presets(build, 616, 617, 0);
      scatter_presets(build, 615, 615, 0);
      break;
    case 80:
      place_velmoor_walls(build, 619, other, top, false, false, true);
      place_preset(build, 3, 3, 629, 0, false);
      place_preset(build, w - 4, 3, 629, 1, false);
      velmoor_tail(build, 630, 635);
      break;
    case 81:
      place_velmoor_walls(build, 636, c, other, true, false, false);
      place_preset(build, 3, build.cells_y - 4, 646, 0, false);
      place_preset(build, w - 4, build.cells_y - 4, 646, 1, false);
      velmoor_tail(build, 647, 651);
      break;
    case 82:
      place_preset(build, 0, 0, 652, 0, false);
      break;
    case 83: {
      constexpr Placement kPieces[] = {{653, -1, 0, 0}, {654, -1, 2, 0}, {655, -1, 6, 0},
                                       {656, -1, 0, 4}, {657, -1, 2, 4}, {658, -1, 6, 4}};
      for (const Placement& p : kPieces) place_at(build, p);
      break;
    }
    default:
      break;
  }
}

void place_river_template(OutdoorBuild& build) {
  const std::uint32_t t = build.rng.next() & 7u;
  for (const Placement& p : kRiverTemplates[t]) place_at(build, p);
}

void place_rotating(OutdoorBuild& build, const std::vector<std::int32_t>& defs, bool every_file) {
  if (defs.empty()) return;
  const std::size_t n = defs.size();
  const std::uint32_t s = build.rng.below(static_cast<std::int32_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t def = defs[(s + i) % n];
    if (!every_file) {
      place_random(build, def);
      continue;
    }
    const LvlPrestDef* p = find_prest_def(build, def);
    if (p == nullptr) continue;
    std::int32_t files = p->files;
    if (files > kMaxRotatingFiles) {
      add_warning(build, fmt::format("vore: LvlPrest def {} has more than {} files", def,
                                     kMaxRotatingFiles));
      files = kMaxRotatingFiles;
    }
    for (std::int32_t j = 0; j < files; ++j) place_preset_randomly(build, def, j, 0, 15);
  }
}

void place_desert(OutdoorBuild& build) {
  auto shrines = [&] { mark_shrine_cells(build, 5); };
  auto waypoint = [&] { mark_waypoint_cell(build); };
  auto p = [&](const std::vector<std::int32_t>& defs) { place_rotating(build, defs, false); };
  auto pf = [&](const std::vector<std::int32_t>& defs) { place_rotating(build, defs, true); };
  switch (build.level()) {
    case 41:
      for (const LevelNeighbour& n : build.neighbours) {
        if (n.placement.level != 40) continue;
        if (n.side == 3) {
          place_preset(build, 0, build.cells_y - 1, 363, -1, false);
        } else {
          place_preset(build, build.cells_x - 1, 0, 362, -1, false);
        }
        break;
      }
      stamp_types(build, {2, 1, 3});
      place_random(build, 388);
      shrines();
      p({395, 411, 401, 402, 399, 398, 403});
      break;
    case 42:
      place_river_template(build);
      stamp_types(build, {2, 1, 3});
      place_random(build, 388);
      waypoint();
      shrines();
      p({395, 411, 400, 398});
      pf({404, 405, 406, 407});
      break;
    case 43:
      place_river_template(build);
      stamp_types(build, {2, 1, 3});
      place_random(build, 390);
      p({396, 397});
      waypoint();
      shrines();
      p({411, 399, 398, 403});
      pf({395});
      pf({395});
      break;
    case 44:
      place_river_template(build);
      stamp_types(build, {2, 1, 3});
      place_random(build, 412);
      p({413, 408, 409, 410});
      waypoint();
      shrines();
      p({395, 400, 398, 404, 405});
      pf({411});
      pf({411});
      break;
    case 45:
      place_random(build, 389);
      break;
    case 46:
      for (const Placement& at : kLevel46) place_at(build, at);
      place_preset(build, 4, 4, 394, -1, false);
      stamp_types(build, {2, 1, 3});
      shrines();
      p({401, 402, 406, 407, 403});
      pf({392, 393});
      break;
    case 134:
      place_preset(build, 4, 4, 394, -1, false);
      stamp_types(build, {2, 1, 3});
      p({401, 402, 406, 407, 403});
      pf({392, 393});
      shrines();
      break;
    default:
      break;
  }
}

void place_act4_plains(OutdoorBuild& build) {
  const std::int32_t id = build.level();
  const std::int32_t a = id == 104 ? 812 : id == 105 ? 817 : 823;
  if (id == 104) {
    const auto flags = static_cast<std::uint32_t>(build.def.placement.flags);
    if ((flags & 0x400000u) != 0) {
      place_preset(build, 0, 1, 798, -1, false);
    } else if ((flags & 0x800000u) != 0) {
      place_preset(build, 0, 4, 798, -1, false);
    }
  }
  stamp_types(build, {1, 2, 3});
  if (id == 106) place_random(build, 811);
  for (std::int32_t i = 0; i < 3; ++i) {
    place_random(build, a + i);
    place_random(build, a + i + 1);
  }
  place_random(build, a + 3);
  if (id == 105) place_random(build, 822);
  for (int n = 0; n < 4; ++n) place_random(build, a + 4);
  const std::int32_t b = id == 104 ? 828 : 832;
  for (std::int32_t d : {b, b + 1, b + 1, b + 2, b + 2}) place_random(build, d);
  for (int n = 0; n < 4; ++n) place_random(build, b + 3);
}

void place_sanctum(OutdoorBuild& build) {
  for (std::size_t r = 0; r < kSanctum.size(); ++r) {
    for (std::size_t c = 0; c < kSanctum[r].size(); ++c) {
      place_preset(build, static_cast<std::int32_t>(3 * c), static_cast<std::int32_t>(3 * r),
                   kSanctum[r][c], -1, false);
    }
  }
}

}  // namespace krv::game
