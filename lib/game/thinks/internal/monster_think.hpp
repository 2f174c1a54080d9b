// The monster's decision for one frame, for the frame update and its tests only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/data/rng.hpp"
#include "game/level/spawning.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/foe_choice.hpp"
#include "game/monsters/frame_context.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// Decides and carries out the monster's action for the frame; false when nothing handled the
// monster (the frame update then runs its default AI).
bool think(const GameData& data, const Level& level, Monster& monster, std::span<Foe> foes,
           rules::Rng& rng, std::uint32_t tick, std::int32_t walk_speed, std::int32_t run_speed,
           const Crowd& crowd, std::span<Monster> monsters, RoomMemory* room_memory,
           const DoorHook* door_callback, std::vector<Monster>* new_monsters,
           Spawning::LevelState* level_state, std::int32_t players, Spawning* spawning);

}  // namespace krv::game
