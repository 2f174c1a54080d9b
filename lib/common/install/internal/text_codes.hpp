// Hex digits and UTF-8 encoding shared by the registry file and scalar value decoders.
#pragma once

#include <cstddef>
#include <string>

namespace krv::install::internal {

// The digit's value, or -1 when the character is not a hexadecimal digit.
inline int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hands the UTF-8 bytes of the code point (at most 0x10FFFF; surrogates are written like any
// other code point of their range) to the sink, stopping when it returns false.
template <typename Sink>
bool encode_utf8(char32_t cp, Sink&& sink) {
  char bytes[4];
  std::size_t n = 0;
  if (cp < 0x80) {
    bytes[n++] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    bytes[n++] = static_cast<char>(0xC0 | (cp >> 6));
    bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));
    bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    bytes[n++] = static_cast<char>(0xF0 | (cp >> 18));
    bytes[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (!sink(bytes[k])) return false;
  }
  return true;
}

inline void append_utf8(std::string& out, char32_t cp) {
  encode_utf8(cp, [&out](char c) {
    out.push_back(c);
    return true;
  });
}

}  // namespace krv::install::internal
