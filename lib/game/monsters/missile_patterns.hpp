// The fixed rings, lines and spirals hero missiles are launched along, and the small value rules
// of shooting, impacts and ammunition that need no fight.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/data/records.hpp"
#include "game/data/rng.hpp"
#include "game/level/level.hpp"
#include "game/level/room_queries.hpp"

namespace krv::game {

struct Item;
struct ItemTables;

// No single launch makes more missiles than this; counts from tables stay far below it.
inline constexpr std::int32_t kMaxMissilesPerCall = 4096;

// 64 directions, 30 sub-tiles long, truncated toward zero: entry k at k x 5.625 degrees.
extern const std::array<SubtilePoint, 64> kRing64;
// 16 directions two sub-tiles out, starting straight down the y axis.
extern const std::array<SubtilePoint, 16> kRing16;
// 18 spots round a hit, in sub-tiles.
extern const std::array<SubtilePoint, 18> kRing18;

// One cell of a line across a shot.
struct LineCell {
  std::int32_t x = 0;  // sub-tiles
  std::int32_t y = 0;
  bool outer = false;

  friend bool operator==(const LineCell&, const LineCell&) = default;
};

// total cells through the target (tx, ty) square to the shot from (sx, sy); the middle inner
// ones are inner (all of them when inner is 0). At most kMaxMissilesPerCall cells.
std::vector<LineCell> perpendicular_line(std::int32_t sx, std::int32_t sy, std::int32_t tx,
                                         std::int32_t ty, std::int32_t total, std::int32_t inner);

// The 77 cells of a widening spiral out of (x, y) world sub-tiles, each differing from the last.
std::vector<SubtilePoint> spiral_path(std::int32_t x, std::int32_t y);

// Frames the row's missile needs at level 1 to cover the delta (tiles); at least 1.
std::int32_t missile_frames_to_reach(const MissilesRow& row, float dx, float dy);
// The same rule under the name the frame behaviours use.
inline std::int32_t frames_to_reach(const MissilesRow& row, float dx, float dy) {
  return missile_frames_to_reach(row, dx, dy);
}

// Leading draws of {seed, 666} below the chance (mod 100), at most four.
std::int32_t chance_streak(std::int32_t chance, std::uint32_t seed);

// An offset within n sub-tiles of a point, never (0, 0).
SubtilePoint random_ring_offset(rules::Rng& rng, std::int32_t n);

// An offset in -n..n on both axes from {seed, 666}; the seed becomes the generator's low word.
struct SpreadOffset {
  SubtilePoint offset;
  rules::Rng state;
};
SpreadOffset seeded_spread(std::uint32_t& seed, std::int32_t n);

// A unit the room-ordered choice may pick.
struct UnitRoomEntry {
  std::int32_t room = -1;
  bool hittable = false;
};
// Room by room, the hittable entries of that room from the highest index down.
std::vector<std::int32_t> units_in_rooms(std::span<const std::int32_t> rooms,
                                         std::span<const UnitRoomEntry> entries);

// The row hits only a unit other than the last one it hit.
bool last_collide_only(const MissilesRow& row);

// What is known of a hand item that ran out.
struct HandState {
  bool stackable = false;
  bool throwable = false;
  bool has_stat_125 = false;
  std::int32_t quantity = 0;
  bool weapon = false;
  bool magic = false;  // quality 4 to 9
  bool broken = false;
  bool reload = false;
  bool re_equip = false;
};
// 0 keep, 1 refills itself, 2 break it, 3 remove it (with reload and re-equip).
struct HandCode {
  std::int32_t code = 0;
  bool reload = false;
  bool re_equip = false;

  friend bool operator==(const HandCode&, const HandCode&) = default;
};
HandCode hand_state_code(const HandState& state);

// The item still supplies ammunition.
bool item_in_supply(const ItemTables& items, const Item& item);

// One unit taken from a count.
struct QuantityStep {
  std::int32_t count = 0;
  std::int32_t value = 0;
  std::int32_t before = 0;

  friend bool operator==(const QuantityStep&, const QuantityStep&) = default;
};
QuantityStep quantity_step(std::int32_t count, std::int32_t value);

// The body location a pending re-equip goes to, or -1.
std::int32_t active_entry_id(bool id_set, bool found, bool in_backpack, std::int32_t location);

// The first pair with a set first byte and a clear second one; -1 for none.
std::int32_t first_set_clear_pair(std::span<const std::array<std::uint8_t, 2>> pairs);

}  // namespace krv::game
