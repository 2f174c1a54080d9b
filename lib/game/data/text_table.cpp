#include "game/data/text_table.hpp"

#include <algorithm>
#include <limits>

#include "common/mpq/stack.hpp"
#include "common/platform/text.hpp"

namespace krv::rules {

TextTable::Row::Row(const TextTable* table, std::size_t line)
    : table_(table),
      first_(table->line_first_cells_[line]),
      count_((line + 1 < table->line_first_cells_.size() ? table->line_first_cells_[line + 1]
                                                         : table->cell_starts_.size()) -
             first_),
      end_(table->line_ends_[line]) {}

std::string_view TextTable::Row::operator[](std::size_t i) const {
  const std::vector<std::uint32_t>& starts = table_->cell_starts_;
  const std::size_t start = starts[first_ + i];
  // A cell ends at the tab before the next cell, or at the line's end.
  const std::size_t end = i + 1 < count_ ? starts[first_ + i + 1] - 1 : end_;
  return std::string_view(*table_->text_).substr(start, end - start);
}

std::vector<std::string_view> TextTable::Row::cells() const {
  std::vector<std::string_view> out;
  out.reserve(count_);
  for (std::size_t i = 0; i < count_; ++i) out.push_back((*this)[i]);
  return out;
}

TextTable::TextTable(std::string_view bytes, bool keep_all_rows) {
  // Offsets are kept in 32 bits; archive files are far smaller than 4 GiB.
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
    bytes = bytes.substr(0, std::numeric_limits<std::uint32_t>::max());
  }
  auto text = std::make_shared<std::string>(bytes);
  const std::string_view all(*text);
  // Room for every cell and line at once, so growing the lists never doubles them.
  const auto lines = static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1;
  cell_starts_.reserve(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\t')) + lines);
  line_first_cells_.reserve(lines);
  line_ends_.reserve(lines);
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    const std::size_t line_start = start;
    std::size_t line_end = end;
    start = end + 1;
    if (line_end > line_start && all[line_end - 1] == '\r') --line_end;
    if (line_end == line_start) continue;
    const std::string_view line = all.substr(line_start, line_end - line_start);
    if (!keep_all_rows && !line_ends_.empty()) {
      const std::string_view first = line.substr(0, line.find('\t'));
      if (first.empty() || first == "Expansion") continue;
    }
    line_first_cells_.push_back(static_cast<std::uint32_t>(cell_starts_.size()));
    line_ends_.push_back(static_cast<std::uint32_t>(line_end));
    cell_starts_.push_back(static_cast<std::uint32_t>(line_start));
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos;
         tab = line.find('\t', tab + 1)) {
      cell_starts_.push_back(static_cast<std::uint32_t>(line_start + tab + 1));
    }
  }
  text_ = std::move(text);
}

TextTable::TextTable(std::span<const std::uint8_t> bytes, bool keep_all_rows)
    : TextTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                keep_all_rows) {}

std::optional<std::size_t> TextTable::column(std::string_view name) const {
  const Row head = header();
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (ascii_iequals(head[i], name)) return i;
  }
  return std::nullopt;
}

std::string_view TextTable::get(std::size_t row, std::string_view name) const {
  return cell(row, column(name));
}

std::string_view TextTable::cell(std::size_t row, std::optional<std::size_t> column) const {
  if (!column || row >= row_count()) return {};
  const Row cells(this, row + 1);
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

std::int64_t cell_to_int64(std::string_view cell) {
  std::size_t i = 0;
  // The blanks of the C "isspace" set in the "C" locale.
  while (i < cell.size() && (cell[i] == ' ' || (cell[i] >= '\t' && cell[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) {
    negative = cell[i] == '-';
    ++i;
  }
  // Accumulate without a sign and stop growing once past the int64 range.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  std::uint64_t value = 0;
  for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) {
    const auto digit = static_cast<std::uint64_t>(cell[i] - '0');
    value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
  }
  if (negative) {
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(value);
  }
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(value);
}

std::int32_t cell_to_int(std::string_view cell) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(cell_to_int64(cell), std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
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
