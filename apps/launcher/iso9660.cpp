// ISO 9660 volume descriptors and directory records; every size taken from the image is bounded.
#include "iso9660.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <tuple>

namespace iso9660 {
namespace {

constexpr std::uint32_t kFirstDescriptor = 16;
constexpr std::uint32_t kLastDescriptor = 99;
constexpr std::size_t kRecordHeader = 33;

std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool has_joliet_escape(const std::uint8_t* field) {
  for (std::size_t i = 0; i + 3 <= 32; ++i) {
    if (field[i] == 0x25 && field[i + 1] == 0x2F &&
        (field[i + 2] == 0x40 || field[i + 2] == 0x43 || field[i + 2] == 0x45)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string ucs2be_to_utf8(const std::uint8_t* bytes, std::size_t count) {
  std::string out;
  out.reserve(count / 2 * 3);
  for (std::size_t i = 0; i + 1 < count; i += 2) {
    const unsigned u = static_cast<unsigned>(bytes[i]) * 256u + bytes[i + 1];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

bool is_safe_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || c == '/' || c == '\\';
  });
}

std::optional<Reader> Reader::open(const std::filesystem::path& path) {
  auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!file->is_open()) return std::nullopt;
  return open_stream(std::move(file));
}

std::optional<Reader> Reader::open_stream(std::unique_ptr<std::istream> stream) {
  if (!stream || !*stream) return std::nullopt;
  Reader reader;
  reader.file_ = std::move(stream);
  reader.file_->seekg(0, std::ios::end);
  const std::streamoff end = reader.file_->tellg();
  if (end < 0) return std::nullopt;
  reader.image_size_ = static_cast<std::uint64_t>(end);
  if (!reader.findRootDirectory()) return std::nullopt;
  reader.readDirectory(reader.root_extent_, reader.root_size_, "", reader.joliet_, 0);
  // The walk's bookkeeping is not needed once the list is complete.
  reader.walked_.clear();
  return reader;
}

bool Reader::readAt(std::uint64_t offset, std::uint32_t count, void* buffer) {
  if (offset > image_size_ || count > image_size_ - offset) return false;
  if (count == 0) return true;
  file_->clear();
  file_->seekg(static_cast<std::streamoff>(offset));
  if (!*file_) return false;
  file_->read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
  return file_->gcount() == static_cast<std::streamsize>(count);
}

bool Reader::readSectors(std::uint32_t sector, std::uint32_t count, void* buffer) {
  return readAt(static_cast<std::uint64_t>(sector) * kSectorSize, count, buffer);
}

bool Reader::findRootDirectory() {
  std::optional<std::pair<std::uint32_t, std::uint32_t>> primary;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> joliet;
  std::array<std::uint8_t, kSectorSize> sector{};
  for (std::uint32_t n = kFirstDescriptor; n <= kLastDescriptor; ++n) {
    if (!readSectors(n, kSectorSize, sector.data())) return false;
    if (std::memcmp(sector.data() + 1, "CD001", 5) != 0) return false;
    const std::uint8_t type = sector[0];
    if (type == 255) break;
    const std::pair root{le32(sector.data() + 158), le32(sector.data() + 166)};
    if (type == 1) {
      primary = root;
    } else if (type == 2 && has_joliet_escape(sector.data() + 88)) {
      joliet = root;
    }
  }
  if (joliet && joliet->first != 0) {
    std::tie(root_extent_, root_size_) = *joliet;
    joliet_ = true;
    return true;
  }
  if (primary && primary->first != 0) {
    std::tie(root_extent_, root_size_) = *primary;
    joliet_ = false;
    return true;
  }
  return false;
}

void Reader::readDirectory(std::uint32_t extent, std::uint32_t size, const std::string& path, bool joliet, int depth) {
  if (size == 0 || depth > kMaxDepth || size > kMaxDirectorySize) return;
  // Checked before allocating: a size from the image may claim more than the image holds.
  const std::uint64_t start = std::uint64_t{extent} * kSectorSize;
  if (start > image_size_ || size > image_size_ - start) return;
  // A record pointing back at a directory already walked (itself or an ancestor) would loop.
  if (!walked_.insert(extent).second) return;
  if (directory_bytes_ + size > kMaxDirectoryBytes) return;
  directory_bytes_ += size;
  std::vector<std::uint8_t> data(size, 0);
  if (!readSectors(extent, size, data.data())) return;

  std::size_t p = 0;
  while (p < size) {
    const std::size_t length = data[p];
    if (length == 0) {
      p = (p / kSectorSize + 1) * kSectorSize;
      continue;
    }
    if (p + length > size) return;
    // A record too short for its own fixed part or name would be read past its end.
    if (length < kRecordHeader) return;
    const std::size_t name_length = data[p + 32];
    if (kRecordHeader + name_length > length) return;
    const std::uint8_t* record = data.data() + p;
    p += length;

    const std::uint8_t* name_bytes = record + kRecordHeader;
    if (name_length == 1 && (name_bytes[0] == 0 || name_bytes[0] == 1)) continue;
    std::string name = joliet ? ucs2be_to_utf8(name_bytes, name_length)
                              : std::string(reinterpret_cast<const char*>(name_bytes), name_length);
    if (const auto semicolon = name.find(';'); semicolon != std::string::npos) name.resize(semicolon);
    while (!name.empty() && name.back() == '.') name.pop_back();
    if (!is_safe_name(name)) continue;
    if (entries_.size() >= kMaxEntries) return;
    const std::uint64_t path_size = path.size() + 1 + name.size();
    if (path_size > kMaxPathBytes - path_bytes_) return;
    path_bytes_ += path_size;

    Entry entry;
    entry.path = path + "/" + name;
    entry.extent = le32(record + 2);
    entry.size = le32(record + 10);
    entry.directory = (record[25] & 2) != 0;
    entries_.push_back(entry);
    if (entry.directory) readDirectory(entry.extent, entry.size, entry.path, joliet, depth + 1);
  }
}

}  // namespace iso9660
