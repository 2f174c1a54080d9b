#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "game/companions/summon_helpers.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "support/fight_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

std::array<std::uint8_t, 16> base_components() {
  std::array<std::uint8_t, 16> c{};
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<std::uint8_t>(100 + i);
  return c;
}

TEST(MinionLook, MasteryRowsAndTheirDraws) {
  const struct {
    const char* name;
    bool class364;
    std::int32_t mastery;
    std::int32_t skill_level;
    std::int32_t percent;
    int draws;
  } cases[] = {
      {"no shield roll below skill level 3", false, 5, 2, 100, 0},
      {"shield roll at skill level 3", false, 5, 3, 0, 1},
      {"class 364 draws the variant only", true, 5, 1, 100, 1},
      {"class 364 at a high skill level still one draw", true, 5, 20, 100, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rules::Rng gen(1234);
    const rules::Rng before = gen;
    minion_look(base_components(), c.class364, c.mastery, c.skill_level, c.percent, gen);
    EXPECT_EQ(gen, test::advanced(before, c.draws));
  }
}

TEST(MinionLook, SlotsFollowTheClampedRow) {
  rules::Rng gen(7);
  // Row 10 (mastery 15 clamps): b = 2 3 1 0 0 1 2 2 4; skill level 1 rolls no shield.
  const SkeletonLook high = minion_look(base_components(), false, 15, 1, 100, gen);
  std::array<std::uint8_t, 16> want = base_components();
  want[0] = 2;
  want[1] = 1;
  want[8] = 0;
  want[9] = 0;
  want[2] = 1;
  want[3] = 2;
  want[4] = 2;
  want[5] = 4;
  EXPECT_EQ(high.components, want);
  EXPECT_EQ(high.variant, 0);
  // Mastery 0 and below use row 1: all zeros in the written slots.
  const SkeletonLook low = minion_look(base_components(), false, -3, 1, 100, gen);
  for (std::size_t s : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 9u}) EXPECT_EQ(low.components[s], 0) << s;
  EXPECT_EQ(low.components[7], 107);

  // A percent of 100 always gives the shield: slot 7 = b1.
  const SkeletonLook shield = minion_look(base_components(), false, 9, 3, 100, gen);
  EXPECT_EQ(shield.components[7], 3);
  // A percent of 0 (or below) never does.
  const SkeletonLook bare = minion_look(base_components(), false, 9, 3, -5, gen);
  EXPECT_EQ(bare.components[7], 107);

  // Class 364: the variant is the draw's two low bits in slots 11 and 12; slot 5 stays.
  rules::Rng g364(99);
  rules::Rng copy = g364;
  const std::uint32_t draw = copy.next();
  const SkeletonLook mage = minion_look(base_components(), true, 4, 5, 100, g364);
  EXPECT_EQ(mage.variant, static_cast<std::int32_t>(draw & 3));
  EXPECT_EQ(mage.components[11], draw & 3);
  EXPECT_EQ(mage.components[12], draw & 3);
  EXPECT_EQ(mage.components[5], 105);
  EXPECT_EQ(mage.components[7], 107);
}

TEST(MinionSkills, SubSkillsByNameAtTheirFormulaLevel) {
  test::FightSetup setup;
  setup.skills = {test::skill_row(10, "Raise", 0, 0), test::skill_row(11, "Bone Spirit", 0, 0),
                  test::skill_row(12, "Fire Bolt", 0, 0)};
  auto f = test::make_fight(setup);
  rules::Skill& raise = f->game.skills.rows[10];
  raise.sumskill = {"Bone Spirit", "fire bolt", "Nothing", "", "Bone Spirit"};
  raise.sumsk_calc[0] = f->formula("lvl*2");
  raise.sumsk_calc[1] = f->formula("lvl-3");  // 0 at level 3: skipped
  raise.sumsk_calc[2] = f->formula("5");
  raise.sumsk_calc[4] = f->formula("lvl+1");
  const rules::CalcEnv env = f->fight.calc_env();
  EXPECT_EQ(minion_skills(f->game.skills, raise, env, 3),
            (std::vector<SkillAtLevel>{{11, 6}, {11, 4}}));
  EXPECT_EQ(minion_skills(f->game.skills, raise, env, 5),
            (std::vector<SkillAtLevel>{{11, 10}, {12, 2}, {11, 6}}));
}

TEST(SummonStatMaps, SumsRepeatedStatsAndKeepsZeros) {
  test::FightSetup setup;
  setup.skills = {test::skill_row(10, "Raise", 0, 0)};
  auto f = test::make_fight(setup);
  rules::Skill& raise = f->game.skills.rows[10];
  raise.passivestat = {7, -1, 7, 9, -1};
  raise.passivecalc[0] = f->formula("lvl");
  raise.passivecalc[2] = f->formula("10");
  raise.passivecalc[3] = f->formula("0");
  raise.aurastat = {-1, 3, -1, -1, -1, 3};
  raise.aurastatcalc[1] = f->formula("lvl*2");
  raise.aurastatcalc[5] = f->formula("1");
  const SummonStatMaps maps = summon_stat_maps(f->game.skills, raise, f->fight.calc_env(), 4);
  EXPECT_EQ(maps.passive, (std::map<std::int32_t, std::int32_t>{{7, 14}, {9, 0}}));
  EXPECT_EQ(maps.aura, (std::map<std::int32_t, std::int32_t>{{3, 9}}));
}

TEST(MissingStatPairs, ResistancesNotHeldAndAlwaysStat45) {
  EXPECT_TRUE(missing_stat_pairs(0, -5, -5, -5).empty());
  EXPECT_EQ(missing_stat_pairs(30, 0, 10, -1),
            (std::vector<rules::StatPair>{{39, 30}, {43, 30}, {45, 30}}));
  EXPECT_EQ(missing_stat_pairs(-7, 1, 1, 1), (std::vector<rules::StatPair>{{45, -7}}));
}

TEST(SummonRingSpots, TwelveOffsetsInOrderSkippingBlockedAndUnfound) {
  std::vector<std::array<std::int32_t, 2>> asked;
  const auto blocked = [](std::int32_t x, std::int32_t y) {
    return x == 11 && y == 16;
  };  // (1, -4)
  const auto finder = [&](std::int32_t x,
                          std::int32_t y) -> std::optional<std::array<std::int32_t, 2>> {
    asked.push_back({x, y});
    if (x == 14 && y == 19) return std::nullopt;  // (4, -1): no free spot
    return std::array<std::int32_t, 2>{x, y};
  };
  const auto spots = summon_ring_spots(10, 20, blocked, finder);
  ASSERT_EQ(asked.size(), 11u);
  EXPECT_EQ(asked[0], (std::array<std::int32_t, 2>{9, 16}));
  EXPECT_EQ(asked[1], (std::array<std::int32_t, 2>{13, 17}));
  EXPECT_EQ(asked[10], (std::array<std::int32_t, 2>{7, 17}));
  EXPECT_EQ(spots[1], RingSpot{});
  EXPECT_EQ(spots[3], RingSpot{});
  EXPECT_TRUE(spots[0].present);
  EXPECT_EQ(spots[0].x, 9);
  EXPECT_EQ(spots[0].y, 16);
  EXPECT_EQ(spots[0].direction, rules::direction_to(9, 16, 10, 20));
  EXPECT_EQ(spots[11].direction, rules::direction_to(7, 17, 10, 20));
}

TEST(SummonLineBounds, CrossesTheDirectionFromTheHero) {
  EXPECT_EQ(summon_line_bounds(0, 0, 10, 10, 3, false), SummonLine{});
  EXPECT_EQ(summon_line_bounds(0, 0, 10, 10, 8, true), SummonLine{});
  // d = (4, 1): ends (10 + 1, 10 - 4) and (10 - 1, 10 + 4).
  EXPECT_EQ(summon_line_bounds(6, 9, 10, 10, 5, false), (SummonLine{2, 11, 6, 9, 14}));
  EXPECT_EQ(summon_line_bounds(10, 10, 10, 10, 4, false), (SummonLine{2, 10, 11, 10, 9}));
  // Far points wrap instead of overflowing.
  const SummonLine far = summon_line_bounds(INT_MIN, 0, INT_MAX, 0, 4, false);
  EXPECT_EQ(far.half_length, 2);
}

TEST(SmallPercentRules, Table) {
  EXPECT_EQ(pet_follow_mode(true, true, true, 0), 0);
  EXPECT_EQ(pet_follow_mode(false, true, true, 1600), 1);
  EXPECT_EQ(pet_follow_mode(false, true, true, 1601), 2);
  EXPECT_EQ(pet_follow_mode(false, true, false, 0), 2);
  EXPECT_EQ(pet_follow_mode(false, false, true, 0), 2);

  const struct {
    std::int32_t percent, kind;
    bool flag;
    std::int32_t want;
  } caps[] = {{0, 0, false, 0},   {80, 0, false, 50}, {80, 1, true, 50},   {95, 1, false, 90},
              {30, 1, false, 30}, {80, 2, false, 0},  {-20, 1, false, -20}};
  for (const auto& c : caps) {
    EXPECT_EQ(capped_percent(c.percent, c.kind, c.flag), c.want)
        << c.percent << " kind " << c.kind << " flag " << c.flag;
  }

  EXPECT_EQ(percent_increase(0, 500), 0);
  EXPECT_EQ(percent_increase(-1, 500), 0);
  EXPECT_EQ(percent_increase(80, 100), 25);
  EXPECT_EQ(percent_increase(1, INT_MAX), INT_MAX);  // saturates
  EXPECT_EQ(percent_increase(1, INT_MIN), INT_MIN);

  EXPECT_EQ(minion_extra_level(4, 568, true), 5);
  EXPECT_EQ(minion_extra_level(4, 567, true), 0);
  EXPECT_EQ(minion_extra_level(4, 0, false), 5);
  EXPECT_EQ(minion_extra_level(INT_MAX, 0, false), INT_MAX);
}

TEST(ListedPetTypes, ExactNamesOnly) {
  for (const char* ai :
       {"Hydra", "AssassinSentry", "BladeCreeper", "DeathSentry", "Raven", "DruidWolf", "Totem",
        "Vines", "CycleOfLife", "DruidBear", "ShadowWarrior", "ShadowMaster"}) {
    EXPECT_TRUE(is_listed_pet_type(ai)) << ai;
  }
  for (const char* ai : {"NecroPet", "hydra", "Hydra ", "ShadowMaste", ""}) {
    EXPECT_FALSE(is_listed_pet_type(ai)) << ai;
  }
}

TEST(ShadowMayLearn, SummonsAndPetTypes) {
  MonStatsRow shadow;
  shadow.id = "shadowwarrior";
  rules::Skill summoning;
  summoning.pettype = "assassin";
  rules::Skill plain;
  rules::Skill own;
  own.summon = "shadowwarrior";
  rules::Skill same_type;
  same_type.summon = "ninja";
  same_type.pettype = "assassin";
  rules::Skill other;
  other.summon = "ninja";
  other.pettype = "golem";
  EXPECT_FALSE(shadow_may_learn(nullptr, shadow, &summoning));
  EXPECT_TRUE(shadow_may_learn(&plain, shadow, &summoning));
  EXPECT_FALSE(shadow_may_learn(&own, shadow, &summoning));
  EXPECT_FALSE(shadow_may_learn(&same_type, shadow, &summoning));
  EXPECT_TRUE(shadow_may_learn(&other, shadow, &summoning));
  EXPECT_TRUE(shadow_may_learn(&same_type, shadow, nullptr));
}

TEST(PetLeftBehind, PetTypeRules) {
  test::FightSetup setup;
  setup.skills = {test::skill_row(10, "Golem", 0, 0), test::skill_row(11, "Valk", 0, 0),
                  test::skill_row(12, "Stays", 0, 0), test::skill_row(13, "Nameless", 0, 0)};
  auto f = test::make_fight(setup);
  auto& rows = f->game.skills.rows;
  rows[10].pettype = "first";
  rows[11].pettype = "follows";
  rows[12].pettype = "stays";
  rows[13].pettype = "missing";
  auto pet_type = [](const char* name, bool warp, bool range) {
    PetTypeRow r;
    r.pet_type = name;
    r.warp = warp;
    r.range = range;
    return r;
  };
  f->game.pet_types = {pet_type("first", false, false), pet_type("follows", false, true),
                       pet_type("stays", false, false)};
  Fight::Hero::Pet pet;
  pet.level = f->level_slot;
  pet.monster.motion.x = fixed_from_subtile(10);
  pet.monster.motion.y = fixed_from_subtile(10);
  const PetFollowPlace near{&f->game, 2.0f, 2.0f, f->level_slot};  // (10, 10) sub-tiles
  const PetFollowPlace far{&f->game, 20.0f, 2.0f, f->level_slot};  // 90 sub-tiles away
  const struct {
    std::int32_t skill;
    const PetFollowPlace* place;
    bool want;
  } cases[] = {{10, &far, false},  {13, &far, false}, {99, &far, false},
               {11, &near, false}, {11, &far, true},  {12, &near, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skill);
    pet.summoning_skill = c.skill;
    EXPECT_EQ(pet_left_behind(*c.place, pet), c.want);
  }
  const PetFollowPlace nan_place{&f->game, std::nanf(""), 2.0f, nullptr};
  pet.summoning_skill = 11;
  EXPECT_TRUE(pet_left_behind(nan_place, pet));  // another level
}

}  // namespace
}  // namespace krv::game
