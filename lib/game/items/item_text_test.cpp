#include "game/items/item_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "game/items/create_item.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/items/property_lines.hpp"
#include "game/items/treasure.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {

void PrintTo(const ItemLine& l, std::ostream* os) {
  const auto rgb = [](const TextRgb& c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
  };
  *os << '"' << l.text << "\" (" << rgb(l.colour) << ")";
  if (l.split >= 0) *os << " split " << l.split << " (" << rgb(l.second_colour) << ")";
}

namespace {

using Lines = std::vector<ItemLine>;
using C = TextColour;

ItemLine plain(std::string text, TextColour colour = C::kWhite) {
  return {std::move(text), text_rgb(colour)};
}

// A value line whose value is highlighted.
ItemLine lit(const std::string& label, const std::string& value) {
  return {label + value, text_rgb(C::kWhite), static_cast<std::int64_t>(label.size()),
          text_rgb(C::kBlue)};
}

Item item_of(const std::string& code, std::int32_t quality = kNormal) {
  Item item;
  item.code = code;
  item.quality = quality;
  item.identified = true;
  item.item_level = 10;
  return item;
}

ItemViewer viewer_of(std::int32_t class_index, std::int32_t strength = 50,
                     std::int32_t dexterity = 50, std::int32_t level = 10) {
  return {class_index, strength, dexterity, level, 0};
}

Lines first(const Lines& lines, std::size_t n) {
  return Lines(lines.begin(),
               lines.begin() + static_cast<std::ptrdiff_t>(std::min(n, lines.size())));
}

class DescribeItemTest : public ::testing::Test {
 protected:
  Lines describe(const Item& item, std::optional<ItemViewer> viewer = std::nullopt,
                 const std::vector<Item>* worn = nullptr, std::int32_t level = 10) const {
    return describe_item(game_, item, level, viewer, worn);
  }
  GameData game_ = test::make_item_text_game();
};

TEST(TextColours, OneTable) {
  EXPECT_EQ(text_rgb(C::kWhite), (TextRgb{255, 255, 255}));
  EXPECT_EQ(text_rgb(C::kBlue), (TextRgb{105, 105, 255}));
  EXPECT_EQ(text_rgb(C::kGreen), (TextRgb{0, 255, 0}));
  EXPECT_EQ(text_rgb(C::kGold), (TextRgb{199, 179, 119}));
  EXPECT_EQ(text_rgb(C::kYellow), (TextRgb{255, 255, 100}));
  EXPECT_EQ(text_rgb(C::kOrange), (TextRgb{255, 168, 0}));
  EXPECT_EQ(text_rgb(C::kGrey), (TextRgb{105, 105, 105}));
  EXPECT_EQ(text_rgb(C::kRed), (TextRgb{255, 77, 77}));
}

TEST_F(DescribeItemTest, NameLinesByQuality) {
  const auto with = [](Item item, auto change) {
    change(item);
    return item;
  };
  struct Case {
    const char* name;
    Item item;
    Lines want;
  };
  const Case kCases[] = {
      {"normal", item_of("ssd"), {plain("ssd")}},
      {"normal ethereal is grey",
       with(item_of("ssd"), [](Item& i) { i.ethereal = true; }),
       {plain("ssd", C::kGrey)}},
      {"normal socketed is grey",
       with(item_of("ssd"), [](Item& i) { i.socketed = true; }),
       {plain("ssd", C::kGrey)}},
      {"low quality crude",
       with(item_of("ssd", kLowQuality), [](Item& i) { i.quality_row = 0; }),
       {plain("<Crude> ssd")}},
      {"low quality kind 3",
       with(item_of("ssd", kLowQuality), [](Item& i) { i.quality_row = 3; }),
       {plain("<Low Quality> ssd")}},
      {"low quality of no kind: no blank",
       with(item_of("ssd", kLowQuality), [](Item& i) { i.quality_row = -1; }),
       {plain("ssd")}},
      {"superior", item_of("ssd", kSuperior), {plain("<Hiquality> ssd")}},
      {"magic",
       with(item_of("ssd", kMagic), [](Item& i) { i.prefix = i.suffix = 1; }),
       {plain("<Sharp> ssd <of Might>", C::kBlue)}},
      {"magic without names: no blanks", item_of("ssd", kMagic), {plain("ssd", C::kBlue)}},
      {"magic prefix out of range",
       with(item_of("ssd", kMagic),
            [](Item& i) {
              i.prefix = 99;
              i.suffix = 2;
            }),
       {plain("ssd <of Holes>", C::kBlue)}},
      {"set",
       with(item_of("ssd", kSetQuality), [](Item& i) { i.set_row = 0; }),
       {plain("<Wardens Edge>", C::kGreen), plain("ssd", C::kGreen)}},
      {"set without a name",
       with(item_of("ssd", kSetQuality), [](Item& i) { i.set_row = -1; }),
       {plain("ssd", C::kGreen)}},
      {"unique",
       with(item_of("ssd", kUnique), [](Item& i) { i.unique_row = 0; }),
       {plain("<Bladeborn>", C::kGold), plain("ssd", C::kGold)}},
      {"unique name cut at its line feeds, last piece first",
       with(item_of("ssd", kUnique), [](Item& i) { i.unique_row = 1; }),
       {plain("Lower", C::kGold), plain("Middle", C::kGold), plain("Upper", C::kGold),
        plain("ssd", C::kGold)}},
      {"rare: prefix ids follow the suffix ids",
       with(item_of("ssd", kRare),
            [](Item& i) {
              i.rare_prefix_name = 3;
              i.rare_suffix_name = 2;
            }),
       {plain("<Beast> <Song>", C::kYellow), plain("ssd", C::kYellow)}},
      {"rare prefix at the fixed 156 names nothing here",
       with(item_of("ssd", kRare),
            [](Item& i) {
              i.rare_prefix_name = 156;
              i.rare_suffix_name = 1;
            }),
       {plain("<Bite>", C::kYellow), plain("ssd", C::kYellow)}},
      {"rare without names", item_of("ssd", kRare), {plain("ssd", C::kYellow)}},
      {"crafted",
       with(item_of("ssd", kCrafted),
            [](Item& i) {
              i.rare_prefix_name = 3;
              i.rare_suffix_name = 1;
            }),
       {plain("<Beast> <Bite>", C::kOrange), plain("ssd", C::kOrange)}},
      {"runeword",
       with(item_of("ssd"),
            [](Item& i) {
              i.runeword = true;
              i.runeword_id = 30;
            }),
       {plain("<Runeword3>", C::kGold), plain("ssd", C::kGrey)}},
      {"runeword 2718 takes name 21, of set quality",
       with(item_of("ssd", kSetQuality),
            [](Item& i) {
              i.runeword = true;
              i.runeword_id = 2718;
              i.set_row = 0;
            }),
       {plain("<Runeword21>", C::kGold), plain("ssd", C::kGrey)}},
      {"runeword id 0 has no name",
       with(item_of("ssd", kUnique),
            [](Item& i) {
              i.runeword = true;
              i.runeword_id = 0;
              i.unique_row = 0;
            }),
       {plain("", C::kGold), plain("ssd", C::kGrey)}},
      {"unidentified runeword keeps both lines",
       with(item_of("ssd", kRare),
            [](Item& i) {
              i.runeword = true;
              i.runeword_id = 30;
              i.identified = false;
            }),
       {plain("<Runeword3>", C::kGold), plain("ssd", C::kGrey)}},
      {"rune by type is orange", item_of("r01"), {plain("r01", C::kOrange)}},
      {"rune by code without a base item", item_of("bet"), {plain("bet", C::kOrange)}},
      {"unidentified rune keeps its orange",
       with(item_of("r01", kMagic), [](Item& i) { i.identified = false; }),
       {plain("r01", C::kOrange)}},
      {"unidentified unique: the base name in the first colour",
       with(item_of("ssd", kUnique),
            [](Item& i) {
              i.unique_row = 1;
              i.identified = false;
            }),
       {plain("ssd", C::kGold)}},
      {"unidentified superior is no unidentified item",
       with(item_of("ssd", kSuperior), [](Item& i) { i.identified = false; }),
       {plain("<Hiquality> ssd")}},
      {"personal name",
       with(item_of("ssd", kUnique),
            [](Item& i) {
              i.unique_row = 0;
              i.personalized = true;
              i.owner_name = "Ana";
            }),
       {plain("Ana's <Bladeborn>", C::kGold), plain("ssd", C::kGold)}},
      {"personal name, then the line feed cut",
       with(item_of("ssd", kUnique),
            [](Item& i) {
              i.unique_row = 1;
              i.personalized = true;
              i.owner_name = "Ana";
            }),
       {plain("Lower", C::kGold), plain("Middle", C::kGold), plain("Ana's Upper", C::kGold),
        plain("ssd", C::kGold)}},
      {"a personal name without the flag",
       with(item_of("ssd"), [](Item& i) { i.owner_name = "Ana"; }),
       {plain("ssd")}},
      {"an unknown code is named by itself and ends there",
       with(item_of("zzz", kUnique), [](Item& i) { i.unique_row = 0; }),
       {plain("<Bladeborn>", C::kGold), plain("zzz", C::kGold)}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Lines lines = describe(c.item);
    EXPECT_EQ(first(lines, c.want.size()), c.want);
  }
  // Without a base item the name lines are everything.
  EXPECT_EQ(describe(with(item_of("zzz", kUnique), [](Item& i) { i.unique_row = 0; })).size(), 2U);
}

TEST_F(DescribeItemTest, ArmourDefenceAndDurability) {
  Item armour = item_of("qui");
  armour.defence = 10;
  armour.durability = 20;
  armour.max_durability = 20;
  EXPECT_EQ(describe(armour), (Lines{plain("qui"), plain("#3461 10"), plain("#3457 20 #3463 20")}));

  armour.stats = {{16, 0, 50}, {31, 0, 3}, {214, 0, 16}, {75, 0, 50}};
  const Lines lines = describe(armour);
  ASSERT_GE(lines.size(), 3U);
  // 16 x 10 / 8 + 10 x 150 / 100 + 3.
  EXPECT_EQ(lines[1], lit("#3461 ", "38"));
  EXPECT_EQ(lines[2], lit("#3457 20 #3463 ", "30"));

  armour.stats.clear();
  armour.defence = -1;
  EXPECT_EQ(describe(armour)[1], plain("#3457 20 #3463 20"));
  armour.defence = 0;
  EXPECT_EQ(describe(armour)[1], plain("#3457 20 #3463 20"));
}

TEST_F(DescribeItemTest, BlockSmiteAndKick) {
  Item shield = item_of("buc");
  shield.defence = 5;
  const auto block_and_smite = [&](const Item& item, std::optional<ItemViewer> viewer) {
    const Lines lines = describe(item, viewer);
    return Lines(
        lines.begin() + 2,
        lines.begin() + std::min<std::ptrdiff_t>(4, static_cast<std::ptrdiff_t>(lines.size())));
  };
  ItemViewer paladin = viewer_of(3);
  paladin.skill_117_level = 5;
  EXPECT_EQ(block_and_smite(shield, paladin),
            (Lines{lit("#11018 ", "70%"), plain("#3468 3 #3464 7")}));
  paladin.skill_117_level = 0;
  EXPECT_EQ(block_and_smite(shield, paladin),
            (Lines{lit("#11018 ", "45%"), plain("#3468 1 #3464 3")}));
  EXPECT_EQ(describe(shield)[2], plain("#11018 20%"));

  // Capped at 75 while the highlight compares the base block with the capped value.
  Item strong = shield;
  strong.stats = {{20, 0, 30}};
  paladin.skill_117_level = 5;
  EXPECT_EQ(describe(strong, paladin)[2], lit("#11018 ", "75%"));
  game_.items.base_item_stats["buc"].block = 80;
  EXPECT_EQ(describe(shield)[2], plain("#11018 75%"));
  game_.items.base_item_stats["buc"].block = 20;

  Item paladin_shield = item_of("pss");
  paladin_shield.defence = 5;
  EXPECT_EQ(describe(paladin_shield, viewer_of(3))[3], plain("#3468 1 #3464 3"));
  Item other_class = item_of("nss");
  other_class.defence = 5;
  for (const ItemLine& l : describe(other_class, viewer_of(3)))
    EXPECT_EQ(l.text.find("#3468"), std::string::npos);

  Item boots = item_of("lbt");
  boots.defence = 2;
  EXPECT_EQ(describe(boots, viewer_of(6))[2], plain("#21782 4 #3464 8"));
  for (const ItemLine& l : describe(boots, viewer_of(3)))
    EXPECT_EQ(l.text.find("#21782"), std::string::npos);
}

TEST_F(DescribeItemTest, WeaponDamageLines) {
  const auto damage = [&](const Item& item, std::optional<ItemViewer> viewer = std::nullopt) {
    Lines out;
    for (const ItemLine& l : describe(item, viewer)) {
      if (l.text.rfind("#3465", 0) == 0 || l.text.rfind("#3466", 0) == 0 ||
          l.text.rfind("#3467", 0) == 0)
        out.push_back(l);
    }
    return out;
  };
  Item sword = item_of("ssd");
  EXPECT_EQ(damage(sword), Lines{plain("#3465 2 #3464 7")});

  Item enhanced = sword;
  enhanced.stats = {{17, 0, 50}, {18, 0, 50}, {21, 0, 1}, {22, 0, 2}, {218, 0, 8}, {219, 0, 8}};
  // 1 + 2 x 150 / 100; 2 + 7 x (10 + 50 + 100) / 100 + 10.
  EXPECT_EQ(damage(enhanced), Lines{lit("#3465 ", "4 #3464 23")});

  Item low = item_of("ssd", kLowQuality);
  EXPECT_EQ(damage(low), Lines{plain("#3465 1 #3464 5")});
  Item ethereal = sword;
  ethereal.ethereal = true;
  ethereal.created = true;
  ethereal.counter = 2;
  EXPECT_EQ(damage(ethereal), Lines{plain("#3465 6 #3464 22")});

  Item two_hander = item_of("2hs");
  EXPECT_EQ(damage(two_hander), Lines{plain("#3466 8 #3464 17")});
  EXPECT_EQ(damage(two_hander, viewer_of(4)),
            (Lines{plain("#3465 3 #3464 9"), plain("#3466 8 #3464 17")}));
  game_.base_item_descs["2hs"].mindam_2h = game_.base_item_descs["2hs"].maxdam_2h = 0;
  game_.base_item_descs["2hs"].mindam = game_.base_item_descs["2hs"].maxdam = 0;
  // The raise lifts the maximum above the base maximum, which highlights it.
  EXPECT_EQ(damage(two_hander), Lines{lit("#3466 ", "0 #3464 1")});
  EXPECT_EQ(damage(two_hander, viewer_of(4)),
            (Lines{plain("#3465 0 #3464 0"), plain("#3466 0 #3464 0")}));

  Item javelins = item_of("jav");
  EXPECT_EQ(damage(javelins), (Lines{plain("#3467 6 #3464 14"), plain("#3465 1 #3464 7")}));
  javelins.stats = {{159, 0, 2}};
  EXPECT_EQ(damage(javelins), (Lines{lit("#3467 ", "8 #3464 14"), plain("#3465 1 #3464 7")}));
  javelins.stats = {{17, 0, 0}, {160, 0, 0}};
  EXPECT_EQ(damage(javelins)[0], plain("#3467 6 #3464 14"));
  javelins.stats = {{18, 0, 1}};
  EXPECT_EQ(damage(javelins)[0], lit("#3467 ", "6 #3464 14"));
}

TEST_F(DescribeItemTest, ThrowingPotions) {
  ItemLine poison = plain("#3467 12 #3464 25");
  poison.split = 6;
  poison.second_colour = text_rgb(C::kGreen);
  EXPECT_EQ(describe(item_of("gpl")), (Lines{plain("gpl"), poison}));
  ItemLine fire = plain("#3467 5");
  fire.split = 6;
  fire.second_colour = text_rgb(C::kRed);
  EXPECT_EQ(describe(item_of("gfb")), (Lines{plain("gfb"), fire}));
  // A missile name that names no row: no damage line at all.
  EXPECT_EQ(describe(item_of("gmx")), Lines{plain("gmx")});
}

TEST_F(DescribeItemTest, QuantityAndUseTexts) {
  struct Case {
    const char* name;
    const char* code;
    std::int32_t quantity;
    bool identified;
    std::optional<ItemViewer> viewer;
    std::int32_t spelldesc;
    const char* want;  // nullptr: no line
  };
  const Case kCases[] = {
      {"a tome's quantity", "tbk", 5, true, std::nullopt, -1, "#3462 5"},
      {"a negative quantity reads 0", "tbk", -1, true, std::nullopt, -1, "#3462 0"},
      {"not identified", "tbk", 5, false, std::nullopt, -1, nullptr},
      {"no viewer: no use text", "hp1", -1, true, std::nullopt, -1, nullptr},
      {"life for a barbarian", "hp1", -1, true, viewer_of(4), -1, "<StrHeal> 60"},
      {"life for an amazon", "hp1", -1, true, viewer_of(0), -1, "<StrHeal> 45"},
      {"life for a sorceress", "hp1", -1, true, viewer_of(1), -1, "<StrHeal> 30"},
      {"life without a class", "hp1", -1, true, viewer_of(9), -1, "<StrHeal> 30"},
      {"mana for a druid", "mp1", -1, true, viewer_of(5), 2, "<StrMana> 60"},
      {"mana for a paladin", "mp1", -1, true, viewer_of(3), 2, "<StrMana> 45"},
      {"mana for a barbarian", "mp1", -1, true, viewer_of(4), 2, "<StrMana> 30"},
      {"spelldesc 1", "mp1", -1, true, viewer_of(4), 1, "<StrMana>"},
      {"spelldesc 3 is never scaled", "hp3", -1, true, viewer_of(4), -1, "<StrHeal> 40"},
      {"spelldesc 4 fills the template", "rvl", -1, true, viewer_of(4), -1, "Heals 35%"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.spelldesc >= 0) game_.base_item_descs[c.code].spelldesc = c.spelldesc;
    Item item = item_of(c.code);
    item.quantity = c.quantity;
    item.identified = c.identified;
    const Lines lines = describe(item, c.viewer);
    if (c.want == nullptr) {
      EXPECT_EQ(lines.size(), 1U);
    } else {
      ASSERT_GE(lines.size(), 2U);
      EXPECT_EQ(lines[1], plain(c.want));
    }
  }
  EXPECT_EQ(describe(item_of("cm1")), (Lines{plain("cm1"), plain("#20438")}));
}

TEST_F(DescribeItemTest, SocketFillerBlocks) {
  EXPECT_EQ(
      describe(item_of("r01")),
      (Lines{plain("r01", C::kOrange), plain("#11080"), plain(""), plain("#11075 +50 <ModStr1h>"),
             plain("#11076 +15 <ModStr1i>"), plain("#11073 +15 <ModStr1i>"), plain("#11074 ")}));
  EXPECT_EQ(describe(item_of("r02")),
            (Lines{plain("r02", C::kOrange), plain("#11080"), plain(""),
                   plain("#11075 Adds 3-5 fire damage"), plain("#11076 +2 <ModStr1a>"),
                   plain("#11073 +2 <ModStr1a>"), plain("#11074 <ModStr3g> 7%")}));
  EXPECT_EQ(describe(item_of("gsv")), (Lines{plain("gsv"), plain("#11080")}));
}

TEST_F(DescribeItemTest, SocketedWeapon) {
  Item sword = item_of("ssd");
  sword.socketed = true;
  sword.sockets = 3;
  sword.socketed_items = {item_of("r01"), item_of("gsv"), item_of("r02")};
  sword.stats = {{0, 0, 4}};
  EXPECT_EQ(describe(sword),
            (Lines{plain("ssd", C::kGrey), plain("#20506ElEld#20506", C::kGold),
                   plain("#3465 2 #3464 7"), plain("#3458 10"), plain("+50 <ModStr1h>", C::kBlue),
                   plain("Adds 3-5 fire damage", C::kBlue), plain("+4 <ModStr1a>", C::kBlue),
                   plain("#3453 (3)", C::kBlue)}));
  sword.ethereal = true;
  sword.socketed_items.clear();
  sword.stats.clear();
  const Lines lines = describe(sword);
  EXPECT_EQ(lines.back(), plain("#22745, #3453 (3)", C::kBlue));
  sword.socketed = false;
  EXPECT_EQ(describe(sword).back(), plain("#22745", C::kBlue));
}

TEST_F(DescribeItemTest, Requirements) {
  const auto requirement_lines = [&](const Item& item, std::optional<ItemViewer> viewer) {
    Lines out;
    for (const ItemLine& l : describe(item, viewer)) {
      for (const char* label : {"#3458", "#3459", "#3469", "#1091", "#10920"}) {
        if (l.text.rfind(label, 0) == 0) {
          out.push_back(l);
          break;
        }
      }
    }
    return out;
  };
  Item two_hander = item_of("2hs");
  EXPECT_EQ(requirement_lines(two_hander, std::nullopt),
            (Lines{plain("#3459 25"), plain("#3458 40"), plain("#3469 12")}));
  EXPECT_EQ(requirement_lines(two_hander, viewer_of(0, 40, 24, 12)),
            (Lines{plain("#3459 25", C::kRed), plain("#3458 40"), plain("#3469 12")}));
  EXPECT_EQ(requirement_lines(two_hander, viewer_of(0, 0, 25, 11)),
            (Lines{plain("#3459 25"), plain("#3458 40", C::kRed), plain("#3469 12", C::kRed)}));
  two_hander.stats = {{91, 0, 20}};
  two_hander.ethereal = true;
  // 25 + 5 - 10 and 40 + 8 - 10.
  EXPECT_EQ(first(requirement_lines(two_hander, std::nullopt), 2),
            (Lines{plain("#3459 20"), plain("#3458 38")}));
  two_hander.stats.clear();
  two_hander.identified = false;
  EXPECT_EQ(requirement_lines(two_hander, std::nullopt),
            (Lines{plain("#3459 15"), plain("#3458 30")}));

  Item sword = item_of("ssd");
  sword.ethereal = true;
  EXPECT_TRUE(requirement_lines(sword, std::nullopt).empty());

  Item orb = item_of("sor");
  EXPECT_EQ(describe(orb)[2], plain("#10918"));
  EXPECT_EQ(describe(orb, viewer_of(1))[2], plain("#10918"));
  EXPECT_EQ(describe(orb, viewer_of(0))[2], plain("#10918", C::kRed));
}

TEST_F(DescribeItemTest, AttackSpeed) {
  game_.items.base_item_stats["hbw"].wclass = "bow";
  struct Case {
    const char* code;
    std::int32_t class_index;
    const char* animation;
    std::uint32_t frames;
    const char* label;
    std::int32_t category;
  };
  const Case kCases[] = {
      {"ssd", 0, "AMA11HS", 9, "#4079", 1},  {"ssd", 0, "AMA11HS", 13, "#4079", 1},
      {"ssd", 0, "AMA11HS", 14, "#4079", 2}, {"ssd", 1, "SOA11HS", 14, "#4079", 1},
      {"ssd", 3, "PAA11HS", 22, "#4079", 4}, {"ssd", 5, "DZA11HS", 22, "#4079", 3},
      {"ssd", 6, "AIA11HS", 27, "#4079", 5}, {"ssd", 2, "NEA11HS", 26, "#4079", 5},
      {"ssd", 0, "AMA11HS", 28, "#4079", 5}, {"hbw", 0, "AMA1BOW", 19, "#4084", 4},
      {"hbw", 4, "BAA1BOW", 19, "#4084", 3}, {"hbw", 2, "NEA1BOW", 19, "#4084", 3},
      {"hbw", 0, "AMA1BOW", 13, "#4084", 2}, {"ktr", 6, "", 0, "#21258", 5},
      {"sor", 1, "", 0, "#4085", 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.animation + " " + std::to_string(c.frames));
    if (*c.animation != 0) game_.anim_data[c.animation] = {256, c.frames};
    const std::string want = std::string(c.label) + " #3996 #" + std::to_string(4088 + c.category);
    bool found = false;
    for (const ItemLine& l : describe(item_of(c.code), viewer_of(c.class_index, 99, 99, 99))) {
      if (l.text == want) found = true;
    }
    EXPECT_TRUE(found) << want;
  }
  // 20% faster: 10 x 256 / (120 x 256 / 100) frames.
  game_.anim_data["AMA11HS"] = {256, 10};
  Item fast = item_of("ssd");
  fast.stats = {{93, 0, 20}};
  bool highlighted = false;
  for (const ItemLine& l : describe(fast, viewer_of(0, 99, 99, 99)))
    highlighted = highlighted || l == lit("#4079 #3996 ", "#4089");
  EXPECT_TRUE(highlighted);
  // Without a class there is no speed line.
  for (const ItemLine& l : describe(item_of("ssd")))
    EXPECT_EQ(l.text.find("#3996"), std::string::npos);
}

TEST_F(DescribeItemTest, UnidentifiedRare) {
  Item rare = item_of("ssd", kRare);
  rare.identified = false;
  rare.rare_prefix_name = 3;
  rare.rare_suffix_name = 1;
  rare.stats = {{0, 0, 5}};
  EXPECT_EQ(describe(rare), (Lines{plain("ssd", C::kYellow), plain("#3465 2 #3464 7"),
                                   plain("#3458 10"), plain("#3455", C::kRed)}));
  rare.identified = true;
  EXPECT_EQ(describe(rare),
            (Lines{plain("<Beast> <Bite>", C::kYellow), plain("ssd", C::kYellow),
                   plain("#3465 2 #3464 7"), plain("#3458 10"), plain("+5 <ModStr1a>", C::kBlue)}));
}

TEST_F(DescribeItemTest, ViewerLevelReplacesTheLevel) {
  Item ring = item_of("rin", kMagic);
  ring.stats = {{216, 0, 12}};
  EXPECT_EQ(describe(ring, std::nullopt, nullptr, 10).back(),
            plain("+15 <ModStr1u> <increaseswithplaylevelX>", C::kBlue));
  EXPECT_EQ(describe(ring, viewer_of(9, 1, 1, 20), nullptr, 10).back(),
            plain("+30 <ModStr1u> <increaseswithplaylevelX>", C::kBlue));
}

TEST_F(DescribeItemTest, SetLines) {
  const auto member = [](const std::string& code, std::int32_t row, std::int32_t storage,
                         std::int32_t page) {
    Item item = item_of(code, kSetQuality);
    item.set_row = row;
    item.storage = storage;
    item.body_slot = storage == 1 ? row : 0;
    item.page = page;
    item.defence = 2;
    return item;
  };
  const auto tail = [](const Lines& lines, std::size_t n) {
    return Lines(lines.end() - static_cast<std::ptrdiff_t>(n), lines.end());
  };
  // Rows 1 to 3 are "cap", "lbl", "lbt" of the second set.
  std::vector<Item> worn = {member("cap", 1, 1, 0), member("lbl", 2, 0, 4), member("lbt", 3, 0, 2)};
  EXPECT_EQ(tail(describe(worn[0], std::nullopt, &worn), 5),
            (Lines{plain(""), plain("<Threefold>", C::kGold), plain("<Booted>", C::kRed),
                   plain("<Belted>", C::kGreen), plain("<Capped>", C::kGreen)}));
  // Not worn: no whole-set lines; without a worn list every member is red.
  EXPECT_EQ(tail(describe(worn[1]), 4),
            (Lines{plain("<Threefold>", C::kGold), plain("<Booted>", C::kRed),
                   plain("<Belted>", C::kRed), plain("<Capped>", C::kRed)}));

  // All three worn: the set's bonuses in gold, then an empty line.
  worn[1] = member("lbl", 2, 1, 0);
  worn[2] = member("lbt", 3, 1, 0);
  Lines gold;
  for (const std::string& t : property_lines(game_, set_bonus_stats(game_, worn, 1), 10))
    gold.push_back(plain(t, C::kGold));
  ASSERT_FALSE(gold.empty());
  Lines want = {plain("")};
  want.insert(want.end(), gold.begin(), gold.end());
  for (const ItemLine& l : {plain(""), plain("<Threefold>", C::kGold), plain("<Booted>", C::kGreen),
                            plain("<Belted>", C::kGreen), plain("<Capped>", C::kGreen)})
    want.push_back(l);
  EXPECT_EQ(tail(describe(worn[0], std::nullopt, &worn), want.size()), want);

  // The item's own bonuses come first, in green.
  Item own = worn[0];
  own.set_bonus_stats = {{0, 0, 4}};
  own.bonus_groups = 1;
  own.bonus_counts = {1};
  own.set_bonus_mask = 1;
  for (const std::string& t : property_lines(game_, set_item_bonus_stats(game_, worn, own), 10)) {
    bool found = false;
    for (const ItemLine& l : describe(own, std::nullopt, &worn))
      found = found || l == plain(t, C::kGreen);
    EXPECT_TRUE(found) << t;
  }

  // An unidentified set item and one without a set show no set lines.
  Item unknown = worn[0];
  unknown.identified = false;
  EXPECT_NE(describe(unknown, std::nullopt, &worn).back(), plain("<Capped>", C::kGreen));
  Item no_set = worn[0];
  no_set.set_row = 99;
  EXPECT_NE(describe(no_set, std::nullopt, &worn).back(), plain("<Capped>", C::kGreen));
}

TEST_F(DescribeItemTest, CreatedItemsDescribeAlike) {
  const char* const codes[] = {"ssd", "qui", "stf", "jav", "rin", "2hs", "buc",
                               "r01", "cm1", "gpl", "hbw", "lbt", "tbk", "sor"};
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    const char* code = codes[seed % std::size(codes)];
    rules::Rng item_rng(seed);
    rules::Rng extra(seed * 7 + 1);
    const std::int32_t quality = roll_quality(
        game_.items, code, static_cast<std::int32_t>(seed % 99) + 1, item_rng, false, true);
    Item item;
    create_item(item, game_.items, code, static_cast<std::int32_t>(seed % 99) + 1, quality,
                item_rng, &extra, nullptr, false, 0, 0, false);
    item.identified = seed % 3 != 0;
    const std::optional<ItemViewer> viewer =
        seed % 2 == 0 ? std::optional<ItemViewer>(viewer_of(static_cast<std::int32_t>(seed % 8)))
                      : std::nullopt;
    const Lines once = describe(item, viewer);
    ASSERT_FALSE(once.empty()) << seed;
    EXPECT_EQ(describe(item, viewer), once) << seed;
  }
}

TEST_F(DescribeItemTest, HostileFieldsAndRows) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  game_.stat_descs[216].op_param = 40;
  game_.stat_descs[216].op = 2;
  Item item = item_of("qui", kRare);
  item.defence = kMax;
  item.durability = kMax;
  item.max_durability = kMax;
  item.rare_prefix_name = kMin;
  item.rare_suffix_name = kMin;
  item.stats = {{kMax, 0, 5},  {216, 0, kMax}, {214, 0, kMax}, {16, 0, kMax}, {16, 0, kMax},
                {31, 0, kMax}, {91, 0, kMax},  {75, 0, kMax},  {-5, 0, kMin}};
  const Lines lines = describe(item, viewer_of(kMax, kMax, kMin, kMax), nullptr, kMax);
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[0], plain("qui", C::kYellow));
  EXPECT_EQ(lines[1], plain("#3461 2147483647"));

  Item weapon = item_of("2hs", kMagic);
  weapon.prefix = kMax;
  weapon.suffix = kMin;
  weapon.runeword = true;
  weapon.runeword_id = kMin;
  weapon.ethereal = true;
  weapon.created = true;
  weapon.counter = kMax;
  weapon.stats = {{17, 0, kMax}, {18, 0, kMax},   {219, 0, kMax}, {218, 0, kMax}, {23, 0, kMax},
                  {24, 0, kMax}, {198, -1, kMin}, {188, kMin, 1}, {179, kMax, 1}};
  for (const ItemViewer& v : {viewer_of(4, 1, 1, kMax), viewer_of(-1, 1, 1, kMin)}) {
    const Lines weapon_lines = describe(weapon, v, nullptr, kMax);
    EXPECT_EQ(weapon_lines[0], plain("", C::kGold));
  }
  Item unique = item_of("ssd", kUnique);
  unique.unique_row = kMin;
  unique.set_row = kMax;
  unique.quality_row = kMin;
  EXPECT_EQ(describe(unique)[0], plain("ssd", C::kGold));
  Item low = item_of("ssd", kLowQuality);
  low.quality_row = kMax;
  EXPECT_EQ(describe(low)[0], plain("ssd"));
}

}  // namespace
}  // namespace krv::game
