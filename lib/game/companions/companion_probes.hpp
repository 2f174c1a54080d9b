// The small tests and getters the companion searches, sorts and finds use.
#pragma once

#include <cstdint>
#include <span>

#include "game/fight/fight.hpp"
#include "game/level/room_queries.hpp"

namespace krv::game {

// A dead minion whose death mode has run out and whose burst, if any, is over.
bool dead_minion_done(std::uint32_t tick, const Fight& fight, const Fight::Hero::Pet& minion);
// The monster is within the minion's melee range ("MeleeRng" + 1) of the minion's sub-tile.
bool in_minion_melee_reach(const GameData& game, const Monster& monster, SubtilePoint minion,
                           const MonStatsRow& minion_row);
// The state still runs and stands for the row: by its "aurastate" when it has one, else its id.
bool state_matches(const GameData& game, const SkillEffect& state, std::uint32_t tick,
                   const rules::Skill& row);
bool is_fenris_rage(const GameData& game, const TimedSkill& timed, std::uint32_t tick);
// Life above 0 and not dying.
bool unit_alive(const Monster& unit);
// The entry's room-change stamp is at most the value.
bool stamp_at_least(std::uint32_t value, const StampedRoomEntry& entry);
bool stamp_at_least(std::uint32_t value, const Monster& monster);
inline bool point_differs(SubtilePoint a, SubtilePoint b) { return a.x != b.x || a.y != b.y; }
// The first index holding the value; -1 for a negative value or none.
std::int32_t index_of(std::span<const std::int32_t> list, std::int32_t value);
// The id when it names a skills row with that id, else -1.
std::int32_t skill_index_checked(const Skills& skills, std::int32_t id);
// floor(v x 5), held to 32 bits.
std::int32_t sub_tile_of(float v);
inline float tile_centre_of(std::int32_t v) { return (static_cast<float>(v) + 0.5f) / 5.0f; }
// Level::collides at the sub-tile's centre.
bool sub_tile_collides(const Level& level, std::int32_t x, std::int32_t y, std::uint16_t mask);
// No walk-blocking sub-tile (mask 0x805) on the line between the two units' edges.
bool line_clear(SubtilePoint a, std::int32_t size_a, SubtilePoint b, std::int32_t size_b,
                const Level& level);
inline std::int32_t sign_of(std::int32_t v) { return v < 0 ? -1 : 1; }
// value x reference / 256 x (crowding + 100) / 100, each step truncating, held to 32 bits.
std::int32_t scaled_value(std::int32_t value, std::int32_t reference, std::int32_t crowding);
// 0 without a draw for n <= 0; else one draw reduced below n.
std::int32_t random_below_value(rules::Rng& rng, std::int32_t n);

// The record count_if_listed reads.
struct ListedStep {
  bool first = false;
  std::int32_t step = 0;
  bool second = false;
};
// With both flags set and a positive value found in the list, the counter grows by the step and
// the result is whether the step is above 2; otherwise false and nothing changes.
bool count_if_listed(const ListedStep& record, std::int32_t value,
                     std::span<const std::int32_t> list, std::int32_t& counter);

}  // namespace krv::game
