#include "game/data/skill_table.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/log/log.hpp"
#include "common/mpq/stack.hpp"
#include "game/data/game_data.hpp"
#include "game/data/missile_table.hpp"
#include "game/world/open_game_data.hpp"
#include "support/log_capture.hpp"
#include "support/mpq_writer.hpp"
#include "support/sample_install.hpp"
#include "support/sample_skills.hpp"
#include "support/tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::string kExcel = "data\\global\\excel\\";

const std::vector<std::string> kSkillHeader = {"skill",    "Id",     "charclass", "skilldesc",
                                               "reqlevel", "maxlvl", "SrcDam",    "progressive",
                                               "decquant", "EType",  "calc1",     "passivestat1"};
const std::vector<std::string> kDescHeader = {"skilldesc",  "descline1", "desctexta1",
                                              "desccalca1", "p1dmelem",  "ddam calc1"};

// The info lines of captured standard output, without their time stamps.
std::vector<std::string> info_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const auto blank = line.find(' ');
    lines.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
  }
  return lines;
}

MissilesRow missile(std::string name, std::string dmg_calc1, std::string dmg_sym = "") {
  MissilesRow m;
  m.name = std::move(name);
  m.dmg_calc1 = std::move(dmg_calc1);
  m.dmg_sym_per_calc.text = std::move(dmg_sym);
  return m;
}

struct Case {
  const char* name;
  Rows skills;
  Rows descs;
  Rows stats;
  std::vector<MissilesRow> missiles;
  std::vector<std::string> info;
  std::vector<std::string> warnings;
  void (*check)(const GameData&);
  Rows missile_ids = {};  // Missiles table rows: Missile, Id
};

const rules::Skill& row(const GameData& g, std::size_t id) { return g.skills.rows.at(id); }

// clang-format off
const Case kCases[] = {
    {"a Skills table without rows fills and logs nothing",
     {}, {{"d", "1"}}, {{"strength", "0"}}, {}, {}, {},
     [](const GameData& g) {
       EXPECT_TRUE(g.skills.rows.empty());
       EXPECT_TRUE(g.skills.name_index.empty());
       EXPECT_TRUE(g.skills.calc_names.stat_index.empty());
     }},
    {"ids 0, 1 and 5 size the rows; the gaps hold default rows",
     {{"Zero", "0"}, {"One", "1"}, {"Five", "5"}}, {}, {}, {},
     {"  Skills: 6 rows, 0 calcs, 0 unreadable"}, {},
     [](const GameData& g) {
       ASSERT_EQ(g.skills.rows.size(), 6u);
       for (std::size_t id = 2; id <= 4; ++id) {
         const rules::Skill& s = row(g, id);
         EXPECT_EQ(s.id, -1);
         EXPECT_EQ(s.maxlvl, 20);
         EXPECT_EQ(s.reqlevel, 1);
         EXPECT_EQ(s.manashift, 8);
         EXPECT_EQ(s.hit_shift, 8);
         EXPECT_EQ(s.src_dam, 128);
         EXPECT_EQ(s.e_type, -1);
         EXPECT_EQ(s.passivestat[4], -1);
         EXPECT_EQ(s.aurastat[5], -1);
         EXPECT_EQ(s.p_dm_elem[2], -1);
         EXPECT_EQ(g.skills.get(static_cast<std::int32_t>(id)), nullptr);
       }
       EXPECT_EQ(row(g, 5).skill, "Five");
       EXPECT_EQ(g.skills.get(5), &row(g, 5));
       EXPECT_EQ(g.skills.get(6), nullptr);
       EXPECT_EQ(g.skills.get(-1), nullptr);
     }},
    {"empty and negative Ids are skipped everywhere; an Id without digits is 0",
     {{"Empty", ""}, {"Negative", "-3"}, {"Letters", "abc"}}, {}, {}, {},
     {"  Skills: 1 rows, 0 calcs, 0 unreadable"}, {},
     [](const GameData& g) {
       EXPECT_EQ(row(g, 0).skill, "Letters");
       EXPECT_EQ(g.skills.name_index.size(), 1u);
       EXPECT_EQ(g.skills.calc_names.skill_index.at("Letters"), 0);
     }},
    {"an Id above 4095 is skipped with one warning",
     {{"Huge", "2000000000"}, {"Small", "3"}}, {}, {}, {},
     {"  Skills: 4 rows, 0 calcs, 0 unreadable"},
     {"[WARNING] skill Huge: Id 2000000000 is above 4095; the row is skipped"},
     [](const GameData& g) {
       EXPECT_EQ(g.skills.rows.size(), 4u);
       EXPECT_FALSE(g.skills.name_index.contains("Huge"));
       EXPECT_FALSE(g.skills.calc_names.skill_index.contains("Huge"));
     }},
    {"reqlevel is at least 1; maxlvl is stored only above 0",
     {{"A", "0", "", "", "0", "0"},
      {"B", "1", "", "", "-4", "-1"},
      {"C", "2", "", "", "", ""},
      {"D", "3", "", "", "7", "25"}},
     {}, {}, {}, {"  Skills: 4 rows, 0 calcs, 0 unreadable"}, {},
     [](const GameData& g) {
       const std::int32_t req[] = {1, 1, 1, 7};
       const std::int32_t max[] = {20, 20, 20, 25};
       for (std::size_t id = 0; id < 4; ++id) {
         EXPECT_EQ(row(g, id).reqlevel, req[id]);
         EXPECT_EQ(row(g, id).maxlvl, max[id]);
       }
     }},
    {"cell conversions of SrcDam, flags, nonzero and element columns",
     {{"A", "0", "", "", "", "", "", "2", "2", "stun"},
      {"B", "1", "", "", "", "", "64", "1", "0", "Fire"},
      {"C", "2", "", "", "", "", "x", " 1", "-1", "cold"}},
     {}, {}, {}, {"  Skills: 3 rows, 0 calcs, 0 unreadable"}, {},
     [](const GameData& g) {
       EXPECT_EQ(row(g, 0).src_dam, 128);
       EXPECT_EQ(row(g, 0).src_dam_raw, 0);
       EXPECT_EQ(row(g, 1).src_dam, 64);
       EXPECT_EQ(row(g, 1).src_dam_raw, 64);
       EXPECT_EQ(row(g, 2).src_dam, 0);
       EXPECT_FALSE(row(g, 0).progressive);
       EXPECT_TRUE(row(g, 1).progressive);
       EXPECT_FALSE(row(g, 2).progressive);
       EXPECT_TRUE(row(g, 0).decquant);
       EXPECT_FALSE(row(g, 1).decquant);
       EXPECT_TRUE(row(g, 2).decquant);
       EXPECT_EQ(row(g, 0).e_type, 5);
       EXPECT_EQ(row(g, 1).e_type, -1);
       EXPECT_EQ(row(g, 2).e_type, 2);
     }},
    {"class lists take exact codes, in row order; a repeated Id overwrites and is listed again",
     {{"A", "0", "sor"}, {"B", "1", "amaz"}, {"C", "2", "AMA"}, {"D", "3", "ama"},
      {"E", "0", "sor"}},
     {}, {}, {}, {"  Skills: 4 rows, 0 calcs, 0 unreadable"}, {},
     [](const GameData& g) {
       EXPECT_EQ(g.skills.class_skill_ids[0], (std::vector<std::int32_t>{3}));
       EXPECT_EQ(g.skills.class_skill_ids[1], (std::vector<std::int32_t>{0, 0}));
       EXPECT_EQ(row(g, 0).skill, "E");
       // The name maps keep each name's first Id.
       EXPECT_EQ(g.skills.name_index.at("A"), 0);
       EXPECT_EQ(g.skills.name_index.at("E"), 0);
     }},
    {"two rows of one name keep the first Id in both maps",
     {{"Same", "4"}, {"Same", "2"}}, {}, {}, {}, {"  Skills: 5 rows, 0 calcs, 0 unreadable"}, {},
     [](const GameData& g) {
       EXPECT_EQ(g.skills.name_index.at("Same"), 4);
       EXPECT_EQ(g.skills.calc_names.skill_index.at("Same"), 4);
     }},
    {"description rows: found ones count their formulas; line 0 or empty reads nothing more",
     {{"A", "0", "", "da"}, {"B", "1", "", "db"}, {"C", "2", "", "dc"}, {"D", "3", "", "none"}},
     {{"da", "3", "Text", "lvl", "stun", "1"},
      {"db", "0", "Text", "lvl", "mag", ""},
      {"dc", "", "Text", "1)", "", ""}},
     {}, {}, {"  Skills: 4 rows, 2 calcs, 0 unreadable"}, {},
     [](const GameData& g) {
       EXPECT_TRUE(row(g, 0).has_desc);
       EXPECT_EQ(row(g, 0).desc_lines[0].line, 3);
       EXPECT_EQ(row(g, 0).desc_lines[0].texta, "Text");
       EXPECT_FALSE(row(g, 0).desc_lines[0].calca.empty());
       EXPECT_EQ(row(g, 0).p_dm_elem[0], -1);
       EXPECT_FALSE(row(g, 0).ddam_calc1.empty());
       EXPECT_TRUE(row(g, 1).has_desc);
       EXPECT_EQ(row(g, 1).desc_lines[0].texta, "");
       EXPECT_TRUE(row(g, 1).desc_lines[0].calca.empty());
       EXPECT_EQ(row(g, 1).p_dm_elem[0], 4);
       EXPECT_TRUE(row(g, 2).has_desc);
       EXPECT_FALSE(row(g, 3).has_desc);
       EXPECT_EQ(row(g, 3).p_dm_elem[0], -1);
     }},
    {"stat names: the first ItemStatCost row of a name wins; unknown names keep -1",
     {{"A", "0", "", "", "", "", "", "", "", "", "", "vigour"},
      {"B", "1", "", "", "", "", "", "", "", "", "", "luck"}},
     {}, {{"vigour", "7"}, {"vigour", "8"}}, {}, {"  Skills: 2 rows, 0 calcs, 0 unreadable"}, {},
     [](const GameData& g) {
       EXPECT_EQ(g.skills.calc_names.stat_index.at("vigour"), 7);
       EXPECT_EQ(row(g, 0).passivestat[0], 7);
       EXPECT_EQ(row(g, 1).passivestat[0], -1);
     }},
    {"formulas that do not compile are listed; missile formulas follow the skills",
     {{"A", "0", "", "", "", "", "", "", "", "", "1)"}, {"B", "1", "", "", "", "", "", "", "", "",
                                                        "lvl"}},
     {}, {},
     {missile("good", "mlvl"), missile("bad", "nope", "1+")},
     {"  Skills: 2 rows, 5 calcs, 3 unreadable", "  not implemented: calc A calc1: a ) with no (",
      "  not implemented: calc bad DmgSymPerCalc: an operator is missing an operand",
      "  not implemented: calc bad DmgCalc1: nope"},
     {},
     [](const GameData& g) {
       EXPECT_TRUE(row(g, 0).calc[0].empty());
       EXPECT_FALSE(row(g, 1).calc[0].empty());
       EXPECT_EQ(g.missiles.at("good").dmg_calc1_index, 1);
       EXPECT_EQ(g.missiles.at("bad").dmg_calc1_index, -1);
       EXPECT_TRUE(g.missiles.at("bad").dmg_sym_per_calc.program.empty());
     }},
    {"missile names keep their table order beside the index; a repeated name keeps its first Id",
     {{"A", "0"}}, {}, {}, {}, {"  Skills: 1 rows, 0 calcs, 0 unreadable"}, {},
     [](const GameData& g) {
       const auto& names = g.skills.calc_names;
       EXPECT_EQ(names.missile_index.at("bolt"), 4);
       EXPECT_FALSE(names.missile_index.contains("nameless"));
       EXPECT_EQ(names.missile_order,
                 (std::vector<std::pair<std::string, std::int32_t>>{
                     {"bolt", 4}, {"spark", 2}, {"ember", 4}}));
     },
     {{"bolt", "4"}, {"spark", "2"}, {"bolt", "9"}, {"nameless", ""}, {"ember", "4"}}},
};
// clang-format on

class SkillTable : public ::testing::Test {
 protected:
  void load(GameData& game, const Case& c) {
    Rows codes;
    for (const std::string& code : test::sample_skill_calc_codes()) codes.push_back({code});
    const auto mpq = test::mpq_with(
        dir_ / ("s" + std::to_string(++archives_) + ".mpq"),
        {{kExcel + "Skills.txt", test::to_bytes(test::make_tsv(kSkillHeader, c.skills))},
         {kExcel + "SkillDesc.txt", test::to_bytes(test::make_tsv(kDescHeader, c.descs))},
         {kExcel + "ItemStatCost.txt", test::to_bytes(test::make_tsv({"Stat", "ID"}, c.stats))},
         {kExcel + "skillcalc.txt", test::to_bytes(test::make_tsv({"code"}, codes))},
         {kExcel + "misscalc.txt", test::to_bytes(test::make_tsv({"code"}, {{"mpar"}, {"mlvl"}}))},
         {kExcel + "Missiles.txt",
          test::to_bytes(test::make_tsv({"Missile", "Id"}, c.missile_ids))}});
    mpq::Stack stack;
    stack.add_mpq(mpq);
    for (const MissilesRow& m : c.missiles) game.missiles.emplace(m.name, m);
    load_skills(game, stack);
  }

  test::TempDir dir_;
  int archives_ = 0;
};

TEST_F(SkillTable, LoadsRowsIndexesAndFormulas) {
  set_log_level(kLogInfo);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GameData game;
    const test::LogCapture warnings;
    test::StreamCapture out(1);
    load(game, c);
    EXPECT_EQ(info_lines(out.finish()), c.info);
    EXPECT_EQ(warnings.lines(), c.warnings);
    c.check(game);
  }
}

TEST(SampleSkills, LogTheSummaryAndTheUnreadableFormulas) {
  const test::TempDir dir;
  test::write_sample_install(dir.path());
  set_log_level(kLogInfo);
  auto game = open_game_data(dir.path(), {}, false);
  ASSERT_TRUE(game);
  test::StreamCapture out(1);
  load_missiles(*game, *game->stack);
  load_skills(*game, *game->stack);
  EXPECT_EQ(info_lines(out.finish()),
            (std::vector<std::string>{
                "  Skills: 6 rows, 17 calcs, 3 unreadable",
                "  not implemented: calc Frost Nova calc2: a ) with no (",
                "  not implemented: calc emberspark SrvCalc1: an operator is missing an operand",
                "  not implemented: calc ashcinder DmgCalc1: zzzz"}));
  EXPECT_EQ(game->weapon_missiles.at("abw"), "ashbolt");
  for (const char* name : {"arrow", "emberbolt", "emberspark", "embertrail", "ashfall", "ashcloud",
                           "ashcinder", "ashbolt", "frostring1", "frostring2"}) {
    EXPECT_TRUE(game->missiles.contains(name)) << name;
  }
  EXPECT_FALSE(game->missiles.contains("unusedfx"));
  EXPECT_EQ(game->missiles.at("emberbolt").dmg_calc1_index, 0);
  EXPECT_EQ(game->skills.class_skill_ids[1], (std::vector<std::int32_t>{1, 3, 5}));
}

}  // namespace
}  // namespace krv::game
