// Free spots for units, walking goals pulled back towards the walker, and small lookups the
// monster, fight and path code share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "game/data/records.hpp"
#include "game/monsters/line_tests.hpp"

namespace krv::game {

struct GameData;

// The nearest sub-tile within 49 rings of (x, y) free for a unit of size code 0 to 3 (0 and 1 a
// point of that size, 2 the shape-aware test of size 2, 3 a 3 x 3 body) with the mask; none for
// other size codes.
std::optional<SubtilePoint> free_spot_near(const Level& level, const Crowd* crowd,
                                           const Motion* unit, std::int32_t x, std::int32_t y,
                                           std::int32_t size_code, std::uint16_t mask);

// Moves a blocked goal back towards the start to the first free point three probes find; with
// `extend`, a goal that ends within 4 sub-tiles of the start is pushed on to 5 while free. False
// when the main probe reaches the start first (goal unchanged), or when the start itself is the
// point found (the goal becomes the start).
bool free_goal_toward(SubtilePoint start, SubtilePoint& goal, bool extend, const Level& level,
                      const Crowd* crowd, const Motion& unit);
// The same for a walker that may be absent (then the default shape).
bool free_goal_toward(SubtilePoint start, SubtilePoint& goal, bool extend, const WalkTest& test);

// Two monster classes that are never a hostile target; -1 for none.
using NeverHostileClasses = std::array<std::int32_t, 2>;

// True for a live monster, not impregnated and not an ally, whose class is a row of the monster
// table and neither of the two never-hostile classes.
bool is_hostile_target(const GameData& game, const Monster& monster,
                       const NeverHostileClasses& never_hostile);

// True when the skill has a server missile or a monster skill function.
bool is_monster_skill(const rules::Skill& row);

// ((room | level id << 12) << 8) | area index (at most 255) of the point (tiles); -1 outside every
// area of its room.
std::int32_t spot_id(const Level& level, float x, float y);

}  // namespace krv::game
