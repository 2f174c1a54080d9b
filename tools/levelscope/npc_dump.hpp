// The npcs dump: each town NPC's path and the first steps it decides from its own generator.
#pragma once

#include <cstdint>
#include <string>

#include "game/data/unit_graphics.hpp"

namespace krv::game {

// One NPC's line without "\n": "npc class @x,y seed %08x path", " pause:x,y" per path point (a
// pause the list lacks reads 0) and ":", then what each of `steps` decisions gave (none for
// steps <= 0): " f" facing when set, then " s" frames, " w" x,y, " m" mode or " a". Kind 3
// fidgets, every other kind walks its path; a copy of the NPC's generator draws.
std::string npc_path_line(const UnitGraphics& npc, std::int32_t steps);

}  // namespace krv::game
