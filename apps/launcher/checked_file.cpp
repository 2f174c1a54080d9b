// Writing through a temporary: every write checked, flushed to disk, then renamed.
#include "checked_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

namespace krv::launcher {
namespace {

std::string reason(int code) { return std::error_code(code, std::generic_category()).message(); }

// A name no other writer in this or another process picks at the same time.
std::filesystem::path temporary_beside(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temporary = target;
  temporary += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  return temporary;
}

}  // namespace

CheckedFile::CheckedFile(std::filesystem::path target, int new_file_mode, const std::filesystem::path& like)
    : target_(std::move(target)) {
  // A link stays a link: the file it points at is the one replaced.
  std::error_code ec;
  if (std::filesystem::is_symlink(target_, ec)) {
    std::filesystem::path real = std::filesystem::weakly_canonical(target_, ec);
    if (!ec) target_ = std::move(real);
  }
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    temporary_ = temporary_beside(target_);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    fail(errno);
    temporary_.clear();
    return;
  }
  // The new file keeps the mode of the one it replaces, or of the user's file it copies: a copy
  // of a private file stays private.
  struct stat old {};
  const bool replaces = ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replaces || (!like.empty() && ::stat(like.c_str(), &old) == 0 && S_ISREG(old.st_mode))) {
    // Only a privileged writer may give the file away; anyone else keeps it as their own.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd_, old.st_uid, old.st_gid);
    }
    if (::fchmod(fd_, old.st_mode & 07777) != 0) fail(errno);
  } else if (new_file_mode >= 0 && ::fchmod(fd_, static_cast<mode_t>(new_file_mode)) != 0) {
    fail(errno);
  }
}

CheckedFile::~CheckedFile() {
  if (!committed_) discard();
}

bool CheckedFile::fail(int code) {
  if (error_.empty()) {
    code_ = code == 0 ? EIO : code;
    error_ = reason(code_);
  }
  return false;
}

std::string plain_write_reason(int code) {
  switch (code) {
    case EACCES:
    case EPERM:
      return "you are not allowed to write there";
    case EROFS:
      return "the disk is read-only";
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EFBIG:
      return "the file is too large for this disk";
    case EISDIR:
      return "a folder of that name is in its place";
    case ENOTDIR:
      return "part of its path is a file, not a folder";
    case ENOENT:
      return "its folder does not exist";
    case ENAMETOOLONG:
      return "its name is too long";
    case EIO:
      return "the disk reported an error";
    case EMFILE:
    case ENFILE:
      return "too many files are open";
    default:
      return reason(code == 0 ? EIO : code);
  }
}

bool CheckedFile::write(const void* data, std::size_t size) {
  if (!error_.empty() || fd_ < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool CheckedFile::commit() {
  if (!error_.empty() || fd_ < 0) {
    discard();
    return false;
  }
  const bool synced = ::fsync(fd_) == 0;
  const int sync_error = errno;
  const int fd = std::exchange(fd_, -1);
  if (!synced) {
    ::close(fd);
    fail(sync_error);
    discard();
    return false;
  }
  if (::close(fd) != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    fail(errno);
    discard();
    return false;
  }
  committed_ = true;
  // The rename itself reaches the disk with the folder's entry.
  const std::filesystem::path folder = target_.parent_path().empty() ? "." : target_.parent_path();
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void CheckedFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty() && !committed_) ::unlink(temporary_.c_str());
  temporary_.clear();
}

std::string write_file_checked(const std::filesystem::path& path, std::string_view bytes, int new_file_mode,
                               const std::filesystem::path& like) {
  CheckedFile file(path, new_file_mode, like);
  if (file.write(bytes.data(), bytes.size()) && file.commit()) return {};
  return file.error();
}

}  // namespace krv::launcher
