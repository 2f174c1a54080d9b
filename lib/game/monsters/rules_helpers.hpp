// Small integer rules shared by the monster, pet, hero and spawning code: the 64-step heading,
// radius and box tests, value scaling and stepping, the nearest entries of candidate lists and
// the small think rolls. Their rounding and 32-bit wrap are part of the game's results.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/data/distances.hpp"
#include "game/data/rng.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/player_scaling.hpp"
#include "game/monsters/think_records.hpp"

namespace krv::rules {

// Callers that count by players call player_count_bonus by this name.
inline std::int32_t bonus_50_per_level(std::int32_t players) { return player_count_bonus(players); }

// The 64-step heading from (x1, y1) to (x2, y2) in sub-tiles; the slope's products wrap in 32
// bits, so far deltas follow the wrapped values. Equal points give 7.
std::int32_t direction_to(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// r x r >= dx x dx + dy x dy, in 64 bits.
bool within_radius(std::int32_t dx, std::int32_t dy, std::int32_t r);

// Whether a unit of size s at (dx, dy) stands at or next to a box of w by h sub-tiles.
bool unit_near_box(std::int32_t dx, std::int32_t dy, std::int32_t s, std::int32_t w,
                   std::int32_t h);

// With a non-zero flag and a count other than 1: damages x 10 / 12, attack ratings x 10 / 15.
void scale_monster_values(game::MonsterStats& stats, std::int32_t flag, std::int32_t count);

// a + 0, 3 or 7 by the difficulty clamped to 0..2.
std::int32_t add_difficulty_step(std::int32_t a, std::int32_t difficulty);

// a x 256 (32-bit) rounded up to a multiple of b, back in whole units; a when b <= 0.
std::int32_t round_up_to_multiple(std::int32_t a, std::int32_t b);

struct SteppedValue {
  std::int32_t value = 0;
  bool moving = false;

  friend bool operator==(const SteppedValue&, const SteppedValue&) = default;
};

// a moved by c (less d when use_d) towards its bounds 0..cap.
SteppedValue approach_value(std::int32_t a, std::int32_t cap, std::int32_t c, std::int32_t d,
                            bool use_d, bool stop_when_reached, bool hold);

// a + c, or {cap, false} past cap.
SteppedValue add_capped(std::int32_t a, std::int32_t cap, std::int32_t c);

// An entry of the target and pet code's candidate lists.
struct Candidate {
  std::int32_t distance = 0;
  std::int32_t threat = 0;
  std::uint8_t usable = 0;
  std::uint8_t line_blocked = 0;
  std::uint8_t flag_a = 0;
  std::uint8_t flag_b = 0;

  friend bool operator==(const Candidate&, const Candidate&) = default;
};

struct WideCandidate {
  std::int32_t distance = 0;
  std::int32_t side = 0;
  std::int32_t threat = 0;
  std::uint8_t excluded = 0;
  std::uint8_t keep_flag = 0;
  std::uint8_t unusable = 0;
  std::uint8_t skip = 0;
  std::uint8_t flagged = 0;
  std::uint8_t release = 0;

  friend bool operator==(const WideCandidate&, const WideCandidate&) = default;
};

inline constexpr std::int32_t kNoCandidateDistance = 2147483647;

// The nearest entry of threat >= 2 (far) and of threat < 2 (near); index -1 for none.
struct NearestPair {
  std::int32_t far_index = -1;
  std::int32_t far_distance = kNoCandidateDistance;
  std::int32_t near_index = -1;
  std::int32_t near_distance = kNoCandidateDistance;

  friend bool operator==(const NearestPair&, const NearestPair&) = default;
};

// Every scan takes an entry only when strictly nearer, so the first of equals wins.
NearestPair nearest_candidates(std::span<const Candidate> list);
// The nearest threat >= 2 entry other than excluded; best gets its distance (the none value
// without one).
std::int32_t nearest_other_candidate(std::span<const Candidate> list, std::int32_t excluded,
                                     std::int32_t& best);
NearestPair nearest_candidates_close(std::span<const WideCandidate> list, std::int32_t mode,
                                     bool release);

struct Offset {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
// The first entry with the smallest x x x + y x y below 9; -1 without one.
std::int32_t nearest_offset_index(std::span<const Offset> list);

// a < b: `nothing`; else idle 15.
Think think_act_or_wait(std::int32_t a, std::int32_t b);
// One draw: attack2 (with the flag) or approach, else idle 10 on the top 5 or 11 of 100.
Think think_roll_attack(bool attack, Rng& rng);

struct OptionRow {
  std::array<std::int32_t, 8> options{};
  std::array<std::int32_t, 8> chances{};
};

struct OptionTableRow {
  std::array<std::int32_t, 8> values{};
  std::array<std::int32_t, 8> picks{};
  std::array<std::int32_t, 8> tags{};
};

struct RolledOption {
  std::int32_t value = 0;
  std::int32_t tag = 0;

  friend bool operator==(const RolledOption&, const RolledOption&) = default;
};

// Eight option rolls of the row, each reached one with a pick roll in its table row; a x 128 / b
// above 96 forces every option (of the allow list, when given).
std::vector<RolledOption> roll_option_rows(const OptionRow& row,
                                           std::span<const OptionTableRow> table, Rng& rng,
                                           std::int32_t a, std::int32_t b,
                                           std::optional<std::span<const std::int32_t>> allow);

// The pointed value when present, else -1.
std::int32_t value_or_minus_one(const std::int32_t* value, bool present);
constexpr std::int32_t constant_512() { return 512; }
constexpr std::int32_t constant_minus_one() { return -1; }

}  // namespace krv::rules
