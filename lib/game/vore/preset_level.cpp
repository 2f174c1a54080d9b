// Preset levels.
#include "game/vore/preset_level.hpp"

#include <fmt/core.h>

namespace krv::game {

const LvlPrestDef* find_level_preset(const LevelTables& tables, int level, int* def) {
  // The definitions sit in a hash map; the lowest Def is taken so the choice never depends on
  // the map's iteration order.
  const LvlPrestDef* best = nullptr;
  int best_def = 0;
  for (const auto& [key, row] : tables.prest_defs) {
    if (row.level_id != level) continue;
    if (best == nullptr || key < best_def) {
      best = &row;
      best_def = key;
    }
  }
  if (def != nullptr) *def = best_def;
  return best;
}

int pick_preset_file(const LevelTables& tables, int level, rules::Rng& rng, int forced) {
  const LvlPrestDef* row = find_level_preset(tables, level);
  if (row == nullptr || row->files < 1) return forced != -1 ? forced : 0;
  const auto drawn =
      static_cast<int>(rules::reduce_draw(rng.next(), static_cast<std::uint32_t>(row->files)));
  return forced != -1 ? forced : drawn;
}

LevelLayout build_preset_level(const LevelTables& tables, int level, int width, int height,
                               rules::Rng rng, std::vector<std::string>& warnings, int forced) {
  LevelLayout layout;
  int def = 0;
  const LvlPrestDef* row = find_level_preset(tables, level, &def);
  if (row == nullptr) {
    warnings.push_back(fmt::format("vore: no preset for level {}", level));
    return layout;
  }
  const int file = pick_preset_file(tables, level, rng, forced);
  add_preset_rooms(tables, *row, def, file, 0, 0, width, height, rng, layout);
  return layout;
}

}  // namespace krv::game
