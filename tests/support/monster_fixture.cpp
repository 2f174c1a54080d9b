// A game data record with a few monster classes, round MonLvl percents, unique-mod constants,
// name parts and champion strings, for the monster creation and promotion rules.
#include "support/monster_fixture.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "game/data/cof.hpp"

namespace krv::test {

namespace {

using game::MonStatsRow;

void set_all_difficulties(MonStatsRow& row, const MonStatsRow::Difficulty& values) {
  for (auto& d : row.difficulty) d = values;
}

MonStatsRow plain_row() {
  MonStatsRow row;
  row.id = "brute";
  row.base_id = kPlainClass;
  row.level = {5, 10, 15};
  row.killable = true;
  row.damageregen = 2048;
  MonStatsRow::Difficulty v;
  v.min_hp = 10;
  v.max_hp = 10;
  v.ac = 10;
  v.exp = 7;
  v.a1_min_d = 2;
  v.a1_max_d = 4;
  v.a1_th = 50;
  v.a2_min_d = 1;
  v.a2_max_d = 3;
  v.a2_th = 40;
  v.s1_min_d = 5;
  v.s1_max_d = 3;
  v.s1_th = 30;
  v.resist = {0, 0, 20, 30, 40, 50};
  v.elements[0] = {0, 1, 2, 25};
  v.elements[1] = {40, 3, 0, 10};
  set_all_difficulties(row, v);
  row.element_type = {0, 1, -1};
  row.element_mode = {"A1", "XX", ""};
  row.component_choices[0] = {"hda", "hdb"};
  row.component_choices[3] = {"ra1", "ra2", "ra3"};
  row.component_choices[5] = {"rh1"};
  row.component_choice_count[0] = 2;
  row.component_choice_count[3] = 3;
  row.component_choice_count[5] = 4;
  row.total_pieces = 3;
  for (auto& props : row.props) {
    props = {{"ias", "", 20, 20, 0}, {"fhr", "", 5, 9, 50}};
  }
  return row;
}

}  // namespace

game::GameData make_monster_game() {
  game::GameData g;
  g.mon_stats.assign(kTraitClass + 1, MonStatsRow{});
  g.mon_stats[kPlainClass] = plain_row();

  MonStatsRow walker = plain_row();
  walker.id = "walker";
  walker.base_id = kWalkerClass;
  walker.velocity = 12;
  for (auto& d : walker.difficulty) d.resist = {0, 10, 60, 30, 70, 0};
  g.mon_stats[kWalkerClass] = walker;

  MonStatsRow tall = plain_row();
  tall.id = "tall";
  tall.base_id = 118;
  for (auto& d : tall.difficulty) d.resist = {0, 0, 100, 30, 120, 0};
  g.mon_stats[kTallClass] = tall;

  for (const std::int32_t cls : {kVariantClassA, kVariantClassB}) {
    MonStatsRow row = plain_row();
    row.base_id = cls;
    row.component_choice_count = {};
    row.component_choice_count[10] = 4;
    row.component_choice_count[11] = 4;
    row.component_choices[10] = {"s3a", "s3b", "s3c", "s3d"};
    row.component_choices[11] = {"s4a", "s4b", "s4c", "s4d"};
    g.mon_stats[static_cast<std::size_t>(cls)] = row;
  }
  MonStatsRow trait = plain_row();
  trait.base_id = kTraitClass;
  g.mon_stats[kTraitClass] = trait;

  g.monster_looks.assign(g.mon_stats.size(), game::UnitGraphics{});
  g.monster_looks[kPlainClass].name = "Brute";
  g.monster_looks[kPlainClass].components[0] = "hd0";
  g.monster_looks[kPlainClass].components[5] = "rh0";
  g.monster_looks[kPlainClass].shape = {3, 4, 0x0C01};
  g.monster_looks[kWalkerClass].name = "Walker";
  g.monster_looks[kTallClass].name = "Tall One";

  for (std::int32_t l = 0; l <= 30; ++l) {
    game::MonLvlRow r;
    r.ac.fill(100 + 10 * l);
    r.th.fill(100 + 10 * l);
    r.dm.fill(100 + 10 * l);
    r.hp.fill(100 * l);
    r.xp.fill(100 * l);
    g.mon_levels.push_back(r);
  }
  g.level_monster_levels.resize(kLevelId + 1);
  g.level_monster_levels[kLevelId].mon_lvl1_ex = 12;
  g.level_monster_levels[kLevelId].mon_lvl2_ex = 13;
  g.level_monster_levels[kLevelId].mon_lvl3_ex = 14;

  g.items.properties["ias"] = {{1, 93, 0}};
  g.items.properties["fhr"] = {{1, 99, 0}};
  game::MonEquipRow equip;
  equip.monster = kPlainClass;
  equip.level = 0;
  equip.oninit = true;
  equip.item = {"ssd ", "    ", "    "};
  equip.loc = {4, 3, 0};
  g.mon_equip = {equip};
  g.mon_equip_first.assign(g.mon_stats.size(), -1);
  g.mon_equip_first[kPlainClass] = 0;

  auto& c = g.mon_umod_constants;
  const std::array<std::int32_t, 16> first = {0,   10,  20, 30, 100, 150, 200, 200,
                                              250, 300, 50, 40, 20,  30,  25,  35};
  std::copy(first.begin(), first.end(), c.begin());
  for (std::size_t d = 0; d < 3; ++d) {
    c[16 + d] = static_cast<std::int32_t>(4 + d);
    c[19 + d] = static_cast<std::int32_t>(8 + d);
    c[22 + d] = static_cast<std::int32_t>(12 + d);
    c[25 + d] = static_cast<std::int32_t>(16 + d);
    c[28 + d] = static_cast<std::int32_t>(20 + d);
    c[31 + d] = static_cast<std::int32_t>(40 + d);
  }

  g.has_patch = true;
  // The patch table holds the ids from 10000 on, by their offset.
  g.patch_strings.by_index_map[11072 - 10000] = u"%1 the %0 (%s)";
  g.patch_strings.by_index_map[11087 - 10000] = u"Champion";
  g.patch_strings.by_index_map[11084 - 10000] = u"Wraith";
  g.strings.by_index_map[3220] = u"Ghostly";
  g.unique_name_parts[0] = {"Grim", "Vile"};
  g.unique_name_parts[1] = {"Maw", "Fang"};
  g.unique_name_parts[2] = {"the Hungry"};
  return g;
}

void set_unit_cof(const game::GameData& game, const game::UnitGraphics& unit, std::string_view mode,
                  std::int32_t speed, std::int32_t frames, std::int32_t action_frame) {
  const game::CofInfo& cached = game::unit_cof(game, unit, mode);
  for (auto& [key, info] : game.cof_cache) {
    if (&info != &cached) continue;
    info.anim_speed = speed;
    info.anim_frames = frames;
    info.action_frame = action_frame;
    info.cof_speed = 0;
    info.cof_frames = 0;
  }
}

}  // namespace krv::test
