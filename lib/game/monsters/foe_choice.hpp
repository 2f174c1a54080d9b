// The target choice of a monster and the neighbouring queries: the second unit, the nearest
// monster and the conversion test.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "game/monsters/crowd.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/target_choice.hpp"

namespace krv::game {

struct GameData;

// The target of a monster's decision.
struct TargetChoice {
  Foe *target = nullptr;
  std::int32_t distance = 0;
  std::int32_t fallback_distance = rules::kNoDistance;

  friend bool operator==(const TargetChoice &, const TargetChoice &) = default;
};

using RoomMemory = std::unordered_map<std::int32_t, bool>;

// Chooses the foe the monster attacks. Writes its home room code, its alerted and seen flags,
// its locked target and the room memory.
TargetChoice choose_target(const GameData &game, const Level &level, Monster &monster,
                           std::span<Foe> foes, RoomMemory *room_memory, const Crowd *crowd);

// The index of the foe choose_target picks without room memory; -1 for none.
std::int32_t target_foe_index(const GameData &game, const Level &level, Monster &monster,
                              std::span<Foe> foes, const Crowd *crowd);

// The second-unit candidates of a decision and their foes, in room order.
struct SecondUnits {
  std::vector<rules::Candidate> entries;
  std::vector<Foe *> foes;
};
SecondUnits list_second_units(const GameData &game, const Level &level, const Monster &monster,
                              std::span<Foe> foes, const Crowd *crowd);

// The nearest attackable monster for a unit of the motion; -1 and 0x7FFFFFFF for none.
std::int32_t nearest_monster(const GameData &game, const Level &level, const Crowd *crowd,
                             const Motion &unit, std::int32_t size,
                             std::span<const Monster> monsters, bool exclude,
                             std::int32_t &distance);

// The choice between the nearest far-threat and near-threat entry of the list (points: the
// entries' sub-tiles): a near one below 6 is taken unless the unit's step path moves towards the
// far one, and a nearer other entry below 20 comes first. The entry's position, or -1.
std::int32_t pick_near_monster(const Level &level, const Crowd *crowd, const Motion &unit,
                               std::span<const rules::Candidate> list,
                               std::span<const SubtilePoint> points, const rules::NearestPair &pair,
                               std::int32_t &distance);

}  // namespace krv::game
