// One frame of a monster of the fight: bookkeeping, death, freeze and stun, repeats,
// knock-back, hit recovery, action events, the mode's end, the decision and the default AI.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/data/rng.hpp"
#include "game/level/spawning.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/foe_choice.hpp"
#include "game/monsters/frame_context.hpp"
#include "game/monsters/missile.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// Advances the monster by one step of the fight. True only when it died in its own update from
// damage its target returned to it. A null new-monster list spawns nothing; a null door hook
// opens no door; a null spawn state spawns from the fight's generator without a spawn list.
bool monster_update(const GameData& game, Level& level, Monster& monster, std::span<Foe> foes,
                    rules::Rng& rng, std::uint32_t tick, float time_scale, const Crowd& crowd,
                    std::vector<Missile>& missiles, std::span<Monster> monsters,
                    std::vector<Monster>* new_monsters, RoomMemory* region_states,
                    const DoorHook* door_hook, Spawning::LevelState* room_states,
                    std::int32_t players, Spawning* spawning);

}  // namespace krv::game
