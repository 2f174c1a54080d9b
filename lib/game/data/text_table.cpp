#include "game/data/text_table.hpp"

#include <limits>

#include "common/mpq/stack.hpp"
#include "common/platform/text.hpp"

namespace krv::rules {

namespace {

TextTable::Row split_cells(std::string_view line) {
  TextTable::Row cells;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      cells.emplace_back(line.substr(start));
      return cells;
    }
    cells.emplace_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

}  // namespace

TextTable::TextTable(std::string_view bytes, bool keep_all_rows) {
  bool have_header = false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    Row cells = split_cells(line);
    if (!have_header) {
      header_ = std::move(cells);
      have_header = true;
      continue;
    }
    if (!keep_all_rows && (cells.front().empty() || cells.front() == "Expansion")) continue;
    rows_.push_back(std::move(cells));
  }
}

TextTable::TextTable(std::span<const std::uint8_t> bytes, bool keep_all_rows)
    : TextTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                keep_all_rows) {}

std::optional<std::size_t> TextTable::column(std::string_view name) const {
  for (std::size_t i = 0; i < header_.size(); ++i) {
    if (ascii_iequals(header_[i], name)) return i;
  }
  return std::nullopt;
}

std::string_view TextTable::get(std::size_t row, std::string_view name) const {
  return cell(row, column(name));
}

std::string_view TextTable::cell(std::size_t row, std::optional<std::size_t> column) const {
  if (!column || row >= rows_.size()) return {};
  const Row& cells = rows_[row];
  if (*column >= cells.size()) return {};
  return cells[*column];
}

TextTable read_excel_table(mpq::Stack& stack, std::string_view name) {
  std::string path(kExcelFolder);
  path += name;
  path += ".txt";
  const auto bytes = stack.read(path);
  if (!bytes) return {};
  return TextTable(std::span<const std::uint8_t>(*bytes), false);
}

std::int32_t cell_to_int(std::string_view cell) {
  std::size_t i = 0;
  // The blanks of the C "isspace" set in the "C" locale.
  while (i < cell.size() && (cell[i] == ' ' || (cell[i] >= '\t' && cell[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) {
    negative = cell[i] == '-';
    ++i;
  }
  // Accumulate in 64 bits and stop growing once past the int32 range.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) {
    if (value <= kLimit) value = value * 10 + (cell[i] - '0');
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

bool is_town_level(std::int32_t level) {
  return level == 1 || level == 40 || level == 75 || level == 103 || level == 109;
}

std::int32_t act_of_level(std::int32_t level) {
  if (level < 40) return 0;
  if (level < 75) return 1;
  if (level < 103) return 2;
  if (level < 109) return 3;
  return 4;
}

}  // namespace krv::rules
