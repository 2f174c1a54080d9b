// Tab-separated text tables read from the archive stack, and the cell conversions of the loaders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
  // The cells of one line, as views into the table's text.
  class Row {
   public:
    Row() = default;
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::string_view operator[](std::size_t i) const;
    std::string_view front() const { return (*this)[0]; }
    // A copy of the views, for comparing and keeping.
    std::vector<std::string_view> cells() const;

    class Iterator {
     public:
      Iterator(const Row* row, std::size_t i) : row_(row), i_(i) {}
      std::string_view operator*() const { return (*row_)[i_]; }
      Iterator& operator++() {
        ++i_;
        return *this;
      }
      bool operator==(const Iterator& other) const { return i_ == other.i_; }

     private:
      const Row* row_;
      std::size_t i_;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count_}; }

   private:
    friend class TextTable;
    Row(const TextTable* table, std::size_t line);
    const TextTable* table_ = nullptr;
    std::size_t first_ = 0;  // index of the first cell in the table's cell starts
    std::size_t count_ = 0;
    std::size_t end_ = 0;  // offset just past the line's last cell
  };

  // The data rows, indexed and iterated like a vector of rows.
  class Rows {
   public:
    explicit Rows(const TextTable* table) : table_(table) {}
    std::size_t size() const { return table_->row_count(); }
    Row operator[](std::size_t row) const { return Row(table_, row + 1); }

    class Iterator {
     public:
      Iterator(const TextTable* table, std::size_t row) : table_(table), row_(row) {}
      Row operator*() const { return Row(table_, row_ + 1); }
      Iterator& operator++() {
        ++row_;
        return *this;
      }
      bool operator==(const Iterator& other) const { return row_ == other.row_; }

     private:
      const TextTable* table_;
      std::size_t row_;
    };
    Iterator begin() const { return {table_, 0}; }
    Iterator end() const { return {table_, size()}; }

   private:
    const TextTable* table_;
  };

  TextTable() = default;
  // Parses lines split at "\n" (one trailing "\r" dropped, empty lines skipped) into tab cells.
  // Unless keep_all_rows, rows whose first cell is empty or exactly "Expansion" are dropped.
  // The table keeps one copy of the text and four bytes a cell, whatever the text holds.
  TextTable(std::string_view bytes, bool keep_all_rows);
  TextTable(std::span<const std::uint8_t> bytes, bool keep_all_rows);

  // The first header cell equal to the name ignoring ASCII case.
  std::optional<std::size_t> column(std::string_view name) const;
  // Empty when the column, the row or the cell is missing.
  std::string_view get(std::size_t row, std::string_view name) const;
  std::string_view cell(std::size_t row, std::optional<std::size_t> column) const;
  std::size_t row_count() const { return line_ends_.empty() ? 0 : line_ends_.size() - 1; }

  // An empty row when the table has no header.
  Row header() const { return line_ends_.empty() ? Row() : Row(this, 0); }
  Rows rows() const { return Rows(this); }

 private:
  // Shared, so that copies of the table view the same text.
  std::shared_ptr<const std::string> text_;
  // Kept lines: the header first, then the rows.
  std::vector<std::uint32_t> cell_starts_;
  std::vector<std::uint32_t> line_first_cells_;
  std::vector<std::uint32_t> line_ends_;
};

inline constexpr std::string_view kExcelFolder = "data\\global\\excel\\";

// "data\global\excel\<name>.txt" through the stack; an empty table when the stack lacks it.
TextTable read_excel_table(mpq::Stack& stack, std::string_view name);

// The integer conversion of table cells: leading blanks, an optional sign, decimal digits up to
// the first other character; 0 when there are none. Values beyond int32 saturate.
std::int32_t cell_to_int(std::string_view cell);
// The same conversion as atoll reads, saturating beyond int64.
std::int64_t cell_to_int64(std::string_view cell);

// True for the five town level ids.
bool is_town_level(std::int32_t level);
// The act index 0 to 4 of a level id.
std::int32_t act_of_level(std::int32_t level);

}  // namespace krv::rules
