// ASCII-only case folding and UTF-8 <-> UTF-16 conversion (wchar_t is 32 bits here).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace krv {

constexpr char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ascii_lower(std::string_view s);
std::string ascii_upper(std::string_view s);
bool ascii_iequals(std::string_view a, std::string_view b);
bool ascii_istarts_with(std::string_view text, std::string_view prefix);

// Invalid UTF-8 sequences become U+FFFD; an empty input gives an empty output.
std::u16string utf8_to_utf16(std::string_view s);
// Unpaired surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view s);

}  // namespace krv
