// Speed and animation timing: a monster's animation rate in a mode, its speed
// bonus, the frame a mode ends, the delay to its action frame and the length of
// a hit recovery.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/monsters/frame_rates.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;
struct CofInfo;

// What the rate of one mode of one monster depends on.
struct ModeRateInput {
  std::int32_t kind = 1;   // mode_index of the token
  bool low_class = false;  // class 0..409
  bool npc_class = false;
  bool skill_uses_attack_rate = false;
  std::int32_t cof_rate = 256;
  std::int32_t walk_rate = 0;
  std::int32_t run_rate = 0;
  std::int32_t speed = 75;
  std::int32_t walk_bonus = 0;
  std::int32_t hit_recovery_bonus = 0;
  std::int32_t block_bonus = 0;
  std::int32_t cast_rate_bonus = 0;
  std::int32_t attack_rate_bonus = 0;
  bool block_flag = false;
  std::int32_t attack_rate_total = 100;
  std::int32_t anim_rate_total = 100;
  bool charging = false;
};

// The animation rate of the mode, 0..32767 (1/256 frame per game frame).
std::int32_t monster_mode_value(const ModeRateInput& in);

// The COF speed of the mode, else its default speed, else 256.
std::int32_t cof_base_rate(const GameData& game, const Monster& monster, std::string_view mode);

// The monster's animation rate in the mode.
std::int32_t anim_rate(const GameData& game, const Monster& monster, std::string_view mode);

// The speed bonus in percent of a mode from the monster's rate values;
// skill_attack_rate makes the skill modes take the attack branch.
std::int32_t speed_bonus(const Monster& monster, std::string_view mode, bool skill_attack_rate);

// The speed bonus in percent the mode plays at.
std::int32_t mode_speed_bonus(const GameData& game, const Monster& monster, std::string_view mode);

// The frame at which a mode begun at start ends.
std::uint32_t mode_end_frame(const GameData& game, const Monster& monster, std::string_view mode,
                             std::uint32_t start);

// The mode's animation has an action frame.
bool mode_has_action_frame(const GameData& game, const Monster& monster, std::string_view mode);

// Milliseconds from the start of the mode to its action frame.
std::uint32_t action_frame_delay(const GameData& game, const Monster& monster,
                                 std::string_view mode);

// Milliseconds to the COF's action frame at normal speed; half the animation
// without one.
std::uint32_t action_time(const CofInfo& cof);

// Milliseconds of a hit recovery animation at a hit recovery rate.
std::int32_t hit_recovery_time(const CofInfo& cof, std::int32_t rate);

// The COF's speed (its own when the animation gives none) and its frame count (likewise).
std::int32_t cof_speed_field(const CofInfo& cof);
std::int32_t cof_frame_field(const CofInfo& cof);

}  // namespace krv::game
