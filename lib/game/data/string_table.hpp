// The game's binary ".tbl" string tables, their UTF-8 decoder and the language tables.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace krv::game {

struct GameData;

inline constexpr std::string_view kTblTruncatedHeader = "TBL: truncated header";
inline constexpr std::string_view kTblTruncatedBody = "TBL: truncated body";

// One decoded text, shared by every key and index whose node names the same bytes.
class TblText {
 public:
  TblText() = default;
  TblText(std::u16string text) : text_(std::make_shared<const std::u16string>(std::move(text))) {}
  TblText(const char16_t* text) : TblText(std::u16string(text)) {}
  explicit TblText(std::shared_ptr<const std::u16string> text) : text_(std::move(text)) {}
  std::u16string_view view() const {
    return text_ ? std::u16string_view(*text_) : std::u16string_view();
  }
  operator std::u16string_view() const { return view(); }
  bool empty() const { return view().empty(); }

 private:
  std::shared_ptr<const std::u16string> text_;
};

// Texts by key (bytes as stored, case-sensitive) and by 16-bit string index.
struct StringTable {
  std::unordered_map<std::string, TblText> by_key;
  std::unordered_map<std::uint16_t, TblText> by_index_map;

  // The text of a key; absent when the table lacks it.
  std::optional<std::u16string_view> find(std::string_view key) const;
  // The text of a string index; absent when the table lacks it.
  std::optional<std::u16string_view> by_index(std::uint16_t index) const;
};

// Fills the table from a ".tbl" file; throws krv::Error "TBL: truncated header" or
// "TBL: truncated body". Bad nodes are skipped; the first node of a key or index wins.
void read_tbl(StringTable& table, std::span<const std::uint8_t> bytes);

// UTF-8 of up to six bytes per character; each character becomes its low 16 bits.
// Stops at a zero byte or the first malformed or overlong sequence, keeping what came before.
std::u16string decode_utf8(std::span<const std::uint8_t> bytes);

// The stored text of a string id: ids below 10000 from the main table, 10000 to 19999 from the
// patch table (only with a patch layer), the rest from the expansion table. Absent when the
// table has no text, or an empty one, for it.
std::optional<std::u16string_view> find_string_by_id(const GameData& game, std::uint32_t id);

// The text of a string id in UTF-8; empty when there is none.
std::string string_by_id(const GameData& game, std::uint32_t id);

// The three-letter code and the font folder of a language index.
std::string_view language_code(std::int32_t index);
std::string_view font_folder(std::int32_t index);

}  // namespace krv::game
