// Files written beside their target and put in place only once every byte is on disk.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace krv::launcher {

// A temporary beside the target that takes the bytes piece by piece and replaces the target
// on commit. Without a commit (or after any failure) the temporary is removed and the target
// stays as it was.
class CheckedFile {
 public:
  // A file that replaces another keeps the old one's mode and, where it can, its owner; a new
  // file takes them from `like` when that names a file, else gets new_file_mode when it is not
  // negative (else 0666 less the umask).
  explicit CheckedFile(std::filesystem::path target, int new_file_mode = -1, const std::filesystem::path& like = {});
  ~CheckedFile();
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  // False once anything failed; error() then says why in the system's words.
  bool write(const void* data, std::size_t size);
  // Flushes to disk, closes, keeps an existing target's mode and renames over it.
  bool commit();
  // Removes the temporary; the target is untouched.
  void discard();
  const std::string& error() const { return error_; }
  // The system's error number of the first failure; 0 while nothing failed.
  int code() const { return code_; }
  // Where the bytes are until the commit; empty when it could not be made.
  const std::filesystem::path& temporary() const { return temporary_; }

 private:
  bool fail(int code);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool committed_ = false;
  std::string error_;
  int code_ = 0;
};

// Why a file could not be written, in words a player reads, from the system's error number.
std::string plain_write_reason(int code);

// The whole file through a CheckedFile: empty on success, else the system's reason.
std::string write_file_checked(const std::filesystem::path& path, std::string_view bytes, int new_file_mode = -1,
                               const std::filesystem::path& like = {});

}  // namespace krv::launcher
