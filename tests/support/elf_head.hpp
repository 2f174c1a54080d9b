// The head of an ELF program: the file header and one program header naming its loader.
#pragma once

#include <cstdint>
#include <string>

namespace krv::test {

// 32- or 64-bit, little- or big-endian; phnum is what the header claims (only one entry is
// written), so a head can claim more headers than it holds. Padded to at least 128 bytes.
std::string elf_head_with_loader(const std::string& loader, bool wide, bool big_endian,
                                 std::uint64_t phnum = 1);

}  // namespace krv::test
