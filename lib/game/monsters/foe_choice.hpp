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
  Foe* target = nullptr;
  std::int32_t distance = 0;
  std::int32_t fallback_distance = rules::kNoDistance;

  friend bool operator==(const TargetChoice&, const TargetChoice&) = default;
};

using RoomMemory = std::unordered_map<std::int32_t, bool>;

struct TargetSlot {
  std::int32_t index = -1;  // in the foe span
  std::int32_t distance = rules::kNoDistance;

  friend bool operator==(const TargetSlot&, const TargetSlot&) = default;
};
struct TargetSlots {
  TargetSlot high;  // threat 2 or more
  TargetSlot low;
};

// What the side rules of one target choice share.
struct TargetContext {
  // The gap from the own sub-tile to the foe.
  std::int32_t foe_gap(const Foe& f) const;
  // The monster's direct walk reaches the foe within its path limit.
  bool reachable(const Foe& f) const;
  // The nearest high-threat and low-threat foe within 35 of the rooms around (own level), in
  // room order, for a monster of the side; both empty in a town. A friendly monster of the own
  // region switches the line test off for the candidates after it.
  TargetSlots evaluate_target_candidates(std::int32_t side) const;
  // Whether the low-threat candidate at `gap` replaces the current target: never from 6 on or
  // while the target is reachable; a reachable other second unit below 20 becomes the target
  // instead (false).
  bool prefer_low_threat_target(TargetChoice& current, std::int32_t gap) const;
  // The target choice's names for the two.
  TargetSlots pick_side_target(std::int32_t side) const { return evaluate_target_candidates(side); }
  bool prefer_candidate(TargetChoice& current, std::int32_t gap) const {
    return prefer_low_threat_target(current, gap);
  }

  const GameData& game;
  const Level& level;
  Monster& monster;
  std::span<Foe> foes;
  const Crowd* crowd;
  SubtilePoint own;
  bool town = false;
  bool line_test = false;
  std::int32_t own_region = 0;
};

// Chooses the foe the monster attacks. Writes its home room code, its alerted and seen flags,
// its locked target and the room memory.
TargetChoice choose_target(const GameData& game, const Level& level, Monster& monster,
                           std::span<Foe> foes, RoomMemory* room_memory, const Crowd* crowd);

// The index of the foe choose_target picks without room memory; -1 for none.
std::int32_t target_foe_index(const GameData& game, const Level& level, Monster& monster,
                              std::span<Foe> foes, const Crowd* crowd);

// The second-unit candidates of a decision and their foes, in room order.
struct SecondUnits {
  std::vector<rules::Candidate> entries;
  std::vector<Foe*> foes;
};
SecondUnits list_second_units(const GameData& game, const Level& level, const Monster& monster,
                              std::span<Foe> foes, const Crowd* crowd);

// The nearest attackable monster for a unit of the motion; -1 and 0x7FFFFFFF for none.
std::int32_t nearest_monster(const GameData& game, const Level& level, const Crowd* crowd,
                             const Motion& unit, std::int32_t size,
                             std::span<const Monster> monsters, bool exclude,
                             std::int32_t& distance);

// The choice between the nearest far-threat and near-threat entry of the list (points: the
// entries' sub-tiles): a near one below 6 is taken unless the unit's step path moves towards the
// far one, and a nearer other entry below 20 comes first. The entry's position, or -1.
std::int32_t pick_near_monster(const Level& level, const Crowd* crowd, const Motion& unit,
                               std::span<const rules::Candidate> list,
                               std::span<const SubtilePoint> points, const rules::NearestPair& pair,
                               std::int32_t& distance);

}  // namespace krv::game
