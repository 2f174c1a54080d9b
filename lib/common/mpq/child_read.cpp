// Runs the unit reader program in a child process and collects the file it writes back.
//
// The child is started with posix_spawn from an image held in a sealed memory file, so no helper
// has to be found on disk and nothing but an exec happens between the fork and the new program:
// the archive cache reads from worker threads, and a forked copy of a threaded process may touch
// only async-signal-safe calls. The limits are set by the program itself before it reads a byte.
#include "common/mpq/internal/child_read.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>

extern char** environ;

namespace krv::mpq::internal {
namespace {

// Descriptors handed to the child are first moved at or above this, so that the child's own
// numbering (1 for the pipe, 3 for the archive) cannot overwrite one before it is placed.
constexpr int kFirstHighFd = 10;
constexpr int kChildArchiveFd = 3;
constexpr std::size_t kReadPiece = 1u << 20;

// Enough for the program, its libraries and StormLib's buffers of a file of any size it may be
// asked for: a whole unit and its compressed copy, and a work buffer for a second method.
constexpr std::uint64_t kBaseMemory = 256ull << 20;
constexpr std::uint64_t kMemoryPerByte = 3;
// A second of CPU per MiB beside a fixed allowance; decoding runs far faster than that.
constexpr std::uint64_t kBaseCpuSeconds = 2;
constexpr std::uint64_t kBaseWallSeconds = 20;
constexpr std::uint64_t kWallPerCpuSecond = 4;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The reader's image in a sealed memory file, made once per process; -1 when that failed.
int image_fd() {
  static const int fd = [] {
    const int m = memfd_create("mpq-unit-reader", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (m < 0) return -1;
    std::size_t done = 0;
    while (done < kUnitReaderImageSize) {
      const ssize_t n = write(m, kUnitReaderImage + done, kUnitReaderImageSize - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    const int seals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;
    if (done != kUnitReaderImageSize || fcntl(m, F_ADD_SEALS, seals) != 0) {
      close(m);
      return -1;
    }
    // A file still open for writing cannot be run on older kernels; keep a read-only one.
    const std::string self = "/proc/self/fd/" + std::to_string(m);
    const int ro = open(self.c_str(), O_RDONLY | O_CLOEXEC);
    close(m);
    return ro;
  }();
  return fd;
}

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Standard input and error on /dev/null, so nothing of StormLib's reaches the user.
  bool prepare(int out_fd, int archive_fd) {
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    int failed = 0;
    failed |= posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    failed |= posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    failed |= posix_spawn_file_actions_adddup2(&actions_, out_fd, STDOUT_FILENO);
    failed |= posix_spawn_file_actions_adddup2(&actions_, archive_fd, kChildArchiveFd);
    // Signals the caller ignores or blocks (SIGPIPE, for one) are the defaults again.
    failed |= posix_spawnattr_setsigdefault(&attr_, &all);
    failed |= posix_spawnattr_setsigmask(&attr_, &none);
    failed |= posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    return failed == 0;
  }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attr() const { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

// Reads the child's output until it ends, the limit passes or more than `size` bytes arrive.
bool collect(int fd, std::uint32_t size, std::chrono::steady_clock::time_point deadline,
             std::vector<std::uint8_t>& bytes) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 60000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    if (ready == 0) continue;
    // One byte past the size is room to see that the child sent too much.
    const std::size_t room =
        std::min<std::size_t>(kReadPiece, std::size_t{size} + 1 - bytes.size());
    const std::size_t at = bytes.size();
    bytes.resize(at + room);
    const ssize_t n = read(fd, bytes.data() + at, room);
    if (n < 0 && errno == EINTR) {
      bytes.resize(at);
      continue;
    }
    if (n < 0) return false;
    bytes.resize(at + static_cast<std::size_t>(n));
    if (n == 0) return true;
    if (bytes.size() > size) return false;
  }
}

// What the child may spend on a file of `size` bytes before it counts as damaged.
struct ChildLimits {
  std::uint64_t memory = 0;        // address space, bytes
  std::uint64_t cpu_seconds = 0;   // CPU time
  std::uint64_t wall_seconds = 0;  // time until the parent ends it
};

ChildLimits child_limits(std::uint32_t size) {
  ChildLimits limits;
  limits.memory = kBaseMemory + kMemoryPerByte * std::uint64_t{size};
  limits.cpu_seconds = kBaseCpuSeconds + (std::uint64_t{size} >> 20);
  limits.wall_seconds = kBaseWallSeconds + kWallPerCpuSecond * limits.cpu_seconds;
  return limits;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_in_child(int archive_fd, const std::string& name,
                                                       std::uint32_t block_index,
                                                       std::uint32_t size) {
  const int image = image_fd();
  if (image < 0 || archive_fd < 0) return std::nullopt;
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  Fd read_end(ends[0]);
  Fd write_end(ends[1]);
  Fd child_out(fcntl(write_end.get(), F_DUPFD_CLOEXEC, kFirstHighFd));
  const Fd child_archive(fcntl(archive_fd, F_DUPFD_CLOEXEC, kFirstHighFd));
  write_end.reset();
  if (child_out.get() < 0 || child_archive.get() < 0) return std::nullopt;

  SpawnSetup setup;
  if (!setup.prepare(child_out.get(), child_archive.get())) return std::nullopt;
  const ChildLimits limits = child_limits(size);
  const std::string program = "/proc/self/fd/" + std::to_string(image);
  std::string args[] = {"mpq-unit-reader",
                        name,
                        std::to_string(block_index),
                        std::to_string(size),
                        std::to_string(limits.memory),
                        std::to_string(limits.cpu_seconds)};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                  args[4].data(), args[5].data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), setup.actions(), setup.attr(), argv, environ) != 0) {
    return std::nullopt;
  }
  // Only the child may hold the writing end, so its exit ends the stream.
  child_out.reset();

  std::vector<std::uint8_t> bytes;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(limits.wall_seconds);
  const bool complete = collect(read_end.get(), size, deadline, bytes);
  if (!complete) kill(pid, SIGKILL);
  read_end.reset();
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.size() != size) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace krv::mpq::internal
