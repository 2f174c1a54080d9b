// Preset placement on the outdoor grid: footprints, file cycling, free-area tests.
#include "game/vore/outdoor_grid.hpp"

#include <algorithm>
#include <cstdlib>

namespace krv::game {
namespace {

bool is_border_def(std::int32_t def) {
  return (def >= 4 && def <= 15) || (def >= 364 && def <= 375);
}

}  // namespace

CellGrid::CellGrid(std::int32_t w, std::int32_t h) : width(w), height(h) {
  if (w > 0 && h > 0) cells.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
}

OutdoorBuild::OutdoorBuild(const LevelTables& level_tables, const OutdoorLevelDef& level_def,
                           rules::Rng generator, std::vector<std::string>& warning_list)
    : tables(level_tables),
      def(level_def),
      rng(generator),
      cells_x(std::max(level_def.placement.width, 0) / 8),
      cells_y(std::max(level_def.placement.height, 0) / 8),
      defs(cells_x, cells_y),
      links(cells_x, cells_y),
      flags(cells_x, cells_y),
      level_flags(static_cast<std::uint32_t>(level_def.placement.flags)),
      warnings(&warning_list) {}

std::vector<std::pair<std::int32_t, std::int32_t>> candidate_cells(OutdoorBuild& build,
                                                                   std::int32_t w, std::int32_t h) {
  return shuffled_cells(build.rng, w, h);
}

std::vector<std::pair<std::int32_t, std::int32_t>> shuffled_cells(rules::Rng& rng, std::int32_t w,
                                                                  std::int32_t h) {
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  // The area is its product: two negative sides still make positions, with truncating division.
  const std::int64_t n = std::int64_t{w} * h;
  if (n <= 0) return out;
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i)
    out.emplace_back(static_cast<std::int32_t>(i % w), static_cast<std::int32_t>(i / w));
  const auto count = static_cast<std::uint32_t>(n);
  for (std::int64_t i = 0; i < n; ++i) {
    const std::uint32_t a = rng.next();
    const std::uint32_t b = rng.next();
    std::swap(out[rules::reduce_draw(a, count)], out[rules::reduce_draw(b, count)]);
  }
  return out;
}

const LvlPrestDef* find_prest_def(const OutdoorBuild& build, std::int32_t def) {
  const auto it = build.tables.prest_defs.find(def);
  return it != build.tables.prest_defs.end() ? &it->second : nullptr;
}

std::pair<std::int32_t, std::int32_t> preset_cells(const OutdoorBuild& build, std::int32_t def) {
  if (def == 0) return {1, 1};
  const LvlPrestDef* p = find_prest_def(build, def);
  if (p == nullptr) return {0, 0};
  return {p->size_x / 8, p->size_y / 8};
}

void place_preset(OutdoorBuild& build, std::int32_t x, std::int32_t y, std::int32_t def,
                  std::int32_t file, bool mark_border) {
  if (def == 0) {
    build.defs.set(x, y, 0);
    return;
  }
  const auto [w, h] = preset_cells(build, def);
  if (file == -1) {
    const LvlPrestDef* p = find_prest_def(build, def);
    if (p == nullptr || p->files < 1) {
      file = 0;
    } else {
      auto it = build.file_counters.find(def);
      if (it == build.file_counters.end()) {
        it = build.file_counters.emplace(def, static_cast<std::int32_t>(build.rng.below(p->files)))
                 .first;
      }
      it->second = (it->second + 1) % p->files;
      file = it->second;
    }
  }
  // The file word is shifted in whole, as the game does for every value it is handed.
  const std::uint32_t cover = static_cast<std::uint32_t>(file) << 16 | kPresetCell;
  cover_cells(build, x, y, w, h, cover | (mark_border && is_border_def(def) ? kBorderCell : 0u));
  build.defs.set(x, y, static_cast<std::uint32_t>(def));
}

void cover_cells(OutdoorBuild& build, std::int64_t x, std::int64_t y, std::int64_t w,
                 std::int64_t h, std::uint32_t cover) {
  // Only cells inside the grid change, so the footprint is clipped to it.
  const std::int64_t x0 = std::max<std::int64_t>(x, 0);
  const std::int64_t y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(x + w, build.flags.width);
  const std::int64_t y1 = std::min<std::int64_t>(y + h, build.flags.height);
  for (std::int64_t cy = y0; cy < y1; ++cy) {
    for (std::int64_t cx = x0; cx < x1; ++cx) {
      build.flags.set(cx, cy, (build.flags.at(cx, cy) & ~kFileBits) | cover);
      build.defs.set(cx, cy, 0);
    }
  }
}

bool area_is_free(const OutdoorBuild& build, std::int32_t x, std::int32_t y, std::int32_t def,
                  std::int32_t margin, unsigned sides) {
  const auto [w, h] = preset_cells(build, def);
  const std::int64_t y0 = std::int64_t{y} - ((sides & 1u) != 0 ? margin : 0);
  const std::int64_t y1 = std::int64_t{y} + h - 1 + ((sides & 4u) != 0 ? margin : 0);
  const std::int64_t x0 = std::int64_t{x} - ((sides & 8u) != 0 ? margin : 0);
  const std::int64_t x1 = std::int64_t{x} + w - 1 + ((sides & 2u) != 0 ? margin : 0);
  if (y1 < y0 || x1 < x0) return true;
  if (!build.flags.contains(x0, y0) || !build.flags.contains(x1, y1)) return false;
  for (std::int64_t cy = y0; cy <= y1; ++cy) {
    for (std::int64_t cx = x0; cx <= x1; ++cx) {
      if ((build.flags.at(cx, cy) & kTakenCell) != 0) return false;
    }
  }
  return true;
}

bool place_preset_randomly(OutdoorBuild& build, std::int32_t def, std::int32_t file,
                           std::int32_t margin, unsigned sides) {
  for (const auto& [cx, cy] : candidate_cells(build, build.cells_x - 2, build.cells_y - 2)) {
    if (area_is_free(build, cx + 1, cy + 1, def, margin, sides)) {
      place_preset(build, cx + 1, cy + 1, def, file, false);
      return true;
    }
  }
  return false;
}

bool place_preset_far(OutdoorBuild& build, const ActPlacement& other, std::int32_t def,
                      std::int32_t file, std::int32_t margin, unsigned sides) {
  const std::int32_t cx = build.cells_x - 2;
  const std::int32_t cy = build.cells_y - 2;
  const std::uint32_t e = build.rng.below(cx);
  const std::uint32_t g = build.rng.below(cy);
  // A grid without an inner row or column has no position to scan.
  if (cx < 1 || cy < 1) return false;
  const ActPlacement& own = build.def.placement;
  std::int64_t best = 0;
  std::int32_t best_x = -1;
  std::int32_t best_y = -1;
  for (std::int64_t i = 0; i <= cy; ++i) {
    const auto r = static_cast<std::int32_t>((g + i) % cy);
    for (std::int64_t j = 0; j <= cx; ++j) {
      const auto v = static_cast<std::int32_t>((e + j) % cx);
      if (!area_is_free(build, v + 1, r + 1, def, margin, sides)) continue;
      const std::int64_t dy = std::int64_t{r} * 8 + own.y - other.height / 2 - other.y + 12;
      const std::int64_t dx =
          std::int64_t{own.x} + std::int64_t{v} * 8 - other.width / 2 - other.x + 12;
      const std::int64_t ax = std::abs(dx);
      const std::int64_t ay = std::abs(dy);
      const std::int64_t distance = (2 * std::max(ax, ay) + std::min(ax, ay)) / 2;
      if (distance > best) {
        best = distance;
        best_x = v + 1;
        best_y = r + 1;
      }
    }
  }
  if (best_x < 0) return false;
  place_preset(build, best_x, best_y, def, file, false);
  return true;
}

void add_warning(OutdoorBuild& build, std::string text) {
  add_warning_once(*build.warnings, std::move(text));
}

}  // namespace krv::game
