// Monsters made from spawn records, the stats of the items a spawn record names, and random free
// spots in a room.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/data/rng.hpp"
#include "game/items/equipment_stats.hpp"
#include "game/level/spawning.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/unit_points.hpp"

namespace krv::game {

struct GameData;
struct SpawnList;

// Appends one monster per record whose class is a monster row with looks: made from {record seed,
// 666}, then given its equipment, boss mods or rank, its leader and, for a corpse, life 0 in "DD".
// The parent generator moves two draws per made monster; a record of class -1 takes none.
void make_monsters(std::vector<Monster>& out, const GameData& game,
                   std::span<const SpawnRecord> records, SpawnList* spawn_list, rules::Rng& parent,
                   std::int32_t difficulty, std::int32_t players, std::int32_t level_id);

// The stat totals of the items the list names, each made from {seed, 666} and {second seed, 666}
// in its body slot; entries with an unknown item code are skipped.
EquipmentStatArray monster_equipment_stats(const GameData& game,
                                           std::span<const SpawnEquipment> equipment,
                                           std::int32_t difficulty);

// A random spot free for the class round (x, y) inside room `room`, searched with the room's
// generator from the level state (the search flag is the ring count; -1 tries (x, y) alone). False,
// without a draw, when the room is missing, unpopulated or has no generator.
bool random_spot_in_room(const GameData& game, const Level& level, const Crowd& crowd,
                         Spawning::LevelState* level_state, std::int32_t cls, std::int32_t x,
                         std::int32_t y, std::int32_t flag, std::int32_t room, SubtilePoint& out);

// Up to 20 random points of the room, each tried alone; the first free one. None, without a draw,
// for a missing or unpopulated room or one without a generator.
std::optional<SubtilePoint> random_room_spot(const GameData& game, const Level& level,
                                             const Crowd& crowd, Spawning::LevelState* level_state,
                                             std::int32_t cls, std::int32_t room);

}  // namespace krv::game
