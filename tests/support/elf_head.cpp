// ELF program heads for the tests of what a program needs to run.
#include "support/elf_head.hpp"

#include <algorithm>

namespace krv::test {
namespace {

void put(std::string& bytes, std::size_t at, unsigned width, std::uint64_t value, bool big) {
  if (bytes.size() < at + width) bytes.resize(at + width, '\0');
  for (unsigned i = 0; i < width; ++i) {
    bytes[at + (big ? width - 1 - i : i)] = static_cast<char>((value >> (8 * i)) & 0xff);
  }
}

}  // namespace

std::string elf_head_with_loader(const std::string& loader, bool wide, bool big,
                                 std::uint64_t phnum) {
  // clang-format off
  std::string bytes = std::string("\x7f" "ELF", 4) + char(wide ? 2 : 1) + char(big ? 2 : 1) + char(1);
  // clang-format on
  const std::size_t header = wide ? 64 : 52;
  const std::size_t entry = wide ? 56 : 32;
  const std::size_t name_at = header + entry;
  put(bytes, wide ? 32 : 28, wide ? 8 : 4, header, big);  // e_phoff
  put(bytes, wide ? 54 : 42, 2, entry, big);              // e_phentsize
  put(bytes, wide ? 56 : 44, 2, phnum, big);              // e_phnum
  put(bytes, header, 4, 3, big);                          // p_type PT_INTERP
  put(bytes, header + (wide ? 8 : 4), wide ? 8 : 4, name_at, big);
  put(bytes, header + (wide ? 32 : 16), wide ? 8 : 4, loader.size() + 1, big);
  bytes.resize(name_at);
  bytes += loader + '\0';
  bytes.resize(std::max<std::size_t>(bytes.size(), 128), '\0');
  return bytes;
}

}  // namespace krv::test
