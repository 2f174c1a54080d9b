// The small helpers of target choice and decisions: the candidate pick of a decision, the
// reachability and gap of a foe, the live clone test, name and skill-slot tests, room spots.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "game/level/spawning.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/foe_choice.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

struct GameData;

// The entry of the reachable-candidate list a decision takes from the two nearest slots; -1
// for none (distance then 2147483647).
std::int32_t pick_target_candidate(const SecondUnits& list, const rules::NearestPair& slots,
                                   const TargetContext& context, std::int32_t& distance);

// The monster's walk reaches the foe at that index of the span; false outside it.
bool reachable_foe(const TargetContext& context, std::int32_t index);

// A live, present monster whose row's AI is exactly "RovoCrabClone".
bool is_live_crab_clone(const GameData& game, const Monster& monster);

// The name (exact bytes) is in the game data's name-flag table with its flag set.
bool name_has_flag(const GameData& game, std::string_view name);

// The name is not empty and names the skill.
bool skill_slot_matches(const GameData& game, std::int32_t skill, std::string_view name);

// A random spot in the room that holds the monster; none when there is no room or no spot.
std::optional<SubtilePoint> room_spot_for_monster(const GameData& game, const Level& level,
                                                  const Crowd& crowd,
                                                  Spawning::LevelState* room_states,
                                                  const Monster& monster);

// room_index_at under the think code's name.
std::int32_t room_of_point(const Level& level, float x, float y);

// Entry i of the game data's monster index (monster id to class); -1 outside it.
std::int32_t monster_index_entry(const GameData& game, std::int32_t i);

// start + ceil(n * 256 / rate) frames, in ms; a rate below 1 counts as 1.
std::uint32_t ticks_after_frames(std::uint32_t start, std::int32_t rate, std::int32_t n);

}  // namespace krv::game
