// The moves a decision starts on an ASCII map: walks, skill uses and idling.
#include "game/monsters/think_context.hpp"

#include <gtest/gtest.h>

#include "game/data/game_data.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kTick = 4000;

// One monster of the plain class on a small map, with the decision's working values.
struct Decision {
  explicit Decision(std::string_view picture) : level(test::ascii_level(picture)) {
    game.mon_stats[test::kPlainClass].difficulty[0].aidel = 7;
    rules::Skill timed;
    timed.id = 1;
    timed.skill = "Timed";
    timed.srvdofunc = 59;
    game.skills.rows.resize(2);
    game.skills.rows[1] = timed;
    game.skills.name_index["Timed"] = 1;

    monster.class_id = test::kPlainClass;
    const SubtilePoint at = level.at('m');
    monster.motion.x = fixed_from_subtile(at.x);
    monster.motion.y = fixed_from_subtile(at.y);
    monster.motion.mode_start_tick = 123;
    own_x = at.x;
    own_y = at.y;

    ctx.data = &game;
    ctx.level = &level.level;
    ctx.monster = &monster;
    ctx.row = &game.mon_stats[test::kPlainClass];
    ctx.block = &ctx.row->difficulty[0];
    ctx.crowd = &crowd;
    ctx.tick = kTick;
    ctx.frame = static_cast<std::int32_t>(kTick / 40);
    ctx.motion = &monster.motion;
    ctx.own_x = &own_x;
    ctx.own_y = &own_y;
    ctx.target = &target;
    ctx.has_target = &has_target;
    ctx.target_x = &target_x;
    ctx.target_y = &target_y;
  }

  GameData game = test::make_monster_game();
  test::AsciiLevel level;
  Crowd crowd;
  Monster monster;
  std::int32_t own_x = 0;
  std::int32_t own_y = 0;
  Foe* target = nullptr;
  bool has_target = false;
  std::int32_t target_x = 0;
  std::int32_t target_y = 0;
  ThinkContext ctx;
};

constexpr std::string_view kOpen = R"(
..........
..........
..m.......
..........
..........
)";

constexpr std::string_view kBoxed = R"(
#####.....
#m..#.....
#...#.....
#####.....
..........
)";

TEST(ThinkContextWalk, WalkByZeroGoesToTheOwnCentre) {
  Decision d(kOpen);
  // Off the centre of its sub-tile.
  d.monster.motion.x += 20000;
  d.ctx.walk_by(0, 0, false);
  EXPECT_EQ(d.monster.motion.wander_x, subtile_centre(d.own_x));
  EXPECT_EQ(d.monster.motion.wander_y, subtile_centre(d.own_y));
  EXPECT_EQ(d.monster.walk_kind, 5);
}

TEST(ThinkContextWalk, StartsWalkRecordsReasonsAndKeepsAWalkersMode) {
  Decision d(kOpen);
  d.monster.walk_reason = 7;
  d.monster.walk_to_point = true;
  d.ctx.can_run = 0;
  // Running asked, but no "RN" frames: it walks.
  ASSERT_TRUE(d.ctx.walk_by(4, 1, true));
  EXPECT_EQ(d.monster.mode, "WL");
  EXPECT_EQ(d.monster.motion.mode_start_tick, kTick);
  EXPECT_EQ(d.monster.path_retry, 20);
  EXPECT_EQ(d.monster.path_kind, 7);
  EXPECT_EQ(d.monster.walk_reason, 0);
  EXPECT_FALSE(d.monster.walk_to_point);
  EXPECT_FALSE(d.monster.path.empty());

  // Already walking: no new mode, the mode start stays.
  d.ctx.tick = kTick + 400;
  ASSERT_TRUE(d.ctx.walk_by(3, 0, false));
  EXPECT_EQ(d.monster.mode, "WL");
  EXPECT_EQ(d.monster.motion.mode_start_tick, kTick);

  // With "RN" frames the same run asks for "RN".
  d.ctx.can_run = 1;
  ASSERT_TRUE(d.ctx.walk_by(2, 2, true));
  EXPECT_EQ(d.monster.mode, "RN");
}

TEST(ThinkContextWalk, FailedPlanIdlesUnlessAPointOrFlagWasGiven) {
  struct Case {
    const char* name;
    bool point;
    bool exact;
    std::int32_t aidel;
    bool idles;
    std::uint32_t next;
  };
  const Case cases[] = {
      {"no point, no flag: aidel", false, false, 7, true, kTick + 7 * 40},
      {"aidel 0 counts 15", false, false, 0, true, kTick + 15 * 40},
      {"a point: the caller decides", true, false, 7, false, 0},
      {"the flag: the caller decides", false, true, 7, false, 0},
  };
  for (const Case& c : cases) {
    Decision d(kBoxed);
    d.game.mon_stats[test::kPlainClass].difficulty[0].aidel = c.aidel;
    d.monster.mode = "A1";
    d.monster.next_action_tick = 0;
    const SubtilePoint outside{8, 4};
    d.monster.motion.wander_x = subtile_centre(outside.x);
    d.monster.motion.wander_y = subtile_centre(outside.y);
    const float point[2] = {subtile_centre(outside.x), subtile_centre(outside.y)};
    EXPECT_FALSE(d.ctx.walk_to(false, c.point ? point : nullptr, c.exact, 3)) << c.name;
    EXPECT_EQ(d.monster.walk_to_point, c.point) << c.name;
    EXPECT_EQ(d.monster.mode, c.idles ? "NU" : "A1") << c.name;
    EXPECT_EQ(d.monster.next_action_tick, c.next) << c.name;
  }
}

TEST(ThinkContextIdle, StandsAtLeastOneFrame) {
  Decision d(kOpen);
  d.ctx.idle(0);
  EXPECT_EQ(d.monster.next_action_tick, kTick + 40);
  EXPECT_EQ(d.monster.mode, "NU");
  EXPECT_EQ(d.monster.motion.mode_start_tick, 123u);  // already standing
  d.monster.mode = "A1";
  d.monster.skill_flag = true;
  d.ctx.idle(3);
  EXPECT_EQ(d.monster.mode, "NU");
  EXPECT_EQ(d.monster.motion.mode_start_tick, kTick);
  EXPECT_FALSE(d.monster.skill_flag);
  EXPECT_EQ(d.monster.next_action_tick, kTick + 120);
}

TEST(ThinkContextSkill, UseSkillAimsAndTimesDoFunction59) {
  Decision d(kOpen);
  Foe foes[2];
  d.ctx.foes = foes;
  d.target = &foes[1];
  d.has_target = true;
  d.target_x = 7;
  d.target_y = 11;
  d.monster.action_done = true;
  d.monster.walk_to_point = true;
  EXPECT_TRUE(d.ctx.use_skill("A1", -1));
  EXPECT_EQ(d.monster.action_foe, 1);
  EXPECT_EQ(d.monster.skill, -1);
  EXPECT_EQ(d.monster.last_skill, -1);
  EXPECT_EQ(d.monster.mode, "A1");
  EXPECT_FALSE(d.monster.action_done);
  EXPECT_FALSE(d.monster.walk_to_point);
  EXPECT_EQ(d.monster.skill_target_x, 7);
  EXPECT_EQ(d.monster.skill_target_y, 11);
  EXPECT_TRUE(d.monster.action_tick.has_value());
  EXPECT_FALSE(d.monster.timed_skill_on);

  // A calc1 of 0 runs one frame, and the answer is false.
  d.has_target = false;
  EXPECT_FALSE(d.ctx.use_skill("S1", 1));
  EXPECT_EQ(d.monster.action_foe, -1);
  EXPECT_TRUE(d.monster.timed_skill_on);
  EXPECT_EQ(d.monster.timed_skill_until, kTick + 40);
  EXPECT_EQ(d.monster.last_skill, 1);

  // An id past the table skips the timing.
  d.monster.timed_skill_on = false;
  EXPECT_TRUE(d.ctx.use_skill("S1", 9));
  EXPECT_FALSE(d.monster.timed_skill_on);
}

TEST(MonsterSkillLevel, FirstSlotNamingTheSkill) {
  Decision d(kOpen);
  MonStatsRow& row = d.game.mon_stats[test::kPlainClass];
  row.skill = {};
  row.skill[2] = "Timed";
  row.skill_level[2] = 4;
  row.skill[5] = "Timed";
  row.skill_level[5] = 9;
  EXPECT_EQ(monster_skill_level(d.game, d.monster, -1), 1);
  EXPECT_EQ(monster_skill_level(d.game, d.monster, 0), 1);
  EXPECT_EQ(monster_skill_level(d.game, d.monster, 1), 4);
  d.monster.class_id = -1;
  EXPECT_EQ(monster_skill_level(d.game, d.monster, 1), 1);
}

TEST(PlanWalk, MotionPathAndAdvance) {
  Decision d(kOpen);
  Motion& m = d.monster.motion;
  ASSERT_TRUE(plan_walk(d.level.level, m, subtile_centre(6), subtile_centre(2), 1, &d.crowd));
  EXPECT_EQ(m.walk_kind, 1);
  EXPECT_EQ(m.path_retries, 20);
  EXPECT_EQ(m.step_flags, 0);
  EXPECT_EQ(m.path_count, static_cast<std::int32_t>(m.tile_points.size()));
  EXPECT_TRUE(advance_on_path(d.level.level, m, 1152, &d.crowd, nullptr));

  Motion empty;
  EXPECT_FALSE(advance_on_path(d.level.level, empty, 1152, &d.crowd, nullptr));
}

}  // namespace
}  // namespace krv::game
