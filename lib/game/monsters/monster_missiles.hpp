// Missiles a monster launches, follow-up missiles made from a parent, and the small direction
// and trail tests of missiles.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/data/records.hpp"
#include "game/level/level.hpp"
#include "game/monsters/missile.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;

// Appends one missile of the named row from the monster towards the delta (tiles), at the
// level, with the skill's damage when a skill is given and the row names one. Nothing for an
// unknown name. Draws nothing.
void fire_missile(const GameData& game, const Monster& monster, std::string_view name, float dx,
                  float dy, std::uint32_t tick, std::vector<Missile>& missiles, std::int32_t level,
                  const rules::Skill* skill);

// fire_missile with the delta (0.2, 0.2), then the missile moved by (dx, dy) and aimed 0.2 tiles
// past its new place on both axes.
void fire_missile_offset(const GameData& game, const Monster& monster, std::string_view name,
                         float dx, float dy, std::uint32_t tick, std::vector<Missile>& missiles,
                         std::int32_t level, const rules::Skill* skill);

// A missile of the row made from a parent at (x, y) with velocity (vx, vy).
Missile make_missile(const Missile& parent, const MissilesRow& row, float x, float y, float vx,
                     float vy, std::uint32_t tick);

// The 64-step heading of a missile at (x, y) towards the delta: of the delta itself up to 1.01
// tiles, else between the sub-tiles of both ends.
std::int32_t direction_toward(float x, float y, float dx, float dy);

// The 64-step heading of a delta scaled to 255 on its longer axis; 0 for a zero delta.
std::int32_t direction_of_delta(float dx, float dy);

// A cell the missile's motion entered this tick touches the unit of the size at (x, y) (tiles).
bool missile_path_touches(const Level& level, const Missile& missile, float x, float y,
                          std::int32_t unit_size);

// A speed in 1/256 units as tiles per frame: v x 5 / 4096.
float missile_speed_factor(float v);

// The velocity (tiles per frame) along the delta at a speed in 1/256 units; a zero delta gives 0.
TileSpot missile_velocity(float dx, float dy, std::int32_t speed);

}  // namespace krv::game
