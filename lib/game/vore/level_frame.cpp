#include "game/vore/level_frame.hpp"

#include "game/data/rng.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/preset_level.hpp"

namespace krv::game {
namespace {

LevelRect rect_of_row(const rules::TextTable& levels, std::size_t row) {
  const LevelOffset offset = level_offset(levels, row);
  return {offset.x, offset.y, cell_int(levels.get(row, "SizeX"), 0),
          cell_int(levels.get(row, "SizeY"), 0)};
}

}  // namespace

LevelFrame level_frame(const LevelTables& tables, const ActLayout& act1, const ActLayout& act2,
                       const ActLayout& act4, std::uint32_t seed, std::int32_t level,
                       std::size_t row) {
  LevelFrame frame;
  if (level == 27 || level == 28)
    frame.forced_file = ActLayout::level6_side_variant(act1, rules::act_rng(seed));
  if (level == 40) frame.forced_file = act2_town_file(act2);
  frame.rect = rect_of_row(tables.levels, row);
  if (level == 28) {
    if (const auto row27 = find_row_by_id(tables.levels, 27)) {
      rules::Rng rng27 = rules::level_rng(seed, 27);
      frame.forced_file = pick_preset_file(tables, 27, rng27, frame.forced_file);
      frame.rect = rect_of_row(tables.levels, *row27);
    }
  }
  if (level == 107) {
    for (const ActPlacement& p : act4) {
      if (p.level == 108) frame.rect = {p.x, p.y, p.width, p.height};
    }
  }
  return frame;
}

}  // namespace krv::game
