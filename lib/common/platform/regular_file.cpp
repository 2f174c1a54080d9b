// Opening regular files without waiting on whatever else may stand under their name.
#include "common/platform/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace krv {

std::optional<RegularFile> RegularFile::open(const std::filesystem::path& path, int* error) {
  const auto fail = [error](int code) -> std::optional<RegularFile> {
    if (error) *error = code;
    return std::nullopt;
  };
  // Looked at before it is opened, so that no device is opened at all; a pipe opened without
  // O_NONBLOCK would wait for a writer.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(errno);
  if (!S_ISREG(st.st_mode)) return fail(EINVAL);
  RegularFile file;
  file.fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file.fd_ < 0) return fail(errno);
  // The name may have been replaced between the two looks.
  if (::fstat(file.fd_, &st) != 0) return fail(errno);
  if (!S_ISREG(st.st_mode)) return fail(EINVAL);
  file.size_ = static_cast<std::uint64_t>(st.st_size);
  return file;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

bool RegularFile::read_at(std::uint64_t offset, void* out, std::size_t count) const {
  auto* p = static_cast<unsigned char*>(out);
  while (count > 0) {
    const ssize_t n = ::pread(fd_, p, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

std::optional<std::string> RegularFile::read_up_to(std::uint64_t offset, std::size_t count) const {
  // Sized by what the file held when it was opened, not by the cap, which may be far larger.
  const std::uint64_t left = size_ > offset ? size_ - offset : 0;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, left + 1)));
  std::array<char, 64 * 1024> piece{};
  while (bytes.size() < count) {
    const std::size_t want = std::min(piece.size(), count - bytes.size());
    const ssize_t n = ::pread(fd_, piece.data(), want, static_cast<off_t>(offset + bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    bytes.append(piece.data(), static_cast<std::size_t>(n));
  }
  return bytes;
}

std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::uint64_t limit) {
  const std::optional<RegularFile> file = RegularFile::open(path);
  if (!file || file->size() > limit) return std::nullopt;
  // One byte past the size shows a file that grew past the limit since it was looked at.
  std::optional<std::string> bytes =
      file->read_up_to(0, static_cast<std::size_t>(file->size()) + 1);
  if (bytes && bytes->size() > limit) return std::nullopt;
  return bytes;
}

}  // namespace krv
