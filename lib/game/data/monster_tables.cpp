#include "game/data/monster_tables.hpp"

#include <array>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/data/internal/monster_steps.hpp"
#include "game/data/missile_table.hpp"
#include "game/data/text_table.hpp"
#include "game/data/utilities.hpp"

namespace krv::game {

namespace internal {

std::int32_t Cells::monster_class(const GameData& game, std::string_view column) const {
  const std::string_view id = text(column);
  if (id.empty()) return -1;
  return find_monstats_row(game.mon_stats_ids, std::string(id));
}

std::array<std::int32_t, 3> Cells::integers3(std::string_view name,
                                             const std::array<std::string_view, 3>& suffix) const {
  return {integer(with_suffix(name, suffix[0])), integer(with_suffix(name, suffix[1])),
          integer(with_suffix(name, suffix[2]))};
}

std::array<std::string, 3> Cells::texts3(std::string_view name) const {
  return {owned(with_suffix(name, kDifficultySuffix[0])),
          owned(with_suffix(name, kDifficultySuffix[1])),
          owned(with_suffix(name, kDifficultySuffix[2]))};
}

std::string with_suffix(std::string_view name, std::string_view suffix) {
  std::string out(name);
  out += suffix;
  return out;
}

std::string numbered(std::string_view prefix, int n, std::string_view suffix) {
  std::string out(prefix);
  out += std::to_string(n);
  out += suffix;
  return out;
}

}  // namespace internal

namespace {

using internal::Cells;
using internal::kComponentSlots;
using internal::kDifficultySuffix;
using internal::kSpacedDifficultySuffix;
using internal::numbered;
using internal::with_suffix;
using rules::TextTable;
using RowIndex = std::unordered_map<std::string, std::size_t>;

constexpr std::array<std::string_view, 6> kResistColumns = {"ResDm", "ResMa", "ResFi",
                                                            "ResLi", "ResCo", "ResPo"};
constexpr std::size_t kMonPropSlots = 6;

MonStatsRow::Difficulty read_difficulty(const Cells& c, std::string_view suffix) {
  const auto col = [&](std::string_view name) { return with_suffix(name, suffix); };
  MonStatsRow::Difficulty d;
  d.min_hp = c.integer(col("MinHP"));
  d.max_hp = c.integer(col("MaxHP"));
  d.ac = c.integer(col("AC"));
  d.exp = c.integer(col("Exp"));
  d.a1_min_d = c.integer(col("A1MinD"));
  d.a1_max_d = c.integer(col("A1MaxD"));
  d.a1_th = c.integer(col("A1TH"));
  d.a2_min_d = c.integer(col("A2MinD"));
  d.a2_max_d = c.integer(col("A2MaxD"));
  d.a2_th = c.integer(col("A2TH"));
  d.aidel = c.integer(col("aidel"));
  d.aidist = c.integer(col("aidist"));
  for (int n = 1; n <= 8; ++n)
    d.aip[static_cast<std::size_t>(n - 1)] = c.integer(numbered("aip", n, suffix));
  d.treasure_class1 = c.owned(col("TreasureClass1"));
  for (std::size_t r = 0; r < kResistColumns.size(); ++r)
    d.resist[r] = c.integer(col(kResistColumns[r]));
  d.to_block = c.integer(col("ToBlock"));
  d.drain = c.integer(col("Drain"));
  d.coldeffect = c.integer(col("coldeffect"));
  for (int n = 1; n <= 3; ++n) {
    const std::string el = numbered("El", n);
    MonStatsRow::Element& e = d.elements[static_cast<std::size_t>(n - 1)];
    e.pct = c.integer(el + "Pct" + std::string(suffix));
    e.min_d = c.integer(el + "MinD" + std::string(suffix));
    e.max_d = c.integer(el + "MaxD" + std::string(suffix));
    e.dur = c.integer(el + "Dur" + std::string(suffix));
  }
  d.s1_min_d = c.integer(col("S1MinD"));
  d.s1_max_d = c.integer(col("S1MaxD"));
  d.s1_th = c.integer(col("S1TH"));
  return d;
}

// Slots of one difficulty end at the first empty prop cell.
void read_props(MonStatsRow& row, const Cells& prop) {
  for (std::size_t d = 0; d < 3; ++d) {
    const std::string_view suffix = kSpacedDifficultySuffix[d];
    for (int n = 1; n <= static_cast<int>(kMonPropSlots); ++n) {
      if (prop.text(numbered("prop", n, suffix)).empty()) break;
      row.props[d].push_back(
          {prop.owned(numbered("prop", n, suffix)), prop.owned(numbered("par", n, suffix)),
           prop.integer(numbered("min", n, suffix)), prop.integer(numbered("max", n, suffix)),
           prop.integer(numbered("chance", n, suffix))});
    }
  }
}

void read_mon_stats2(MonStatsRow& row, const Cells& ex) {
  const std::int32_t size_x = ex.integer("SizeX");
  row.size_x = size_x < 1 ? 1 : size_x;
  row.has_size = size_x > 0;
  row.melee_rng = ex.integer("MeleeRng");
  row.base_w = ex.owned("BaseW");
  row.m_bl = ex.flag("mBL");
  row.m_wl = ex.flag("mWL");
  row.m_a1 = ex.flag("mA1");
  row.m_gh = ex.flag("mGH");
  row.m_kb = ex.flag("mKB");
  row.height = ex.integer("Height");
  row.al_sel = ex.flag("alSel");
  row.no_sel = ex.flag("noSel");
  row.shift_sel = ex.flag("shiftSel");
  row.corpse_sel = ex.flag("corpseSel");
  row.revive = ex.flag("revive");
  row.critter = ex.flag("critter");
  row.small = ex.flag("small");
  row.large = ex.flag("large");
  row.is_att = ex.flag("isAtt");
  row.inert = ex.flag("inert");
  row.hit_class = ex.integer("HitClass");
  row.total_pieces = ex.integer("TotalPieces");
  row.spawn_col = ex.integer("spawnCol");
  for (std::size_t s = 0; s < kComponentSlots.size(); ++s) {
    auto list = split_quoted_list(ex.text(with_suffix(kComponentSlots[s], "v")));
    // The game keeps the count in a byte.
    row.component_choice_count[s] = static_cast<std::uint8_t>(list.size());
    if (ex.flag(kComponentSlots[s])) row.component_choices[s] = std::move(list);
  }
}

MonStatsRow read_mon_stats_row(const GameData& game, const Cells& c, const TextTable& mon_stats2,
                               const RowIndex& mon_stats2_index, const TextTable& mon_prop,
                               const RowIndex& mon_prop_index) {
  MonStatsRow row;
  row.id = c.owned("Id");
  row.code = c.owned("Code");
  row.name_str = c.owned("NameStr");
  row.ai = c.owned("AI");
  row.mon_type = c.owned("MonType");
  row.tc_quest_id = c.integer("TCQuestId");
  row.tc_quest_cp = c.integer("TCQuestCP");
  row.boss = c.flag("boss");
  row.archevil = c.flag("archevil");
  row.no_ratio = c.flag("noRatio");
  row.boss_or_no_ratio = row.boss || row.no_ratio;
  row.base_id = c.monster_class(game, "BaseId");
  row.next_in_class = c.monster_class(game, "NextInClass");
  row.min_grp = c.integer("MinGrp");
  row.max_grp = c.integer("MaxGrp");
  row.party_min = c.integer("PartyMin");
  row.party_max = c.integer("PartyMax");
  row.sparse_populate = c.integer("sparsePopulate");
  row.rarity = c.integer("Rarity");
  row.minion1 = c.monster_class(game, "minion1");
  row.minion2 = c.monster_class(game, "minion2");
  row.velocity = c.integer("Velocity");
  row.run = c.integer("Run");
  row.is_spawn = c.flag("isSpawn");
  row.killable = c.flag("killable");
  row.is_melee = c.flag("isMelee");
  row.opendoors = c.flag("opendoors");
  row.nomultishot = c.flag("nomultishot");
  row.align = c.integer("Align");
  row.rangedtype = c.flag("rangedtype");
  row.l_undead = c.flag("lUndead");
  row.undead = c.flag("hUndead") || row.l_undead;
  row.demon = c.flag("demon");
  row.zoo = c.flag("zoo");
  row.miss_a1 = c.owned("MissA1");
  row.miss_a2 = c.owned("MissA2");
  row.miss_s1 = c.owned("MissS1");
  row.miss_c = c.owned("MissC");
  for (int n = 1; n <= 8; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    row.skill[i] = c.owned(numbered("Skill", n));
    row.skill_mode[i] = c.owned(numbered("Sk", n, "mode"));
    row.skill_level[i] = c.integer(numbered("Sk", n, "lvl"));
  }
  row.trans_lvl = c.integer("TransLvl");
  row.spawn = c.owned("spawn");
  row.spawnmode = c.owned("spawnmode");
  row.spawnx = c.integer("spawnx");
  row.spawny = c.integer("spawny");
  row.place_spawn_class = c.flag("placespawn") ? c.monster_class(game, "spawn") : -1;
  row.mon_sound = c.owned("MonSound");
  row.u_mon_sound = c.owned("UMonSound");
  for (int n = 1; n <= 3; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    row.element_mode[i] = c.owned(numbered("El", n, "Mode"));
    row.element_type[i] = monster_element_code(c.text(numbered("El", n, "Type")));
  }
  row.threat = c.integer("threat");
  row.damageregen = c.integer("damageregen");
  row.switchai = c.flag("switchai");
  row.interact = c.flag("interact");
  row.noaura = c.flag("noaura");

  if (const auto it = mon_prop_index.find(c.owned("MonProp")); it != mon_prop_index.end()) {
    read_props(row, Cells{mon_prop, it->second});
  }
  row.level = c.integers3("Level");
  for (std::size_t d = 0; d < 3; ++d) row.difficulty[d] = read_difficulty(c, kDifficultySuffix[d]);
  row.treasure_class2 = c.texts3("TreasureClass2");
  row.treasure_class3 = c.texts3("TreasureClass3");
  row.treasure_class4 = c.texts3("TreasureClass4");
  if (const auto it = mon_stats2_index.find(c.owned("MonStatsEx")); it != mon_stats2_index.end()) {
    read_mon_stats2(row, Cells{mon_stats2, it->second});
  }
  return row;
}

}  // namespace

std::int32_t monster_element_code(std::string_view cell) {
  static constexpr std::array<std::string_view, 5> kElements = {"fire", "ltng", "cold", "pois",
                                                                "mag"};
  const std::string_view name = cell == "frze" ? "cold" : cell;
  for (std::size_t i = 0; i < kElements.size(); ++i) {
    if (kElements[i] == name) return static_cast<std::int32_t>(i);
  }
  if (cell.empty()) return -1;
  return cell == "rand" ? -3 : -2;
}

void load_monster_tables(GameData& game, mpq::Stack& stack) {
  const TextTable mon_stats = rules::read_excel_table(stack, "MonStats");
  const TextTable mon_stats2 = rules::read_excel_table(stack, "MonStats2");
  const TextTable mon_lvl = rules::read_excel_table(stack, "MonLvl");
  const TextTable levels = rules::read_excel_table(stack, "Levels");
  const TextTable objgroup = rules::read_excel_table(stack, "objgroup");
  const TextTable objects = rules::read_excel_table(stack, "objects");
  load_object_subclasses(game, objects);
  internal::load_expfield(game, stack);
  if (mon_stats.row_count() == 0 || mon_stats2.row_count() == 0) return;

  internal::load_object_groups(game, objgroup);
  const RowIndex mon_stats2_index = make_row_index(mon_stats2);
  const TextTable mon_prop = rules::read_excel_table(stack, "MonProp");
  const RowIndex mon_prop_index = make_row_index(mon_prop);

  const std::size_t count = mon_stats.row_count();
  const auto id = mon_stats.column("Id");
  for (std::size_t k = 0; k < count; ++k) {
    game.mon_stats_ids.try_emplace(std::string(mon_stats.cell(k, id)),
                                   static_cast<std::int32_t>(k));
  }
  game.mon_stats.assign(count, MonStatsRow{});
  game.monster_looks.assign(count, UnitGraphics{});
  for (std::size_t k = 0; k < count; ++k) {
    game.mon_stats[k] = read_mon_stats_row(game, Cells{mon_stats, k}, mon_stats2, mon_stats2_index,
                                           mon_prop, mon_prop_index);
    game.monster_looks[k] = make_monster_look(game, mon_stats, mon_stats2, mon_stats2_index, k);
  }

  internal::load_mon_levels(game, mon_lvl);
  internal::load_mon_sounds(game, rules::read_excel_table(stack, "MonSounds"));
  // The missile choice reads the monster rows' missile names.
  load_missiles(game, stack);

  game.monster_classes.clear();
  for (std::size_t k = 0; k < count; ++k) {
    if (mon_stats.cell(k, id) != "Expansion") game.monster_classes.push_back(k);
  }
  internal::load_unique_tables(game, stack);
  load_level_monsters(game, levels);
  game.monster_is_npc.assign(count, false);
  for (std::size_t k = 0; k < count; ++k) game.monster_is_npc[k] = Cells{mon_stats, k}.flag("npc");
  internal::load_mon_equip(game, rules::read_excel_table(stack, "MonEquip"));
  if (!game.super_uniques.empty()) {
    log_info(
        "  not implemented: unique mods 14, 34 (none random; 24, 40 and 41 are never applied)");
  }
  internal::load_movement_rates(game);
}

}  // namespace krv::game
