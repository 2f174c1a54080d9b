// The act 3 AI hooks on small ASCII maps: the tentacle's link, the shaman's corpse, the priests'
// hurt kin, the wisp groups by room, the caster's skill point and the wanderer's whole AI.
#include "game/thinks/act3_hooks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/hook_queries.hpp"
#include "game/monsters/modes.hpp"
#include "game/thinks/act_thinks.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"

namespace krv::rules {
namespace {

using game::Foe;
using game::Monster;
using game::MonsterRank;
using game::ThinkContext;

constexpr std::int32_t kRaisedClass = 10;  // base 141
constexpr std::int32_t kKinClass = 11;     // base 396
constexpr std::int32_t kZealotA = 12;      // base 235
constexpr std::int32_t kZealotB = 13;      // base 238
constexpr std::int32_t kWisp = test::kTallClass;  // base 118

// A level with rooms, monsters on it and one decision's context for monster `self`.
struct HookWorld {
  explicit HookWorld(test::AsciiLevel m) : map(std::move(m)) {
    map.level.id = test::kLevelId;
    const std::pair<std::int32_t, std::int32_t> extra[] = {
        {kRaisedClass, 141}, {kKinClass, 396}, {kZealotA, 235}, {kZealotB, 238}};
    for (const auto& [cls, base] : extra) {
      game.mon_stats[static_cast<std::size_t>(cls)] = game.mon_stats[test::kPlainClass];
      game.mon_stats[static_cast<std::size_t>(cls)].base_id = base;
    }
  }

  Monster& add(std::int32_t cls, std::int32_t sx, std::int32_t sy) {
    Monster m;
    m.class_id = cls;
    m.motion.x = game::fixed_from_subtile(sx);
    m.motion.y = game::fixed_from_subtile(sy);
    m.level_id = map.level.id;
    m.life = 10;
    m.stats.life = 10;
    monsters.push_back(m);
    return monsters.back();
  }

  Monster& corpse(std::int32_t cls, std::int32_t sx, std::int32_t sy) {
    Monster& m = add(cls, sx, sy);
    m.life = 0;
    m.mode = "DD";
    return m;
  }

  // The context of monster `self`; the span must not grow after this.
  ThinkContext context(std::size_t self) {
    const game::SubtilePoint p = game::monster_subtile(monsters[self]);
    own_x = p.x;
    own_y = p.y;
    ThinkContext ctx;
    ctx.data = &game;
    ctx.level = &map.level;
    ctx.monster = &monsters[self];
    ctx.row = game::class_row(game, monsters[self].class_id);
    ctx.block = &ctx.row->difficulty[0];
    ctx.monsters = monsters;
    ctx.crowd = &crowd;
    ctx.self_index = self;
    ctx.tick = 4000;
    ctx.frame = 100;
    ctx.motion = &monsters[self].motion;
    ctx.input = &in;
    ctx.own_x = &own_x;
    ctx.own_y = &own_y;
    ctx.target = &target;
    ctx.distance = &distance;
    ctx.think = &think;
    ctx.picked2 = &picked2;
    ctx.skill_unit = &skill_unit;
    ctx.unit_list = &units;
    return ctx;
  }

  game::GameData game = test::make_monster_game();
  test::AsciiLevel map;
  game::Crowd crowd;
  std::vector<Monster> monsters;
  ThinkIn in;
  std::int32_t own_x = 0;
  std::int32_t own_y = 0;
  Foe* target = nullptr;
  std::int32_t distance = 0;
  Think think;
  std::int32_t picked2 = -1;
  std::int32_t skill_unit = -1;
  std::vector<std::int32_t> units;
};

HookWorld open_world(std::int32_t tiles_w = 8, std::int32_t tiles_h = 8) {
  HookWorld w(test::floor_level(tiles_w, tiles_h));
  test::add_room(w.map.level, 0, 0, tiles_w, tiles_h);
  return w;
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
    HookWorld w = open_world();
    Monster& self = w.add(test::kPlainClass, 5, 5);
    self.mode = "S4";
    self.leader = c.leader;
    Monster& lead = w.add(test::kPlainClass, 9, 5);
    lead.mode = c.leader_mode;
    lead.life = c.leader_life;
    lead.removed = c.removed;
    tentacle_think_inputs(w.context(0));
    EXPECT_EQ(w.in.has_leader, c.has_leader);
    EXPECT_EQ(w.in.linked_mode, c.linked_mode);
  }
}

TEST(Act3Hooks, ThornHulkTimesItsFirstSkillMode) {
  // The mode of the Skill1 column, timed from the decision's frame; the other modes differ.
  HookWorld w = open_world();
  w.game.mon_stats[test::kPlainClass].skill_mode[0] = "S2";
  Monster& hulk = w.add(test::kPlainClass, 5, 5);
  test::set_unit_cof(w.game, hulk.graphics, "S1", 256, 10, -1);
  test::set_unit_cof(w.game, hulk.graphics, "S2", 256, 20, -1);
  ThinkContext ctx = w.context(0);
  thorn_hulk_think_inputs(ctx);
  const auto s2_end = static_cast<std::int32_t>(game::mode_end_frame(w.game, hulk, "S2", 100));
  EXPECT_EQ(w.in.mode_end_frame, s2_end);
  EXPECT_NE(s2_end, static_cast<std::int32_t>(game::mode_end_frame(w.game, hulk, "S1", 100)));
  EXPECT_GT(s2_end, 100);
}

TEST(Act3Hooks, FetishShamanPicksTheNearestRaisableCorpseByItsRules) {
  // Shaman 0 at (20, 20). Corpses: 1 a raised fetish of its group at distance 2, 2 a champion of
  // its group at 1, 3 a kin of base 396 at 1, 4 a fetish of no group at 3, 5 another class at 1,
  // 6 a fetish on the neutral side at 1, 7 a living fetish at 1.
  const auto world = [] {
    HookWorld w = open_world();
    w.add(test::kPlainClass, 20, 20);
    w.corpse(kRaisedClass, 22, 20).leader = 0;
    Monster& champion = w.corpse(kRaisedClass, 20, 21);
    champion.leader = 0;
    champion.rank = MonsterRank::kChampion;
    w.corpse(kKinClass, 19, 20);
    w.corpse(kRaisedClass, 20, 23);
    w.corpse(test::kPlainClass, 21, 20);
    w.corpse(kRaisedClass, 20, 19).side = 1;
    w.add(kRaisedClass, 21, 21);
    return w;
  };
  struct Case {
    std::int32_t aip2;
    std::int32_t aip5;
    std::int32_t picked;
    std::int32_t distance_sq;
  };
  const std::vector<Case> cases = {
      {0, 10, 1, 4},           // its own group's ordinary corpses only
      {1, 10, 1, 4},           // never base 396; any group
      {2, 10, 3, 1},           // 396 allowed
      {3, 10, 3, 1},           // any kind: the champion at 1 ties with 3, and 3 comes first
      {3, 1, 3, 1},            // within aip5 exactly
      {3, 0, -1, INT_MAX},     // nothing within 0
      {3, INT_MIN, 3, 1},      // the square of aip5 in 64 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "aip2 " << c.aip2 << " aip5 " << c.aip5);
    HookWorld w = world();
    w.in.aip[1] = c.aip2;
    w.in.aip[4] = c.aip5;
    w.in.way_clear = false;
    fetish_shaman_think_inputs(w.context(0));
    EXPECT_EQ(w.picked2, c.picked);
    EXPECT_EQ(w.in.picked_distance_sq, c.distance_sq);
    EXPECT_EQ(w.in.corpse_found, c.picked >= 0);
    EXPECT_EQ(w.in.way_clear, c.picked >= 0);  // the corpses lie on open floor
  }
}

TEST(Act3Hooks, FetishShamanWayIsTheCorpsesSpot) {
  HookWorld w(test::ascii_level(R"(
..........
..s.#.....
..........
)"));
  test::add_room(w.map.level, 0, 0, 2, 1);
  w.add(test::kPlainClass, 2, 1);
  w.corpse(kRaisedClass, 4, 1);  // on the wall
  w.in.aip[1] = 3;
  w.in.aip[4] = 5;
  fetish_shaman_think_inputs(w.context(0));
  EXPECT_EQ(w.picked2, 1);
  EXPECT_FALSE(w.in.way_clear);
}

TEST(Act3Hooks, PriestsFindHurtKin) {
  // Priest 0 at (20, 20). Zealots 1 (50 %, distance 2), 2 (60 %, distance 3), 3 (70 %, 1);
  // 4 another class at 10 %, distance 1; 5 a zealot on the allied side at 10 %.
  const auto world = [] {
    HookWorld w = open_world(16, 16);
    w.add(test::kPlainClass, 20, 20);
    w.add(kZealotA, 22, 20).life = 5;
    w.add(kZealotB, 20, 23).life = 6;
    w.add(kZealotA, 21, 20).life = 7;
    w.add(test::kPlainClass, 20, 21).life = 1;
    Monster& ally = w.add(kZealotA, 19, 20);
    ally.life = 1;
    ally.side = 2;
    return w;
  };
  struct Case {
    const char* what;
    bool zealots_only;
    std::int32_t aip6;
    std::int32_t self_life;
    std::int32_t unit;
    std::int32_t distance_sq;
  };
  const std::vector<Case> cases = {
      {"the last zealot at 60 % or less within aip6 wins", true, 3, 10, 1, 4},
      {"aip6 2 reaches the first only", true, 2, 10, 1, 4},
      {"aip6 1 reaches none", true, 1, 10, -1, INT_MAX},
      {"a priest never picks itself", true, 3, 1, 1, 4},
      {"the high priest takes the lowest percent", false, 0, 10, 4, 1},
      {"and may pick itself", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HookWorld w = world();
    w.in.aip[5] = c.aip6;
    w.monsters[0].life = c.self_life;
    if (c.self_life == 0) w.monsters[0].life = 1;  // alive at 10 %, lower than any other
    if (c.self_life == 0) w.monsters[4].life = 2;
    ThinkContext ctx = w.context(0);
    if (c.zealots_only) {
      vessoran_priest_think_inputs(ctx);
    } else {
      high_priest_think_inputs(ctx);
    }
    EXPECT_EQ(w.skill_unit, c.unit);
    EXPECT_EQ(w.in.picked_distance_sq, c.distance_sq);
    EXPECT_EQ(w.in.hurt_kin_found, c.unit >= 0);
  }

  // No zealot near: other hurt monsters do not count for the priest.
  HookWorld lone = open_world(16, 16);
  lone.add(test::kPlainClass, 20, 20);
  lone.add(test::kPlainClass, 21, 20).life = 1;
  vessoran_priest_think_inputs(lone.context(0));
  EXPECT_EQ(lone.skill_unit, -1);
  EXPECT_FALSE(lone.in.hurt_kin_found);

  // The high priest ignores 75 % and more, and anything beyond 50 sub-tiles.
  HookWorld far = open_world(16, 16);
  far.add(test::kPlainClass, 20, 20);
  far.add(test::kPlainClass, 21, 20).life = 8;
  far.add(test::kPlainClass, 71, 20).life = 1;
  far.add(test::kPlainClass, 20, 70).life = 1;  // exactly 50: counts
  high_priest_think_inputs(far.context(0));
  EXPECT_EQ(far.skill_unit, 3);
  EXPECT_EQ(far.in.picked_distance_sq, 2500);
}

TEST(Act3Hooks, SpotMasksAndTheQuestMark) {
  HookWorld w(test::ascii_level(R"(
.........
.a.b.c...
.........
)",
                                {{'b', 0x0400}, {'c', 0x0040}}));
  test::add_room(w.map.level, 0, 0, 2, 1);
  w.add(test::kPlainClass, 1, 1);
  w.add(test::kPlainClass, 3, 1);
  w.add(test::kPlainClass, 5, 1);
  struct Case {
    std::size_t self;
    bool frog_clear;
    bool zealot_clear;
  };
  for (const Case& c : std::vector<Case>{{0, true, true}, {1, false, true}, {2, true, false}}) {
    SCOPED_TRACE(c.self);
    w.in.own_spot_clear = true;
    frog_demon_think_inputs(w.context(c.self));
    EXPECT_EQ(w.in.own_spot_clear, c.frog_clear);
    vessoran_zealot_think_inputs(w.context(c.self));
    EXPECT_EQ(w.in.own_spot_clear, c.zealot_clear);
  }
  Foe marked;
  marked.act3_quest_mark = true;
  w.target = &marked;
  for (const auto& [level, want] : std::vector<std::pair<std::int32_t, bool>>{
           {74, false}, {75, true}, {102, true}, {103, false}, {INT_MIN, false}}) {
    SCOPED_TRACE(level);
    w.map.level.id = level;
    vessoran_zealot_think_inputs(w.context(0));
    EXPECT_EQ(w.in.target_quest_marked, want);
  }
  marked.act3_quest_mark = false;
  w.map.level.id = 80;
  vessoran_zealot_think_inputs(w.context(0));
  EXPECT_FALSE(w.in.target_quest_marked);
}

TEST(Act3Hooks, SkillPointKeepsTheOldPointForZero) {
  HookWorld w = open_world();
  Monster& m = w.add(test::kPlainClass, 5, 5);
  m.skill_target_x = 3;
  m.skill_target_y = 4;
  ThinkContext ctx = w.context(0);
  w.think = with_point(make_think(ThinkAction::use_skill, 2), 0, 0);
  skill_point_after_execute(ctx);
  EXPECT_EQ(w.monsters[0].skill_target_x, 3);
  EXPECT_EQ(w.monsters[0].skill_target_y, 4);
  w.think = with_point(make_think(ThinkAction::use_skill, 2), 0, 9);
  skill_point_after_execute(ctx);
  EXPECT_EQ(w.monsters[0].skill_target_x, 0);
  EXPECT_EQ(w.monsters[0].skill_target_y, 9);
}

TEST(Act3Hooks, WispsCountTheirGroupByRoom) {
  // Room 0 spans sub-tiles 0..99 on both axes, room 1 lies right of it (100..199).
  const auto world = [](std::int32_t sx, std::int32_t sy) {
    HookWorld w(test::floor_level(40, 20));
    test::add_room(w.map.level, 0, 0, 20, 20);
    test::add_room(w.map.level, 20, 0, 20, 20);
    w.add(kWisp, sx, sy);                                // 0 itself
    w.add(kWisp, 10, 10);                                // 1 in room 0
    w.add(kWisp, 150, 50);                               // 2 in room 1
    w.add(test::kPlainClass, 20, 20);                    // 3 not a wisp
    w.add(kWisp, 30, 30).mode = "DT";                    // 4 dying
    w.corpse(kWisp, 40, 40);                             // 5 dead
    w.add(kWisp, 60, 60);                                // 6 in room 0
    return w;
  };
  {
    HookWorld w = world(50, 50);  // 50 inside on every side
    Foe hero;
    w.target = &hero;
    will_o_wisp_think_inputs(w.context(0));
    EXPECT_EQ(w.units, (std::vector<std::int32_t>{6, 1, 0}));
    EXPECT_EQ(w.in.wisp_count, 3);
    EXPECT_TRUE(w.in.target_present_hero);
  }
  {
    HookWorld w = world(90, 50);  // 9 from the right edge: its room and the one beside it
    Foe pet;
    pet.pet = true;
    w.target = &pet;
    will_o_wisp_think_inputs(w.context(0));
    EXPECT_EQ(w.in.wisp_count, 4);
    EXPECT_EQ(std::count(w.units.begin(), w.units.end(), 2), 1);
    EXPECT_EQ(std::count(w.units.begin(), w.units.end(), 0), 1);
    EXPECT_FALSE(w.in.target_present_hero);
  }
  {
    HookWorld w = world(68, 50);  // 68 + 32 reaches the edge: not more than 32 inside
    Foe merc;
    merc.mercenary = true;
    w.target = &merc;
    will_o_wisp_think_inputs(w.context(0));
    EXPECT_EQ(w.in.wisp_count, 4);
    EXPECT_FALSE(w.in.target_present_hero);
    w.target = nullptr;
    will_o_wisp_think_inputs(w.context(0));
    EXPECT_FALSE(w.in.target_present_hero);
  }
}

TEST(Act3Hooks, DarkWandererPicksTheFirstFreeLineAndLeaves) {
  // Home at sub-tile (10, 30); the wall on row 21 blocks the lines to the first four candidates,
  // so the spot is (10, 22).
  std::string picture;
  for (int y = 0; y < 35; ++y) picture += std::string(20, y == 21 ? '#' : '.') + "\n";
  HookWorld w(test::ascii_level(picture));
  test::add_room(w.map.level, 0, 0, 4, 7);
  Monster& m = w.add(test::kPlainClass, 10, 30);
  m.home_x = 10.5f / 5.0f;
  m.home_y = 30.5f / 5.0f;
  w.distance = 5;

  ThinkContext ctx = w.context(0);
  EXPECT_TRUE(dark_wanderer_think(ctx));
  const Monster& d = w.monsters[0];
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
    std::string picture;
    for (int y = 0; y < 35; ++y) picture += std::string(20, y == c.wall_row ? '#' : '.') + "\n";
    HookWorld w(test::ascii_level(picture));
    test::add_room(w.map.level, 0, 0, 4, 7);
    Monster& m = w.add(test::kPlainClass, 10, 30);
    m.home_x = 10.5f / 5.0f;
    m.home_y = 30.5f / 5.0f;
    w.distance = 20;  // too far: it idles, yet chooses its spot
    EXPECT_TRUE(dark_wanderer_think(w.context(0)));
    EXPECT_EQ(w.monsters[0].wander_spot_y, c.spot_y);
    EXPECT_EQ(w.monsters[0].wander_spot_x, 10);
    EXPECT_EQ(w.monsters[0].ai_var1, 1);
    EXPECT_EQ(w.monsters[0].ai_var2, 0);
    // The spot never changes again.
    w.monsters[0].home_y = 1.0f;
    EXPECT_TRUE(dark_wanderer_think(w.context(0)));
    EXPECT_EQ(w.monsters[0].wander_spot_y, c.spot_y);
  }
  // Arrived: within approximate distance 2 it leaves at once.
  HookWorld w = open_world(4, 8);
  Monster& m = w.add(test::kPlainClass, 10, 11);
  m.wander_spot_set = true;
  m.wander_spot_x = 10;
  m.wander_spot_y = 10;
  m.ai_var1 = 2;
  EXPECT_TRUE(dark_wanderer_think(w.context(0)));
  EXPECT_TRUE(w.monsters[0].removed);
  EXPECT_EQ(w.monsters[0].ai_var2, 0);
}

}  // namespace
}  // namespace krv::rules
