// Line tests between units and the free-spot searches on the sub-tile grid.
#pragma once

#include <cstdint>
#include <optional>

#include "game/data/rng.hpp"
#include "game/monsters/walk_test.hpp"

namespace krv::game {

struct GameData;

// Collision masks of the line tests: target choice, lines of fire, leaps.
inline constexpr std::uint16_t kTargetLineMask = 4;
inline constexpr std::uint16_t kShotLineMask = 0x805;
inline constexpr std::uint16_t kLeapLineMask = 0x804;

// True when the level's collision (mask) blocks the line between two units, shortened at each
// end by the unit's size (at most 2); units closer than their sizes are never blocked.
bool line_blocked(std::int32_t x0, std::int32_t y0, std::int32_t size0, std::int32_t x1,
                  std::int32_t y1, std::int32_t size1, const Level& level, std::uint16_t mask);

// The think code's name for line_blocked with the target-choice mask.
inline bool straight_line_blocked(std::int32_t x0, std::int32_t y0, std::int32_t size0,
                                  std::int32_t x1, std::int32_t y1, std::int32_t size1,
                                  const Level& level) {
  return line_blocked(x0, y0, size0, x1, y1, size1, level, kTargetLineMask);
}

// The same walk against the wide mask 0x804 (walls and doors): the missile code's name for it.
inline bool line_blocked_wide_mask(std::int32_t x0, std::int32_t y0, std::int32_t size0,
                                   std::int32_t x1, std::int32_t y1, std::int32_t size1,
                                   const Level& level) {
  return line_blocked(x0, y0, size0, x1, y1, size1, level, kLeapLineMask);
}

// True when a unit of size s at (x0, y0) can shoot at the target sub-tile or at one of the two
// points beside it across the line of sight.
bool clear_shot(std::int32_t x0, std::int32_t y0, std::int32_t size, std::int32_t x1,
                std::int32_t y1, const Level& level);

// clear_shot from the monster's sub-tile, with its row's SizeX, to the foe's sub-tile.
bool clear_shot_to_foe(const GameData& game, const Level& level, const Monster& monster,
                       const Foe& foe);

// A sub-tile free for the shape: (x, y) itself, else the nearest on the rings 1, 1 + step, ...
// below limit (smaller Manhattan distance first, then the first found). None when none is free
// or step is below 1.
std::optional<SubtilePoint> nearest_free_subtile(std::int32_t x, std::int32_t y,
                                                 const WalkTest& test, UnitShape shape,
                                                 std::int32_t step, std::int32_t limit);

// A room rectangle in sub-tiles: [x, x + width) x [y, y + height).
struct SubtileRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// A free spot inside the room on the rings of radius 3, 6, ... 3 * ring_count round the centre,
// each walked from a random start drawn from the room's generator (four draws a ring). A negative
// ring count tries the centre alone (three draws); 0 tries nothing.
std::optional<SubtilePoint> random_ring_spot(const SubtileRect& room, rules::Rng& room_rng,
                                             std::int32_t cx, std::int32_t cy,
                                             std::int32_t ring_count, UnitShape shape,
                                             const Level& level, const Crowd* crowd);

}  // namespace krv::game
