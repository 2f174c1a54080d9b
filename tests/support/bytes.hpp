// Little-endian byte builders shared by every fixture writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace krv::test {

// Writes the low `width` bytes of the value at `at`; throws std::out_of_range past the end.
void put_le(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int width);
inline void put_le16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  put_le(bytes, at, value, 2);
}
inline void put_le32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  put_le(bytes, at, value, 4);
}

// Appends the low `width` bytes of the value.
void append_le(std::vector<std::uint8_t>& bytes, std::uint64_t value, int width);
inline void append_le16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  append_le(bytes, value, 2);
}
inline void append_le32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  append_le(bytes, value, 4);
}

}  // namespace krv::test
