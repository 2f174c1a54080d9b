// Reads one archive file in a child process, for files whose units StormLib decodes unchecked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace krv::mpq::internal {

// The reader program's image, built with the library (unit_reader_main.cpp).
extern const unsigned char kUnitReaderImage[];
extern const std::size_t kUnitReaderImageSize;

// The bytes of the file `name` of the archive open on `archive_fd`, read by StormLib in a child
// under memory and time limits; empty when the child fails, dies or overruns, or when StormLib
// picks an entry other than `block_index` or a size other than `size`. Safe to call from several
// threads at once.
std::optional<std::vector<std::uint8_t>> read_in_child(int archive_fd, const std::string& name,
                                                       std::uint32_t block_index,
                                                       std::uint32_t size);

}  // namespace krv::mpq::internal
