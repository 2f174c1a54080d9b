// The state one run of the item loader carries between its steps, and the steps themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <array>
#include <optional>

#include "game/data/game_data.hpp"
#include "game/data/item_loader.hpp"
#include "game/data/text_table.hpp"

namespace krv::game::internal {

// One remembered States row for the sound links made after Sounds.
struct StateSoundLink {
  std::string state;
  std::string onsound;
  std::string offsound;
};

struct ItemLoad {
  GameData& game;
  mpq::Stack& stack;
  const TownLevelFields& town_fields;
  // Read at the start and kept for the whole run.
  rules::TextTable item_types;
  rules::TextTable weapons;
  rules::TextTable armor;
  rules::TextTable misc;
  rules::TextTable char_stats;
  // ItemTypes "Code" of every row, repeats and empty codes included.
  std::vector<std::string> type_codes;
  std::vector<SpawnableBase> spawnable_bases;
  // Properties "code" as written -> {func, stat id}, for the gem mods.
  std::unordered_map<std::string, std::vector<std::pair<std::int32_t, std::int32_t>>>
      property_funcs;
  // Overlay name -> row number of the inserted rows, for States.
  std::unordered_map<std::string, std::int32_t> overlay_numbers;
  std::vector<StateSoundLink> state_sounds;
  // Sets "index" of every row, for the set items.
  std::vector<std::string> set_index_list;
};

// The three base tables in the order weapons, armor, misc, with their kinds.
struct BaseTable {
  const rules::TextTable* table;
  std::int32_t kind;  // 2 weapons, 1 armor, 0 misc
};
std::array<BaseTable, 3> base_tables(const ItemLoad& load);

inline constexpr std::int32_t kKindArmor = 1;
inline constexpr std::int32_t kKindWeapon = 2;
inline constexpr std::int32_t kKindMisc = 0;

// Stat and skill ids index vectors; larger ones are left out with one warning per table.
inline constexpr std::int32_t kMaxTableId = 4095;
// True for ids 0 to kMaxTableId; warns once per table (through `warned`) for the others.
bool id_in_range(std::int64_t id, std::string_view table, bool& warned);

// Item types and base items.
void load_base_item_passes(ItemLoad& load);
void load_misc_flags_and_potions(ItemLoad& load);
// Stats, properties and gems.
void build_item_save_format(ItemLoad& load);
void load_stat_descs_properties_gems(ItemLoad& load);
// Looks and colours.
void load_item_graphics(ItemLoad& load);
// Treasure classes.
void load_treasure_classes(ItemLoad& load);
// Affixes and named items, in their interleaved order.
void load_affix_and_named_lists(ItemLoad& load);
void load_named_items(ItemLoad& load);
void number_set_positions(ItemTables& items);
void load_sets(ItemLoad& load);
void load_rare_affixes(ItemLoad& load);
void load_late_name_lists(ItemLoad& load);
void load_runewords(ItemLoad& load);
// Cube, vendor and hireling tables.
void load_cube_recipes(ItemLoad& load);
void load_vendor_and_hireling_tables(ItemLoad& load);
// Character and progression tables.
void load_experience(ItemLoad& load);
void load_pet_types(ItemLoad& load);
void load_difficulty_levels(ItemLoad& load);
void load_char_velocities(ItemLoad& load);
void load_belts(ItemLoad& load);
void load_inventory(ItemLoad& load);
void load_class_stats_and_starts(ItemLoad& load);
// Presentation and sound tables.
void load_overlays_and_states(ItemLoad& load);
void load_act1_palette(ItemLoad& load);
void load_skill_columns(ItemLoad& load);
void load_anim_data(ItemLoad& load);
void load_levels_and_sounds(ItemLoad& load);
void load_class_skill_trees(ItemLoad& load);

// A table of the excel folder parsed with the given row filter; absent when the stack lacks it.
std::optional<rules::TextTable> read_table(mpq::Stack& stack, std::string_view name,
                                           bool keep_all_rows);

}  // namespace krv::game::internal
