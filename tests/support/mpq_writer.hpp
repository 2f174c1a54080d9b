// Writes small MPQ archives with StormLib's create API.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace krv::test {

struct MpqEntry {
  std::string name;
  std::vector<std::uint8_t> bytes;
  bool compress = true;
  std::uint32_t extra_flags = 0;     // further MPQ_FILE_* flags, e.g. encryption or a single unit
  std::uint32_t compression = 0x02;  // the MPQ_COMPRESSION_* of compressed units: zlib
};

std::vector<std::uint8_t> to_bytes(std::string_view text);

// Checks an archive can carry for its files.
struct MpqChecks {
  bool attributes = false;   // "(attributes)" with each file's CRC-32 and MD5, stored uncompressed
  bool sector_crcs = false;  // a CRC of each sector of compressed files
};

// Creates (or replaces) an MPQ holding the entries; throws std::runtime_error on failure.
void write_mpq(const std::filesystem::path& path, const std::vector<MpqEntry>& entries,
               const MpqChecks& checks = {});
std::filesystem::path mpq_with(const std::filesystem::path& path,
                               const std::vector<MpqEntry>& entries);

// Overwrites the stored bytes of a compressed entry so that reading it fails; throws
// std::runtime_error when the archive or the entry cannot be found.
void damage_mpq_entry(const std::filesystem::path& path, const std::string& name);

// Replaces the CRC-32 that "(attributes)" holds for the file, in an archive written with
// attributes; the file's data and other checks stay right.
void set_mpq_attribute_crc(const std::filesystem::path& path, const std::string& name,
                           std::uint32_t crc);

// Where an entry of a written archive lies, for patching it; offsets are from the file's start.
struct MpqEntryPlace {
  std::uint64_t header_offset = 0;
  std::uint64_t block_table_offset = 0;
  std::uint32_t block_index = 0;
  std::uint64_t data_offset = 0;
  std::uint32_t stored_size = 0;
  std::uint32_t size = 0;
  std::uint32_t flags = 0;
  std::uint32_t key = 0;  // the file key StormLib uses, 0 when not encrypted
};
MpqEntryPlace mpq_entry_place(const std::filesystem::path& path, const std::string& name);

// StormLib's own read of an entry in this process: what a reader must give byte for byte, also
// for units whose audio compression does not give back the bytes that were written.
std::vector<std::uint8_t> stormlib_read(const std::filesystem::path& path, const std::string& name);
// The compression byte of each compressed unit of an unencrypted entry (none for stored units).
std::vector<std::uint8_t> mpq_unit_methods(const std::filesystem::path& path,
                                           const std::string& name);

// Overwrites the archive from its hash table's offset to its end, the size kept: with zeros, as a
// copy whose end was never written leaves it, or with bytes of a fixed generator (garbage).
enum class TableFill { kZeros, kGarbage };
void overwrite_mpq_tables(const std::filesystem::path& path, TableFill fill);

// Overwrites little-endian words at a file offset.
void patch_u32(const std::filesystem::path& path, std::uint64_t offset, std::uint32_t value);
void patch_u16(const std::filesystem::path& path, std::uint64_t offset, std::uint16_t value);

// Header fields by their offset in the 32-byte header.
enum class MpqHeaderField : std::uint32_t {
  kHeaderSize = 4,
  kFormatVersion = 12,
  kSectorShift = 14,
  kHashTablePos = 16,
  kBlockTablePos = 20,
  kHashTableSize = 24,
  kBlockTableSize = 28,
};
void patch_mpq_header(const std::filesystem::path& path, MpqHeaderField field, std::uint32_t value);

// One word of an entry's block entry, re-encrypted in place.
enum class MpqBlockField : std::uint32_t { kOffset = 0, kStoredSize = 1, kSize = 2, kFlags = 3 };
void patch_mpq_block(const std::filesystem::path& path, const std::string& name,
                     MpqBlockField field, std::uint32_t value);
// Every block entry but the name's loses all its flags, "exists" among them.
void keep_only_mpq_entry(const std::filesystem::path& path, const std::string& name);
// The hash entry of a name points at another block index.
void patch_mpq_hash_block(const std::filesystem::path& path, const std::string& name,
                          std::uint32_t block_index);
// The entry's sector offset table (one word per sector and the end), decrypted when needed,
// changed and encrypted again.
void patch_mpq_sector_table(const std::filesystem::path& path, const std::string& name,
                            const std::function<void(std::vector<std::uint32_t>&)>& change);
// One word of an entry's sector offset table, decrypted and encrypted again when needed.
void patch_mpq_sector_offset(const std::filesystem::path& path, const std::string& name,
                             std::uint32_t index, std::uint32_t value);
// The compression byte at the start of a compressed sector of an unencrypted entry.
void patch_mpq_sector_method(const std::filesystem::path& path, const std::string& name,
                             std::uint32_t sector, std::uint8_t method);

}  // namespace krv::test
