// Header, table and entry checks in front of StormLib.
#include "common/mpq/internal/archive_check.hpp"

#include <bzlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "common/mpq/archive.hpp"
#include "common/mpq/crypt.hpp"
#include "common/platform/regular_file.hpp"

namespace krv::mpq::internal {
namespace {

constexpr std::uint32_t kHeaderId = 0x1A51504D;    // "MPQ\x1A"
constexpr std::uint32_t kUserDataId = 0x1B51504D;  // "MPQ\x1B"
constexpr std::uint32_t kHeaderSize = 32;
constexpr std::uint64_t kHeaderStep = 512;
// Real archives use 4 KiB sectors; larger shifts make StormLib's sector size wrap or explode.
constexpr std::uint32_t kMaxSectorShift = 15;
constexpr std::uint32_t kMaxTableEntries = 1u << 20;
constexpr std::uint32_t kHighBit = 0x80000000;

constexpr std::uint32_t kFreeEntry = 0xFFFFFFFF;
constexpr std::uint32_t kDeletedEntry = 0xFFFFFFFE;
// StormLib reads only the low 28 bits of a hash entry's block index.
constexpr std::uint32_t kBlockIndexMask = 0x0FFFFFFF;

constexpr std::uint32_t kImplode = 0x00000100;
constexpr std::uint32_t kCompress = 0x00000200;
constexpr std::uint32_t kEncrypted = 0x00010000;
constexpr std::uint32_t kFixKey = 0x00020000;
constexpr std::uint32_t kSingleUnit = 0x01000000;
constexpr std::uint32_t kSectorCrc = 0x04000000;
constexpr std::uint32_t kExists = 0x80000000;
// Patch-file, deletion-marker and signature entries are not in the game's archives.
constexpr std::uint32_t kKnownFlags =
    kImplode | kCompress | kEncrypted | kFixKey | kSingleUnit | kSectorCrc | kExists;

// Compression masks of the game's archives: one method, or an audio method after Huffman or
// PKWARE. Sparse and LZMA units, and any other mix, are refused.
constexpr std::array<std::uint8_t, 8> kCompressionMasks = {0x01, 0x02, 0x08, 0x10,
                                                           0x41, 0x48, 0x81, 0x88};

std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t le16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

constexpr std::uint8_t kBzip2 = 0x10;
constexpr std::size_t kBzip2Scratch = 64 * 1024;

bool known_compression(std::uint8_t mask) {
  for (const std::uint8_t m : kCompressionMasks) {
    if (m == mask) return true;
  }
  return false;
}

// zlib and PKWARE decode safely in StormLib, and bzip2 units are decoded here first; every other
// method (Huffman and the ADPCM forms, alone or after another) runs only in a child process.
bool decodes_in_process(std::uint8_t mask) {
  return mask == 0x02 || mask == 0x08 || mask == kBzip2;
}

// StormLib calls the bzip2 decoder until the stream ends; a stream cut short, or one that
// decodes to more than the unit's size, makes no more progress and would spin for ever. This
// decodes the stream the same way, into at most `raw_size` bytes, and says whether it ends.
bool bzip2_stream_ends(const std::uint8_t* data, std::size_t size, std::uint32_t raw_size) {
  bz_stream s{};
  if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return false;
  std::vector<char> scratch(kBzip2Scratch);
  // The decoder takes a non-const pointer but does not write the input.
  s.next_in = const_cast<char*>(reinterpret_cast<const char*>(data));
  s.avail_in = static_cast<unsigned>(size);
  std::uint64_t room = raw_size;
  bool ends = false;
  for (;;) {
    const auto window = static_cast<unsigned>(std::min<std::uint64_t>(room, scratch.size()));
    s.next_out = scratch.data();
    s.avail_out = window;
    const unsigned input_before = s.avail_in;
    const int result = BZ2_bzDecompress(&s);
    const unsigned produced = window - s.avail_out;
    room -= produced;
    if (result == BZ_STREAM_END) {
      ends = true;
      break;
    }
    if (result != BZ_OK || (produced == 0 && s.avail_in == input_before)) break;
  }
  BZ2_bzDecompressEnd(&s);
  return ends;
}

struct BlockEntry {
  std::uint32_t offset = 0;
  std::uint32_t stored_size = 0;
  std::uint32_t size = 0;
  std::uint32_t flags = 0;
};

// The fields of a header that passed the checks below, and where it lies.
struct SoundHeader {
  std::uint64_t at = 0;
  std::uint32_t shift = 0;
  std::uint32_t hash_pos = 0;
  std::uint32_t block_pos = 0;
  std::uint32_t hash_count = 0;
  std::uint32_t block_count = 0;
};

// The first header on a 512-byte boundary, as StormLib searches for it, when its fields are sane
// and both tables lie wholly inside the file; only the header is read.
std::optional<SoundHeader> find_sound_header(const RegularFile& file) {
  const std::uint64_t file_size = file.size();
  std::array<std::uint8_t, kHeaderSize> header{};
  std::uint64_t at = 0;
  bool found = false;
  for (; at + 8 <= file_size; at += kHeaderStep) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kHeaderSize, file_size - at));
    header.fill(0);
    if (!file.read_at(at, header.data(), want)) return std::nullopt;
    const std::uint32_t id = le32(header.data());
    if (id == kUserDataId) return std::nullopt;
    if (id == kHeaderId && le32(header.data() + 4) >= kHeaderSize) {
      if (want < kHeaderSize) return std::nullopt;
      found = true;
      break;
    }
  }
  if (!found) return std::nullopt;

  SoundHeader h;
  h.at = at;
  const std::uint32_t header_size = le32(header.data() + 4);
  const std::uint32_t version = le16(header.data() + 12);
  h.shift = le16(header.data() + 14);
  h.hash_pos = le32(header.data() + 16);
  h.block_pos = le32(header.data() + 20);
  h.hash_count = le32(header.data() + 24);
  h.block_count = le32(header.data() + 28);
  if (header_size != kHeaderSize || version != 0 || h.shift > kMaxSectorShift) return std::nullopt;
  if (h.hash_count == 0 || h.hash_count > kMaxTableEntries ||
      (h.hash_count & (h.hash_count - 1)) != 0) {
    return std::nullopt;
  }
  if (h.block_count > kMaxTableEntries) return std::nullopt;
  // StormLib marks tables at or before the header's end as malformed and changes how it reads.
  const std::uint32_t first = h.block_count > 1 ? kHeaderSize + 1 : kHeaderSize;
  if (h.hash_pos < first || h.block_pos < first || (h.hash_pos & kHighBit) ||
      (h.block_pos & kHighBit)) {
    return std::nullopt;
  }
  const std::uint64_t extent = file_size - at;
  if (std::uint64_t{h.hash_pos} + std::uint64_t{h.hash_count} * 16 > extent) return std::nullopt;
  if (std::uint64_t{h.block_pos} + std::uint64_t{h.block_count} * 16 > extent) return std::nullopt;
  return h;
}

// A table of the archive, read and decrypted from its start only as far as it is asked for: a
// sound archive's tables are judged by their first entries, a damaged one's by all of them.
class TableReader {
 public:
  TableReader(const RegularFile& file, std::uint64_t at, std::uint32_t entries, std::uint32_t key)
      : file_(file), at_(at), entries_(entries), decryptor_(key) {}
  std::uint32_t entries() const { return entries_; }
  // The entry's four words, decrypted; null when the entry could not be read.
  const std::uint32_t* entry(std::uint32_t index) {
    if (index >= entries_) return nullptr;
    while (std::size_t{index} * 4 >= words_.size()) {
      if (!read_more()) return nullptr;
    }
    return &words_[std::size_t{index} * 4];
  }
  // The whole table, decrypted; nothing when it could not be read.
  std::optional<std::vector<std::uint32_t>> all() {
    if (entries_ > 0 && entry(entries_ - 1) == nullptr) return std::nullopt;
    return std::move(words_);
  }

  // Entries read at a time: 4 KiB.
  static constexpr std::uint32_t kPiece = 256;

 private:
  bool read_more() {
    const auto done = static_cast<std::uint32_t>(words_.size() / 4);
    const std::uint32_t count = std::min(kPiece, entries_ - done);
    std::vector<std::uint8_t> raw(std::size_t{count} * 16);
    if (!file_.read_at(at_ + std::uint64_t{done} * 16, raw.data(), raw.size())) return false;
    words_.resize(words_.size() + std::size_t{count} * 4);
    const std::span<std::uint32_t> piece(words_.data() + std::size_t{done} * 4,
                                         std::size_t{count} * 4);
    for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = le32(raw.data() + i * 4);
    decryptor_.decrypt(piece);
    return true;
  }

  const RegularFile& file_;
  std::uint64_t at_;
  std::uint32_t entries_;
  WordDecryptor decryptor_;
  std::vector<std::uint32_t> words_;
};

TableReader hash_table_of(const RegularFile& file, const SoundHeader& h) {
  return TableReader(file, h.at + h.hash_pos, h.hash_count, kHashTableKey);
}

TableReader block_table_of(const RegularFile& file, const SoundHeader& h) {
  return TableReader(file, h.at + h.block_pos, h.block_count, kBlockTableKey);
}

// Whether a block entry's fields, without its data, are ones a read would go on with: known
// flags in a sane mix, a claimed size within bounds, and its stored bytes inside the file.
bool block_fields_sound(const BlockEntry& b, std::uint64_t extent) {
  if ((b.flags & ~kKnownFlags) != 0) return false;
  const bool compressed = (b.flags & (kImplode | kCompress)) != 0;
  if ((b.flags & kImplode) && (b.flags & kCompress)) return false;
  if ((b.flags & kFixKey) && !(b.flags & kEncrypted)) return false;
  if ((b.flags & kSectorCrc) && (!compressed || (b.flags & kSingleUnit))) return false;
  if (b.size > kMaxFileSize) return false;
  return std::uint64_t{b.offset} + b.stored_size <= extent;
}

// Whether some hash entry reaches an existing block entry whose fields are sound; nothing when a
// table could not be read. The block table is decrypted from its start, so the entries of each
// piece of the hash table are tried from the lowest block index up: of a sound archive only the
// first pieces of either table are read.
std::optional<bool> reaches_a_file(TableReader& hash_table, TableReader& block_table,
                                   std::uint64_t extent) {
  std::vector<std::uint32_t> pending;
  for (std::uint32_t i = 0; i < hash_table.entries(); ++i) {
    const std::uint32_t* h = hash_table.entry(i);
    if (h == nullptr) return std::nullopt;
    const std::uint32_t index = h[3];
    if (index != kFreeEntry && index != kDeletedEntry && (index & kBlockIndexMask) == index &&
        index < block_table.entries()) {
      pending.push_back(index);
    }
    if ((i + 1) % TableReader::kPiece != 0 && i + 1 != hash_table.entries()) continue;
    std::sort(pending.begin(), pending.end());
    for (const std::uint32_t b : pending) {
      const std::uint32_t* w = block_table.entry(b);
      if (w == nullptr) return std::nullopt;
      if ((w[3] & kExists) != 0 && block_fields_sound({w[0], w[1], w[2], w[3]}, extent)) {
        return true;
      }
    }
    pending.clear();
  }
  return false;
}

}  // namespace

ArchiveCheck::~ArchiveCheck() = default;

bool ArchiveCheck::read_at(std::uint64_t offset, void* out, std::size_t size) const {
  return file_.read_at(offset, out, size);
}

std::unique_ptr<ArchiveCheck> ArchiveCheck::open(const std::filesystem::path& path) {
  std::optional<RegularFile> file = RegularFile::open(path);
  if (!file) return nullptr;
  const std::optional<SoundHeader> h = find_sound_header(*file);
  if (!h) return nullptr;

  std::unique_ptr<ArchiveCheck> check(new ArchiveCheck());
  check->file_ = std::move(*file);
  const std::uint64_t at = h->at;
  check->extent_ = check->file_.size() - at;
  check->sector_size_ = 512u << h->shift;
  check->layout_ = {at, h->hash_pos, h->block_pos};
  std::optional<std::vector<std::uint32_t>> hash_table = hash_table_of(check->file_, *h).all();
  std::optional<std::vector<std::uint32_t>> block_table = block_table_of(check->file_, *h).all();
  if (!hash_table || !block_table) return nullptr;
  check->hash_table_ = std::move(*hash_table);
  check->block_table_ = std::move(*block_table);
  return check;
}

ArchiveCheck::Lookup ArchiveCheck::look_up(std::string_view name) const {
  Lookup result;
  const std::size_t count = hash_table_.size() / 4;
  const std::uint32_t blocks = static_cast<std::uint32_t>(block_table_.size() / 4);
  const std::uint32_t name_a = hash_name(name, HashType::kNameA);
  const std::uint32_t name_b = hash_name(name, HashType::kNameB);
  const std::size_t start = hash_name(name, HashType::kTableOffset) & (count - 1);
  for (std::size_t step = 0; step < count; ++step) {
    const std::uint32_t* entry = &hash_table_[((start + step) & (count - 1)) * 4];
    const std::uint32_t index = entry[3];
    if (index == kFreeEntry) break;
    if (entry[0] != name_a || entry[1] != name_b || index == kDeletedEntry) continue;
    if ((index & kBlockIndexMask) != index) return {Verdict::kDamaged, {}, {}};
    if (index >= blocks) continue;  // StormLib passes over entries past the block table
    if ((block_table_[std::size_t{index} * 4 + 3] & kExists) == 0) continue;
    bool isolated = false;
    if (!check_block(name, index, isolated)) return {Verdict::kDamaged, {}, {}};
    result.blocks.push_back(index);
    if (isolated) result.isolated.push_back(index);
  }
  if (!result.blocks.empty()) result.verdict = Verdict::kSound;
  return result;
}

bool ArchiveCheck::check_block(std::string_view name, std::uint32_t index, bool& isolated) const {
  const std::uint32_t* w = &block_table_[std::size_t{index} * 4];
  const BlockEntry b{w[0], w[1], w[2], w[3]};
  if (!block_fields_sound(b, extent_)) return false;
  const bool compressed = (b.flags & (kImplode | kCompress)) != 0;
  if (!compressed) return b.stored_size >= b.size;
  if (b.size == 0) return true;  // nothing is read
  return check_sectors(name, index, isolated);
}

bool ArchiveCheck::check_sectors(std::string_view name, std::uint32_t index, bool& isolated) const {
  const std::uint32_t* w = &block_table_[std::size_t{index} * 4];
  const BlockEntry b{w[0], w[1], w[2], w[3]};
  const bool encrypted = (b.flags & kEncrypted) != 0;
  const std::uint32_t key =
      encrypted ? file_key(name, b.offset, b.size, (b.flags & kFixKey) != 0) : 0;
  const std::uint64_t start = layout_.header_offset + b.offset;

  // The first byte of a compressed unit names its methods; imploded units carry none.
  const auto method_ok = [&](std::uint64_t at, std::uint32_t stored, std::uint32_t sector,
                             std::uint32_t raw_size) {
    if (!(b.flags & kCompress)) return true;
    std::array<std::uint8_t, 4> head{};
    if (!read_at(at, head.data(), std::min<std::uint32_t>(stored, 4))) return false;
    if (encrypted && stored >= 4) {
      std::uint32_t word = le32(head.data());
      decrypt_words({&word, 1}, key + sector);
      head[0] = static_cast<std::uint8_t>(word & 0xFF);
    }
    if (!known_compression(head[0])) return false;
    if (!decodes_in_process(head[0])) isolated = true;
    if (head[0] != kBzip2) return true;
    // The whole unit, decrypted as StormLib does: whole words only.
    std::vector<std::uint8_t> unit(stored);
    if (!read_at(at, unit.data(), unit.size())) return false;
    if (encrypted) {
      std::vector<std::uint32_t> words(unit.size() / 4);
      for (std::size_t i = 0; i < words.size(); ++i) words[i] = le32(unit.data() + i * 4);
      decrypt_words(words, key + sector);
      for (std::size_t i = 0; i < unit.size() / 4 * 4; ++i) {
        unit[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
      }
    }
    return bzip2_stream_ends(unit.data() + 1, unit.size() - 1, raw_size);
  };

  if (b.flags & kSingleUnit) {
    if (b.stored_size > b.size) return false;
    // A unit decodes to at most a sector's worth per stored byte, as in sector files.
    if (std::uint64_t{b.size} > std::uint64_t{b.stored_size} * sector_size_) return false;
    if (b.stored_size == b.size) return true;
    return method_ok(start, b.stored_size, 0, b.size);
  }

  const std::uint64_t sectors = (std::uint64_t{b.size} + sector_size_ - 1) / sector_size_;
  const std::uint64_t entries = sectors + 1 + ((b.flags & kSectorCrc) ? 1 : 0);
  const std::uint64_t table_bytes = entries * 4;
  if (table_bytes > b.stored_size) return false;
  std::vector<std::uint32_t> offsets(static_cast<std::size_t>(entries));
  {
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(table_bytes));
    if (!read_at(start, raw.data(), raw.size())) return false;
    for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i] = le32(raw.data() + i * 4);
  }
  if (encrypted) decrypt_words(offsets, key - 1);
  if (offsets[0] != table_bytes) return false;
  for (std::uint64_t i = 0; i < sectors; ++i) {
    const std::uint32_t from = offsets[i];
    const std::uint32_t to = offsets[i + 1];
    const std::uint32_t raw_size =
        i + 1 < sectors ? sector_size_ : b.size - static_cast<std::uint32_t>(i) * sector_size_;
    if (to <= from || to - from > raw_size || to > b.stored_size) return false;
    if (to - from < raw_size &&
        !method_ok(start + from, to - from, static_cast<std::uint32_t>(i), raw_size)) {
      return false;
    }
  }
  if (b.flags & kSectorCrc) {
    const std::uint32_t end = offsets[sectors + 1];
    if (end < offsets[sectors] || end > b.stored_size) return false;
  }
  return true;
}

}  // namespace krv::mpq::internal

namespace krv::mpq {

TableLook look_at_tables(const RegularFile& file) {
  const std::optional<internal::SoundHeader> h = internal::find_sound_header(file);
  if (!h) return {};
  TableLook look;
  look.block_count = h->block_count;
  look.verdict = ArchiveVerdict::kSound;
  if (h->block_count == 0) return look;  // an empty archive: nothing to reach
  internal::TableReader hash_table = internal::hash_table_of(file, *h);
  internal::TableReader block_table = internal::block_table_of(file, *h);
  const std::optional<bool> reaches =
      internal::reaches_a_file(hash_table, block_table, file.size() - h->at);
  if (!reaches) {
    look.verdict = ArchiveVerdict::kNoArchive;
  } else if (!*reaches) {
    look.verdict = ArchiveVerdict::kReachesNoFile;
  }
  return look;
}

bool opens_as_archive(const std::filesystem::path& path) {
  const std::optional<RegularFile> file = RegularFile::open(path);
  return file && look_at_tables(*file).verdict == ArchiveVerdict::kSound;
}

}  // namespace krv::mpq
