// Small lookups and cell formats shared by the loaders, the level build and the simulation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace krv::rules {
class TextTable;
}

namespace krv::game {

struct GameData;
struct UnitGraphics;

// The text of a key from the patch, then the expansion, then the main string table; the first
// non-empty text wins. Absent when no table has a non-empty text for it.
std::optional<std::u16string_view> lookup_text(const GameData& game, std::string_view key);

// The UTF-8 text of a string key (as lookup_text finds it), or the key itself when none has one.
std::string display_text(const GameData& game, std::string_view key);

// The "Id" text of every row to its row number; the first row of a text keeps it.
std::unordered_map<std::string, std::size_t> make_row_index(const rules::TextTable& table);

// The monster class of a MonStats id: the exact id first, else the lowest row whose id equals it
// ignoring ASCII case; -1 when none does.
std::int32_t find_monstats_row(const std::unordered_map<std::string, std::int32_t>& ids,
                               std::string id);

// -1 when all four cells read as 0, else the value of the first.
std::int32_t int_unless_all_zero(std::string_view a, std::string_view b, std::string_view c,
                                 std::string_view d);

// Strips all enclosing double quotes, then splits at commas; no empty piece after a final comma.
std::vector<std::string> split_quoted_list(std::string_view cell);

// UTF-8 of each 16-bit unit on its own; control units below 32 other than line feed are dropped.
std::string utf16_to_utf8(std::u16string_view text);

// Position of the code in the mode list ("DT", "NU", ...), or the fallback.
std::int32_t monster_mode_of(std::string_view code, std::int32_t fallback);
// The code at a position of that list; empty outside 0 to 15.
std::string_view monster_mode_token(std::int32_t index);

// "hth" for a monster look without composite death in mode "DT" or "DD", else its weapon class.
std::string_view cof_weapon_class(const UnitGraphics& look, std::string_view mode);

// One entry of the appearance code table.
struct AppearanceCode {
  std::int32_t one_hand_class = 0;
  std::int32_t two_hand_class = 0;
  bool no_weapon_class = false;
};

inline constexpr std::uint8_t kNoAppearanceCode = 255;

// The weapon class code for what a character holds; an index past the table counts as a hand
// without a weapon class.
std::string_view hands_weapon_class(std::int32_t class_index, std::span<const AppearanceCode> codes,
                                    std::uint8_t right, std::uint8_t left, std::uint8_t shield);

// The play length of a RIFF WAVE file in milliseconds; absent when the bytes are not one.
std::optional<std::uint32_t> wav_length_ms(std::span<const std::uint8_t> bytes);

}  // namespace krv::game
