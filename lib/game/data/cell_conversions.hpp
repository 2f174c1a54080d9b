// The conversions the table loaders apply to cells, beside the integer one of text_table.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/text_table.hpp"

namespace krv::rules {

// Message texts of the strict conversion; both end the load.
inline constexpr std::string_view kStrictNotANumber = "invalid stoi argument";
inline constexpr std::string_view kStrictOutOfRange = "stoi argument out of range";

// True only for the exact text "1".
inline bool cell_flag(std::string_view cell) { return cell == "1"; }
// True when the integer conversion is not 0.
inline bool cell_nonzero(std::string_view cell) { return cell_to_int(cell) != 0; }
// True when the integer conversion is above 0.
inline bool cell_positive(std::string_view cell) { return cell_to_int(cell) > 0; }
// The cell unchanged, owned.
inline std::string cell_text(std::string_view cell) { return std::string(cell); }

// Blanks, an optional sign and at least one digit, within int32; trailing text is ignored. An
// empty cell gives 0. Throws krv::Error with kStrictNotANumber or kStrictOutOfRange otherwise.
std::int32_t cell_strict_int(std::string_view cell);

// Blanks and tabs, one optional "+", an optional "-", then at least one digit within int64;
// trailing text is ignored. Absent when the cell is not a number.
std::optional<std::int64_t> parse_cell_int(std::string_view cell);

}  // namespace krv::rules
