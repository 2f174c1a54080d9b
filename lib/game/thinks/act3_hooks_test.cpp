// The act 3 AI hooks on small ASCII maps: the tentacle's link, the shaman's corpse, the priests'
// hurt kin, the wisp groups by room, the caster's skill point and the wanderer's whole AI.
#include "game/thinks/act3_hooks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/hook_queries.hpp"
#include "game/monsters/modes.hpp"
#include "game/thinks/act_thinks.hpp"
#include "support/ascii_level.hpp"
#include "support/hook_fixture.hpp"
#include "support/monster_fixture.hpp"

namespace krv::rules {
namespace {

using game::Foe;
using game::Monster;
using game::MonsterRank;
using game::ThinkContext;

constexpr std::int32_t kRaisedClass = 10;         // base 141
constexpr std::int32_t kKinClass = 11;            // base 396
constexpr std::int32_t kZealotA = 12;             // base 235
constexpr std::int32_t kZealotB = 13;             // base 238
constexpr std::int32_t kWisp = test::kTallClass;  // base 118

// The classes these hooks look for, copied from the plain class with their base ids.
void add_classes(test::HookFixture& f) {
  const std::pair<std::int32_t, std::int32_t> extra[] = {
      {kRaisedClass, 141}, {kKinClass, 396}, {kZealotA, 235}, {kZealotB, 238}};
  for (const auto& [cls, base] : extra) {
    f.row(cls) = f.game.mon_stats[test::kPlainClass];
    f.row(cls).base_id = base;
  }
}

// A monster of ten life points at the sub-tile.
Monster& add(test::HookFixture& f, std::int32_t cls, std::int32_t sx, std::int32_t sy) {
  Monster& m = f.monsters[f.add_monster(sx, sy, cls)];
  m.life = 10;
  m.stats.life = 10;
  return m;
}

Monster& corpse(test::HookFixture& f, std::int32_t cls, std::int32_t sx, std::int32_t sy) {
  Monster& m = f.monsters[f.add_corpse(sx, sy, cls)];
  m.stats.life = 10;
  return m;
}

ThinkContext context(test::HookFixture& f, std::size_t self) {
  f.self_index = self;
  return f.context();
}

// A level of one room over all of it (or `rooms` given by the caller), with the fixture's id.
test::AsciiLevel level_of(test::AsciiLevel map) {
  map.level.id = test::kLevelId;
  return map;
}
test::AsciiLevel open_level(std::int32_t tiles_w = 8, std::int32_t tiles_h = 8) {
  test::AsciiLevel map = level_of(test::floor_level(tiles_w, tiles_h));
  test::add_room(map.level, 0, 0, tiles_w, tiles_h);
  return map;
}

// Makes a foe the target and hands it back for its flags.
Foe& target_foe(test::HookFixture& f) {
  const std::size_t i = f.add_foe(0, 0);
  f.target(static_cast<std::int32_t>(i));
  return f.foes[i];
}

TEST(Act3Hooks, TentacleReadsItsLeadersMode) {
  struct Case {
    const char* what;
    std::int32_t leader;  // index in the span; the tentacle itself is 0
    std::string_view leader_mode;
    std::int32_t leader_life;
    bool removed;
    bool has_leader;
    std::int32_t linked_mode;
  };
  const std::vector<Case> cases = {
      {"no leader reads its own mode", -1, "NU", 10, false, false, 11},
      {"itself as leader reads its own mode", 0, "NU", 10, false, false, 11},
      {"an index past the span reads its own mode", 5, "NU", 10, false, false, 11},
      {"a living leader", 1, "SQ", 10, false, true, 14},
      {"a dead leader lying in DD still counts", 1, "DD", 0, false, true, 12},
      {"a dying leader in DT does not", 1, "DT", 0, false, false, 0},
      {"a removed leader in DD counts", 1, "DD", 10, true, true, 12},
      {"an unknown mode is 16", 1, "ZZ", 10, false, true, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HookFixture f;
    Monster& self = add(f, test::kPlainClass, 5, 5);
    self.mode = "S4";
    self.leader = c.leader;
    Monster& lead = add(f, test::kPlainClass, 9, 5);
    lead.mode = c.leader_mode;
    lead.life = c.leader_life;
    lead.removed = c.removed;
    tentacle_think_inputs(context(f, 0));
    EXPECT_EQ(f.in.has_leader, c.has_leader);
    EXPECT_EQ(f.in.linked_mode, c.linked_mode);
  }
}

TEST(Act3Hooks, ThornHulkTimesItsFirstSkillMode) {
  // The mode of the Skill1 column, timed from the decision's frame; the other modes differ.
  test::HookFixture f;
  f.game.mon_stats[test::kPlainClass].skill_mode[0] = "S2";
  Monster& hulk = add(f, test::kPlainClass, 5, 5);
  test::set_unit_cof(f.game, hulk.graphics, "S1", 256, 10, -1);
  test::set_unit_cof(f.game, hulk.graphics, "S2", 256, 20, -1);
  f.frame = 100;
  thorn_hulk_think_inputs(context(f, 0));
  const auto s2_end = static_cast<std::int32_t>(game::mode_end_frame(f.game, hulk, "S2", 100));
  EXPECT_EQ(f.in.mode_end_frame, s2_end);
  EXPECT_NE(s2_end, static_cast<std::int32_t>(game::mode_end_frame(f.game, hulk, "S1", 100)));
  EXPECT_GT(s2_end, 100);
}

TEST(Act3Hooks, FetishShamanPicksTheNearestRaisableCorpseByItsRules) {
  // Shaman 0 at (20, 20). Corpses: 1 a raised fetish of its group at distance 2, 2 a champion of
  // its group at 1, 3 a kin of base 396 at 1, 4 a fetish of no group at 3, 5 another class at 1,
  // 6 a fetish on the neutral side at 1, 7 a living fetish at 1.
  const auto world = [](test::HookFixture& f) {
    add_classes(f);
    add(f, test::kPlainClass, 20, 20);
    corpse(f, kRaisedClass, 22, 20).leader = 0;
    Monster& champion = corpse(f, kRaisedClass, 20, 21);
    champion.leader = 0;
    champion.rank = MonsterRank::kChampion;
    corpse(f, kKinClass, 19, 20);
    corpse(f, kRaisedClass, 20, 23);
    corpse(f, test::kPlainClass, 21, 20);
    corpse(f, kRaisedClass, 20, 19).side = 1;
    add(f, kRaisedClass, 21, 21);
  };
  struct Case {
    std::int32_t aip2;
    std::int32_t aip5;
    std::int32_t picked;
    std::int32_t distance_sq;
  };
  const std::vector<Case> cases = {
      {0, 10, 1, 4},        // its own group's ordinary corpses only
      {1, 10, 1, 4},        // never base 396; any group
      {2, 10, 3, 1},        // 396 allowed
      {3, 10, 3, 1},        // any kind: the champion at 1 ties with 3, and 3 comes first
      {3, 1, 3, 1},         // within aip5 exactly
      {3, 0, -1, INT_MAX},  // nothing within 0
      {3, INT_MIN, 3, 1},   // the square of aip5 in 64 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "aip2 " << c.aip2 << " aip5 " << c.aip5);
    test::HookFixture f(open_level());
    world(f);
    f.in.aip[1] = c.aip2;
    f.in.aip[4] = c.aip5;
    f.in.way_clear = false;
    fetish_shaman_think_inputs(context(f, 0));
    EXPECT_EQ(f.picked2, c.picked);
    EXPECT_EQ(f.in.picked_distance_sq, c.distance_sq);
    EXPECT_EQ(f.in.corpse_found, c.picked >= 0);
    EXPECT_EQ(f.in.way_clear, c.picked >= 0);  // the corpses lie on open floor
  }
}

TEST(Act3Hooks, FetishShamanWayIsTheCorpsesSpot) {
  test::AsciiLevel map = level_of(test::ascii_level(R"(
..........
..s.#.....
..........
)"));
  test::add_room(map.level, 0, 0, 2, 1);
  test::HookFixture f(std::move(map));
  add_classes(f);
  add(f, test::kPlainClass, 2, 1);
  corpse(f, kRaisedClass, 4, 1);  // on the wall
  f.in.aip[1] = 3;
  f.in.aip[4] = 5;
  fetish_shaman_think_inputs(context(f, 0));
  EXPECT_EQ(f.picked2, 1);
  EXPECT_FALSE(f.in.way_clear);
}

TEST(Act3Hooks, PriestsFindHurtKin) {
  // Priest 0 at (20, 20). Zealots 1 (50 %, distance 2), 2 (60 %, distance 3), 3 (70 %, 1);
  // 4 another class at 10 %, distance 1; 5 a zealot on the allied side at 10 %.
  const auto world = [](test::HookFixture& f) {
    add_classes(f);
    add(f, test::kPlainClass, 20, 20);
    add(f, kZealotA, 22, 20).life = 5;
    add(f, kZealotB, 20, 23).life = 6;
    add(f, kZealotA, 21, 20).life = 7;
    add(f, test::kPlainClass, 20, 21).life = 1;
    Monster& ally = add(f, kZealotA, 19, 20);
    ally.life = 1;
    ally.side = 2;
  };
  struct Case {
    const char* what;
    bool zealots_only;
    std::int32_t aip6;
    std::int32_t self_life;
    std::int32_t other_life;  // of monster 4
    std::int32_t unit;
    std::int32_t distance_sq;
  };
  const std::vector<Case> cases = {
      {"the last zealot at 60 % or less within aip6 wins", true, 3, 10, 1, 1, 4},
      {"aip6 2 reaches the first only", true, 2, 10, 1, 1, 4},
      {"aip6 1 reaches none", true, 1, 10, 1, -1, INT_MAX},
      {"a priest never picks itself", true, 3, 1, 1, 1, 4},
      {"the high priest takes the lowest percent", false, 0, 10, 1, 4, 1},
      {"and may pick itself", false, 0, 1, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HookFixture f(open_level(16, 16));
    world(f);
    f.in.aip[5] = c.aip6;
    f.monsters[0].life = c.self_life;
    f.monsters[4].life = c.other_life;
    const ThinkContext ctx = context(f, 0);
    if (c.zealots_only) {
      vessoran_priest_think_inputs(ctx);
    } else {
      high_priest_think_inputs(ctx);
    }
    EXPECT_EQ(f.skill_unit, c.unit);
    EXPECT_EQ(f.in.picked_distance_sq, c.distance_sq);
    EXPECT_EQ(f.in.hurt_kin_found, c.unit >= 0);
  }

  // No zealot near: other hurt monsters do not count for the priest.
  test::HookFixture lone(open_level(16, 16));
  add(lone, test::kPlainClass, 20, 20);
  add(lone, test::kPlainClass, 21, 20).life = 1;
  vessoran_priest_think_inputs(context(lone, 0));
  EXPECT_EQ(lone.skill_unit, -1);
  EXPECT_FALSE(lone.in.hurt_kin_found);

  // The high priest ignores 75 % and more, and anything beyond 50 sub-tiles.
  test::HookFixture far(open_level(16, 16));
  add(far, test::kPlainClass, 20, 20);
  add(far, test::kPlainClass, 21, 20).life = 8;
  add(far, test::kPlainClass, 71, 20).life = 1;
  add(far, test::kPlainClass, 20, 70).life = 1;  // exactly 50: counts
  high_priest_think_inputs(context(far, 0));
  EXPECT_EQ(far.skill_unit, 3);
  EXPECT_EQ(far.in.picked_distance_sq, 2500);
}

TEST(Act3Hooks, SpotMasksAndTheQuestMark) {
  test::AsciiLevel map = level_of(test::ascii_level(R"(
.........
.a.b.c...
.........
)",
                                                    {{'b', 0x0400}, {'c', 0x0040}}));
  test::add_room(map.level, 0, 0, 2, 1);
  test::HookFixture f(std::move(map));
  add(f, test::kPlainClass, 1, 1);
  add(f, test::kPlainClass, 3, 1);
  add(f, test::kPlainClass, 5, 1);
  struct Case {
    std::size_t self;
    bool frog_clear;
    bool zealot_clear;
  };
  for (const Case& c : std::vector<Case>{{0, true, true}, {1, false, true}, {2, true, false}}) {
    SCOPED_TRACE(c.self);
    f.in.own_spot_clear = true;
    frog_demon_think_inputs(context(f, c.self));
    EXPECT_EQ(f.in.own_spot_clear, c.frog_clear);
    vessoran_zealot_think_inputs(context(f, c.self));
    EXPECT_EQ(f.in.own_spot_clear, c.zealot_clear);
  }
  target_foe(f).act3_quest_mark = true;
  for (const auto& [level, want] : std::vector<std::pair<std::int32_t, bool>>{
           {74, false}, {75, true}, {102, true}, {103, false}, {INT_MIN, false}}) {
    SCOPED_TRACE(level);
    f.map.level.id = level;
    vessoran_zealot_think_inputs(context(f, 0));
    EXPECT_EQ(f.in.target_quest_marked, want);
  }
  f.foes[0].act3_quest_mark = false;
  f.map.level.id = 80;
  vessoran_zealot_think_inputs(context(f, 0));
  EXPECT_FALSE(f.in.target_quest_marked);
}

TEST(Act3Hooks, SkillPointKeepsTheOldPointForZero) {
  test::HookFixture f;
  Monster& m = add(f, test::kPlainClass, 5, 5);
  m.skill_target_x = 3;
  m.skill_target_y = 4;
  const ThinkContext ctx = context(f, 0);
  f.think = with_point(make_think(ThinkAction::use_skill, 2), 0, 0);
  skill_point_after_execute(ctx);
  EXPECT_EQ(f.monsters[0].skill_target_x, 3);
  EXPECT_EQ(f.monsters[0].skill_target_y, 4);
  f.think = with_point(make_think(ThinkAction::use_skill, 2), 0, 9);
  skill_point_after_execute(ctx);
  EXPECT_EQ(f.monsters[0].skill_target_x, 0);
  EXPECT_EQ(f.monsters[0].skill_target_y, 9);
}

TEST(Act3Hooks, WispsCountTheirGroupByRoom) {
  // Room 0 spans sub-tiles 0..99 on both axes, room 1 lies right of it (100..199).
  const auto world = [](test::HookFixture& f, std::int32_t sx, std::int32_t sy) {
    add(f, kWisp, sx, sy);              // 0 itself
    add(f, kWisp, 10, 10);              // 1 in room 0
    add(f, kWisp, 150, 50);             // 2 in room 1
    add(f, test::kPlainClass, 20, 20);  // 3 not a wisp
    add(f, kWisp, 30, 30).mode = "DT";  // 4 dying
    corpse(f, kWisp, 40, 40);           // 5 dead
    add(f, kWisp, 60, 60);              // 6 in room 0
  };
  const auto two_rooms = [] {
    test::AsciiLevel map = level_of(test::floor_level(40, 20));
    test::add_room(map.level, 0, 0, 20, 20);
    test::add_room(map.level, 20, 0, 20, 20);
    return map;
  };
  {
    test::HookFixture f(two_rooms());
    world(f, 50, 50);  // 50 inside on every side
    target_foe(f);
    will_o_wisp_think_inputs(context(f, 0));
    EXPECT_EQ(f.unit_list, (std::vector<std::int32_t>{6, 1, 0}));
    EXPECT_EQ(f.in.wisp_count, 3);
    EXPECT_TRUE(f.in.target_present_hero);
  }
  {
    test::HookFixture f(two_rooms());
    world(f, 90, 50);  // 9 from the right edge: its room and the one beside it
    target_foe(f).pet = true;
    will_o_wisp_think_inputs(context(f, 0));
    EXPECT_EQ(f.in.wisp_count, 4);
    EXPECT_EQ(std::count(f.unit_list.begin(), f.unit_list.end(), 2), 1);
    EXPECT_EQ(std::count(f.unit_list.begin(), f.unit_list.end(), 0), 1);
    EXPECT_FALSE(f.in.target_present_hero);
  }
  {
    test::HookFixture f(two_rooms());
    world(f, 68, 50);  // 68 + 32 reaches the edge: not more than 32 inside
    target_foe(f).mercenary = true;
    will_o_wisp_think_inputs(context(f, 0));
    EXPECT_EQ(f.in.wisp_count, 4);
    EXPECT_FALSE(f.in.target_present_hero);
    f.target(-1);
    will_o_wisp_think_inputs(context(f, 0));
    EXPECT_FALSE(f.in.target_present_hero);
  }
}

// A level 20 sub-tiles wide and 35 high, its row `wall` all wall (-1 none).
test::AsciiLevel wanderer_level(std::int32_t wall) {
  std::string picture;
  for (int y = 0; y < 35; ++y) picture += std::string(20, y == wall ? '#' : '.') + "\n";
  test::AsciiLevel map = level_of(test::ascii_level(picture));
  test::add_room(map.level, 0, 0, 4, 7);
  return map;
}

Monster& wanderer_at_home(test::HookFixture& f) {
  Monster& m = add(f, test::kPlainClass, 10, 30);
  m.home_x = 10.5f / 5.0f;
  m.home_y = 30.5f / 5.0f;
  return m;
}

TEST(Act3Hooks, DarkWandererPicksTheFirstFreeLineAndLeaves) {
  // Home at sub-tile (10, 30); the wall on row 21 blocks the lines to the first four candidates,
  // so the spot is (10, 22).
  test::HookFixture f(wanderer_level(21));
  wanderer_at_home(f);
  f.distance = 5;
  const ThinkContext ctx = context(f, 0);
  EXPECT_TRUE(dark_wanderer_think(ctx));
  const Monster& d = f.monsters[0];
  EXPECT_TRUE(d.wander_spot_set);
  EXPECT_EQ(d.wander_spot_x, 10);
  EXPECT_EQ(d.wander_spot_y, 22);
  EXPECT_EQ(d.ai_var1, 2);
  EXPECT_FLOAT_EQ(d.motion.wander_x, 10.5f / 5.0f);
  EXPECT_FLOAT_EQ(d.motion.wander_y, 22.5f / 5.0f);
  EXPECT_EQ(d.walk_kind, 5);
  // It never gets there: three more walks, then it leaves play.
  for (int walk = 1; walk <= 3; ++walk) {
    EXPECT_TRUE(dark_wanderer_think(ctx));
    EXPECT_EQ(d.ai_var2, walk);
    EXPECT_EQ(d.next_walk_path_option, 7);
    EXPECT_FALSE(d.removed);
  }
  EXPECT_TRUE(dark_wanderer_think(ctx));
  EXPECT_TRUE(d.removed);
}

TEST(Act3Hooks, DarkWandererCandidatesAndDistance) {
  struct Case {
    const char* what;
    std::int32_t wall_row;  // -1 none
    std::int32_t spot_y;
  };
  for (const Case& c : std::vector<Case>{{"an open field takes the first", -1, 10},
                                         {"a wall near the top takes the second", 12, 19},
                                         {"a wall next to home takes the fallback", 28, 27}}) {
    SCOPED_TRACE(c.what);
    test::HookFixture f(wanderer_level(c.wall_row));
    wanderer_at_home(f);
    f.distance = 20;  // too far: it idles, yet chooses its spot
    EXPECT_TRUE(dark_wanderer_think(context(f, 0)));
    EXPECT_EQ(f.monsters[0].wander_spot_y, c.spot_y);
    EXPECT_EQ(f.monsters[0].wander_spot_x, 10);
    EXPECT_EQ(f.monsters[0].ai_var1, 1);
    EXPECT_EQ(f.monsters[0].ai_var2, 0);
    // The spot never changes again.
    f.monsters[0].home_y = 1.0f;
    EXPECT_TRUE(dark_wanderer_think(context(f, 0)));
    EXPECT_EQ(f.monsters[0].wander_spot_y, c.spot_y);
  }
  // Arrived: within approximate distance 2 it leaves at once.
  test::HookFixture f(open_level(4, 8));
  Monster& m = add(f, test::kPlainClass, 10, 11);
  m.wander_spot_set = true;
  m.wander_spot_x = 10;
  m.wander_spot_y = 10;
  m.ai_var1 = 2;
  EXPECT_TRUE(dark_wanderer_think(context(f, 0)));
  EXPECT_TRUE(f.monsters[0].removed);
  EXPECT_EQ(f.monsters[0].ai_var2, 0);
}

}  // namespace
}  // namespace krv::rules
