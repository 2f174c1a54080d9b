// The game's multiply-with-carry random generator and the generators derived from a map seed.
#pragma once

#include <cstdint>

namespace krv::rules {

// Two 32-bit words; a copy carries the whole state. Every draw is one call of next().
struct Rng {
  static constexpr std::uint32_t kMultiplier = 0x6AC690C5u;
  static constexpr std::uint32_t kSeedHigh = 666;

  std::uint32_t low = 0;
  std::uint32_t high = kSeedHigh;

  constexpr Rng() = default;
  constexpr explicit Rng(std::uint32_t seed) : low(seed) {}
  constexpr Rng(std::uint32_t low_word, std::uint32_t high_word) : low(low_word), high(high_word) {}

  // One step; returns the new low word.
  constexpr std::uint32_t next() {
    const std::uint64_t x = std::uint64_t{low} * kMultiplier + high;
    low = static_cast<std::uint32_t>(x);
    high = static_cast<std::uint32_t>(x >> 32);
    return low;
  }

  // A number in [0, n); 0 without a draw when n <= 0.
  std::uint32_t below(std::int32_t n);
  // A number in [lo, hi); lo without a draw when the span is empty or overflows.
  std::int32_t range(std::int32_t lo, std::int32_t hi);
  // A number in [lo, hi]; lo without a draw when the span is empty or overflows.
  std::int32_t between(std::int32_t lo, std::int32_t hi);
  // A fresh generator seeded with this one's next draw.
  Rng child() { return Rng(next()); }

  friend constexpr bool operator==(const Rng&, const Rng&) = default;
};

// Masks for powers of two, takes the unsigned remainder otherwise; count must be > 0.
constexpr std::uint32_t reduce_draw(std::uint32_t draw, std::uint32_t count) {
  return (count & (count - 1)) == 0 ? draw & (count - 1) : draw % count;
}

// The free form of Rng::range, without its lo >= hi test.
std::int32_t roll_range(std::int32_t lo, std::int32_t hi, Rng& rng);
// True with the given percentage; false without a draw when percent <= 0.
bool roll_chance(std::int32_t percent, Rng& rng);

// Rng(seed) after one draw: the generator of the act layouts.
Rng act_rng(std::uint32_t seed);
// {first draw of Rng(seed) + level, 666}: one level's own generator.
Rng level_rng(std::uint32_t seed, std::int32_t level);
// {second draw of Rng(seed), 666}.
Rng second_draw_rng(std::uint32_t seed);

}  // namespace krv::rules
