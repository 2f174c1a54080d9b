// One layer of the archive stack: a plain MPQ or the patch installer's embedded archive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace krv {
class RegularFile;
}

namespace krv::mpq {

namespace internal {
class ArchiveCheck;
}

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::string_view kMpqOpenFailed = "MPQ open failed: ";
inline constexpr std::string_view kMpqReadFailed = "MPQ read failed: ";
inline constexpr std::string_view kNotPatchInstaller = "not a patch installer: ";
inline constexpr std::string_view kInstallerDeltaFailed = "installer delta failed: ";
inline constexpr std::string_view kInstallerEntryMissing = "installer entry missing: ";
inline constexpr std::string_view kMpqFileNotFound = "MPQ file not found: ";

// ASCII lower case with "/" turned into "\".
std::string normalize_name(std::string_view name);

class Archive {
 public:
  Archive();
  // Opens an MPQ read-only after checking its header and tables; a path that is no regular file
  // or no sound archive throws krv::Error "MPQ open failed: <path>".
  explicit Archive(const std::filesystem::path& path);
  ~Archive();
  Archive(Archive&& other) noexcept;
  Archive& operator=(Archive&& other) noexcept;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // One file of the MPQ by the name as given; empty when absent. Throws on open or read errors,
  // and "MPQ read failed: <name>" when the file's entry or sector data does not check out or when
  // its Huffman or ADPCM units, decoded in a child process, end that process or overrun.
  std::optional<Bytes> read_file(std::string_view name) const;
  // As read, but an absent file throws too ("MPQ file not found: <name>").
  Bytes read_or_throw(std::string_view name) const;
  // A plain MPQ: read_file. An installer: the data of a valid whole-file entry, else empty.
  std::optional<Bytes> read(std::string_view name) const;
  // The raw data file of a listed installer entry, header included.
  std::optional<Bytes> read_entry(std::string_view name) const;
  bool has_entry(std::string_view name) const;
  bool is_installer() const { return !entries_.empty(); }
  void* handle() const { return handle_; }

  // Normalised entry name -> data file name inside the installer's archive.
  const std::unordered_map<std::string, std::string>& entries() const { return entries_; }
  std::unordered_map<std::string, std::string>& entries() { return entries_; }

 private:
  void* handle_ = nullptr;
  std::unique_ptr<internal::ArchiveCheck> check_;
  std::unordered_map<std::string, std::string> entries_;
};

enum class ArchiveVerdict {
  kNoArchive,      // no header at a 512-byte step with sane fields and tables inside the file
  kReachesNoFile,  // its header counts block entries, but no hash entry reaches a sound one
  kSound,
};
struct TableLook {
  ArchiveVerdict verdict = ArchiveVerdict::kNoArchive;
  std::uint32_t block_count = 0;  // as the header counts them, when there is one
};
// What an archive's header and its hash and block tables, decrypted, make of the open file; no
// file data is read. An archive whose header counts no block entry is sound: it is empty. A sound
// one has a hash entry reaching an existing block entry with known flags whose stored bytes lie
// inside the file.
TableLook look_at_tables(const RegularFile& file);

// True when the path is a regular file whose tables look sound (look_at_tables), which an Archive
// would not refuse before opening it. Never waits on a pipe; the files inside are not read.
bool opens_as_archive(const std::filesystem::path& path);

struct InstallerHeader {
  bool whole_file = false;
  std::uint32_t base_crc = 0;
  std::uint32_t base_size = 0;
  std::uint32_t length = 0;
};

// Present when the bytes hold more than 23 bytes and the header size field is 24.
std::optional<InstallerHeader> parse_installer_header(const Bytes& bytes);

// The entry map of a "patch.lst" text: normalised name -> target; the first line of a name wins.
std::unordered_map<std::string, std::string> parse_patch_list(std::string_view text);

// Opens the installer program's archive and reads its "patch.lst";
// throws "MPQ open failed: <path>" or "not a patch installer: <path>".
Archive open_patch_installer(const std::filesystem::path& path);

// Rebuilds a file from a delta entry and its base; empty when anything does not fit. Never throws.
std::optional<Bytes> apply_installer_delta(const Bytes& delta, const Bytes& base);

// Largest target a delta may ask for, and its bound relative to base plus delta size.
inline constexpr std::uint64_t kMaxDeltaTarget = 256ull << 20;
inline constexpr std::uint64_t kMaxDeltaGrowth = 8192;
// Largest file an archive entry may claim; files are read in pieces, never allocated whole.
inline constexpr std::uint64_t kMaxFileSize = 1ull << 30;

std::uint32_t crc32(const std::uint8_t* data, std::size_t size);

}  // namespace krv::mpq
