// MPQ writer for fixtures.
#include "support/mpq_writer.hpp"

#include <array>
#include <fstream>
#include <stdexcept>

#include "common/mpq/crypt.hpp"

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

void write_mpq(const fs::path& path, const std::vector<MpqEntry>& entries,
               const MpqChecks& checks) {
  std::error_code ec;
  fs::remove(path, ec);
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  const DescriptorZeroGuard guard;
  HANDLE mpq = nullptr;
  const DWORD max_files = static_cast<DWORD>(entries.size() + 16);
  bool created = false;
  if (checks.attributes) {
    SFILE_CREATE_MPQ info{};
    info.cbSize = sizeof(info);
    info.dwMpqVersion = MPQ_FORMAT_VERSION_1;
    info.dwFileFlags1 = MPQ_FILE_DEFAULT_INTERNAL;
    // Stored as it is, so a test can change one file's CRC-32 in place.
    info.dwFileFlags2 = MPQ_FILE_EXISTS;
    info.dwAttrFlags = MPQ_ATTRIBUTE_CRC32 | MPQ_ATTRIBUTE_MD5;
    info.dwSectorSize = 0x1000;
    info.dwMaxFileCount = max_files;
    created = SFileCreateArchive2(path.c_str(), &info, &mpq);
  } else {
    created = SFileCreateArchive(path.c_str(), MPQ_CREATE_ARCHIVE_V1 | MPQ_CREATE_LISTFILE,
                                 max_files, &mpq);
  }
  if (!created) throw std::runtime_error("SFileCreateArchive failed: " + path.string());
  for (const MpqEntry& e : entries) {
    HANDLE file = nullptr;
    DWORD flags =
        (e.compress ? MPQ_FILE_COMPRESS | MPQ_FILE_REPLACEEXISTING : MPQ_FILE_REPLACEEXISTING) |
        e.extra_flags;
    if (checks.sector_crcs && e.compress) flags |= MPQ_FILE_SECTOR_CRC;
    const auto size = static_cast<DWORD>(e.bytes.size());
    if (!SFileCreateFile(mpq, e.name.c_str(), 0, size, 0, flags, &file)) {
      SFileCloseArchive(mpq);
      throw std::runtime_error("SFileCreateFile failed: " + e.name);
    }
    if (size > 0 && !SFileWriteFile(file, e.bytes.data(), size, e.compression)) {
      SFileFinishFile(file);
      SFileCloseArchive(mpq);
      throw std::runtime_error("SFileWriteFile failed: " + e.name);
    }
    if (!SFileFinishFile(file)) {
      SFileCloseArchive(mpq);
      throw std::runtime_error("SFileFinishFile failed: " + e.name);
    }
  }
  if (!SFileCloseArchive(mpq))
    throw std::runtime_error("SFileCloseArchive failed: " + path.string());
}

fs::path mpq_with(const fs::path& path, const std::vector<MpqEntry>& entries) {
  write_mpq(path, entries);
  return path;
}

namespace {

std::uint32_t read_u32(const fs::path& path, std::uint64_t offset) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::array<unsigned char, 4> b{};
  in.read(reinterpret_cast<char*>(b.data()), 4);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void patch_bytes(const fs::path& path, std::uint64_t offset, const unsigned char* bytes,
                 std::size_t n) {
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
  if (!out) throw std::runtime_error("cannot patch " + path.string());
}

// Reads, changes and writes back one word of an encrypted table of `count` words.
template <typename Change>
void patch_encrypted(const fs::path& path, std::uint64_t offset, std::size_t count,
                     std::uint32_t key, Change change) {
  std::vector<std::uint32_t> words(count);
  for (std::size_t i = 0; i < count; ++i) words[i] = read_u32(path, offset + i * 4);
  if (key != 0) mpq::decrypt_words(words, key);
  change(words);
  if (key != 0) mpq::encrypt_words(words, key);
  for (std::size_t i = 0; i < count; ++i) patch_u32(path, offset + i * 4, words[i]);
}

}  // namespace

void patch_u32(const fs::path& path, std::uint64_t offset, std::uint32_t value) {
  const std::array<unsigned char, 4> b = {
      static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
      static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  patch_bytes(path, offset, b.data(), b.size());
}

void patch_u16(const fs::path& path, std::uint64_t offset, std::uint16_t value) {
  const std::array<unsigned char, 2> b = {static_cast<unsigned char>(value),
                                          static_cast<unsigned char>(value >> 8)};
  patch_bytes(path, offset, b.data(), b.size());
}

namespace {

// One entry of an archive opened with StormLib, both closed when it goes.
class OpenEntry {
 public:
  OpenEntry(const fs::path& path, const std::string& name) {
    if (!SFileOpenArchive(path.c_str(), 0, STREAM_FLAG_READ_ONLY, &mpq_)) {
      throw std::runtime_error("SFileOpenArchive failed: " + path.string());
    }
    if (!SFileOpenFileEx(mpq_, name.c_str(), SFILE_OPEN_FROM_MPQ, &file_)) {
      SFileCloseArchive(mpq_);
      throw std::runtime_error("no such entry: " + name);
    }
  }
  ~OpenEntry() {
    SFileCloseFile(file_);
    SFileCloseArchive(mpq_);
  }
  OpenEntry(const OpenEntry&) = delete;
  OpenEntry& operator=(const OpenEntry&) = delete;
  HANDLE mpq() const { return mpq_; }
  HANDLE file() const { return file_; }

 private:
  HANDLE mpq_ = nullptr;
  HANDLE file_ = nullptr;
};

}  // namespace

MpqEntryPlace mpq_entry_place(const fs::path& path, const std::string& name) {
  const OpenEntry entry(path, name);
  HANDLE mpq = entry.mpq();
  HANDLE file = entry.file();
  MpqEntryPlace place;
  ULONGLONG block_table = 0;
  ULONGLONG byte_offset = 0;
  DWORD key = 0;
  const bool ok =
      SFileGetFileInfo(mpq, SFileMpqHeaderOffset, &place.header_offset, sizeof(place.header_offset),
                       nullptr) &&
      SFileGetFileInfo(mpq, SFileMpqBlockTableOffset, &block_table, sizeof(block_table), nullptr) &&
      SFileGetFileInfo(file, SFileInfoFileIndex, &place.block_index, sizeof(place.block_index),
                       nullptr) &&
      SFileGetFileInfo(file, SFileInfoByteOffset, &byte_offset, sizeof(byte_offset), nullptr) &&
      SFileGetFileInfo(file, SFileInfoCompressedSize, &place.stored_size, sizeof(place.stored_size),
                       nullptr) &&
      SFileGetFileInfo(file, SFileInfoFileSize, &place.size, sizeof(place.size), nullptr) &&
      SFileGetFileInfo(file, SFileInfoFlags, &place.flags, sizeof(place.flags), nullptr) &&
      SFileGetFileInfo(file, SFileInfoEncryptionKey, &key, sizeof(key), nullptr);
  if (!ok) throw std::runtime_error("SFileGetFileInfo failed: " + name);
  place.block_table_offset = place.header_offset + block_table;
  place.data_offset = place.header_offset + byte_offset;
  place.key = (place.flags & MPQ_FILE_ENCRYPTED) ? key : 0;
  return place;
}

std::vector<std::uint8_t> stormlib_read(const fs::path& path, const std::string& name) {
  const OpenEntry entry(path, name);
  std::vector<std::uint8_t> bytes(SFileGetFileSize(entry.file(), nullptr));
  DWORD read = 0;
  const bool ok =
      bytes.empty() || (SFileReadFile(entry.file(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                      &read, nullptr) &&
                        read == bytes.size());
  if (!ok) throw std::runtime_error("SFileReadFile failed: " + name);
  return bytes;
}

std::vector<std::uint8_t> mpq_unit_methods(const fs::path& path, const std::string& name) {
  const MpqEntryPlace place = mpq_entry_place(path, name);
  if (place.key != 0) throw std::runtime_error("encrypted entry: " + name);
  std::vector<std::uint8_t> methods;
  const auto method_at = [&](std::uint64_t offset) {
    methods.push_back(static_cast<std::uint8_t>(read_u32(path, offset) & 0xFF));
  };
  if (place.flags & MPQ_FILE_SINGLE_UNIT) {
    if (place.stored_size < place.size) method_at(place.data_offset);
    return methods;
  }
  const std::uint32_t sector = 512u << (read_u32(path, place.header_offset + 12) >> 16);
  const std::uint32_t sectors = (place.size + sector - 1) / sector;
  for (std::uint32_t i = 0; i < sectors; ++i) {
    const std::uint32_t from = read_u32(path, place.data_offset + std::uint64_t{i} * 4);
    const std::uint32_t to = read_u32(path, place.data_offset + std::uint64_t{i} * 4 + 4);
    const std::uint32_t raw = i + 1 < sectors ? sector : place.size - i * sector;
    if (to - from < raw) method_at(place.data_offset + from);
  }
  return methods;
}

void damage_mpq_entry(const fs::path& path, const std::string& name) {
  const MpqEntryPlace place = mpq_entry_place(path, name);
  // The entry starts with its sector offset table; garbage there fails the read.
  const std::string junk(place.stored_size, '\xA5');
  patch_bytes(path, place.data_offset, reinterpret_cast<const unsigned char*>(junk.data()),
              junk.size());
}

void set_mpq_attribute_crc(const fs::path& path, const std::string& name, std::uint32_t crc) {
  const MpqEntryPlace attributes = mpq_entry_place(path, "(attributes)");
  if (attributes.flags & (MPQ_FILE_COMPRESS_MASK | MPQ_FILE_ENCRYPTED)) {
    throw std::runtime_error("(attributes) is not stored plainly: " + path.string());
  }
  const MpqEntryPlace file = mpq_entry_place(path, name);
  // Version and flags words, then one CRC-32 per block.
  patch_u32(path, attributes.data_offset + 8 + std::uint64_t{file.block_index} * 4, crc);
}

void patch_mpq_header(const fs::path& path, MpqHeaderField field, std::uint32_t value) {
  const MpqEntryPlace place = mpq_entry_place(path, "(listfile)");
  const auto at = place.header_offset + static_cast<std::uint32_t>(field);
  if (field == MpqHeaderField::kFormatVersion || field == MpqHeaderField::kSectorShift) {
    patch_u16(path, at, static_cast<std::uint16_t>(value));
  } else {
    patch_u32(path, at, value);
  }
}

void patch_mpq_block(const fs::path& path, const std::string& name, MpqBlockField field,
                     std::uint32_t value) {
  const MpqEntryPlace place = mpq_entry_place(path, name);
  const std::uint32_t blocks = read_u32(path, place.header_offset + 28);
  patch_encrypted(path, place.block_table_offset, std::size_t{blocks} * 4, mpq::kBlockTableKey,
                  [&](std::vector<std::uint32_t>& w) {
                    w[std::size_t{place.block_index} * 4 + static_cast<std::uint32_t>(field)] =
                        value;
                  });
}

void keep_only_mpq_entry(const fs::path& path, const std::string& name) {
  const MpqEntryPlace place = mpq_entry_place(path, name);
  const std::uint32_t blocks = read_u32(path, place.header_offset + 28);
  patch_encrypted(path, place.block_table_offset, std::size_t{blocks} * 4, mpq::kBlockTableKey,
                  [&](std::vector<std::uint32_t>& w) {
                    for (std::uint32_t i = 0; i < blocks; ++i) {
                      if (i != place.block_index) w[std::size_t{i} * 4 + 3] = 0;
                    }
                  });
}

void patch_mpq_hash_block(const fs::path& path, const std::string& name,
                          std::uint32_t block_index) {
  const MpqEntryPlace place = mpq_entry_place(path, name);
  const std::uint64_t table = place.header_offset + read_u32(path, place.header_offset + 16);
  const std::uint32_t count = read_u32(path, place.header_offset + 24);
  const std::uint32_t a = mpq::hash_name(name, mpq::HashType::kNameA);
  const std::uint32_t b = mpq::hash_name(name, mpq::HashType::kNameB);
  patch_encrypted(path, table, std::size_t{count} * 4, mpq::kHashTableKey,
                  [&](std::vector<std::uint32_t>& w) {
                    for (std::size_t i = 0; i < count; ++i) {
                      if (w[i * 4] == a && w[i * 4 + 1] == b) w[i * 4 + 3] = block_index;
                    }
                  });
}

void patch_mpq_sector_table(const fs::path& path, const std::string& name,
                            const std::function<void(std::vector<std::uint32_t>&)>& change) {
  const MpqEntryPlace place = mpq_entry_place(path, name);
  const std::uint32_t shift = read_u32(path, place.header_offset + 12) >> 16;
  const std::uint32_t sector = 512u << shift;
  const std::size_t entries = (place.size + sector - 1) / sector + 1;
  patch_encrypted(path, place.data_offset, entries, place.key == 0 ? 0 : place.key - 1, change);
}

void patch_mpq_sector_offset(const fs::path& path, const std::string& name, std::uint32_t index,
                             std::uint32_t value) {
  patch_mpq_sector_table(path, name, [&](std::vector<std::uint32_t>& w) { w.at(index) = value; });
}

void patch_mpq_sector_method(const fs::path& path, const std::string& name, std::uint32_t sector,
                             std::uint8_t method) {
  const MpqEntryPlace place = mpq_entry_place(path, name);
  const std::uint32_t start = read_u32(path, place.data_offset + std::uint64_t{sector} * 4);
  patch_bytes(path, place.data_offset + start, &method, 1);
}

void overwrite_mpq_tables(const fs::path& path, TableFill fill) {
  const MpqEntryPlace place = mpq_entry_place(path, "(listfile)");
  std::array<unsigned char, 4> pos{};
  {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(place.header_offset + 16));
    if (!in.read(reinterpret_cast<char*>(pos.data()), pos.size())) {
      throw std::runtime_error("no archive header: " + path.string());
    }
  }
  const std::uint64_t from =
      place.header_offset + (pos[0] | pos[1] << 8 | pos[2] << 16 | std::uint32_t{pos[3]} << 24);
  const std::uint64_t size = fs::file_size(path);
  if (from > size) throw std::runtime_error("hash table past the end: " + path.string());
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size - from), 0);
  if (fill == TableFill::kGarbage) {
    std::uint32_t x = 0x9E3779B9;
    for (unsigned char& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<unsigned char>(x >> 24);
    }
  }
  patch_bytes(path, from, bytes.data(), bytes.size());
}

}  // namespace krv::test
