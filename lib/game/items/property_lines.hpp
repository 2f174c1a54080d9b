// An item's stat list as the game's property texts, and the game's text templates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/item_tables.hpp"

namespace krv::game {

// One property text with the priority it is sorted by (highest first).
struct PropertyLine {
  std::int32_t priority = 0;
  std::string text;
};

// A template argument: a number or a text, each written as its own kind.
using TemplateArg = std::variant<std::int64_t, std::string>;

// The template with "%d", "%i", "%s" (each optionally "%+...") taking the next argument and "%%"
// giving "%"; a specifier without an argument left writes nothing, any other "%" is copied.
// The template is table text and is never handed to a format function.
std::string fill_template(std::string_view text, const std::vector<TemplateArg>& args);

// The property texts of a stat list at a character level, in the game's order: merged
// repeats, damage pairs, enhanced damage, stat groups, then single stats, sorted by priority.
std::vector<std::string> property_lines(const GameData& game, std::vector<StatEntry> stats,
                                        std::int32_t level);

}  // namespace krv::game
