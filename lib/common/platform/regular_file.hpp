// Regular files opened to be looked at: never a FIFO, socket or device, and never a blocking open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace krv {

// A regular file open read-only for as long as the object lives.
class RegularFile {
 public:
  RegularFile() = default;
  // The file, or nothing when the path (a link is followed) is no regular file or cannot be
  // opened. A FIFO, socket or device is refused without a read, and the open itself never waits
  // for a writer. `error`, when given, gets the errno of the failure, EINVAL for no regular file.
  static std::optional<RegularFile> open(const std::filesystem::path& path, int* error = nullptr);
  ~RegularFile();
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The size when it was opened.
  std::uint64_t size() const { return size_; }
  // Exactly `count` bytes at `offset`; false when the file ends first or a read fails.
  bool read_at(std::uint64_t offset, void* out, std::size_t count) const;
  // Up to `count` bytes at `offset`, fewer where the file ends; nothing when a read fails.
  std::optional<std::string> read_up_to(std::uint64_t offset, std::size_t count) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The whole regular file; nothing when it is no regular file, cannot be read, or holds more than
// `limit` bytes.
std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::uint64_t limit);

}  // namespace krv
