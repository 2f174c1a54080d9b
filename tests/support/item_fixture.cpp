#include "support/item_fixture.hpp"

#include <stdexcept>
#include <utility>

#include "game/data/item_loader.hpp"
#include "game/items/create_item.hpp"
#include "game/world/open_game_data.hpp"
#include "game/world/town_level_fields.hpp"
#include "support/sample_install.hpp"

namespace krv::test {

using game::AffixRow;
using game::BaseItem;
using game::BaseItemStats;
using game::ItemMod;
using game::ItemTables;
using game::ItemType;
using game::NamedItemRow;

namespace {

ItemType type_of(const std::string& equiv, int sockets = 0) {
  ItemType t;
  t.equiv1 = equiv;
  t.max_sock1 = t.max_sock25 = t.max_sock40 = sockets;
  t.rare = true;
  return t;
}

AffixRow affix(const std::string& name, int group, std::vector<std::string> itypes,
               std::vector<ItemMod> mods) {
  AffixRow r;
  r.name = name;
  r.level = 1;
  r.frequency = 2;
  r.group = group;
  r.spawnable = true;
  r.rare = true;
  r.itypes = std::move(itypes);
  r.mods = std::move(mods);
  return r;
}

}  // namespace

void add_base(ItemTables& items, const std::string& code, const std::string& type, int kind,
              const BaseItemStats& stats, int width, int height) {
  BaseItem base;
  base.type = type;
  base.kind = kind;
  base.invwidth = width;
  base.invheight = height;
  base.namestr = code;
  items.base_items[code] = base;
  items.base_item_stats[code] = stats;
}

ItemTables make_item_tables() {
  ItemTables items;
  items.item_types["weap"] = ItemType{};
  items.item_types["armo"] = ItemType{};
  items.item_types["misc"] = ItemType{};
  items.item_types["swor"] = type_of("weap", 3);
  items.item_types["axe"] = type_of("weap", 3);
  items.item_types["tors"] = type_of("armo", 2);
  items.item_types["staf"] = type_of("weap", 2);
  items.item_types["staf"].staff_mods = 1;
  items.item_types["jave"] = type_of("weap");
  items.item_types["jave"].throwable = true;
  items.item_types["ring"] = type_of("misc");
  items.item_types["ring"].always_magic = true;
  items.item_types["scro"] = type_of("misc");
  items.item_types["book"] = type_of("misc");

  BaseItemStats sword;
  sword.level = 1;
  sword.durability = 250;
  sword.hasinv = true;
  sword.gemsockets = 2;
  sword.mindam = sword.mindam_1h = 2;
  sword.maxdam = sword.maxdam_1h = 7;
  add_base(items, "ssd", "swor", 2, sword, 1, 3);
  BaseItemStats auto_sword = sword;
  auto_sword.auto_prefix = 1;
  add_base(items, "asd", "swor", 2, auto_sword, 1, 3);
  BaseItemStats axe = sword;
  axe.unique = true;
  add_base(items, "uax", "axe", 2, axe, 2, 3);
  BaseItemStats armour;
  armour.level = 1;
  armour.minac = 8;
  armour.maxac = 11;
  armour.durability = 20;
  armour.hasinv = true;
  armour.gemsockets = 2;
  add_base(items, "qui", "tors", 1, armour, 2, 3);
  BaseItemStats staff = sword;
  staff.durability = 20;
  add_base(items, "stf", "staf", 2, staff, 1, 4);
  BaseItemStats ring;
  ring.level = 1;
  ring.nodurability = true;
  add_base(items, "rin", "ring", 0, ring);
  BaseItemStats scroll;
  add_base(items, "tsc", "scro", 0, scroll);
  BaseItemStats book;
  book.stackable = true;
  book.minstack = 5;
  book.maxstack = 20;
  add_base(items, "tbk", "book", 0, book);
  BaseItemStats javelin = sword;
  javelin.stackable = true;
  javelin.minstack = 20;
  javelin.maxstack = 40;
  javelin.durability = 2;
  add_base(items, "jav", "jave", 2, javelin, 1, 3);
  BaseItemStats key;
  key.quest = true;
  key.questdiffcheck = true;
  key.nodurability = true;
  add_base(items, "key", "misc", 0, key);
  items.books = {{"tsc", "tbk"}, {"isc", "ibk"}};

  items.properties["str"] = {{1, 0, 0}};
  items.properties["dmg%"] = {{7, -1, 0}};
  items.properties["sock"] = {{14, 194, 0}};
  const ItemMod strength{"str", "", 1, 3};
  // Row 0 is never an affix: id 0 means none.
  items.magic_prefixes = {AffixRow{}, affix("Sharp", 101, {"weap"}, {strength}),
                          affix("Sturdy", 102, {"armo"}, {strength})};
  items.magic_suffixes = {AffixRow{}, affix("of Might", 201, {"weap", "armo"}, {strength}),
                          affix("of Holes", 202, {"weap"}, {{"sock", "", 2, 2}})};
  items.auto_magic = {affix("Edged", 1, {"swor"}, {{"str", "", 1, 1}})};
  items.rare_prefixes = {{{"weap"}, {}}};
  items.rare_suffixes = {{{"weap", "armo"}, {}}, {{"ring"}, {}}};
  items.rare_prefix_count = 1;
  items.rare_suffix_count = 2;
  game::QualityItemsRow superior;
  superior.allowed[1] = true;
  superior.mods = {{"dmg%", "", 15, 15}};
  items.quality_items = {superior};

  NamedItemRow unique;
  unique.code = "ssd";
  unique.lvl = 1;
  unique.rarity = 1;
  unique.enabled = true;
  unique.props = {{"str", "", 5, 5}};
  NamedItemRow unique_axe = unique;
  unique_axe.code = "uax";
  unique_axe.enabled = false;
  items.unique_items = {unique, unique_axe};
  NamedItemRow set_item = unique;
  set_item.set = 0;
  set_item.set_position = 0;
  set_item.add_func = 2;
  set_item.aprops = {{"str", "", 2, 2}, {"str", "", 3, 3}, {"str", "", 4, 4}};
  items.set_items = {set_item};
  items.sets = {game::SetRow{}};
  items.first_class_skill = {0, 5, 10, 15, 20, 25, 30};
  items.skill_itype.assign(40, "");
  return items;
}

void add_equipment_rows(ItemTables& items) {
  const auto located = [&](const std::string& code, const std::string& equiv, int loc1,
                           int loc2) -> ItemType& {
    ItemType& t = items.item_types[code];
    if (t.equiv1.empty()) t.equiv1 = equiv;
    t.body_loc1 = loc1;
    t.body_loc2 = loc2;
    return t;
  };
  located("swor", "weap", 4, 5);
  located("axe", "weap", 4, 5);
  located("tors", "armo", 3, 3);
  located("ring", "misc", 6, 7);
  located("shie", "armo", 4, 5);
  located("helm", "armo", 1, 1);
  located("belt", "armo", 8, 8);
  located("boot", "armo", 9, 9);
  located("glov", "armo", 10, 10);
  located("bow", "weap", 4, 5).shoots = "bowq";
  ItemType& arrows = located("bowq", "misc", 4, 5);
  arrows.quiver = "bow";
  arrows.auto_stack = true;
  located("h2h", "weap", 4, 5);
  located("orb", "weap", 4, 5).class_code = "sor";
  for (const char* potion : {"hpot", "mpot", "rpot"}) located(potion, "misc", 0, 0).beltable = true;
  located("tpot", "weap", 4, 5);
  items.item_types["char"] = type_of("misc");
  items.item_types["scha"] = type_of("char");
  items.item_types["mcha"] = type_of("char");

  BaseItemStats weapon;
  weapon.durability = 50;
  weapon.mindam = 3;
  weapon.maxdam = 9;
  add_base(items, "2hs", "swor", 2, weapon, 1, 4);
  items.base_items["2hs"].two_handed = true;
  items.base_items["2hs"].one_or_two_handed = true;
  items.base_items["2hs"].reqstr = 40;
  add_base(items, "hbw", "bow", 2, weapon, 2, 3);
  items.base_items["hbw"].two_handed = true;
  add_base(items, "ktr", "h2h", 2, weapon, 1, 3);
  add_base(items, "sor", "orb", 2, weapon, 1, 2);
  BaseItemStats arrow_stack;
  arrow_stack.stackable = true;
  arrow_stack.maxstack = 350;
  arrow_stack.nodurability = true;
  add_base(items, "aqv", "bowq", 0, arrow_stack, 1, 3);
  BaseItemStats armour;
  armour.durability = 12;
  armour.minac = 2;
  armour.maxac = 3;
  add_base(items, "buc", "shie", 1, armour, 2, 2);
  add_base(items, "cap", "helm", 1, armour, 2, 2);
  add_base(items, "lbl", "belt", 1, armour, 2, 1);
  add_base(items, "lbt", "boot", 1, armour, 2, 2);
  add_base(items, "lgl", "glov", 1, armour, 2, 2);
  BaseItemStats potion;
  potion.nodurability = true;
  add_base(items, "hp1", "hpot", 0, potion);
  add_base(items, "hp3", "hpot", 0, potion);
  add_base(items, "mp1", "mpot", 0, potion);
  add_base(items, "rvl", "rpot", 0, potion);
  items.base_item_stats["hp1"].autobelt = true;
  add_base(items, "gpl", "tpot", 2, potion);
  add_base(items, "cm1", "scha", 0, potion);
  add_base(items, "cm2", "mcha", 0, potion, 1, 2);
  add_base(items, "isc", "scro", 0, BaseItemStats{});
  add_base(items, "ibk", "book", 0, items.base_item_stats.at("tbk"));
}

ThreeItemSet add_three_item_set(ItemTables& items, std::int32_t add_func) {
  items.properties["dex"] = {{1, 2, 0}};
  items.properties["vit"] = {{1, 3, 0}};
  items.properties["enr"] = {{1, 1, 0}};
  const ThreeItemSet out{static_cast<std::int32_t>(items.sets.size()),
                         static_cast<std::int32_t>(items.set_items.size())};
  const char* const codes[] = {"cap", "lbl", "lbt"};
  for (std::int32_t i = 0; i < 3; ++i) {
    NamedItemRow row;
    row.code = codes[i];
    row.enabled = true;
    row.set = out.set;
    row.set_position = i;
    row.add_func = add_func;
    row.has_add_func = true;
    row.aprops = {{"str", "", 1, 1}, {"dex", "", 1, 1}};
    items.set_items.push_back(row);
  }
  game::SetRow set;
  set.item_count = 3;
  set.partial_props = {{"str", "", 1, 3}, {"dex", "", 5, 5}, {"vit", "", 1, 2}, {}, {}, {}, {}, {}};
  set.full_props = {{"enr", "", 1, 4}, {"str", "", 7, 7}, {}, {"dex", "", 9, 9}};
  items.sets.push_back(set);
  return out;
}

namespace {

game::Item placed_item(const std::string& code, std::int32_t storage, std::int32_t id) {
  game::Item item;
  item.code = code;
  item.identified = true;
  item.storage = storage;
  item.id = id;
  return item;
}

}  // namespace

game::Item worn_item(const std::string& code, std::int32_t slot, std::int32_t id) {
  game::Item item = placed_item(code, 1, id);
  item.body_slot = slot;
  return item;
}

game::Item backpack_item(const std::string& code, std::int32_t x, std::int32_t y,
                         std::int32_t id) {
  game::Item item = placed_item(code, 0, id);
  item.page = 1;
  item.x = x;
  item.y = y;
  return item;
}

game::Item belt_item(const std::string& code, std::int32_t slot, std::int32_t id) {
  game::Item item = placed_item(code, 2, id);
  item.x = slot;
  return item;
}

game::GameData load_sample_items(const std::filesystem::path& dir) {
  write_sample_install(dir);
  auto game = game::open_game_data(dir, {}, false);
  if (!game) throw std::runtime_error("the sample installation does not open");
  game::load_item_tables(*game, *game->stack, game::set_town_level_fields);
  return std::move(*game);
}

DroppedItem create_dropped_item(const game::ItemTables& items, const rules::Drop& pick,
                                std::int32_t level, rules::Rng& rng,
                                std::vector<bool>* uniques_made) {
  DroppedItem out{{}, rules::Rng(rng.next()), rules::Rng(rng.next())};
  const std::int32_t quality =
      pick.quality != 0 ? pick.quality : game::roll_quality(items, pick.code, level, out.item_rng, false, true);
  game::create_item(out.item, items, pick.code, level, quality, out.item_rng, &out.seed_rng,
                    uniques_made, false, 0, pick.named_index, false);
  return out;
}

}  // namespace krv::test
