#include "game/monsters/slot_damage.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/data/calc.hpp"
#include "game/data/records.hpp"

namespace krv::rules {
namespace {

CalcProgram constant(const std::string& text) {
  const CalcNames names;
  return compile_calc(text, names, nullptr);
}

// A fire skill (id 0) of 2-4 physical and 1-3 fire points at level 1, a charge-up skill (id 1),
// and a hero fighter F of base damage 2-5.
struct SlotFixture {
  game::Skills skills;
  CalcEnv env;
  Fighter f;
  Fighter first;
  Fighter second;
  SkillSlotInputs in;

  SlotFixture() {
    skills.rows.resize(2);
    Skill& s = skills.rows[0];
    s.id = 0;
    s.src_dam_raw = 128;
    s.hit_shift = 8;
    s.min_dam = 2;
    s.max_dam = 4;
    s.e_type = 0;
    s.e_min = 1;
    s.e_max = 3;
    s.to_hit = 10;
    s.ddam_calc1 = constant("50");
    s.ddam_calc2 = constant("3");
    s.calc[0] = constant("20");
    s.calc[1] = constant("0");
    s.calc[2] = constant("40");
    s.param = {10, 5, 10, 2, 50, 0, 0, 0};
    Skill& c = skills.rows[1];
    c.id = 1;
    c.prgdam = 1;
    c.param[0] = 10;
    c.param[1] = 5;

    f.base_min_damage = 2;
    f.base_max_damage = 5;
    f.damage_percent = 20;
    f.other_min_percent = 10;
    f.other_max_percent = 30;
    f.weapon_flat_damage = 1;
    f.throw_min_damage = 4;
    f.throw_max_damage = 8;
    f.kick_min_damage = 3;
    f.kick_max_damage = 6;
    f.kick_damage_percent = 50;
    f.rating_base = 100;
    f.rating_percent = 20;
    f.rating_base_plain = 100;

    first.base_min_damage = 1;
    first.base_max_damage = 3;
    first.rating_base = 50;
    second.base_min_damage = 2;
    second.base_max_damage = 4;
    second.throw_min_damage = 2;
    second.throw_max_damage = 3;
    second.rating_base = 80;

    in.has_weapon = true;
    in.strength = 100;
    in.dexterity = 50;
    in.main_weapon.present = true;
    in.main_weapon.strength_bonus = 100;
    in.main_weapon.mastery_rating_percent = 15;
    in.has_shield = true;
    in.shield_min_damage = 3;
    in.shield_max_damage = 6;
    in.shield_strength_bonus = 50;
    in.first_weapon.present = true;
    in.second_weapon.present = true;
  }
  Skill& skill() { return skills.rows[0]; }
  SkillSlotDamage run(std::uint8_t colour3 = 0, std::uint8_t colour1 = 0, std::int32_t check = 0) {
    return skill_slot_damage(skills, skills.rows[0], env, 1, f, 5, colour3, colour1, check, in);
  }
};

struct LineCase {
  const char* name;
  std::int32_t descdam;
  SlotLine line1;
  bool second;
  SlotLine line2;
};

TEST(SkillSlotDamage, OneRowPerDamageKind) {
  const LineCase kCases[] = {
      {"1 as 7 for one weapon", 1, {10, 21, 0}, false, {}},
      {"3 throw line and skill element", 3, {9, 21, 1}, false, {}},
      {"5 weapon share and skill damage", 5, {6, 15, 1}, false, {}},
      {"6 skill damage with the weapon line behind", 6, {3, 8, 0}, true, {3, 7, 1}},
      {"7 melee with skill damage", 7, {10, 21, 0}, false, {}},
      {"8 element times the formulas", 8, {416, 1250, 1}, false, {}},
      {"9 three quarters and the weapon share", 9, {228, 533, 1}, false, {}},
      {"10 shield", 10, {5, 11, 0}, false, {}},
      {"11 weapon percents of three formulas", 11, {3, 11, 1}, false, {}},
      {"12 element with no aura", 12, {1, 3, 1}, false, {}},
      {"13 throw line of one weapon", 13, {10, 24, 1}, false, {}},
      {"14 Param5 percent", 14, {4, 12, 0}, false, {}},
      {"15 kick with its level percent", 15, {6, 13, 3}, false, {}},
      {"16 kick with the formula percent", 16, {7, 15, 1}, false, {}},
      {"17 melee line behind the element", 17, {7, 14, 0}, true, {1, 3, 1}},
      {"18 as 7", 18, {10, 21, 0}, false, {}},
      {"19 melee line of one weapon", 19, {7, 14, 0}, false, {}},
      {"20 as 7 for one weapon", 20, {10, 21, 0}, false, {}},
      {"21 throw damage scaled", 21, {9, 21, 1}, false, {}},
      {"22 throw line behind the element", 22, {8, 18, 0}, true, {1, 3, 1}},
      {"23 plain melee behind the element", 23, {3, 8, 0}, true, {1, 3, 1}},
      {"24 as 5", 24, {6, 15, 1}, false, {}},
  };
  for (const LineCase& c : kCases) {
    SCOPED_TRACE(c.name);
    SlotFixture fx;
    fx.skill().descdam = c.descdam;
    const SkillSlotDamage d = fx.run();
    EXPECT_EQ(d.skill_id, 0);
    EXPECT_TRUE(d.filled);
    EXPECT_EQ(d.line1, c.line1);
    EXPECT_EQ(d.second_line, c.second);
    EXPECT_EQ(d.line2, c.line2);
  }
}

TEST(SkillSlotDamage, ConditionsFlagsAndOtherKinds) {
  SlotFixture fx;
  // 2: "MinDam" shifted by ("HitShift" - 8) modulo 32, plus the extra flat damage.
  fx.skill().descdam = 2;
  fx.in.extra_flat_damage = 5;
  fx.skill().hit_shift = 10;
  EXPECT_EQ(fx.run().line1, (SlotLine{13, 13, 0}));
  fx.skill().hit_shift = 6;  // a shift of 30 wraps
  EXPECT_EQ(fx.run().line1, (SlotLine{INT_MIN + 5, INT_MIN + 5, 0}));

  fx = SlotFixture{};
  for (const std::int32_t kind : {0, 25, -1}) {
    fx.skill().descdam = kind;
    const SkillSlotDamage d = fx.run();
    EXPECT_FALSE(d.filled);
    EXPECT_EQ(d.line1, SlotLine{});
  }
  fx.skill().descdam = 4;  // a second weapon of a dual-wield class only
  EXPECT_FALSE(fx.run().filled);
  fx.in.dual_wield_class = true;
  fx.in.second_weapon_fighter = &fx.second;
  EXPECT_EQ(fx.run().line1, (SlotLine{2, 3, 0}));
  fx = SlotFixture{};
  fx.skill().descdam = 10;
  fx.in.has_shield = false;
  EXPECT_FALSE(fx.run().filled);
  fx.skill().descdam = 21;
  fx.in.main_weapon.present = false;
  EXPECT_FALSE(fx.run().filled);

  // 8 with empty formulas takes 1 for both.
  fx = SlotFixture{};
  fx.skill().descdam = 8;
  fx.skill().ddam_calc1.clear();
  fx.skill().ddam_calc2.clear();
  EXPECT_EQ(fx.run().line1, (SlotLine{25, 75, 1}));
  // 12 with the aura percent.
  fx.skill().descdam = 12;
  fx.in.aura_percent_on = true;
  fx.in.aura_percent = 100;
  EXPECT_EQ(fx.run().line1, (SlotLine{2, 6, 1}));

  // Flag colours: colour 1 wins over colour 3.
  fx = SlotFixture{};
  fx.skill().descdam = 19;
  EXPECT_EQ(fx.run(0x40, 0).line1.colour, 3);
  EXPECT_EQ(fx.run(0x40, 0x40).line1.colour, 1);
  EXPECT_EQ(fx.run(0x20, 0x20).line1.colour, 0);
}

TEST(SkillSlotDamage, TwoHandsBareHandsAndCharges) {
  SlotFixture fx;
  fx.skill().descdam = 1;
  fx.in.dual_wield_class = true;
  fx.in.both_hands_filled = true;
  fx.in.first_weapon_fighter = &fx.first;
  fx.in.second_weapon_fighter = &fx.second;
  SkillSlotDamage d = fx.run();
  EXPECT_EQ(d.line1, (SlotLine{5, 10, 1}));  // the first weapon with the element part
  EXPECT_TRUE(d.second_line);
  EXPECT_EQ(d.line2, (SlotLine{7, 12, 1}));
  // Without a first weapon line 1 holds the second.
  fx.in.first_weapon_fighter = nullptr;
  d = fx.run();
  EXPECT_EQ(d.line1, (SlotLine{7, 12, 1}));
  EXPECT_FALSE(d.second_line);
  // One hand filled: the main weapon's melee line; 20 leaves the element part out.
  fx.in.both_hands_filled = false;
  EXPECT_EQ(fx.run().line1, (SlotLine{8, 17, 1}));
  fx.skill().descdam = 20;
  EXPECT_EQ(fx.run().line1, (SlotLine{7, 14, 0}));

  // Bare hands: base damage +1 and +2, strength in the percent.
  fx = SlotFixture{};
  fx.skill().descdam = 19;
  fx.in.has_weapon = false;
  EXPECT_EQ(fx.run().line1, (SlotLine{12, 25, 0}));

  // A finishing skill takes the charge-ups of "prgdam" 1 into its percent and rating.
  fx = SlotFixture{};
  fx.skill().descdam = 19;
  fx.skill().descatt = 1;
  fx.skill().finishing = true;
  fx.in.charges = {{1, 3, 2}, {1, 3, 0}, {9, 3, 2}};
  fx.in.charge_rating_bonus = 25;
  d = fx.run();
  EXPECT_EQ(d.line1, (SlotLine{8, 16, 3}));
  EXPECT_EQ(d.attack_rating1, 155);
  EXPECT_EQ(d.rating1_colour, 3);
}

TEST(SkillSlotDamage, AttackRatings) {
  struct Case {
    const char* name;
    std::int32_t descatt;
    bool dual, potion;
    std::int32_t rating1, rating2;
  };
  const Case kCases[] = {
      {"1", 1, false, false, 130, 0},
      {"1 with a throwing potion", 1, false, true, 0, 0},
      {"2 for one weapon", 2, false, false, 130, 0},
      {"2 for both hands", 2, true, false, 55, 88},
      {"3 with the weapon's mastery", 3, false, false, 140, 0},
      {"3 with a throwing potion", 3, false, true, 0, 0},
      {"4 for both hands", 4, true, false, 88, 0},
      {"4 for one weapon", 4, false, false, 0, 0},
      {"5 plain rating", 5, false, false, 125, 0},
      {"other", 6, false, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SlotFixture fx;
    fx.skill().descatt = c.descatt;
    fx.in.main_weapon.throwing_potion = c.potion;
    if (c.dual) {
      fx.in.dual_wield_class = true;
      fx.in.both_hands_filled = true;
      fx.in.first_weapon_fighter = &fx.first;
      fx.in.second_weapon_fighter = &fx.second;
    }
    const SkillSlotDamage d = fx.run(0, 0x20);
    EXPECT_EQ(d.attack_rating1, c.rating1);
    EXPECT_EQ(d.attack_rating2, c.rating2);
    if (c.descatt <= 5) {
      EXPECT_EQ(d.rating1_colour, 1);
    }
    EXPECT_EQ(d.rating2_colour, c.rating2 != 0 ? 1 : 0);
  }
}

TEST(SkillSlotDamage, UseCheckResults) {
  SlotFixture fx;
  fx.skill().descdam = 7;
  fx.skill().descatt = 1;
  for (const std::int32_t check : {2, 3, 4, 5, 7, 9, -1}) {
    SCOPED_TRACE(check);
    SkillSlotDamage expected;
    expected.skill_id = 0;
    EXPECT_EQ(fx.run(0, 0, check), expected);
  }
  for (const std::int32_t check : {0, 1, 6, 8}) {
    SCOPED_TRACE(check);
    EXPECT_TRUE(fx.run(0, 0, check).filled);
  }
}

}  // namespace
}  // namespace krv::rules
