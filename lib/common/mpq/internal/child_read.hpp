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

// What the child may spend on a file of `size` bytes before it counts as damaged.
struct ChildLimits {
  std::uint64_t memory = 0;       // address space, bytes
  std::uint64_t cpu_seconds = 0;  // CPU time
  std::uint64_t wall_seconds = 0;  // time until the parent ends it
};
ChildLimits child_limits(std::uint32_t size);

// The bytes of the file `name` of the archive open on `archive_fd`, read by StormLib in a child
// under the limits; empty when the child fails, dies, overruns or StormLib picks an entry other
// than `block_index`. Safe to call from several threads at once.
std::optional<std::vector<std::uint8_t>> read_in_child(int archive_fd, const std::string& name,
                                                       std::uint32_t block_index,
                                                       std::uint32_t size);

}  // namespace krv::mpq::internal
