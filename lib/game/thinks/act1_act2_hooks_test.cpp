// The act 1 and act 2 AI hooks on small levels drawn as text.
#include "game/thinks/act1_act2_hooks.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "game/monsters/modes.hpp"
#include "game/thinks/act1_thinks.hpp"
#include "support/hook_fixture.hpp"
#include "support/monster_fixture.hpp"

namespace krv::rules {
namespace {

using game::Monster;
using game::MonsterRank;
using test::HookFixture;

TEST(FallenThinkInputs, RequestsTheFleeSoundOncePerSighting) {
  HookFixture h;
  h.add_monster(5, 5);
  const std::vector<bool> dying = {true, true, false, true};
  const std::vector<std::uint8_t> requested = {1, 0, 0, 1};
  for (std::size_t i = 0; i < dying.size(); ++i) {
    SCOPED_TRACE(i);
    h.self().flee_sound_request = 0;  // the monster sounds play and clear it
    h.in.dying_near = dying[i];
    fallen_think_inputs(h.context());
    EXPECT_EQ(h.self().flee_sound_request, requested[i]);
    EXPECT_EQ(h.self().fallen_latch, dying[i]);
  }
}

TEST(FallenShamanThinkInputs, OrdinaryShamanRaisesTheFirstOfItsOwnGroup) {
  HookFixture h;
  h.add_monster(5, 5);
  h.self().leader = 0;
  const std::size_t stranger = h.add_corpse(6, 5);
  const std::size_t far_own = h.add_corpse(15, 5);
  const std::size_t own = h.add_corpse(7, 7);
  const std::size_t later = h.add_corpse(5, 6);
  h.monsters[stranger].leader = 9;
  h.monsters[far_own].leader = 0;
  h.monsters[own].leader = 0;
  h.monsters[later].leader = 0;
  h.in.aip[3] = 3;  // 2 * 2 + 2 * 2 = 8 <= 9
  h.in.way_clear = false;
  fallen_shaman_think_inputs(h.context());
  EXPECT_EQ(h.picked2, static_cast<std::int32_t>(own));
  EXPECT_TRUE(h.in.corpse_found);
  EXPECT_TRUE(h.in.way_clear);  // the corpse's spot is free

  // A negative reach squares like a positive one; a raised corpse is no corpse.
  HookFixture g;
  g.add_monster(5, 5);
  const std::size_t raised = g.add_corpse(6, 5);
  g.monsters[raised].leader = 0;
  g.monsters[raised].corpse_raised = true;
  const std::size_t next = g.add_corpse(7, 5);
  g.monsters[next].leader = 0;
  g.in.aip[3] = -2;
  fallen_shaman_think_inputs(g.context());
  EXPECT_EQ(g.picked2, static_cast<std::int32_t>(next));

  // Nothing found: the flags keep what they held.
  HookFixture n;
  n.add_monster(5, 5);
  n.add_corpse(6, 5);  // no leader
  n.in.aip[3] = 10;
  n.in.way_clear = false;
  fallen_shaman_think_inputs(n.context());
  EXPECT_EQ(n.picked2, -1);
  EXPECT_FALSE(n.in.corpse_found);
  EXPECT_FALSE(n.in.way_clear);
}

TEST(FallenShamanThinkInputs, UniqueShamanTakesTheLastOfTheQueryList) {
  HookFixture h;
  constexpr std::int32_t kRaisable = 40;
  constexpr std::int32_t kOther = 41;
  h.row(kRaisable).base_id = 19;
  h.row(kOther).base_id = 20;
  h.add_monster(5, 5);
  h.self().rank = MonsterRank::kUnique;
  const std::size_t newer = h.add_corpse(6, 5, kRaisable);
  const std::size_t older = h.add_corpse(7, 5, kRaisable);
  const std::size_t champion = h.add_corpse(8, 5, kRaisable);
  const std::size_t other_kind = h.add_corpse(9, 5, kOther);
  const std::size_t beyond = h.add_corpse(5, 15, kRaisable);
  h.monsters[newer].motion.room_sequence = 9;  // entered last: listed first
  h.monsters[older].motion.room_sequence = 1;
  h.monsters[champion].rank = MonsterRank::kChampion;
  (void)other_kind;
  (void)beyond;
  h.in.aip[3] = 5;
  fallen_shaman_think_inputs(h.context());
  EXPECT_EQ(h.picked2, static_cast<std::int32_t>(older));
  EXPECT_TRUE(h.in.corpse_found);

  // A reach at the limit squares in 64 bits.
  h.picked2 = -1;
  h.in.aip[3] = INT_MAX;
  fallen_shaman_think_inputs(h.context());
  EXPECT_EQ(h.picked2, static_cast<std::int32_t>(beyond));
}

TEST(StartFrameThinkInputs, SetsOnlyAnEmptyStartFrame) {
  struct Case {
    std::int32_t before, frame, after;
  };
  for (const Case& c : {Case{0, 7, 7}, Case{3, 7, 3}, Case{0, 0, 0}, Case{-1, 7, -1}}) {
    HookFixture h;
    h.add_monster(5, 5);
    h.self().ai_var1 = c.before;
    h.frame = c.frame;
    start_frame_think_inputs(h.context());
    EXPECT_EQ(h.self().ai_var1, c.after);
  }
}

TEST(StartFrameThinkInputs, GargoyleTrapStandsTheFramesSinceItsStart) {
  HookFixture h;
  h.add_monster(5, 5);
  h.frame = 12;
  start_frame_think_inputs(h.context());
  h.in.ai_var1 = &h.self().ai_var1;
  Rng rng(4);
  EXPECT_EQ(gargoyle_trap_think("GargoyleTrap", h.in, rng, nullptr),
            make_think(ThinkAction::idle, 12));
  EXPECT_EQ(h.self().ai_var1, 0);
  EXPECT_EQ(rng, Rng(4));
}

TEST(DodovAviroThinkInputs, SizeAwareHomeDistances) {
  struct Case {
    const char* label;
    std::int32_t own_size, foe_size;
    std::int32_t home, target_home;
  };
  // Home sub-tile (10, 10); she stands at (20, 10), the target at (10, 30).
  for (const Case& c :
       {Case{"size 2 and 2: gap 2", 2, 2, 8, 18}, Case{"size 5 and 4: gap 3", 5, 4, 7, 17},
        Case{"size 0 and 1: gap 1", 0, 1, 9, 19}}) {
    SCOPED_TRACE(c.label);
    HookFixture h;
    constexpr std::int32_t kClass = 42;
    h.row(kClass).size_x = c.own_size;
    h.add_monster(20, 10, kClass);
    h.self().home_x = 2.0f;
    h.self().home_y = 2.1f;
    h.target(static_cast<std::int32_t>(h.add_foe(10, 30)));
    h.foes[0].size = c.foe_size;
    dodov_aviro_think_inputs(h.context());
    EXPECT_EQ(h.in.home_distance, c.home);
    EXPECT_EQ(h.in.target_home_distance, c.target_home);
  }
}

TEST(GargoyleTrapAfterExecute, AimsAlongItsRowOrColumn) {
  struct Case {
    const char* label;
    std::int32_t tx, ty;
    std::int32_t px, py;
  };
  for (const Case& c : {Case{"wider: along the row", 16, 12, 16, 10},
                        Case{"a tie goes along the row", 13, 13, 13, 10},
                        Case{"taller: along the column", 11, 4, 10, 4},
                        Case{"on its own sub-tile", 10, 10, 10, 10}}) {
    SCOPED_TRACE(c.label);
    HookFixture h;
    h.add_monster(10, 10);
    h.target(static_cast<std::int32_t>(h.add_foe(c.tx, c.ty)));
    game::Motion turned = h.self().motion;
    if (c.px != 10 || c.py != 10) turned.face(c.px, c.py);
    gargoyle_trap_after_execute(h.context());
    EXPECT_EQ(h.self().skill_target_x, c.px);
    EXPECT_EQ(h.self().skill_target_y, c.py);
    EXPECT_EQ(h.self().motion, turned);
  }
}

TEST(FetishThinkInputs, FindsItsCallerOnlyWhenCalled) {
  HookFixture h;
  h.add_monster(5, 5);
  const std::size_t gone = h.add_monster(6, 6);
  const std::size_t caller = h.add_monster(30, 6);
  h.monsters[gone].id = 77;
  h.monsters[gone].removed = true;
  h.monsters[caller].id = 77;
  h.self().call_unit_id = 77;
  h.self().ai_var4 = 1;
  fetish_think_inputs(h.context());
  EXPECT_FALSE(h.in.ai_var4_is_1);
  EXPECT_EQ(h.picked, -1);
  h.self().ai_var4 = 14;
  fetish_think_inputs(h.context());
  EXPECT_TRUE(h.in.ai_var4_is_1);
  EXPECT_EQ(h.picked, static_cast<std::int32_t>(caller));
  h.in.ai_var4_is_1 = false;
  h.picked = -1;
  h.monsters[caller].removed = true;
  fetish_think_inputs(h.context());
  EXPECT_FALSE(h.in.ai_var4_is_1);
  EXPECT_EQ(h.picked, -1);
}

TEST(DuzezaveExecute, StartsItsSkillsInTheirModes) {
  struct Case {
    Think think;
    bool handled;
    std::string_view mode;
  };
  for (const Case& c : {Case{make_think(ThinkAction::use_skill, 164), true, "SC"},
                        Case{make_think(ThinkAction::use_skill, 201), true, "A1"},
                        Case{make_think(ThinkAction::attack1), false, "NU"},
                        Case{make_think(ThinkAction::use_skill2, 164), false, "NU"}}) {
    HookFixture h;
    h.add_monster(5, 5);
    h.target(static_cast<std::int32_t>(h.add_foe(7, 5)));
    h.think = c.think;
    EXPECT_EQ(duzezave_execute(h.context()), c.handled);
    EXPECT_EQ(h.self().mode, c.mode);
    if (c.handled) {
      EXPECT_EQ(h.self().skill, c.think.arg);
    }
  }
}

TEST(GoodNpcRangedAfterTarget, DropsTheTarget) {
  HookFixture h;
  h.add_monster(5, 5);
  h.self().has_target = true;
  h.target(static_cast<std::int32_t>(h.add_foe(7, 5)));
  game::ThinkContext ctx = h.context();
  good_npc_ranged_after_target(ctx);
  EXPECT_EQ(h.target_foe, nullptr);
  EXPECT_FALSE(h.has_target);
  EXPECT_FALSE(h.self().has_target);
}

// A wall row across the level at sub-tile y = 10 except its two ends.
test::AsciiLevel walled() {
  std::string picture;
  for (int y = 0; y < 20; ++y) {
    picture += y == 10 ? ".######################################." : std::string(40, '.');
    picture += '\n';
  }
  test::AsciiLevel map = test::ascii_level(picture);
  test::add_room(map.level, 0, 0, 8, 4);
  return map;
}

TEST(LeapAndLineInputs, SandLeaperAndClawViper) {
  struct Case {
    const char* label;
    bool wall;
    std::int32_t tx, ty;
    std::uint8_t size;
    bool leap_clear, line_clear;
  };
  for (const Case& c : {Case{"open floor", false, 20, 8, 2, true, true},
                        Case{"the leap point lies beyond the wall", true, 20, 8, 2, false, true},
                        Case{"the target behind the wall", true, 20, 12, 2, false, false},
                        Case{"no spot for a size 4 body", false, 20, 8, 4, false, true}}) {
    SCOPED_TRACE(c.label);
    HookFixture h = c.wall ? HookFixture(walled()) : HookFixture();
    h.add_monster(20, 5);
    h.self().motion.shape.shape_size = c.size;
    h.target(static_cast<std::int32_t>(h.add_foe(c.tx, c.ty)));
    h.in.way_clear = !c.leap_clear;
    sand_leaper_think_inputs(h.context());
    EXPECT_EQ(h.in.way_clear, c.leap_clear) << "leap";
    h.in.way_clear = !c.line_clear;
    claw_viper_think_inputs(h.context());
    EXPECT_EQ(h.in.way_clear, c.line_clear) << "line";
  }
}

TEST(NearestKinInputs, PantherSameClassSandRaiderAnyClass) {
  HookFixture h;
  h.add_monster(10, 10, test::kPlainClass);
  const std::size_t other_class = h.add_monster(11, 10, test::kWalkerClass);  // s = 1
  const std::size_t kin_a = h.add_monster(12, 12, test::kPlainClass);         // s = 8
  const std::size_t kin_b = h.add_monster(8, 8, test::kPlainClass);           // s = 8
  const std::size_t dead = h.add_corpse(10, 11, test::kPlainClass);           // s = 1
  h.monsters[kin_a].motion.room_sequence = 5;  // listed before kin_b: ties keep it
  (void)dead;
  (void)kin_b;
  panther_think_inputs(h.context());
  EXPECT_EQ(h.picked, static_cast<std::int32_t>(kin_a));
  EXPECT_TRUE(h.in.picked_found);
  EXPECT_EQ(h.in.picked_distance_sq, 8);
  h.picked = -1;
  sand_raider_think_inputs(h.context());
  EXPECT_EQ(h.picked, static_cast<std::int32_t>(other_class));
  EXPECT_EQ(h.in.picked_distance_sq, 1);

  HookFixture alone;
  alone.add_monster(10, 10);
  alone.add_corpse(11, 10);
  alone.in.picked_found = true;
  alone.in.picked_distance_sq = 4;
  panther_think_inputs(alone.context());
  EXPECT_EQ(alone.picked, -1);
  EXPECT_FALSE(alone.in.picked_found);
  EXPECT_EQ(alone.in.picked_distance_sq, INT_MAX);
}

TEST(GreaterMummyThinkInputs, UndeadTestsReachAndLastSlots) {
  constexpr std::int32_t kHigh = 229;
  constexpr std::int32_t kLow = 43;
  constexpr std::int32_t kHUndead = 44;
  constexpr std::int32_t kLUndead = 45;
  struct Case {
    const char* label;
    std::int32_t mummy_class;
    std::int32_t difficulty;
    std::int32_t aip5;
    std::int32_t undead_near;
    std::int32_t corpse;  // the expected slots, by the order added below; -1 none
    std::int32_t hurt;
    bool reversed = false;  // the query lists them last-added first
  };
  // Added in span order, all in the first room: 1 hUndead hurt at s = 4, 2 lUndead corpse at
  // s = 4, 3 lUndead hurt super unique at s = 9, 4 lUndead hurt at s = 100, 5 lUndead corpse at
  // s = 16. The query lists them 1 to 5 unless reversed; the last qualifying one wins.
  for (const Case& c : {
           Case{"class 229 on difficulty 0 takes either flag", kHigh, 0, 0, 5, 5, 4},
           Case{"the last of the list wins", kHigh, 0, 0, 5, 2, 1, true},
           Case{"class 229 later takes lUndead only", kHigh, 1, 0, 4, 5, 4},
           Case{"another class skips uniques and hUndead", kLow, 0, 4, 2, 5, -1},
           Case{"another class with a long reach", kLow, 0, 10, 3, 5, 4},
           Case{"a reach at the limit squares in 64 bits", kLow, 0, INT_MAX, 3, 5, 4},
       }) {
    SCOPED_TRACE(c.label);
    HookFixture h;
    h.row(kHigh);
    h.row(kHUndead).undead = true;
    h.row(kLUndead).l_undead = true;
    h.row(kLow);
    h.add_monster(10, 10, c.mummy_class);
    h.self().difficulty = c.difficulty;
    std::vector<std::size_t> at = {0};
    at.push_back(h.add_monster(12, 10, kHUndead));
    at.push_back(h.add_corpse(10, 12, kLUndead));
    at.push_back(h.add_monster(13, 10, kLUndead));
    at.push_back(h.add_monster(10, 0, kLUndead));
    at.push_back(h.add_corpse(14, 10, kLUndead));
    h.monsters[at[3]].rank = MonsterRank::kSuperUnique;
    for (const std::size_t i : {at[1], at[3], at[4]}) h.monsters[i].life = 10;
    for (std::size_t k = 1; k < at.size(); ++k) {
      h.monsters[at[k]].motion.room_sequence = static_cast<std::uint32_t>(c.reversed ? k : 10 - k);
    }
    h.in.aip[4] = c.aip5;
    h.in.way_clear = false;
    greater_mummy_think_inputs(h.context());
    EXPECT_EQ(h.in.undead_near, c.undead_near);
    EXPECT_EQ(h.picked2, c.corpse < 0 ? -1 : static_cast<std::int32_t>(at[c.corpse]));
    EXPECT_EQ(h.skill_unit, c.hurt < 0 ? -1 : static_cast<std::int32_t>(at[c.hurt]));
    EXPECT_EQ(h.in.corpse_found, c.corpse >= 0);
    EXPECT_EQ(h.in.hurt_kin_found, c.hurt >= 0);
    EXPECT_EQ(h.in.way_clear, c.corpse >= 0);
  }
}

TEST(VultureThinkInputs, RoomsWeakUnitsAndLanding) {
  HookFixture h;
  h.add_monster(5, 5);
  h.self().burrowed = 1;
  h.self().rank = MonsterRank::kMinion;
  h.target(static_cast<std::int32_t>(h.add_foe(30, 5)));
  h.in.aip[2] = 50;
  vulture_think_inputs(h.context());
  EXPECT_FALSE(h.in.same_room_as_target);
  EXPECT_TRUE(h.in.airborne);
  EXPECT_TRUE(h.in.has_leader);
  EXPECT_FALSE(h.in.weak_unit_near);
  EXPECT_FALSE(h.in.landing_point.has_value());

  struct Case {
    const char* label;
    std::int32_t max_life, life, aip3;
    bool weak;
  };
  // (maximum / 100) x aip3, the division first: 250 / 100 x 50 = 100, not 125.
  for (const Case& c :
       {Case{"at the bound", 250, 100, 50, true}, Case{"above the bound", 250, 101, 50, false},
        Case{"a huge aip3 in 64 bits", 8388607, 8388607, INT_MAX, true}}) {
    SCOPED_TRACE(c.label);
    HookFixture g;
    g.add_monster(5, 5);
    const std::size_t other = g.add_monster(12, 10);  // 49 + 25 = 74 <= 121
    g.monsters[other].stats.life = c.max_life;
    g.monsters[other].life = c.life;
    g.in.aip[2] = c.aip3;
    vulture_think_inputs(g.context());
    EXPECT_EQ(g.in.weak_unit_near, c.weak);
  }

  HookFixture f;
  f.add_monster(5, 5);
  f.target(static_cast<std::int32_t>(f.add_foe(15, 16)));  // 100 + 121 > 121
  f.add_foe(12, 5);                                        // 49
  f.foes[0].life_percent = 10;
  f.foes[1].life_percent = 30;
  f.in.aip[2] = 30;
  vulture_think_inputs(f.context());
  EXPECT_TRUE(f.in.same_room_as_target);
  EXPECT_TRUE(f.in.weak_unit_near);
  f.foes[1].alive = false;
  f.in.weak_unit_near = false;
  vulture_think_inputs(f.context());
  EXPECT_FALSE(f.in.weak_unit_near);
}

TEST(VultureThinkInputs, LandingPoint) {
  struct Case {
    const char* label;
    std::int32_t v2, v3;
    std::uint8_t size;
    std::optional<IntPair> before, after;
  };
  for (const Case& c : {
           Case{"a free spot near the point", 30, 12, 2, std::nullopt, IntPair{30, 12}},
           Case{"AI variable 2 at zero leaves it", 0, 12, 2, IntPair{1, 1}, IntPair{1, 1}},
           Case{"AI variable 3 at zero leaves it", 30, 0, 2, IntPair{1, 1}, IntPair{1, 1}},
           Case{"no spot for the size: the point inside a room", 30, 12, 4, IntPair{1, 1},
                IntPair{30, 12}},
           Case{"no spot and outside every room", 300, 12, 4, IntPair{1, 1}, std::nullopt},
       }) {
    SCOPED_TRACE(c.label);
    HookFixture h;
    h.add_monster(5, 5);
    h.self().motion.shape.shape_size = c.size;
    h.self().ai_var2 = c.v2;
    h.self().ai_var3 = c.v3;
    h.in.landing_point = c.before;
    vulture_think_inputs(h.context());
    EXPECT_EQ(h.in.landing_point, c.after);
  }
}

TEST(SandMaggotQueenAfterTarget, TakesTheFirstPresentFoe) {
  HookFixture h;
  h.add_monster(5, 5);
  h.add_foe(6, 5);
  h.add_foe(7, 5);
  h.foes[0].alive = false;
  game::ThinkContext ctx = h.context();
  sand_maggot_queen_after_target(ctx);
  EXPECT_EQ(h.target_foe, &h.foes[1]);
  game::Foe* kept = &h.foes[0];
  h.target_foe = kept;
  sand_maggot_queen_after_target(ctx);
  EXPECT_EQ(h.target_foe, kept);
  h.foes[1].alive = false;
  h.target_foe = nullptr;
  sand_maggot_queen_after_target(ctx);
  EXPECT_EQ(h.target_foe, nullptr);
}

}  // namespace
}  // namespace krv::rules
