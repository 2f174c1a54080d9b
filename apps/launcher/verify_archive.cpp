// Verifying every file of an archive with the archive library's own checks.
#include "verify_archive.hpp"

#include <StormLib.h>

#include "common/mpq/archive.hpp"
#include "common/platform/error.hpp"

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
  explicit ArchiveHandle(const std::filesystem::path& path) {
    if (!SFileOpenArchive(path.c_str(), 0, MPQ_OPEN_READ_ONLY, &handle_)) {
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

}  // namespace

ArchiveCheck verify_archive(const std::filesystem::path& path, const VerifyProgress& progress) {
  ArchiveCheck check;
  const ArchiveHandle archive(path);
  SFILE_FIND_DATA data{};
  const FindHandle find(archive.get(), data);
  if (find.get() == nullptr) return check;
  do {
    const std::string name(data.cFileName);
    if (name == "(listfile)" || name == "(attributes)" || name == "(signature)") continue;
    ++check.count;
    const DWORD result = SFileVerifyFile(archive.get(), name.c_str(), SFILE_VERIFY_ALL);
    if (result & (is_sound_name(name) ? kSoundDamageMask : kDamageMask)) check.damaged.push_back(name);
    if (progress && !progress(data.dwCompSize)) break;
  } while (SFileFindNextFile(find.get(), &data));
  return check;
}

std::string_view archive_library_version() { return STORMLIB_VERSION_STRING; }

}  // namespace krv::launcher
