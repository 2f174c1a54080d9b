// The reader of structured fuzz inputs: bytes, little-endian words and float bit patterns, zero
// past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace krv::test {

struct FuzzInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;

  std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
  std::uint32_t word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= std::uint32_t{byte()} << (8 * i);
    return w;
  }
  // Any bit pattern, NaNs and infinities included.
  float real() {
    const std::uint32_t w = word();
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
  }
};

// Mostly small values, sometimes any 32-bit pattern: the numbers a hostile table cell may hold.
inline std::int32_t fuzz_table_value(FuzzInput& in) {
  const std::uint8_t kind = in.byte();
  if (kind < 160) return static_cast<std::int8_t>(in.byte());
  if (kind < 230) return static_cast<std::int16_t>(in.word());
  return static_cast<std::int32_t>(in.word());
}

}  // namespace krv::test
