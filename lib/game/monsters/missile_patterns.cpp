// The monster record first: its rank names are scoped, the item quality names are not.
// clang-format off
#include "game/monsters/monster.hpp"
// clang-format on
#include "game/monsters/missile_patterns.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/items/item.hpp"
#include "game/items/properties.hpp"
#include "game/items/required_level.hpp"
#include "game/monsters/line_motion.hpp"

namespace krv::game {

const std::array<SubtilePoint, 64> kRing64 = {{
    {30, 0},    {29, 2},    {29, 5},    {28, 8},    {27, 11},   {26, 14},   {24, 16},   {23, 19},
    {21, 21},   {19, 23},   {16, 24},   {14, 26},   {11, 27},   {8, 28},    {5, 29},    {2, 29},
    {0, 30},    {-2, 29},   {-5, 29},   {-8, 28},   {-11, 27},  {-14, 26},  {-16, 24},  {-19, 23},
    {-21, 21},  {-23, 19},  {-24, 16},  {-26, 14},  {-27, 11},  {-28, 8},   {-29, 5},   {-29, 2},
    {-30, 0},   {-29, -2},  {-29, -5},  {-28, -8},  {-27, -11}, {-26, -14}, {-24, -16}, {-23, -19},
    {-21, -21}, {-19, -23}, {-16, -24}, {-14, -26}, {-11, -27}, {-8, -28},  {-5, -29},  {-2, -29},
    {0, -30},   {2, -29},   {5, -29},   {8, -28},   {11, -27},  {14, -26},  {16, -24},  {19, -23},
    {21, -21},  {23, -19},  {24, -16},  {26, -14},  {27, -11},  {28, -8},   {29, -5},   {29, -2},
}};

const std::array<SubtilePoint, 16> kRing16 = {{
    {0, 2},
    {1, 2},
    {2, 2},
    {2, 1},
    {2, 0},
    {2, -1},
    {2, -2},
    {1, -2},
    {0, -2},
    {-1, -2},
    {-2, -2},
    {-2, -1},
    {-2, 0},
    {-2, 1},
    {-2, 2},
    {-1, 2},
}};

const std::array<SubtilePoint, 18> kRing18 = {{
    {2, -2},
    {-2, -2},
    {0, 2},
    {0, 5},
    {-3, 3},
    {0, 3},
    {3, 3},
    {-1, 2},
    {1, 1},
    {-1, -1},
    {2, -1},
    {-4, -2},
    {-3, -2},
    {-1, -3},
    {0, -4},
    {1, -3},
    {3, -3},
    {4, -2},
}};

namespace {

// A 64-bit coordinate back into a 32-bit word, wrapping as the game's words do.
std::int32_t to_word(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

}  // namespace

std::vector<LineCell> perpendicular_line(std::int32_t sx, std::int32_t sy, std::int32_t tx,
                                         std::int32_t ty, std::int32_t total, std::int32_t inner) {
  const std::int64_t dx = std::int64_t{tx} - sx;
  const std::int64_t dy = std::int64_t{ty} - sy;
  // Squares of differences up to 2^32 need unsigned 64-bit room.
  const auto square_sum = [](std::int64_t a, std::int64_t b) {
    const std::uint64_t ua = static_cast<std::uint64_t>(a < 0 ? -a : a);
    const std::uint64_t ub = static_cast<std::uint64_t>(b < 0 ? -b : b);
    return ua * ua + ub * ub;
  };
  const bool short_shot = square_sum(dx, dy) < 4;
  std::int64_t px = short_shot ? 4 * dy : dy;
  std::int64_t py = short_shot ? -4 * dx : -dx;
  if (square_sum(px, py) < 16) {
    px *= 2;
    py *= 2;
  }
  while (square_sum(px, py) > 3) {
    px /= 2;
    py /= 2;
  }
  if (inner == 0) inner = total;
  const std::int64_t t = total;
  const std::int64_t o = (t - inner) / 2;
  std::int64_t x = tx - (px * t) / 2;
  std::int64_t y = ty - (py * t) / 2;
  std::vector<LineCell> cells;
  const auto emit = [&](std::int64_t count, bool outer) {
    for (std::int64_t i = 0; i < count; ++i) {
      if (cells.size() >= static_cast<std::size_t>(kMaxMissilesPerCall)) return;
      cells.push_back({to_word(x), to_word(y), outer});
      x += px;
      y += py;
    }
  };
  emit(o, true);
  emit(inner, false);
  emit(t - o - inner, true);
  return cells;
}

std::vector<SubtilePoint> spiral_path(std::int32_t x, std::int32_t y) {
  std::vector<SubtilePoint> cells;
  SubtilePoint last{x, y};
  // The radius grows by about a seventh of a sub-tile a step, so 77 new cells come long before
  // this bound.
  for (std::int64_t d = 1; cells.size() < 77 && d < 1000000; ++d) {
    const std::uint32_t k = static_cast<std::uint32_t>((16 * d) % 512);
    const float r = static_cast<float>(d) * 9600.0f;
    const std::int64_t ox = std::llrint(angle512_sin((k + 128u) % 512u) * r);
    const std::int64_t oy = std::llrint(angle512_sin(k) * r);
    const SubtilePoint cell{to_word(std::int64_t{x} + ((ox + 32768) >> 16)),
                            to_word(std::int64_t{y} + ((oy + 32768) >> 16))};
    if (cell != last) {
      cells.push_back(cell);
      last = cell;
    }
  }
  return cells;
}

std::int32_t missile_frames_to_reach(const MissilesRow& row, float dx, float dy) {
  const std::int32_t v = std::max(1, velocity_at_level(row.vel, row.vel_lev, 1, -1));
  const float per_frame = static_cast<float>(v) * 5.0f / 4096.0f * 0.04f;
  const double frames = std::trunc(static_cast<double>(std::hypot(dx, dy) / per_frame));
  if (!(frames >= 1.0)) return 1;
  if (frames >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(frames);
}

std::int32_t chance_streak(std::int32_t chance, std::uint32_t seed) {
  rules::Rng g(seed, rules::Rng::kSeedHigh);
  std::int32_t n = 0;
  while (n < 4 && static_cast<std::int64_t>(g.next() % 100u) < chance) ++n;
  return n;
}

SubtilePoint random_ring_offset(rules::Rng& rng, std::int32_t n) {
  if (n < 0) return {to_word(-std::int64_t{n}), to_word(-std::int64_t{n})};
  const std::uint64_t span = 2 * static_cast<std::uint64_t>(n) + 1;
  const std::int32_t ox = to_word(static_cast<std::int64_t>(rng.next() % span) - n);
  const std::int32_t oy = to_word(static_cast<std::int64_t>(rng.next() % span) - n);
  if (ox != 0 || oy != 0) return {ox, oy};
  if (n >= 2) return {1 + static_cast<std::int32_t>(rng.below(n - 1)), 0};
  return {1, 0};
}

SpreadOffset seeded_spread(std::uint32_t& seed, std::int32_t n) {
  rules::Rng g(seed, rules::Rng::kSeedHigh);
  std::int64_t x = 0;
  std::int64_t y = 0;
  if ((static_cast<std::uint32_t>(n) & 0x40000000u) == 0) {
    const std::uint64_t span = 2 * static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) + 1;
    x = static_cast<std::int64_t>(g.next() % span);
    y = static_cast<std::int64_t>(g.next() % span);
  }
  seed = g.low;
  return {{to_word(x - n), to_word(y - n)}, g};
}

std::vector<std::int32_t> units_in_rooms(std::span<const std::int32_t> rooms,
                                         std::span<const UnitRoomEntry> entries) {
  // With every stamp equal the stamp order is the plain highest-index-first scan.
  std::vector<StampedRoomEntry> stamped;
  stamped.reserve(entries.size());
  for (const UnitRoomEntry& e : entries) stamped.push_back({e.room, e.hittable, 0});
  return units_in_rooms(rooms, std::span<const StampedRoomEntry>(stamped));
}

bool last_collide_only(const MissilesRow& row) {
  return row.last_collide && !row.next_hit && (row.p_srv_do_func == 1 || row.p_srv_do_func == 3);
}

HandCode hand_state_code(const HandState& s) {
  if ((!s.stackable && !s.throwable && !s.has_stat_125) || s.quantity > 0) return {0, false, false};
  if (s.has_stat_125) return {1, false, false};
  if (s.weapon && s.magic) return {s.broken ? 0 : 2, false, false};
  return {3, s.reload, s.re_equip};
}

bool item_in_supply(const ItemTables& items, const Item& item) {
  return item.quantity > 0 || item_stat_total(items, item, 125) != 0 ||
         required_level(items, item) <= 0;
}

QuantityStep quantity_step(std::int32_t count, std::int32_t value) {
  if (count <= 0) return {0, value, 0};
  return {count - 1, value, count};
}

std::int32_t active_entry_id(bool id_set, bool found, bool in_backpack, std::int32_t location) {
  return id_set && found && in_backpack && location >= 0 ? location : -1;
}

std::int32_t first_set_clear_pair(std::span<const std::array<std::uint8_t, 2>> pairs) {
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i][0] != 0 && pairs[i][1] == 0) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace krv::game
