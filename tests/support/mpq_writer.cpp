// MPQ writer for fixtures.
#include "support/mpq_writer.hpp"

#include <stdexcept>

#include <StormLib.h>

namespace fs = std::filesystem;

namespace krv::test {

std::vector<std::uint8_t> to_bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

void write_mpq(const fs::path& path, const std::vector<MpqEntry>& entries) {
  std::error_code ec;
  fs::remove(path, ec);
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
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

}  // namespace krv::test
