// Act 5: the highlands' barricade ring, its gates, ends, doors and fills, and the siege strips.
#include <array>
#include <cstdlib>

#include <fmt/core.h>

#include "game/vore/outdoor_acts.hpp"
#include "game/vore/outdoor_border.hpp"

namespace krv::game {
namespace {

std::int32_t barricade_base(std::int32_t level) { return level == 117 ? 957 : 881; }

// Where the lining walk goes from each barricade piece, by piece - base.
// clang-format off
constexpr std::array<std::array<std::int32_t, 2>, 12> kBarricadeSteps = {
    {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}, {1, 0},
     {0, 1}}};
// clang-format on

struct EndPiece {
  std::int32_t level;
  std::int32_t file;
  std::int32_t side;
  std::int32_t tall_def;
  std::int32_t wide_def;
};
constexpr EndPiece kEndPieces[] = {
    {112, 0, 0, 913, 914}, {117, 0, 1, 983, 984}, {117, 0, 0, 985, 986}};

struct FillRow {
  std::int32_t level;
  std::int32_t tall_def;
  std::int32_t other_def;
  std::int32_t file;
  std::int32_t count;
};
constexpr FillRow kFills[] = {
    {111, 955, 956, 0, 1},  {112, 955, 956, 0, 1},  {117, 955, 956, 1, 1},  {112, 953, 953, -1, 1},
    {117, 954, 954, -1, 1}, {111, 944, 947, -1, 1}, {111, 942, 945, -1, 4}, {111, 943, 946, -1, 4},
    {112, 941, 941, -1, 1}, {112, 939, 939, -1, 1}, {112, 940, 940, -1, 5}, {117, 948, 948, -1, 4},
    {117, 949, 949, -1, 4}, {117, 950, 950, -1, 4}, {117, 951, 951, -1, 3},
};

constexpr std::int32_t kFirstStrip = 865;
constexpr std::int32_t kStrips = 15;
constexpr std::int32_t kDoorsWanted = 3;
constexpr std::int32_t kDoorTries = 90;

std::int64_t even(std::int64_t v) { return v & ~std::int64_t{1}; }

void put_barricade(OutdoorBuild& build, std::int64_t x, std::int64_t y, std::int32_t def) {
  const auto cx = static_cast<std::int32_t>(x);
  const auto cy = static_cast<std::int32_t>(y);
  place_preset(build, cx, cy, def, -1, false);
  build.defs.set(cx, cy, static_cast<std::uint32_t>(def));
  build.flags.add(cx, cy, kBorderCell);
}

bool wider_than_high(const OutdoorBuild& build) {
  return build.def.placement.width > build.def.placement.height;
}

// A cell covered by a door stamp of the barricade turns into its door.
bool place_door(OutdoorBuild& build, std::int32_t x, std::int32_t y) {
  const std::uint32_t d = build.defs.at(x, y);
  if ((build.flags.at(x, y) & kPresetCell) == 0 || d < 915 || d > 922) return false;
  place_preset(build, x, y, static_cast<std::int32_t>(d) + 16, -1, false);
  return true;
}

}  // namespace

void place_barricade_border(OutdoorBuild& build) {
  if (build.border.empty()) return;
  const std::int32_t base = barricade_base(build.level());
  const std::int64_t limit = std::int64_t{build.cells_x} + build.cells_y;
  std::int32_t v = build.border_head;
  for (std::size_t guard = 0; guard < ring_bound(build); ++guard) {
    const BorderPoint vp = build.border[static_cast<std::size_t>(v)];
    const std::int32_t f_index = vp.next;
    const BorderPoint fp = build.border[static_cast<std::size_t>(f_index)];
    const BorderPoint gp = build.border[static_cast<std::size_t>(fp.next)];
    const std::int32_t i = sign_of(std::int64_t{fp.x} - vp.x);
    const std::int32_t j = sign_of(std::int64_t{fp.y} - vp.y);
    const std::int32_t i2 = sign_of(std::int64_t{gp.x} - fp.x);
    const std::int32_t j2 = sign_of(std::int64_t{gp.y} - fp.y);
    const std::int64_t fx = even(fp.x);
    const std::int64_t fy = even(fp.y);
    if ((vp.flags & 2u) == 0) {
      std::int64_t x = even(vp.x);
      std::int64_t y = even(vp.y);
      for (std::int64_t steps = 0; (x != fx || y != fy) && steps < limit; ++steps) {
        x += 2 * i;
        y += 2 * j;
        put_barricade(build, x, y, base + ring_direction(i, j));
      }
    }
    if ((vp.flags & 1u) != 0) {
      const std::int64_t gx = even(std::max(vp.x, fp.x) - 4 * std::abs(i));
      const std::int64_t gy = even(std::max(vp.y, fp.y) - 4 * std::abs(j));
      build.flags.add(gx, gy, kBorderGap);
      build.flags.add(gx + 2 * std::abs(i), gy + 2 * std::abs(j), kBorderGap);
    }
    const std::int32_t code = border_corner_code(2 * (j + 2 * i) + 18 * (j2 + 2 * i2));
    if (code != 0) put_barricade(build, fx, fy, base - 1 + code);
    if (f_index == build.border_head) {
      if (build.level() == 111) {
        build.flags.add(build.cells_x - 2, build.cells_y - 4, kBorderGap);
        build.flags.add(build.cells_x - 2, build.cells_y - 3, kBorderGap);
      }
      return;
    }
    v = f_index;
  }
}

void line_barricade(OutdoorBuild& build) {
  const std::int32_t base = barricade_base(build.level());
  const bool far_side = build.level() == 117;
  std::int32_t x = build.cells_x - 2;
  std::int32_t y = 0;
  const std::int64_t limit = 2 * (std::int64_t{build.cells_x} + build.cells_y);
  for (std::int64_t steps = 0; !(x == 0 && y == build.cells_y - 2) && steps < limit; ++steps) {
    const std::int64_t piece =
        std::int64_t{build.defs.at_index(std::int64_t{x} + std::int64_t{y} * build.cells_x)} - base;
    if (piece < 0 || piece > 11) {
      add_warning(build, "vore: barricade walk off its border");
      break;
    }
    place_preset(build, x, y, static_cast<std::int32_t>(piece) + base + 12, -1, false);
    const auto& step = kBarricadeSteps[static_cast<std::size_t>(piece)];
    x += 2 * step[0];
    y += 2 * step[1];
  }
  place_preset(build, build.cells_x - 2, 0, far_side ? 982 : 906, -1, false);
  place_preset(build, 0, build.cells_y - 2, far_side ? 981 : 905, -1, false);
}

void place_barricade_gates(OutdoorBuild& build) {
  // The first gap cell along one barricade line takes the gate.
  auto gate = [&](std::int32_t count, std::int32_t def, auto cell) {
    for (std::int32_t k = 0; k < count; ++k) {
      const auto [x, y] = cell(k);
      if ((build.flags.at(x, y) & kBorderGap) == 0) continue;
      place_preset(build, x, y, def, -1, false);
      return;
    }
  };
  const std::int32_t right = build.cells_x - 2;
  const std::int32_t bottom = build.cells_y - 2;
  gate(build.cells_x, 909, [](std::int32_t k) { return std::array<std::int32_t, 2>{k, 0}; });
  gate(build.cells_x, 908, [bottom](std::int32_t k) {
    return std::array<std::int32_t, 2>{k, bottom};
  });
  gate(build.cells_y, 910, [](std::int32_t k) { return std::array<std::int32_t, 2>{0, k}; });
  gate(build.cells_y, 907, [right](std::int32_t k) {
    return std::array<std::int32_t, 2>{right, k};
  });
}

void place_barricade_ends(OutdoorBuild& build) {
  const bool wide = wider_than_high(build);
  for (const EndPiece& e : kEndPieces) {
    if (e.level != build.level()) continue;
    const std::uint32_t cover = static_cast<std::uint32_t>(e.file) << 16 | kPresetCell;
    const std::int32_t def = wide ? e.wide_def : e.tall_def;
    const auto [w, h] = preset_cells(build, def);
    if (wide) {
      const std::int32_t x0 = e.side == 1 ? build.cells_x - 2 : 0;
      cover_cells(build, x0, 2, w, h, cover);
      build.defs.set(x0, 2, static_cast<std::uint32_t>(def));
    } else {
      const std::int32_t y0 = e.side == 1 ? build.cells_y - 2 : 0;
      cover_cells(build, 2, y0, w, h, cover);
      build.defs.set(2, y0, static_cast<std::uint32_t>(def));
    }
  }
}

void place_highland_corner(OutdoorBuild& build) {
  const auto [w, h] = preset_cells(build, 880);
  place_preset(build, build.cells_x - w, build.cells_y - h, 880, -1, false);
  place_preset(build, build.cells_x - w, build.cells_y - h - 2, 896, -1, false);
}

void place_highland_doors(OutdoorBuild& build) {
  const std::int32_t half_x = build.cells_x / 2;
  const std::int32_t half_y = build.cells_y / 2;
  std::int32_t doors = 0;
  for (std::int32_t t = 0; t < kDoorTries && doors < kDoorsWanted; ++t) {
    const auto bx = static_cast<std::int32_t>(build.rng.below(half_x));
    const auto by = static_cast<std::int32_t>(build.rng.below(half_y));
    if (place_door(build, 2 * bx, 2 * by)) ++doors;
  }
  const std::int64_t bx = build.rng.below(half_x);
  const std::int64_t by = build.rng.below(half_y);
  for (std::int64_t k = 0; k < build.cells_y && doors < kDoorsWanted; ++k) {
    for (std::int64_t l = 0; l < build.cells_x && doors < kDoorsWanted; ++l) {
      const auto x = static_cast<std::int32_t>((2 * bx + l) % build.cells_x);
      const auto y = static_cast<std::int32_t>((2 * by + k) % build.cells_y);
      if (place_door(build, x, y)) ++doors;
    }
  }
  if (doors < kDoorsWanted) add_warning(build, "vore: the Duveze Duzivadiz' doors don't fit");
}

void place_barricade_fills(OutdoorBuild& build) {
  const bool tall = build.def.placement.height > build.def.placement.width;
  for (const FillRow& row : kFills) {
    if (row.level != build.level()) continue;
    for (std::int32_t n = 0; n < row.count; ++n) {
      place_preset_randomly(build, tall ? row.tall_def : row.other_def, row.file, 0, 15);
    }
  }
}

void place_siege_strips(OutdoorBuild& build) {
  const LvlPrestDef* first = find_prest_def(build, kFirstStrip);
  const std::int32_t w = first != nullptr ? first->size_x / 8 : 0;
  if (w <= 0) {
    add_warning(build, fmt::format("vore: siege strip {} missing", kFirstStrip));
    return;
  }
  std::int64_t x = std::int64_t{build.cells_x} - w;
  for (std::int32_t i = 0; i < kStrips; ++i, x -= w) {
    if (x < 0) {
      add_warning(build, "vore: the siege strips don't fit");
      return;
    }
    const LvlPrestDef* p = find_prest_def(build, kFirstStrip + i);
    if (p == nullptr) continue;
    cover_cells(build, x, 0, p->size_x / 8, p->size_y / 8, kPresetCell);
    build.defs.set(x, 0, static_cast<std::uint32_t>(kFirstStrip + i));
  }
}

}  // namespace krv::game
