#include "game/items/property_lines.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using Lines = std::vector<std::string>;

TEST(FillTemplate, Cases) {
  struct Case {
    const char* text;
    std::vector<TemplateArg> args;
    const char* want;
  };
  const Case kCases[] = {
      {"%+d", {std::int64_t{-3}}, "-3"},
      {"%+d", {std::int64_t{3}}, "+3"},
      {"%+d", {std::int64_t{0}}, "+0"},
      {"%d", {std::int64_t{-3}}, "-3"},
      {"%i items", {std::int64_t{12}}, "12 items"},
      {"%+s", {std::string("abc")}, "abc"},
      {"%s and %d", {std::int64_t{7}, std::string("x")}, "7 and x"},
      {"%x", {std::int64_t{5}}, "%x"},
      {"%+x", {std::int64_t{5}}, "%+x"},
      {"%08x", {std::int64_t{5}}, "%08x"},
      {"%d", {}, ""},
      {"a%d%db", {std::int64_t{1}}, "a1b"},
      {"ends in %", {}, "ends in %"},
      {"%+", {}, "%+"},
      {"100%%", {std::int64_t{1}}, "100%"},
      {"%%d", {std::int64_t{1}}, "%d"},
      {"%d%%", {std::int64_t{5}}, "5%"},
      {"%n%s", {std::string("s")}, "%ns"},
      {"%d", {std::int64_t{std::numeric_limits<std::int64_t>::min()}}, "-9223372036854775808"},
      {"", {std::int64_t{1}}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fill_template(c.text, c.args), c.want);
  }
}

class PropertyLinesTest : public ::testing::Test {
 protected:
  Lines lines(std::vector<StatEntry> stats, std::int32_t level = 10) const {
    return property_lines(game_, std::move(stats), level);
  }
  GameData game_ = test::make_item_text_game();
};

TEST_F(PropertyLinesTest, MergesRepeatsButNeverCharges) {
  struct Case {
    const char* name;
    std::vector<StatEntry> stats;
    Lines want;
  };
  const Case kCases[] = {
      {"same stat and parameter add up", {{0, 0, 5}, {0, 0, 7}}, {"+12 <ModStr1a>"}},
      {"another parameter stays apart", {{0, 1, 5}, {0, 0, 7}}, {"+5 <ModStr1a>", "+7 <ModStr1a>"}},
      {"charges are listed apart",
       {{204, 67, 10 * 256 + 4}, {204, 67, 10 * 256 + 4}},
       {"Level 3 <StrSkill1> (4/10 Charges)", "Level 3 <StrSkill1> (4/10 Charges)"}},
      {"a sum that cancels still shows", {{0, 0, 5}, {0, 0, -5}}, {"+0 <ModStr1a>"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines(c.stats), c.want);
  }
}

TEST_F(PropertyLinesTest, DamagePairs) {
  struct Case {
    const char* name;
    std::vector<StatEntry> stats;
    Lines want;
  };
  const Case kCases[] = {
      {"physical 5 to 5 keeps the range", {{21, 0, 5}, {22, 0, 5}}, {"Adds 5-5 damage"}},
      {"fire 10 to 10 takes the single key", {{48, 0, 10}, {49, 0, 10}}, {"+10 fire damage"}},
      {"fire range", {{49, 0, 9}, {48, 0, 3}}, {"Adds 3-9 fire damage"}},
      {"fire minimum alone is its own stat", {{48, 0, 3}}, {"+3 <ModStr1n>"}},
      {"poison without a length: nothing over 0 seconds",
       {{57, 0, 256}, {58, 0, 512}},
       {"+0 poison damage over 0 seconds"}},
      {"poison over its length",
       {{57, 0, 256}, {58, 0, 512}, {59, 0, 75}},
       {"Adds 75-150 poison damage over 3 seconds"}},
      {"poison length alone", {{59, 0, 75}}, {"+75 <ModStr2b>"}},
      {"poison of the 32-bit limits saturates",
       {{57, 0, std::numeric_limits<std::int32_t>::max()},
        {58, 0, std::numeric_limits<std::int32_t>::min()},
        {59, 0, std::numeric_limits<std::int32_t>::max()}},
       {"Adds 2147483647--2147483648 poison damage over 85899345 seconds"}},
      {"cold pair takes its length",
       {{54, 0, 2}, {55, 0, 4}, {56, 0, 50}},
       {"Adds 2-4 cold damage"}},
      {"cold length without the pair",
       {{54, 0, 2}, {56, 0, 50}},
       {"+2 <ModStr1w>", "+50 <ModStr1y>"}},
      {"one-hand minimum hides the two-hand and throw minimum",
       {{21, 0, 4}, {23, 0, 6}, {159, 0, 7}, {24, 0, 1}},
       {"+4 <ModStr1g>", "+1 <ModStr1f>"}},
      {"one-hand maximum hides the two-hand and throw maximum",
       {{22, 0, 9}, {24, 0, 3}, {160, 0, 2}, {23, 0, 1}},
       {"+1 <ModStr1g>", "+9 <ModStr1f>"}},
      {"pairs by priority",
       {{54, 0, 1},
        {55, 0, 2},
        {50, 0, 1},
        {51, 0, 2},
        {48, 0, 1},
        {49, 0, 2},
        {52, 0, 1},
        {53, 0, 2},
        {21, 0, 1},
        {22, 0, 2}},
       {"Adds 1-2 damage", "Adds 1-2 magic damage", "Adds 1-2 fire damage",
        "Adds 1-2 lightning damage", "Adds 1-2 cold damage"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines(c.stats), c.want);
  }
}

TEST_F(PropertyLinesTest, EnhancedDamageAndGroups) {
  struct Case {
    const char* name;
    std::vector<StatEntry> stats;
    Lines want;
  };
  const Case kCases[] = {
      {"enhanced damage, key text trimmed", {{17, 0, 50}, {18, 0, 50}}, {"+50% Enhanced Damage"}},
      {"negative enhanced damage keeps its plus",
       {{17, 0, -20}, {18, 0, -20}},
       {"+-20% Enhanced Damage"}},
      {"unequal percents are two lines",
       {{17, 0, 20}, {18, 0, 30}},
       {"+20% <ModStr2j>", "+30% <ModStr2k>"}},
      {"all attributes", {{3, 0, 5}, {2, 0, 5}, {1, 0, 5}, {0, 0, 5}}, {"+5 to all Attributes"}},
      {"a group ignores the parameter",
       {{3, 9, 5}, {2, 0, 5}, {1, 0, 5}, {0, 2, 5}},
       {"+5 to all Attributes"}},
      {"all resistances, text first",
       {{39, 0, 20}, {41, 0, 20}, {43, 0, 20}, {45, 0, 20}},
       {"All Resistances +20%"}},
      {"one resistance differs: four single lines",
       {{39, 0, 20}, {41, 0, 20}, {43, 0, 20}, {45, 0, 15}},
       {"<ModStr1k> +20%", "<ModStr1j> +20%", "<ModStr1l> +20%", "<ModStr1m> +15%"}},
      {"a group member missing",
       {{39, 0, 20}, {41, 0, 20}, {43, 0, 20}},
       {"<ModStr1k> +20%", "<ModStr1j> +20%", "<ModStr1l> +20%"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines(c.stats), c.want);
  }
}

TEST_F(PropertyLinesTest, GroupFunctions) {
  struct Case {
    std::int32_t func;
    std::int32_t val;
    std::int32_t value;
    const char* want;
  };
  const Case kCases[] = {
      {1, 1, 5, "+5 to all Attributes"},   {6, 2, 5, "to all Attributes +5"},
      {12, 1, -5, "-5 to all Attributes"}, {3, 1, 5, "5 to all Attributes"},
      {9, 2, -5, "to all Attributes -5"},  {4, 1, 5, "+5% to all Attributes"},
      {8, 2, 5, "to all Attributes +5%"},  {19, 1, 5, "to all Attributes"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.func);
    for (std::size_t stat = 0; stat < 4; ++stat) {
      game_.stat_descs[stat].dgrpfunc = c.func;
      game_.stat_descs[stat].dgrpval = c.val;
    }
    EXPECT_EQ(lines({{0, 0, c.value}, {1, 0, c.value}, {2, 0, c.value}, {3, 0, c.value}}),
              Lines{c.want});
  }
  // A group line whose text is empty is still a line.
  game_.stat_descs[0].dgrpstrpos = "";
  EXPECT_EQ(lines({{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}}), Lines{""});
}

TEST_F(PropertyLinesTest, PerLevelValues) {
  struct Case {
    const char* name;
    std::int32_t op;
    std::int32_t op_param;
    std::int32_t value;
    std::int32_t level;
    const char* want;
  };
  const Case kCases[] = {
      {"op 2, param 3, 12 at level 10", 2, 3, 12, 10, "+15 <ModStr1u> <increaseswithplaylevelX>"},
      {"negative shifts arithmetically", 2, 3, -12, 10, "-15 <ModStr1u> <increaseswithplaylevelX>"},
      {"op 5", 5, 1, 3, 3, "+4 <ModStr1u> <increaseswithplaylevelX>"},
      {"op 6 is not per level", 6, 3, 12, 10, "+12 <ModStr1u> <increaseswithplaylevelX>"},
      {"param 0 is not per level", 2, 0, 12, 10, "+12 <ModStr1u> <increaseswithplaylevelX>"},
      {"param 40 counts as 63", 2, 40, 12, 10, "+0 <ModStr1u> <increaseswithplaylevelX>"},
      {"param 32 of a negative", 3, 32, -12, 10, "-1 <ModStr1u> <increaseswithplaylevelX>"},
      {"wide product saturates", 4, 1, std::numeric_limits<std::int32_t>::max(), 99,
       "+2147483647 <ModStr1u> <increaseswithplaylevelX>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    game_.stat_descs[216].op = c.op;
    game_.stat_descs[216].op_param = c.op_param;
    EXPECT_EQ(lines({{216, 0, c.value}}, c.level), Lines{c.want});
  }
}

TEST_F(PropertyLinesTest, DescriptionFunctions) {
  struct Case {
    const char* name;
    StatEntry entry;
    Lines want;
  };
  const auto skill_param = [](std::int32_t skill, std::int32_t level) {
    return skill * 64 + level;
  };
  const Case kCases[] = {
      {"1", {7, 0, 30}, {"+30 <ModStr1u>"}},
      {"2 number first", {60, 0, 6}, {"6% <ModStr2c>"}},
      {"2 text first", {20, 0, 10}, {"<ModStr3g> 10%"}},
      {"3 text alone", {115, 0, 1}, {"<ModStr5h>"}},
      {"4", {93, 0, 20}, {"<ModStr4m> +20%"}},
      {"5", {112, 0, 64}, {"<ModStr3p> 50%"}},
      {"5 truncates", {112, 0, -3}, {"<ModStr3p> -2%"}},
      {"6 per level with its tail", {214, 0, 16}, {"+20 <ModStr1i> <increaseswithplaylevelX>"}},
      {"7", {225, 0, 8}, {"8% <ModStr6b> <increaseswithplaylevelX>"}},
      {"8", {227, 0, 8}, {"+8% <ModStr6c> <increaseswithplaylevelX>"}},
      {"9", {230, 0, 8}, {"8 <ModStr6d> <increaseswithplaylevelX>"}},
      {"10", {232, 0, 32}, {"<ModStr6e> 25% <increaseswithplaylevelX>"}},
      {"11", {252, 0, 4}, {"Repairs 1 durability in 25 seconds"}},
      {"11 of 0", {252, 0, 0}, {"Repairs 1 durability in 0 seconds"}},
      {"12", {235, 0, -4}, {"-4 <ModStr6f>"}},
      {"13", {83, 0, 2}, {"+2 <AmaAllSkills>"}},
      {"13 of no class", {83, 9, 2}, {"+2 "}},
      {"14 second tab", {188, 1, 3}, {"+3 to Passive Skills <AmaOnly>"}},
      {"14 second class", {188, 8, 3}, {"+3 to Fire Skills <SorOnly>"}},
      {"14 tab 4", {188, 3, 3}, {}},
      {"14 past the classes", {188, 56, 3}, {}},
      {"14 negative", {188, -8, 3}, {}},
      {"15", {198, skill_param(1, 5), 10}, {"10% chance to cast level 5 <StrSkill1> on striking"}},
      {"15 unknown skill",
       {198, skill_param(100, 5), 10},
       {"10% chance to cast level 5 #5382 on striking"}},
      {"15 negative parameter", {198, -1, 10}, {"10% chance to cast level 63 #5382 on striking"}},
      {"16", {151, 2, 8}, {"Level 8 Skill Two Aura When Equipped"}},
      {"16 skill without a key", {151, 3, 8}, {"Level 8 #5382 Aura When Equipped"}},
      {"16 past the skills", {151, 2147483647, 8}, {"Level 8 #5382 Aura When Equipped"}},
      {"19 with an argument short", {240, 0, 7}, {"Level 7 bonus "}},
      {"20", {116, 0, 25}, {"<ModStr5i> -25%"}},
      {"20 of the lowest value",
       {116, 0, std::numeric_limits<std::int32_t>::min()},
       {"<ModStr5i> 2147483648%"}},
      {"21", {117, 0, 3}, {"-3 <ModStr5j>"}},
      {"22 has no line", {242, 0, 5}, {}},
      {"23", {179, 2, 50}, {"50% <ModStr6a> Fallen"}},
      {"23 past the monsters", {179, 3, 50}, {}},
      {"23 negative", {179, -1, 50}, {}},
      {"24", {204, skill_param(2, 7), 3 * 256 + 1}, {"Level 7 Skill Two (1/3 Charges)"}},
      {"27 class skill", {107, 1, 2}, {"+2 to <StrSkill1> <AmaOnly>"}},
      {"27 skill without a class", {107, 2, 2}, {"+2 to Skill Two"}},
      {"27 unnamed skill of a class", {107, 3, 1}, {"+1 to #5382 <SorOnly>"}},
      {"27 past the skills", {107, 70000, 1}, {"+1 to #5382"}},
      {"28", {97, 1, 3}, {"+3 to <StrSkill1>"}},
      {"no row", {400, 0, 5}, {}},
      {"highest stat id", {std::numeric_limits<std::int32_t>::max(), 0, 5}, {}},
      {"negative stat id", {-1, 0, 5}, {}},
      {"descfunc 0", {356, 0, 5}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines({c.entry}), c.want);
  }
}

TEST_F(PropertyLinesTest, SortsByPriorityKeepingOrder) {
  const std::vector<StatEntry> stats = {{204, 67, 2 * 256 + 2},
                                        {0, 0, 5},
                                        {7, 0, 30},
                                        {18, 0, 30},
                                        {17, 0, 20},
                                        {21, 0, 1},
                                        {22, 0, 2},
                                        {93, 0, 20},
                                        {39, 0, 5},
                                        {41, 0, 5},
                                        {43, 0, 5},
                                        {45, 0, 5},
                                        {204, 67, 2 * 256 + 1}};
  EXPECT_EQ(lines(stats),
            (Lines{"<ModStr4m> +20%", "+30% <ModStr2k>", "+20% <ModStr2j>", "Adds 1-2 damage",
                   "+5 <ModStr1a>", "+30 <ModStr1u>", "All Resistances +5%",
                   "Level 3 <StrSkill1> (2/2 Charges)", "Level 3 <StrSkill1> (1/2 Charges)"}));
}

TEST_F(PropertyLinesTest, TemplatesAreNotFormats) {
  // Table text full of conversions a format function would read past its arguments for.
  game_.strings.by_key["ModStre8a"] = u"%s%s%s%n%p%x %d";
  EXPECT_EQ(lines({{240, 0, 5}}), Lines{"5%n%p%x "});
  game_.strings.by_key["ModStr1a"] = u"%s%n";
  EXPECT_EQ(lines({{0, 0, 5}}), Lines{"+5 %s%n"});
}

}  // namespace
}  // namespace krv::game
