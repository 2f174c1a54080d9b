// Wrapping 32-bit arithmetic and wide draws shared by the item rules of this folder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/data/rng.hpp"

namespace krv::game::internal {

// Signed 32-bit results that wrap as the game's arithmetic does, without signed overflow.
constexpr std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrap_mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrap_shl(std::int32_t a, int bits) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << bits);
}

// Signed 64-bit results that wrap, for the hero's 64-bit totals.
constexpr std::int64_t wrap_add64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
constexpr std::int64_t wrap_mul64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// a + b saturated at the 64-bit limits.
constexpr std::int64_t saturated_add(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r))
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  return r;
}

// A wide value saturated into 32 bits.
constexpr std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Rng::below for counts beyond 32 bits: the same draw and reduction up to 2^32 - 1, the draw
// itself above; 0 without a draw for n <= 0.
inline std::uint32_t draw_below(rules::Rng& rng, std::int64_t n) {
  if (n <= 0) return 0;
  const std::uint32_t x = rng.next();
  if (n > std::numeric_limits<std::uint32_t>::max()) return x;
  return rules::reduce_draw(x, static_cast<std::uint32_t>(n));
}

// Durability and maximum durability multiplied, each capped at 255.
inline void multiply_durability(std::int32_t& durability, std::int32_t& max_durability,
                                std::int32_t factor) {
  durability = saturate(std::min<std::int64_t>(255, std::int64_t{durability} * factor));
  max_durability = saturate(std::min<std::int64_t>(255, std::int64_t{max_durability} * factor));
}

}  // namespace krv::game::internal
