#include "game/data/string_table.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/platform/error.hpp"
#include "game/data/game_data.hpp"
#include "game/data/utilities.hpp"

namespace krv::game {

namespace {

constexpr std::uint64_t kHeaderSize = 21;
constexpr std::uint64_t kNodeSize = 17;

std::uint16_t read_u16(std::span<const std::uint8_t> bytes, std::uint64_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::uint64_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::optional<std::u16string_view> find_in(const auto& map, const auto& key) {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second.view();
}

}  // namespace

std::optional<std::u16string_view> StringTable::find(std::string_view key) const {
  return find_in(by_key, std::string(key));
}

std::optional<std::u16string_view> StringTable::by_index(std::uint16_t index) const {
  return find_in(by_index_map, index);
}

void read_tbl(StringTable& table, std::span<const std::uint8_t> bytes) {
  const std::uint64_t size = bytes.size();
  if (size <= 20) throw krv::Error(std::string(kTblTruncatedHeader));
  const std::uint64_t entries = read_u16(bytes, 2);
  const std::uint64_t nodes = read_u32(bytes, 4);
  // Both counts are at most 32 bits wide, so the sum cannot overflow 64 bits.
  const std::uint64_t nodes_at = kHeaderSize + 2 * entries;
  if (size < nodes_at + kNodeSize * nodes) throw krv::Error(std::string(kTblTruncatedBody));

  // The body check bounds the node count by the file size.
  table.by_key.reserve(table.by_key.size() + nodes);
  table.by_index_map.reserve(table.by_index_map.size() + nodes);
  // Where each zero byte lies, so a key's end is found without walking the file for every node.
  std::vector<std::uint32_t> zeros;
  for (std::uint64_t i = 0; i < size; ++i) {
    if (bytes[i] == 0) zeros.push_back(static_cast<std::uint32_t>(i));
  }
  // Nodes that name the same text bytes share one decoded text; a key offset seen before gives
  // the same key, which the first node already holds.
  std::map<std::pair<std::uint64_t, std::uint64_t>, TblText> texts;
  std::unordered_set<std::uint64_t> keys_seen;
  for (std::uint64_t i = 0; i < nodes; ++i) {
    const std::uint64_t at = nodes_at + kNodeSize * i;
    if (bytes[at] == 0) continue;
    const std::uint16_t index = read_u16(bytes, at + 1);
    const std::uint64_t key_at = read_u32(bytes, at + 7);
    const std::uint64_t text_at = read_u32(bytes, at + 11);
    const std::uint64_t text_size = read_u16(bytes, at + 15);
    if (key_at >= size || text_at >= size) continue;
    if (text_size == 0 || text_at + text_size > size) continue;
    auto [text, fresh] = texts.try_emplace({text_at, text_size});
    if (fresh) text->second = TblText(decode_utf8(bytes.subspan(text_at, text_size - 1)));
    if (keys_seen.insert(key_at).second) {
      const auto zero = std::lower_bound(zeros.begin(), zeros.end(), key_at);
      const std::uint64_t key_end = zero == zeros.end() ? size : *zero;
      std::string key(reinterpret_cast<const char*>(bytes.data() + key_at), key_end - key_at);
      table.by_key.try_emplace(std::move(key), text->second);
    }
    table.by_index_map.try_emplace(index, text->second);
  }
}

std::u16string decode_utf8(std::span<const std::uint8_t> bytes) {
  // Smallest value of each sequence length; anything below it is an overlong form.
  static constexpr std::array<std::uint32_t, 7> kMinimum = {0,       0,        0x80,     0x800,
                                                            0x10000, 0x200000, 0x4000000};
  std::u16string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    if (lead == 0) break;
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) {
      length = 1;
      value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      value = lead & 0x07u;
    } else if ((lead & 0xFC) == 0xF8) {
      length = 5;
      value = lead & 0x03u;
    } else if ((lead & 0xFE) == 0xFC) {
      length = 6;
      value = lead & 0x01u;
    } else {
      break;
    }
    if (length > bytes.size() - i) break;
    bool ok = true;
    for (std::size_t k = 1; k < length; ++k) {
      const std::uint8_t next = bytes[i + k];
      if ((next & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      value = (value << 6) | (next & 0x3Fu);
    }
    if (!ok || value < kMinimum[length]) break;
    out.push_back(static_cast<char16_t>(value & 0xFFFF));
    i += length;
  }
  return out;
}

std::optional<std::u16string_view> find_string_by_id(const GameData& game, std::uint32_t id) {
  const std::uint16_t value = static_cast<std::uint16_t>(id & 0xFFFF);
  std::optional<std::u16string_view> text;
  if (value < 10000) {
    text = game.strings.by_index(value);
  } else if (value < 20000) {
    if (!game.has_patch) return std::nullopt;
    text = game.patch_strings.by_index(static_cast<std::uint16_t>(value - 10000));
  } else {
    text = game.expansion_strings.by_index(static_cast<std::uint16_t>(value - 20000));
  }
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::string string_by_id(const GameData& game, std::uint32_t id) {
  const auto text = find_string_by_id(game, id);
  return text ? utf16_to_utf8(*text) : std::string();
}

std::string_view language_code(std::int32_t index) {
  static constexpr std::array<std::string_view, 13> kCodes = {
      "ENG", "ESP", "DEU", "FRA", "POR", "ITA", "JPN", "KOR", "SIN", "CHI", "POL", "RUS", "ENG"};
  const auto i = static_cast<std::uint32_t>(index);
  return i < kCodes.size() ? kCodes[i] : "ENG";
}

std::string_view font_folder(std::int32_t index) {
  static constexpr std::array<std::string_view, 13> kFolders = {
      "Latin", "Latin", "Latin", "Latin",  "Latin", "Latin", "JPN",
      "KOR",   "CHI",   "CHI",   "LATIN2", "CYR",   "LATIN"};
  const auto i = static_cast<std::uint32_t>(index);
  return i < kFolders.size() ? kFolders[i] : "Latin";
}

}  // namespace krv::game
