// The built-in frame table of the heroes' sequence skills: per sequence and weapon class a run
// of frame entries.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace krv::game {

// The weapon class codes in table order; a row's class index points into it.
inline constexpr std::array<std::string_view, 14> kSequenceWeaponClasses = {
    "hth", "1ht", "2ht", "1hs", "2hs", "bow", "xbw",
    "stf", "1js", "1jt", "1ss", "1st", "ht1", "ht2"};

// One frame of a sequence: an animation mode index, the frame within it and its event (1 marks a
// hitting frame).
struct SkillSequenceFrame {
  std::uint8_t mode = 0;
  std::uint8_t frame = 0;
  std::uint8_t event = 0;

  friend bool operator==(const SkillSequenceFrame&, const SkillSequenceFrame&) = default;
};

// Where a sequence's frames for one weapon class lie in the entries.
struct SkillSequenceRow {
  std::uint8_t sequence = 0;
  std::uint8_t weapon_class = 0;
  std::uint16_t first = 0;
  std::uint16_t count = 0;

  friend bool operator==(const SkillSequenceRow&, const SkillSequenceRow&) = default;
};

// The 207 rows, by sequence id and then class index; each row's entries follow the previous
// row's.
std::span<const SkillSequenceRow> sequence_rows();
// The 3,450 frame entries the rows point into.
std::span<const SkillSequenceFrame> sequence_entries();

}  // namespace krv::game
