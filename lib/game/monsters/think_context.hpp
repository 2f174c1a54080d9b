// The record of one monster decision and the moves it starts: walks, skill uses and idling; the
// path planning of units that move on their own paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/data/records.hpp"
#include "game/data/rng.hpp"
#include "game/level/spawning.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/think_records.hpp"

namespace krv::game {

struct GameData;

// One decision of `think`. Nothing is owned: the pointers lead into `think`'s frame or its
// arguments. Hooks get a copy; only what they write through the pointers reaches `think`.
struct ThinkContext {
  // Walks to the point (tiles; exact) or, without one, to the motion's walk target. False when
  // no path was planned; without a point or flag the monster then idles its aidel frames.
  bool walk_to(bool run, const float* point, bool exact, std::int32_t walk_kind) const;
  // Walks to the centre of the sub-tile (dx, dy) from its own.
  bool walk_by(std::int32_t dx, std::int32_t dy, bool run) const;
  // Starts the mode as a use of the skill (-1: a plain attack) at the target.
  bool use_skill(std::string_view mode, std::int32_t skill) const;
  // Stands ("NU") and decides again after max(1, frames) frames.
  void idle(std::int32_t frames) const;

  const GameData* data = nullptr;
  const Level* level = nullptr;
  Monster* monster = nullptr;
  const MonStatsRow* row = nullptr;
  const MonStatsRow::Difficulty* block = nullptr;
  std::span<Foe> foes;
  std::span<Monster> monsters;
  const Crowd* crowd = nullptr;
  Spawning::LevelState* level_state = nullptr;
  std::uint32_t tick = 0;
  rules::Rng* rng = nullptr;
  std::uint8_t can_run = 0;
  std::int32_t frame = 0;
  std::size_t self_index = 0;
  Motion* motion = nullptr;
  rules::ThinkIn* input = nullptr;
  std::int32_t* own_x = nullptr;
  std::int32_t* own_y = nullptr;
  Foe** target = nullptr;
  std::int32_t* distance = nullptr;
  bool* has_target = nullptr;
  std::int32_t* target_x = nullptr;
  std::int32_t* target_y = nullptr;
  float* target_dx = nullptr;
  float* target_dy = nullptr;
  rules::Think* think = nullptr;
  Foe** second = nullptr;
  std::int32_t* picked2 = nullptr;
  std::int32_t* picked = nullptr;
  std::int32_t* skill_unit = nullptr;
  std::int32_t* tag_unit = nullptr;
  std::int32_t* skill_x = nullptr;
  std::int32_t* skill_y = nullptr;
  std::vector<std::int32_t>* unit_list = nullptr;
  Spawning* spawning = nullptr;
};

// Plans the motion's walk of the kind to (x, y) (tiles). True when the path is not empty.
bool plan_walk(const Level& level, Motion& motion, float x, float y, std::int32_t walk_kind,
               const Crowd* crowd);

// One frame along the motion's path, planning again towards the target motion when told.
bool advance_on_path(const Level& level, Motion& motion, std::int32_t speed, const Crowd* crowd,
                     const Motion* target);

// The monster's level in the skill: the difficulty-stepped level of the row's first slot that
// names it; 1 for no skill or no slot.
std::int32_t monster_skill_level(const GameData& game, const Monster& monster, std::int32_t skill);

// Starts the timing of the monster's new action mode: the action tick from the mode's action
// frame delay. Always true.
bool start_mode_events(const GameData& game, Monster& monster, std::string_view mode,
                       std::uint32_t tick);

// True when no step path within the monster's path limit joins the two sub-tiles.
bool path_blocked(const Level& level, const Crowd* crowd, const Monster& monster, SubtilePoint from,
                  SubtilePoint to);

}  // namespace krv::game
