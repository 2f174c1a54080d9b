#include "game/data/monster_tables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/mpq/stack.hpp"
#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_table.hpp"
#include "game/data/text_table.hpp"
#include "game/data/utilities.hpp"
#include "game/world/open_game_data.hpp"
#include "support/log_capture.hpp"
#include "support/mpq_writer.hpp"
#include "support/sample_install.hpp"
#include "support/sample_level_tables.hpp"
#include "support/tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using krv::test::MpqEntry;
using Header = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

MpqEntry excel(const std::string& name, const Header& header, const Rows& rows) {
  return {"data\\global\\excel\\" + name + ".txt",
          krv::test::to_bytes(krv::test::make_tsv(header, rows))};
}

// One MonStats2 row, enough for the loader to go past its early stop.
MpqEntry one_mon_stats2() { return excel("MonStats2", {"Id"}, {{"none"}}); }

// A game data record loaded from the given tables; anim data and strings may be set first.
struct Loaded {
  krv::test::TempDir dir;
  GameData game;
  std::vector<MpqEntry> files;

  explicit Loaded(std::vector<MpqEntry> entries) : files(std::move(entries)) {}

  GameData& load() {
    game.stack->add_mpq(krv::test::mpq_with(dir.path() / "t.mpq", files));
    load_monster_tables(game, *game.stack);
    return game;
  }
};

TEST(MonsterRecords, DefaultsThatAreNotZero) {
  const MonStatsRow row;
  for (const std::int32_t cls :
       {row.base_id, row.next_in_class, row.minion1, row.minion2, row.place_spawn_class}) {
    EXPECT_EQ(cls, -1);
  }
  EXPECT_EQ(row.element_type, (std::array<std::int32_t, 3>{-1, -1, -1}));
  EXPECT_EQ(row.size_x, 2);
  EXPECT_TRUE(row.has_size);
  EXPECT_EQ(row.walk_anim_rate, 0);
  const MonEquipRow equip;
  EXPECT_EQ(equip.monster, -1);
  EXPECT_EQ(equip.item, (std::array<std::string, 3>{"    ", "    ", "    "}));
  const UnitGraphics look;
  EXPECT_EQ(look.override_mode, -1);
  EXPECT_FALSE(look.bound);
  EXPECT_EQ(look.room_seed, rules::Rng(0, 666));
}

TEST(MonsterTables, EmptyMonStats2StopsAfterTheObjectSideTables) {
  std::vector<std::uint8_t> field(65546, 7);
  Loaded l({excel("MonStats", {"Id"}, {{"a"}, {"b"}}),
            excel("MonStats2", {"Id"}, {}),
            excel("SuperUniques", {"Name", "Class"}, {{"x", "a"}}),
            excel("Levels", {"Id", "mon1"}, {{"1", "a"}}),
            excel("objects", {"Id", "SubClass"}, {{"1", "3"}, {"2", ""}}),
            excel("objgroup", {"Offset"}, {{"1"}}),
            {"data\\global\\expfield.k7", field}});
  krv::test::StreamCapture out(1);
  GameData& g = l.load();
  EXPECT_EQ(out.finish().find("not implemented"), std::string::npos);
  EXPECT_TRUE(g.mon_stats.empty());
  EXPECT_TRUE(g.monster_looks.empty());
  EXPECT_TRUE(g.mon_stats_ids.empty());
  EXPECT_TRUE(g.super_uniques.empty());
  EXPECT_TRUE(g.level_monsters.empty());
  EXPECT_TRUE(g.object_groups.empty());
  EXPECT_TRUE(g.mon_equip_first.empty());
  EXPECT_EQ(g.object_subclasses, (std::vector<std::uint8_t>{3, 0}));
  EXPECT_EQ(g.expfield.size(), 65536u);
}

TEST(MonsterTables, MonStatsCellsAndClasses) {
  Loaded l(
      {excel(
           "MonStats",
           {"Id",
            "BaseId",
            "minion1",
            "NextInClass",
            "placespawn",
            "spawn",
            "El1Type",
            "El2Type",
            "El3Type",
            "boss",
            "noRatio",
            "hUndead",
            "lUndead",
            "isSpawn",
            "Level",
            "Level(N)",
            "Level(H)",
            "aip1(N)",
            "ResFi(H)",
            "TreasureClass1(N)",
            "El1MinD(N)",
            "El3Dur(H)",
            "TreasureClass3(H)",
            "Sk2mode",
            "Sk8lvl",
            "Skill1",
            "npc",
            "MissC"},
           {{"alpha", "",   "Gamma", "ghost", "1", "gamma", "frze", "rand", "Fire", "1",
             "",      " 1", "",      "01",    "1", "2",     "3",    "4",    "5",    "tc n",
             "6",     "7",  "tc3 h", "S2",    "9", "bolt",  "1",    "spark"},
            {"beta", "alpha", "",      "", "0", "alpha", "", "mag", "fire", "", "1", "", "1", "1",
             "-3",   "x",     "12abc", "", "",  "",      "", "",    "",     "", "",  "", "",  ""},
            {"gamma", "beta", "alpha", "", "", "beta", "ltng", "pois", "cold", "", "", "1", "", "",
             "",      "",     "",      "", "", "",     "",     "",     "",     "", "", "",  "", ""},
            {"alpha", "", "", "", "", "", "", "", "", "", "", "", "", "",
             "",      "", "", "", "", "", "", "", "", "", "", "", "", ""}}),
       one_mon_stats2()});
  const GameData& g = l.load();
  ASSERT_EQ(g.mon_stats.size(), 4u);
  EXPECT_EQ(g.mon_stats_ids.at("alpha"), 0);
  EXPECT_EQ(g.monster_classes, (std::vector<std::uint64_t>{0, 1, 2, 3}));
  EXPECT_EQ(g.monster_is_npc, (std::vector<bool>{true, false, false, false}));

  struct Case {
    const char* name;
    std::int32_t got;
    std::int32_t want;
  };
  const MonStatsRow& a = g.mon_stats[0];
  const MonStatsRow& b = g.mon_stats[1];
  const MonStatsRow& c = g.mon_stats[2];
  const Case kCases[] = {
      {"empty BaseId", a.base_id, -1},
      {"minion in another case, later in the table", a.minion1, 2},
      {"unknown class", a.next_in_class, -1},
      {"placespawn", a.place_spawn_class, 2},
      {"placespawn 0", b.place_spawn_class, -1},
      {"placespawn empty", c.place_spawn_class, -1},
      {"duplicate id names the first row", b.base_id, 0},
      {"frze", a.element_type[0], 2},
      {"rand", a.element_type[1], -3},
      {"capital Fire", a.element_type[2], -2},
      {"empty element", b.element_type[0], -1},
      {"mag", b.element_type[1], 4},
      {"ltng", c.element_type[0], 1},
      {"boss or no ratio", a.boss_or_no_ratio + 2 * b.boss_or_no_ratio + 4 * c.boss_or_no_ratio, 3},
      {"undead by hUndead ' 1'", a.undead, 0},
      {"undead by lUndead", b.undead + 2 * b.l_undead, 3},
      {"undead by hUndead", c.undead + 2 * c.l_undead, 1},
      {"flag 01", a.is_spawn, 0},
      {"level by difficulty", a.level[0] * 100 + a.level[1] * 10 + a.level[2], 123},
      {"levels read like atoi", b.level[0] * 100 + b.level[1] * 10 + b.level[2], -300 + 12},
      {"aip1(N)", a.difficulty[1].aip[0], 4},
      {"ResFi(H)", a.difficulty[2].resist[2], 5},
      {"El1MinD(N)", a.difficulty[1].elements[0].min_d, 6},
      {"El3Dur(H)", a.difficulty[2].elements[2].dur, 7},
      {"Sk8lvl", a.skill_level[7], 9},
      {"no MonStats2 row keeps size 2", a.size_x * 10 + a.has_size, 21},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.got, k.want);
  }
  EXPECT_EQ(b.spawn, "alpha");
  EXPECT_EQ(a.difficulty[1].treasure_class1, "tc n");
  EXPECT_EQ(a.treasure_class3[2], "tc3 h");
  EXPECT_EQ(a.skill_mode[1], "S2");
  EXPECT_EQ(a.skill[0], "bolt");
  EXPECT_EQ(a.miss_c, "spark");
}

TEST(MonsterTables, MonPropAndMonStats2Merge) {
  std::string many = "\"";
  for (int i = 0; i < 300; ++i) many += (i ? "," : "") + std::string("c") + std::to_string(i);
  many += "\"";
  Loaded l({excel("MonStats", {"Id", "MonStatsEx", "MonProp"},
                  {{"a", "ex0", "p"}, {"b", "ex1", "P"}, {"c", "nothing", ""}}),
            excel("MonStats2", {"Id", "SizeX", "HD", "HDv", "TR", "TRv", "LG", "LGv", "BaseW"},
                  {{"ex0", "0", "0", "x,y,z", "1", "\"\"a,b\"\"", "1", many, "1hs"},
                   {"ex1", "3", "1", "", "1", ",q", "0", "", ""}}),
            excel("MonProp",
                  {"Id", "prop1", "par1", "min1", "max1", "chance1", "prop2", "prop1 (N)",
                   "prop2 (N)", "prop3 (N)", "prop4 (N)", "max4 (N)", "prop1 (H)"},
                  {{"p", "ac", "x", "1", "2", "3", "", "hp", "mana", "", "fire", "9", ""}})});
  const GameData& g = l.load();
  const MonStatsRow& a = g.mon_stats[0];
  ASSERT_EQ(a.props[0].size(), 1u);
  EXPECT_EQ(a.props[0][0].prop, "ac");
  EXPECT_EQ(a.props[0][0].par, "x");
  EXPECT_EQ(a.props[0][0].chance, 3);
  ASSERT_EQ(a.props[1].size(), 2u);
  EXPECT_EQ(a.props[1][1].prop, "mana");
  EXPECT_TRUE(a.props[2].empty());
  EXPECT_TRUE(g.mon_stats[1].props[1].empty());  // "P" is not "p"

  EXPECT_EQ(a.size_x, 1);
  EXPECT_FALSE(a.has_size);
  EXPECT_EQ(a.base_w, "1hs");
  EXPECT_EQ(a.component_choice_count[0], 3);
  EXPECT_TRUE(a.component_choices[0].empty());
  EXPECT_EQ(a.component_choices[1], (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(a.component_choice_count[2], 300 - 256);
  EXPECT_EQ(a.component_choices[2].size(), 300u);
  const MonStatsRow& b = g.mon_stats[1];
  EXPECT_EQ(b.size_x, 3);
  EXPECT_TRUE(b.has_size);
  EXPECT_EQ(b.component_choices[1], (std::vector<std::string>{"", "q"}));
  const MonStatsRow& c = g.mon_stats[2];
  EXPECT_EQ(c.size_x, 2);
  EXPECT_TRUE(c.has_size);
  EXPECT_EQ(c.component_choice_count[1], 0);
}

TEST(MonsterLooks, ShapesNamesAndComponents) {
  const Header stats_header = {"Id",       "Code",   "MonStatsEx", "npc",     "inTown",
                               "interact", "flying", "opendoors",  "NameStr", "namco",
                               "Velocity", "AI",     "hcIdx"};
  const Header ex_header = {
      "Id",  "SizeX", "SizeY", "BaseW",         "HD",        "HDv",
      "TR",  "TRv",   "RA",    "RAv",           "mWL",       "mS1",
      "mS2", "isSel", "Light", "OverlayHeight", "Utrans(H)", "compositeDeath"};
  struct Case {
    const char* name;
    std::vector<std::string> stats;  // without the Id, which is "m" + the case number
    std::int32_t size_x;
    std::int32_t size_y;
    std::uint8_t kind;
    std::uint16_t mask;
  };
  // Each case has its own MonStats2 row "e<n>" unless its MonStatsEx is "none".
  const Case kCases[] = {
      {"size 3", {"c", "e", "", "", "", "", "", "", "", "", "", "1"}, 3, 5, 2, 0x3C01},
      {"size 0", {"c", "e", "", "", "", "", "", "", "", "", "", "1"}, 0, 5, 0, 0x3C01},
      {"size 2", {"c", "e", "", "", "", "", "", "", "", "", "", "1"}, 2, 200, 1, 0x3C01},
      {"size 5", {"c", "e", "", "", "", "", "", "", "", "", "", "1"}, 5, 5, 1, 0x3C01},
      {"npc size 3", {"c", "e", "1", "", "", "", "", "", "", "", "", "1"}, 3, 5, 4, 0x3C01},
      {"npc size 0", {"c", "e", "1", "", "", "", "", "", "", "", "", "1"}, 0, 5, 0, 0x3C01},
      {"town size 2", {"c", "e", "", "1", "", "", "", "", "", "", "", "1"}, 2, 5, 3, 0x3C01},
      {"npc that interacts",
       {"c", "e", "1", "", "1", "", "", "", "", "", "", "1"},
       2,
       5,
       1,
       0x3C01},
      {"flying and opening doors",
       {"c", "e", "", "", "", "1", "1", "", "", "", "", "1"},
       2,
       5,
       1,
       0x1804},
      {"opening doors", {"c", "e", "", "", "", "", "1", "", "", "", "", "1"}, 2, 5, 1, 0x3401},
  };
  Rows stats;
  Rows ex;
  for (std::size_t n = 0; n < std::size(kCases); ++n) {
    const Case& c = kCases[n];
    std::vector<std::string> row = {"m" + std::to_string(n)};
    row.insert(row.end(), c.stats.begin(), c.stats.end());
    row[2] = "e" + std::to_string(n);
    stats.push_back(row);
    ex.push_back({"e" + std::to_string(n), std::to_string(c.size_x), std::to_string(c.size_y), "",
                  "", "", "", "", "", "", "", "", "", "", "", "", "", ""});
  }
  Loaded l({excel("MonStats", stats_header, stats), excel("MonStats2", ex_header, ex)});
  const GameData& g = l.load();
  for (std::size_t n = 0; n < std::size(kCases); ++n) {
    const Case& c = kCases[n];
    SCOPED_TRACE(c.name);
    const UnitGraphics& look = g.monster_looks[n];
    EXPECT_EQ(look.shape.shape_kind, c.kind);
    EXPECT_EQ(look.shape.shape_size, c.size_x);
    EXPECT_EQ(look.shape.collision_mask, c.mask);
    EXPECT_EQ(look.size_x, c.size_x);
    EXPECT_EQ(look.size_y, c.size_y == 200 ? -56 : c.size_y);
    EXPECT_EQ(look.folder, "monsters");
    EXPECT_EQ(look.mode, "NU");
    EXPECT_EQ(look.hc_idx, 1);
    EXPECT_EQ(look.weapon_class, "hth");
  }
}

TEST(MonsterLooks, MonStats2ChoiceNamesAndComponents) {
  Loaded l({excel("MonStats",
                  {"Id", "Code", "MonStatsEx", "NameStr", "namco", "Velocity", "AI", "interact"},
                  {{"own", "ow", "second", "Husk", "", "7", "Npc", "1"},
                   {"by row", "br", "missing", "", "Unknown key", "", "Navi", ""},
                   {"no code", "", "first", "", "", "0", "npc", ""},
                   {"past the end", "pe", "", "", "", "", "JarJar", ""}}),
            excel("MonStats2",
                  {"Id",
                   "BaseW",
                   "HD",
                   "HDv",
                   "TR",
                   "TRv",
                   "RA",
                   "RAv",
                   "S8",
                   "S8v",
                   "mWL",
                   "mS1",
                   "mS2",
                   "isSel",
                   "Light",
                   "OverlayHeight",
                   "Utrans(H)",
                   "SizeX",
                   "compositeDeath",
                   "automapCel",
                   "Height"},
                  {{"first", "",  "1", "",  "1", "\"a,b\"", "1", ",b", "0",  "zz", "1",
                    "0",     "1", "1", "4", "3", "9",       "2", "0",  "11", "12"},
                   {"second", "1hs", "1", "hd1", "0", "tr", "",  "",  "1", "\"\"", "0",
                    "1",      "0",   "1", "0",   "0", "0",  "3", "1", "0", "0"}})});
  GameData& pre = l.game;
  pre.strings.by_key["Husk"] = u"Dried\x01 Husk";
  const GameData& g = l.load();
  const UnitGraphics& own = g.monster_looks[0];
  EXPECT_EQ(own.name, "Dried Husk");
  EXPECT_EQ(own.select_name, "Dried Husk");
  EXPECT_EQ(own.weapon_class, "1hs");
  EXPECT_TRUE(own.composite_death);
  EXPECT_EQ(own.components[0], "hd1");
  EXPECT_EQ(own.components[1], "");
  EXPECT_EQ(own.components[15], "lit");
  EXPECT_EQ(own.speed, 7.0f);
  EXPECT_EQ(own.npc_kind, 1);
  EXPECT_EQ(own.mode_flags, 256);
  EXPECT_TRUE(own.interact);
  EXPECT_EQ(own.shape.shape_kind, 2);

  // "missing" names no MonStats2 row: row 1 of MonStats2 ("second") is taken by number.
  const UnitGraphics& by_row = g.monster_looks[1];
  EXPECT_EQ(by_row.name, "Unknown key");
  EXPECT_EQ(by_row.weapon_class, "1hs");
  EXPECT_EQ(by_row.speed, 3.0f);
  EXPECT_EQ(by_row.npc_kind, 5);
  // While the row merge keeps its defaults.
  EXPECT_EQ(g.mon_stats[1].size_x, 2);
  EXPECT_EQ(g.mon_stats[1].base_w, "");

  const UnitGraphics& no_code = g.monster_looks[2];
  EXPECT_EQ(no_code.weapon_class, "");
  for (const auto& component : no_code.components) EXPECT_EQ(component, "");
  EXPECT_EQ(no_code.speed, 0.0f);
  EXPECT_EQ(no_code.npc_kind, 0);
  EXPECT_EQ(no_code.name, "");
  EXPECT_EQ(no_code.mode_flags, 4 + 512);
  EXPECT_EQ(no_code.light, 4);
  EXPECT_EQ(no_code.overlay_height, 2);
  EXPECT_EQ(no_code.utrans[2], 9);
  EXPECT_EQ(no_code.automap, 11);
  EXPECT_EQ(no_code.height, 12);

  // A row past the end of MonStats2 reads empty cells.
  const UnitGraphics& past = g.monster_looks[3];
  EXPECT_EQ(past.weapon_class, "hth");
  EXPECT_EQ(past.components[0], "");
  EXPECT_EQ(past.overlay_height, -1);
  EXPECT_EQ(past.npc_kind, 4);
  EXPECT_EQ(past.shape.shape_kind, 0);
}

TEST(MonsterLooks, ComponentListsOfTheFirstRow) {
  Loaded l({excel("MonStats", {"Id", "Code", "MonStatsEx"}, {{"a", "aa", "first"}}),
            excel("MonStats2", {"Id", "HD", "HDv", "TR", "TRv", "RA", "RAv"},
                  {{"first", "1", "", "1", "\"a,b\"", "1", ",b"}})});
  const UnitGraphics& look = l.load().monster_looks[0];
  EXPECT_EQ(look.components[0], "lit");
  EXPECT_EQ(look.components[1], "a");
  EXPECT_EQ(look.components[3], "lit");
}

TEST(MonsterLooks, OverlayHeightWrapsBelowTheLowestValue) {
  struct Case {
    const char* cell;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"0", -1}, {"3", 2}, {"-2147483648", 2147483647}, {"2147483647", 2147483646}};
  Rows stats;
  Rows ex;
  for (std::size_t n = 0; n < std::size(kCases); ++n) {
    stats.push_back({"m" + std::to_string(n), "e" + std::to_string(n)});
    ex.push_back({"e" + std::to_string(n), kCases[n].cell});
  }
  Loaded l({excel("MonStats", {"Id", "MonStatsEx"}, stats),
            excel("MonStats2", {"Id", "OverlayHeight"}, ex)});
  const GameData& g = l.load();
  for (std::size_t n = 0; n < std::size(kCases); ++n) {
    SCOPED_TRACE(kCases[n].cell);
    EXPECT_EQ(g.monster_looks[n].overlay_height, kCases[n].want);
  }
}

TEST(ScaleStatToShort, Cases) {
  struct Case {
    bool same;
    std::uint32_t a;
    std::int16_t b;
    std::int16_t c;
    std::uint32_t want;
  };
  const Case kCases[] = {
      {false, 1000, 12, 6, 2000},  {true, 40000, 1, 1, 32767}, {false, 256, 5, 0, 256},
      {false, 256, -1, 6, 32767},  {false, 256, 5, -2, 256},   {true, 100, 9, 3, 100},
      {false, 90000, 1, 3, 30000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + "/" + std::to_string(c.c));
    EXPECT_EQ(scale_stat_to_short(c.same, c.a, c.b, c.c), c.want);
  }
}

TEST(MovementRates, ClassesAroundTheRunClassAndLateBases) {
  // 411 rows: 400 and 405 are bases of code "bs"; row 5 names the later base 400.
  Rows rows;
  for (int k = 0; k < 411; ++k) {
    std::string base;
    std::string velocity = "6";
    std::string run = "9";
    if (k == 5) base = "m400";
    if (k == 409 || k == 410) {
      base = "m405";
      velocity = "8";
      run = "16";
    }
    if (k == 405 || k == 400) {
      velocity = "4";
      run = "8";
    }
    const std::string code = k == 400 || k == 405 ? "bs" : "c" + std::to_string(k);
    rows.push_back({"m" + std::to_string(k), code, base, velocity, run, "ex"});
  }
  Loaded l({excel("MonStats", {"Id", "Code", "BaseId", "Velocity", "Run", "MonStatsEx"}, rows),
            excel("MonStats2", {"Id", "BaseW"}, {{"ex", "hth"}})});
  l.game.anim_data["BSWLHTH"] = {100, 8, 0};
  l.game.anim_data["BSRNHTH"] = {300, 8, 0};
  const GameData& g = l.load();
  struct Case {
    std::size_t cls;
    std::int32_t walk;
    std::int32_t run;
  };
  const Case kCases[] = {
      {0, 256, 128},   // its own base without animation data: 256 unscaled, half of it to run
      {5, 150, 0},     // base 400 comes later: its walk rate is still 0 when row 5 runs
      {400, 100, 50},  // its own base: unscaled, half its walk rate as run source
      {405, 100, 50},  {409, 200, 100},  // below 410: half the base's walk rate, scaled by 16 / 8
      {410, 200, 600},                   // from 410 on: the base's RN speed, scaled by 16 / 8
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cls);
    EXPECT_EQ(g.mon_stats[c.cls].walk_anim_rate, c.walk);
    EXPECT_EQ(g.mon_stats[c.cls].run_anim_rate, c.run);
  }
  EXPECT_EQ(monster_anim_rate(g, 400, "WL"), 100);
  EXPECT_EQ(monster_anim_rate(g, 400, "DT"), 256);
  EXPECT_EQ(monster_anim_rate(g, 411, "WL"), 256);
  EXPECT_EQ(monster_anim_rate(g, -1, "WL"), 256);
}

TEST(MonsterTables, LevelsSoundsAndEquipment) {
  Rows levels;
  for (int l = 1; l <= 110; ++l) {
    levels.push_back(
        {std::to_string(l), std::to_string(l), std::to_string(l * 2), "", "", "", "", ""});
  }
  levels.push_back({"201", "9", "9", "9", "9", "9", "9", "9"});
  levels.push_back({"-1", "9", "9", "9", "9", "9", "9", "9"});
  levels.push_back({"7", "70", "71", "72", "73", "74", "75", "76"});
  Loaded l({excel("MonStats", {"Id"}, {{"husk"}, {"imp"}}), one_mon_stats2(),
            excel("MonLvl",
                  {"Level", "L-AC", "L-AC(N)", "L-TH(H)", "L-HP", "L-DM", "L-XP(H)", "AC"}, levels),
            excel("MonSounds", {"Id", "Attack1", "HitSound", "Att1Del", "FsPrb", "Footstep"},
                  {{"s", "bang", "nope", "4", "5", ""}, {"s", "bang", "bang", "8", "8", "bang"}}),
            excel("MonEquip",
                  {"monster", "level", "oninit", "item1", "loc1", "mod1", "item2", "loc2", "item3",
                   "loc3"},
                  {{"imp", "3", "01", "axe", "rarm", "2", "nop", "larm", "", "feet"},
                   {"Husk", "1", "0", "longer", "tors", "", "", "", "", ""},
                   {"husk", "1", "", "", "", "", "", "", "", ""},
                   {"imp", "4", "2", "axe  ", "head", "", "", "", "", ""}})});
  l.game.sound_ids["bang"] = 12;
  l.game.items.base_items["axe"];
  const GameData& g = l.load();

  ASSERT_EQ(g.mon_levels.size(), 111u);
  EXPECT_EQ(g.mon_levels[0].ac, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(g.mon_levels[110].ac, (std::array<std::int32_t, 3>{110, 220, 0}));
  EXPECT_EQ(g.mon_levels[7].ac, (std::array<std::int32_t, 3>{70, 71, 0}));
  EXPECT_EQ(g.mon_levels[7].th[2], 72);
  EXPECT_EQ(g.mon_levels[7].xp[2], 75);
  EXPECT_EQ(g.mon_levels[7].hp[0], 73);

  ASSERT_EQ(g.mon_sounds.size(), 1u);
  const MonSoundsRow& s = g.mon_sounds.at("s");
  EXPECT_EQ(s.attack1, 12);
  EXPECT_EQ(s.hit_sound, 0);
  EXPECT_EQ(s.att1_del, 4);
  EXPECT_EQ(s.fs_prb, 5);
  EXPECT_EQ(s.footstep, 0);

  ASSERT_EQ(g.mon_equip.size(), 4u);
  EXPECT_EQ(g.mon_equip_first, (std::vector<std::int32_t>{2, 0}));
  const MonEquipRow& imp = g.mon_equip[0];
  EXPECT_EQ(imp.monster, 1);
  EXPECT_TRUE(imp.oninit);
  EXPECT_EQ(imp.item, (std::array<std::string, 3>{"axe ", "    ", "    "}));
  EXPECT_EQ(imp.loc, (std::array<std::int32_t, 3>{4, 0, 9}));
  EXPECT_EQ(imp.mod[0], 2);
  const MonEquipRow& other_case = g.mon_equip[1];
  EXPECT_EQ(other_case.monster, -1);
  EXPECT_EQ(other_case.item[0], "    ");  // "longer" is cut to "long", then no base item
  EXPECT_EQ(other_case.loc[0], 0);
  EXPECT_EQ(g.mon_equip[2].item, (std::array<std::string, 3>{"    ", "    ", "    "}));
  EXPECT_EQ(g.mon_equip[3].item[0], "axe ");
  EXPECT_TRUE(g.mon_equip[3].oninit);
}

TEST(MonsterTables, UniqueMonsterTables) {
  Loaded l({excel("MonStats", {"Id"}, {{"husk"}}), one_mon_stats2(),
            excel("SuperUniques",
                  {"Name", "superUnique", "Class", "Mod1", "Mod2", "Mod3", "TC(H)", "Utrans(N)",
                   "AutoPos", "Stacks", "MonSound", "MinGrp"},
                  {{"Jaw", "Jaw", "Husk", "5", "0", "8", "tc h", "4", "2", "0", "ms", "3"},
                   {"skip", "Expansion", "husk", "", "", "", "", "", "", "", "", ""},
                   {"No text", "Nameless", "nobody", "-1", "7", "", "", "", "", "1", "", ""}}),
            excel("UniquePrefix", {"Name"}, {{"Grim"}}),
            excel("UniqueSuffix", {"x", "Name"},
                  {{"1", "Maw"}, {"1", ""}, {"1", "Expansion"}, {"1", "Fang"}}),
            excel("UniqueAppellation", {"Name", "x"}, {{"", "1"}}),
            excel("MonUMod",
                  {"id", "uniquemod", "enabled", "champion", "constants", "cpick (N)", "upick (H)",
                   "upick(H)", "exclude1"},
                  {{"0", "a", "01", "yes", "5", "3", "4", "9", "fire"},
                   {"1", "Expansion", "1", "1", "6", "", "", "", ""},
                   {"40", "b", "1", "", "7", "", "", "", ""},
                   {"-1", "c", "", "", "8", "", "", "", ""},
                   {"33", "d", "", "", "9", "", "", "", ""},
                   {"0", "e", "", "", "10", "", "", "", ""}})});
  l.game.strings.by_key["Jaw"] = u"Gravel Jaw";
  l.game.strings.by_key["Grim"] = u"Grim";
  l.game.strings.by_index_map[1721] = u"%s %s";
  l.game.patch_strings.by_index_map[1722] = u"patched";
  krv::test::StreamCapture out(1);
  const GameData& g = l.load();
  EXPECT_NE(out.finish().find("  not implemented: unique mods 14, 34 (none random; 24, 40 and 41 "
                              "are never applied)\n"),
            std::string::npos);

  ASSERT_EQ(g.super_uniques.size(), 2u);
  const SuperUniquesRow& jaw = g.super_uniques[0];
  EXPECT_EQ(jaw.name, "Gravel Jaw");
  EXPECT_EQ(jaw.monster_class, 0);
  EXPECT_EQ(jaw.mods, (std::vector<std::int32_t>{5, 8}));
  EXPECT_EQ(jaw.tc[2], "tc h");
  EXPECT_EQ(jaw.utrans[1], 4);
  EXPECT_TRUE(jaw.auto_pos);
  EXPECT_FALSE(jaw.stacks);
  EXPECT_EQ(jaw.mon_sound, "ms");
  EXPECT_EQ(jaw.min_grp, 3);
  const SuperUniquesRow& nameless = g.super_uniques[1];
  EXPECT_EQ(nameless.name, "No text");
  EXPECT_EQ(nameless.monster_class, -1);
  EXPECT_EQ(nameless.mods, (std::vector<std::int32_t>{7}));
  EXPECT_TRUE(nameless.stacks);

  EXPECT_EQ(g.unique_name_parts[0], (std::vector<std::string>{"Grim"}));
  EXPECT_EQ(g.unique_name_parts[1], (std::vector<std::string>{"Maw", "Fang"}));
  EXPECT_TRUE(g.unique_name_parts[2].empty());
  EXPECT_EQ(g.unique_name_formats[0], "%s %s");
  EXPECT_EQ(g.unique_name_formats[1], "");  // 1722 is looked up in the main table only

  ASSERT_EQ(g.mon_umods.size(), 5u);
  EXPECT_TRUE(g.mon_umods[0].enabled);
  EXPECT_FALSE(g.mon_umods[0].champion);
  EXPECT_EQ(g.mon_umods[0].cpick[1], 3);
  EXPECT_EQ(g.mon_umods[0].upick[2], 4);
  EXPECT_EQ(g.mon_umods[0].exclude1, "fire");
  EXPECT_EQ(g.mon_umods[1].id, 40);
  EXPECT_EQ(g.mon_umods[2].id, -1);
  EXPECT_EQ(g.mon_umod_constants[0], 10);
  EXPECT_EQ(g.mon_umod_constants[1], 0);
  EXPECT_EQ(g.mon_umod_constants[33], 9);
}

TEST(FindStringById, TablesByRange) {
  GameData g;
  g.strings.by_index_map[5] = u"main";
  g.strings.by_index_map[6] = u"";
  g.patch_strings.by_index_map[5] = u"patch";
  g.expansion_strings.by_index_map[5] = u"expansion";
  struct Case {
    std::uint32_t id;
    bool has_patch;
    const char16_t* want;  // null when absent
  };
  const Case kCases[] = {
      {5, true, u"main"},         {6, true, nullptr},      {7, true, nullptr},
      {10005, true, u"patch"},    {10005, false, nullptr}, {20005, false, u"expansion"},
      {65536 + 5, true, u"main"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    g.has_patch = c.has_patch;
    const auto text = find_string_by_id(g, c.id);
    if (c.want == nullptr) {
      EXPECT_FALSE(text);
    } else {
      ASSERT_TRUE(text);
      EXPECT_EQ(*text, c.want);
    }
  }
}

TEST(MonsterTables, LevelListsObjectGroupsAndExpfield) {
  struct Field {
    std::size_t size;
    std::size_t kept;
  };
  const Field kFields[] = {{65545, 0}, {65546, 65536}, {70000, 65536}};
  for (const Field& f : kFields) {
    SCOPED_TRACE(f.size);
    std::vector<std::uint8_t> field(f.size);
    for (std::size_t i = 0; i < field.size(); ++i) field[i] = static_cast<std::uint8_t>(i / 7);
    Loaded l({excel("MonStats", {"Id"}, {{"a"}}),
              one_mon_stats2(),
              {"data\\global\\expfield.k7", field}});
    const GameData& g = l.load();
    ASSERT_EQ(g.expfield.size(), f.kept);
    if (f.kept) {
      EXPECT_EQ(g.expfield.front(), static_cast<std::uint8_t>(10 / 7));
      EXPECT_EQ(g.expfield.back(), static_cast<std::uint8_t>(65545 / 7));
    }
  }

  Header levels_header = {"Id",     "MonDen",      "MonDen(H)", "MonUMax(N)", "MonWndr",
                          "NumMon", "rangedspawn", "ObjGrp0",   "ObjPrb7"};
  for (const char* prefix : {"mon", "nmon", "umon"}) {
    for (int n = 1; n <= 25; ++n) levels_header.push_back(prefix + std::to_string(n));
  }
  const auto level = [&](std::string id, std::vector<std::string> mons) {
    std::vector<std::string> row = {id, "10", "30", "5", "1", "4", "01", "300", "7"};
    row.resize(levels_header.size());
    for (std::size_t i = 0; i < mons.size(); ++i) row[9 + i] = mons[i];
    row[9 + 25 + 24] = "a";  // nmon25
    return row;
  };
  Loaded l({excel("MonStats", {"Id"}, {{"a"}, {"b"}}), one_mon_stats2(),
            excel("Levels", levels_header,
                  {level("0", {"a"}), level("1001", {"a"}), level("-5", {"a"}),
                   level("3", {"a", "nobody", "B"}), level("3", {"b"}), level("1000", {})}),
            excel("objgroup", {"Offset", "ID0", "DENSITY0", "PROB7"},
                  {{"0", "1", "2", "3"},
                   {"5", "4", "300", "6"},
                   {"3", "7", "8", "9"},
                   {"2000000000", "1", "1", "1"},
                   {"4096", "1", "1", "1"},
                   {"-2", "1", "1", "1"},
                   {"3", "10", "11", "12"}}),
            excel("objects", {"Id", "SubClass"}, {{"1", ""}, {"2", "257"}})});
  krv::test::LogCapture log;
  const GameData& g = l.load();
  ASSERT_EQ(g.level_monsters.size(), 1001u);
  const LevelMonsters& three = g.level_monsters[3];
  EXPECT_EQ(three.mon, (std::vector<std::int32_t>{0, 1, 1}));
  EXPECT_EQ(three.nmon, (std::vector<std::int32_t>{0, 0}));
  EXPECT_TRUE(three.umon.empty());
  EXPECT_EQ(three.mon_den, (std::array<std::int32_t, 3>{10, 0, 30}));
  EXPECT_EQ(three.mon_u_max, (std::array<std::int32_t, 3>{0, 5, 0}));
  EXPECT_TRUE(three.mon_wndr);
  EXPECT_FALSE(three.ranged_spawn);
  EXPECT_EQ(three.num_mon, 4);
  EXPECT_EQ(three.obj_grp[0], 44);
  EXPECT_EQ(three.obj_prb[7], 7);
  EXPECT_TRUE(g.level_monsters[0].mon.empty());
  EXPECT_TRUE(g.level_monsters[2].nmon.empty());

  // The huge offsets neither size nor fill the groups, with one warning.
  ASSERT_EQ(g.object_groups.size(), 6u);
  EXPECT_EQ(g.object_groups[5].id[0], 4);
  EXPECT_EQ(g.object_groups[5].density[0], 44);
  EXPECT_EQ(g.object_groups[5].prob[7], 6);
  EXPECT_EQ(g.object_groups[3].id[0], 10);
  for (const std::size_t empty : {1, 2, 4}) {
    EXPECT_EQ(g.object_groups[empty].id[0], 0);
    EXPECT_EQ(g.object_groups[empty].prob[7], 0);
  }
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"[WARNING] objgroup: Offset 2000000000 is above 4095; rows "
                                     "with such offsets are skipped"});
  EXPECT_EQ(g.object_subclasses, (std::vector<std::uint8_t>{0, 1}));
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(SampleMonsters, LoadsThreeClassesWithTheirLooksListsAndCofFiles) {
  krv::test::TempDir dir;
  krv::test::write_sample_install(dir.path());
  auto opened = open_game_data(dir.path(), {}, false);
  ASSERT_TRUE(opened);
  GameData& g = *opened;
  krv::test::StreamCapture out(1);
  load_monster_tables(g, *g.stack);
  load_skills(g, *g.stack);
  EXPECT_NE(out.finish().find("  not implemented: unique mods 14, 34"), std::string::npos);

  // Seven density classes follow the first three; then the town's guide, walker and vendor
  // (sample_town.cpp), and spare rows up to the boss, whose base class is its own row.
  ASSERT_EQ(g.mon_stats.size(), static_cast<std::size_t>(krv::test::kSampleMonsterIds));
  ASSERT_EQ(g.monster_looks.size(), g.mon_stats.size());
  EXPECT_EQ(g.mon_stats[10].id, "guide1");
  EXPECT_EQ(g.mon_stats[krv::test::kSampleMonsterRowsBeforeBoss].base_id, -1);
  EXPECT_EQ(g.mon_stats[krv::test::kSampleBossClass].id, krv::test::kSampleBossId);
  EXPECT_EQ(g.mon_stats[krv::test::kSampleBossClass].base_id, krv::test::kSampleBossClass);
  struct Case {
    const char* id;
    const char* name;
    std::int32_t hc_idx;
    std::uint8_t kind;
    std::uint16_t mask;
    const char* weapon;
    std::int32_t walk;
    std::int32_t run;
  };
  // Without animation data every base rate is 256; the shambler's base is the husk.
  const Case kCases[] = {
      {"husk1", "Husk", 0, 1, 0x3401, "hth", 256, 128},
      {"shambler1", "Shambling Husk", 1, 2, 0x1804, "1hs", 256 * 8 / 6, 128},
      {"imp1", "Imp", 2, 0, 0x1804, "hth", 256, 128},
  };
  for (std::size_t k = 0; k < std::size(kCases); ++k) {
    const Case& c = kCases[k];
    SCOPED_TRACE(c.id);
    const UnitGraphics& look = g.monster_looks[k];
    EXPECT_EQ(g.mon_stats[k].id, c.id);
    EXPECT_EQ(look.name, c.name);
    EXPECT_EQ(look.hc_idx, c.hc_idx);
    EXPECT_EQ(look.shape.shape_kind, c.kind);
    EXPECT_EQ(look.shape.collision_mask, c.mask);
    EXPECT_EQ(look.weapon_class, c.weapon);
    EXPECT_EQ(g.mon_stats[k].walk_anim_rate, c.walk);
    EXPECT_EQ(g.mon_stats[k].run_anim_rate, c.run);
  }
  {
    struct Row {
      const char* id;
      bool spawn;
      std::int32_t rarity, size_x, spawn_col, minion1, minion2, next, place_spawn;
      bool has_size, ranged;
      std::uint8_t hd, tr;
    };
    const Row kRows[] = {
        {"gnasher1", true, 3, 2, 2, -1, -1, 4, -1, true, false, 2, 3},
        {"gnasher2", true, 2, 2, 0, -1, -1, 3, -1, true, false, 0, 2},
        {"skulker1", true, 2, 3, 1, 6, 3, -1, -1, true, true, 3, 0},
        {"skulkling1", false, 5, 1, 3, -1, -1, -1, -1, false, false, 0, 0},
        {"brute1", true, 1, 4, 1, -1, -1, -1, -1, true, false, 0, 0},
        {"spitter1", true, 4, 2, 3, -1, -1, -1, 6, true, true, 0, 0},
        {"lurker1", true, 2, 2, 2, 4, -1, -1, -1, true, false, 0, 0},
    };
    for (std::size_t k = 0; k < std::size(kRows); ++k) {
      const Row& w = kRows[k];
      SCOPED_TRACE(w.id);
      const MonStatsRow& r = g.mon_stats[k + 3];
      EXPECT_EQ(r.id, w.id);
      EXPECT_EQ(r.is_spawn, w.spawn);
      EXPECT_EQ(r.rarity, w.rarity);
      EXPECT_EQ(r.size_x, w.size_x);
      EXPECT_EQ(r.has_size, w.has_size);
      EXPECT_EQ(r.spawn_col, w.spawn_col);
      EXPECT_EQ(r.minion1, w.minion1);
      EXPECT_EQ(r.minion2, w.minion2);
      EXPECT_EQ(r.next_in_class, w.next);
      EXPECT_EQ(r.place_spawn_class, w.place_spawn);
      EXPECT_EQ(r.rangedtype, w.ranged);
      EXPECT_EQ(r.component_choice_count[0], w.hd);
      EXPECT_EQ(r.component_choice_count[1], w.tr);
    }
  }
  ASSERT_EQ(g.super_uniques.size(), 3u);
  EXPECT_EQ(g.super_uniques[0].name, "Gravel Jaw");
  EXPECT_TRUE(g.super_uniques[1].stacks);
  EXPECT_FALSE(g.super_uniques[1].auto_pos);
  EXPECT_EQ(g.super_uniques[1].max_grp, 0);
  EXPECT_TRUE(g.super_uniques[2].auto_pos && g.super_uniques[2].stacks);
  EXPECT_EQ(g.unique_name_formats[0], "%s %s");
  EXPECT_EQ(g.mon_stats[0].props[1].size(), 1u);
  EXPECT_EQ(g.mon_levels.size(), 4u);
  // "Husk1" names no class: ids are matched as written.
  EXPECT_EQ(g.mon_equip.size(), 5u);
  std::vector<std::int32_t> equip_first(g.mon_stats.size(), -1);
  equip_first[1] = 0;
  equip_first[3] = 2;
  equip_first[5] = 4;
  EXPECT_EQ(g.mon_equip_first, equip_first);
  // Groups by their offsets: 0, 2 and the placement rules' 3 to 5.
  EXPECT_EQ(g.object_groups.size(), 6u);
  EXPECT_EQ(g.object_groups[2].density[0], 44);
  EXPECT_EQ(g.object_groups[1].id[0], 0);
  EXPECT_EQ(g.object_groups[3].id[0], 1);
  EXPECT_EQ(g.expfield.size(), 65536u);
  EXPECT_EQ(g.expfield[300], 300 % 256);

  // Levels with monster columns list the known sample monsters.
  ASSERT_EQ(g.level_monsters.size(), 137u);
  EXPECT_EQ(g.level_monsters[2].mon, (std::vector<std::int32_t>{3, 6, 1, 5, 8}));
  EXPECT_EQ(g.level_monsters[2].nmon, (std::vector<std::int32_t>{2, 5, 7}));
  EXPECT_EQ(g.level_monsters[2].umon, (std::vector<std::int32_t>{0, 9}));
  EXPECT_EQ(g.level_monsters[9].mon.size(), 14u);
  EXPECT_EQ(g.level_monsters[9].num_mon, 20);
  EXPECT_TRUE(g.level_monsters[10].ranged_spawn);
  EXPECT_FALSE(g.level_monsters[9].ranged_spawn);
  EXPECT_EQ(g.level_monsters[2].obj_prb[0], 50);
  EXPECT_TRUE(g.level_monsters[1].mon.empty());

  krv::test::LogCapture log;
  EXPECT_EQ(unit_cof(g, g.monster_looks[0], "NU").name, "HKNUHTH");
  EXPECT_EQ(unit_cof(g, g.monster_looks[1], "KB").name, "SBGH1HS");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(unit_cof(g, g.monster_looks[2], "GH").name, "");
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"[WARNING] data\\global\\monsters\\ip\\COF\\ipGHhth.cof: COF: "
                                     "truncated events"});
  const std::uint8_t components[16] = {};
  EXPECT_EQ(g.char_cof(0, 1, components).name, "AMNUHTH");
  EXPECT_EQ(g.char_cof(0, 1, components).action_frame, -1);
}

}  // namespace
}  // namespace krv::game
