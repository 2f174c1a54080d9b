// What the necromancer minion's turn and the general minion turn share.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/companions/minion_think.hpp"
#include "game/fight/fight.hpp"

namespace krv::game {

// What the necromancer minion's decider sees of the nearest monster.
struct NecroNearest {
  std::uint8_t present = 0;
  std::uint8_t in_reach = 0;
  std::uint8_t spare = 0;
  std::uint8_t line_clear = 1;
  std::int32_t x = 0;  // sub-tiles
  std::int32_t y = 0;
  std::int32_t distance = 0;

  friend bool operator==(const NecroNearest&, const NecroNearest&) = default;
};

// The difficulty of the hero's first negative difficulty byte, 0 when none is.
std::int32_t minion_difficulty(const Fight::Hero& hero);

// The room at the unit is a preset room (kind 2) that the game data does not mark outdoors.
bool minion_indoors(const GameData& game, const Level& level, const Motion& motion);

// One foe-list entry of a monster seen from the minion's sub-tile; active_only takes unusable
// as "not active" (the necromancer minion's list), else the general list's out-of-play rule.
MinionCandidate minion_candidate(const Fight& fight, const Monster& monster, SubtilePoint minion,
                                 std::int32_t minion_size, bool in_town, bool line_test,
                                 bool active_only);

// The winner of the nearest-foe choice over the list (index into it, -1 none) and its distance.
struct MinionNearest {
  std::int32_t index = -1;
  std::int32_t distance = 0;
};
// low_threat_first: a winner of threat below 2 beats one of 2 or more (the necromancer
// minion's rule); otherwise the threat 2 or more winner is taken first.
MinionNearest nearest_minion_foe(std::span<const MinionCandidate> list, bool line_test,
                                 bool low_threat_first);

// A planned path put on the motion as a walk to the sub-tile (x, y) is.
void set_planned_path(Motion& motion, const std::vector<std::array<float, 2>>& planned,
                      std::int32_t x, std::int32_t y);

// The think of the general minion turn for the AI name (exact) and class number.
std::int32_t minion_think_index(std::string_view ai, std::int32_t class_number);

// The summoning skill's "calc1" at the minion's level held to 5..50; 10 without a summoning
// skill row and for "DruidWolf".
std::int32_t minion_leash(const Fight& fight, const Fight::Hero::Pet& pet, std::string_view ai);

}  // namespace krv::game
