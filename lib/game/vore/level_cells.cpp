// Small readers of the level tables; pure functions of the table text.
#include "game/vore/level_cells.hpp"

#include <algorithm>
#include <vector>

namespace krv::game {

std::int32_t cell_int(std::string_view text, std::int32_t fallback) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) at = 1;
  const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
  std::uint32_t magnitude = 0;
  bool digits = false;
  bool overflow = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    digits = true;
    const auto d = static_cast<std::uint32_t>(text[at] - '0');
    // The scan goes on after an overflow so the whole number is consumed.
    if (overflow || magnitude > (limit - d) / 10) {
      overflow = true;
      continue;
    }
    magnitude = magnitude * 10 + d;
  }
  if (!digits || overflow) return fallback;
  // Negation in unsigned arithmetic keeps -2147483648 defined.
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

std::optional<std::size_t> find_row_by_id(const rules::TextTable& table, std::int32_t id) {
  const auto column = table.column("Id");
  for (std::size_t row = 0; row < table.row_count(); ++row) {
    if (cell_int(table.cell(row, column), -1) == id) return row;
  }
  return std::nullopt;
}

std::unordered_map<std::int32_t, LevelDims> read_level_dims(const rules::TextTable& levels) {
  const auto id = levels.column("Id");
  const auto size_x = levels.column("SizeX");
  const auto size_y = levels.column("SizeY");
  const auto offset_x = levels.column("OffsetX");
  const auto offset_y = levels.column("OffsetY");
  const auto vore_type = levels.column("VoreType");
  std::unordered_map<std::int32_t, LevelDims> out;
  for (std::size_t row = 0; row < levels.row_count(); ++row) {
    LevelDims dims;
    dims.size_x = std::clamp(cell_int(levels.cell(row, size_x), 0), 0, kMaxLevelTiles);
    dims.size_y = std::clamp(cell_int(levels.cell(row, size_y), 0), 0, kMaxLevelTiles);
    dims.offset_x = std::clamp(cell_int(levels.cell(row, offset_x), 0), -65536, 65536);
    dims.offset_y = std::clamp(cell_int(levels.cell(row, offset_y), 0), -65536, 65536);
    dims.outdoor = cell_int(levels.cell(row, vore_type), 0) == 3;
    out[cell_int(levels.cell(row, id), -1)] = dims;
  }
  return out;
}

LevelOffset level_offset(const rules::TextTable& levels, std::size_t row) {
  // Sums wrap in 32 bits rather than overflowing; the chain is walked, not recursed, so a
  // table whose Depend links loop still ends. Ids are indexed once (the first row of an id wins,
  // as in find_row_by_id), so a long chain costs one pass over the table, not one per step.
  const auto offset_x = levels.column("OffsetX");
  const auto offset_y = levels.column("OffsetY");
  const auto depend_column = levels.column("Depend");
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::vector<bool> seen(levels.row_count(), false);
  std::unordered_map<std::int32_t, std::size_t> rows_by_id;
  std::optional<std::size_t> current = row;
  while (current && *current < levels.row_count() && !seen[*current]) {
    seen[*current] = true;
    x += static_cast<std::uint32_t>(cell_int(levels.cell(*current, offset_x), 0));
    y += static_cast<std::uint32_t>(cell_int(levels.cell(*current, offset_y), 0));
    const std::int32_t depend = cell_int(levels.cell(*current, depend_column), 0);
    if (depend == 0) break;
    if (rows_by_id.empty()) {
      const auto id = levels.column("Id");
      for (std::size_t r = 0; r < levels.row_count(); ++r) {
        rows_by_id.try_emplace(cell_int(levels.cell(r, id), -1), r);
      }
    }
    const auto it = rows_by_id.find(depend);
    current = it == rows_by_id.end() ? std::nullopt : std::optional<std::size_t>(it->second);
  }
  return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

}  // namespace krv::game
