// One StormLib archive: plain reads and the installer's whole-file entries.
#include "common/mpq/archive.hpp"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include <StormLib.h>
#include <fcntl.h>
#include <unistd.h>

#include "common/mpq/internal/archive_check.hpp"
#include "common/mpq/internal/child_read.hpp"
#include "common/mpq/internal/installer_entry.hpp"
#include "common/platform/error.hpp"
#include "common/platform/text.hpp"

namespace krv::mpq {
namespace {

// Read-only stream, no listfile, no attributes file.
constexpr DWORD kOpenFlags = STREAM_FLAG_READ_ONLY | MPQ_OPEN_NO_LISTFILE | MPQ_OPEN_NO_ATTRIBUTES;
static_assert(kOpenFlags == 0x30100);

// Files are read in pieces of this size, so a claimed size costs nothing until data arrives.
constexpr DWORD kReadPiece = 1u << 20;

std::mutex g_open_mutex;

// StormLib closes descriptor 0 when it fails to open a file (its stream handle starts as 0).
// Keeping 0 taken by /dev/null means that stray close can never hit an open archive.
void hold_descriptor_zero() {
  if (fcntl(0, F_GETFD) != -1) return;
  const int fd = open("/dev/null", O_RDWR);
  if (fd > 0) {
    dup2(fd, 0);
    close(fd);
  }
}

// Whether StormLib settled on the header and tables that were checked.
bool same_layout(HANDLE handle, const internal::ArchiveLayout& layout) {
  ULONGLONG header = 0;
  ULONGLONG hash_table = 0;
  ULONGLONG block_table = 0;
  return SFileGetFileInfo(handle, SFileMpqHeaderOffset, &header, sizeof(header), nullptr) &&
         SFileGetFileInfo(handle, SFileMpqHashTableOffset, &hash_table, sizeof(hash_table),
                          nullptr) &&
         SFileGetFileInfo(handle, SFileMpqBlockTableOffset, &block_table, sizeof(block_table),
                          nullptr) &&
         header == layout.header_offset && hash_table == layout.hash_table_offset &&
         block_table == layout.block_table_offset;
}

}  // namespace

std::string normalize_name(std::string_view name) {
  std::string out = ascii_lower(name);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

Archive::Archive(const std::filesystem::path& path) {
  // Anything but a sound archive in a regular file is refused before StormLib sees it.
  std::unique_ptr<internal::ArchiveCheck> check = internal::ArchiveCheck::open(path);
  if (!check) throw Error(std::string(kMpqOpenFailed) + path.string());
  HANDLE handle = nullptr;
  bool opened = false;
  {
    const std::lock_guard<std::mutex> lock(g_open_mutex);
    hold_descriptor_zero();
    // Narrow paths are the UTF-8 bytes of the path on this system.
    opened = SFileOpenArchive(path.string().c_str(), 0, kOpenFlags, &handle);
    hold_descriptor_zero();
  }
  if (!opened) throw Error(std::string(kMpqOpenFailed) + path.string());
  if (!same_layout(handle, check->layout())) {
    SFileCloseArchive(handle);
    throw Error(std::string(kMpqOpenFailed) + path.string());
  }
  handle_ = handle;
  check_ = std::move(check);
}

Archive::Archive() = default;

Archive::~Archive() {
  if (handle_ != nullptr) SFileCloseArchive(handle_);
}

Archive::Archive(Archive&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      check_(std::move(other.check_)),
      entries_(std::move(other.entries_)) {
  other.entries_.clear();
}

Archive& Archive::operator=(Archive&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) SFileCloseArchive(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    check_ = std::move(other.check_);
    entries_ = std::move(other.entries_);
    other.entries_.clear();
  }
  return *this;
}

std::optional<Bytes> Archive::read_file(std::string_view name) const {
  const std::string text(name);
  if (handle_ == nullptr) throw Error(std::string(kMpqOpenFailed) + text);
  const internal::ArchiveCheck::Lookup lookup = check_->look_up(text);
  if (lookup.verdict == internal::ArchiveCheck::Verdict::kAbsent) return std::nullopt;
  if (lookup.verdict == internal::ArchiveCheck::Verdict::kDamaged) {
    throw Error(std::string(kMpqReadFailed) + text);
  }
  HANDLE file = nullptr;
  if (!SFileOpenFileEx(handle_, text.c_str(), SFILE_OPEN_FROM_MPQ, &file)) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::nullopt;
    throw Error(std::string(kMpqOpenFailed) + text);
  }
  const auto fail = [&]() {
    SFileCloseFile(file);
    return Error(std::string(kMpqReadFailed) + text);
  };
  // StormLib must have chosen one of the entries that were checked.
  DWORD index = 0;
  if (!SFileGetFileInfo(file, SFileInfoFileIndex, &index, sizeof(index), nullptr) ||
      std::find(lookup.blocks.begin(), lookup.blocks.end(), index) == lookup.blocks.end()) {
    throw fail();
  }
  const DWORD size = SFileGetFileSize(file, nullptr);
  if (size == SFILE_INVALID_SIZE || size > kMaxFileSize) throw fail();
  if (std::find(lookup.isolated.begin(), lookup.isolated.end(), index) != lookup.isolated.end()) {
    // StormLib's Huffman and ADPCM decoders see these units only in a child that may die.
    SFileCloseFile(file);
    std::optional<Bytes> bytes = internal::read_in_child(check_->fd(), text, index, size);
    if (!bytes) throw Error(std::string(kMpqReadFailed) + text);
    return bytes;
  }
  Bytes bytes;
  while (bytes.size() < size) {
    const DWORD want = std::min<DWORD>(kReadPiece, size - static_cast<DWORD>(bytes.size()));
    const std::size_t at = bytes.size();
    bytes.resize(at + want);
    DWORD read = 0;
    if (!SFileReadFile(file, bytes.data() + at, want, &read, nullptr) || read != want) throw fail();
  }
  SFileCloseFile(file);
  return bytes;
}

Bytes Archive::read_or_throw(std::string_view name) const {
  std::optional<Bytes> bytes = read(name);
  if (!bytes) throw Error(std::string(kMpqFileNotFound) + std::string(name));
  return std::move(*bytes);
}

std::optional<Bytes> Archive::read(std::string_view name) const {
  if (!is_installer()) return read_file(name);
  std::optional<Bytes> entry = read_entry(name);
  if (!entry) return std::nullopt;
  return internal::whole_file_data(*entry);
}

std::optional<Bytes> Archive::read_entry(std::string_view name) const {
  const auto it = entries_.find(normalize_name(name));
  if (it == entries_.end()) return std::nullopt;
  return read_file(it->second);
}

bool Archive::has_entry(std::string_view name) const {
  return entries_.find(normalize_name(name)) != entries_.end();
}

}  // namespace krv::mpq
