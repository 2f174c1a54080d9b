// Reads one file of the archive on descriptor 3 with StormLib and writes its bytes to standard
// output. The archive reader runs it in a child process for files whose units StormLib decodes
// without any check of ours, so a decoder that crashes or runs away ends only this process.
//
// Arguments: name, block index, size, address-space limit in bytes, CPU limit in seconds.
// Exit code 0 only when the whole file was written.
#include <StormLib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// As the reader in the parent opens archives: read-only, no listfile, no attributes file.
constexpr DWORD kOpenFlags = STREAM_FLAG_READ_ONLY | MPQ_OPEN_NO_LISTFILE | MPQ_OPEN_NO_ATTRIBUTES;
constexpr DWORD kReadPiece = 1u << 20;
constexpr int kArchiveFd = 3;

bool parse(const char* text, std::uint64_t& out) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = value;
  return true;
}

bool limit(int resource, std::uint64_t soft, std::uint64_t hard) {
  const rlimit r{static_cast<rlim_t>(soft), static_cast<rlim_t>(hard)};
  return setrlimit(resource, &r) == 0;
}

bool write_all(const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(STDOUT_FILENO, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t index = 0;
  std::uint64_t size = 0;
  std::uint64_t memory = 0;
  std::uint64_t seconds = 0;
  if (argc != 6 || !parse(argv[2], index) || !parse(argv[3], size) || !parse(argv[4], memory) ||
      !parse(argv[5], seconds)) {
    return 2;
  }
  // The limits hold before a byte of the archive is read; no core file of a crash is left.
  if (!limit(RLIMIT_CORE, 0, 0) || !limit(RLIMIT_AS, memory, memory) ||
      !limit(RLIMIT_CPU, seconds, seconds + 1)) {
    return 2;
  }
  // Whatever else the parent had open is none of this process's business.
  if (close_range(kArchiveFd + 1, ~0u, 0) != 0) {
    for (int fd = kArchiveFd + 1; fd < 1024; ++fd) close(fd);
  }

  HANDLE archive = nullptr;
  if (!SFileOpenArchive("/proc/self/fd/3", 0, kOpenFlags, &archive)) return 1;
  HANDLE file = nullptr;
  if (!SFileOpenFileEx(archive, argv[1], SFILE_OPEN_FROM_MPQ, &file)) return 1;
  DWORD chosen = 0;
  if (!SFileGetFileInfo(file, SFileInfoFileIndex, &chosen, sizeof(chosen), nullptr) ||
      chosen != index || SFileGetFileSize(file, nullptr) != size) {
    return 1;
  }
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(size < kReadPiece ? size : kReadPiece));
  for (std::uint64_t done = 0; done < size;) {
    const auto want = static_cast<DWORD>(size - done < kReadPiece ? size - done : kReadPiece);
    DWORD read = 0;
    if (!SFileReadFile(file, piece.data(), want, &read, nullptr) || read != want) return 1;
    if (!write_all(piece.data(), want)) return 1;
    done += want;
  }
  // The parent has the bytes; closing the handles is left to the exit.
  return 0;
}
