#include "game/monsters/rules_helpers.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/monsters/turning.hpp"
#include "support/rng_steps.hpp"

namespace krv::rules {
namespace {

TEST(DirectionTo, AxesDiagonalsAndWrappedSlopes) {
  struct Case {
    const char* name;
    std::int32_t x, y;
    std::int32_t want;
  };
  // clang-format off
  const Case kCases[] = {
      {"+x", 10, 0, 56},     {"+y", 0, 10, 7},          {"-x", -10, 0, 23},
      {"-y", 0, -10, 40},    {"+x+y", 10, 10, 0},       {"-x-y", -10, -10, 32},
      {"same point", 0, 0, 7}, {"shallow", 300, 200, 61},
      // 300 x 0x7F0000 wraps negative: the slope clamps to 0.
      {"wrapped slope", 400, 300, 56},
      // A maximum of 65536 wraps the divisor to 0: no slope rather than a fault.
      {"divisor wraps to 0", 65536, 1000, 56},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(direction_to(0, 0, c.x, c.y), c.want);
  }
  EXPECT_EQ(direction_to(5, 5, 5, 5), 7);
  EXPECT_EQ(direction_to(100, 100, 90, 100), 23);
  // The widest deltas stay defined.
  const std::int32_t far = direction_to(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_GE(far, 0);
  EXPECT_LT(far, 64);
}

TEST(DirectionTo, MatchesFixedPointDirectionsNearby) {
  for (std::int32_t dx = -200; dx <= 200; ++dx) {
    for (std::int32_t dy = -200; dy <= 200; ++dy) {
      ASSERT_EQ(game::direction_of(0, 0, dx * 65536, dy * 65536), direction_to(0, 0, dx, dy))
          << dx << "," << dy;
    }
  }
  // Beyond the 32-bit products the two differ: the fixed form keeps the true slope.
  EXPECT_EQ(game::direction_of(0, 0, 400 * 65536, 300 * 65536), 62);
  EXPECT_EQ(direction_to(0, 0, 400, 300), 56);
}

TEST(RulesHelpers, RadiusRoundingAndSteps) {
  EXPECT_TRUE(within_radius(3, 4, 5));
  EXPECT_FALSE(within_radius(3, 4, 4));
  EXPECT_TRUE(within_radius(50000, 50000, 70711));
  EXPECT_FALSE(within_radius(50000, 50000, 70710));
  EXPECT_TRUE(within_radius(INT32_MIN, 0, INT32_MIN));

  struct Round {
    std::int32_t a, b, want;
  };
  // clang-format off
  const Round kRounds[] = {
      {3, 0, 3},   {3, -4, 3},   {1, 100, 1},  {10, 1000, 11},
      {1, 3, 1},   {-1, 100, 0}, {-2, 300, 0}, {-3, 2, -2},
      // a x 256 wraps to 0 in 32 bits.
      {0x01000000, 10, 0},
  };
  // clang-format on
  for (const Round& r : kRounds) {
    EXPECT_EQ(round_up_to_multiple(r.a, r.b), r.want) << r.a << " " << r.b;
  }

  EXPECT_EQ(add_difficulty_step(5, -1), 5);
  EXPECT_EQ(add_difficulty_step(5, 1), 8);
  EXPECT_EQ(add_difficulty_step(5, 2), 12);
  EXPECT_EQ(add_difficulty_step(5, 9), 12);
  EXPECT_EQ(add_difficulty_step(INT32_MAX, 2), INT32_MIN + 6);
  EXPECT_EQ(bonus_50_per_level(9), player_count_bonus(9));
}

TEST(RulesHelpers, UnitNearBox) {
  struct Case {
    const char* name;
    std::int32_t dx, dy, s, w, h;
    bool want;
  };
  // A 4 by 4 box spans -2..1 on each axis around the unit's origin.
  const Case kCases[] = {
      {"touching by unit distance", 0, 0, 1, 4, 4, true},
      {"beside the box", 4, 3, 1, 4, 4, true},
      {"below the box", 3, 4, 1, 4, 4, true},
      {"off a corner", 4, 4, 1, 4, 4, false},
      {"off a corner, large unit", 4, 4, 3, 4, 4, true},
      {"past the margin", 5, -10, 3, 4, 4, false},
      {"no box width, far", 20, 0, 1, 0, 5, false},
      {"no box, far", -30, 30, 1, -3, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unit_near_box(c.dx, c.dy, c.s, c.w, c.h), c.want);
  }
}

TEST(RulesHelpers, ApproachAndAddCapped) {
  struct Case {
    const char* name;
    std::int32_t a, cap, c, d;
    bool use_d, stop, hold;
    SteppedValue want;
  };
  // clang-format off
  const Case kCases[] = {
      {"step up", 10, 100, 5, 0, false, false, false, {15, true}},
      {"d ignored without its flag", 10, 100, 5, 5, false, false, false, {15, true}},
      {"no difference", 10, 100, 3, 3, true, false, false, {10, false}},
      {"stop once reached", 10, 100, 5, 0, false, true, false, {10, false}},
      {"hold a low value", 10, 100, -5, 0, false, false, true, {10, true}},
      {"hold only up to 255", 300, 1000, -5, 0, false, false, true, {295, true}},
      {"floored at 0", 10, 100, -20, 0, false, false, false, {0, true}},
      {"capped", 10, 100, 200, 0, false, false, false, {100, false}},
      {"wide difference", 0, INT32_MAX, INT32_MAX, INT32_MIN, true, false, false,
       {INT32_MAX, false}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(approach_value(c.a, c.cap, c.c, c.d, c.use_d, c.stop, c.hold), c.want);
  }
  EXPECT_EQ(add_capped(10, 100, 5), (SteppedValue{15, true}));
  EXPECT_EQ(add_capped(10, 100, 90), (SteppedValue{100, true}));
  EXPECT_EQ(add_capped(10, 100, 91), (SteppedValue{100, false}));
  EXPECT_EQ(add_capped(INT32_MAX, INT32_MAX, 1), (SteppedValue{INT32_MAX, false}));
}

TEST(RulesHelpers, ScaleMonsterValues) {
  game::MonsterStats s;
  s.a1_min = 12;
  s.a1_max = 2'000'000'000;
  s.s1_max = -12;
  s.a1_rating = 15;
  s.s1_rating = 31;
  game::MonsterStats same = s;
  scale_monster_values(same, 0, 3);
  EXPECT_EQ(same, s);
  scale_monster_values(same, 1, 1);
  EXPECT_EQ(same, s);
  scale_monster_values(s, 1, 2);
  EXPECT_EQ(s.a1_min, 10);
  EXPECT_EQ(s.a1_max, 1'666'666'666);
  EXPECT_EQ(s.s1_max, -10);
  EXPECT_EQ(s.a1_rating, 10);
  EXPECT_EQ(s.s1_rating, 20);
}

TEST(NearestCandidates, StrictlyNearerInIndexOrder) {
  const std::vector<Candidate> list = {
      {10, 2, 1, 0, 0, 0},  // far slot
      {10, 3, 1, 0, 0, 0},  // equal: the first stays
      {48, 1, 1, 0, 0, 0},  // near slot at the limit
      {5, 1, 1, 1, 0, 0},   // line blocked
      {4, 1, 0, 0, 0, 0},   // not usable
      {3, 1, 1, 0, 1, 1},   // both flags
      {49, 0, 1, 0, 0, 0},  // too far
  };
  EXPECT_EQ(nearest_candidates(list), (NearestPair{0, 10, 2, 48}));
  EXPECT_EQ(nearest_candidates({}), NearestPair{});

  std::int32_t best = 0;
  EXPECT_EQ(nearest_other_candidate(list, 0, best), 1);
  EXPECT_EQ(best, 10);
  const std::vector<Candidate> near_only = {{3, 1, 1, 0, 0, 0}};
  EXPECT_EQ(nearest_other_candidate(near_only, -1, best), -1);
  EXPECT_EQ(best, kNoCandidateDistance);
}

TEST(NearestCandidates, CloseScanWithItsReleaseSwitch) {
  WideCandidate at35{35, 1, 2};
  WideCandidate at36{36, 1, 1};
  EXPECT_EQ(nearest_candidates_close(std::vector{at35, at36}, 1, false),
            (NearestPair{0, 35, -1, kNoCandidateDistance}));

  // Mode 0 excludes side 0, mode 2 side 2.
  const WideCandidate side0{5, 0, 1};
  const WideCandidate side2{6, 2, 1};
  EXPECT_EQ(nearest_candidates_close(std::vector{side0, side2}, 0, false).near_index, 1);
  EXPECT_EQ(nearest_candidates_close(std::vector{side0, side2}, 2, false).near_index, 0);
  WideCandidate skipped = side2;
  skipped.skip = 1;
  EXPECT_EQ(nearest_candidates_close(std::vector{skipped}, 1, false).near_index, -1);

  WideCandidate flagged{10, 1, 1};
  flagged.flagged = 1;
  WideCandidate releaser{3, 0, 1};  // excluded in mode 0 by its side
  releaser.keep_flag = 1;
  releaser.release = 1;
  // While the switch is on, a flagged entry cannot take a slot.
  EXPECT_EQ(nearest_candidates_close(std::vector{flagged}, 0, true).near_index, -1);
  EXPECT_EQ(nearest_candidates_close(std::vector{flagged}, 0, false).near_index, 0);
  // An excluded keep-flag entry with its release flag turns the switch off for later entries.
  EXPECT_EQ(nearest_candidates_close(std::vector{releaser, flagged}, 0, true).near_index, 1);
  EXPECT_EQ(nearest_candidates_close(std::vector{flagged, releaser}, 0, true).near_index, -1);
  // Only in mode 0.
  releaser.side = 2;
  EXPECT_EQ(nearest_candidates_close(std::vector{releaser, flagged}, 2, true).near_index, -1);
}

TEST(NearestCandidates, OffsetIndex) {
  EXPECT_EQ(nearest_offset_index(std::vector<Offset>{{3, 0}, {2, 2}, {0, 2}, {2, 0}}), 2);
  EXPECT_EQ(nearest_offset_index(std::vector<Offset>{{3, 0}, {0, -3}}), -1);
  EXPECT_EQ(nearest_offset_index({}), -1);
  EXPECT_EQ(nearest_offset_index(std::vector<Offset>{{INT32_MIN, INT32_MIN}, {1, 1}}), 1);
}

TEST(ThinkRolls, ActOrWaitAndAttackRoll) {
  EXPECT_EQ(think_act_or_wait(1, 2), make_think(ThinkAction::nothing, 0));
  EXPECT_EQ(think_act_or_wait(2, 2), make_think(ThinkAction::idle, 15));

  std::int32_t idles_with_flag = 0;
  for (std::uint32_t seed = 0; seed < 2000; ++seed) {
    for (const bool attack : {true, false}) {
      Rng rng(seed);
      const Rng start = rng;
      Rng copy = start;
      const std::uint32_t p = copy.next() % 100;
      const Think t = think_roll_attack(attack, rng);
      ASSERT_EQ(rng, test::advanced(start, 1));
      const std::uint32_t top = attack ? 94 : 88;
      const Think other = make_think(attack ? ThinkAction::attack2 : ThinkAction::approach);
      ASSERT_EQ(t, p > top ? make_think(ThinkAction::idle, 10) : other) << seed;
      if (attack && p > top) ++idles_with_flag;
    }
  }
  EXPECT_GT(idles_with_flag, 0);
}

TEST(RollOptionRows, DrawsAndPicks) {
  OptionRow row;
  row.options = {1, 0, 2, 5, 0, 0, 0, 0};
  row.chances = {100, 100, -1, 100, 0, 0, 0, 0};
  std::vector<OptionTableRow> table(3);
  table[1].values = {5, 6, 0, 0, 0, 0, 0, 0};
  table[1].picks = {50, 50, 0, 0, 0, 0, 0, 0};
  table[1].tags = {7, 8, 0, 0, 0, 0, 0, 0};
  table[2].values = {9, 0, 0, 0, 0, 0, 0, 0};
  table[2].picks = {100, 0, 0, 0, 0, 0, 0, 0};
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    Rng rng(seed);
    const Rng start = rng;
    Rng copy = start;
    copy.next();                                // option 0
    const std::uint32_t q = copy.next() % 100;  // its pick
    const auto got = roll_option_rows(row, table, rng, 0, 0, std::nullopt);
    // Eight option draws and one pick draw: option 2 misses its chance, option 5 lies
    // outside the table, the zero options are skipped.
    ASSERT_EQ(rng, test::advanced(start, 9)) << seed;
    ASSERT_EQ(got, (std::vector<RolledOption>{q < 50 ? RolledOption{5, 7} : RolledOption{6, 8}}));
  }

  // a x 128 / b above 96 sets the draw of every allowed option to 100, which passes only a
  // chance of 100 or more.
  OptionRow row2;
  row2.options = {2, 0, 0, 0, 0, 0, 0, 0};
  row2.chances = {99, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<std::int32_t> allow_2 = {0, 0, 1};
  const std::vector<std::int32_t> allow_none = {0, 0, 0};
  struct Forced {
    const char* name;
    std::int32_t a, b;
    std::optional<std::span<const std::int32_t>> allow;
    bool picked;
  };
  const Forced kForced[] = {
      {"no force", 0, 0, std::nullopt, true},
      {"96 exactly does not force", 3, 4, std::nullopt, true},
      {"forced", 97, 100, std::nullopt, false},
      {"forced by the allow list", 97, 100, std::span(allow_2), false},
      {"not on the allow list", 97, 100, std::span(allow_none), true},
  };
  for (const Forced& c : kForced) {
    SCOPED_TRACE(c.name);
    Rng rng(7);
    const Rng start = rng;
    const auto got = roll_option_rows(row2, table, rng, c.a, c.b, c.allow);
    const std::vector<RolledOption> want =
        c.picked ? std::vector<RolledOption>{{9, 0}} : std::vector<RolledOption>{};
    EXPECT_EQ(got, want);
    EXPECT_EQ(rng, test::advanced(start, c.picked ? 9 : 8));
  }
}

TEST(RollOptionRows, PickWalkStops) {
  OptionRow row;
  row.options = {1, 0, 0, 0, 0, 0, 0, 0};
  row.chances = {100, 0, 0, 0, 0, 0, 0, 0};
  std::vector<OptionTableRow> table(2);
  // The pick walk meets a value 0 before any sum passes q; and picks summing to 0 never pass it.
  table[1].values = {0, 6, 0, 0, 0, 0, 0, 0};
  table[1].picks = {100, 100, 0, 0, 0, 0, 0, 0};
  Rng rng(3);
  EXPECT_TRUE(roll_option_rows(row, table, rng, 0, 0, std::nullopt).empty());
  table[1].values = {5, 6, 7, 8, 9, 10, 11, 12};
  table[1].picks = {};
  Rng rng2(3);
  EXPECT_TRUE(roll_option_rows(row, table, rng2, 0, 0, std::nullopt).empty());
  EXPECT_EQ(rng, rng2);
}

TEST(RulesHelpers, TrivialAccessors) {
  const std::int32_t v = 42;
  EXPECT_EQ(value_or_minus_one(&v, true), 42);
  EXPECT_EQ(value_or_minus_one(&v, false), -1);
  EXPECT_EQ(value_or_minus_one(nullptr, true), -1);
  EXPECT_EQ(constant_512(), 512);
  EXPECT_EQ(constant_minus_one(), -1);
}

}  // namespace
}  // namespace krv::rules
