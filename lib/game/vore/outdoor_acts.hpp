// The outdoor scripts of acts 2 to 5: desert, jungle, Velmoor, plains, sanctum, barricades and
// siege strips.
#pragma once

#include <cstdint>
#include <vector>

#include "game/vore/outdoor_grid.hpp"

namespace krv::game {

// Loops counted by table cells stop here; the game's own tables stay far below.
inline constexpr std::int32_t kMaxRotatingFiles = 16;

// Act 5: the barricade ring of the highlands, its lining, gates, ends, doors and fills.
void place_barricade_border(OutdoorBuild& build);
void line_barricade(OutdoorBuild& build);
void place_barricade_gates(OutdoorBuild& build);
void place_barricade_ends(OutdoorBuild& build);
void place_highland_doors(OutdoorBuild& build);
void place_barricade_fills(OutdoorBuild& build);
// Level 110: fifteen strips side by side from the right edge.
void place_siege_strips(OutdoorBuild& build);
// Level 111: Defs 880 and 896 in the bottom right corner.
void place_highland_corner(OutdoorBuild& build);

// Act 3: the jungle blocks the act layout chose, and the walled Velmoor levels.
void place_jungle(OutdoorBuild& build);
void place_velmoor(OutdoorBuild& build);
void place_velmoor_walls(OutdoorBuild& build, std::int32_t base, std::int32_t top_gate,
                         std::int32_t bottom_gate, bool wide_top, bool wide_bottom, bool pairwise);

// Acts 2 and 4.
void place_river_template(OutdoorBuild& build);
// Places every Def of the list randomly, starting from a drawn member; every_file places each
// Def once per file.
void place_rotating(OutdoorBuild& build, const std::vector<std::int32_t>& defs, bool every_file);
void place_desert(OutdoorBuild& build);
void place_act4_plains(OutdoorBuild& build);
void place_sanctum(OutdoorBuild& build);

}  // namespace krv::game
