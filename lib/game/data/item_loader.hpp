// The item loader: every item, character and presentation table into the game data, and the
// table-level steps it is made of that callers and checks use on their own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/records.hpp"
#include "game/data/text_table.hpp"

namespace krv::mpq {
class Stack;
}

namespace krv::game {

struct GameData;

// Writes the current level's fields from the Levels and SoundEnviron tables; the level code
// above this layer supplies it.
using TownLevelFields = std::function<void(GameData& game, const rules::TextTable& levels,
                                           const rules::TextTable& sound_environ)>;

// Fills the item tables and the character and presentation members of the game data. Does
// nothing when ItemTypes or weapons has no rows. Throws krv::Error when a save column of
// ItemStatCost is not a number or out of range.
void load_item_tables(GameData& game, mpq::Stack& stack, const TownLevelFields& town_fields = {});

// The ItemTypes hierarchy as row numbers.
ItemTypeIndex build_item_type_index(const rules::TextTable& item_types);

// Exactly 256 graphics tokens: "" and "lit", "med", "hvy", then the weapon and armour looks.
std::vector<GfxToken> build_gfx_tokens(const rules::TextTable& item_types,
                                       const rules::TextTable& weapons,
                                       const rules::TextTable& armor, const rules::TextTable& misc);

// The look of every base code; the first row of a code wins.
std::unordered_map<std::string, ItemLook> build_item_looks(const rules::TextTable& weapons,
                                                           const rules::TextTable& armor,
                                                           const rules::TextTable& misc);

// The colour transform of every gem whose misc type is a kind of "gem".
std::unordered_map<std::string, std::int32_t> build_gem_colors(const rules::TextTable& item_types,
                                                               const rules::TextTable& misc,
                                                               const rules::TextTable& gems);

// The records of the animation data file; a record running past the end ends its block.
std::unordered_map<std::string, AnimData> read_anim_data(std::span<const std::uint8_t> bytes);

// The save format from ItemStatCost and the type and base tables; absent when ItemStatCost has
// no rows. Throws krv::Error as load_item_tables does.
std::optional<ItemSaveFormat> make_item_save_format(const rules::TextTable& item_stat_cost,
                                                    const rules::TextTable& item_types,
                                                    const rules::TextTable& armor,
                                                    const rules::TextTable& weapons,
                                                    const rules::TextTable& misc);

// The ItemTypes rows into `item_types`; returns the "Code" of every row in row order.
std::vector<std::string> read_item_types(ItemTables& items, const rules::TextTable& item_types);

// The spawnable non-quest rows of the base tables, in the order weapons, armor, misc.
std::vector<SpawnableBase> read_spawnable_bases(const rules::TextTable& weapons,
                                                const rules::TextTable& armor,
                                                const rules::TextTable& misc);

// The TreasureClassEx rows into `treasure_classes`; the first row of a name wins.
void read_treasure_class_table(ItemTables& items, const rules::TextTable& table);

// Entries naming a unique or set item by its index become its code, with flag 1 or 2 and the
// row's position. Entries without a flag slot (automatic classes) are left alone.
void resolve_named_entries(ItemTables& items);

// One column of every row of an excel table; empty when the stack lacks the table.
std::vector<std::string> read_table_column(mpq::Stack& stack, std::string_view table,
                                           std::string_view column, bool keep_all_rows);

}  // namespace krv::game
