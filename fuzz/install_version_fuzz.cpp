// Fuzzes the version resource reader of "Game.exe".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/install/examine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)krv::install::parse_game_version(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
