// The patch installer layer: its "patch.lst" entry map and the resolution of listed names.
#include "common/mpq/archive.hpp"

#include <string>

#include "common/mpq/internal/installer_entry.hpp"
#include "common/platform/error.hpp"

namespace krv::mpq {
namespace {

constexpr std::size_t kHeaderSize = 24;
constexpr std::uint8_t kWholeFileKind = 1;

std::uint32_t le32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

}  // namespace

std::unordered_map<std::string, std::string> parse_patch_list(std::string_view text) {
  std::unordered_map<std::string, std::string> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t semi = line.find(';');
    if (line.empty() || semi == std::string_view::npos) continue;
    std::string_view target = line.substr(semi + 1);
    target = target.substr(0, target.find(';'));
    entries.try_emplace(normalize_name(line.substr(0, semi)), target);
  }
  return entries;
}

std::optional<InstallerHeader> parse_installer_header(const Bytes& bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  if ((bytes[0] | bytes[1] << 8) != static_cast<int>(kHeaderSize)) return std::nullopt;
  InstallerHeader header;
  header.whole_file = bytes[3] == kWholeFileKind;
  header.base_crc = le32(bytes, 4);
  header.base_size = le32(bytes, 8);
  header.length = le32(bytes, 12);
  return header;
}

Archive open_patch_installer(const std::filesystem::path& path) {
  Archive archive(path);
  const std::optional<Bytes> list = archive.read("patch.lst");
  if (!list) throw Error(std::string(kNotPatchInstaller) + path.string());
  const std::string_view text(reinterpret_cast<const char*>(list->data()), list->size());
  archive.entries() = parse_patch_list(text);
  return archive;
}

namespace internal {

std::optional<Bytes> whole_file_data(const Bytes& entry) {
  const std::optional<InstallerHeader> header = parse_installer_header(entry);
  if (!header || !header->whole_file) return std::nullopt;
  if (entry.size() - kHeaderSize < header->length) return std::nullopt;
  const auto first = entry.begin() + static_cast<std::ptrdiff_t>(kHeaderSize);
  return Bytes(first, first + static_cast<std::ptrdiff_t>(header->length));
}

EntryResolution resolve_installer_entry(const std::vector<Archive>& layers, std::size_t index,
                                        std::string_view name) {
  const Archive& layer = layers[index];
  if (!layer.has_entry(name)) return {EntryOutcome::kNotListed, {}};
  const std::optional<Bytes> delta = layer.read_entry(name);
  if (!delta) return {EntryOutcome::kEntryMissing, {}};

  std::optional<Bytes> base;
  for (std::size_t j = index + 1; j < layers.size() && !base; ++j) {
    const Archive& below = layers[j];
    if (!below.is_installer()) {
      base = below.read_file(name);
    } else if (below.has_entry(name)) {
      // A lower installer serves only whole files; its deltas are never rebuilt as bases.
      if (std::optional<Bytes> entry = below.read_entry(name)) base = whole_file_data(*entry);
    }
  }
  if (!base) return {EntryOutcome::kFailed, {}};

  std::optional<Bytes> rebuilt = apply_installer_delta(*delta, *base);
  if (!rebuilt) return {EntryOutcome::kFailed, {}};
  return {EntryOutcome::kRebuilt, std::move(*rebuilt)};
}

}  // namespace internal
}  // namespace krv::mpq
