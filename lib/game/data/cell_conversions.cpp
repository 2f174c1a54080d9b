#include "game/data/cell_conversions.hpp"

#include <limits>

#include "common/platform/error.hpp"

namespace krv::rules {

namespace {

bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads digits from i on into a magnitude; false when it leaves the range up to limit.
bool read_digits(std::string_view cell, std::size_t& i, std::uint64_t limit, std::uint64_t& value) {
  bool fits = true;
  for (; i < cell.size() && is_digit(cell[i]); ++i) {
    const auto digit = static_cast<std::uint64_t>(cell[i] - '0');
    if (value > (limit - digit) / 10) fits = false;
    if (fits) value = value * 10 + digit;
  }
  return fits;
}

}  // namespace

std::int32_t cell_strict_int(std::string_view cell) {
  if (cell.empty()) return 0;
  std::size_t i = 0;
  while (i < cell.size() && is_c_space(cell[i])) ++i;
  bool negative = false;
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
  const std::size_t first_digit = i;
  constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::uint64_t magnitude = 0;
  const bool fits = read_digits(cell, i, negative ? kMax + 1 : kMax, magnitude);
  if (i == first_digit) throw krv::Error(std::string(kStrictNotANumber));
  if (!fits) throw krv::Error(std::string(kStrictOutOfRange));
  return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                  : static_cast<std::int32_t>(magnitude);
}

std::optional<std::int64_t> parse_cell_int(std::string_view cell) {
  std::size_t i = 0;
  while (i < cell.size() && (cell[i] == ' ' || cell[i] == '\t')) ++i;
  if (i < cell.size() && cell[i] == '+') ++i;
  bool negative = false;
  if (i < cell.size() && cell[i] == '-') {
    negative = true;
    ++i;
  }
  const std::size_t first_digit = i;
  constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::uint64_t magnitude = 0;
  const bool fits = read_digits(cell, i, negative ? kMax + 1 : kMax, magnitude);
  if (i == first_digit || !fits) return std::nullopt;
  if (negative) {
    // The magnitude may be 2^63, which only the negated range holds.
    return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                 : -static_cast<std::int64_t>(magnitude);
  }
  return static_cast<std::int64_t>(magnitude);
}

}  // namespace krv::rules
