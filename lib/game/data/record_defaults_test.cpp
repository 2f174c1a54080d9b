// The default state of every row record, as it shows in the gaps of id-indexed vectors and in
// fields a loader leaves alone.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"
#include "game/data/item_loader.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/records.hpp"
#include "game/data/skill_table.hpp"
#include "support/mpq_writer.hpp"
#include "support/tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using Ints3 = std::array<std::int32_t, 3>;

TEST(RowDefaults, EveryRowTypeStartsInItsDefaultState) {
  struct Case {
    const char* name;
    void (*check)();
  };
  const Case kCases[] = {
      {"MonStatsRow",
       [] {
         const MonStatsRow r;
         EXPECT_EQ(r.base_id, -1);
         EXPECT_EQ(r.next_in_class, -1);
         EXPECT_EQ(r.minion1, -1);
         EXPECT_EQ(r.minion2, -1);
         EXPECT_EQ(r.place_spawn_class, -1);
         EXPECT_EQ(r.element_type, (Ints3{-1, -1, -1}));
         EXPECT_EQ(r.size_x, 2);
         EXPECT_TRUE(r.has_size);
       }},
      {"MissilesRow",
       [] {
         const MissilesRow r;
         EXPECT_EQ(r.id, -1);
         EXPECT_EQ(r.anim_speed, 16);
         EXPECT_EQ(r.anim_len, 1);
         EXPECT_TRUE(r.collide_kill);
         EXPECT_EQ(r.e_type, -1);
         EXPECT_EQ(r.hit_shift, 8);
         EXPECT_EQ(r.dmg_calc1_index, -1);
         EXPECT_EQ(r.min_damage, 0);
         EXPECT_TRUE(r.name.empty());
       }},
      {"MonEquipRow",
       [] {
         const MonEquipRow r;
         EXPECT_EQ(r.monster, -1);
         EXPECT_EQ(r.item, (std::array<std::string, 3>{"    ", "    ", "    "}));
         EXPECT_EQ(r.loc, (Ints3{0, 0, 0}));
       }},
      {"BaseItemStats", [] { EXPECT_EQ(BaseItemStats{}.component, 16); }},
      {"GfxToken",
       [] {
         const GfxToken r;
         EXPECT_EQ(r.wclass, 1);
         EXPECT_EQ(r.wclass_2h, 1);
         EXPECT_EQ(r.type_row, -1);
         EXPECT_FALSE(r.armor_kind);
       }},
      {"RunesRow", [] { EXPECT_EQ(RunesRow{}.id, -1); }},
      {"CubeMainRow", [] { EXPECT_EQ(CubeMainRow{}.class_index, -1); }},
      {"Skill",
       [] {
         const rules::Skill r;
         EXPECT_EQ(r.id, -1);
         EXPECT_EQ(r.reqlevel, 1);
         EXPECT_EQ(r.maxlvl, 20);
         EXPECT_EQ(r.manashift, 8);
         EXPECT_EQ(r.hit_shift, 8);
         EXPECT_EQ(r.src_dam, 128);
         EXPECT_EQ(r.e_type, -1);
         EXPECT_EQ(r.passivestat, (std::array<std::int32_t, 5>{-1, -1, -1, -1, -1}));
         EXPECT_EQ(r.aurastat, (std::array<std::int32_t, 6>{-1, -1, -1, -1, -1, -1}));
         EXPECT_EQ(r.p_dm_elem, (Ints3{-1, -1, -1}));
         EXPECT_EQ(r.src_dam_raw, 0);
       }},
      {"OverlayRow",
       [] {
         const OverlayRow r;
         EXPECT_EQ(r.frames, 1);
         EXPECT_EQ(r.anim_rate, 16);
         EXPECT_EQ(r.trans, 3);
         EXPECT_EQ(r.xoffset, 0);
       }},
      {"StateRow",
       [] {
         const StateRow r;
         EXPECT_EQ(r.colorshift, -1);
         EXPECT_EQ(r.itemtrans, -1);
         EXPECT_EQ(r.id, -1);
         EXPECT_EQ(r.overlay_index, (std::array<std::int32_t, 5>{-1, -1, -1, -1, -1}));
         for (const OverlayRow* o : r.overlay) EXPECT_EQ(o, nullptr);
         EXPECT_EQ(r.onsound, 0);
       }},
      {"SoundRow",
       [] {
         const SoundRow r;
         EXPECT_EQ(r.volume, 255);
         EXPECT_EQ(r.block, (Ints3{-1, -1, -1}));
         EXPECT_EQ(r.group_first, 0);
         EXPECT_TRUE(r.file_name.empty());
       }},
      {"ClassSkill",
       [] {
         const ClassSkill r;
         EXPECT_EQ(r.reqlevel, 1);
         EXPECT_EQ(r.maxlvl, 20);
         EXPECT_EQ(r.prerequisite, (Ints3{-1, -1, -1}));
       }},
      {"ClassStats",
       [] {
         const ClassStats r;
         EXPECT_EQ(r.stat_per_level, 5);
         EXPECT_EQ(r.mana_regen, 120);
         EXPECT_EQ(r.life_per_level, 0);
       }},
      {"InventoryLayout",
       [] {
         const InventoryLayout r;
         EXPECT_EQ(r.inv_left, 400);
         EXPECT_EQ(r.inv_top, 60);
         EXPECT_EQ(r.grid_box_width, 29);
         EXPECT_EQ(r.grid_box_height, 29);
         EXPECT_EQ(r.grid_x, 0);
       }},
      {"BeltLayout", [] { EXPECT_EQ(BeltLayout{}.numboxes, 4); }},
      {"the general rule",
       [] {
         EXPECT_FALSE(PetTypeRow{}.automap);
         EXPECT_EQ(PetTypeRow{}.class_icons[3].mclass, 0);
         EXPECT_TRUE(PetClassIcon{}.micon.empty());
         EXPECT_EQ(SetRow{}.item_count, 0);
         EXPECT_EQ(QualityItemsRow{}.mods.size(), 0u);
         EXPECT_EQ(ClassStart{}.str, 0);
         EXPECT_TRUE(ClassStart{}.items.empty());
         EXPECT_EQ(StartItem{}.count, 0);
         EXPECT_TRUE(ClassSkillTabKeys{}.all_skills.empty());
         EXPECT_EQ(OverlayTiming{}.anim_rate, 0);
         EXPECT_EQ(WaypointEntry{}.level, 0);
       }},
      {"the game data arrays hold the defaults",
       [] {
         const GameData g;
         EXPECT_EQ(g.class_stats[6].mana_regen, 120);
         EXPECT_EQ(g.inventory_layouts[12].inv_left, 400);
         EXPECT_EQ(g.belts[0].numboxes, 4);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    c.check();
  }
}

TEST(RowDefaults, CopiesKeepLinksUnchanged) {
  const OverlayRow overlay;
  StateRow linked;
  linked.overlay[0] = &overlay;
  const StateRow copy = linked;
  EXPECT_EQ(copy.overlay[0], &overlay);
  EXPECT_EQ(copy.overlay[1], nullptr);
  StateRow moved = StateRow(linked);
  EXPECT_EQ(moved.overlay[0], &overlay);
}

TEST(RowDefaults, GapsOfIdIndexedVectorsHoldDefaultRows) {
  const test::TempDir dir;
  const std::string excel = "data\\global\\excel\\";
  const auto table = [&](const std::string& name, const std::vector<std::string>& header,
                         const std::vector<std::vector<std::string>>& rows) {
    return test::MpqEntry{excel + name + ".txt", test::to_bytes(test::make_tsv(header, rows))};
  };
  mpq::Stack stack;
  stack.add_mpq(test::mpq_with(
      dir / "gaps.mpq", {table("ItemTypes", {"Code"}, {{"weap"}}),
                         table("weapons", {"code", "type"}, {{"axe", "weap"}}),
                         table("Sounds", {"Sound", "Index", "FileName", "Volume"},
                               {{"first", "0", "a.wav", "10"}, {"third", "2", "c.wav", "20"}}),
                         table("Skills", {"skill", "Id"}, {{"Zero", "0"}, {"Three", "3"}})}));
  GameData game;
  load_item_tables(game, stack);
  load_skills(game, stack);

  ASSERT_EQ(game.sounds.size(), 3u);
  EXPECT_TRUE(game.sounds[1].file_name.empty());
  EXPECT_EQ(game.sounds[1].volume, 255);
  EXPECT_EQ(game.sounds[1].block, (Ints3{-1, -1, -1}));
  EXPECT_EQ(game.sounds[1].group_first, 0);

  ASSERT_EQ(game.skills.rows.size(), 4u);
  for (const std::size_t gap : {1u, 2u}) {
    SCOPED_TRACE(gap);
    const rules::Skill& s = game.skills.rows[gap];
    EXPECT_EQ(s.id, -1);
    EXPECT_EQ(s.reqlevel, 1);
    EXPECT_EQ(s.maxlvl, 20);
    EXPECT_EQ(s.src_dam, 128);
  }
  EXPECT_EQ(game.skills.rows[3].id, 3);
}

}  // namespace
}  // namespace krv::game
