// A generator advanced by a count of draws, to pin how many draws a call made, and the search
// for a seed whose first draws force the branches a test wants.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>

#include "game/data/rng.hpp"

namespace krv::test {

constexpr rules::Rng advanced(rules::Rng rng, int draws) {
  for (int i = 0; i < draws; ++i) rng.next();
  return rng;
}

// How many seeds the searches below try before they give up.
inline constexpr std::uint32_t kSeedSearchLimit = 1u << 24;

// The first seed from `from` on whose fresh Rng(seed) the test holds; the test may draw as many
// times as it likes from the generator it is given. Throws when no seed within the limit fits.
template <typename Test>
std::uint32_t first_seed(Test test, std::uint32_t from = 1) {
  for (std::uint32_t n = 0; n < kSeedSearchLimit; ++n) {
    const std::uint32_t seed = from + n;
    rules::Rng rng(seed);
    if (test(rng)) return seed;
  }
  throw std::runtime_error("no seed satisfies the test");
}

// A range of percent rolls (draw % 100): lo <= roll < hi.
struct Roll {
  std::uint32_t lo = 0;
  std::uint32_t hi = 100;
};

// A roll below p (p clamped to 0 ... 100; 0 matches nothing).
constexpr Roll roll_below(std::int32_t p) {
  return {0, p <= 0 ? 0u : p >= 100 ? 100u : static_cast<std::uint32_t>(p)};
}
// A roll at or above p (p clamped to 0 ... 100; 100 matches nothing).
constexpr Roll roll_from(std::int32_t p) {
  return {p <= 0 ? 0u : p >= 100 ? 100u : static_cast<std::uint32_t>(p), 100};
}
// Exactly the roll v.
constexpr Roll roll_is(std::uint32_t v) { return {v, v + 1}; }
// Any roll: a draw whose value the test does not care about.
inline constexpr Roll kAnyRoll{};

// The first seed whose first draws, taken modulo 100, fall in the given ranges in order.
inline std::uint32_t seed_with_rolls(std::span<const Roll> rolls, std::uint32_t from = 1) {
  return first_seed(
      [rolls](rules::Rng& rng) {
        for (const Roll& r : rolls) {
          const std::uint32_t v = rng.next() % 100u;
          if (v < r.lo || v >= r.hi) return false;
        }
        return true;
      },
      from);
}
inline std::uint32_t seed_with_rolls(std::initializer_list<Roll> rolls, std::uint32_t from = 1) {
  return seed_with_rolls(std::span<const Roll>(rolls.begin(), rolls.size()), from);
}

}  // namespace krv::test
