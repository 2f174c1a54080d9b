// Checks an archive's header, tables and file entries before StormLib reads them, so that a
// damaged or crafted archive is refused instead of reaching StormLib's unchecked paths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "common/platform/regular_file.hpp"

namespace krv::mpq::internal {

// Where the checked archive lies; offsets of the tables are relative to the header.
struct ArchiveLayout {
  std::uint64_t header_offset = 0;
  std::uint64_t hash_table_offset = 0;
  std::uint64_t block_table_offset = 0;
};

class ArchiveCheck {
 public:
  // Opens a regular file and checks its header and tables; null when it is no sound archive.
  static std::unique_ptr<ArchiveCheck> open(const std::filesystem::path& path);
  ~ArchiveCheck();
  ArchiveCheck(const ArchiveCheck&) = delete;
  ArchiveCheck& operator=(const ArchiveCheck&) = delete;

  const ArchiveLayout& layout() const { return layout_; }
  // The checked file, open read-only for as long as the check lives.
  int fd() const { return file_.fd(); }

  enum class Verdict { kAbsent, kDamaged, kSound };
  struct Lookup {
    Verdict verdict = Verdict::kAbsent;
    std::vector<std::uint32_t> blocks;  // every existing block entry the name reaches, when sound
    // Those of the blocks with a unit that only StormLib decodes (Huffman, ADPCM): they are read
    // in a child process, see child_read.hpp.
    std::vector<std::uint32_t> isolated;
  };
  // The entries the hash table gives for the name, each checked with its sector data.
  Lookup look_up(std::string_view name) const;

 private:
  ArchiveCheck() = default;
  bool read_at(std::uint64_t offset, void* out, std::size_t size) const;
  // Whether the entry is sound; `isolated` is set when a unit needs a decoder we do not verify.
  bool check_block(std::string_view name, std::uint32_t index, bool& isolated) const;
  bool check_sectors(std::string_view name, std::uint32_t index, bool& isolated) const;

  RegularFile file_;
  std::uint64_t extent_ = 0;  // bytes from the header to the end of the file
  std::uint32_t sector_size_ = 0;
  ArchiveLayout layout_;
  std::vector<std::uint32_t> hash_table_;   // four words per entry, decrypted
  std::vector<std::uint32_t> block_table_;  // four words per entry, decrypted
};

}  // namespace krv::mpq::internal
