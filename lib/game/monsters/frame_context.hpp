// What the frame update shares with its parts: the door hook, the monster's own index, and the
// one way skills and decisions spawn a monster.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "game/data/rng.hpp"
#include "game/monsters/attack_events.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;
struct SpawnList;

// Asked whether the monster opens a door at the tick.
using DoorHook = std::function<bool(const Monster&, std::uint32_t)>;

// Ends the monster's mode ("NU"): unless an earlier decision stands, the next one comes aidel
// frames on (15 when not positive), 45 while the stun window lasts.
void end_mode(const GameData& game, Monster& monster, std::uint32_t tick, std::int32_t aidel);

// The monster's index in the span; -1 when it is not in it.
std::int32_t index_in(std::span<const Monster> monsters, const Monster& monster);

// The step's target can be attacked.
bool target_attackable(const EventStep& step);

// The spawn list of the step's level in the spawn state; null without one.
SpawnList* step_spawn_list(const EventStep& step);

// The player count a skill's new or remade monster gets: max(hero foes, players).
std::int32_t spawn_players(std::span<const Foe> foes, std::int32_t players);

// A monster of the class at the centre of sub-tile (x, y): one raw step of the spawn generator
// for its seed, stats on, the players max(hero foes, players). Empty for a class make_monster
// refuses; the caller appends it.
std::optional<Monster> spawn_skill_monster(const GameData& game, const Level& level,
                                           std::int32_t cls, std::int32_t x, std::int32_t y,
                                           rules::Rng& fight_rng, rules::Rng& spawn_rng,
                                           std::int32_t difficulty, std::span<const Foe> foes,
                                           std::int32_t players, SpawnList* spawn_list);

// spawn_skill_monster for the step's caster; empty without a new-monster list.
std::optional<Monster> spawn_for_skill(const EventStep& step, std::int32_t cls, std::int32_t x,
                                       std::int32_t y);

}  // namespace krv::game
