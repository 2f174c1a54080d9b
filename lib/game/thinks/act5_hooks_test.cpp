// The act 5 hooks and the hook-only decisions on small levels drawn as text.
#include "game/thinks/act5_hooks.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/thinks/act_thinks.hpp"
#include "game/thinks/hook_only_hooks.hpp"
#include "support/hook_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::rules {
namespace {

using test::advanced;
using test::HookFixture;

constexpr std::uint32_t kFrameMs = 40;

TEST(ArrowTrapInputs, TrapsOfALevelShareTheFirstTrapsOneDraw) {
  HookFixture f;
  f.map.level.id = 40;
  const std::size_t first = f.add_monster(10, 10);
  const std::size_t second = f.add_monster(30, 10);
  f.monsters[first].rng = Rng(11);
  f.monsters[second].rng = Rng(12);
  f.target(static_cast<std::int32_t>(f.add_foe(10, 15)));
  f.in.aip = {0, 20, 0, 0, 0, 0, 0, 0};
  f.distance = 5;
  Rng own(11);
  const auto roll = static_cast<std::int32_t>(own.next() % 3);
  right_arrow_trap_think_inputs(f.context());
  EXPECT_EQ(f.in.trap_roll, roll);
  EXPECT_EQ(f.map.level.arrow_trap_roll, roll);
  EXPECT_EQ(f.monsters[first].rng, own);  // the trap's own generator
  f.self_index = second;
  f.in.trap_roll = -7;
  left_arrow_trap_think_inputs(f.context());
  EXPECT_EQ(f.in.trap_roll, roll);
  EXPECT_EQ(f.monsters[second].rng, Rng(12));
}

TEST(ArrowTrapInputs, BelowLevel40TheRollIsZeroWithoutADraw) {
  HookFixture f;
  f.map.level.id = 39;
  f.add_monster(10, 10);
  f.self().rng = Rng(5);
  f.target(static_cast<std::int32_t>(f.add_foe(10, 15)));
  f.in.aip = {0, 20, 0, 0, 0, 0, 0, 0};
  f.distance = 5;
  right_arrow_trap_think_inputs(f.context());
  EXPECT_EQ(f.in.trap_roll, 0);
  EXPECT_EQ(f.self().rng, Rng(5));
}

TEST(ArrowTrapInputs, NoRollUntilTheConditionsHold) {
  struct Case {
    const char* label;
    std::int32_t distance, foe_x, var1;
  };
  // clang-format off
  const Case cases[] = {
      {"too close", 1, 10, 0}, {"too far", 21, 10, 0}, {"not lined up", 5, 13, 0},
      {"still loading", 5, 10, 10},  // AI variable 1 not below the frame
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HookFixture f;
    f.map.level.id = 50;
    f.add_monster(10, 10);
    f.self().rng = Rng(5);
    f.self().ai_var1 = c.var1;
    f.target(static_cast<std::int32_t>(f.add_foe(c.foe_x, 15)));
    f.in.aip = {2, 20, 0, 0, 0, 0, 0, 0};
    f.distance = c.distance;
    right_arrow_trap_think_inputs(f.context());
    EXPECT_EQ(f.in.trap_roll, -1);
    EXPECT_EQ(f.self().rng, Rng(5));
  }
}

TEST(MinionHooks, ACallToAnAbsentFoeKeepsTheChosenTarget) {
  HookFixture f;
  f.add_monster(10, 10);
  const auto chosen = static_cast<std::int32_t>(f.add_foe(12, 10));
  const std::size_t called = f.add_foe(20, 10);
  f.foes[called].foe_id = 77;
  f.target(chosen);
  f.self().ai_var4 = 1;
  f.self().call_unit_id = 78;
  f.self().call_value = 300;
  game::ThinkContext ctx = f.context();
  minion_after_target(ctx);
  minion_think_inputs(ctx);
  EXPECT_EQ(f.target_foe, &f.foes[0]);
  EXPECT_FALSE(f.in.ai_var4_is_1);
  EXPECT_EQ(f.in.call_until, 300);

  f.self().call_unit_id = 77;
  ctx = f.context();
  minion_after_target(ctx);
  minion_think_inputs(ctx);
  EXPECT_EQ(f.target_foe, &f.foes[called]);
  EXPECT_EQ(f.distance, 10);
  EXPECT_TRUE(f.in.ai_var4_is_1);
  f.foes[called].alive = false;  // no longer present
  f.in.ai_var4_is_1 = true;
  minion_think_inputs(f.context());
  EXPECT_FALSE(f.in.ai_var4_is_1);
}

TEST(OverseerHooks, AttackerSideRules) {
  struct Case {
    std::int32_t overseer_side;
    int pet_side;  // -1: a hero without a pet monster (side 2)
    bool hostile;
  };
  const Case cases[] = {{0, -1, true}, {0, 0, false}, {0, 1, true}, {2, -1, false},
                        {2, 0, true},  {1, -1, true}, {1, 0, true}, {1, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.overseer_side << " against " << c.pet_side);
    HookFixture f;
    f.add_monster(10, 10);
    f.self().side = c.overseer_side;
    f.self().last_attacker = 55;
    const std::size_t pet = f.add_monster(30, 10);
    const std::size_t foe = f.add_foe(12, 10);
    if (c.pet_side >= 0) {
      f.monsters[pet].side = c.pet_side;
      f.monsters[pet].id = 55;
      f.foes[foe].monster = &f.monsters[pet];
    } else {
      f.foes[foe].foe_id = 55;
    }
    overseer_attacker_inputs(f.context());
    EXPECT_EQ(f.in.attacker_hostile, c.hostile);
    EXPECT_EQ(f.second, c.hostile ? &f.foes[foe] : nullptr);
  }
}

TEST(OverseerHooks, UnsetMinionKindCountsNoneAndPicksHurtAndFreeMinions) {
  HookFixture f;
  f.add_monster(10, 10);
  f.row(0).base_id = -1;
  f.add_monster(11, 10);  // a row of base id -1 is no minion while the kind is unset
  overseer_attacker_inputs(f.context());
  EXPECT_EQ(f.in.kin_count, 0);
  EXPECT_FALSE(f.in.minion_near);

  f.game.minion_base_ids = {std::optional<std::int32_t>(-1), std::nullopt};
  f.monsters[1].life = 20;  // 40 percent
  overseer_attacker_inputs(f.context());
  EXPECT_EQ(f.in.kin_count, 1);
  EXPECT_TRUE(f.in.hurt_minion_near);
  EXPECT_TRUE(f.in.minion_near);
  EXPECT_EQ(f.picked, 1);
  EXPECT_EQ(f.skill_unit, 1);
}

TEST(OverseerHooks, RiderevazPicksAHurtMinionOnlyOnItsOwnSpot) {
  HookFixture f;
  f.add_monster(10, 10);
  f.game.minion_base_ids = {std::optional<std::int32_t>(f.row(0).base_id), std::nullopt};
  f.add_monster(11, 10);
  f.monsters[1].life = 1;
  riderevaz_think_inputs(f.context());
  EXPECT_EQ(f.self().mark_flag, 1);
  EXPECT_FALSE(f.in.hurt_minion_near);
  EXPECT_TRUE(f.in.minion_near);
  f.monsters[1].motion = f.self().motion;
  f.picked = f.skill_unit = -1;
  f.in.kin_count = 0;
  riderevaz_think_inputs(f.context());
  EXPECT_TRUE(f.in.hurt_minion_near);
}

TEST(MinionSpawnerInputs, CountsLivingSideZeroMinionsOfEitherKind) {
  HookFixture f;
  f.add_monster(10, 10);
  f.row(5).base_id = 300;
  f.row(6).base_id = 301;
  f.row(7).base_id = 302;
  f.game.minion_base_ids = {std::optional<std::int32_t>(300), std::optional<std::int32_t>(301)};
  f.add_monster(12, 10, 5);
  f.add_monster(13, 10, 6);
  f.add_monster(14, 10, 7);
  f.monsters[f.add_monster(15, 10, 5)].side = 2;
  f.monsters[f.add_monster(16, 10, 6)].life = 0;
  minion_spawner_think_inputs(f.context());
  EXPECT_EQ(f.in.kin_count, 2);
}

TEST(ImpInputs, RidingWithoutALinkWritesOnlyRidingAndAllied) {
  HookFixture f;
  f.add_monster(10, 10);
  f.self().think_mode = 16;
  f.self().linked_unit = -1;
  f.self().riding = true;
  f.self().side = 2;
  f.in.extra_aip[0][0] = 9;
  f.in.partner_found = f.in.partner_dead = false;
  imp_think_inputs(f.context());
  EXPECT_FALSE(f.in.ai_var4_is_1);
  EXPECT_FALSE(f.in.partner_found);
  EXPECT_EQ(f.picked, -1);
  EXPECT_TRUE(f.in.riding);
  EXPECT_FALSE(f.in.allied);
  EXPECT_EQ(f.self().ai_var1, 0);      // think mode 16 keeps AI variable 1
  EXPECT_EQ(f.in.extra_aip[0][0], 0);  // unset companion classes give zero blocks
}

TEST(ImpInputs, CompanionBlocksAndTheWantedMount) {
  HookFixture f;
  f.add_monster(10, 10);
  f.self().difficulty = 7;  // clamped to 2
  f.row(4).difficulty[2].aip = {1, 2, 3, 4, 5, 6, 7, 8};
  f.game.imp_companion_classes = {std::optional<std::int32_t>(4),
                                  std::optional<std::int32_t>(100000), std::nullopt,
                                  std::optional<std::int32_t>(-3)};
  const std::size_t mount = f.add_monster(14, 12);
  f.monsters[mount].linked_unit = 0;  // already has a rider
  f.self().ai_var1 = f.monsters[mount].id;
  imp_think_inputs(f.context());
  EXPECT_EQ(f.in.extra_aip[0], (std::array<std::int32_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(f.in.extra_aip[1], (std::array<std::int32_t, 8>{}));
  EXPECT_EQ(f.in.extra_aip[3], (std::array<std::int32_t, 8>{}));
  EXPECT_TRUE(f.in.ai_var4_is_1);
  EXPECT_TRUE(f.in.partner_found);
  EXPECT_FALSE(f.in.partner_dead);
  EXPECT_EQ(f.picked, static_cast<std::int32_t>(mount));
  EXPECT_EQ(f.in.picked_x, 14);
  EXPECT_EQ(f.in.picked_y, 12);

  // AI variable 1 at 0 outside think mode 16 becomes -1: no wanted mount.
  HookFixture g;
  g.add_monster(10, 10);
  g.add_monster(12, 10);
  g.monsters[1].id = 0;
  imp_think_inputs(g.context());
  EXPECT_EQ(g.self().ai_var1, -1);
  EXPECT_FALSE(g.in.ai_var4_is_1);
}

TEST(ImpHooks, AfterExecuteFacesThePickedMonster) {
  HookFixture f;
  f.add_monster(10, 10);
  f.add_monster(10, 20);
  f.picked = 1;
  f.think = with_unit(with_point(make_think(ThinkAction::use_skill), 3, 4), 3);
  imp_after_execute(f.context());
  EXPECT_EQ(f.self().skill_target_x, 3);
  EXPECT_EQ(f.self().skill_target_y, 4);
  EXPECT_EQ(f.self().skill_target_monster, 1);
  game::Motion want = f.monsters[1].motion;
  want.x = f.self().motion.x;
  want.y = f.self().motion.y;
  want.face(10, 20);
  EXPECT_EQ(f.self().motion, want);
}

TEST(TurretHooks, AfterExecuteOnlyForUnitOne) {
  HookFixture f;
  f.add_monster(10, 10);
  f.think = with_point(make_think(ThinkAction::use_skill), 0, 0);
  const game::Monster before = f.self();
  turret_after_execute(f.context());
  EXPECT_EQ(f.self(), before);
  f.think.unit = 1;
  turret_after_execute(f.context());
  EXPECT_EQ(f.self().skill_target_x, 10);
  EXPECT_EQ(f.self().skill_target_y, 10);
  EXPECT_TRUE(f.self().skill_target_set);
}

TEST(TurretHooks, LinesOfFireByAimDirection) {
  // A wall two sub-tiles short of the turret's east points blocks aims 0, 6 and 7.
  std::string picture;
  for (int y = 0; y < 20; ++y) picture += std::string(17, '.') + "#..\n";
  HookFixture f(test::ascii_level(picture));
  f.add_monster(10, 10);
  f.target(static_cast<std::int32_t>(f.add_foe(2, 10)));
  f.in.aip[4] = 8;
  turret_think_inputs(f.context());
  EXPECT_EQ(f.in.fire_lines,
            (std::array<bool, 8>{false, true, true, true, true, true, false, false}));
  EXPECT_TRUE(f.in.way_clear);
}

TEST(AncientInputs, IndexByExactIdAndUnsignedSkillEnds) {
  struct Case {
    const char* id;
    std::int32_t index;
  };
  for (const Case& c : {Case{"ancientbarb2", 1}, Case{"ancientbarb3", 2}, Case{"ancientbarb1", 0},
                        Case{"ancientbarb2 ", 0}, Case{"Ancientbarb3", 0}}) {
    SCOPED_TRACE(c.id);
    HookFixture f;
    f.add_monster(10, 10);
    f.row(0).id = c.id;
    ancient_think_inputs(f.context());
    EXPECT_EQ(f.in.ancient_index, c.index);
  }
  HookFixture f;
  f.add_monster(10, 10);
  f.self().ancient_holds[2] = true;
  f.self().timed_skills = {{-1, 0xFFFFFFFFu}};
  f.tick = 0x80000000u;
  ancient_think_inputs(f.context());
  EXPECT_TRUE(f.in.ancient_held);
  EXPECT_FALSE(f.in.ancient_busy);
  EXPECT_FALSE(f.in.effect_active);  // a negative skill id never counts
  EXPECT_FALSE(f.in.ancient_engaged);
}

// The Wussie's branches and the draws each takes.
TEST(WussieDecide, BranchesAndDraws) {
  struct Case {
    const char* label;
    bool flee, vanish, cue_a, cue_b;
    std::int32_t px, py;  // flee point
    std::vector<test::Roll> rolls;
    int draws;
    bool removed;
  };
  using test::roll_below;
  using test::roll_from;
  // clang-format off
  const Case cases[] = {
      {"flee point close: vanishes", true, false, false, false, 12, 11, {}, 0, true},
      {"told to vanish", true, true, false, false, 30, 10, {}, 0, true},
      {"no flee, no cue: idles", false, false, false, false, 0, 0, {}, 0, false},
      {"cue A: the cry roll", false, false, true, false, 0, 0, {}, 1, false},
      {"cues A and B: no draw", false, false, true, true, 0, 0, {}, 0, false},
      {"flee: stays and idles", true, false, false, false, 30, 10,
       {roll_from(70), roll_from(10)}, 2, false},
      {"flee: stays and wanders", true, false, false, false, 30, 10,
       {roll_from(70), roll_below(10)}, 6, false},
      {"flee: runs", true, false, false, false, 30, 10, {roll_below(70)}, 1, false},
      {"flee: no way, wanders", true, false, false, false, 500, 500,
       {roll_below(70), roll_below(70)}, 6, false},
      {"flee: no way, idles", true, false, false, false, 500, 500,
       {roll_below(70), roll_from(70)}, 2, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HookFixture f;
    f.add_monster(10, 10);
    game::Monster& m = f.self();
    m.wussie_flee = c.flee;
    m.wussie_vanish_now = c.vanish;
    m.wussie_cue_a = c.cue_a;
    m.wussie_cue_b = c.cue_b;
    m.wussie_flee_x = c.px;
    m.wussie_flee_y = c.py;
    const std::uint32_t seed = test::seed_with_rolls(std::span<const test::Roll>(c.rolls));
    m.rng = Rng(seed);
    EXPECT_TRUE(wussie_decide(f.context()));
    EXPECT_EQ(m.rng, advanced(Rng(seed), c.draws));
    EXPECT_EQ(m.removed, c.removed);
    EXPECT_EQ(m.wussie_marks[2], c.removed);
    EXPECT_EQ(m.wussie_marks[1], c.cue_a && c.cue_b);
    EXPECT_EQ(m.hero_side, c.cue_a && c.cue_b);
    EXPECT_EQ(m.wussie_marks[0], c.cue_a && !c.cue_b);
    EXPECT_EQ(m.walk_failed, c.px == 500);
  }
}

TEST(WussieDecide, CueACriesBelow100Of1000) {
  for (const bool cry : {true, false}) {
    HookFixture f;
    f.add_monster(10, 10);
    f.self().wussie_cue_a = true;
    const std::uint32_t seed =
        test::first_seed([cry](Rng& r) { return (r.next() % 1000 < 100) == cry; });
    f.self().rng = Rng(seed);
    wussie_decide(f.context());
    EXPECT_EQ(f.self().cry_request, cry);
    EXPECT_EQ(f.self().next_action_tick, f.tick + 25 * kFrameMs);
  }
}

TEST(RovoThroneDecide, WaitsTheRemainingFramesWithoutDrawing) {
  HookFixture f;
  f.add_monster(10, 10);
  f.self().ai_var3 = 17;
  f.self().rng = Rng(3);
  EXPECT_TRUE(rovo_throne_decide(f.context()));
  EXPECT_EQ(f.self().next_action_tick, f.tick + 7 * kFrameMs);
  EXPECT_EQ(f.self().rng, Rng(3));
}

TEST(RovoThroneDecide, GuardedWithoutATargetIdlesWithoutDrawing) {
  HookFixture f;
  f.add_monster(10, 10);
  f.add_monster(30, 10);  // approximate distance 20
  f.self().rng = Rng(3);
  rovo_throne_decide(f.context());
  EXPECT_EQ(f.self().next_action_tick, f.tick + 10 * kFrameMs);
  EXPECT_EQ(f.self().rng, Rng(3));
  EXPECT_EQ(f.self().ai_var2, 0);
}

TEST(RovoThroneDecide, ExplosionsAndWavesUntilDone) {
  HookFixture f;
  f.add_monster(10, 10);
  f.self().rng = Rng(3);
  const std::size_t far = f.add_monster(10, 10 + 64);  // 64: not a guard
  f.monsters[far].side = 0;
  std::vector<std::int32_t> waves;
  int explosions = 0;
  for (int step = 0; step < 12; ++step) {
    f.frame = f.self().ai_var3;
    f.self().taunt_request = false;
    rovo_throne_decide(f.context());
    if (f.self().taunt_request) {
      ++explosions;
      EXPECT_EQ(f.self().ai_var3, f.frame + 250);
      EXPECT_EQ(f.self().ai_var2 & 1, 1);
    } else if (!f.self().throne_done) {
      waves.push_back(f.self().throne_wave);
      EXPECT_EQ(f.self().ai_var3, f.frame + 100);
      EXPECT_EQ(f.self().ai_var2 & 3, 2);
      EXPECT_EQ(f.self().skill, -1);
    }
    if (!f.self().throne_done) {
      EXPECT_EQ(f.self().mode, "S3");
      EXPECT_EQ(f.self().next_action_tick, f.self().mode_end_tick);
    }
  }
  EXPECT_EQ(waves, (std::vector<std::int32_t>{61, 62, 63, 64, 65}));
  EXPECT_EQ(explosions, 6);
  EXPECT_TRUE(f.self().throne_done);
  EXPECT_EQ(f.self().ai_var1, 5);
  EXPECT_EQ(f.self().next_action_tick, f.tick + 5 * kFrameMs);
  EXPECT_EQ(f.self().rng, Rng(3));
}

// A throne with a guard beside it whose Skill1 marks the target with "burning".
void guarded_throne(HookFixture& f, std::vector<std::string_view> target_states) {
  f.add_monster(10, 10);
  f.add_monster(12, 10);
  f.game.skills.rows.resize(4);
  f.game.skills.rows[2].id = 2;
  f.game.skills.rows[2].auratargetstate = "burning";
  f.game.skills.name_index["Burn"] = 2;
  f.row(0).skill[0] = "Burn";
  f.row(0).skill_mode[0] = "S1";
  f.row(0).difficulty[0].aip[0] = 50;
  f.add_foe(0, 0);
  f.target(static_cast<std::int32_t>(f.add_foe(20, 14)));
  f.foes[1].state_names = std::move(target_states);
}

TEST(RovoThroneDecide, GuardedCastsItsFirstSkillOnTheRoll) {
  HookFixture f;
  guarded_throne(f, {"cold"});
  const std::uint32_t seed = test::seed_with_rolls({test::roll_below(50)});
  f.self().rng = Rng(seed);
  rovo_throne_decide(f.context());
  EXPECT_EQ(f.self().skill, 2);
  EXPECT_EQ(f.self().target_foe, 1);
  EXPECT_EQ(f.self().mode, "S1");
  EXPECT_EQ(f.self().skill_target_x, 20);
  EXPECT_EQ(f.self().skill_target_y, 14);
  EXPECT_EQ(f.self().ai_var2, 0);  // the wave phases wait

  HookFixture failed;
  guarded_throne(failed, {});
  const std::uint32_t miss = test::seed_with_rolls({test::roll_from(50)});
  failed.self().rng = Rng(miss);
  rovo_throne_decide(failed.context());
  EXPECT_EQ(failed.self().skill, -1);
  EXPECT_EQ(failed.self().next_action_tick, failed.tick + 10 * kFrameMs);
  EXPECT_EQ(failed.self().rng, advanced(Rng(miss), 1));

  HookFixture marked;  // the target carries the aura state already: no draw
  guarded_throne(marked, {"cold", "burning"});
  marked.self().rng = Rng(seed);
  rovo_throne_decide(marked.context());
  EXPECT_EQ(marked.self().skill, -1);
  EXPECT_EQ(marked.self().rng, Rng(seed));
}

TEST(SiegeInputs, LinkedUnitAndFreeKin) {
  struct Case {
    const char* label;
    std::int32_t linked;
    bool dead;
    bool found;
  };
  const Case cases[] = {{"no link", -1, false, false},
                        {"outside the span", 9, false, false},
                        {"living mount", 1, false, true},
                        {"dead mount", 1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HookFixture f;
    f.add_monster(10, 10);
    f.add_monster(12, 10);
    f.self().linked_unit = c.linked;
    f.monsters[1].life = c.dead ? 0 : 10;
    f.self().side = 1;
    siege_beast_think_inputs(f.context());
    EXPECT_EQ(f.in.partner_found, c.found);
    EXPECT_EQ(f.in.partner_dead, c.found && c.dead);
    EXPECT_TRUE(f.in.allied);
    EXPECT_FALSE(f.in.free_kin_found);
    EXPECT_EQ(f.tag_unit, -1);
  }
  HookFixture f;
  f.add_monster(10, 10);
  f.row(8).base_id = 492;
  const std::size_t kin = f.add_monster(14, 10, 8);
  f.monsters[kin].ai_var1 = -1;
  siege_tower_think_inputs(f.context());
  EXPECT_TRUE(f.in.free_kin_found);
  EXPECT_EQ(f.tag_unit, static_cast<std::int32_t>(kin));
}

TEST(CatapultSpotterExecute, TakesOnlySkillUses) {
  HookFixture f;
  f.add_monster(10, 10);
  f.think = make_think(ThinkAction::attack1);
  EXPECT_FALSE(catapult_spotter_execute(f.context()));
  EXPECT_FALSE(f.self().skill_target_set);
  f.think = with_point(make_think(ThinkAction::use_skill, 304), 25, 7);
  EXPECT_TRUE(catapult_spotter_execute(f.context()));
  EXPECT_EQ(f.self().skill_target_x, 25);
  EXPECT_EQ(f.self().skill_target_y, 7);
  EXPECT_TRUE(f.self().skill_target_set);
}

TEST(RovoToStairsDecide, LeavesCloseWalksNearIdlesFar) {
  struct Case {
    const char* label;
    std::optional<game::SubtilePoint> stairs;
    bool removed;
    bool walks;
  };
  const Case cases[] = {
      {"no stairs", std::nullopt, false, false},
      {"26 away", game::SubtilePoint{36, 10}, false, false},
      {"25 away", game::SubtilePoint{35, 10}, false, true},
      {"below aip1", game::SubtilePoint{12, 10}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HookFixture f;
    f.add_monster(10, 10);
    f.row(0).difficulty[0].aip[0] = 3;
    f.self().stairs_point = c.stairs;
    rovo_to_stairs_decide(f.context());
    EXPECT_EQ(f.self().removed, c.removed);
    EXPECT_EQ(f.self().left_by_stairs, c.removed);
    EXPECT_EQ(f.self().mode == "WL", c.walks);
    if (!c.removed && !c.walks) {
      EXPECT_EQ(f.self().next_action_tick, f.tick + 25 * kFrameMs);
    }
  }
}

}  // namespace
}  // namespace krv::rules
