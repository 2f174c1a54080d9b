// A monster's think mode, its idle waits and the start of a skill attack.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/data/rng.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// AIs that wait one request before leaving their own think mode: four named ones and the
// special boss AIs.
bool is_patient_ai(std::string_view name);

// Sets the monster's think mode (0 its own AI, 10 and 11 the built-in thinks, 13 and 16 special
// cases). A patient AI asked for 0 while in 0 with a clear wait flag only sets the flag; else
// the mode is stored and the wait flag and the four AI variables are cleared.
void set_think_mode(const GameData& game, Monster& monster, std::int32_t mode);

// Starts an attack ("A1", or "A2" for two named classes) with the skill at the point (tiles):
// faces it, sets the mode, clears the attack fields, aims at the point's sub-tile and rolls the
// attack element.
void start_skill_attack(const GameData& game, Monster& monster, TileSpot point, std::int32_t skill,
                        std::uint32_t tick);

struct WaitRoll {
  bool rolled = false;
  std::optional<std::int32_t> frames;

  friend bool operator==(const WaitRoll&, const WaitRoll&) = default;
};

// With both flags clear, one draw: below percent (of 100) a wait of count x 10 + 1 frames. A set
// flag draws nothing.
WaitRoll roll_wait_frames(bool a, bool b, std::int32_t percent, std::int32_t count,
                          rules::Rng& rng);

}  // namespace krv::game
