// The action events of a monster's attack: how many fell due in this step, and each one's
// attack missile, skill effect or melee hit with the damage its target returns.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/data/records.hpp"
#include "game/data/rng.hpp"
#include "game/level/level.hpp"
#include "game/level/spawning.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/missile.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// What the frame update hands to the action events of one monster in one step. Nothing is
// owned; the pointers lead into the update's arguments.
struct EventStep {
  const GameData* game = nullptr;
  Level* level = nullptr;
  Monster* monster = nullptr;
  std::span<Foe> foes;
  rules::Rng* fight_rng = nullptr;
  std::uint32_t tick = 0;
  const Crowd* crowd = nullptr;
  std::vector<Missile>* missiles = nullptr;
  std::span<Monster> monsters;
  std::vector<Monster>* new_monsters = nullptr;  // null: nothing is spawned
  Spawning::LevelState* room_states = nullptr;
  std::int32_t players = 1;
  Spawning* spawning = nullptr;
  rules::Rng* spawn_rng = nullptr;  // the spawn state's generator, else the fight's
  // Values of the step: the target (null for none), its distance (tiles) and delta.
  Foe* target = nullptr;
  float distance = 0.0f;
  float dx = 0.0f;
  float dy = 0.0f;
  bool frozen = false;
  std::string_view attack_token = "A2";  // "S1" for an "ElementalBeast" in "S1"
  bool melee = false;
};

// The sequence frames the row's skill mode names for the first of its slots naming the skill;
// empty when that slot names no sequence or there is no such slot.
std::span<const SequenceFrame> skill_sequence(const GameData& game, const MonStatsRow& row,
                                              std::int32_t skill);

// The frames of the current skill's sequence (skill_sequence of the monster's row); null
// without a valid skill, without a sequence, or for one starting in "WL".
const std::vector<SequenceFrame>* current_skill_sequence(const GameData& game,
                                                         const Monster& monster);

// The current skill has a sequence and is the named skill.
bool current_skill_is(const GameData& game, const Monster& monster, std::string_view name);

// The number of action events due at the tick: of the skill's sequence frames passed since the
// last step, else the mode's action frame once. Moves the sequence event index and marks the
// action done; a frozen monster gets none.
std::int32_t count_attack_events(const GameData& game, Monster& monster, bool frozen,
                                 std::uint32_t tick);

// One action event: the attack missile, the skill effect, "SpiderLay" or the melee hit. True
// when the damage the target returned killed the monster.
bool run_attack_event(const EventStep& step);

// Counts the due events and runs them in order; true as soon as returned damage killed the
// monster.
bool monster_attack_events(const EventStep& step);

}  // namespace krv::game
