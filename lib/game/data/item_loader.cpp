#include "game/data/item_loader.hpp"

#include "common/log/log.hpp"
#include "common/mpq/stack.hpp"
#include "game/data/cell_conversions.hpp"
#include "game/data/game_data.hpp"
#include "game/data/internal/item_load.hpp"

namespace krv::game {

using rules::cell_flag;
using rules::cell_nonzero;
using rules::cell_positive;
using rules::cell_text;
using rules::cell_to_int;
using rules::TextTable;

namespace internal {

std::array<BaseTable, 3> base_tables(const ItemLoad& load) {
  return {{{&load.weapons, kKindWeapon}, {&load.armor, kKindArmor}, {&load.misc, kKindMisc}}};
}

bool id_in_range(std::int64_t id, std::string_view table, bool& warned) {
  if (id >= 0 && id <= kMaxTableId) return true;
  if (!warned) {
    krv::log_warning("{}: ids outside 0 to {} are skipped (first: {})", table, kMaxTableId, id);
    warned = true;
  }
  return false;
}

std::optional<TextTable> read_table(mpq::Stack& stack, std::string_view name, bool keep_all_rows) {
  std::string path(rules::kExcelFolder);
  path += name;
  path += ".txt";
  const auto bytes = stack.read(path);
  if (!bytes) return std::nullopt;
  return TextTable(std::span<const std::uint8_t>(*bytes), keep_all_rows);
}

namespace {

// "armo" 0, "weap" 1, "misc" 3; -1 otherwise.
std::int32_t store_page_of(std::string_view cell) {
  if (cell == "armo") return 0;
  if (cell == "weap") return 1;
  if (cell == "misc") return 3;
  return -1;
}

// The class whose skills the type carries; 7 for none.
std::int32_t staff_mods_of(std::string_view cell) {
  const std::int32_t klass = class_code_index(cell);
  return klass < 0 ? 7 : klass;
}

BaseItem make_base_item(const TextTable& t, std::size_t r, std::int32_t kind) {
  const auto get = [&](std::string_view col) { return t.get(r, col); };
  BaseItem b;
  b.invfile = cell_text(get("invfile"));
  b.invwidth = std::max(1, cell_to_int(get("invwidth")));
  b.invheight = std::max(1, cell_to_int(get("invheight")));
  b.namestr = cell_text(get("namestr"));
  b.type = cell_text(get("type"));
  b.kind = kind;
  b.belt = kind == kKindArmor && !get("belt").empty() ? cell_to_int(get("belt")) : -1;
  b.two_handed = kind == kKindWeapon && cell_flag(get("2handed"));
  b.one_or_two_handed = kind == kKindWeapon && cell_flag(get("1or2handed"));
  b.reqstr = cell_to_int(get("reqstr"));
  b.reqdex = cell_to_int(get("reqdex"));
  b.levelreq = cell_to_int(get("levelreq"));
  b.flippyfile = cell_text(get("flippyfile"));
  b.dropsound = cell_text(get("dropsound"));
  b.dropsfxframe = cell_to_int(get("dropsfxframe"));
  b.usesound = cell_text(get("usesound"));
  b.rangeadder = kind == kKindWeapon ? cell_to_int(get("rangeadder")) : 0;
  return b;
}

// The fields from minac to rarity; the later ones are set on the stored entry.
BaseItemStats make_base_stats_head(const TextTable& t, std::size_t r, std::int32_t kind) {
  const auto num = [&](std::string_view col) { return cell_to_int(t.get(r, col)); };
  const bool armor = kind == kKindArmor;
  const bool not_misc = kind != kKindMisc;
  BaseItemStats s;
  s.minac = armor ? num("minac") : 0;
  s.maxac = armor ? num("maxac") : 0;
  s.cost = num("cost");
  if (not_misc) {
    const bool only_two_handed =
        kind == kKindWeapon && cell_flag(t.get(r, "2handed")) && !cell_flag(t.get(r, "1or2handed"));
    s.mindam = num(only_two_handed ? "2handmindam" : "mindam");
    s.maxdam = num(only_two_handed ? "2handmaxdam" : "maxdam");
    s.strength_bonus = num("StrBonus");
    s.dexterity_bonus = num("DexBonus");
    s.speed = num("speed");
    s.durability = num("durability");
    s.rarity = num("rarity");
  }
  s.block = armor ? num("block") : 0;
  s.stackable = cell_flag(t.get(r, "stackable"));
  s.level = num("level");
  s.gamble_cost = num("gamble cost");
  s.minstack = num("minstack");
  s.maxstack = num("maxstack");
  s.normcode = cell_text(t.get(r, "normcode"));
  s.ubercode = cell_text(t.get(r, "ubercode"));
  s.ultracode = cell_text(t.get(r, "ultracode"));
  s.better_gem = cell_text(t.get(r, "BetterGem"));
  s.bitfield1 = num("bitfield1");
  s.quest = cell_positive(t.get(r, "quest"));
  s.unique = cell_positive(t.get(r, "unique"));
  s.spawnstack = num("spawnstack");
  // Everything after rarity starts at zero here, the component included.
  s.component = 0;
  return s;
}

void set_base_stats_tail(BaseItemStats& s, const TextTable& t, std::size_t r, std::int32_t kind) {
  const auto num = [&](std::string_view col) { return cell_to_int(t.get(r, col)); };
  const auto flag = [&](std::string_view col) { return cell_flag(t.get(r, col)); };
  const bool weapon = kind == kKindWeapon;
  const bool not_misc = kind != kKindMisc;
  s.gemsockets = num("gemsockets");
  s.auto_prefix = not_misc ? num("auto prefix") : 0;
  s.magic_lvl = not_misc ? num("magic lvl") : 0;
  s.hasinv = flag("hasinv");
  s.nodurability = flag("nodurability");
  s.useable = flag("useable");
  s.questdiffcheck = flag("questdiffcheck");
  s.maxdam_1h = not_misc ? num("maxdam") : 0;
  s.maxdam_2h = weapon ? num("2handmaxdam") : 0;
  s.mindam_1h = not_misc ? num("mindam") : 0;
  s.mindam_2h = weapon ? num("2handmindam") : 0;
  s.nightmare_upgrade = cell_text(t.get(r, "NightmareUpgrade"));
  s.hell_upgrade = cell_text(t.get(r, "HellUpgrade"));
  s.spawnable = flag("spawnable");
  s.nameable = flag("Nameable");
  s.version = num("version");
  s.type2 = cell_text(t.get(r, "type2"));
  s.hit_class = weapon ? weapon_speed_class_index(t.get(r, "hit class")) : 0;
  s.wclass = weapon ? cell_text(t.get(r, "wclass")) : std::string();
  s.component = num("component");
  s.minmisdam = weapon ? num("minmisdam") : 0;
  s.maxmisdam = weapon ? num("maxmisdam") : 0;
  s.qntwarning = num("qntwarning");
}

void write_base_desc(BaseItemDesc& d, const TextTable& t, std::size_t r, std::int32_t kind) {
  const auto num = [&](std::string_view col) { return cell_to_int(t.get(r, col)); };
  d.wclass = cell_text(t.get(r, "wclass"));
  d.nodurability = cell_nonzero(t.get(r, "nodurability"));
  if (kind == kKindWeapon) {
    d.mindam = num("mindam");
    d.maxdam = num("maxdam");
    d.mindam_2h = num("2handmindam");
    d.maxdam_2h = num("2handmaxdam");
    d.minmisdam = num("minmisdam");
    d.maxmisdam = num("maxmisdam");
  }
  if (kind == kKindMisc) {
    d.spelldescstr = cell_text(t.get(r, "spelldescstr"));
    d.spelldesc = num("spelldesc");
    d.spelldesccalc = num("spelldesccalc");
    const std::string_view stat = t.get(r, "stat1");
    if (stat == "hitpoints") d.spell_stat = 6;
    if (stat == "mana") d.spell_stat = 8;
    if (stat == "manarecovery") d.spell_stat = 26;
    if (stat == "hpregen") d.spell_stat = 74;
  }
}

void add_vendor_stock(ItemTables& items, const TextTable& t, std::size_t r) {
  const std::string code = cell_text(t.get(r, "code"));
  const std::int32_t level = cell_to_int(t.get(r, "level"));
  const std::int32_t version = cell_to_int(t.get(r, "version"));
  const bool bit0 = (static_cast<std::uint32_t>(cell_to_int(t.get(r, "bitfield1"))) & 1U) != 0;
  for (std::size_t v = 0; v < kVendorPrefixes.size(); ++v) {
    const std::string prefix(kVendorPrefixes[v]);
    const auto num = [&](std::string_view suffix) {
      return cell_to_int(t.get(r, prefix + std::string(suffix)));
    };
    VendorItem item{code,
                    num("Min"),
                    num("Max"),
                    num("MagicMin"),
                    num("MagicMax"),
                    num("MagicLvl"),
                    cell_flag(t.get(r, "PermStoreItem")),
                    level,
                    version,
                    bit0};
    if (item.max > 0 || item.magic_max > 0) items.vendor_items[v].push_back(std::move(item));
  }
}

}  // namespace

void load_base_item_passes(ItemLoad& load) {
  GameData& game = load.game;
  ItemTables& items = game.items;
  const auto tables = base_tables(load);
  // A: base items.
  for (const BaseTable& bt : tables) {
    for (std::size_t r = 0; r < bt.table->row_count(); ++r)
      items.base_items.insert_or_assign(cell_text(bt.table->get(r, "code")),
                                        make_base_item(*bt.table, r, bt.kind));
  }
  // B: item types.
  load.type_codes = read_item_types(items, load.item_types);
  // C: descriptions; an entry is never reset.
  for (const BaseTable& bt : tables) {
    for (std::size_t r = 0; r < bt.table->row_count(); ++r)
      write_base_desc(game.base_item_descs[cell_text(bt.table->get(r, "code"))], *bt.table, r,
                      bt.kind);
  }
  // D: the spawnable bases of the automatic treasure classes.
  load.spawnable_bases = read_spawnable_bases(load.weapons, load.armor, load.misc);
  // E: stats, code lists and vendor stock.
  for (const BaseTable& bt : tables) {
    const TextTable& t = *bt.table;
    for (std::size_t r = 0; r < t.row_count(); ++r) {
      const std::string code = cell_text(t.get(r, "code"));
      BaseItemStats& stats =
          items.base_item_stats.insert_or_assign(code, make_base_stats_head(t, r, bt.kind))
              .first->second;
      set_base_stats_tail(stats, t, r, bt.kind);
      items.base_codes.push_back(code);
      const bool spawnable = cell_flag(t.get(r, "spawnable"));
      if (spawnable && bt.kind != kKindMisc && cell_to_int(t.get(r, "quest")) == 0)
        items.spawnable_codes[bt.kind == kKindWeapon ? 1 : 0].push_back(code);
      if (spawnable) add_vendor_stock(items, t, r);
    }
  }
}

}  // namespace internal

std::vector<std::string> read_item_types(ItemTables& items, const TextTable& t) {
  std::vector<std::string> codes;
  codes.reserve(t.row_count());
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    const auto get = [&](std::string_view col) { return t.get(r, col); };
    std::string code = cell_text(get("Code"));
    codes.push_back(code);
    ItemType type;
    type.equiv1 = cell_text(get("Equiv1"));
    type.equiv2 = cell_text(get("Equiv2"));
    type.body_loc1 = body_location_index(get("BodyLoc1"));
    type.body_loc2 = body_location_index(get("BodyLoc2"));
    type.class_code = cell_text(get("Class"));
    type.beltable = cell_flag(get("Beltable"));
    type.always_magic = cell_flag(get("Magic"));
    type.rare = cell_flag(get("Rare"));
    type.normal_only = cell_flag(get("Normal"));
    type.treasure_class = cell_flag(get("TreasureClass"));
    type.rarity = cell_to_int(get("Rarity"));
    type.throwable = cell_flag(get("Throwable"));
    type.reload = cell_nonzero(get("Reload"));
    type.re_equip = cell_nonzero(get("ReEquip"));
    type.repair = cell_flag(get("Repair"));
    type.shoots = cell_text(get("Shoots"));
    type.quiver = cell_text(get("Quiver"));
    type.store_page = internal::store_page_of(get("StorePage"));
    type.auto_stack = cell_flag(get("AutoStack"));
    type.max_sock1 = cell_to_int(get("MaxSock1"));
    type.max_sock25 = cell_to_int(get("MaxSock25"));
    type.max_sock40 = cell_to_int(get("MaxSock40"));
    type.staff_mods = internal::staff_mods_of(get("StaffMods"));
    type.var_inv_gfx = cell_to_int(get("VarInvGfx"));
    items.item_types.insert_or_assign(std::move(code), std::move(type));
  }
  return codes;
}

std::vector<SpawnableBase> read_spawnable_bases(const TextTable& weapons, const TextTable& armor,
                                                const TextTable& misc) {
  std::vector<SpawnableBase> out;
  for (const TextTable* t : {&weapons, &armor, &misc}) {
    for (std::size_t r = 0; r < t->row_count(); ++r) {
      if (!cell_flag(t->get(r, "spawnable")) || cell_to_int(t->get(r, "quest")) != 0) continue;
      out.push_back({cell_text(t->get(r, "code")), cell_text(t->get(r, "type")),
                     cell_text(t->get(r, "type2")), cell_to_int(t->get(r, "level"))});
    }
  }
  return out;
}

std::vector<std::string> read_table_column(mpq::Stack& stack, std::string_view table,
                                           std::string_view column, bool keep_all_rows) {
  const auto t = internal::read_table(stack, table, keep_all_rows);
  std::vector<std::string> out;
  if (!t) return out;
  const auto col = t->column(column);
  out.reserve(t->row_count());
  for (std::size_t r = 0; r < t->row_count(); ++r) out.push_back(cell_text(t->cell(r, col)));
  return out;
}

void load_item_tables(GameData& game, mpq::Stack& stack, const TownLevelFields& town_fields) {
  internal::ItemLoad load{game, stack, town_fields, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  load.item_types = rules::read_excel_table(stack, "ItemTypes");
  load.weapons = rules::read_excel_table(stack, "weapons");
  load.armor = rules::read_excel_table(stack, "armor");
  load.misc = rules::read_excel_table(stack, "misc");
  load.char_stats = rules::read_excel_table(stack, "CharStats");
  if (load.item_types.row_count() == 0 || load.weapons.row_count() == 0) return;

  internal::load_item_graphics(load);
  internal::load_overlays_and_states(load);
  internal::load_act1_palette(load);
  internal::load_experience(load);
  internal::load_pet_types(load);
  internal::load_difficulty_levels(load);
  internal::build_item_save_format(load);
  internal::load_base_item_passes(load);
  internal::load_misc_flags_and_potions(load);
  internal::load_treasure_classes(load);
  internal::load_stat_descs_properties_gems(load);
  internal::load_affix_and_named_lists(load);
  internal::load_named_items(load);
  resolve_named_entries(game.items);
  internal::number_set_positions(game.items);
  internal::load_cube_recipes(load);
  internal::load_sets(load);
  internal::load_rare_affixes(load);
  internal::load_vendor_and_hireling_tables(load);
  internal::load_late_name_lists(load);
  internal::load_runewords(load);
  internal::load_skill_columns(load);
  internal::load_char_velocities(load);
  internal::load_anim_data(load);
  internal::load_belts(load);
  internal::load_levels_and_sounds(load);
  internal::load_inventory(load);
  internal::load_class_skill_trees(load);
  internal::load_class_stats_and_starts(load);
}

}  // namespace krv::game
