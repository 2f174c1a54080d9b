// Small item tables built in memory for the item rules: a sword family, an armour, a staff of
// one class, a ring, scrolls and books, one row of each affix kind, a unique, a set and a
// treasure class tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"
#include "game/items/item.hpp"
#include "game/items/treasure.hpp"

namespace krv::test {

// Codes: "ssd" sword (durability 250, 1 x 3 cells, 2 gem sockets), "asd" the same with an
// automatic affix group, "qui" body armour (defence 8 to 11, durability 20), "stf" staff of the
// second class, "rin" ring (always magic), "tsc" scroll, "tbk" book, "jav" throwing javelins,
// "uax" a unique-only axe, "key" a quest key.
game::ItemTables make_item_tables();

// A base row of the given kind (1 armour, 2 weapon, 0 misc) and type, with its stats row.
void add_base(game::ItemTables& items, const std::string& code, const std::string& type,
              int kind, const game::BaseItemStats& stats, int width = 1, int height = 1);

// Game data for the item texts over make_item_tables' rows (has_patch set): stat description
// rows of every descfunc family, skill names and class keys, three monster names,
// and string tables where every index the texts read holds the marker "#<index>", every plain
// key the marker "<key>", and the keyed templates a format of their own.
game::GameData make_item_text_game();

// The sample installation written into the folder, opened, with its item tables loaded.
game::GameData load_sample_items(const std::filesystem::path& dir);

// One item made from one pick the way a kill drops it: a seed generator from the roll
// generator's first step, an item generator from its second, the pick's quality or a plain
// quality roll when it has none.
struct DroppedItem {
  game::Item item;
  rules::Rng seed_rng;
  rules::Rng item_rng;
};
DroppedItem create_dropped_item(const game::ItemTables& items, const rules::Drop& pick,
                                std::int32_t level, rules::Rng& rng,
                                std::vector<bool>* uniques_made);

}  // namespace krv::test
