// The shadow master's picture, its callbacks and the neighbour summary.
#include "game/companions/shadow_master.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/companions/minion_test_scene.hpp"
#include "game/monsters/monster.hpp"
#include "support/ascii_level.hpp"

namespace krv::game {
namespace {

// The minion at (40, 20) in room A (tiles 0-11); the hero at (130, 40) in room B (tiles 20-31),
// too far to be a neighbour. In room A: monster 'a' beside the minion and cursed, champion 'd',
// 'b' dying in "DT", 'c' lifeless in "NU", another minion of the hero; a third minion stands on
// another level. 'a' and 'd' share one room stamp.
struct ShadowScene {
  ShadowScene() : scene(160, {{'d', {20, 10}}, {'b', {30, 60}}, {'c', {10, 70}}}) {
    test::FightFixture& f = *scene.f;
    Level& level = f.level.level;
    test::add_room(level, 0, 0, 12, 16);
    test::add_room(level, 20, 0, 12, 16);
    f.place_hero(130, 40);
    scene.follow.hero_x = scene.follow.hero_fx = scene.follow.walk_target_x = 130;
    f.hero.pets.reserve(4);
    minion = &test::add_pet(f, 0, {40, 20}, 31);
    other = &test::add_pet(f, 0, {25, 50}, 32);
    elsewhere = &test::add_pet(f, 0, {30, 30}, 33);
    elsewhere->level = &far_level;

    a = f.marker_index.at('a');
    d = f.marker_index.at('d');
    b = f.marker_index.at('b');
    Monster& ma = f.fight.monsters[a];
    ma.motion.x = fixed_from_subtile(41);
    ma.motion.y = fixed_from_subtile(21);
    ma.curse_skill = 6;
    ma.curse_level = 1;
    ma.curse_end = 5000;
    ma.resist_bonus = {1, 2, 3, 4, 5, 6};
    f.fight.monsters[d].states.push_back(SkillEffect{6, 1, 50});
    Monster& mb = f.fight.monsters[b];
    mb.life = 0;
    mb.mode = "DT";
    Monster& mc = f.monster('c');
    mc.life = 0;
    mc.mode = "NU";

    auto& rows = f.game.skills.rows;
    rows.resize(7);
    rows[5].id = 5;
    rows[5].aurastate = "might";
    rows[5].aitype = 3;
    rows[6].id = 6;
    rows[6].auratargetstate = "weak";
    rows[6].srvmissilea = "bolt";
    rows[6].e_type = 2;  // cold
    rows[6].srvdofunc = 19;
    rows[6].progressive = true;
    f.game.skills.calc_names.missile_index["bolt"] = 12;
    minion->skills = {{5, 2, 0, 14}, {6, 1, 0, 14}, {99, 1, 0, 14}};
    minion->running_auras = {{5, 3}};
    minion->timed_skills = {TimedSkill{5, 1, 9999, 0}, TimedSkill{6, 1, 9999, 0}};
    minion->target = static_cast<std::int32_t>(a);
    minion->monster.life = 40;
    f.hero.target_index = static_cast<std::int32_t>(d);

    MonStatsRow& row = f.game.mon_stats[0];
    for (std::size_t i = 0; i < 3; ++i) {
      row.difficulty[i].aip[0] = static_cast<std::int32_t>(3 * i + 1);
      row.difficulty[i].aip[1] = static_cast<std::int32_t>(3 * i + 2);
      row.difficulty[i].aip[2] = static_cast<std::int32_t>(3 * i + 3);
    }
    in.nearest_distance_b = 17;
    in.nearest_in_reach_b = 1;

    f.fight.update_rooms();
    ma.motion.room_sequence = 50;
    f.fight.monsters[d].motion.room_sequence = 50;

    mover.emplace(
        MinionMover{f.fight, minion->monster.motion, crowd, slots, path_target, path, 40, 20});
    planner.emplace(*mover, scene.follow, minion->monster.rng, f.fight, std::function<bool()>{});
    call.emplace(ShadowMasterCall{40, 20, 1, f.fight, *minion, &row, 1,
                                  static_cast<std::int32_t>(d), in, 100, false, slots, *planner,
                                  *mover, MinionDecision{}});
  }

  test::MinionScene scene;
  Level far_level;
  Fight::Hero::Pet* minion = nullptr;
  Fight::Hero::Pet* other = nullptr;
  Fight::Hero::Pet* elsewhere = nullptr;
  std::size_t a = 0;
  std::size_t d = 0;
  std::size_t b = 0;
  Crowd crowd;
  std::array<std::int32_t, 6> slots{-1, -1, -1, -1, -1, -1};
  std::int32_t path_target = -1;
  std::vector<std::array<float, 2>> path;
  MinionThinkIn in;
  std::optional<MinionMover> mover;
  std::optional<MinionPlanner> planner;
  std::optional<ShadowMasterCall> call;
};

TEST(ShadowWorld, EntitiesInRoomAndStampOrderWithTheFarHeroLast) {
  ShadowScene s;
  std::vector<std::int32_t> monsters;
  const ShadowWorld w = shadow_world(*s.call, monsters);
  const auto ia = static_cast<std::int32_t>(s.a);
  const auto id = static_cast<std::int32_t>(s.d);
  const auto ib = static_cast<std::int32_t>(s.b);
  ASSERT_EQ(monsters, (std::vector<std::int32_t>{-1, ia, id, ib, -2, -1}));
  ASSERT_EQ(w.entities.size(), 6u);
  const auto& resist = s.scene.f->fight.monster_stats(s.a, true, 0).resist;

  ShadowEntity self;
  self.kind = 1;
  self.x = 40;
  self.y = 20;
  self.alive = 1;
  self.target = 1;
  self.hero = 5;
  self.base_class = -1;
  self.states = {1005, 1005};
  ShadowEntity ea;
  ea.kind = 1;
  ea.x = 41;
  ea.y = 21;
  ea.alive = 1;
  ea.hostile = 1;
  ea.in_reach = 1;
  ea.states = {2006};
  ea.resist = {resist[0], resist[2], resist[3], resist[1], resist[4], resist[5]};
  ShadowEntity ed;
  ed.kind = 1;
  ed.x = 20;
  ed.y = 10;
  ed.alive = 1;
  ed.hostile = 1;
  ed.special = 1;
  ed.resist = w.entities[2].resist;
  ShadowEntity eb;
  eb.kind = 1;
  eb.x = 30;
  eb.y = 60;
  eb.dead = 1;
  eb.hostile = 1;
  eb.resist = w.entities[3].resist;
  ShadowEntity eo;
  eo.kind = 1;
  eo.x = 25;
  eo.y = 50;
  eo.is_minion = 1;
  ShadowEntity eh;
  eh.x = 130;
  eh.y = 40;
  eh.target = 2;
  const ShadowEntity want[] = {self, ea, ed, eb, eo, eh};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w.entities[i], want[i]);
  }
  EXPECT_EQ(w.hero_entity, 5);
  EXPECT_EQ(w.nearest_entity, 2);
  EXPECT_EQ(w.nearest_distance, 17);
  EXPECT_EQ(w.nearest_in_reach, 1);
  EXPECT_EQ(w.spare_flag, 1);
  EXPECT_EQ(w.aip1, (std::array<std::int32_t, 3>{1, 4, 7}));
  EXPECT_EQ(w.aip2, (std::array<std::int32_t, 3>{2, 5, 8}));
  EXPECT_EQ(w.aip3, 6);
  EXPECT_EQ(w.life_percent, 40);
  EXPECT_EQ(w.has_aura_choice, 0);
  EXPECT_EQ(w.has_auras, 1);
  EXPECT_EQ(w.summary, (NeighbourSummary{1, 2, 1, 1, 8282, 0, 2, 0, 2}));
}

TEST(ShadowWorld, SkillMapByIdWithTagsAndRunningAuras) {
  ShadowScene s;
  std::vector<std::int32_t> monsters;
  const ShadowWorld w = shadow_world(*s.call, monsters);
  ASSERT_EQ(w.skill_map.size(), 2u);
  ShadowSkill might;
  might.skill = 5;
  might.aitype = 3;
  might.reqlevel = 1;
  might.aura_tag = 1005;
  might.aura_level = 3;
  might.running = 1;
  ShadowSkill weaken;
  weaken.skill = 6;
  weaken.reqlevel = 1;
  weaken.element = 4;
  weaken.target_tag = 2006;
  weaken.progressive = 1;
  weaken.no_missile_a = 0;
  weaken.missile_value = 12;
  weaken.melee_kind = 1;
  EXPECT_EQ(w.skill_map.at(5), might);
  EXPECT_EQ(w.skill_map.at(6), weaken);
  EXPECT_EQ(w.skills.size(), 3u);
}

TEST(ShadowWorld, WithoutAurasNothingRuns) {
  ShadowScene s;
  s.minion->running_auras.clear();
  s.minion->chosen_aura = 2;
  std::vector<std::int32_t> monsters;
  const ShadowWorld w = shadow_world(*s.call, monsters);
  EXPECT_EQ(w.has_auras, 0);
  EXPECT_EQ(w.has_aura_choice, 1);
  for (const auto& [id, node] : w.skill_map) EXPECT_EQ(node.running, 0) << id;
}

TEST(ShadowWorld, HeroInAKeptRoomTakesItsStampPlace) {
  ShadowScene s;
  s.scene.f->place_hero(45, 30);
  s.scene.f->fight.update_rooms();  // the hero's stamp lies between those of 'd' and 'b'
  std::vector<std::int32_t> monsters;
  const ShadowWorld w = shadow_world(*s.call, monsters);
  EXPECT_EQ(w.hero_entity, 3);
  EXPECT_EQ(w.entities[3].kind, 0);
  EXPECT_EQ(w.entities[3].x, 45);
  EXPECT_EQ(monsters[3], -1);
  EXPECT_EQ(w.entities.size(), 6u);
  EXPECT_EQ(w.entities.front().hero, 3);
}

TEST(ShadowCallbacks, EachMakesItsDecision) {
  ShadowScene s;
  std::vector<std::int32_t> monsters;
  shadow_world(*s.call, monsters);
  ShadowMasterCall& call = *s.call;
  const ShadowCallbacks c = shadow_callbacks(call, monsters);
  const auto ia = static_cast<std::int32_t>(s.a);

  MinionDecision skill;
  skill.kind = 6;
  skill.target_slot = 3;
  skill.skill = 6;
  skill.mode_index = 9;
  EXPECT_TRUE(c.use_skill(9, 6, 1));
  EXPECT_EQ(call.decision, skill);
  EXPECT_EQ(s.slots[3], ia);
  EXPECT_TRUE(c.use_skill(9, 6, -1));
  skill.target_slot = 0;
  EXPECT_EQ(call.decision, skill);
  EXPECT_EQ(s.slots[3], -1);

  call.decision = MinionDecision{};
  EXPECT_FALSE(c.chase(5));  // the hero
  EXPECT_FALSE(c.chase(4));  // another minion
  EXPECT_EQ(call.decision, MinionDecision{});
  ASSERT_TRUE(c.chase(1));
  EXPECT_EQ(call.decision, walk_decision({0, 0, 2, 0, 0, 0, 3}, 5));
  EXPECT_EQ(s.path_target, ia);

  ASSERT_TRUE(c.walk(44, 24));
  EXPECT_EQ(call.decision, walk_decision({44, 24, 2, 15, 0, 8, 0}, 0));
  EXPECT_EQ(call.decision.path_a, 15);

  c.choose_aura(4);
  EXPECT_EQ(s.minion->chosen_aura, 4);
  c.idle(12);
  MinionDecision idle;
  idle.kind = 2;
  idle.frames = 12;
  EXPECT_EQ(call.decision, idle);

  // The hero is 90 away: engaged or not, the follow stops the minion for a warp.
  call.decision = MinionDecision{};
  EXPECT_TRUE(c.follow(-1, false));
  MinionDecision stop;
  stop.kind = 3;
  EXPECT_EQ(call.decision, stop);
}

TEST(ShadowCallbacks, RunToTheHeroFollowsItsPosition) {
  ShadowScene s;
  s.scene.f->place_hero(45, 30);
  std::vector<std::int32_t> monsters;
  shadow_world(*s.call, monsters);
  const ShadowCallbacks c = shadow_callbacks(*s.call, monsters);
  c.run_to_hero(0);
  MinionDecision run;
  run.kind = 5;
  run.gait = 15;
  run.follow_hero = 2;
  run.target_slot = 2;
  EXPECT_EQ(s.call->decision, run);
}

TEST(ShadowMaster, DecidesOnlyThroughItsCallbacksAndDrawsNothingElse) {
  ShadowScene s;
  const rules::Rng before = s.minion->monster.rng;
  const MinionDecision& d = think_shadow_master(*s.call);
  EXPECT_EQ(&d, &s.call->decision);
  EXPECT_EQ(s.minion->monster.rng, before);
  EXPECT_TRUE(d.kind == 2 || d.kind == 3 || d.kind == 5 || d.kind == 6);
}

TEST(NeighbourSummary, CountsAndNearestOnTheEdges) {
  const auto at = [](std::int32_t x, std::int32_t y, bool hostile = true) {
    ShadowEntity e;
    e.kind = 1;
    e.x = x;
    e.y = y;
    e.alive = 1;
    e.hostile = hostile ? 1 : 0;
    return e;
  };
  std::vector<ShadowEntity> list = {at(0, 0),  at(32, 0), at(32, 1),
                                    at(10, 0), at(0, 10), at(1, 1, false)};
  list[4].special = 1;
  ShadowEntity minion = at(3, 3);
  minion.is_minion = 1;
  minion.base_class = 415;
  list.push_back(minion);
  minion.base_class = 414;
  list.push_back(minion);  // counted as a plain live hostile entity at (3, 3)
  const NeighbourSummary s = neighbour_summary(list, 0, -1);
  // 1024 counts, 1025 does not; 100 is close; the tie of (10, 0) and (0, 10) keeps the first.
  EXPECT_EQ(s.near_count, 4);
  EXPECT_EQ(s.close_count, 3);
  EXPECT_EQ(s.nearest, 7);
  EXPECT_EQ(s.nearest_sq, 18);
  EXPECT_EQ(s.special_minions, 1);
  EXPECT_EQ(s.last_special, 4);
  EXPECT_EQ(s.hero_nearest, -1);
  EXPECT_EQ(s.hero_nearest_sq, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(neighbour_summary({}, 0, 0), NeighbourSummary{});
  // With entity 3 as the hero's: it is nearest itself; (3, 3) is close to it, (0, 10) is not.
  const NeighbourSummary h = neighbour_summary(list, 0, 3);
  EXPECT_EQ(h.hero_nearest, 3);
  EXPECT_EQ(h.hero_nearest_sq, 0);
  EXPECT_EQ(h.hero_close_count, 2);
}

TEST(SquaredDistance, WrapsAtThirtyTwoBits) {
  ShadowEntity a;
  ShadowEntity b;
  a.x = 10;
  a.y = 0;
  EXPECT_EQ(squared_distance_to(a, b), 100);
  a.x = 32;
  EXPECT_EQ(squared_distance_to(a, b), 1024);
  a.y = 1;
  EXPECT_EQ(squared_distance_to(a, b), 1025);
  a.x = 65536;
  a.y = 0;
  EXPECT_EQ(squared_distance_to(a, b), 0);
  a.x = std::numeric_limits<std::int32_t>::max();
  b.x = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(squared_distance_to(a, b), 1);
}

TEST(ShadowSkillCall, RefusesOrCallsInTheGivenOrder) {
  ShadowWorld world;
  world.entities.resize(4);
  world.entities[2].alive = 1;
  world.entities[3].alive = 0;
  world.hero_entity = 1;
  world.skills = {{7, 1, 1, 5}, {9, 1, 2, 11}};  // 7 melee (range kind 1), 9 ranged
  std::vector<std::string> calls;
  ShadowCallbacks callbacks;
  callbacks.use_skill = [&](std::int32_t mode, std::int32_t skill, std::int32_t entity) {
    calls.push_back("skill " + std::to_string(mode) + " " + std::to_string(skill) + " " +
                    std::to_string(entity));
    return true;
  };
  callbacks.chase = [&](std::int32_t entity) {
    calls.push_back("chase " + std::to_string(entity));
    return false;
  };
  struct Case {
    std::int32_t skill;
    bool flag;
    std::int32_t entity;
    bool in_town;
    bool result;
    const char* call;
  };
  // clang-format off
  const Case cases[] = {
      {9, false, 0, false, false, ""},                // the minion itself
      {9, false, 1, false, false, ""},                // the hero
      {8, false, 2, false, false, ""},                // not listed
      {9, false, 3, false, false, ""},                // dead
      {9, false, 2, true, false, ""},                 // in a town
      {9, false, 2, false, true, "skill 11 9 2"},     // ranged: the skill
      {7, false, 2, false, false, "chase 2"},         // melee: chase
      {7, true, 2, false, true, "skill 5 7 2"},       // melee, asked for the skill
      {9, false, -1, true, true, "skill 11 9 -1"},    // no entity: no alive or town test
  };
  // clang-format on
  for (const Case& c : cases) {
    calls.clear();
    world.in_town = c.in_town ? 1 : 0;
    EXPECT_EQ(shadow_skill_call(world, callbacks, c.skill, c.flag, c.entity), c.result)
        << c.skill << " " << c.entity;
    EXPECT_EQ(calls.empty() ? std::string() : calls.front(), c.call) << c.skill << " " << c.entity;
    EXPECT_LE(calls.size(), 1u);
  }
}

}  // namespace
}  // namespace krv::game
