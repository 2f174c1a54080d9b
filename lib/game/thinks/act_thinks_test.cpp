// The shared steps of the act-thinks objects that the act thinks build on: rolls, side bits and
// the flee hook calls.
#include "game/thinks/act_thinks.hpp"

#include <gtest/gtest.h>

#include "support/rng_steps.hpp"
#include "support/think_fixture.hpp"

namespace krv::rules {
namespace {

using test::advanced;
using test::FleeCall;
using test::roll_below;
using test::roll_from;
using test::seed_with_rolls;
using test::ThinkFixture;

TEST(ActThinksRoll, DrawsEvenForPercentsThatCannotPassAndComparesSigned) {
  ThinkFixture f;
  for (const std::int32_t p : {0, -1, -2147483647 - 1}) {
    SCOPED_TRACE(p);
    Rng rng(seed_with_rolls({roll_below(1)}));  // the lowest roll, 0
    ActThinks a("Any", f.in, rng, &f.flee);
    const Rng before = rng;
    EXPECT_FALSE(a.chance(p));
    EXPECT_EQ(rng, advanced(before, 1));
  }
  Rng rng(seed_with_rolls({roll_from(99)}));
  ActThinks a("Any", f.in, rng, &f.flee);
  EXPECT_FALSE(a.chance(99));
  Rng again(seed_with_rolls({roll_from(99)}));
  ActThinks b("Any", f.in, again, &f.flee);
  EXPECT_TRUE(b.chance(100));
}

TEST(ActThinksSidestep, TakesBitSevenOfOneDraw) {
  ThinkFixture f;
  for (const std::uint32_t bit : {0u, 1u}) {
    const std::uint32_t seed =
        test::first_seed([bit](Rng& r) { return ((r.next() >> 7) & 1u) == bit; });
    Rng rng(seed);
    ActThinks a("Any", f.in, rng, &f.flee);
    Think want = make_think(ThinkAction::sidestep, 3);
    want.x = static_cast<std::int32_t>(bit);
    EXPECT_EQ(a.sidestep(3), want);
    EXPECT_EQ(rng, advanced(Rng(seed), 1));
  }
}

TEST(ActThinksFlee, SelectorMarksTheSecondUnitOnlyDuringTheCall) {
  ThinkFixture f;
  f.script_flee({true, false});
  Rng rng(1);
  ActThinks a("Any", f.in, rng, &f.flee);
  EXPECT_TRUE(a.try_flee_from_second(12, true));
  EXPECT_EQ(f.flee_selector, 0);
  EXPECT_FALSE(a.try_flee(5));
  EXPECT_EQ(f.flee_calls, (std::vector<FleeCall>{{12, true, 2}, {5, false, 0}}));
  EXPECT_EQ(rng, Rng(1));
}

TEST(ActThinksFlee, MissingHooksRefuseWithoutThrowing) {
  ThinkFixture f;
  const FleeHook empty;
  Rng rng(1);
  for (const FleeHook* hook : {static_cast<const FleeHook*>(nullptr), &empty}) {
    ActThinks a("Any", f.in, rng, hook);
    EXPECT_FALSE(a.try_flee(5));
    EXPECT_FALSE(a.try_flee_from_second(5));
    EXPECT_EQ(f.flee_selector, 0);
  }
}

TEST(ActThinksSpeed, StoresOnlyWhereThereIsAPlace) {
  ThinkFixture f;
  Rng rng(1);
  ActThinks a("Any", f.in, rng, &f.flee);
  a.set_speed(-50);
  EXPECT_EQ(f.speed, -50);
  f.in.speed_bonus = nullptr;
  a.set_speed(100);  // no place: nothing happens
  EXPECT_EQ(f.speed, -50);
}

}  // namespace
}  // namespace krv::rules
