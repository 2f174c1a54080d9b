// A temporary folder removed with everything in it when the object dies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace krv::test {

class TempDir {
 public:
  TempDir();
  // In `base` instead of the system's temporary folder.
  explicit TempDir(const std::filesystem::path& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / std::string(name); }

 private:
  std::filesystem::path path_;
};

// Writes the bytes, creating parent folders; returns the path.
std::filesystem::path write_file(const std::filesystem::path& path, std::string_view bytes);
std::filesystem::path write_file(const std::filesystem::path& path,
                                 const std::vector<std::uint8_t>& bytes);
std::string read_file(const std::filesystem::path& path);

// A FIFO with no writer at the path, parent folders made; throws std::runtime_error on failure.
// An open for reading that does not guard against it waits for ever.
std::filesystem::path make_pipe(const std::filesystem::path& path);
// Opens each pipe for writing and closes it again, so that a reader waiting in its open goes on:
// a test that finds something waiting can fail instead of hanging.
void release_pipe_readers(const std::vector<std::filesystem::path>& pipes);

// The folder of the build tree (KRV_BUILD_DIR, set by ctest), for finding built programs.
std::filesystem::path build_dir();

}  // namespace krv::test
