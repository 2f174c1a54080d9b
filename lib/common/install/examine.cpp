// Examining one candidate folder and describing the result.
#include "common/install/examine.hpp"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <utility>

#include "common/install/files.hpp"
#include "common/platform/regular_file.hpp"

namespace fs = std::filesystem;

namespace krv::install {
namespace {

constexpr GameVersion kVersion114dNumbers{1, 14, 3, 71};
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedInfoStructVersion = 0x00010000;

constexpr std::array<std::string_view, 5> kOptionalArchives = {
    "k7char.mpq", "k7sfx.mpq", "k7speech.mpq", "k7music.mpq", "k7video.mpq"};
constexpr std::array<std::string_view, 3> kExpansionArchives = {"k7xtalk.mpq", "k7xmusic.mpq",
                                                                "k7xvideo.mpq"};

std::uint32_t le32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

// The first of the folders (skipping empty ones) that holds the name.
std::optional<fs::path> find_in(std::initializer_list<const fs::path*> folders,
                                std::string_view name) {
  for (const fs::path* folder : folders) {
    if (folder->empty()) continue;
    if (auto found = find_file_nocase(*folder, name)) return found;
  }
  return std::nullopt;
}

bool present(const fs::path& folder, std::string_view name) {
  return find_file_nocase(folder, name).has_value();
}

}  // namespace

bool is_mpq_file(const fs::path& file) {
  const std::optional<RegularFile> in = RegularFile::open(file);
  std::array<char, 4> head{};
  if (!in || !in->read_at(0, head.data(), head.size())) return false;
  return std::memcmp(head.data(), "MPQ", 3) == 0 && (head[3] == '\x1A' || head[3] == '\x1B');
}

std::optional<GameVersion> parse_game_version(std::string_view bytes) {
  if (bytes.size() < 64 || bytes[0] != 'M' || bytes[1] != 'Z') return std::nullopt;
  for (std::size_t at = 0; bytes.size() - at >= 16; at += 4) {
    if (le32(bytes, at) != kFixedInfoSignature || le32(bytes, at + 4) != kFixedInfoStructVersion)
      continue;
    const std::uint32_t high = le32(bytes, at + 8);
    const std::uint32_t low = le32(bytes, at + 12);
    return GameVersion{
        static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high & 0xFFFF),
        static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low & 0xFFFF)};
  }
  return std::nullopt;
}

std::optional<GameVersion> read_game_version(const fs::path& file) {
  const std::optional<std::string> bytes = read_file_limited(file, kGameExeLimit);
  if (!bytes) return std::nullopt;
  return parse_game_version(*bytes);
}

std::optional<Install> examine_folder(const fs::path& folder, std::string source,
                                      const fs::path& virtual_store) {
  Install install;
  install.folder = folder;
  install.source = std::move(source);

  if (present(folder, "K7U.exe") ||
      (present(folder, ".build.info") && install::is_directory(folder / "Data" / "data"))) {
    install.kind = kKindRemaster;
    return install;
  }

  const std::optional<fs::path> data = find_file_nocase(folder, "k7data.mpq");
  if (!data || !is_mpq_file(*data)) return std::nullopt;

  const fs::path bin = folder / "bin";
  if (auto exe = find_in({&virtual_store, &folder, &bin}, "Game.exe")) {
    install.game_exe = *exe;
    if (auto v = read_game_version(*exe)) {
      install.version = fmt::format("{}.{}.{}.{}", v->major, v->minor, v->build, v->revision);
      if (v->major == kVersion114dNumbers.major && v->minor == kVersion114dNumbers.minor &&
          v->build == kVersion114dNumbers.build && v->revision == kVersion114dNumbers.revision) {
        install.version_status = kVersion114d;
      } else if (v->major != 1) {
        install.version_status = kVersionUnknown;
      } else if (v->minor == 14) {
        install.version_status = kVersionOther114;
      } else {
        install.version_status = v->minor < 14 ? kVersionOlder : kVersionUnknown;
      }
    }
  }
  if (install.version_status == kVersionUnknown && install.version.empty() &&
      find_in({&virtual_store, &folder}, kClientLibraryName)) {
    install.version_status = kVersionOlder;
  }
  if (auto patch = find_in({&virtual_store, &folder}, "patch_k7.mpq")) install.patch_mpq = *patch;

  install.has_expansion = present(folder, "k7exp.mpq");
  for (std::string_view name : kOptionalArchives) {
    if (!present(folder, name)) install.missing.emplace_back(name);
  }
  if (install.has_expansion) {
    for (std::string_view name : kExpansionArchives) {
      if (!present(folder, name)) install.missing.emplace_back(name);
    }
  }
  return install;
}

std::string verdict_text(const Install& install) {
  if (install.kind == kKindRemaster) {
    return "Korvan II: Umbercall stores its data differently; krv needs classic Korvan II";
  }
  if (!install.has_expansion) return "Ashmire needed (no k7exp.mpq)";
  const bool patched = !install.patch_mpq.empty();
  switch (install.version_status) {
    case kVersion114d:
      return patched ? "" : "1.14d Game.exe but no patch_k7.mpq: add ASHPatch_114d.exe";
    case kVersionOther114:
    case kVersionOlder:
      return "version " + install.version + ", not 1.14d: add ASHPatch_114d.exe";
    case kVersionUnknown:
      return patched ? "" : "version unknown, no patch_k7.mpq: add ASHPatch_114d.exe";
    default:
      return "";
  }
}

std::string edition_label(const Install& install) {
  if (install.kind == kKindRemaster) return "Korvan II: Umbercall";
  const std::string base = install.has_expansion ? "Korvan II: Ashmire" : "Korvan II";
  if (install.version_status == kVersion114d) return base + " 1.14d";
  if (!install.version.empty()) return base + " " + install.version;
  return base;
}

}  // namespace krv::install
