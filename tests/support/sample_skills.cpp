// Sample skill tables: skillcalc, misscalc, Skills, SkillDesc, Missiles, and the ItemStatCost and
// weapons rows they name when the item tables have not added them.
#include "support/sample_skills.hpp"

#include <algorithm>
#include <map>

#include "support/sample_install.hpp"
#include "support/tables.hpp"

namespace krv::test {

const std::vector<std::string>& sample_skill_calc_codes() {
  static const std::vector<std::string> codes = [] {
    const std::map<int, std::string> named = {
        {0, "ln12"},  {1, "dm12"},  {2, "ln34"},  {3, "dm34"},  {4, "ln56"},  {5, "dm56"},
        {6, "ln78"},  {7, "dm78"},  {8, "par1"},  {9, "par2"},  {10, "par3"}, {11, "par4"},
        {12, "par5"}, {13, "par6"}, {14, "par7"}, {15, "par8"}, {16, "lvl"},  {17, "edmn"},
        {18, "edmx"}, {19, "edln"}, {20, "toht"}, {21, "mana"}, {22, "mcst"}, {38, "edmf"},
        {39, "edxf"}, {40, "ulvl"}, {41, "blvl"}, {42, "rawm"}, {49, "emmn"}, {50, "emmx"},
        {54, "alen"}, {55, "clc1"}, {56, "clc2"}, {57, "clc3"}, {58, "clc4"}, {59, "arng"},
        {60, "ast1"}, {61, "ast2"}, {62, "ast3"}, {63, "ast4"}, {64, "ast5"}, {65, "ast6"},
        {66, "pas1"}, {67, "pas2"}, {68, "pas3"}, {69, "pas4"}, {70, "pas5"}, {71, "pmax"}};
    std::vector<std::string> out;
    for (int n = 0; n < 72; ++n) {
      const auto it = named.find(n);
      out.push_back(it != named.end() ? it->second : "k" + std::to_string(n));
    }
    return out;
  }();
  return codes;
}

namespace {

const std::string kExcel = "data\\global\\excel\\";

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return s;
}

bool has_table(const SampleFiles& files, const std::string& table) {
  const std::string name = lower(kExcel + table + ".txt");
  return std::any_of(files.data.begin(), files.data.end(),
                     [&](const MpqEntry& e) { return lower(e.name) == name; });
}

void add_table(SampleFiles& files, const std::string& table, const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows) {
  files.data.push_back({kExcel + table + ".txt", to_bytes(make_tsv(header, rows))});
}

}  // namespace

// Loading these tables (open_game_data, load_missiles, load_skills) logs
//   "  Skills: 6 rows, 17 calcs, 3 unreadable"
//   "  not implemented: calc Frost Nova calc2: a ) with no ("
//   "  not implemented: calc emberspark SrvCalc1: an operator is missing an operand"
//   "  not implemented: calc ashcinder DmgCalc1: zzzz"
void add_sample_skills(SampleFiles& files) {
  std::vector<std::vector<std::string>> codes;
  for (const std::string& code : sample_skill_calc_codes()) codes.push_back({code});
  add_table(files, "skillcalc", {"code"}, codes);
  add_table(files, "misscalc", {"code"}, {{"mpar"}, {"mlvl"}, {"msp1"}});
  if (!has_table(files, "ItemStatCost")) {
    add_table(files, "ItemStatCost", {"Stat", "ID"},
              {{"strength", "0"},
               {"dexterity", "2"},
               {"vitality", "3"},
               {"passive_fire_mastery", "329"},
               {"passive_fire_pierce", "333"}});
  }
  if (!has_table(files, "weapons")) {
    add_table(files, "weapons", {"name", "code", "missiletype"},
              {{"Ash Bow", "abw", "3"}, {"Sling", "slg", "0"}, {"Ember Bow", "ebw", "3"}});
  }
  // clang-format off
  add_table(files, "Skills",
            {"skill", "Id", "charclass", "skilldesc", "srvdofunc", "srvmissile", "srvmissilea",
             "delay", "calc1", "calc2", "ToHitCalc", "passivestat1", "passivecalc1", "Param1",
             "Param2", "mana", "lvlmana", "EType", "EMin", "EMax", "HitShift", "itypea1",
             "cost mult", "cost add", "reqskill1"},
            {{"Strike", "0", "ama", "strike", "", "", "", "", "par1+lvl*par2", "", "lvl*15", "",
              "", "5", "2", "2", "1", "", "", "", "8", "weap", "256", "1000"},
             {"Ember Bolt", "1", "sor", "emberbolt", "", "emberbolt", "", "par1-lvl",
              "skill('Strike'.ln12)", "", "", "", "", "12", "", "3", "1", "fire", "2", "6", "8",
              "", "128", "2000"},
             {"Ash Mastery", "2", "ama", "", "", "", "", "", "", "", "", "passive_fire_mastery",
              "ln12", "20", "5", "", "", "", "", "", "", "", "", "", "Strike"},
             {"Ashfall", "3", "sor", "", "", "ashfall"},
             {"Frost Nova", "5", "sor", "", "149", "", "frostring1", "", "min(par1,lvl", "lvl)",
              "", "", "", "4", "", "9", "2", "cold", "1", "3", "8", "", "", "", "Ember Bolt"},
             {"Unlisted", "", "ama"}});
  // clang-format on
  add_table(
      files, "SkillDesc",
      {"skilldesc", "SkillPage", "str name", "ddam calc1", "ddam calc2", "descline1", "desctexta1",
       "desccalca1", "dsc2line1", "dsc2calca1", "descmissile1", "SkillRow", "SkillColumn"},
      {{"strike", "1", "StrikeName", "edmn", "", "1", "StrikeDmg", "clc1", "", "", "", "1", "2"},
       {"emberbolt", "2", "EmberBoltName", "edmn+1", "edmx", "", "", "", "2", "lvl*2", "emberspark",
        "1", "1"}});
  add_table(files, "Missiles",
            {"Missile", "Id", "SubMissile1", "SubMissile2", "CltSubMissile1", "EDmgSymPerCalc",
             "SHitCalc1", "SrvCalc1", "DmgCalc1", "EType", "EMin", "Emax"},
            {{"arrow", "0"},
             {"emberbolt", "1", "emberspark", "", "embertrail", "lvl*5", "", "", "mpar", "fire",
              "2", "4"},
             {"emberspark", "2", "", "", "", "", "par1*2", "(1+"},
             {"embertrail", "12"},
             {"ashfall", "4", "", "ashcloud"},
             {"ashcloud", "5", "ashcinder"},
             {"ashcinder", "6", "", "", "", "", "", "", "zzzz"},
             {"ashbolt", "3"},
             {"frostring1", "7"},
             {"frostring2", "8"},
             {"unusedfx", "9"}});
}

}  // namespace krv::test
