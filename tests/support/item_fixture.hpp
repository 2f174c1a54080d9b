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
void add_base(game::ItemTables& items, const std::string& code, const std::string& type, int kind,
              const game::BaseItemStats& stats, int width = 1, int height = 1);

// Game data for the item texts over make_item_tables' rows and add_equipment_rows (has_patch
// set): stat description rows of every descfunc family, skill names and class keys, three
// monster names, and string tables where every index the texts read holds the marker
// "#<index>", every plain key the marker "<key>", and the keyed templates a format of their own.
// Also: "shie" is a kind of "shld"; "pss" and "nss" shields of the "pal" and "nec" types; runes
// "r01" (letter "El") and "r02" ("Eld") and gem "gsv" with socket mods; throwing potions "gpl"
// (poison missile), "gfb" (fire) and "gmx" (a missile name without a row); spell items "hp1",
// "hp3", "mp1", "rvl"; skill 117 (Param5 10, Param6 40, damage 2 to 4); BlockFactor 25 for
// class 3; the animation "AMA11HS"; the three-item set of add_three_item_set (rows 1 to 3) with
// names for every name list (unique row 1's text holds two line feeds).
game::GameData make_item_text_game();

// Equipment rows added to make_item_tables: body locations for "swor" (hands), "tors", "ring";
// types "shie" (hands), "helm" 1, "belt" 8, "boot" 9, "glov" 10, "bow" (hands, shoots "bowq"),
// "bowq" arrows (hands, quiver, auto-stacking), "h2h" claws, "orb" ("sor" only), potions "hpot",
// "mpot", "rpot" (beltable), "tpot" throwing potions, "char" with "scha" and "mcha" charms.
// Codes: "2hs" two-handed sword that is also one-handed (1 x 4, reqstr 40), "buc" shield (2 x 2),
// "hbw" bow (2 x 3), "aqv" arrows (1 x 3, maxstack 350), "ktr" claw, "sor" orb, "cap" helm,
// "lbl" belt (2 x 1), "lbt" boots (2 x 2), "lgl" gloves (2 x 2), "hp1", "hp3", "mp1", "rvl"
// potions (1 x 1, "hp1" autobelt), "gpl" throwing potion, "cm1" charm (1 x 1), "cm2" charm
// (1 x 2), "isc" scroll and "ibk" tome (maxstack 20).
void add_equipment_rows(game::ItemTables& items);

// A set of three members appended to the tables, its rows in member order: "cap" (position 0),
// "lbl" (1), "lbt" (2), each with the add func given and partial bonus stats in aprops. The Sets
// row has PCode2a "str" 1 to 3, PCode2b "dex" 5 to 5, PCode3a "vit" 1 to 2 and full bonuses
// FCode1 "enr" 1 to 4, FCode2 "str" 7 to 7; properties "dex", "vit" and "enr" are added.
struct ThreeItemSet {
  std::int32_t set = 0;
  // SetItems row of the member at position 0; the others follow.
  std::int32_t first_row = 0;
};
ThreeItemSet add_three_item_set(game::ItemTables& items, std::int32_t add_func);

// Identified items of a code lying worn in a body slot, in the backpack at (x, y) or in a belt
// slot, with an id.
game::Item worn_item(const std::string& code, std::int32_t slot, std::int32_t id);
game::Item backpack_item(const std::string& code, std::int32_t x, std::int32_t y, std::int32_t id);
game::Item belt_item(const std::string& code, std::int32_t slot, std::int32_t id);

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
