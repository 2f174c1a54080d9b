// Feeds arbitrary bytes to the text table parser and its lookups.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "game/data/text_table.hpp"
#include "game/data/utilities.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  for (const bool keep_all : {false, true}) {
    const krv::rules::TextTable table(bytes, keep_all);
    const auto id = table.column("Id");
    for (std::size_t row = 0; row <= table.row_count(); ++row) {
      const std::string_view cell = table.cell(row, id);
      (void)krv::rules::cell_to_int(cell);
      (void)krv::game::split_quoted_list(cell);
      (void)table.get(row, "name");
    }
    (void)krv::game::make_row_index(table);
  }
  (void)krv::game::wav_length_ms(bytes);
  return 0;
}
