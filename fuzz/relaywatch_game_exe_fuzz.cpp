// The executable reader on arbitrary images: an error text or tables, never a crash.
#include <cstdint>
#include <span>

#include "relaywatch/game_tables.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> image(data, size);
  (void)krv::relaywatch::extract_game_tables(image);
  if (size >= 8) {
    const std::uint32_t va = data[0] | (std::uint32_t{data[1]} << 8) |
                             (std::uint32_t{data[2]} << 16) | (std::uint32_t{data[3]} << 24);
    const std::uint32_t count = data[4] | (std::uint32_t{data[5]} << 8);
    const auto bytes = krv::relaywatch::read_pe_bytes(image, va, count);
    if (bytes && bytes->size() != count) __builtin_trap();
  }
  return 0;
}
