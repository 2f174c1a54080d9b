// Small fight arithmetic: unit kind codes, free-spot probes, percents and caps,
// stat pairs, life and regeneration steps, overlay timing and matching entries.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"
#include "game/level/level.hpp"

namespace krv::game {
struct GameData;
struct Item;
}  // namespace krv::game

namespace krv::rules {

// The kind flags of a unit: the flag's low byte x 32, with 13, 9 or (or-ed) 11
// for types 1 to 3; so types 1 to 3 always carry 0x8.
std::int32_t unit_kind_code(std::int32_t type, std::int32_t flag);

// What a free-spot probe answers for slot i at (x', y').
using SpotProbe = std::function<std::optional<game::SubtilePoint>(std::int32_t i, std::int32_t x,
                                                                  std::int32_t y)>;
// The probe's answers at (x - 1, y - 1), (x, y) and (x + 1, y - 1), in that
// order; none when skip is set.
std::array<std::optional<game::SubtilePoint>, 3> near_spots(std::int32_t x, std::int32_t y,
                                                            bool skip, const SpotProbe& probe);

// p capped by kind: 0 at most 50; 1 at most 50 with any of f1 to f3, else at
// most 90 (75 with f4); other kinds and p = 0 give 0.
std::int32_t capped_percent_by_kind(std::int32_t p, std::int32_t kind, bool f1, bool f2, bool f3,
                                    bool f4);
// Adds a positive a to value up to limit; returns the part of a that was taken
// (0 for a <= 0).
std::int32_t add_up_to(std::int32_t& value, std::int32_t limit, std::int32_t a);
// The smaller of the wrapped a + b and c, compared unsigned.
std::int32_t capped_sum(std::int32_t a, std::int32_t b, std::int32_t c);
// a x b >> s, dividing first when a exceeds the limit the shift and b leave
// room for; a itself for a <= 0 or a shift outside 1..31.
std::int64_t mul_shift(std::int64_t a, std::int32_t b, std::int32_t s);
// a x 256 x b / 1024; a x 256 when a or b is 0 or less.
std::int32_t scale_by_1024(std::int32_t a, std::int32_t b);

struct OptionalValue {
  std::int32_t value = 0;
  bool present = false;

  friend bool operator==(const OptionalValue&, const OptionalValue&) = default;
};
// amount x percent / 100 with the percent p (flag set, f1 clear), else p1 (f2
// set) or p2; absent for an amount of 0 or less.
OptionalValue optional_percent(bool flag, bool f1, bool f2, std::int32_t amount, std::int32_t p,
                               std::int32_t p1, std::int32_t p2);

struct SplitAmount {
  std::int32_t rest = 0;
  std::int32_t part = 0;

  friend bool operator==(const SplitAmount&, const SplitAmount&) = default;
};
// The part of p percent (held to 0..100) split off the amount when the flag is
// set.
SplitAmount split_by_percent(std::int32_t amount, std::int32_t p, bool flag);

// lo to hi percent p of, plus one draw below the span (none for a span of 0 or
// less), scaled by part / limit when limit is not 0 and part is below it.
std::int32_t roll_scaled_range(std::int32_t p, std::int32_t lo, std::int32_t hi, Rng& rng,
                               std::int32_t limit, std::int32_t part);
// The middle of the class's life range at the difficulty and level, in 1/256.
std::int32_t average_of_range(const game::GameData& game, std::int32_t cls, std::int32_t difficulty,
                              std::int32_t level);

// A slot whose count picks one of up to three consecutive ids.
struct CountSlot {
  std::uint8_t blocked = 0;
  std::uint8_t flag = 0;
  std::int32_t first_index = 0;
  std::int32_t first_bound = 0;
  std::int32_t second_index = 0;
  std::int32_t second_bound = 0;
  std::uint8_t enabled = 0;
  std::int32_t base = 0;
  std::int32_t count = 0;
};
// base + count (held to 1..3) - 1 for a flagged, enabled slot with both indices
// in bounds, else base; not ok (with base) for a blocked slot.
OptionalValue bounded_count_after_add(const CountSlot& slot);

// 1 for 0x20, 2 for 0x8, 3 for 0x10, 4 for 0x40, 6 for 0x80, 5 for 0x400, in
// that order; 0.
std::int32_t flag_code(std::int32_t flags);

// An entry of a running-effect list: its kind, its id and two follow-up ids.
struct MatchEntry {
  std::int32_t kind = 0;
  std::int32_t id = 0;
  std::int32_t a = 0;
  std::int32_t b = 0;

  friend bool operator==(const MatchEntry&, const MatchEntry&) = default;
};
// The entry has the id, or is of kind 4 or 9 with it as a follow-up.
bool entry_matches(std::int32_t id, const MatchEntry& entry);
// The first matching entry, or entries.end().
std::span<const MatchEntry>::iterator find_matching_entry(std::span<const MatchEntry> entries,
                                                          std::int32_t id);

struct SteppedPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t value = 0;

  friend bool operator==(const SteppedPoint&, const SteppedPoint&) = default;
};
// Appends count points from (x, y) on by (dx, dy), leaving x and y one step
// past the last.
void append_stepped_points(std::int32_t& x, std::int32_t& y, std::int32_t dx, std::int32_t dy,
                           std::vector<SteppedPoint>& list, std::int32_t count, std::uint8_t value);
// a x a + b x b, wrapping in 32 bits.
std::int32_t sum_of_squares(std::int32_t a, std::int32_t b);
// The item's base type is the type or descends from it; false for an unknown
// code.
bool item_has_type(const game::ItemTables& items, const game::Item& item, std::string_view type);

struct StatPair {
  std::int32_t stat = 0;
  std::int32_t value = 0;

  friend bool operator==(const StatPair&, const StatPair&) = default;
};
// {id, value} of the shorter list, skipping 0 values and ids of 0 or less; a
// repeated id takes the later value; 67 and 68 are raised to minimum, and 68
// also writes 69.
std::vector<StatPair> collect_stat_pairs(std::span<const std::int32_t> ids,
                                         std::span<const std::int32_t> values,
                                         std::int32_t minimum);

// The life (1/256) a percent leaves, at least floor and raised by a negative
// factor; -1 for less than a point of life or at most threshold percent of the
// maximum left.
std::int32_t percent_life_left(std::int32_t life, std::int32_t max_life, std::int32_t percent,
                               std::int32_t floor, std::int32_t threshold, std::int32_t factor);
// One regeneration step of a current value toward max by the type's step raised
// by percent.
std::int64_t regen_step(std::int64_t current, std::int64_t max, std::int32_t type,
                        std::int32_t percent);

// An overlay running on a unit since a tick.
struct RunningOverlay {
  std::int32_t id = 0;
  std::uint32_t start_tick = 0;

  friend bool operator==(const RunningOverlay&, const RunningOverlay&) = default;
};
// No overlay of the id still plays its count frames at the rate; false for an
// id below 1.
bool overlay_not_running(std::int32_t id, std::span<const RunningOverlay> overlays,
                         std::uint32_t tick, std::int32_t rate, std::int32_t count);
// The frame an overlay of count frames shows after elapsed ms at rate (16 = one
// frame per 40 ms); -1 once a single run is over, or for no frames or a
// negative rate.
std::int32_t overlay_frame(std::int32_t elapsed, std::int32_t rate, std::int32_t count, bool once);

}  // namespace krv::rules
