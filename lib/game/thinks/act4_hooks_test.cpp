// The act 4 hooks and the Korvan and Rovo crab hooks on small levels drawn as text.
#include "game/thinks/act4_hooks.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "game/monsters/rules_helpers.hpp"
#include "game/thinks/crab_hooks.hpp"
#include "support/hook_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::rules {
namespace {

using game::SubtilePoint;
using test::HookFixture;

// Where a VileMother at (20, 10) puts its spawn point for a target in each of the eight octants,
// on its first try (Skill1) and on its eighth (no Skill1: nothing fits, the last point stays).
TEST(VileMotherInputs, SpawnPointByOctant) {
  struct Case {
    const char* name;
    std::int32_t dx, dy;
    SubtilePoint first, eighth;
  };
  const SubtilePoint east{23, 10}, south{20, 13}, west{17, 10}, north{20, 7};
  const Case cases[] = {
      {"south-east", 10, 10, east, east},   {"south", 0, 10, south, east},
      {"south-west", -10, 10, west, south}, {"west", -10, 0, west, west},
      {"north-west", -10, -10, west, west}, {"north", 0, -10, north, west},
      {"north-east", 10, -10, east, north}, {"east", 10, 0, east, east},
      {"east, a little south", 10, 5, east, east},
  };
  for (const Case& c : cases) {
    for (const bool skill1 : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (skill1 ? " with" : " without") << " Skill1");
      HookFixture f;
      f.add_monster(20, 10);
      f.target(static_cast<std::int32_t>(f.add_foe(20 + c.dx, 10 + c.dy)));
      f.in.has_skill1 = skill1;
      vile_mother_think_inputs(f.context());
      EXPECT_EQ(f.in.spawn_point_found, skill1);
      EXPECT_EQ((SubtilePoint{f.skill_x, f.skill_y}), skill1 ? c.first : c.eighth);
    }
  }
  // The last row reaches octant 8, which wraps to octant 0's order.
  EXPECT_GE(direction_to(20, 10, 30, 15), 60);
}

TEST(VileMotherInputs, CountsLivingKinOfTheSpawnClose) {
  HookFixture f;
  f.add_monster(20, 10);
  f.target(static_cast<std::int32_t>(f.add_foe(25, 10)));
  f.row(0).spawn = "Kin";
  f.row(3);
  f.game.mon_stats_ids["Kin"] = 3;
  f.add_monster(30, 10, 3);  // approximate distance 10
  f.add_monster(20, 35, 3);  // 25: still counted
  f.add_monster(20, 36, 3);  // 26
  f.add_corpse(21, 10, 3);   // dead
  f.add_monster(22, 10, 4);  // another class
  vile_mother_think_inputs(f.context());
  EXPECT_EQ(f.in.kin_count, 2);

  HookFixture unknown;
  unknown.add_monster(20, 10);
  unknown.add_monster(21, 10);  // its own class, but the spawn column names no monster
  unknown.row(0).spawn = "Nobody";
  vile_mother_think_inputs(unknown.context());
  EXPECT_EQ(unknown.in.kin_count, 0);
}

// A game whose skill 2 marks its target with "burning" and skill 3 with nothing.
void add_skills(HookFixture& f) {
  f.game.skills.rows.resize(6);
  f.game.skills.rows[2].id = 2;
  f.game.skills.rows[2].auratargetstate = "burning";
  f.game.skills.rows[3].id = 3;
  f.game.skills.name_index["Burn"] = 2;
  f.game.skills.name_index["Plain"] = 3;
  f.game.skills.name_index["Ghost"] = 5;  // a row that is not there
}

TEST(TargetHasSkillState, StateNamesAndMissingSkills) {
  struct Case {
    const char* name;
    std::string_view skill;
    std::vector<std::string_view> states;
    bool before, after;
  };
  const Case cases[] = {
      {"carries the state", "Burn", {"cold", "burning"}, false, true},
      {"a longer name is another state", "Burn", {"burningx", "burn"}, true, false},
      {"no target state: false", "Plain", {"burning"}, true, false},
      {"unknown name: untouched", "Unknown", {"burning"}, true, true},
      {"no such row: untouched", "Ghost", {"burning"}, false, false},
      {"empty slot: untouched", "", {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookFixture f;
    add_skills(f);
    f.add_monster(10, 10);
    f.target(static_cast<std::int32_t>(f.add_foe(12, 10)));
    f.foes[0].state_names = c.states;
    f.row(0).skill[3] = std::string(c.skill);
    f.in.effect_active = c.before;
    target_has_skill_state(f.context(), 3);
    EXPECT_EQ(f.in.effect_active, c.after);
  }
}

TEST(FingerMageInputs, ReadsTheFirstSkill) {
  HookFixture f;
  add_skills(f);
  f.add_monster(10, 10);
  f.target(static_cast<std::int32_t>(f.add_foe(12, 10)));
  f.foes[0].state_names = {"burning"};
  f.row(0).skill[0] = "Burn";
  finger_mage_think_inputs(f.context());
  EXPECT_TRUE(f.in.effect_active);
}

TEST(NearestUnits, LowerIndexOnTiesAndTheRadius) {
  HookFixture f;
  f.add_monster(20, 10);
  f.row(310);
  f.add_corpse(23, 10);         // 1: s = 9
  f.add_corpse(20, 7);          // 2: s = 9, later
  f.add_corpse(21, 10);         // 3: raised already
  f.monsters[3].corpse_raised = true;
  f.add_monster(21, 10, 310);   // 4: alive, no corpse
  f.add_monster(22, 10, 310);   // 5: class 310, s = 4
  f.add_monster(20, 11, 310);   // 6: class 310, s = 1 but removed
  f.monsters[6].removed = true;
  const game::ThinkContext ctx = f.context();
  EXPECT_EQ(nearest_corpse_unit(ctx, 9), (UnitPick{1, 9}));
  EXPECT_EQ(nearest_corpse_unit(ctx, 8), (UnitPick{-1, kLargestValue}));
  EXPECT_EQ(nearest_class_unit(ctx, 2500), (UnitPick{4, 1}));
  // The deciding monster is never its own pick, whatever its class.
  f.monsters[4].class_id = 0;
  f.self().class_id = 310;
  EXPECT_EQ(nearest_class_unit(f.context(), 2500), (UnitPick{5, 4}));
}

TEST(RegurgitatorInputs, CorpseAndLinkedUnit) {
  HookFixture f;
  f.add_monster(20, 10);
  f.in.aip[5] = 3;
  const std::size_t corpse = f.add_corpse(22, 10);
  f.add_corpse(26, 10);  // beyond the radius
  regurgitator_think_inputs(f.context());
  EXPECT_TRUE(f.in.corpse_found);
  EXPECT_EQ(f.picked2, static_cast<std::int32_t>(corpse));
  EXPECT_EQ(f.in.picked_id, f.monsters[corpse].id);
  EXPECT_EQ((SubtilePoint{f.in.picked_x, f.in.picked_y}), (SubtilePoint{22, 10}));
  EXPECT_EQ(f.in.picked_distance_sq, 4);
  EXPECT_FALSE(f.in.ai_var4_is_1);  // AI variable 2 names no unit
  EXPECT_EQ(f.in.linked_mode, 0);

  // The remembered unit, lying dead out of reach, overrides the point.
  const std::size_t linked = f.add_corpse(30, 12);
  f.self().ai_var2 = f.monsters[linked].id;
  regurgitator_think_inputs(f.context());
  EXPECT_TRUE(f.in.ai_var4_is_1);
  EXPECT_EQ(f.in.linked_mode, 12);
  EXPECT_EQ((SubtilePoint{f.in.picked_x, f.in.picked_y}), (SubtilePoint{30, 12}));
  EXPECT_EQ(f.in.picked_id, f.monsters[corpse].id);

  f.monsters[linked].corpse_raised = true;
  f.monsters[linked].life = 10;
  f.monsters[linked].mode = "NU";
  regurgitator_think_inputs(f.context());
  EXPECT_FALSE(f.in.ai_var4_is_1);
  EXPECT_EQ(f.in.linked_mode, 0);
}

TEST(RegurgitatorInputs, HugeRadiusDoesNotOverflow) {
  HookFixture f;
  f.add_monster(20, 10);
  f.in.aip[5] = INT32_MIN;
  f.add_corpse(39, 19);
  regurgitator_think_inputs(f.context());
  EXPECT_TRUE(f.in.corpse_found);
  EXPECT_EQ(f.in.picked_distance_sq, 19 * 19 + 9 * 9);
}

TEST(AbyssKnightHooks, SecondSkillFlag) {
  HookFixture f;
  f.add_monster(10, 10);
  struct Case {
    ThinkAction action;
    std::int32_t arg;
    bool set;
  };
  const Case cases[] = {{ThinkAction::use_skill, 0, false},
                        {ThinkAction::use_skill2, 1, false},
                        {ThinkAction::use_skill, 1, true}};
  for (const Case& c : cases) {
    f.think = make_think(c.action, c.arg);
    EXPECT_FALSE(abyss_knight_execute(f.context()));
    EXPECT_EQ(f.self().second_skill_used, c.set);
  }
  abyss_knight_think_inputs(f.context());
  EXPECT_TRUE(f.in.effect_active);
}

TEST(OblivionKnightInputs, KinNearAndTheFourthSkill) {
  HookFixture f;
  add_skills(f);
  f.row(310);
  f.add_monster(10, 10);
  f.target(static_cast<std::int32_t>(f.add_foe(14, 10)));
  f.foes[0].state_names = {"burning"};
  f.row(0).skill[3] = "Burn";
  const std::size_t kin = f.add_monster(10, 13, 310);
  oblivion_knight_think_inputs(f.context());
  EXPECT_TRUE(f.in.picked_found);
  EXPECT_EQ(f.picked, static_cast<std::int32_t>(kin));
  EXPECT_EQ(f.in.picked_distance_sq, 9);
  EXPECT_TRUE(f.in.effect_active);
}

TEST(UberRozirInputs, LineAndTimedSkill) {
  test::AsciiLevel map = test::ascii_level(R"(
..........
.S..#..T..
..........
..........
..........
)");
  HookFixture f(std::move(map));
  const SubtilePoint s = f.map.at('S');
  const SubtilePoint t = f.map.at('T');
  f.add_monster(s.x, s.y);
  f.target(static_cast<std::int32_t>(f.add_foe(t.x, t.y)));
  f.self().timed_state = 4;
  f.self().timed_end = f.tick + 1;
  uber_rozir_think_inputs(f.context());
  EXPECT_FALSE(f.in.clear_line);
  EXPECT_TRUE(f.in.effect_active);
  f.self().timed_end = f.tick;  // ends at this tick
  f.foes[0].y = game::subtile_centre(t.y + 2);
  uber_rozir_think_inputs(f.context());
  EXPECT_TRUE(f.in.clear_line);
  EXPECT_FALSE(f.in.effect_active);
}

// Korvan and the Rovo crabs.

// A hero the bosses rate high: a flag and a strong attack.
game::FoeAttack strong_record() {
  game::FoeAttack r;
  r.flag = 1;
  r.attack_value = 400;
  return r;
}

struct RetargetCase {
  const char* name;
  const char* picture;
  bool hero_wins;
};

TEST(RetargetByRating, SideOnePetAgainstABetterHero) {
  const RetargetCase cases[] = {
      {"hero in reach", R"(
.........
..SPH....
.........
)",
       true},
      {"hero out of reach with a path", R"(
...........
.S..P...H..
...........
)",
       true},
      {"no walking path: the monster is shut in", R"(
...#.......
..S#P...H..
...#.......
)",
       false},
  };
  for (const RetargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    HookFixture f(test::ascii_level(c.picture));
    const SubtilePoint s = f.map.at('S');
    f.add_monster(s.x, s.y);
    const std::size_t pet_monster = f.add_monster(f.map.at('P').x, f.map.at('P').y);
    f.monsters[pet_monster].side = 1;
    const std::size_t hero = f.add_foe(f.map.at('H').x, f.map.at('H').y);
    f.foes[hero].attack_record = strong_record();
    const std::size_t pet = f.add_foe(f.map.at('P').x, f.map.at('P').y);
    f.foes[pet].pet = true;
    f.foes[pet].monster = &f.monsters[pet_monster];
    f.target(static_cast<std::int32_t>(pet));
    game::ThinkContext ctx = f.context();
    const std::int32_t distance = *ctx.distance;
    korvan_after_target(ctx);
    EXPECT_EQ(f.target_foe, c.hero_wins ? &f.foes[hero] : &f.foes[pet]);
    EXPECT_EQ(f.distance, distance);
  }
}

TEST(RetargetByRating, CandidatesAndTies) {
  struct Case {
    const char* name;
    std::int32_t hero_x;  // hero_near needs it within 1020
    bool merc_alive;
    std::int32_t pet_side;
    std::int32_t want;  // foe index: 0 hero, 1 mercenary, 2 pet; -1 target kept
  };
  const Case cases[] = {
      {"hero and mercenary tie: the earlier", 30, true, 0, 0},
      {"no hero near: heroes and mercenaries skipped", 2000, true, 0, -1},
      {"no hero near, a side-2 pet", 2000, true, 2, 2},
      {"a far side-1 pet loses to the hero", 30, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookFixture f;
    f.add_monster(5, 10);
    const std::size_t pet_monster = f.add_monster(12, 10);
    f.monsters[pet_monster].side = c.pet_side;
    f.add_foe(c.hero_x, 10);
    f.add_foe(30, 10);
    f.foes[1].mercenary = true;
    f.foes[1].alive = c.merc_alive;
    f.add_foe(12, 10);
    f.foes[2].pet = true;
    f.foes[2].monster = &f.monsters[pet_monster];
    f.add_foe(6, 12);  // the target choice's pick, a monster foe
    f.foes[3].mercenary = true;
    f.foes[3].alive = false;
    f.target(3);
    rovo_crab_after_target(f.context());
    EXPECT_EQ(f.target_foe, &f.foes[static_cast<std::size_t>(c.want < 0 ? 3 : c.want)]);
  }
  // A null target slot is left alone.
  HookFixture f;
  f.add_monster(5, 10);
  f.add_foe(6, 10);
  f.target(-1);
  korvan_after_target(f.context());
  EXPECT_EQ(f.target_foe, nullptr);
}

// The spawning state of a level's rooms, all populated, each with the generator {77, 666}.
struct RoomState {
  explicit RoomState(std::size_t rooms) {
    state.populated.assign(rooms, true);
    state.room_rngs.assign(rooms, Rng(77));
  }
  game::Spawning::LevelState state;
};

TEST(RatingThinkInputs, CopiesTheTargetsRecord) {
  HookFixture f;
  f.add_monster(10, 10);
  f.self().anchor_set = true;
  f.self().anchor_x = 3;
  f.self().anchor_y = 4;
  f.row(0).size_x = 3;
  const std::size_t hero = f.add_foe(14, 10);
  game::Foe& t = f.foes[hero];
  t.attack_record = strong_record();
  t.attack_record.skill_a = {59, 6, 2};
  t.attack_record.skill_b = {27, 8, 1};
  t.size = 1;
  t.fighter.resist = {10, -30, 5, 0};
  f.target(static_cast<std::int32_t>(hero));
  f.in.has_real_target = false;
  f.in.difficulty = 2;
  korvan_think_inputs(f.context());
  EXPECT_TRUE(f.in.anchor_set);
  EXPECT_EQ(f.in.anchor_x, 3);
  EXPECT_EQ(f.in.anchor_y, 4);
  EXPECT_TRUE(f.in.has_real_target);
  EXPECT_EQ(f.in.target_is_hero, 1);
  EXPECT_EQ(f.in.target_skill1, 59);
  EXPECT_EQ(f.in.target_skill1_level, 6);
  EXPECT_EQ(f.in.target_skill2, 27);
  EXPECT_EQ(f.in.target_skill2_level, 8);
  EXPECT_TRUE(f.in.target_marked);
  // Not in reach (the decision's input), clear, not far: (5 x 75 + 2 x 400) / 22.
  EXPECT_EQ(f.in.target_rating, 53);
  EXPECT_EQ(f.in.difficulty_step, 7);
  EXPECT_FALSE(f.in.boss_level);
  EXPECT_EQ(f.in.target_lightning_resist, -30);
  EXPECT_TRUE(f.in.target_not_merc);
  EXPECT_TRUE(f.in.ai_var4_is_1);
  EXPECT_EQ((SubtilePoint{f.in.picked_x, f.in.picked_y}), (SubtilePoint{14, 10}));
  EXPECT_EQ(f.in.own_size, 3);
  EXPECT_EQ(f.in.target_size, 1);
  EXPECT_FALSE(f.in.own_spot_blocked);

  // Korvan 86 from its anchor, the target 83 from it: far, 5 x 100 more in the rating. For the
  // Rovo crabs' range of 75 the target stands outside too: not far.
  f.self().anchor_x = 98;
  f.self().anchor_y = 10;
  korvan_think_inputs(f.context());
  EXPECT_EQ(f.in.target_rating, 76);
  rovo_crab_think_inputs(f.context());
  EXPECT_EQ(f.in.target_rating, 53);

  // The mercenary: no rating written, the marks follow it.
  t.mercenary = true;
  f.in.target_rating = -7;
  rovo_crab_think_inputs(f.context());
  EXPECT_EQ(f.in.target_is_hero, 0);
  EXPECT_EQ(f.in.target_rating, -7);
  EXPECT_FALSE(f.in.target_not_merc);
  EXPECT_FALSE(f.in.ai_var4_is_1);
}

TEST(RatingThinkInputs, WayClearSearchesStopAtTheFirstFailure) {
  struct Case {
    const char* name;
    std::int32_t level_id;
    bool populated;
    const char* picture;
    bool way_clear;
    std::int32_t room_draws;
  };
  const char* open = R"(
..........
..........
...S..T...
..........
..........
)";
  const char* blocked = R"(
..........
.......#..
...S..T...
..........
..........
)";
  const Case cases[] = {
      {"town", 40, true, open, false, 0},
      {"room not populated", 5, false, open, false, 0},
      {"four free spots", 5, true, open, true, 12},
      {"the second spot blocked", 5, true, blocked, false, 6},
      {"the boss level", 108, true, open, true, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::AsciiLevel map = test::ascii_level(c.picture);
    map.level.id = c.level_id;
    test::add_room(map.level, 0, 0, 2, 1);
    HookFixture f(std::move(map));
    f.add_monster(f.map.at('S').x, f.map.at('S').y);
    f.target(static_cast<std::int32_t>(f.add_foe(f.map.at('T').x, f.map.at('T').y)));
    RoomState rooms(1);
    rooms.state.populated[0] = c.populated;
    game::ThinkContext ctx = f.context();
    ctx.level_state = &rooms.state;
    const Rng own = f.self().rng;
    korvan_think_inputs(ctx);
    EXPECT_EQ(f.in.way_clear, c.way_clear);
    EXPECT_EQ(f.in.boss_level, c.level_id == 108);
    EXPECT_EQ(rooms.state.room_rngs[0], test::advanced(Rng(77), c.room_draws));
    EXPECT_EQ(f.self().rng, own);
  }
}

TEST(RovoCrabInPlay, LivingRowNamedExactly) {
  struct Case {
    const char* name;
    std::string_view ai;
    bool alive;
    bool want;
  };
  const Case cases[] = {
      {"living crab", "RovoCrab", true, true},
      {"dead crab", "RovoCrab", false, false},
      {"the clone's own row", "RovoCrabClone", true, false},
      {"a shorter name", "RovoCra", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookFixture f;
    f.row(0).ai = "RovoCrabClone";
    f.row(5).ai = std::string(c.ai);
    f.add_monster(10, 10);
    const std::size_t crab = f.add_monster(20, 10, 5);
    if (!c.alive) f.monsters[crab].life = 0;
    f.target(static_cast<std::int32_t>(f.add_foe(12, 10)));
    rovo_crab_clone_think_inputs(f.context());
    EXPECT_EQ(f.in.partner_found, c.want);
    EXPECT_TRUE(f.in.has_real_target);  // the rating inputs ran first
    f.in.partner_found = !c.want;
    rovo_tentacle_think_inputs(f.context());
    EXPECT_EQ(f.in.partner_found, c.want);
  }
}

}  // namespace
}  // namespace krv::rules
