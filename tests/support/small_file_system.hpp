// A small file system of its own mounted on a test's folder, to make a disk full, out of inodes or
// read-only without touching any other.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace krv::test {

struct SmallFileSystemOptions {
  std::uint64_t bytes = 256 << 10;
  std::uint64_t inodes = 0;  // 0: the file system's default
  bool read_only = false;
};

// A tmpfs on `folder` (made when missing) for the life of the object. Mounting needs the right to
// mount (root, say): where it is missing, mounted() is false and the test should be skipped.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& folder, const SmallFileSystemOptions& options);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  // Why it could not be mounted.
  const std::string& error() const { return error_; }
  // Fills every free byte with one file ("filler"), then takes every free inode with empty files,
  // as far as each goes.
  void fill_bytes();
  void fill_inodes();

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string error_;
};

}  // namespace krv::test
