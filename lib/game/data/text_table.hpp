// Tab-separated text tables read from the archive stack, and the cell conversions of the loaders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krv::mpq {
class Stack;
}

namespace krv::rules {

class TextTable {
 public:
  using Row = std::vector<std::string>;

  TextTable() = default;
  // Parses lines split at "\n" (one trailing "\r" dropped, empty lines skipped) into tab cells.
  // Unless keep_all_rows, rows whose first cell is empty or exactly "Expansion" are dropped.
  TextTable(std::string_view bytes, bool keep_all_rows);
  TextTable(std::span<const std::uint8_t> bytes, bool keep_all_rows);

  // The first header cell equal to the name ignoring ASCII case.
  std::optional<std::size_t> column(std::string_view name) const;
  // Empty when the column, the row or the cell is missing.
  std::string_view get(std::size_t row, std::string_view name) const;
  std::string_view cell(std::size_t row, std::optional<std::size_t> column) const;
  std::size_t row_count() const { return rows_.size(); }

  const Row& header() const { return header_; }
  const std::vector<Row>& rows() const { return rows_; }

 private:
  Row header_;
  std::vector<Row> rows_;
};

inline constexpr std::string_view kExcelFolder = "data\\global\\excel\\";

// "data\global\excel\<name>.txt" through the stack; an empty table when the stack lacks it.
TextTable read_excel_table(mpq::Stack& stack, std::string_view name);

// The integer conversion of table cells: leading blanks, an optional sign, decimal digits up to
// the first other character; 0 when there are none. Values beyond int32 saturate.
std::int32_t cell_to_int(std::string_view cell);

// True for the five town level ids.
bool is_town_level(std::int32_t level);
// The act index 0 to 4 of a level id.
std::int32_t act_of_level(std::int32_t level);

}  // namespace krv::rules
