#include "game/data/utilities.hpp"

#include <array>
#include <limits>

#include "common/platform/text.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"

namespace krv::game {

namespace {

constexpr std::array<std::string_view, 16> kModes = {
    "DT", "NU", "WL", "GH", "A1", "A2", "BL", "SC", "S1", "S2", "S3", "S4", "DD", "KB", "SQ", "RN"};

constexpr std::array<std::string_view, 15> kWeaponClasses = {"",    "hth", "1ht", "2ht", "1hs",
                                                             "2hs", "bow", "xbw", "stf", "1js",
                                                             "1jt", "1ss", "1st", "ht1", "ht2"};

std::uint32_t le32(std::span<const std::uint8_t> bytes, std::uint64_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

bool tag_at(std::span<const std::uint8_t> bytes, std::uint64_t at, std::string_view tag) {
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (bytes[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
  }
  return true;
}

std::int32_t hand_class(std::int32_t raw, const AppearanceCode& code, std::int32_t class_index) {
  if (((raw == 13 || raw == 14) && class_index != 6) || code.no_weapon_class) return 0;
  return raw;
}

}  // namespace

std::optional<std::u16string_view> lookup_text(const GameData& game, std::string_view key) {
  for (const StringTable* table : {&game.patch_strings, &game.expansion_strings, &game.strings}) {
    const auto text = table->find(key);
    if (text && !text->empty()) return text;
  }
  return std::nullopt;
}

std::string display_text(const GameData& game, std::string_view key) {
  const auto text = lookup_text(game, key);
  return text ? utf16_to_utf8(*text) : std::string(key);
}

std::unordered_map<std::string, std::size_t> make_row_index(const rules::TextTable& table) {
  std::unordered_map<std::string, std::size_t> index;
  const auto id = table.column("Id");
  for (std::size_t row = 0; row < table.row_count(); ++row) {
    index.try_emplace(std::string(table.cell(row, id)), row);
  }
  return index;
}

std::int32_t find_monstats_row(const std::unordered_map<std::string, std::int32_t>& ids,
                               std::string id) {
  if (const auto it = ids.find(id); it != ids.end()) return it->second;
  // Keys that differ only in case: the lowest row wins, whatever order the map walks in.
  std::int32_t best = -1;
  for (const auto& [key, row] : ids) {
    if (ascii_iequals(key, id) && (best < 0 || row < best)) best = row;
  }
  return best;
}

std::int32_t int_unless_all_zero(std::string_view a, std::string_view b, std::string_view c,
                                 std::string_view d) {
  const std::int32_t first = rules::cell_to_int(a);
  if (first == 0 && rules::cell_to_int(b) == 0 && rules::cell_to_int(c) == 0 &&
      rules::cell_to_int(d) == 0) {
    return -1;
  }
  return first;
}

std::vector<std::string> split_quoted_list(std::string_view cell) {
  while (!cell.empty() && (cell.front() == '"' || cell.back() == '"')) {
    if (cell.front() == '"') {
      cell.remove_prefix(1);
    } else {
      cell.remove_suffix(1);
    }
  }
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < cell.size()) {
    const std::size_t comma = cell.find(',', start);
    if (comma == std::string_view::npos) {
      out.emplace_back(cell.substr(start));
      break;
    }
    out.emplace_back(cell.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char16_t unit : text) {
    const std::uint32_t c = unit;
    if (c < 32 && c != 10) continue;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string_view monster_mode_token(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= kModes.size()) return {};
  return kModes[static_cast<std::size_t>(index)];
}

std::int32_t monster_mode_of(std::string_view code, std::int32_t fallback) {
  for (std::size_t i = 0; i < kModes.size(); ++i) {
    if (kModes[i] == code) return static_cast<std::int32_t>(i);
  }
  return fallback;
}

std::string_view cof_weapon_class(const UnitGraphics& look, std::string_view mode) {
  if (look.folder == "monsters" && !look.composite_death && (mode == "DT" || mode == "DD")) {
    return "hth";
  }
  return look.weapon_class;
}

std::string_view hands_weapon_class(std::int32_t class_index, std::span<const AppearanceCode> codes,
                                    std::uint8_t right, std::uint8_t left, std::uint8_t shield) {
  static const AppearanceCode kNone{0, 0, true};
  const auto entry = [&](std::uint8_t index) -> const AppearanceCode& {
    return index < codes.size() ? codes[index] : kNone;
  };
  const bool both = right != kNoAppearanceCode && left != kNoAppearanceCode;
  std::int32_t h = 0;
  if (right != kNoAppearanceCode) {
    const AppearanceCode& code = entry(right);
    const bool two_handed = both || shield == kNoAppearanceCode;
    h = hand_class(two_handed ? code.two_hand_class : code.one_hand_class, code, class_index);
  }
  std::int32_t l = 0;
  if (left != kNoAppearanceCode) {
    const AppearanceCode& code = entry(left);
    l = hand_class(both ? code.two_hand_class : code.one_hand_class, code, class_index);
  }

  std::int32_t r = 0;
  if (h == 0) {
    r = l != 0 ? l : 1;
  } else if ((h == l && (h == 6 || h == 7)) || h == 8 || l == 0) {
    r = h;
  } else {
    struct Pair {
      std::int32_t h;
      std::int32_t l;
      std::int32_t r;
    };
    static constexpr Pair kPairs[] = {{4, 4, 11}, {4, 5, 11},   {4, 2, 9},    {5, 2, 11},
                                      {5, 4, 11}, {5, 5, 11},   {2, 4, 12},   {2, 5, 11},
                                      {2, 2, 10}, {13, 13, 13}, {14, 14, 13}, {1, 1, 1}};
    for (const Pair& pair : kPairs) {
      if (pair.h == h && pair.l == l) r = pair.r;
    }
  }
  // Classes from a bad table entry fall outside the list; they give the empty code.
  if (r < 0 || static_cast<std::size_t>(r) >= kWeaponClasses.size()) return kWeaponClasses[0];
  return kWeaponClasses[static_cast<std::size_t>(r)];
}

std::optional<std::uint32_t> wav_length_ms(std::span<const std::uint8_t> bytes) {
  const std::uint64_t size = bytes.size();
  if (size < 12 || !tag_at(bytes, 0, "RIFF") || !tag_at(bytes, 8, "WAVE")) return std::nullopt;
  if (size < 20) return std::nullopt;
  std::uint32_t rate = 0;
  std::uint64_t at = 12;
  while (true) {
    // Every step keeps a whole chunk header (at + 8) within the bytes.
    const std::uint64_t chunk = le32(bytes, at + 4);
    if (tag_at(bytes, at, "fmt ") && chunk >= 12 && at + 20 <= size) {
      rate = le32(bytes, at + 16);
    } else if (tag_at(bytes, at, "data")) {
      if (rate == 0) return std::nullopt;
      const std::uint64_t ms = chunk * std::uint64_t{1000} / rate;
      return static_cast<std::uint32_t>(ms);
    }
    const std::uint64_t padded = chunk + (chunk & 1);
    const std::uint64_t step = padded + 8;
    if (step > size - at || at + padded + 16 > size) return std::nullopt;
    at += step;
  }
}

}  // namespace krv::game
