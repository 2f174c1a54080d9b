// Feeds arbitrary bytes to the ".tbl" string table reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/platform/error.hpp"
#include "game/data/string_table.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  krv::game::StringTable table;
  try {
    krv::game::read_tbl(table, std::span<const std::uint8_t>(data, size));
  } catch (const krv::Error&) {
  }
  for (const auto& [key, text] : table.by_key) {
    if (!table.find(key)) __builtin_trap();
    (void)text;
  }
  return 0;
}
