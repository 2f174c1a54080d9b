// The small target helpers: the candidate pick of a decision, the clone and slot tests, the
// frame arithmetic and the one-line lookups.
#include "game/monsters/target_helpers.hpp"

#include <gtest/gtest.h>

#include "game/data/game_data.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"

namespace krv::game {
namespace {

struct Pick {
  Pick() : level(test::floor_level(10, 10)) {
    monster.class_id = test::kPlainClass;
    monster.motion.x = fixed_from_subtile(5);
    monster.motion.y = fixed_from_subtile(5);
  }
  TargetContext context() {
    return TargetContext{game, level.level, monster, foes, &crowd, {5, 5}, false, false, 0};
  }
  GameData game = test::make_monster_game();
  test::AsciiLevel level;
  Crowd crowd;
  Monster monster;
  std::array<Foe, 3> foes{};
};

TEST(PickTargetCandidate, Slots) {
  Pick p;
  p.foes[0].x = 3.0f;
  p.foes[0].y = 1.1f;
  SecondUnits list;
  list.entries = {{4, 14}, {3, 0}};
  list.foes = {&p.foes[0], &p.foes[1]};
  std::int32_t d = 0;
  const TargetContext ctx = p.context();

  rules::NearestPair none;
  EXPECT_EQ(pick_target_candidate(list, none, ctx, d), -1);
  EXPECT_EQ(d, 2147483647);

  rules::NearestPair low_only{-1, rules::kNoCandidateDistance, 1, 3};
  EXPECT_EQ(pick_target_candidate(list, low_only, ctx, d), 1);
  EXPECT_EQ(d, 3);

  rules::NearestPair high_only{0, 4, -1, rules::kNoCandidateDistance};
  EXPECT_EQ(pick_target_candidate(list, high_only, ctx, d), 0);
  EXPECT_EQ(d, 4);

  // The low one beyond 5: the high one.
  rules::NearestPair far_low{0, 4, 1, 6};
  EXPECT_EQ(pick_target_candidate(list, far_low, ctx, d), 0);
  EXPECT_EQ(d, 4);

  // A reachable high one wins over a near low one.
  rules::NearestPair both{0, 4, 1, 3};
  EXPECT_EQ(pick_target_candidate(list, both, ctx, d), 0);
}

TEST(TargetHelpers, LiveCrabCloneAndSlotNames) {
  GameData game = test::make_monster_game();
  game.mon_stats[test::kPlainClass].ai = "RovoCrabClone";
  game.skills.rows.resize(3);
  game.skills.rows[2].id = 2;
  game.skills.name_index["Bolt"] = 2;
  Monster m;
  m.class_id = test::kPlainClass;
  EXPECT_TRUE(is_live_crab_clone(game, m));
  m.removed = true;
  EXPECT_FALSE(is_live_crab_clone(game, m));
  m.removed = false;
  m.life = 0;
  EXPECT_FALSE(is_live_crab_clone(game, m));
  m.life = 5;
  m.class_id = 99999;
  EXPECT_FALSE(is_live_crab_clone(game, m));

  EXPECT_TRUE(skill_slot_matches(game, 2, "Bolt"));
  EXPECT_FALSE(skill_slot_matches(game, -1, ""));
  EXPECT_TRUE(skill_slot_matches(game, -1, "Unknown"));
  EXPECT_FALSE(skill_slot_matches(game, 2, "bolt"));

  game.name_flags["Marked"] = 1;
  game.name_flags["Plain"] = 0;
  EXPECT_TRUE(name_has_flag(game, "Marked"));
  EXPECT_FALSE(name_has_flag(game, "Plain"));
  EXPECT_FALSE(name_has_flag(game, "marked"));
}

TEST(TargetHelpers, FramesAndIndexes) {
  EXPECT_EQ(ticks_after_frames(1000, 256, 3), 1120u);
  EXPECT_EQ(ticks_after_frames(1000, 100, 1), 1000u + 3 * 40);
  EXPECT_EQ(ticks_after_frames(1000, 0, 1), 1000u + 256 * 40);
  EXPECT_EQ(ticks_after_frames(1000, 256, -5), 1000u);
  GameData game;
  game.monster_classes = {7, 0x1'0000'0009ull};
  EXPECT_EQ(monster_index_entry(game, 0), 7);
  EXPECT_EQ(monster_index_entry(game, 1), 9);
  EXPECT_EQ(monster_index_entry(game, 2), -1);
  EXPECT_EQ(monster_index_entry(game, -1), -1);
}

}  // namespace
}  // namespace krv::game
