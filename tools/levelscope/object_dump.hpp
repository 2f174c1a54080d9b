// The objgroups, drops and monsters dumps: one populated level's room seeds and object entries,
// the cells where each object's drops would land, and its monster groups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/spawning.hpp"

namespace krv::game {

// Three "drop x,y" lines per object entry of the rooms, in order. Each drop lands on the nearest
// walkable cell of the grid (width x height sub-tiles, row-major) that the direction map reaches
// (an empty map reaches every cell), which then takes bit 0x200 so the next drop goes
// elsewhere; a cell outside the grid or holding 39 is never marked.
std::string drop_lines(const std::vector<std::uint8_t>& direction_map,
                       std::vector<std::uint16_t>& grid, std::int32_t width, std::int32_t height,
                       const std::vector<RoomObjects>& rooms);

// The objgroups (and with `drops` the drops) mode's text of one seed: the level built on this
// thread and populated in its natural room order; empty when it does not build.
std::string dump_objects(GameData& game, std::uint32_t seed, std::int32_t level_id, bool drops);

// The monsters mode's text of one seed: the level from the cache, populated in its natural room
// order, one "mon" line per group with monsters; empty when there is no such level.
std::string dump_monsters(GameData& game, std::uint32_t seed, std::int32_t level_id);

}  // namespace krv::game
