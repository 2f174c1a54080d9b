// The monster record's conversions and small operations.
#include "game/monsters/monster.hpp"

#include <cmath>
#include <limits>

#include "game/data/records.hpp"
#include "game/data/text_table.hpp"
#include "game/level/internal/cells.hpp"

namespace krv::game {

namespace {

constexpr double kFixedPerTile = 5.0 * 65536.0;
constexpr std::uint32_t kFramesTwo = 80;

}  // namespace

std::int32_t to_subtile_fixed(float x) {
  const double v = std::round(static_cast<double>(x) * kFixedPerTile);
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

float from_subtile_fixed(std::int32_t v) {
  const float cell = static_cast<float>(subtile_of_fixed(v));
  float r = static_cast<float>(v) / 327680.0f;
  // The division may land on a neighbouring sub-tile; walk back one float at a time.
  while (std::floor(r * 5.0f) > cell)
    r = std::nextafter(r, -std::numeric_limits<float>::infinity());
  while (std::floor(r * 5.0f) < cell) r = std::nextafter(r, std::numeric_limits<float>::infinity());
  return r;
}

std::int32_t subtile_of_tile(float v) {
  return internal::floor_cell(v * 5.0f).value_or(v > 0 ? INT32_MAX : INT32_MIN);
}

TileSpot spot_from_fixed(std::int32_t x, std::int32_t y) {
  return {from_subtile_fixed(x), from_subtile_fixed(y)};
}

void set_spot_from_fixed(std::optional<TileSpot>& out, std::int32_t x, std::int32_t y) {
  out = spot_from_fixed(x, y);
}

std::array<std::int32_t, 2> fixed_from_spot(TileSpot spot) {
  return {to_subtile_fixed(spot.x), to_subtile_fixed(spot.y)};
}

std::int32_t fixed_from_subtile(std::int32_t s) {
  // Unsigned, so a sub-tile past the fixed range wraps instead of overflowing.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(s) * 65536u + 32768u);
}

std::array<std::int32_t, 2> fixed_from_subtile(SubtilePoint p) {
  return {fixed_from_subtile(p.x), fixed_from_subtile(p.y)};
}

void Motion::set_direction(std::int32_t d) {
  static constexpr std::int32_t kFacingOrder[16] = {4, 8,  0, 9,  5, 10, 1, 11,
                                                    6, 12, 2, 13, 7, 14, 3, 15};
  direction = d;
  std::int32_t i = 16;
  for (std::int32_t k = 0; k < 16; ++k) {
    if (kFacingOrder[k] == d) {
      i = k;
      break;
    }
  }
  facing = static_cast<std::uint8_t>((4 * i) % 64);
  wanted_facing = facing;
}

void Motion::wait_two_frames(std::uint32_t tick) {
  wander_tick = tick + kFramesTwo;
  waiting = true;
}

bool Monster::hero_cannot_select(std::span<const MonStatsRow> rows, std::int32_t level_here) const {
  if (rules::is_town_level(level_here)) return false;
  if (class_id < 0 || static_cast<std::size_t>(class_id) >= rows.size()) return false;
  const MonStatsRow& row = rows[static_cast<std::size_t>(class_id)];
  return !row.al_sel && (row.no_sel || side == 2);
}

}  // namespace krv::game
