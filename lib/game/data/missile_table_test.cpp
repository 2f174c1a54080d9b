#include "game/data/missile_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"
#include "support/mpq_writer.hpp"
#include "support/tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::string kExcel = "data\\global\\excel\\";

// clang-format off
const std::vector<std::string> kMissileHeader = {
    "Missile",   "Id",         "Vel",          "SubMissile1", "SubMissile2", "HitSubMissile1",
    "CltSubMissile1", "ExplosionMissile", "EType", "AnimSpeed", "Half2HSrc", "Pierce",
    "CollideKill", "TravelSound"};
// clang-format on
const std::vector<std::string> kSkillHeader = {"skill", "Id", "srvdofunc", "srvmissile",
                                               "srvmissilea"};

// A missiles row from its name, id and sub-missile names; the other cells are left empty.
std::vector<std::string> missile(std::string name, std::string id = "", std::string sub1 = "",
                                 std::string sub2 = "", std::string hit_sub = "",
                                 std::string client_sub = "", std::string explosion = "") {
  return {std::move(name),       std::move(id),       "",
          std::move(sub1),       std::move(sub2),     std::move(hit_sub),
          std::move(client_sub), std::move(explosion)};
}

MonStatsRow monster(std::string a1, std::string a2, std::string s1, std::string c) {
  MonStatsRow m;
  m.miss_a1 = std::move(a1);
  m.miss_a2 = std::move(a2);
  m.miss_s1 = std::move(s1);
  m.miss_c = std::move(c);
  return m;
}

// One field of a loaded row.
struct FieldIs {
  const char* missile;
  const char* what;
  int (*field)(const MissilesRow&);
  int value;
};

// A link of a loaded row: the name of the row it points at, or empty for null.
struct LinkIs {
  const char* missile;
  const MissilesRow* MissilesRow::*link;
  std::string target;
};

struct Case {
  const char* name;
  Rows skills;
  Rows missiles;
  std::vector<MonStatsRow> monsters;
  Rows weapons;
  Rows descs;
  std::vector<std::string> selected;
  std::map<std::string, std::string> weapon_missiles;
  std::vector<FieldIs> fields;
  std::vector<LinkIs> links;
};

// clang-format off
const Case kCases[] = {
    {"a skill with srvdofunc 149 also needs the names ending in 2, 3 and 4",
     {{"Burst", "0", "149", "", "burst1"}},
     {missile("burst1"), missile("burst2"), missile("burst3"), missile("burst4"),
      missile("burst5")},
     {}, {}, {}, {"burst1", "burst2", "burst3", "burst4"}, {}, {}, {}},
    {"srvdofunc 148 does the same",
     {{"Burst", "0", "148", "", "burst1"}},
     {missile("burst1"), missile("burst3")},
     {}, {}, {}, {"burst1", "burst3"}, {}, {}, {}},
    {"srvdofunc 150 needs only the named missile",
     {{"Burst", "0", "150", "", "burst1"}},
     {missile("burst1"), missile("burst2")},
     {}, {}, {}, {"burst1"}, {}, {}, {}},
    {"a one-character srvmissilea gives the one-digit names",
     {{"Burst", "0", "149", "", "b"}},
     {missile("b"), missile("2"), missile("3"), missile("4"), missile("5")},
     {}, {}, {}, {"2", "3", "4", "b"}, {}, {}, {}},
    {"the SubMissile1 of the SubMissile2 of a skill's missile is needed",
     {{"Storm", "0", "", "storm"}},
     {missile("storm", "", "", "cloud"), missile("cloud", "", "drop"), missile("drop"),
      missile("other")},
     {}, {}, {}, {"cloud", "drop", "storm"}, {},
     {},
     {{"storm", &MissilesRow::sub_missile2_row, "cloud"},
      {"storm", &MissilesRow::sub_missile1_row, ""},
      {"cloud", &MissilesRow::sub_missile1_row, "drop"}}},
    {"closure passes run until nothing is added, whatever the row order",
     {{"Storm", "0", "", "storm"}},
     {missile("last"), missile("mid", "", "last"), missile("storm", "", "", "", "mid")},
     {}, {}, {}, {"last", "mid", "storm"}, {}, {},
     {{"storm", &MissilesRow::hit_sub_missile1_row, "mid"},
      {"mid", &MissilesRow::sub_missile1_row, "last"}}},
    {"a monster's MissA2 missile brings its client sub-missile but not its SubMissile1",
     {},
     {missile("spit", "", "splash", "", "", "spitfx"), missile("splash"), missile("spitfx")},
     {monster("", "spit", "", "")}, {}, {}, {"spit", "spitfx"}, {}, {},
     {{"spit", &MissilesRow::sub_missile1_row, ""},
      {"spit", &MissilesRow::clt_sub_missile1_row, "spitfx"}}},
    {"a monster's MissS1 and MissC missiles are closed under their sub-missiles",
     {},
     {missile("cast", "", "castsub"), missile("castsub"), missile("chant", "", "chantsub"),
      missile("chantsub"), missile("melee", "", "meleesub"), missile("meleesub")},
     {monster("melee", "", "cast", "chant")}, {}, {},
     {"cast", "castsub", "chant", "chantsub", "melee"}, {}, {}, {}},
    {"client sub-missiles of rows added for another row's client list are not followed",
     {{"Flare", "0", "", "flare"}},
     {missile("flare", "", "", "", "", "glow"), missile("glow", "", "", "", "", "shine", "boom"),
      missile("shine"), missile("boom")},
     {}, {}, {}, {"flare", "glow"}, {}, {},
     {{"flare", &MissilesRow::clt_sub_missile1_row, "glow"},
      {"glow", &MissilesRow::clt_sub_missile1_row, ""},
      {"glow", &MissilesRow::explosion_missile_row, ""}}},
    {"an explosion missile comes with the row that names it",
     {{"Bomb", "0", "", "bomb"}},
     {missile("bomb", "", "", "", "", "", "blast"), missile("blast")},
     {}, {}, {}, {"blast", "bomb"}, {}, {},
     {{"bomb", &MissilesRow::explosion_missile_row, "blast"}}},
    {"two rows of one name: the first one is kept",
     {{"Twin", "0", "", "twin"}},
     {{"twin", "", "7"}, {"twin", "", "9"}},
     {}, {}, {}, {"twin"}, {},
     {{"twin", "vel", [](const MissilesRow& m) { return m.vel; }, 7}}, {}},
    {"fixed names and arrow are always taken; SkillDesc missiles are needed",
     {},
     {missile("arrow"), missile("trapnova"), missile("icebreaksmoke"), missile("shown"),
      missile("unused")},
     {}, {}, {{"bolt", "shown"}}, {"arrow", "icebreaksmoke", "shown", "trapnova"}, {}, {}, {}},
    {"weapons map their missile type to the missile of that Id; the first weapon of a type wins",
     {},
     {missile("shaft", "5"), missile("blade", "6"), missile("spare", "0")},
     {},
     {{"xbow", "5"}, {"bow2", "5"}, {"club", "0"}, {"rock", "-3"}, {"axe", "6"}},
     {}, {"blade", "shaft"}, {{"axe", "blade"}, {"xbow", "shaft"}}, {}, {}},
    {"a later Missiles row of the same Id takes the weapon over",
     {},
     {missile("shaft", "5"), missile("shaft2", "5")},
     {}, {{"xbow", "5"}}, {}, {"shaft", "shaft2"}, {{"xbow", "shaft2"}}, {}, {}},
    {"cell conversions",
     {{"Cells", "0", "", "cells"}},
     {{"cells", "3", "", "", "", "", "", "", "frze", "0", "2", "2", "", "whoosh"},
      {"fire", "", "", "", "", "", "", "", "Fire", "", "", "1", "1", "missing"}},
     {monster("fire", "", "", "")}, {}, {}, {"cells", "fire"}, {},
     {{"cells", "e_type", [](const MissilesRow& m) { return m.e_type; }, 2},
      {"fire", "e_type", [](const MissilesRow& m) { return m.e_type; }, -1},
      {"cells", "anim_speed", [](const MissilesRow& m) { return m.anim_speed; }, 1},
      {"fire", "anim_speed", [](const MissilesRow& m) { return m.anim_speed; }, 1},
      {"cells", "anim_len", [](const MissilesRow& m) { return m.anim_len; }, 1},
      {"cells", "half_2h_src", [](const MissilesRow& m) { return int{m.half_2h_src}; }, 1},
      {"cells", "pierce", [](const MissilesRow& m) { return int{m.pierce}; }, 0},
      {"fire", "pierce", [](const MissilesRow& m) { return int{m.pierce}; }, 1},
      {"cells", "collide_kill", [](const MissilesRow& m) { return int{m.collide_kill}; }, 0},
      {"fire", "collide_kill", [](const MissilesRow& m) { return int{m.collide_kill}; }, 1},
      {"cells", "travel_sound", [](const MissilesRow& m) { return m.travel_sound; }, 12},
      {"fire", "travel_sound", [](const MissilesRow& m) { return m.travel_sound; }, 0},
      {"cells", "id", [](const MissilesRow& m) { return m.id; }, 3},
      {"cells", "hit_shift", [](const MissilesRow& m) { return m.hit_shift; }, 0},
      {"cells", "dmg_calc1_index", [](const MissilesRow& m) { return m.dmg_calc1_index; }, -1}},
     {}},
};
// clang-format on

class MissileTable : public ::testing::Test {
 protected:
  GameData load(const Case& c) {
    GameData game;
    game.mon_stats = c.monsters;
    game.sound_ids = {{"whoosh", 12}};
    const auto mpq = test::mpq_with(
        dir_ / ("m" + std::to_string(++archives_) + ".mpq"),
        {{kExcel + "Missiles.txt", test::to_bytes(test::make_tsv(kMissileHeader, c.missiles))},
         {kExcel + "Skills.txt", test::to_bytes(test::make_tsv(kSkillHeader, c.skills))},
         {kExcel + "SkillDesc.txt",
          test::to_bytes(test::make_tsv({"skilldesc", "descmissile1"}, c.descs))},
         {kExcel + "weapons.txt",
          test::to_bytes(test::make_tsv({"code", "missiletype"}, c.weapons))}});
    mpq::Stack stack;
    stack.add_mpq(mpq);
    load_missiles(game, stack);
    return game;
  }

  test::TempDir dir_;
  int archives_ = 0;
};

TEST_F(MissileTable, SelectsLoadsAndLinks) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const GameData game = load(c);
    std::vector<std::string> names;
    for (const auto& [name, row] : game.missiles) {
      names.push_back(name);
      EXPECT_EQ(row.name, name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.selected);
    const std::map<std::string, std::string> weapons(game.weapon_missiles.begin(),
                                                     game.weapon_missiles.end());
    EXPECT_EQ(weapons, c.weapon_missiles);
    for (const FieldIs& f : c.fields) {
      SCOPED_TRACE(std::string(f.missile) + " " + f.what);
      const auto it = game.missiles.find(f.missile);
      ASSERT_NE(it, game.missiles.end());
      EXPECT_EQ(f.field(it->second), f.value);
    }
    for (const LinkIs& l : c.links) {
      SCOPED_TRACE(std::string(l.missile) + " -> " + l.target);
      const auto it = game.missiles.find(l.missile);
      ASSERT_NE(it, game.missiles.end());
      const MissilesRow* target = it->second.*l.link;
      if (l.target.empty()) {
        EXPECT_EQ(target, nullptr);
      } else {
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target, &game.missiles.at(l.target));
      }
    }
  }
}

TEST_F(MissileTable, MissingTablesLeaveEverythingEmpty) {
  GameData game;
  mpq::Stack stack;
  stack.add_mpq(test::mpq_with(dir_ / "empty.mpq", {{"readme.txt", test::to_bytes("x")}}));
  load_missiles(game, stack);
  EXPECT_TRUE(game.missiles.empty());
  EXPECT_TRUE(game.weapon_missiles.empty());
}

TEST(MissilesRowDefaults, DefaultRowHoldsTheTableDefaults) {
  const MissilesRow m;
  EXPECT_EQ(m.id, -1);
  EXPECT_EQ(m.anim_speed, 16);
  EXPECT_EQ(m.anim_len, 1);
  EXPECT_TRUE(m.collide_kill);
  EXPECT_EQ(m.e_type, -1);
  EXPECT_EQ(m.hit_shift, 8);
  EXPECT_EQ(m.dmg_calc1_index, -1);
  EXPECT_EQ(m.sub_missile1_row, nullptr);
  EXPECT_EQ(m.clt_hit_sub_missile_row[1], nullptr);
}

}  // namespace
}  // namespace krv::game
