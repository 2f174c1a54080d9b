// Lighter case tables on the think fixture, for rows that check only some outputs: a seed search
// that forces percent rolls and side bits in one list, and a runner that checks the Think and the
// draw count of each row, and the AI variables and effects where the row names them. ThinkCase
// (think_fixture.hpp) is the full check of every output.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "support/rng_steps.hpp"
#include "support/think_fixture.hpp"

namespace krv::test {

// One draw a seed must give: a percent roll in the range and, for bit 0 or 1, that bit 7.
struct Pick {
  Pick(Roll r = kAnyRoll) : roll(r) {}  // NOLINT: a roll is a pick
  Roll roll;
  int bit = -1;
};

// A draw whose bit 7 (the side bit) is `bit`.
inline Pick side(int bit) {
  Pick p;
  p.bit = bit;
  return p;
}

// The first seed whose first draws satisfy the picks in order.
inline std::uint32_t seed_with_picks(const std::vector<Pick>& picks, std::uint32_t from = 1) {
  return first_seed(
      [&picks](rules::Rng& rng) {
        for (const Pick& p : picks) {
          const std::uint32_t v = rng.next();
          if (v % 100u < p.roll.lo || v % 100u >= p.roll.hi) return false;
          if (p.bit >= 0 && ((v >> 7) & 1u) != static_cast<std::uint32_t>(p.bit)) return false;
        }
        return true;
      },
      from);
}

// The random walk of range n drawn after the first `skip` draws of Rng(seed).
inline rules::Think walk_after(std::uint32_t seed, int skip, std::int32_t n) {
  rules::Rng rng = advanced(rules::Rng(seed), skip);
  return rules::random_walk(rng, n);
}

// One row: what to set, the draws to force, how many draws the decision makes and its results.
// `want_walk` replaces `want` by the random walk {draws before it, range, action} of the seed,
// aimed at `walk_unit`.
struct ThinkRow {
  const char* what = "";
  std::function<void(ThinkFixture&)> set;
  std::vector<Pick> picks;
  int draws = 0;
  rules::Think want;
  std::optional<std::array<std::int32_t, 4>> vars = {};
  std::optional<std::vector<rules::ThinkEffect>> effects = {};
  std::optional<std::array<std::int32_t, 3>> want_walk = {};
  std::uint8_t walk_unit = 0;  // the unit of that walk
};

// Runs every case on a fresh fixture that `base` prepared first.
inline void run_think_cases(rules::ThinkFn fn, std::string_view name,
                            const std::function<void(ThinkFixture&)>& base,
                            const std::vector<ThinkRow>& cases) {
  for (const ThinkRow& c : cases) {
    SCOPED_TRACE(c.what);
    ThinkFixture f;
    if (base) base(f);
    if (c.set) c.set(f);
    const std::uint32_t seed = seed_with_picks(c.picks);
    if (c.want_walk) {
      const auto [skip, n, action] = *c.want_walk;
      rules::Think walk = rules::make_think(static_cast<rules::ThinkAction>(action), n);
      walk.unit = c.walk_unit;
      expect_decision(f, fn, name, seed, walk, c.draws, skip);
    } else {
      expect_decision(f, fn, name, seed, c.want, c.draws);
    }
    if (c.vars) {
      EXPECT_EQ(f.vars, *c.vars);
    }
    if (c.effects) {
      EXPECT_EQ(f.effects, *c.effects);
    }
  }
}

}  // namespace krv::test
