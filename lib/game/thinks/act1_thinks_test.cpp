// The act 1 thinks, decision by decision: forced rolls in, the Think, the draws, the speed bonus,
// the AI variables, the flee calls and the effects out.
#include "game/thinks/act1_thinks.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/thinks/think_registry.hpp"
#include "support/rng_steps.hpp"
#include "support/think_fixture.hpp"

namespace krv::rules {
namespace {

using test::advanced;
using test::expect_think_case;
using test::FleeCall;
using test::kAnyRoll;
using test::roll_below;
using test::roll_from;
using test::roll_is;
using test::ThinkCase;
using test::ThinkFixture;
using A = ThinkAction;
using Vars4 = std::array<std::int32_t, 4>;

Think T(A action, std::int32_t arg = 0) { return test::think_of(action, arg); }
Think unit2(A action, std::int32_t arg = 0) { return test::at_second_unit(action, arg); }
Think with_xy(Think t, std::int32_t x, std::int32_t y) {
  t.x = x;
  t.y = y;
  return t;
}

void run_all(const std::vector<ThinkCase>& cases) {
  for (const ThinkCase& c : cases) expect_think_case(c);
}

// A setup that sets the eight AI parameters and a few common inputs.
struct In {
  std::array<std::int32_t, 8> aip{};
  bool reach = false;
  bool hit = false;
  std::int32_t distance = 10;
  std::function<void(ThinkFixture&)> more = {};

  void operator()(ThinkFixture& f) const {
    f.in.aip = aip;
    f.in.in_reach = reach;
    f.in.just_hit = hit;
    f.in.distance = distance;
    if (more) more(f);
  }
};

TEST(Act1ThinkTable, EveryNameDecidesAndWraithSharesWithGoatman) {
  const std::span<const ThinkEntry> table = think_table(1);
  ASSERT_EQ(table.size(), 29u);
  for (const ThinkEntry& row : table) {
    SCOPED_TRACE(row.name);
    ThinkFixture f;
    Rng rng(7);
    EXPECT_NE(f.decide(row.fn, row.name, rng).action, static_cast<std::uint8_t>(A::none));
  }
  EXPECT_EQ(think_for("Wraith")->fn, think_for("Goatman")->fn);
}

TEST(Act1Thinks, SkeletonZombieWraith) {
  const std::array<std::int32_t, 8> skeleton = {40, 12, 60, 30};
  const std::array<std::int32_t, 8> zombie = {50, 10, 0, 40};
  const std::array<std::int32_t, 8> wraith = {50, 9, 30};
  // clang-format off
  run_all({
      {"skeleton roll = aip1 stands", "Skeleton", In{skeleton}, {roll_is(40)}, T(A::idle, 12), 1},
      {"skeleton roll = aip1 - 1 approaches", "Skeleton", In{skeleton}, {roll_is(39)},
       T(A::approach, 7), 1},
      {"skeleton strikes first", "Skeleton", In{skeleton, true}, {roll_below(60), roll_below(30)},
       T(A::attack1), 2},
      {"skeleton strikes second", "Skeleton", In{skeleton, true}, {roll_below(60), roll_from(30)},
       T(A::attack2), 2},
      {"skeleton hesitates", "Skeleton", In{skeleton, true}, {roll_from(60)}, T(A::idle, 12), 1},
      {"zombie in reach", "Zombie", In{zombie, true}, {roll_below(40)}, T(A::attack1), 1},
      {"zombie hit engages without a draw", "Zombie", In{zombie, false, true, 5}, {},
       T(A::run_to), 0, -1, -1, 100},
      {"zombie near engages on the roll", "Zombie", In{zombie, false, false, 5}, {roll_below(50)},
       T(A::run_to), 1, -1, -1, 100},
      {"zombie near wanders on a failed roll", "Zombie", In{zombie, false, false, 5},
       {roll_from(50)}, T(A::walk_by, 3), 5, -1, 1},
      {"zombie far wanders without a roll", "Zombie", In{zombie, false, false, 10}, {},
       T(A::walk_by, 3), 4, -1, 0},
      {"zombie on level 17 far engages without a draw", "Zombie",
       In{zombie, false, false, 80, [](ThinkFixture& f) { f.in.level_id = 17; }}, {},
       T(A::run_to), 0, -1, -1, 100},
      {"zombie on level 17 near still rolls first", "Zombie",
       In{zombie, false, false, 5, [](ThinkFixture& f) { f.in.level_id = 17; }}, {roll_from(50)},
       T(A::run_to), 1, -1, -1, 100},
      {"zombie aip1 0 rolls and never passes", "Zombie", In{{0, 10}, false, false, 5},
       {roll_is(0)}, T(A::walk_by, 3), 5, -1, 1},
      {"zombie negative aip1 rolls and never passes", "Zombie", In{{-7, 10}, false, false, 5},
       {roll_is(0)}, T(A::walk_by, 3), 5, -1, 1},
      {"wraith keeps distance", "Wraith", In{wraith}, {roll_below(50)}, T(A::keep_distance, 12),
       1},
      {"goatman approaches", "Goatman", In{wraith}, {roll_below(50)}, T(A::approach, 7), 1},
      {"wraith in reach", "Wraith", In{wraith, true}, {roll_below(30)}, T(A::attack1), 1},
      {"wraith in reach waits", "Wraith", In{wraith, true}, {roll_from(30)}, T(A::idle, 9), 1},
      {"wraith aip1 0 never moves", "Wraith", In{{0, 9, 30}}, {roll_is(0)}, T(A::idle, 9), 1},
  });
  // clang-format on
  // Only the exact bytes "Wraith" keep distance.
  for (const std::string_view name : {"Goatman", "wraith", "Wraith ", "Other"}) {
    SCOPED_TRACE(name);
    ThinkFixture f;
    f.in.aip = wraith;
    Rng rng(test::seed_with_rolls({roll_below(50)}));
    EXPECT_EQ(f.decide(wraith_think, name, rng), T(A::approach, 7));
  }
}

TEST(Act1Thinks, FixedDecisionsOfRazozideSmithTownRogueDuzezave) {
  const auto life = [](std::int32_t p) {
    return In{{}, false, false, 10, [p](ThinkFixture& f) { f.in.life_percent = p; }};
  };
  const auto second = [](bool has, std::int32_t d) {
    return In{{}, false, false, 10, [has, d](ThinkFixture& f) {
                f.in.has_second_unit = has;
                f.in.second_distance = d;
              }};
  };
  const std::array<std::int32_t, 8> duz = {50, 30, 60, 40};
  // clang-format off
  run_all({
      {"razozide strikes at 79", "Razozide", In{{}, true}, {roll_is(79)}, T(A::attack1), 1},
      {"razozide waits at 80", "Razozide", In{{}, true}, {roll_is(80)}, T(A::idle, 10), 1},
      {"razozide approaches at 49", "Razozide", In{}, {roll_is(49)}, T(A::approach, 7), 1},
      {"razozide waits at 50", "Razozide", In{}, {roll_is(50)}, T(A::idle, 10), 1},
      {"smith in reach", "Smith", In{{}, true}, {}, T(A::attack1), 0},
      {"smith at full life", "Smith", life(100), {}, T(A::approach, 7), 0, -1, -1, 0},
      {"smith at 1", "Smith", life(1), {}, T(A::approach, 7), 0, -1, -1, 49},
      {"smith at 0", "Smith", life(0), {}, T(A::approach, 7), 0, -1, -1, 50},
      {"smith below 0", "Smith", life(-40), {}, T(A::approach, 7), 0, -1, -1, 50},
      {"smith above 100", "Smith", life(300), {}, T(A::approach, 7), 0, -1, -1, 0},
      {"town rogue at 24", "TownRogue", second(true, 24), {}, unit2(A::attack1), 0},
      {"town rogue at 25", "TownRogue", second(true, 25), {}, T(A::idle, 50), 0},
      {"town rogue alone", "TownRogue", second(false, 3), {}, T(A::idle, 50), 0},
      {"duzezave casts in reach", "Duzezave", In{duz, true}, {roll_below(50)},
       T(A::use_skill, 164), 1},
      {"duzezave strikes in reach", "Duzezave", In{duz, true}, {roll_from(50)}, T(A::attack1), 1},
      {"duzezave waits", "Duzezave", In{duz}, {roll_below(30)}, T(A::idle, 5), 1},
      {"duzezave approaches", "Duzezave", In{duz}, {roll_from(30), roll_from(60)},
       T(A::approach, 7), 2},
      {"duzezave casts from afar", "Duzezave", In{duz}, {roll_from(30), roll_below(60),
       roll_below(40)}, T(A::use_skill, 164), 3},
      {"duzezave casts its second", "Duzezave", In{duz}, {roll_from(30), roll_below(60),
       roll_from(40)}, T(A::use_skill, 201), 3},
  });
  // clang-format on
}

TEST(Act1Thinks, FoulCrowNestReleasesAndDies) {
  const auto nest = [](std::int32_t distance, std::int32_t frame, std::int32_t v1, std::int32_t v2,
                       bool fits, bool skill = true) {
    return In{{10, 0, 3}, false, false, distance, [=](ThinkFixture& f) {
                f.in.frame = frame;
                f.in.fits = fits;
                f.in.has_skill1 = skill;
                f.var1() = v1;
                f.var2() = v2;
              }};
  };
  // clang-format off
  run_all({
      {"distance 21 stands 25", "FoulCrowNest", nest(21, 100, 0, 0, true), {}, T(A::idle, 25), 0,
       -1, -1, 0, Vars4{0, 0, 0, 0}},
      {"distance 20 releases", "FoulCrowNest", nest(20, 100, 90, 0, true), {},
       T(A::use_skill, 0), 0, -1, -1, 0, Vars4{100, 1, 0, 0}},
      {"after aip3 releases it dies", "FoulCrowNest", nest(20, 100, 90, 3, true), {}, T(A::die),
       0, -1, -1, 0, Vars4{90, 3, 0, 0}},
      {"frame behind the last release counts by its size", "FoulCrowNest",
       nest(5, 80, 100, 1, true), {}, T(A::use_skill, 0), 0, -1, -1, 0, Vars4{80, 2, 0, 0}},
      {"blocked: the frame is taken, then it waits 20 + d % 10", "FoulCrowNest",
       nest(5, 100, 90, 0, false), {roll_is(37)}, T(A::idle, 27), 1, -1, -1, 0,
       Vars4{100, 0, 0, 0}},
      {"too soon keeps the frame", "FoulCrowNest", nest(5, 100, 91, 0, true), {roll_is(40)},
       T(A::idle, 20), 1, -1, -1, 0, Vars4{91, 0, 0, 0}},
      {"no skill keeps the frame", "FoulCrowNest", nest(5, 100, 0, 0, true, false),
       {roll_is(99)}, T(A::idle, 29), 1, -1, -1, 0, Vars4{0, 0, 0, 0}},
      {"frames far apart do not overflow", "FoulCrowNest", nest(5, INT_MAX, INT_MIN, 0, true),
       {}, T(A::use_skill, 0), 0, -1, -1, 0, Vars4{INT_MAX, 1, 0, 0}},
  });
  // clang-format on
}

TEST(Act1Thinks, GargoyleTrapPausesAndFiresInItsBand) {
  const auto trap = [](std::int32_t v1, std::int32_t dx, std::int32_t dy, std::int32_t distance) {
    return In{{20, 50, 8, 6}, false, false, distance, [=](ThinkFixture& f) {
                f.var1() = v1;
                f.in.target_dx = dx;
                f.in.target_dy = dy;
                f.in.has_skill1 = true;
              }};
  };
  // clang-format off
  run_all({
      {"a pause is taken and cleared", "GargoyleTrap", trap(5, 0, 0, 3), {}, T(A::idle, 5), 0,
       -1, -1, 0, Vars4{}},
      {"off both bands", "GargoyleTrap", trap(0, 6, -6, 3), {}, T(A::idle, 6), 0},
      {"off both bands at the extremes", "GargoyleTrap", trap(0, INT_MIN, INT_MIN, 3), {},
       T(A::idle, 6), 0},
      {"fires along its row", "GargoyleTrap", trap(0, 40, 5, 19), {roll_below(50)},
       T(A::use_skill, 0), 1, -1, -1, 0, Vars4{8, 0, 0, 0}},
      {"a negative pause is no pause", "GargoyleTrap", trap(-3, 0, 6, 19), {roll_below(50)},
       T(A::use_skill, 0), 1, -1, -1, 0, Vars4{8, 0, 0, 0}},
      {"the roll fails", "GargoyleTrap", trap(0, 0, 6, 19), {roll_from(50)}, T(A::idle, 6), 1,
       -1, -1, 0, Vars4{}},
      {"out of range draws nothing", "GargoyleTrap", trap(0, 0, 6, 20), {}, T(A::idle, 6), 0},
  });
  // clang-format on
}

TEST(Act1Thinks, BigheadBloodHawkBrute) {
  const std::array<std::int32_t, 8> big = {50, 40, 30, 20};
  const auto hurt = [](std::int32_t life, bool second) {
    return [=](ThinkFixture& f) {
      f.in.life_percent = life;
      f.in.has_second_unit = second;
    };
  };
  const std::array<std::int32_t, 8> hawk = {40, 30, 50, 25, 80};
  const auto hawk_var = [](std::int32_t v) { return [v](ThinkFixture& f) { f.var1() = v; }; };
  const std::array<std::int32_t, 8> brute = {0, 0, 50, 40};
  const auto brute_life = [](std::int32_t p) {
    return [p](ThinkFixture& f) { f.in.life_percent = p; };
  };
  // clang-format off
  run_all({
      {"bighead hit from afar", "Bighead", In{big, false, true}, {}, T(A::attack2), 0},
      {"bighead close flees", "Bighead", In{big, false, false, 2, hurt(40, false)}, {},
       T(A::nothing), 0, -1, -1, 50, {}, {true}, {{5, false, 0}}},
      {"bighead close blocked", "Bighead", In{big, false, false, 2, hurt(40, false)}, {},
       T(A::attack2), 0, -1, -1, 50, {}, {false}, {{5, false, 0}}},
      {"bighead shoots the second unit", "Bighead", In{big, false, false, 10, hurt(40, true)},
       {roll_below(20)}, T(A::attack2), 1},
      {"bighead sidesteps", "Bighead", In{big, false, false, 10, hurt(40, true)},
       {roll_from(20), roll_below(40)}, T(A::sidestep, 3), 3, 2},
      {"bighead alone waits", "Bighead", In{big, false, false, 15, hurt(40, false)},
       {roll_from(40)}, T(A::idle, 10), 1},
      {"bighead far closes in", "Bighead", In{big, false, false, 16, hurt(49, true)}, {},
       T(A::approach_plain, 6), 0},
      {"bighead healthy in reach", "Bighead", In{big, true, false, 1, hurt(50, true)}, {},
       T(A::attack1), 0},
      {"bighead healthy far", "Bighead", In{big, false, false, 15, hurt(50, true)}, {},
       T(A::approach, 7), 0},
      {"bighead healthy alone", "Bighead", In{big, false, false, 5, hurt(50, false)}, {},
       T(A::approach, 7), 0},
      {"bighead healthy shoots", "Bighead", In{big, false, false, 5, hurt(50, true)},
       {roll_below(30)}, T(A::attack2), 1},
      {"bighead healthy approaches", "Bighead", In{big, false, false, 5, hurt(50, true)},
       {roll_from(30)}, T(A::approach, 7), 1},
      {"hawk after its approach strikes at once", "BloodHawk", In{hawk, true, false, 1,
       hawk_var(1)}, {}, T(A::attack1), 0, -1, -1, 0, Vars4{}},
      {"hawk after its approach out of reach rolls", "BloodHawk", In{hawk, false, false, 10,
       hawk_var(1)}, {roll_below(40)}, T(A::approach, 0), 1, -1, -1, 80, Vars4{1, 0, 0, 0}},
      {"hawk wanders slowly", "BloodHawk", In{hawk}, {roll_from(40), roll_below(30)},
       T(A::walk_by, 4), 6, -1, 2, -50, Vars4{}},
      {"hawk wanders", "BloodHawk", In{hawk}, {roll_from(40), roll_from(30)}, T(A::walk_by, 3), 6,
       -1, 2, 0},
      {"hawk close flees", "BloodHawk", In{hawk, false, false, 3}, {roll_from(40)}, T(A::nothing),
       1, -1, -1, 25, {}, {true}, {{4, false, 0}}},
      {"hawk in reach strikes", "BloodHawk", In{hawk, true}, {roll_below(50)}, T(A::attack1), 1},
      {"hawk in reach blocked flee strikes", "BloodHawk", In{hawk, true}, {roll_from(50)},
       T(A::attack1), 1, -1, -1, 25, {}, {false}, {{4, false, 0}}},
      {"brute at 30 runs with 60", "Brute", In{brute, false, false, 10, brute_life(30)}, {},
       T(A::approach, 7), 0, -1, -1, 60},
      {"brute at 70 runs with 30", "Brute", In{brute, false, false, 10, brute_life(70)}, {},
       T(A::approach, 7), 0, -1, -1, 30},
      {"brute above 100 runs with 0", "Brute", In{brute, false, false, 10, brute_life(101)}, {},
       T(A::approach, 7), 0, -1, -1, 0},
      {"brute strikes first", "Brute", In{brute, true}, {roll_below(50), roll_below(40)},
       T(A::attack1), 2},
      {"brute strikes second", "Brute", In{brute, true}, {roll_below(50), roll_from(40)},
       T(A::attack2), 2},
      {"brute sidesteps", "Brute", In{brute, true}, {roll_from(50), roll_below(50)},
       T(A::sidestep, 4), 3, 2},
      {"brute waits", "Brute", In{brute, true}, {roll_from(50), roll_from(50)}, T(A::idle, 15),
       2},
  });
  // clang-format on
}

TEST(Act1Thinks, CorruptRogueAndLancer) {
  const std::array<std::int32_t, 8> rogue = {60, 11, 50, 30, 40};
  const auto diff = [](std::int32_t d) { return [d](ThinkFixture& f) { f.in.difficulty = d; }; };
  const std::array<std::int32_t, 8> lancer = {50, 40, 9, 30, 20, 50, 50, 50};
  const auto lance = [](std::int32_t v1, bool s1, bool s2, bool s3) {
    return [=](ThinkFixture& f) {
      f.var1() = v1;
      f.in.has_skill1 = s1;
      f.in.has_skill2 = s2;
      f.in.has_skill3 = s3;
    };
  };
  // clang-format off
  run_all({
      {"rogue runs at 15 on difficulty 2", "CorruptRogue", In{rogue, false, false, 15, diff(2)},
       {}, T(A::run_to), 0, -1, -1, 30},
      {"rogue at 15 on difficulty 0 rolls", "CorruptRogue", In{rogue, false, false, 15, diff(0)},
       {roll_below(60), roll_from(40)}, T(A::approach, 7), 2},
      {"rogue charges", "CorruptRogue", In{rogue, false, false, 15, diff(0)},
       {roll_below(60), roll_below(40)}, T(A::run_to), 2, -1, -1, 30},
      {"rogue waits", "CorruptRogue", In{rogue}, {roll_from(60)}, T(A::idle, 11), 1},
      {"rogue strikes", "CorruptRogue", In{rogue, true}, {roll_below(50)}, T(A::attack1), 1},
      {"rogue in reach waits", "CorruptRogue", In{rogue, true}, {roll_from(50)}, T(A::idle, 11),
       1},
      {"lancer charges a far target", "CorruptLancer", In{lancer, false, false, 21}, {},
       T(A::run_to), 0, -1, -1, 100, Vars4{1, 0, 0, 0}},
      {"lancer charged strikes without its roll", "CorruptLancer",
       In{lancer, true, false, 1, lance(1, false, false, false)}, {}, T(A::attack1), 0, -1, -1, 0,
       Vars4{}},
      {"lancer without skills draws only the strike roll", "CorruptLancer",
       In{lancer, true, false, 1, lance(0, false, false, false)}, {roll_below(40)},
       T(A::attack1), 1},
      {"lancer hesitates", "CorruptLancer", In{lancer, true, false, 1, lance(0, true, true, true)},
       {roll_from(40)}, T(A::idle, 9), 1},
      {"lancer strike roll of 0 never passes", "CorruptLancer",
       In{{50, 0, 9, 30, 20}, true, false, 1, lance(0, false, false, false)}, {roll_is(0)},
       T(A::idle, 9), 1},
      {"lancer negative strike roll never passes", "CorruptLancer",
       In{{50, -1, 9, 30, 20}, true, false, 1, lance(0, false, false, false)}, {roll_is(0)},
       T(A::idle, 9), 1},
      {"lancer empty slots draw nothing", "CorruptLancer",
       In{lancer, true, false, 1, lance(1, false, true, false)}, {roll_below(50)},
       T(A::use_skill, 1), 1},
      {"lancer third slot", "CorruptLancer", In{lancer, true, false, 1, lance(1, true, true, true)},
       {roll_from(50), roll_from(50), roll_below(50)}, T(A::use_skill, 2), 3},
      {"lancer all slots fail", "CorruptLancer",
       In{lancer, true, false, 1, lance(1, true, true, true)},
       {roll_from(50), roll_from(50), roll_from(50)}, T(A::attack1), 3},
      {"lancer runs in", "CorruptLancer", In{lancer}, {roll_below(50), roll_below(30)},
       T(A::run_to), 2, -1, -1, 100, Vars4{}},
      {"lancer closes in", "CorruptLancer", In{lancer}, {roll_below(50), roll_from(30)},
       T(A::approach_plain, 3), 2},
      {"lancer waits", "CorruptLancer", In{lancer}, {roll_from(50)}, T(A::idle, 9), 1},
  });
  // clang-format on
}

TEST(Act1Thinks, QuillRatQuillMotherSkeletonBow) {
  const auto rat = [](std::int32_t aip4, std::int32_t distance, bool reach = false,
                      bool hit = false) {
    return In{{15, 40, 0, aip4}, reach, hit, distance};
  };
  const std::array<std::int32_t, 8> mother = {50, 40, 8, 12};
  const std::array<std::int32_t, 8> bow = {50, 13, 40, 6, 3};
  // clang-format off
  run_all({
      {"rat in reach", "QuillRat", rat(1, 1, true, true), {}, T(A::attack1), 0},
      {"rat hit shoots", "QuillRat", rat(1, 10, false, true), {}, T(A::attack2), 0},
      {"rat far with aip4 1 wanders 3", "QuillRat", rat(1, 15), {}, T(A::walk_by, 3), 4, -1, 0},
      {"rat far with aip4 9 wanders 9", "QuillRat", rat(9, 15), {}, T(A::walk_by, 9), 4, -1, 0},
      {"rat shoots", "QuillRat", rat(300, 10), {roll_below(40)}, T(A::attack2), 1},
      {"rat flees the low byte of aip4", "QuillRat", rat(300, 10), {roll_from(40)},
       T(A::nothing), 1, -1, -1, 0, {}, {true}, {{44, false, 0}}},
      {"rat flee of a negative aip4 is 255", "QuillRat", rat(-1, 10), {roll_from(40)},
       T(A::nothing), 1, -1, -1, 0, {}, {true}, {{255, false, 0}}},
      {"rat blocked wanders", "QuillRat", rat(4, 10), {roll_from(40)}, T(A::walk_by, 4), 5, -1,
       1, 0, {}, {false}, {{4, false, 0}}},
      {"rat blocked close shoots", "QuillRat", rat(4, 3), {roll_from(40)}, T(A::attack2), 1, -1,
       -1, 0, {}, {false}, {{4, false, 0}}},
      {"mother hit in reach rallies without a draw", "QuillMother", In{mother, true, true}, {},
       T(A::attack1), 0, -1, -1, 0, {}, {}, {}, {}, true},
      {"mother hit from afar rallies and approaches", "QuillMother", In{mother, false, true}, {},
       T(A::approach, 7), 0, -1, -1, 0, {}, {}, {}, {}, true},
      {"mother strikes", "QuillMother", In{mother, true}, {roll_below(50)}, T(A::attack1), 1},
      {"mother waits in reach", "QuillMother", In{mother, true}, {roll_from(50)}, T(A::idle, 8),
       1},
      {"mother approaches", "QuillMother", In{mother}, {roll_below(40)}, T(A::approach, 7), 1},
      {"mother waits", "QuillMother", In{mother}, {roll_from(40)}, T(A::idle, 12), 1},
      {"bow hit shoots without a draw", "SkeletonBow", In{bow, false, true, 30}, {},
       T(A::attack1), 0},
      {"bow shoots", "SkeletonBow", In{bow, false, false, 19}, {roll_below(50)}, T(A::attack1),
       1},
      {"bow waits", "SkeletonBow", In{bow, false, false, 19}, {roll_from(50), roll_from(20)},
       T(A::idle, 13), 2},
      {"bow sidesteps", "SkeletonBow", In{bow, false, false, 19}, {roll_from(50), roll_below(20)},
       T(A::sidestep, 3), 3, 2},
      {"bow keeps its distance", "SkeletonBow", In{bow, false, false, 20}, {roll_below(40)},
       with_xy(T(A::keep_distance, 6), 3, 0), 1},
      {"bow far waits", "SkeletonBow", In{bow, false, false, 20}, {roll_from(40)},
       T(A::idle, 20), 1},
  });
  // clang-format on
}

TEST(Act1Thinks, SkeletonMageSecondUnitSteps) {
  const std::array<std::int32_t, 8> mage = {50, 10, 40, 5, 30, 8, 25, 7};
  const auto second = [](std::int32_t a) {
    return [a](ThinkFixture& f) {
      f.in.has_second_unit = true;
      f.in.second_distance = a;
    };
  };
  Think approach_second = unit2(A::approach_plain, 10);
  // clang-format off
  run_all({
      {"alone: step 3 closes in", "SkeletonMage", In{mage}, {roll_below(40)},
       T(A::approach_plain, 10), 1, -1, -1, 10},
      {"alone: sidesteps", "SkeletonMage", In{mage}, {roll_from(40), roll_below(25)},
       T(A::sidestep, 4), 3, 2},
      {"alone: waits", "SkeletonMage", In{mage}, {roll_from(40), roll_from(25)}, T(A::idle, 7),
       2},
      {"closes in on the second unit", "SkeletonMage", In{mage, false, false, 10, second(20)},
       {roll_below(40)}, approach_second, 1, -1, -1, 10},
      {"a failed step 2.1 roll is rolled anew in step 3", "SkeletonMage",
       In{mage, false, false, 10, second(20)}, {roll_from(40), roll_below(40)},
       T(A::approach_plain, 10), 2, -1, -1, 10},
      {"flees the close second unit", "SkeletonMage", In{mage, false, false, 10, second(4)},
       {roll_below(30)}, T(A::nothing), 1, -1, -1, 25, {}, {true}, {{5, false, 2}}},
      {"blocked flight strikes", "SkeletonMage", In{mage, false, false, 10, second(4)},
       {roll_below(30)}, T(A::attack1), 1, -1, -1, 25, {}, {false}, {{5, false, 2}}},
      {"shoots the second unit", "SkeletonMage", In{mage, false, false, 10, second(4)},
       {roll_from(30), roll_below(50)}, unit2(A::attack1), 2},
  });
  // clang-format on
}

TEST(Act1Thinks, FlyingScimitarGoodNpcRangedElementalBeast) {
  const std::array<std::int32_t, 8> blade = {40, 50, 9, 30};
  const auto guard = [](bool town, bool standing, bool has_second) {
    return In{{}, false, false, 10, [=](ThinkFixture& f) {
                f.in.town = town;
                f.in.mode_nu = standing;
                f.in.has_second_unit = has_second;
                f.in.second_distance = 10;
              }};
  };
  Think side_second = T(A::sidestep, 4);
  side_second.unit = 2;
  const std::array<std::int32_t, 8> beast = {50, 10, 6};
  const auto stage = [](std::int32_t v) { return [v](ThinkFixture& f) { f.var1() = v; }; };
  // clang-format off
  run_all({
      {"blade strikes", "FlyingScimitar", In{blade, true}, {roll_below(50)}, T(A::attack1), 1},
      {"blade sidesteps", "FlyingScimitar", In{blade, true}, {roll_from(50), roll_below(30)},
       T(A::sidestep, 2), 3, 2},
      {"blade waits in reach", "FlyingScimitar", In{blade, true}, {roll_from(50), roll_from(30)},
       T(A::idle, 9), 2},
      {"blade keeps distance", "FlyingScimitar", In{blade}, {roll_below(40)},
       with_xy(T(A::keep_distance, 8), 1, 2), 1},
      {"blade approaches", "FlyingScimitar", In{blade}, {roll_from(40), roll_below(40)},
       T(A::approach, 7), 2},
      {"blade waits", "FlyingScimitar", In{blade}, {roll_from(40), roll_from(40)}, T(A::idle, 9),
       2},
      {"guard out of NU stands 5 without a draw", "GoodNpcRanged", guard(false, false, true), {},
       T(A::idle, 5), 0},
      {"guard in town wanders", "GoodNpcRanged", guard(true, true, true), {roll_below(20)},
       T(A::walk_by, 5), 5, -1, 1},
      {"guard alone waits", "GoodNpcRanged", guard(false, true, false), {roll_from(20)},
       T(A::idle, 10), 1},
      {"guard shoots the second unit", "GoodNpcRanged", guard(false, true, true),
       {roll_below(30)}, unit2(A::attack1), 1},
      {"guard sidesteps", "GoodNpcRanged", guard(false, true, true),
       {roll_from(30), roll_below(30)}, side_second, 3, 2},
      {"guard waits", "GoodNpcRanged", guard(false, true, true), {roll_from(30), roll_from(30)},
       T(A::idle, 10), 2},
      {"beast spent dies", "ElementalBeast", In{beast, true, false, 1, stage(2)}, {}, T(A::die),
       0},
      {"beast risen approaches", "ElementalBeast", In{beast, false, false, 10, stage(1)},
       {roll_below(50)}, T(A::approach, 0), 1},
      {"beast risen wanders", "ElementalBeast", In{beast, false, false, 10, stage(1)},
       {roll_from(50)}, T(A::walk_by, 8), 5, -1, 1},
      {"beast risen in reach is spent", "ElementalBeast", In{beast, true, false, 1, stage(1)}, {},
       T(A::skill1), 0, -1, -1, 0, Vars4{2, 0, 0, 0}, {}, {}, {{18, 1, 0}}},
      {"beast rises near", "ElementalBeast", In{beast, false, false, 9, stage(0)}, {},
       T(A::skill1), 0, -1, -1, 0, Vars4{1, 0, 0, 0}},
      {"beast rises when hit", "ElementalBeast", In{beast, false, true, 10, stage(0)}, {},
       T(A::skill1), 0, -1, -1, 0, Vars4{1, 0, 0, 0}},
      {"beast stays buried", "ElementalBeast", In{beast, false, false, 10, stage(0)}, {},
       T(A::idle, 6), 0, -1, -1, 0, Vars4{}},
      {"beast other stage", "ElementalBeast", In{beast, true, false, 1, stage(-1)}, {},
       T(A::idle, 6), 0},
  });
  // clang-format on
}

TEST(Act1Thinks, CorruptArcherSecondUnitSteps) {
  const std::array<std::int32_t, 8> archer = {40, 50, 9, 30, 15, 50, 50, 10};
  const auto second = [](std::int32_t a, std::function<void(ThinkFixture&)> more = {}) {
    return [a, more](ThinkFixture& f) {
      f.in.has_second_unit = true;
      f.in.second_distance = a;
      f.in.has_skill1 = true;
      f.in.has_skill2 = true;
      if (more) more(f);
    };
  };
  const auto no_aip8 = [](ThinkFixture& f) {
    f.in.aip[7] = 0;
    f.in.has_skill2 = false;
  };
  // clang-format off
  run_all({
      {"alone sidesteps", "CorruptArcher", In{archer}, {roll_below(50)}, T(A::sidestep, 3), 2, 1},
      {"alone waits", "CorruptArcher", In{archer}, {roll_from(50)}, T(A::idle, 9), 1},
      {"hit from afar shoots back", "CorruptArcher", In{archer, false, true, 10, second(5)}, {},
       unit2(A::attack1), 0},
      {"flees a close second unit, running", "CorruptArcher",
       In{archer, false, false, 10, second(5)}, {roll_below(30)}, T(A::nothing), 1, -1, -1, 100,
       {}, {true}, {{12, true, 2}}},
      {"blocked flight keeps its speed and goes on", "CorruptArcher",
       In{archer, false, false, 10, second(5)}, {roll_below(30), roll_from(50)}, T(A::idle, 9), 2,
       -1, -1, 100, {}, {false}, {{12, true, 2}}},
      {"a failed flee roll stores no speed", "CorruptArcher",
       In{archer, false, false, 10, second(5)}, {roll_from(30), roll_below(50), roll_below(50)},
       unit2(A::use_skill, 1), 3},
      {"closes in on the second unit", "CorruptArcher", In{archer, false, false, 10, second(12)},
       {roll_below(40)}, unit2(A::approach_plain, 10), 1, -1, -1, 10},
      {"aip8 0 never closes in", "CorruptArcher",
       In{archer, false, false, 10, second(12, no_aip8)}, {roll_below(50)},
       unit2(A::use_skill, 0), 1},
      {"without skill1 it shoots", "CorruptArcher",
       In{archer, false, false, 10, second(12, [](ThinkFixture& f) {
            f.in.aip[7] = 0;
            f.in.has_skill1 = false;
            f.in.has_skill2 = false;
            f.in.has_skill3 = true;
          })},
       {roll_below(50), roll_from(50)}, unit2(A::attack1), 2},
      {"runs at a far second unit", "CorruptArcher",
       In{archer, false, false, 10, second(20, no_aip8)}, {}, unit2(A::run_to, 15), 0, -1, -1,
       100},
  });
  // clang-format on
}

TEST(Act1Thinks, FallenAndFallenShaman) {
  const std::array<std::int32_t, 8> fallen = {40, 10, 50, 60};
  const auto set = [](bool dying, std::int32_t v1, std::int32_t v4, bool leader = false) {
    return [=](ThinkFixture& f) {
      f.in.dying_near = dying;
      f.var1() = v1;
      f.var4() = v4;
      f.in.is_leader = leader;
    };
  };
  const std::array<std::int32_t, 8> shaman = {40, 50, 30, 0, 20};
  const auto corpse = [](ThinkFixture& f) {
    f.in.corpse_found = true;
    f.in.has_skill1 = true;
  };
  const auto second = [](ThinkFixture& f) {
    f.in.has_second_unit = true;
    f.in.second_distance = 10;
  };
  // clang-format off
  run_all({
      {"fallen flees a dying comrade with one unused draw", "Fallen",
       In{fallen, true, false, 1, set(true, 0, 1)}, {}, T(A::nothing), 1, -1, -1, 50,
       Vars4{1, 0, 0, 0}, {true}, {{12, false, 0}}},
      {"fallen blocked flight goes on and strikes at once", "Fallen",
       In{fallen, true, false, 1, set(true, 0, 1)}, {roll_below(60)}, T(A::attack1), 1, -1, -1,
       50, Vars4{}, {false}, {{12, false, 0}}},
      {"rallied in reach", "Fallen", In{fallen, true, false, 1, set(false, 0, 1)},
       {roll_below(50), roll_from(60)}, T(A::attack2), 2, -1, -1, 0, Vars4{0, 0, 0, 1}},
      {"rallied waits", "Fallen", In{fallen, true, false, 1, set(false, 0, 1)}, {roll_from(50)},
       T(A::idle, 5), 1},
      {"rallied approaches", "Fallen", In{fallen, false, false, 30, set(false, 0, 1)}, {},
       T(A::approach, 0), 0},
      {"hit from afar approaches", "Fallen", In{fallen, false, true, 30, set(false, 0, 0)}, {},
       T(A::approach, 0), 0},
      {"leader rallies", "Fallen", In{fallen, false, false, 14, set(false, 0, 0, true)},
       {roll_below(40)}, T(A::skill2), 1, -1, -1, 0, {}, {}, {}, {}, true},
      {"hesitates and cries", "Fallen", In{fallen, true, false, 1, set(false, 0, 0)},
       {roll_from(50), roll_below(30)}, T(A::skill2), 2},
      {"hesitates and waits", "Fallen", In{fallen, true, false, 1, set(false, 0, 0)},
       {roll_from(50), roll_from(30)}, T(A::idle, 10), 2},
      {"strikes", "Fallen", In{fallen, true, false, 1, set(false, 0, 0)},
       {roll_below(50), roll_below(60)}, T(A::attack1), 2},
      {"after fleeing strikes without hesitation", "Fallen",
       In{fallen, true, false, 1, set(false, 1, 0)}, {roll_from(60)}, T(A::attack2), 1, -1, -1, 0,
       Vars4{}},
      {"close approaches", "Fallen", In{fallen, false, false, 10, set(false, 0, 0)}, {},
       T(A::approach, 7), 0},
      {"far wanders", "Fallen", In{fallen, false, false, 11, set(false, 0, 0)}, {roll_below(30)},
       T(A::walk_by, 3), 5, -1, 1},
      {"far waits", "Fallen", In{fallen, false, false, 11, set(false, 0, 0)}, {roll_from(30)},
       T(A::idle, 10), 1},
      {"shaman strikes", "FallenShaman", In{shaman, true, false, 1}, {roll_below(30)},
       T(A::attack1), 1},
      {"shaman rallies and casts", "FallenShaman", In{shaman, true, false, 1},
       {roll_from(30), roll_below(40), roll_below(50)}, T(A::use_skill, 1), 3, -1, -1, 0, {}, {},
       {}, {}, true},
      {"shaman raises a corpse", "FallenShaman", In{shaman, false, false, 10, corpse},
       {roll_from(40), roll_below(40)}, T(A::use_skill, 0), 2},
      {"shaman with a blocked corpse casts", "FallenShaman",
       In{shaman, false, false, 10, [&](ThinkFixture& f) {
            corpse(f);
            f.in.way_clear = false;
          }},
       {roll_from(40), roll_below(40), roll_below(50)}, T(A::use_skill, 1), 3},
      {"shaman far casts at the second unit", "FallenShaman", In{shaman, false, false, 20, second},
       {roll_from(40), roll_below(50)}, unit2(A::use_skill, 1), 2},
      {"shaman far sidesteps", "FallenShaman", In{shaman, false, false, 20},
       {roll_from(40), roll_below(30)}, T(A::sidestep, 3), 3, 2},
      {"shaman near on a failed roll waits", "FallenShaman", In{shaman, false, false, 10},
       {roll_from(40), roll_from(50), roll_from(30)}, T(A::idle, 10), 3},
  });
  // clang-format on
}

TEST(Act1Thinks, FetishPhases) {
  const std::array<std::int32_t, 8> fetish = {50, 8, 3, 20};
  const auto state = [](std::int32_t v1, std::int32_t v2, std::int32_t v4, bool flag,
                        std::int32_t target_life = 100) {
    return [=](ThinkFixture& f) {
      f.var1() = v1;
      f.var2() = v2;
      f.var4() = v4;
      f.in.ai_var4_is_1 = flag;
      f.in.target_life_percent = target_life;
    };
  };
  Think to_caller = T(A::approach, 0);
  to_caller.unit = 3;
  // clang-format off
  run_all({
      {"rallied approaches", "Fetish", In{fetish, true, false, 1, state(2, 5, 1, true)}, {},
       T(A::approach, 0), 0, -1, -1, 50, Vars4{0, 0, 0, 1}, {}, {}, {{4, 0, 0}}},
      {"called walks to the caller", "Fetish", In{fetish, true, false, 1, state(1, 2, 14, true)},
       {}, to_caller, 0, -1, -1, 50, Vars4{0, 0, 0, 14}, {}, {}, {{4, 0, 0}}},
      {"called without its caller decides by its phase", "Fetish",
       In{fetish, false, false, 10, state(0, 0, 14, false)}, {}, T(A::approach, 7), 0, -1, -1,
       50, Vars4{0, 0, 0, 14}, {}, {}, {{4, 0, 0}}},
      {"phase 0 meets its target", "Fetish", In{fetish, true, false, 1, state(0, 4, 0, false)},
       {roll_from(50)}, T(A::idle, 8), 1, -1, -1, 0, Vars4{1, 0, 0, 0}},
      {"phase 1 past aip3 falls back", "Fetish", In{fetish, true, false, 1, state(1, 3, 0, false)},
       {}, T(A::nothing), 0, -1, -1, 50, Vars4{2, 0, 0, 0}, {false}, {{14, false, 0}}},
      {"phase 1 past aip3 fights on a weak target", "Fetish",
       In{fetish, true, false, 1, state(1, 3, 0, false, 20)}, {roll_below(50)}, T(A::attack1), 1,
       -1, -1, 0, Vars4{1, 4, 0, 0}},
      {"phase 1 follows", "Fetish", In{fetish, false, false, 5, state(1, 0, 0, false)}, {},
       T(A::approach, 7), 0, -1, -1, 50, Vars4{1, 1, 0, 0}},
      {"phase 2 far counts once", "Fetish", In{fetish, false, false, 13, state(2, 0, 0, false)},
       {roll_from(20)}, T(A::idle, 10), 1, -1, -1, 0, Vars4{2, 1, 0, 0}},
      {"phase 2 far ends the phase", "Fetish", In{fetish, false, false, 13, state(2, 1, 0, false)},
       {roll_below(20)}, T(A::sidestep, 4), 2, 1, -1, 0, Vars4{0, 0, 0, 0}},
      {"phase 2 close flees", "Fetish", In{fetish, false, false, 12, state(2, 1, 0, false)}, {},
       T(A::nothing), 0, -1, -1, 50, Vars4{2, 1, 0, 0}, {true}, {{14, false, 0}}},
      {"phase 2 close blocked turns back", "Fetish",
       In{fetish, false, false, 12, state(2, 1, 0, false)}, {}, T(A::idle, 10), 0, -1, -1, 50,
       Vars4{0, 0, 0, 0}, {false}, {{14, false, 0}}},
      {"another phase waits", "Fetish", In{fetish, true, false, 1, state(3, 1, 0, false)}, {},
       T(A::idle, 10), 0},
  });
  // clang-format on
}

TEST(Act1Thinks, BigheadFleeWithoutAHookStrikes) {
  const FleeHook empty;
  for (const FleeHook* hook : {static_cast<const FleeHook*>(nullptr), &empty}) {
    ThinkFixture f;
    f.in.aip = {50};
    f.in.life_percent = 10;
    f.in.distance = 2;
    Rng rng(3);
    EXPECT_EQ(bighead_think("Bighead", f.in, rng, hook), T(A::attack2));
    EXPECT_EQ(f.speed, 50);
    EXPECT_EQ(rng, Rng(3));
  }
}

}  // namespace
}  // namespace krv::rules
