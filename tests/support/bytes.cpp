// Little-endian byte builders.
#include "support/bytes.hpp"

#include <stdexcept>

namespace krv::test {

void put_le(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int width) {
  const auto n = static_cast<std::size_t>(width);
  if (at > bytes.size() || bytes.size() - at < n) throw std::out_of_range("put_le past the end");
  for (std::size_t i = 0; i < n; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void append_le(std::vector<std::uint8_t>& bytes, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace krv::test
