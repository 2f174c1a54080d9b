// Feeds arbitrary bytes to both DT1 readers.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/platform/error.hpp"
#include "game/vore/dt1.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)krv::game::read_dt1_headers("fuzz.dt1", bytes);
  for (const bool headers_only : {true, false}) {
    try {
      (void)krv::game::read_dt1(bytes, headers_only);
    } catch (const krv::Error&) {
    }
  }
  return 0;
}
