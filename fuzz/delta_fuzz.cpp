// Fuzzes the delta rebuild. Input: one flag byte, two bytes of base length, the base, the delta.
// With flag bit 0 set the delta's base size and CRC-32 are made to match, so the operation and
// fix-up streams are reached.
#include <cstddef>
#include <cstdint>

#include "common/mpq/archive.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool match_base = (data[0] & 1) != 0;
  std::size_t base_size = static_cast<std::size_t>(data[1] | data[2] << 8);
  data += 3;
  size -= 3;
  if (base_size > size) base_size = size;
  const krv::mpq::Bytes base(data, data + base_size);
  krv::mpq::Bytes delta(data + base_size, data + size);
  if (match_base && delta.size() >= 12) {
    const std::uint32_t crc = krv::mpq::crc32(base.data(), base.size());
    const auto n = static_cast<std::uint32_t>(base.size());
    for (int i = 0; i < 4; ++i) {
      delta[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
      delta[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    }
  }
  const auto out = krv::mpq::apply_installer_delta(delta, base);
  if (out && delta.size() >= 16) {
    const std::uint32_t length =
        delta[12] | delta[13] << 8 | delta[14] << 16 | static_cast<std::uint32_t>(delta[15]) << 24;
    if (out->size() != length) __builtin_trap();
  }
  return 0;
}
