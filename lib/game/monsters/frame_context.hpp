// What one frame update of a monster works with: its arguments, the resolved spawn state and the
// target of the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "game/data/rng.hpp"
#include "game/level/spawning.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/missile.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;
struct MonStatsRow;
struct SpawnList;

// Asked whether the monster opens a door at the tick.
using DoorHook = std::function<bool(const Monster&, std::uint32_t)>;

// The frame's shared values. Nothing is owned; the pointers lead into the caller's arguments.
struct FrameContext {
  // The monster's index in the monster span; -1 when it is not in it.
  std::int32_t self_index() const;
  // Whether a target was found and can be attacked.
  bool target_attackable() const;

  const GameData* data = nullptr;
  Level* level = nullptr;
  Monster* monster = nullptr;
  std::span<Foe> foes;
  rules::Rng* rng = nullptr;  // the fight's
  std::uint32_t tick = 0;
  float time_scale = 1.0f;
  const Crowd* crowd = nullptr;
  std::vector<Missile>* missiles = nullptr;
  std::span<Monster> monsters;
  std::vector<Monster>* new_monsters = nullptr;  // null: nothing is spawned
  Spawning::LevelState* room_states = nullptr;
  std::int32_t players = 1;
  rules::Rng* spawn_rng = nullptr;    // the spawn state's, else the fight's
  SpawnList* spawn_list = nullptr;    // the level's, when known
  const MonStatsRow* row = nullptr;   // null for a class outside the table
  bool frozen = false;
  bool has_think = false;
  // The target of the frame (null without foes), its distance (tiles) and delta (target minus
  // monster).
  Foe* target = nullptr;
  float distance = 0.0f;
  float dx = 0.0f;
  float dy = 0.0f;
  // Set when the monster died from damage its target returned to it.
  bool died_from_returned_damage = false;
};

// Spawns a monster of the class at the centre of sub-tile (x, y) the way skills do: one raw step
// of the spawn generator for its seed, the caster's difficulty, the players max(hero foes, the
// frame's players). Null without a new-monster list or for a class make_monster refuses; the
// monster is not yet appended.
std::optional<Monster> spawn_for_skill(const FrameContext& frame, std::int32_t cls,
                                       std::int32_t x, std::int32_t y);

}  // namespace krv::game
