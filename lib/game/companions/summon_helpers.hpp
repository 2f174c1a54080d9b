// Small rules of summoning and hiring.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "game/data/calc.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/fight_helpers.hpp"

namespace krv::game {

struct GameData;
struct Level;
struct MonStatsRow;
struct Skills;

// The hireling row of an id for a level: the first row of version 100 with the id, replaced by
// each later one whose level is not above the given level, until a later one lies above it.
// Null when no row has the id.
const HirelingRow* find_hireling_row(const ItemTables& items, std::int32_t id, std::int32_t level);

// The look of a raised skeleton: its sixteen component codes and its variant (0 to 3).
struct SkeletonLook {
  std::array<std::uint8_t, 16> components{};
  std::int32_t variant = 0;

  friend bool operator==(const SkeletonLook&, const SkeletonLook&) = default;
};

// The skeleton's look for a mastery level (clamped to 1..10). Without class364 a skill level of
// 3 or more rolls the shield once; with class364 one draw picks the variant instead.
SkeletonLook minion_look(const std::array<std::uint8_t, 16>& base, bool class364,
                         std::int32_t mastery_level, std::int32_t skill_level,
                         std::int32_t shield_percent, rules::Rng& gen);

struct SkillAtLevel {
  std::int32_t skill = 0;
  std::int32_t level = 0;

  friend bool operator==(const SkillAtLevel&, const SkillAtLevel&) = default;
};

// The skills a summon gets: each "sumskill" k found by name, at its "sumsk" k formula's level,
// when that is above 0; in k order.
std::vector<SkillAtLevel> minion_skills(const Skills& skills, const rules::Skill& summoning,
                                        const rules::CalcEnv& env, std::int32_t level);

// The passive and the aura stat maps of a summon; a stat named twice sums.
struct SummonStatMaps {
  std::map<std::int32_t, std::int32_t> passive;
  std::map<std::int32_t, std::int32_t> aura;
};
SummonStatMaps summon_stat_maps(const Skills& skills, const rules::Skill& summoning,
                                const rules::CalcEnv& env, std::int32_t level);

// The resistance pairs a summon gains for the elements it does not resist, then stat 45.
std::vector<rules::StatPair> missing_stat_pairs(std::int32_t value, std::int32_t fire,
                                                std::int32_t lightning, std::int32_t cold);

struct RingSpot {
  bool present = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t direction = 0;

  friend bool operator==(const RingSpot&, const RingSpot&) = default;
};

// Twelve ring offsets around (x, y) in order: a spot the blocked test refuses is skipped; else the
// finder's free spot near it, with its heading toward the centre.
using RingBlockedTest = std::function<bool(std::int32_t x, std::int32_t y)>;
using RingSpotFinder =
    std::function<std::optional<std::array<std::int32_t, 2>>(std::int32_t x, std::int32_t y)>;
std::array<RingSpot, 12> summon_ring_spots(std::int32_t x, std::int32_t y,
                                           const RingBlockedTest& blocked,
                                           const RingSpotFinder& finder);

// A line of summons across the direction from the hero to the point, in sub-tiles.
struct SummonLine {
  std::int32_t half_length = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;

  friend bool operator==(const SummonLine&, const SummonLine&) = default;
};
SummonLine summon_line_bounds(std::int32_t hero_x, std::int32_t hero_y, std::int32_t point_x,
                              std::int32_t point_y, std::int32_t count, bool single);

// 0 warps, 1 follows within range on the same level (squared distance at most 1600), else 2.
std::int32_t pet_follow_mode(bool warp, bool range, bool same_level, std::int64_t squared);

// The percent held to 50 (kind 0, or kind 1 with the flag) or 90 (kind 1); 0 for other kinds.
std::int32_t capped_percent(std::int32_t percent, std::int32_t kind, bool flag);

// b x 100 / a - 100; 0 when a <= 0. Saturates at the 32-bit limits.
std::int32_t percent_increase(std::int32_t a, std::int32_t b);

// 0 with the flag unless the value is 568; else n + 1.
std::int32_t minion_extra_level(std::int32_t n, std::int32_t value, bool flag);

// Whether the MonStats "AI" is one of the twelve minion kinds of the general minion turn.
bool is_listed_pet_type(std::string_view ai);

// Whether a shadow may learn the skill: not without a skill; yes when it summons nothing; not
// when it summons the shadow's own row or shares the summoning skill's pet type.
bool shadow_may_learn(const rules::Skill* skill, const MonStatsRow& shadow,
                      const rules::Skill* summoning);

// Where pets are carried along with the hero from: a position in float tiles on a level.
struct PetFollowPlace {
  const GameData* game = nullptr;
  float x = 0.0f;
  float y = 0.0f;
  const Level* level = nullptr;
};

// Whether the minion stays behind when the hero moves on: its pet type (not the table's first)
// neither warps nor follows within range; false without a summoning skill row or pet type.
bool pet_left_behind(const PetFollowPlace& place, const Fight::Hero::Pet& pet);

// Empties the minion's path and clears its walking flags.
void stop_pet_walk(Fight::Hero::Pet& pet);

}  // namespace krv::game
