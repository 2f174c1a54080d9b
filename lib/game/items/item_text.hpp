// An item's description as the game shows it: coloured name lines, base lines, property lines
// and set lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/items/item.hpp"

namespace krv::game {

struct TextRgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const TextRgb&, const TextRgb&) = default;
};

// The item text colours; kTextColours holds their values in this order.
enum class TextColour : std::uint8_t {
  kWhite,
  kBlue,
  kGreen,
  kGold,
  kYellow,
  kOrange,
  kGrey,
  kRed
};

inline constexpr std::array<TextRgb, 8> kTextColours = {{{255, 255, 255},
                                                         {105, 105, 255},
                                                         {0, 255, 0},
                                                         {199, 179, 119},
                                                         {255, 255, 100},
                                                         {255, 168, 0},
                                                         {105, 105, 105},
                                                         {255, 77, 77}}};

constexpr TextRgb text_rgb(TextColour colour) {
  return kTextColours[static_cast<std::size_t>(colour)];
}

// One line of a description. A line of two colours switches to second_colour at byte split.
struct ItemLine {
  std::string text;
  TextRgb colour = text_rgb(TextColour::kWhite);
  // -1 when the line has one colour.
  std::int64_t split = -1;
  TextRgb second_colour{};

  friend bool operator==(const ItemLine&, const ItemLine&) = default;
};

// The character a description is made for. A class outside 0..6 counts as no class.
struct ItemViewer {
  std::int32_t class_index = -1;
  std::int32_t strength = 0;
  std::int32_t dexterity = 0;
  std::int32_t level = 1;
  // The viewer's level in skill 117; 0 none.
  std::int32_t skill_117_level = 0;
};

// The item's lines, its name first. The viewer's level, when given, replaces level; worn (none:
// an empty list) is what set items are judged against. An unknown base item gives the name
// lines alone; missing texts and rows give empty texts, unknown keys the key itself.
std::vector<ItemLine> describe_item(const GameData& game, const Item& item, std::int32_t level,
                                    const std::optional<ItemViewer>& viewer = std::nullopt,
                                    const std::vector<Item>* worn = nullptr);

}  // namespace krv::game
