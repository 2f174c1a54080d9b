// The run's lock file in its output folder and the sweep of what gone runs left there.
#include "levelscope/folder_lock.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/platform/regular_file.hpp"

namespace krv::game {

namespace {

constexpr std::string_view kLockStart = ".levelscope.";
constexpr std::string_view kLockEnd = ".lock";
constexpr std::string_view kSeedEnd = ".txt";
constexpr std::string_view kPartEnd = ".part";
// A new tag is drawn when a name is taken, or when a sweep removed the lock file just made.
constexpr int kTagTries = 64;

std::uint64_t random_bits() {
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, 0) == static_cast<ssize_t>(sizeof bits)) return bits;
  // The process id and the clock still tell runs apart, and O_EXCL catches a name taken.
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<std::uint64_t>(now) * 0x9E3779B97F4A7C15u;
}

// The process id tells the runs of one machine apart, the random bits those of machines or
// containers that share the folder.
std::string new_tag() { return fmt::format("{}-{:016x}", getpid(), random_bits()); }

constexpr std::size_t kTagHexDigits = 16;

// The tag as new_tag makes it: the process id in decimal, a dash and sixteen hex digits.
bool is_tag(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 10 || text[0] == '0') return false;
  if (text.size() - dash - 1 != kTagHexDigits) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    if (i < dash ? !digit : i > dash && !(digit || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string lock_name_of(std::string_view tag) {
  std::string name(kLockStart);
  name.append(tag).append(kLockEnd);
  return name;
}

std::string lock_path_of(const std::string& prefix, std::string_view tag) {
  return prefix + lock_name_of(tag);
}

// A seed in decimal as the runs write it: no sign, no leading zero, at most 32 bits.
std::optional<std::uint32_t> seed_of(std::string_view digits) {
  if (digits.empty() || digits.size() > 10 || (digits[0] == '0' && digits.size() > 1))
    return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// A name in the folder as the sweep sees it.
struct FolderName {
  enum Kind { kOther, kPart, kLock } kind = kOther;
  std::uint32_t seed = 0;  // of a passing file
  std::string_view tag;    // empty for the untagged passing name
};

FolderName read_name(std::string_view name) {
  FolderName found;
  if (name.starts_with(kLockStart) && name.ends_with(kLockEnd)) {
    const std::string_view tag =
        name.substr(kLockStart.size(), name.size() - kLockStart.size() - kLockEnd.size());
    if (is_tag(tag)) {
      found.kind = FolderName::kLock;
      found.tag = tag;
    }
    return found;
  }
  // ".<seed>.txt.part" or ".<seed>.txt.<tag>.part"
  if (!name.starts_with('.') || !name.ends_with(kPartEnd)) return found;
  const std::string_view body = name.substr(1, name.size() - 1 - kPartEnd.size());
  const std::size_t txt = body.find(kSeedEnd);
  if (txt == std::string_view::npos) return found;
  const std::optional<std::uint32_t> seed = seed_of(body.substr(0, txt));
  const std::string_view rest = body.substr(txt + kSeedEnd.size());
  if (!seed || !(rest.empty() || (rest[0] == '.' && is_tag(rest.substr(1))))) return found;
  found.kind = FolderName::kPart;
  found.seed = *seed;
  found.tag = rest.empty() ? rest : rest.substr(1);
  return found;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Locks the lock file just made and checks that its name still leads to it: a sweep may have
// found it unlocked in between, taken it for a gone run's and removed it.
bool locked_in_place(int fd, int folder_fd, const std::string& name) {
  // A sweep holds the lock only while it removes the file. Where the file system has no such
  // locks the file still keeps the tag: no sweep can lock it either.
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && fstatat(folder_fd, name.c_str(), &named, 0) == 0 &&
         same_file(held, named);
}

// Whether `path` names a regular file itself, not a link, a folder, a FIFO or anything else
// that no run of this program makes; its status in `st`.
bool is_plain_file(const std::string& path, struct stat& st) {
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the run of `tag` is gone: its lock file is missing, or it could be locked, and then
// it is removed while it is held, so that a run that made it and has not yet locked it sees it
// gone and draws another tag. A lock name that is no regular file, or that cannot be read,
// counts as live: it is not this program's, and it is neither opened to wait on nor removed.
bool run_gone(const std::string& prefix, std::string_view tag) {
  const std::string path = lock_path_of(prefix, tag);
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0) return errno == ENOENT;
  if (!S_ISREG(named.st_mode)) return false;
  int error = 0;
  const std::optional<RegularFile> file = RegularFile::open(path, &error);
  if (!file) return error == ENOENT;
  struct stat held {};
  if (fstat(file->fd(), &held) != 0 || !same_file(held, named)) return false;
  if (flock(file->fd(), LOCK_EX | LOCK_NB) != 0) return false;
  // Removed only while the name still leads to the file that was locked.
  if (is_plain_file(path, named) && same_file(held, named)) unlink(path.c_str());
  return true;
}

}  // namespace

FolderLock::FolderLock(std::string prefix, const std::function<void()>& made)
    : prefix_(std::move(prefix)) {
  folder_fd_ = open(prefix_.empty() ? "." : prefix_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) {
    error_ = errno;
    return;
  }
  error_ = EEXIST;
  for (int tries = 0; tries < kTagTries; ++tries) {
    const std::string tag = new_tag();
    std::string name = lock_name_of(tag);
    std::string suffix = fmt::format(".{}{}", tag, kPartEnd);
    const int fd = openat(folder_fd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error_ = errno;
      break;
    }
    if (made) made();
    if (!locked_in_place(fd, folder_fd_, name)) {
      close(fd);
      continue;
    }
    fd_ = fd;
    lock_name_ = std::move(name);
    part_suffix_ = std::move(suffix);
    error_ = 0;
    return;
  }
  close(folder_fd_);
  folder_fd_ = -1;
}

FolderLock::~FolderLock() {
  if (fd_ < 0) return;
  // Removed while still locked, so that no sweep ever finds it unlocked while the run is live.
  remove_own(lock_name_.c_str());
  close(fd_);
  close(folder_fd_);
}

void FolderLock::remove_own(const char* name) const {
  if (fd_ >= 0) unlinkat(folder_fd_, name, 0);
}

void FolderLock::remove_abandoned(const SeedRange& range) const {
  if (fd_ < 0) return;
  DIR* dir = opendir(prefix_.empty() ? "." : prefix_.c_str());
  if (dir == nullptr) return;
  struct Part {
    std::string name;
    std::string tag;
  };
  std::vector<Part> parts;
  std::vector<std::string> locks;
  const std::string_view own =
      std::string_view(part_suffix_).substr(1, part_suffix_.size() - 1 - kPartEnd.size());
  // The names first, the removals after, so that the folder does not change under its listing.
  try {
    while (const dirent* entry = readdir(dir)) {
      const FolderName found = read_name(entry->d_name);
      if (found.kind == FolderName::kOther || found.tag == own) continue;
      if (found.kind == FolderName::kLock) {
        locks.emplace_back(found.tag);
      } else if (found.seed >= range.first && found.seed <= range.last) {
        parts.push_back(Part{entry->d_name, std::string(found.tag)});
      }
    }
  } catch (...) {
    closedir(dir);
    throw;
  }
  closedir(dir);
  // Each run is asked once. A part whose lock file is missing is a gone run's: a run makes its
  // lock file before its first part and removes it after its last.
  std::map<std::string, bool, std::less<>> gone;
  const auto is_gone = [&](const std::string& tag) {
    const auto at = gone.find(tag);
    if (at != gone.end()) return at->second;
    const bool answer = run_gone(prefix_, tag);
    gone.emplace(tag, answer);
    return answer;
  };
  for (const std::string& tag : locks) is_gone(tag);
  std::string path = prefix_;
  for (const Part& part : parts) {
    // The untagged name belongs to an earlier build, which holds no lock.
    if (!part.tag.empty() && !is_gone(part.tag)) continue;
    path.resize(prefix_.size());
    path += part.name;
    struct stat st {};
    if (is_plain_file(path, st)) unlink(path.c_str());
  }
}

}  // namespace krv::game
