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
#include "game/monsters/think_records.hpp"

namespace krv::game {

struct GameData;
struct SpawnList;

// What a decision's effect list reads besides the deciding monster: the monsters and foes, the
// target with its sub-tile, the hook slots, the hook's list of monster indices, aip1 and what a
// summon needs (no list or generator: nothing is summoned).
struct EffectScope {
  std::span<Monster> monsters;
  std::span<Foe> foes;
  Foe* target = nullptr;
  std::int32_t target_x = 0;
  std::int32_t target_y = 0;
  std::int32_t picked2 = -1;
  std::int32_t tag_unit = -1;
  const std::vector<std::int32_t>* unit_list = nullptr;
  std::int32_t aip1 = 0;
  std::vector<Monster>* new_monsters = nullptr;
  rules::Rng* summon_rng = nullptr;
  std::int32_t players = 1;
  SpawnList* summon_entry = nullptr;
};

// Applies the effects in order; kinds without a rule, and indices outside their lists, change
// nothing. Returns the S1 hold frames the list asked for (0 none).
std::int32_t apply_think_effects(const GameData& data, const Level& level, Monster& monster,
                                 std::span<const rules::ThinkEffect> effects,
                                 const EffectScope& scope, std::uint32_t tick);

// The inputs the decision gives the think for the monster aimed at the target (null: none) at
// the distance. The pointers into the decision's own working values (rally, speed bonus, flee
// selector, the two lists) are null here; the AI variables point into the monster.
rules::ThinkIn think_inputs(const GameData& data, const Level& level, Monster& monster,
                            std::span<Foe> foes, std::span<Monster> monsters, const Crowd& crowd,
                            std::uint32_t tick, Foe* target, std::int32_t distance,
                            Spawning::LevelState* level_state);

// Decides and carries out the monster's action for the frame; false when nothing handled the
// monster (the frame update then runs its default AI).
bool think(const GameData& data, const Level& level, Monster& monster, std::span<Foe> foes,
           rules::Rng& rng, std::uint32_t tick, std::int32_t walk_speed, std::int32_t run_speed,
           const Crowd& crowd, std::span<Monster> monsters, RoomMemory* room_memory,
           const DoorHook* door_callback, std::vector<Monster>* new_monsters,
           Spawning::LevelState* level_state, std::int32_t players, Spawning* spawning);

}  // namespace krv::game
