// The 32-bit word arithmetic of the fight rules: products formed in 64 bits and read back as the
// game's wrapping 32-bit words, so table values never overflow a signed type.
#pragma once

#include <cstdint>
#include <limits>

namespace krv::rules::internal {

inline constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The low 32 bits, read as signed.
constexpr std::int32_t narrow(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

constexpr std::int32_t add32(std::int64_t a, std::int64_t b) {
  return narrow(
      static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b)));
}

constexpr std::int32_t sub32(std::int64_t a, std::int64_t b) {
  return narrow(
      static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)));
}

constexpr std::int32_t mul32(std::int64_t a, std::int64_t b) {
  return narrow(
      static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b)));
}

// Truncating 32-bit division; 0 for a zero divisor, the lowest value for the lowest by -1.
constexpr std::int32_t div32(std::int32_t a, std::int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return narrow(-std::int64_t{a});
  return a / b;
}

// a x b / c with the product in 64 bits (operands are 32-bit words, so it cannot overflow) and
// the quotient read back as a 32-bit word; 0 for c == 0.
constexpr std::int32_t muldiv64(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return 0;
  return narrow(std::int64_t{a} * std::int64_t{b} / std::int64_t{c});
}

// 64-bit products and sums that stop at the 64-bit limits instead of overflowing.
constexpr std::int64_t mul_sat(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) {
    return (a < 0) == (b < 0) ? std::numeric_limits<std::int64_t>::max()
                              : std::numeric_limits<std::int64_t>::min();
  }
  return r;
}

constexpr std::int64_t add_sat(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) {
    return a < 0 ? std::numeric_limits<std::int64_t>::min()
                 : std::numeric_limits<std::int64_t>::max();
  }
  return r;
}

// A 64-bit value held within the 32-bit range.
constexpr std::int32_t clamp32(std::int64_t v) {
  if (v > kInt32Max) return kInt32Max;
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// tick + frames x 40 in the game's wrapping unsigned ticks, the frame count held to 32 bits first.
constexpr std::uint32_t tick_after_frames(std::uint32_t tick, std::int64_t frames) {
  return tick + static_cast<std::uint32_t>(clamp32(frames)) * 40u;
}

// The low 8 bits of a 1/256 amount.
constexpr std::int32_t low8(std::int64_t v) { return narrow(v) & 0xFF; }

}  // namespace krv::rules::internal
