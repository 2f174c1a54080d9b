// The think executor on an ASCII map through the real decision context: modes, walks, waits,
// restarts and the delays after it.
#include "game/monsters/think_executor.hpp"

#include <gtest/gtest.h>

#include "game/data/game_data.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"

namespace krv::game {
namespace {

using rules::Think;
using rules::ThinkAction;

constexpr std::uint32_t kTick = 4000;

// One decision of a plain-class monster 'm' with a hero foe at 'h'.
struct Scene {
  explicit Scene(std::string_view picture) : level(test::ascii_level(picture)) {
    game.mon_stats[test::kPlainClass].difficulty[0].aidel = 7;
    monster.class_id = test::kPlainClass;
    const SubtilePoint at = level.at('m');
    monster.motion.x = fixed_from_subtile(at.x);
    monster.motion.y = fixed_from_subtile(at.y);
    own_x = at.x;
    own_y = at.y;
    if (!level.all('h').empty()) {
      const SubtilePoint h = level.at('h');
      foes[0].x = subtile_centre(h.x);
      foes[0].y = subtile_centre(h.y);
      foes[0].foe_id = 10;
      target = &foes[0];
      has_target = true;
      target_x = h.x;
      target_y = h.y;
      dx = foes[0].x - subtile_centre(at.x);
      dy = foes[0].y - subtile_centre(at.y);
    }
    foes[1].foe_id = 11;

    ctx.data = &game;
    ctx.level = &level.level;
    ctx.monster = &monster;
    ctx.row = &game.mon_stats[test::kPlainClass];
    ctx.block = &ctx.row->difficulty[0];
    ctx.foes = foes;
    ctx.crowd = &crowd;
    ctx.tick = kTick;
    ctx.rng = &fight_rng;
    ctx.motion = &monster.motion;
    ctx.own_x = &own_x;
    ctx.own_y = &own_y;
    ctx.target = &target;
    ctx.distance = &distance;
    ctx.has_target = &has_target;
    ctx.target_x = &target_x;
    ctx.target_y = &target_y;
    ctx.target_dx = &dx;
    ctx.target_dy = &dy;
    ctx.think = &think;
    ctx.second = &second;
    decision.context = &ctx;
    decision.pending = &pending;
  }

  bool run(const Think& t) {
    think = t;
    return execute_think(decision);
  }

  GameData game = test::make_monster_game();
  test::AsciiLevel level;
  Crowd crowd;
  Monster monster;
  std::array<Foe, 2> foes{};
  rules::Rng fight_rng{5};
  std::int32_t own_x = 0;
  std::int32_t own_y = 0;
  Foe* target = nullptr;
  Foe* second = nullptr;
  std::int32_t distance = 0;
  bool has_target = false;
  std::int32_t target_x = 0;
  std::int32_t target_y = 0;
  float dx = 0.0f;
  float dy = 0.0f;
  Think think;
  rules::PendingList pending;
  ThinkContext ctx;
  DecisionContext decision;
};

constexpr std::string_view kOpen = R"(
....................
....................
....m...............
....................
.........h..........
....................
....................
)";

// The monster is walled in; the hero stands outside.
constexpr std::string_view kBoxed = R"(
#####...............
#m..#...............
#...#.........h.....
#####...............
....................
)";

Think with(ThinkAction a, std::int32_t arg = 0, std::int32_t x = 0, std::int32_t y = 0) {
  Think t = rules::make_think(a, arg);
  t.x = x;
  t.y = y;
  return t;
}

// A low word whose first draw modulo 100 is the wanted value.
rules::Rng rng_drawing(std::uint32_t wanted) {
  for (std::uint32_t low = 0;; ++low) {
    rules::Rng r{low, 666};
    if (r.next() % 100 == wanted) return rules::Rng{low, 666};
  }
}

TEST(ExecuteThink, PlainKindsSetModesAndWaits) {
  struct Case {
    const char* name;
    ThinkAction kind;
    std::int32_t arg;
    std::string_view mode;
    std::uint32_t next;  // 0: not checked
  };
  const Case cases[] = {
      {"idle 3", ThinkAction::idle, 3, "NU", kTick + 120},
      {"idle 0 is one frame", ThinkAction::idle, 0, "NU", kTick + 40},
      {"A1", ThinkAction::attack1, 0, "A1", 0},
      {"A2", ThinkAction::attack2, 0, "A2", 0},
      {"S2", ThinkAction::skill2, 0, "S2", 0},
      {"S3", ThinkAction::skill3, 0, "S3", 0},
      {"S4", ThinkAction::skill4, 0, "S4", 0},
      {"S1", ThinkAction::skill1, 0, "S1", 0},
      {"SC", ThinkAction::cast, 0, "SC", 0},
      {"die", ThinkAction::die, 0, "DT", 0},
      {"spawn mode", ThinkAction::spawn, 0, "S1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s(kOpen);
    EXPECT_TRUE(s.run(with(c.kind, c.arg)));
    EXPECT_EQ(s.monster.mode, c.mode);
    if (c.next != 0) {
      EXPECT_EQ(s.monster.next_action_tick, c.next);
    }
  }
  Scene s(kOpen);
  s.run(with(ThinkAction::die));
  EXPECT_EQ(s.monster.life, 0);
  s.run(with(ThinkAction::vanish));
  EXPECT_TRUE(s.monster.removed);
}

TEST(ExecuteThink, KindsPastTheLastOneStandForAFrame) {
  Scene s(kOpen);
  s.monster.mode = "WL";
  Think t;
  t.action = 29;
  EXPECT_TRUE(s.run(t));
  EXPECT_EQ(s.monster.mode, "NU");
  EXPECT_EQ(s.monster.next_action_tick, kTick + 40);
  t.action = 255;
  EXPECT_TRUE(s.run(t));
}

TEST(ExecuteThink, CastAtAimsAndFacesThePoint) {
  Scene s(kOpen);
  EXPECT_TRUE(s.run(with(ThinkAction::cast_at, 0, s.own_x + 6, s.own_y)));
  EXPECT_EQ(s.monster.mode, "SC");
  EXPECT_EQ(s.monster.skill_target_x, s.own_x + 6);
  EXPECT_EQ(s.monster.skill_target_y, s.own_y);
  EXPECT_TRUE(s.monster.skill_target_set);
}

TEST(ExecuteThink, TeleportTakesTheFreeSpotAndWaits25Frames) {
  Scene s(kOpen);
  EXPECT_TRUE(s.run(with(ThinkAction::teleport, 0, 15, 4)));
  EXPECT_EQ(subtile_of_fixed(s.monster.motion.x), 15);
  EXPECT_EQ(subtile_of_fixed(s.monster.motion.y), 4);
  EXPECT_EQ(s.monster.next_action_tick, kTick + 25 * 40);
}

TEST(ExecuteThink, WalkKindsAimAtTheirPoints) {
  struct Case {
    const char* name;
    Think think;
    std::int32_t gx;  // the goal's offset from the own sub-tile
    std::int32_t gy;
  };
  Scene probe(kOpen);
  const std::int32_t hx = probe.target_x - probe.own_x;
  const std::int32_t hy = probe.target_y - probe.own_y;
  const Case cases[] = {
      {"walk by", with(ThinkAction::walk_by, 0, 3, -1), 3, -1},
      {"near the target", with(ThinkAction::walk_near_target, 0, 1, 2), hx + 1, hy + 2},
      {"to a point", with(ThinkAction::walk_to_point, 0, probe.own_x + 7, probe.own_y + 1), 7, 1},
      {"to a point 2", with(ThinkAction::walk_to_point2, 0, probe.own_x + 2, probe.own_y), 2, 0},
      {"to the target", with(ThinkAction::walk_to_target), hx, hy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s(kOpen);
    EXPECT_TRUE(s.run(c.think));
    EXPECT_EQ(s.monster.mode, "WL");
    EXPECT_EQ(s.monster.motion.wander_x, subtile_centre(s.own_x + c.gx));
    EXPECT_EQ(s.monster.motion.wander_y, subtile_centre(s.own_y + c.gy));
  }
  // Home: the home point's sub-tile.
  Scene s(kOpen);
  s.monster.home_x = subtile_centre(s.own_x + 4);
  s.monster.home_y = subtile_centre(s.own_y);
  EXPECT_TRUE(s.run(with(ThinkAction::walk_home)));
  EXPECT_EQ(s.monster.motion.wander_x, subtile_centre(s.own_x + 4));
}

TEST(ExecuteThink, ApproachWalksToTheTargetAndRemembersIt) {
  Scene s(kOpen);
  EXPECT_TRUE(s.run(with(ThinkAction::approach)));
  EXPECT_EQ(s.monster.mode, "WL");
  EXPECT_EQ(s.monster.target_foe, 0);
  Scene r(kOpen);
  r.ctx.can_run = 1;
  EXPECT_TRUE(r.run(with(ThinkAction::run_to)));
  EXPECT_EQ(r.monster.mode, "RN");
}

TEST(ExecuteThink, FailedApproachWithArgTwoDrawsOnceAndRestarts) {
  // 69 gives the random walk of 4 (four more draws), 70 the wait of 10 frames.
  {
    Scene s(kBoxed);
    s.monster.rng = rng_drawing(70);
    rules::Rng expect = s.monster.rng;
    expect.next();
    EXPECT_TRUE(s.run(with(ThinkAction::approach, 2)));
    EXPECT_EQ(s.think, rules::make_think(ThinkAction::idle, 10));
    EXPECT_EQ(s.monster.next_action_tick, kTick + 400);
    EXPECT_EQ(s.monster.rng.low, expect.low);
    EXPECT_EQ(s.monster.rng.high, expect.high);
  }
  {
    Scene s(kBoxed);
    s.monster.rng = rng_drawing(69);
    rules::Rng expect = s.monster.rng;
    expect.next();
    const Think walk = rules::random_walk(expect, 4);
    EXPECT_TRUE(s.run(with(ThinkAction::approach, 2)));
    EXPECT_EQ(s.think, walk);
    EXPECT_EQ(s.monster.rng.low, expect.low);
    EXPECT_EQ(s.monster.rng.high, expect.high);
  }
}

TEST(ExecuteThink, FailedApproachMarks) {
  Scene s(kBoxed);
  s.monster.ai_var4 = 1;
  const rules::Rng before = s.monster.rng;
  EXPECT_TRUE(s.run(with(ThinkAction::approach, 0)));
  EXPECT_EQ(s.monster.ai_var4, 0);
  EXPECT_FALSE(s.monster.region_b);
  EXPECT_EQ(s.monster.next_action_tick, kTick + 40);
  EXPECT_EQ(s.monster.rng, before);

  Scene b(kBoxed);
  b.monster.ai_var4 = 1;
  EXPECT_TRUE(b.run(with(ThinkAction::approach, 1)));
  EXPECT_TRUE(b.monster.region_b);
  EXPECT_EQ(b.monster.ai_var4, 1);
  // Kind 7 has no failure rules: it only waits.
  Scene p(kBoxed);
  EXPECT_TRUE(p.run(with(ThinkAction::approach_plain, 3)));
  EXPECT_FALSE(p.monster.region_b);
  EXPECT_EQ(p.monster.rng, rules::Rng{});
}

TEST(ExecuteThink, KeepDistanceSteps) {
  // Distance equal to the wanted one: a zero step, still walked.
  Scene s(kOpen);
  s.distance = 12;
  EXPECT_TRUE(s.run(with(ThinkAction::keep_distance, 5, 12)));
  EXPECT_EQ(s.monster.motion.wander_x, subtile_centre(s.own_x));
  EXPECT_EQ(s.monster.motion.wander_y, subtile_centre(s.own_y));

  // n = 5, ax = ay = 3: m = 6, sx = sy = 2, then both grow to 3; too far, so towards.
  Scene t(kOpen);
  t.target_x = t.own_x + 3;
  t.target_y = t.own_y + 3;
  t.distance = 20;
  EXPECT_TRUE(t.run(with(ThinkAction::keep_distance, 5, 10)));
  EXPECT_EQ(t.monster.motion.wander_x, subtile_centre(t.own_x + 3));
  EXPECT_EQ(t.monster.motion.wander_y, subtile_centre(t.own_y + 3));

  // Too near: away.
  Scene a(kOpen);
  a.target_x = a.own_x + 3;
  a.target_y = a.own_y + 3;
  a.distance = 2;
  EXPECT_TRUE(a.run(with(ThinkAction::keep_distance, 4, 10)));
  EXPECT_EQ(a.monster.motion.wander_x, subtile_centre(a.own_x - 2));
  EXPECT_EQ(a.monster.motion.wander_y, subtile_centre(a.own_y - 2));

  // No target: only a wait.
  Scene n(kOpen);
  Think none = with(ThinkAction::keep_distance, 5, 10);
  none.unit = 5;
  EXPECT_TRUE(n.run(none));
  EXPECT_EQ(n.monster.mode, "NU");
  EXPECT_EQ(n.monster.next_action_tick, kTick + 40);
}

TEST(ExecuteThink, CircleOnTheTargetsSubtileDoesNotDivideByZero) {
  Scene s(kOpen);
  s.dx = 0.0f;
  s.dy = 0.0f;
  EXPECT_TRUE(s.run(with(ThinkAction::sidestep, 10, 1)));
  EXPECT_EQ(s.monster.motion.wander_x, s.foes[0].x);
  EXPECT_EQ(s.monster.motion.wander_y, s.foes[0].y);

  // A quarter turn of radius 2 tiles, sign by x.
  Scene r(kOpen);
  r.dx = 3.0f;
  r.dy = 0.0f;
  EXPECT_TRUE(r.run(with(ThinkAction::sidestep, 10, 0)));
  EXPECT_FLOAT_EQ(r.monster.motion.wander_x, r.foes[0].x);
  EXPECT_FLOAT_EQ(r.monster.motion.wander_y, r.foes[0].y - 2.0f);
}

TEST(ExecuteThink, ContinuationsAreTakenOnceInOrder) {
  Scene s(kBoxed);
  s.monster.next_action_tick = 777;
  std::vector<int> calls;
  s.pending.push_back([&] {
    calls.push_back(1);
    return with(ThinkAction::walk_near_target);  // fails again
  });
  s.pending.push_back([&] {
    calls.push_back(2);
    return with(ThinkAction::idle, 3);
  });
  s.pending.push_back([&] {
    calls.push_back(3);
    return with(ThinkAction::idle, 9);
  });
  EXPECT_TRUE(s.run(with(ThinkAction::walk_home, 0)));
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(s.decision.next_pending, 2u);
  EXPECT_FALSE(s.pending[0]);
  EXPECT_FALSE(s.pending[1]);
  EXPECT_TRUE(s.pending[2]);
  EXPECT_EQ(s.monster.next_action_tick, kTick + 120);

  // With nothing left a failed walk is done: the walk's own wait stands.
  Scene e(kBoxed);
  EXPECT_TRUE(e.run(with(ThinkAction::walk_near_target)));
  EXPECT_EQ(e.monster.next_action_tick, kTick + 7 * 40);
}

TEST(ExecuteThink, FailedCircleTakesTheNextContinuation) {
  Scene s(kBoxed);
  s.dx = 1.0f;
  int taken = 0;
  s.pending.push_back([&] {
    ++taken;
    return with(ThinkAction::idle, 2);
  });
  EXPECT_TRUE(s.run(with(ThinkAction::sidestep, 10, 1)));
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(s.monster.next_action_tick, kTick + 80);
}

TEST(ExecuteThink, ANamedFoeBecomesTheTarget) {
  Scene s(kOpen);
  s.foes[1].x = 2.1f;
  s.foes[1].y = 0.3f;
  s.second = &s.foes[1];
  Think t = with(ThinkAction::idle, 1);
  t.unit = 2;
  s.think = t;
  s.decision.retarget_from_think();
  EXPECT_EQ(s.target, &s.foes[1]);
  EXPECT_EQ(s.target_x, 10);
  EXPECT_EQ(s.target_y, 1);
  EXPECT_EQ(s.decision.target_foe_index(), 1);
  // Any other target kind keeps the target.
  Scene k(kOpen);
  k.second = &k.foes[1];
  k.think = with(ThinkAction::idle, 1);
  k.decision.retarget_from_think();
  EXPECT_EQ(k.target, &k.foes[0]);
}

TEST(ExecuteThink, RowSkillWithoutASlotOnlyWaits) {
  Scene s(kOpen);
  EXPECT_TRUE(s.run(with(ThinkAction::use_skill, 8)));
  EXPECT_EQ(s.monster.mode, "NU");
  EXPECT_EQ(s.monster.next_action_tick, kTick + 40);
  EXPECT_TRUE(s.run(with(ThinkAction::use_skill2, 1234)));
  EXPECT_EQ(s.monster.skill, -1);
}

// Gives the row's first slot the skill "Act" (id 3) of the start function, with a sequence whose
// event-1 rows (1 and 3) are the take-off and the landing.
rules::Skill& slot_skill(Scene& s, std::int32_t srvstfunc) {
  s.game.skills.rows.resize(4);
  rules::Skill& skill = s.game.skills.rows[3];
  skill.id = 3;
  skill.skill = "Act";
  skill.srvstfunc = srvstfunc;
  s.game.skills.name_index["Act"] = 3;
  MonStatsRow& row = s.game.mon_stats[test::kPlainClass];
  row.skill[0] = "Act";
  row.skill_mode[0] = "actseq";
  row.run = 8;
  s.game.monster_sequences["actseq"] = {{"S1", 0, 0}, {"S1", 1, 1}, {"S1", 2, 0}, {"S1", 3, 1}};
  return skill;
}

TEST(ExecuteThink, BurrowStartFunctionsSetAndClearTheFlag) {
  struct Case {
    std::int32_t srvstfunc;
    bool before;
    bool after;
  };
  const Case cases[] = {{45, false, true}, {51, false, true},  {52, true, false},
                        {44, true, false}, {44, false, false}, {46, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.srvstfunc);
    Scene s(kOpen);
    slot_skill(s, c.srvstfunc);
    s.monster.hidden_flag = c.before;
    s.monster.motion.x += 0x3000;  // off the sub-tile centre
    EXPECT_TRUE(s.run(with(ThinkAction::use_skill, 0)));
    EXPECT_EQ(s.monster.hidden_flag, c.after);
    EXPECT_EQ(s.monster.mode, "S1");
    EXPECT_EQ(s.monster.skill, 3);
    // Coming up puts it on the free sub-tile's centre (its own one here).
    const bool surfaced = c.srvstfunc == 44 && c.before;
    EXPECT_EQ(s.monster.motion.x,
              surfaced ? fixed_from_subtile(s.own_x) : fixed_from_subtile(s.own_x) + 0x3000);
  }
}

TEST(ExecuteThink, JumpsAndLeapsSetUpTheLeapRecord) {
  struct Case {
    const char* name;
    std::int32_t srvstfunc;
    SubtilePoint end;  // target (9, 4), monster (4, 2)
  };
  // Behind the target: 2 t - own. Past it: t + 2 d / approx_distance(d) = (9 + 10 / 6, 4 + 4 / 6).
  const Case cases[] = {{"jump", 40, {14, 6}}, {"leap", 41, {10, 4}}};
  constexpr std::string_view kField = R"(
....................
....................
....m...............
....................
.........h..........
....................
....................
....................
....................
)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s(kField);
    slot_skill(s, c.srvstfunc);
    EXPECT_TRUE(s.run(with(ThinkAction::use_skill, 0)));
    EXPECT_TRUE(s.monster.leaping);
    EXPECT_EQ(s.monster.mode, "S1");
    EXPECT_FLOAT_EQ(s.monster.leap_to_x, subtile_centre(c.end.x));
    EXPECT_FLOAT_EQ(s.monster.leap_to_y, subtile_centre(c.end.y));
    EXPECT_FLOAT_EQ(s.monster.leap_from_x, from_subtile_fixed(s.monster.motion.x));
    EXPECT_EQ(s.monster.leap_motion.x, to_subtile_fixed(s.monster.leap_to_x));
    EXPECT_FLOAT_EQ(s.monster.leap_speed, 0.1f);  // Run 8 / 80
    EXPECT_EQ(s.monster.leap_foe, 10);
    // Take-off at the first event-1 row, landing at the second, one sequence frame apart each.
    const std::uint32_t start = s.monster.motion.mode_start_tick;
    const std::uint32_t per = s.monster.leap_start_tick - start;
    EXPECT_GT(per, 0u);
    EXPECT_EQ(s.monster.leap_land_tick, start + 3 * per);
  }
  // No leap in a town, and none past the target without a sequence: both fall back to a wait.
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    Scene s(kOpen);
    slot_skill(s, 41);
    if (variant == 0) s.level.level.id = 1;
    if (variant == 1) {
      s.game.mon_stats[test::kPlainClass].skill_mode[0] = "S3";
      s.game.skills.rows[3].srvmissile = "orb";  // a ranged skill without a sequence
    }
    EXPECT_TRUE(s.run(with(ThinkAction::use_skill, 0)));
    EXPECT_FALSE(s.monster.leaping);
    EXPECT_EQ(s.monster.mode, std::string_view(variant == 0 ? "NU" : "S3"));
  }
}

TEST(ExecuteThink, AWhirlStartsOnlyWithAPath) {
  Scene s(kOpen);
  slot_skill(s, 38);
  EXPECT_TRUE(s.run(with(ThinkAction::use_skill, 0)));
  EXPECT_TRUE(s.monster.seq_skill_running);
  EXPECT_EQ(s.monster.seq_start, kTick);
  EXPECT_EQ(s.monster.seq_counter, 0);
  EXPECT_EQ(s.monster.last_hit_foe, -1);
  EXPECT_EQ(s.monster.mode, "S1");
  EXPECT_FALSE(s.monster.path.empty());

  Scene boxed(kBoxed);
  slot_skill(boxed, 38);
  EXPECT_TRUE(boxed.run(with(ThinkAction::use_skill, 0)));
  EXPECT_FALSE(boxed.monster.seq_skill_running);
  EXPECT_EQ(boxed.monster.mode, "NU");
  EXPECT_EQ(boxed.monster.skill, -1);
}

TEST(ExecuteThink, SpawnWithoutANewMonsterListChangesNothing) {
  Scene s(kOpen);
  s.game.mon_stats[test::kPlainClass].spawn = s.game.mon_stats[test::kWalkerClass].id;
  const Monster before = s.monster;
  const rules::Rng fight = s.fight_rng;
  EXPECT_TRUE(s.run(with(ThinkAction::spawn, 1)));
  EXPECT_EQ(s.monster, before);
  EXPECT_EQ(s.fight_rng, fight);
}

TEST(ExecuteThink, StepAwayFromTarget) {
  constexpr std::string_view kRoomy = R"(
....................
....................
....................
....................
.........m..........
....................
..............h.....
....................
....................
....................
)";
  Scene s(kRoomy);
  // The hero is right and below: away is left and up.
  EXPECT_TRUE(s.decision.step_away_from_target(2, false));
  EXPECT_EQ(s.monster.motion.wander_x, subtile_centre(s.own_x - 2));
  EXPECT_EQ(s.monster.motion.wander_y, subtile_centre(s.own_y - 2));

  constexpr std::string_view kCornered = R"(
#####
#m...
#..h.
#....
)";
  Scene c(kCornered);
  EXPECT_FALSE(c.decision.step_away_from_target(2, false));
  EXPECT_EQ(c.monster.mode, "NU");
}

TEST(ApplyThinkDelays, ForcedAndAtMost) {
  struct Case {
    const char* name;
    std::int32_t wait;
    std::int32_t wait_max;
    std::uint32_t last;
    std::uint32_t next;
    std::uint32_t want;
    bool cleared;
  };
  const Case cases[] = {
      {"forced", 3, 9, 0, 5000, 1120, true},
      {"at most, earlier stands", 0, 5, 100, 1100, 1100, false},
      {"at most, none stands", 0, 5, 2000, 1100, 1200, true},
      {"at most, later one", 0, 5, 100, 1300, 1200, true},
      {"at most, equal is replaced", 0, 5, 100, 1200, 1200, true},
      {"nothing", 0, 0, 100, 1300, 1300, false},
      {"negative", -4, -1, 100, 1300, 1300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Monster m;
    m.last_action_tick = c.last;
    m.next_action_tick = c.next;
    m.rethink_tick = 77;
    Think t;
    t.wait = c.wait;
    t.wait_max = c.wait_max;
    apply_think_delays(m, t, 1000);
    EXPECT_EQ(m.next_action_tick, c.want);
    EXPECT_EQ(!m.rethink_tick.has_value(), c.cleared);
  }
}

}  // namespace
}  // namespace krv::game
