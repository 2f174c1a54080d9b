// Verifying every file of an archive with the archive library's own checks.
#include "verify_archive.hpp"

#include <StormLib.h>

#include <optional>
#include <string>
#include <system_error>

#include "common/mpq/archive.hpp"
#include "common/platform/error.hpp"
#include "common/platform/regular_file.hpp"

namespace krv::launcher {
namespace {

// Every failed check counts but a sound file's CRC-32: sound packed with lossy compression does
// not read back to the bytes its CRC-32 was taken of.
constexpr DWORD kDamageMask = VERIFY_FILE_ERROR_MASK;
constexpr DWORD kSoundDamageMask = VERIFY_FILE_ERROR_MASK & ~DWORD{VERIFY_FILE_CHECKSUM_ERROR};

bool is_sound_name(std::string_view name) {
  return name.size() >= 4 && (name.ends_with(".wav") || name.ends_with(".WAV"));
}

class ArchiveHandle {
 public:
  ArchiveHandle(const std::string& opened, const std::filesystem::path& path) {
    if (!SFileOpenArchive(opened.c_str(), 0, MPQ_OPEN_READ_ONLY, &handle_)) {
      handle_ = nullptr;
      throw Error(std::string(mpq::kMpqOpenFailed) + path.string());
    }
  }
  ~ArchiveHandle() { SFileCloseArchive(handle_); }
  ArchiveHandle(const ArchiveHandle&) = delete;
  ArchiveHandle& operator=(const ArchiveHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

class FindHandle {
 public:
  FindHandle(HANDLE archive, SFILE_FIND_DATA& data) : handle_(SFileFindFirstFile(archive, "*", &data, nullptr)) {}
  ~FindHandle() {
    if (handle_ != nullptr) SFileFindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

std::string open_failure(int error) {
  return error == EINVAL ? "not a regular file" : std::generic_category().message(error);
}

}  // namespace

ArchiveCheck verify_archive(const std::filesystem::path& path, const VerifyProgress& progress) {
  int error = 0;
  const std::optional<RegularFile> file = RegularFile::open(path, &error);
  if (!file) throw Error(std::string(mpq::kMpqOpenFailed) + path.string() + ": " + open_failure(error));
  const mpq::TableLook look = mpq::look_at_tables(*file);
  if (look.verdict == mpq::ArchiveVerdict::kNoArchive) throw Error(std::string(mpq::kMpqOpenFailed) + path.string());
  ArchiveCheck check;
  if (look.verdict == mpq::ArchiveVerdict::kReachesNoFile) {
    check.unreadable = true;
    return check;
  }
  // The library opens the file that was checked, not whatever the path names by now.
  const ArchiveHandle archive("/proc/self/fd/" + std::to_string(file->fd()), path);
  SFILE_FIND_DATA data{};
  const FindHandle find(archive.get(), data);
  if (find.get() == nullptr) {
    check.unreadable = look.block_count > 0;
    return check;
  }
  do {
    const std::string name(data.cFileName);
    if (name == "(listfile)" || name == "(attributes)" || name == "(signature)") continue;
    ++check.count;
    const DWORD result = SFileVerifyFile(archive.get(), name.c_str(), SFILE_VERIFY_ALL);
    if (result & (is_sound_name(name) ? kSoundDamageMask : kDamageMask)) check.damaged.push_back(name);
    if (progress && !progress(data.dwCompSize)) break;
  } while (SFileFindNextFile(find.get(), &data));
  check.unreadable = check.count == 0 && look.block_count > 0;
  return check;
}

std::string_view archive_library_version() { return STORMLIB_VERSION_STRING; }

}  // namespace krv::launcher
