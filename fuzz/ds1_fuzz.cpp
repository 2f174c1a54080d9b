// Feeds arbitrary bytes to the DS1 preset map reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/platform/error.hpp"
#include "game/vore/ds1.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const krv::game::Ds1 ds1(std::span<const std::uint8_t>(data, size));
    (void)ds1;
  } catch (const krv::Error&) {
  }
  return 0;
}
