// Sample skill tables: skillcalc, misscalc, Skills, SkillDesc, Missiles, and the ItemStatCost and
// weapons rows they name when the item tables have not added them.
#include "support/sample_skills.hpp"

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

}  // namespace krv::test
