#include "game/monsters/target_flags.hpp"

#include <gtest/gtest.h>

namespace krv::game {
namespace {

// A living, selectable monster outside town, in sight.
TargetFacts monster() {
  TargetFacts f;
  f.selectable = true;
  f.selectable_2 = true;
  f.in_sight = true;
  return f;
}

TargetFacts player() {
  TargetFacts f = monster();
  f.player = true;
  return f;
}

template <class Change>
TargetFacts with(TargetFacts f, Change change) {
  change(f);
  return f;
}

TEST(TargetFlags, EveryBitAgainstTheFactsItReads) {
  struct Case {
    const char* name;
    std::int32_t flags;
    TargetFacts facts;
    bool want;
  };
  const TargetFacts m = monster();
  const TargetFacts p = player();
  // clang-format off
  const Case kCases[] = {
      {"0 is 0x583: a living monster", 0, m, true},
      {"0 is 0x583: a player unit", 0, p, true},
      {"0 is 0x583: not in town", 0, with(m, [](auto& f) { f.in_town = true; }), false},
      {"0 is 0x583: not unselectable", 0, with(m, [](auto& f) { f.selectable = false; }), false},
      {"0 is 0x583: sight is not asked", 0, with(m, [](auto& f) { f.in_sight = false; }), true},
      {"0x1 alone takes no monster", 0x1, m, false},
      {"0x2 alone takes no player", 0x2, p, false},
      {"0x2 takes a monster", 0x2, m, true},
      {"0x4 needs undead", 0x6, m, false},
      {"0x4 with undead", 0x6, with(m, [](auto& f) { f.undead = true; }), true},
      {"0x4 is for monsters only", 0x5, p, true},
      {"0x80 needs selectable", 0x82, with(m, [](auto& f) { f.selectable = false; }), false},
      {"0x400 needs the second selectable", 0x402,
       with(m, [](auto& f) { f.selectable_2 = false; }), false},
      {"0x100 never in town", 0x102, with(m, [](auto& f) { f.in_town = true; }), false},
      {"0x200 needs sight", 0x202, with(m, [](auto& f) { f.in_sight = false; }), false},
      {"0x200 in sight", 0x202, m, true},
      {"0x1000 needs a corpse", 0x1002, m, false},
      {"0x1000 with a corpse", 0x1002, with(m, [](auto& f) { f.corpse = true; }), true},
      {"0x1000: dying is no corpse", 0x1002, with(m, [](auto& f) { f.dying = true; }), false},
      {"without 0x1000 a corpse fails", 0x2, with(m, [](auto& f) { f.corpse = true; }), false},
      {"without 0x1000 dying fails", 0x2, with(m, [](auto& f) { f.dying = true; }), false},
      {"0x2000 never in town", 0x2002, with(m, [](auto& f) { f.in_town = true; }), false},
      {"0x2000 out of town", 0x2002, m, true},
      {"0x4000 no boss", 0x4002, with(m, [](auto& f) { f.boss = true; }), false},
      {"0x4000 on a player reads no boss", 0x4001, with(p, [](auto& f) { f.boss = true; }), true},
      {"0x40000 no arch evil", 0x40002, with(m, [](auto& f) { f.arch_evil = true; }), false},
      {"0x8000 not friendly", 0x8002, with(m, [](auto& f) { f.friendly = true; }), false},
      {"0x10000 needs friendly", 0x10002, m, false},
      {"0x10000 friendly", 0x10002, with(m, [](auto& f) { f.friendly = true; }), true},
      {"0x10000 no npc monster", 0x10002, with(m, [](auto& f) {
         f.friendly = true;
         f.npc = true;
       }), false},
      {"0x10000 npc is a monster fact", 0x10001, with(p, [](auto& f) {
         f.friendly = true;
         f.npc = true;
       }), true},
      {"0x20000 never matches", 0x20003, m, false},
      {"0x20000 never matches a player", 0x20003, p, false},
      {"0x80000 always passes", 0x80002, m, true},
      {"unread bits change nothing", 0x2 | 0x8 | 0x10 | 0x20 | 0x40 | 0x800, m, true},
      {"the multi-shot word in sight", kMultiShotTargetFlags, m, true},
      {"the multi-shot word on a friend", kMultiShotTargetFlags,
       with(m, [](auto& f) { f.friendly = true; }), false},
  };
  // clang-format on
  for (const Case& c : kCases) {
    EXPECT_EQ(target_flags_match(c.flags, c.facts), c.want) << c.name;
  }
}

TEST(TargetFlags, TownWordIsTestedBeforeTheRule) {
  // 0x2000 against 0x100 in town: both refuse, the first before the rule is asked at all.
  TargetFacts town = monster();
  town.in_town = true;
  EXPECT_FALSE(target_flags_match(0x2002, town));
  EXPECT_TRUE(target_rule_check(0x2002, town));
  EXPECT_FALSE(target_rule_check(0x102, town));
  // target_rule_check takes 0 as it is: no side bit, nothing matches.
  EXPECT_FALSE(target_rule_check(0, monster()));
  EXPECT_TRUE(target_flags_match(0, monster()));
}

}  // namespace
}  // namespace krv::game
