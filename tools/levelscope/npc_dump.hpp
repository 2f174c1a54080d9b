// The npcs dump: each town NPC's path and the first steps it decides from its own generator.
#pragma once

#include <cstdint>
#include <string>

#include "game/data/game_data.hpp"
#include "game/data/unit_graphics.hpp"

namespace krv::game {

// One NPC's line without "\n": "npc class @x,y seed %08x path", " pause:x,y" per path point (a
// pause the list lacks reads 0) and ":", then what each of `steps` decisions gave (none for
// steps <= 0): " f" facing when set, then " s" frames, " w" x,y, " m" mode or " a". Kind 3
// fidgets, every other kind walks its path; a copy of the NPC's generator draws.
std::string npc_path_line(const UnitGraphics& npc, std::int32_t steps);

// The town the npcs mode dumps: the level argument when it is one of the five towns, else 1.
std::int32_t npc_town(std::int32_t level);

// The npcs mode's text of one seed: the town populated in "list" order, then the line of each
// listed NPC (a kind, kind 3 or a path, and neither exclusion flag set), sorted in byte order.
// Town 1 is the current level; another town is built on this thread, or the current level when
// it does not build.
std::string dump_npc_paths(GameData& game, std::uint32_t seed, std::int32_t steps,
                           std::int32_t town_id);

}  // namespace krv::game
