// The small rules of the death pass, its explosions and the companion hits.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "game/monsters/crowd.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct Fight;

// What the death pass knows of a monster when its reanimate timer falls due.
struct RevivalRecord {
  bool dying = false;  // "DT" or "DD"
  bool spent = false;  // its corpse was used or it shattered
  bool boss = false;
  bool blocked = false;  // revive_spot_blocked
  bool corpse = false;   // a "DD" corpse the row lets rise
  std::int32_t alignment = 0;
  std::int32_t revive_count = 0;
  std::int32_t delay = 0;  // the row's first AI parameter
};
// {0, 0} nothing; {1, frames} decide again after the frames; {2, 51} rise now.
struct RevivalChoice {
  std::int32_t kind = 0;
  std::int32_t value = 0;

  friend bool operator==(const RevivalChoice&, const RevivalChoice&) = default;
};
RevivalChoice death_effect_choice(const RevivalRecord& record);

// The corpse's spot at (x, y) tiles is taken: a wall near its sub-tile, a gathered unit over it,
// or a foe of no monster of its own within one sub-tile. Without a level every spot is taken.
bool revive_spot_blocked(const Level* level, const Crowd& crowd, std::span<const Foe> foes, float x,
                         float y);

// The sub-tile offsets of the cold nova's 64 missiles, on a circle of radius 30.
const std::array<std::array<std::int32_t, 2>, 64>& cold_nova_offsets();

// {minimum, maximum} of a fire-enchanted corpse's explosion in whole points.
std::pair<std::int32_t, std::int32_t> corpse_explosion_damage(std::int32_t max_life,
                                                              std::int32_t difficulty);
// A wall of the fight's own level on the line between two sub-tiles, both ends included.
bool line_blocked(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                  const Fight& fight);
// The living foe within the radius (sub-tiles) of the monster, with no wall between.
bool foe_in_blast(const Monster& monster, const Foe& foe, std::int32_t radius, const Fight& fight);

// Life (or mana) stolen by a hit: the two pools after it.
struct LeechPools {
  std::int32_t first = 0;
  std::int32_t second = 0;

  friend bool operator==(const LeechPools&, const LeechPools&) = default;
};
LeechPools leech_life_mana(bool use_drain, std::uint8_t drain, bool allowed, std::int32_t damage,
                           std::int32_t target_life, std::int32_t leech_percent,
                           std::int32_t split_percent, bool split, LeechPools pools,
                           std::int32_t first_cap, std::int32_t second_cap);

// The slot of stat 78 in a monster's property totals: the whole points it returns to whoever
// hits it.
inline constexpr std::size_t kReturnedDamageSlot = 5;

// What a monster returning v whole points to its attacker deals after the attacker's percent and
// flat reductions, in 1/256 points; never below 0 (v x 256 and flat x 256 held to 32 bits).
std::int32_t returned_damage(std::int32_t v, std::int64_t percent, std::int64_t flat);

// tick + frames x 40, held at 0xFFFFFFFF for frame counts a table may make too large.
std::uint32_t saturated_tick(std::uint32_t tick, std::int64_t frames);

}  // namespace krv::game
