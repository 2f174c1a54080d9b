// COF animation files: the reader, the loaders by unit and by character class, and the two caches
// that combine a file's header with the animation data.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/records.hpp"
#include "game/data/utilities.hpp"

namespace krv::mpq {
class Stack;
}

namespace krv::game {

struct GameData;
struct UnitGraphics;

inline constexpr std::string_view kCofTruncatedHeader = "COF: truncated header";
inline constexpr std::string_view kCofTruncatedLayers = "COF: truncated layer table";
inline constexpr std::string_view kCofTruncatedEvents = "COF: truncated events";
inline constexpr std::string_view kCofTruncatedPriority = "COF: truncated priority table";

struct CofLayer {
  std::uint8_t byte0 = 0;
  std::uint8_t byte1 = 0;
  bool flag2 = false;
  bool flag3 = false;
  std::uint8_t byte4 = 0;
  // At most four characters, up to the first zero byte.
  std::string code;
};

struct Cof {
  std::uint8_t layer_count = 0;
  std::uint8_t frames = 0;
  std::uint8_t directions = 0;
  std::uint8_t speed = 0;
  std::vector<CofLayer> layers;
  // One byte per frame.
  std::vector<std::uint8_t> events;
  // directions x layers x frames bytes, in file order.
  std::vector<std::uint8_t> priority;
};

struct CofFile : Cof {
  // The file's stem in upper case.
  std::string name;
  std::int32_t anim_speed = 0;
  std::int32_t anim_frames = 0;
  std::int32_t action_frame = -1;
  std::int32_t cof_speed = 0;
  std::int32_t cof_frames = 0;
  std::int32_t cof_directions = 0;
  std::string path;
  bool loaded = false;
};

// Character class tokens by class index 0 to 6.
inline constexpr std::array<std::string_view, 7> char_class_tokens = {"AM", "SO", "NE", "PA",
                                                                      "BA", "DZ", "AI"};
// Character mode tokens by mode index 0 to 19.
inline constexpr std::array<std::string_view, 20> char_mode_tokens = {
    "DT", "NU", "WL", "RN", "GH", "TN", "TW", "A1", "A2", "BL",
    "SC", "TH", "KK", "S1", "S2", "S3", "S4", "DD", "GH", "GH"};

// Parses a COF file; throws krv::Error with one of the four "COF: truncated ..." messages.
Cof read_cof(std::span<const std::uint8_t> bytes);

// The file at the archive path; the defaults, not loaded, when it is missing or bad (a bad file
// is logged as a warning).
CofFile load_cof(mpq::Stack& stack, const std::string& path);

// A unit's COF for a mode; a monster's "KB" loads its "GH" file.
CofFile load_unit_cof(mpq::Stack& stack, const UnitGraphics& unit, std::string_view mode);

// A character's COF for a mode and what it holds (the appearance codes of components 5 to 7),
// falling back to its "hth" file. The weapon class is "hth" while there are no appearance codes. A
// class or mode outside the token tables gives the defaults without a read.
CofFile load_char_cof(mpq::Stack& stack, std::span<const AppearanceCode> items,
                      std::int32_t class_index, std::int32_t mode_index,
                      const std::uint8_t components[16]);

// The cached COF summary of a unit in a mode; a file that cannot be loaded is cached too.
const CofInfo& unit_cof(const GameData& data, const UnitGraphics& unit, std::string_view mode);

// The cached COF summary of a character; the body of GameData::char_cof.
const CofInfo& cached_char_cof(const GameData& data, std::int32_t class_index,
                               std::int32_t mode_index, const std::uint8_t components[16]);

}  // namespace krv::game
