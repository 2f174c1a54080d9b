// Populating a level's rooms: one room at a time with the game's spawning state, in an order
// asked for, with the room's presets, object groups and density monsters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/rng.hpp"
#include "game/level/level.hpp"
#include "game/level/spawning.hpp"

namespace krv::game {

// The act of a level id: 0 to 4.
std::int32_t act_of_level(std::int32_t level_id);

// Populates the room once: town blocks seed their units; other rooms get objects and monsters.
// Nothing for a room out of range, populated already, or of a level without a collision map.
void populate_room_monsters(const GameData& game, Spawning& sp, Level& level, std::uint64_t room);

struct PopulatedRoom {
  std::uint64_t room = 0;
  std::uint64_t first = 0;  // the level's spawn record count before the room

  friend bool operator==(const PopulatedRoom&, const PopulatedRoom&) = default;
};

// Lays the level again with `order` first and populates every room: the rooms the order does not
// name in ascending index, then those of the order from its last to its first. `on_room` (may
// be empty) hears each room after it.
std::vector<PopulatedRoom> populate_level(const GameData& game, Spawning& sp, Level& level,
                                          const std::vector<std::uint64_t>& order,
                                          const std::function<void(std::uint64_t)>& on_room);

// The room's presets, object groups and density monsters; returns the room generator after
// them, {0, 666} when nothing was done.
rules::Rng populate_room(const GameData& game, Spawning& sp, Level& level, std::size_t room);

// A pack of the class in a populated room, into a list of its own, on spots the filter allows;
// empty for a room out of range, not populated or without a level builder.
std::vector<SpawnRecord> place_class_in_room(
    const GameData& game, Spawning& sp, Level& level, std::size_t room, std::int32_t cls,
    const std::function<bool(std::int32_t x, std::int32_t y, std::int32_t cls)>& filter);

// True when the game has state for the level and each room is populated or takes no monsters.
bool level_fully_populated(const Spawning& sp, const Level& level);

}  // namespace krv::game
