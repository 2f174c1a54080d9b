// The monster tables loader: monster types with their looks and movement rates, level bonuses,
// sounds, equipment, unique monsters, level monster lists and the object-side tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/data/unit_graphics.hpp"

namespace krv::mpq {
class Stack;
}

namespace krv::rules {
class TextTable;
}

namespace krv::game {

struct GameData;

// Fills the monster members of the game data from the stack's tables. A missing MonStats or
// MonStats2 table leaves everything but the object subclasses and the experience field empty.
void load_monster_tables(GameData& game, mpq::Stack& stack);

// Appends one SubClass byte per objects row to object_subclasses.
void load_object_subclasses(GameData& game, const rules::TextTable& objects);
// Fills level_monsters from a Levels table (by "Id", 1..1000): density, unique counts, the
// mon/nmon/umon classes (cells naming a MonStats Id through mon_stats_ids), object groups.
void load_level_monsters(GameData& game, const rules::TextTable& levels);

// The look of MonStats row k, with the MonStats2 row its "MonStatsEx" names, else MonStats2 row k.
UnitGraphics make_monster_look(const GameData& game, const rules::TextTable& mon_stats,
                               const rules::TextTable& mon_stats2,
                               const std::unordered_map<std::string, std::size_t>& mon_stats2_index,
                               std::size_t k);

// The animation-data speed of a class's look in a mode; 256 when there is no entry (or no class).
std::int32_t monster_anim_rate(const GameData& game, std::int32_t monster_class,
                               std::string_view mode);

// a * b / c unless same or c <= 0, the product wrapping in 32 unsigned bits; capped at 32767.
std::uint32_t scale_stat_to_short(bool same, std::uint32_t a, std::int16_t b, std::int16_t c);

// The element code of a MonStats "El<n>Type" cell: 0 fire to 4 magic ("frze" is cold), -1 empty,
// -3 "rand", -2 anything else.
std::int32_t monster_element_code(std::string_view cell);

}  // namespace krv::game
