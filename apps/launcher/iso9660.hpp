// Reads CD images in ISO 9660 form, preferring the Joliet names, into a flat list of entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace iso9660 {

inline constexpr std::uint32_t kSectorSize = 2048;
// Bounds on what a damaged or hostile image can make the walk do.
inline constexpr int kMaxDepth = 64;
inline constexpr std::uint32_t kMaxDirectorySize = 16u << 20;
inline constexpr std::uint64_t kMaxDirectoryBytes = 64ull << 20;
inline constexpr std::size_t kMaxEntries = 1u << 20;
// All entry paths together: directories whose data overlap can list the same records again one
// level deeper each, so the text grows faster than the image.
inline constexpr std::uint64_t kMaxPathBytes = 16ull << 20;

struct Entry {
  std::string path;  // "/" + folder names + name, joined by "/", UTF-8
  std::uint32_t extent = 0;
  std::uint32_t size = 0;
  bool directory = false;
};

class Reader {
 public:
  // A reader with its entries, or nothing when the file is no usable ISO 9660 image.
  static std::optional<Reader> open(const std::filesystem::path& path);
  // The same over any seekable stream (tests and the fuzzer read from memory).
  static std::optional<Reader> open_stream(std::unique_ptr<std::istream> stream);

  Reader(Reader&&) noexcept = default;
  Reader& operator=(Reader&&) noexcept = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() = default;

  const std::vector<Entry>& entries() const { return entries_; }
  bool joliet() const { return joliet_; }
  std::uint64_t imageSize() const { return image_size_; }

  // Reads count bytes starting at the sector; false when any of them lies outside the image
  // or cannot be read.
  bool readSectors(std::uint32_t sector, std::uint32_t count, void* buffer);
  // The same from any byte offset.
  bool readAt(std::uint64_t offset, std::uint32_t count, void* buffer);

 private:
  Reader() = default;
  bool findRootDirectory();
  void readDirectory(std::uint32_t extent, std::uint32_t size, const std::string& path, bool joliet, int depth);

  std::unique_ptr<std::istream> file_;
  std::vector<Entry> entries_;
  std::uint32_t root_extent_ = 0;
  std::uint32_t root_size_ = 0;
  bool joliet_ = false;
  std::uint64_t image_size_ = 0;
  std::uint64_t directory_bytes_ = 0;
  std::uint64_t path_bytes_ = 0;
  std::set<std::uint32_t> walked_;
};

// Each 16-bit unit on its own (surrogates are not paired); a last odd byte is ignored.
std::string ucs2be_to_utf8(const std::uint8_t* bytes, std::size_t count);

// True for a name that may become a file name: not empty, not "." or "..", no "/" or "\",
// no control characters.
bool is_safe_name(const std::string& name);

}  // namespace iso9660
