// MPQ writer for fixtures.
#include "support/mpq_writer.hpp"

#include <fstream>
#include <stdexcept>

#include <StormLib.h>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace krv::test {
namespace {

// Creating an archive makes StormLib close descriptor 0 (its failed probe for an existing file
// closes a handle that starts as 0). Whatever holds 0 is set aside and put back afterwards;
// /dev/null takes 0 when nothing held it, so no archive opened later lands there.
class DescriptorZeroGuard {
 public:
  DescriptorZeroGuard() : saved_(dup(0)) {}
  ~DescriptorZeroGuard() {
    if (saved_ >= 0) {
      dup2(saved_, 0);
      close(saved_);
      return;
    }
    const int fd = open("/dev/null", O_RDWR);
    if (fd > 0) {
      dup2(fd, 0);
      close(fd);
    }
  }
  DescriptorZeroGuard(const DescriptorZeroGuard&) = delete;
  DescriptorZeroGuard& operator=(const DescriptorZeroGuard&) = delete;

 private:
  int saved_;
};

}  // namespace

std::vector<std::uint8_t> to_bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

void write_mpq(const fs::path& path, const std::vector<MpqEntry>& entries) {
  std::error_code ec;
  fs::remove(path, ec);
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  const DescriptorZeroGuard guard;
  HANDLE mpq = nullptr;
  const DWORD max_files = static_cast<DWORD>(entries.size() + 16);
  if (!SFileCreateArchive(path.c_str(), MPQ_CREATE_ARCHIVE_V1 | MPQ_CREATE_LISTFILE, max_files, &mpq)) {
    throw std::runtime_error("SFileCreateArchive failed: " + path.string());
  }
  for (const MpqEntry& e : entries) {
    HANDLE file = nullptr;
    const DWORD flags = e.compress ? MPQ_FILE_COMPRESS | MPQ_FILE_REPLACEEXISTING : MPQ_FILE_REPLACEEXISTING;
    const auto size = static_cast<DWORD>(e.bytes.size());
    if (!SFileCreateFile(mpq, e.name.c_str(), 0, size, 0, flags, &file)) {
      SFileCloseArchive(mpq);
      throw std::runtime_error("SFileCreateFile failed: " + e.name);
    }
    if (size > 0 && !SFileWriteFile(file, e.bytes.data(), size, MPQ_COMPRESSION_ZLIB)) {
      SFileFinishFile(file);
      SFileCloseArchive(mpq);
      throw std::runtime_error("SFileWriteFile failed: " + e.name);
    }
    if (!SFileFinishFile(file)) {
      SFileCloseArchive(mpq);
      throw std::runtime_error("SFileFinishFile failed: " + e.name);
    }
  }
  if (!SFileCloseArchive(mpq)) throw std::runtime_error("SFileCloseArchive failed: " + path.string());
}

fs::path mpq_with(const fs::path& path, const std::vector<MpqEntry>& entries) {
  write_mpq(path, entries);
  return path;
}

void damage_mpq_entry(const fs::path& path, const std::string& name) {
  HANDLE mpq = nullptr;
  if (!SFileOpenArchive(path.c_str(), 0, STREAM_FLAG_READ_ONLY, &mpq)) {
    throw std::runtime_error("SFileOpenArchive failed: " + path.string());
  }
  HANDLE file = nullptr;
  if (!SFileOpenFileEx(mpq, name.c_str(), SFILE_OPEN_FROM_MPQ, &file)) {
    SFileCloseArchive(mpq);
    throw std::runtime_error("no such entry: " + name);
  }
  ULONGLONG header_offset = 0;
  ULONGLONG byte_offset = 0;
  DWORD stored_size = 0;
  const bool ok =
      SFileGetFileInfo(mpq, SFileMpqHeaderOffset, &header_offset, sizeof(header_offset), nullptr) &&
      SFileGetFileInfo(file, SFileInfoByteOffset, &byte_offset, sizeof(byte_offset), nullptr) &&
      SFileGetFileInfo(file, SFileInfoCompressedSize, &stored_size, sizeof(stored_size), nullptr);
  SFileCloseFile(file);
  SFileCloseArchive(mpq);
  if (!ok) throw std::runtime_error("SFileGetFileInfo failed: " + name);
  // The entry starts with its sector offset table; garbage there fails the read.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(header_offset + byte_offset));
  const std::string junk(stored_size, '\xA5');
  out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  if (!out) throw std::runtime_error("cannot damage entry: " + name);
}

}  // namespace krv::test
