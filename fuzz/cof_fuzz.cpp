// Feeds arbitrary bytes to the COF animation file reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/platform/error.hpp"
#include "game/data/cof.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const krv::game::Cof cof = krv::game::read_cof(std::span<const std::uint8_t>(data, size));
    (void)cof;
  } catch (const krv::Error&) {
  }
  return 0;
}
