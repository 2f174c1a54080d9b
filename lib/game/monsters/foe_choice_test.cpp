// Target choice, its foe order and candidate pick, and the unit queries of the hooks on small
// two-room maps.
#include "game/monsters/foe_choice.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/monsters/hook_queries.hpp"
#include "game/monsters/target_choice.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"

namespace krv::game {
namespace {

using rules::TargetCandidate;

// Two rooms side by side, 4 x 4 tiles each (20 x 20 sub-tiles), all floor.
struct TwoRooms {
  TwoRooms() : map(test::floor_level(8, 4)) {
    map.level.id = 3;
    room_a = test::add_room(map.level, 0, 0, 4, 4);
    room_b = test::add_room(map.level, 4, 0, 4, 4);
  }

  Monster monster_at(std::int32_t sx, std::int32_t sy) const {
    Monster m;
    m.class_id = test::kPlainClass;
    m.motion.x = fixed_from_subtile(sx);
    m.motion.y = fixed_from_subtile(sy);
    m.level_id = map.level.id;
    return m;
  }

  static Foe foe_at(std::int32_t sx, std::int32_t sy) {
    Foe f;
    f.x = subtile_centre(sx);
    f.y = subtile_centre(sy);
    return f;
  }

  GameData game = test::make_monster_game();
  test::AsciiLevel map;
  std::size_t room_a = 0;
  std::size_t room_b = 0;
  Crowd crowd;
};

TEST(NearestSpecialCandidate, Picks) {
  struct Case {
    const char* name;
    std::vector<TargetCandidate> entries;
    std::int32_t bound;
    bool path_check;
    rules::SpecialCandidatePick pick;
  };
  const TargetCandidate far55{55, 0, 0, 0, 0, 0};
  const TargetCandidate near20{20, 0, 0, 0, 0, 0};
  const TargetCandidate ally10{10, 1, 0, 0, 0, 0};
  const TargetCandidate blocked12{12, 0, 0, 0, 1, 0};
  const TargetCandidate dead5{5, 0, 0, 1, 0, 0};
  const TargetCandidate town3{3, 0, 1, 0, 0, 0};
  const TargetCandidate nine30{30, 0, 0, 0, 0, 9};
  const TargetCandidate eight8{8, 0, 0, 0, 0, 8};
  const std::vector<Case> cases = {
      {"an ally after a far foe keeps c set",
       {far55, ally10},
       35,
       false,
       {-1, 35, 55, -1, rules::kNoDistance}},
      {"an ally after a near foe",
       {near20, ally10},
       35,
       false,
       {1, 10, 20, -1, rules::kNoDistance}},
      {"the first ally starts with c set",
       {ally10, near20},
       35,
       false,
       {1, 20, 20, -1, rules::kNoDistance}},
      {"the bound holds", {near20}, 20, false, {-1, 20, 20, -1, rules::kNoDistance}},
      {"a dead foe counts far",
       {dead5},
       35,
       false,
       {-1, 35, rules::kNoDistance, -1, rules::kNoDistance}},
      {"a town foe sets c, no minimum",
       {town3, ally10},
       35,
       false,
       {-1, 35, rules::kNoDistance, -1, rules::kNoDistance}},
      {"path check wants c equal to blocked",
       {blocked12, near20},
       35,
       true,
       {1, 20, 12, -1, rules::kNoDistance}},
      {"without path check blocked counts",
       {blocked12},
       35,
       false,
       {0, 12, 12, -1, rules::kNoDistance}},
      {"a kind 9 alone becomes best", {nine30}, 35, false, {0, 30, rules::kNoDistance, 0, 30}},
      {"kind 8 within the bound", {eight8, near20}, 35, false, {0, 8, 20, -1, rules::kNoDistance}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules::nearest_special_candidate(c.entries, c.bound, c.path_check), c.pick) << c.name;
  }
}

TEST(IndexOrder, SplitsOnlyAroundASingleHero) {
  Monster ally;
  ally.side = 2;
  ally.summoned = true;
  ally.summon_order = 3;
  Monster neutral;
  neutral.side = 1;
  auto pet = [](std::int32_t order) {
    Foe f;
    f.pet = true;
    f.order = order;
    return f;
  };
  Foe hero;
  Foe ally_foe;
  ally_foe.monster = &ally;
  Foe neutral_foe;
  neutral_foe.monster = &neutral;

  const std::vector<Foe> one_hero = {pet(1), hero, pet(5), ally_foe, neutral_foe, pet(5)};
  EXPECT_EQ(rules::index_order(one_hero), (std::vector<std::size_t>{0, 1, 2, 5, 3, 4}));
  const std::vector<Foe> two_heroes = {pet(1), hero, pet(5), hero, ally_foe};
  EXPECT_EQ(rules::index_order(two_heroes), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(rules::index_order({}).empty());
}

TEST(ChooseTarget, AidistZeroUses35) {
  TwoRooms r;
  r.game.mon_stats[test::kPlainClass].difficulty[0].aidist = 0;
  Monster m = r.monster_at(2, 10);
  for (const auto& [x, want] : {std::pair{2 + 34, true}, std::pair{2 + 35, false}}) {
    std::vector<Foe> foes = {TwoRooms::foe_at(x, 10)};
    Monster copy = m;
    const TargetChoice choice = choose_target(r.game, r.map.level, copy, foes, nullptr, &r.crowd);
    EXPECT_EQ(choice.target != nullptr, want) << x;
    EXPECT_EQ(choice.fallback_distance, x - 2);
    EXPECT_TRUE(copy.region_a);
  }
}

TEST(ChooseTarget, DeadLockedFoeIsClearedAndChoiceGoesOn) {
  TwoRooms r;
  Monster m = r.monster_at(2, 10);
  m.assist_state = 1;
  m.assist_target = 77;
  std::vector<Foe> foes = {TwoRooms::foe_at(5, 10), TwoRooms::foe_at(8, 10)};
  foes[0].foe_id = 77;
  foes[0].alive = false;
  const TargetChoice choice = choose_target(r.game, r.map.level, m, foes, nullptr, &r.crowd);
  EXPECT_EQ(m.assist_state, 0);
  EXPECT_EQ(choice.target, &foes[1]);
  EXPECT_EQ(target_foe_index(r.game, r.map.level, m, foes, &r.crowd), 1);

  // A live locked foe is the target at its gap, nearer ones aside.
  Monster locked = r.monster_at(2, 10);
  locked.assist_state = 1;
  locked.assist_target = 99;
  foes[1].foe_id = 99;
  foes[0].alive = true;
  const TargetChoice kept = choose_target(r.game, r.map.level, locked, foes, nullptr, &r.crowd);
  EXPECT_EQ(kept.target, &foes[1]);
  EXPECT_EQ(locked.assist_state, 1);
}

TEST(ChooseTarget, SealedRoomMemory) {
  TwoRooms r;
  r.map.level.layout[r.room_a].kind = 2;
  r.map.level.layout[r.room_a].def = 0;
  r.game.outdoor_preset_defs = {false};
  test::add_region(r.map.level, r.room_a, 0, 0, 4, 4, 1);
  Monster m = r.monster_at(2, 10);
  m.home_x = subtile_centre(2);
  m.home_y = subtile_centre(10);
  std::vector<Foe> foes = {TwoRooms::foe_at(6, 10)};
  RoomMemory memory;

  choose_target(r.game, r.map.level, m, foes, &memory, &r.crowd);
  ASSERT_GE(m.region, 0);
  ASSERT_EQ(memory.size(), 1u);
  // The missing entry came in false and was written back as not remembered.
  EXPECT_TRUE(memory.at(m.region));
  EXPECT_TRUE(m.region_a);

  // Seen now: the memory is not read, and written true again.
  memory[m.region] = false;
  m.region_b = true;  // alerted: path check on, memory left alone
  choose_target(r.game, r.map.level, m, foes, &memory, &r.crowd);
  EXPECT_FALSE(m.region_b);
  EXPECT_FALSE(memory.at(m.region));
  choose_target(r.game, r.map.level, m, foes, &memory, &r.crowd);
  EXPECT_TRUE(memory.at(m.region));

  // A set def is no sealed room: no memory.
  r.game.outdoor_preset_defs = {true};
  RoomMemory none;
  Monster fresh = r.monster_at(2, 10);
  fresh.home_x = m.home_x;
  fresh.home_y = m.home_y;
  choose_target(r.game, r.map.level, fresh, foes, &none, &r.crowd);
  EXPECT_TRUE(none.empty());
}

TEST(ChooseTarget, HomeCodeOfAnotherRoomBecomesNone) {
  TwoRooms r;
  test::add_region(r.map.level, r.room_b, 4, 0, 8, 4, 1);
  Monster m = r.monster_at(2, 10);
  m.home_x = subtile_centre(30);
  m.home_y = subtile_centre(10);
  std::vector<Foe> foes;
  choose_target(r.game, r.map.level, m, foes, nullptr, &r.crowd);
  EXPECT_EQ(m.region, -1);
}

TEST(ChooseTarget, AlliesPickByThreatSlotsAndLockThreeDrawsOnce) {
  TwoRooms r;
  Monster ally = r.monster_at(2, 10);
  ally.side = 2;
  Monster enemy = r.monster_at(12, 10);
  std::vector<Foe> foes = {TwoRooms::foe_at(4, 10), TwoRooms::foe_at(12, 10)};
  foes[1].monster = &enemy;
  const TargetChoice choice = choose_target(r.game, r.map.level, ally, foes, nullptr, &r.crowd);
  EXPECT_EQ(choice.target, &foes[1]);  // the hero is a friend of side 2
  EXPECT_FALSE(ally.region_a);         // side 2 is never marked seen

  r.map.level.id = 40;  // no target in a town
  Monster in_town = r.monster_at(2, 10);
  in_town.side = 2;
  EXPECT_EQ(choose_target(r.game, r.map.level, in_town, foes, nullptr, &r.crowd).target, nullptr);
  r.map.level.id = 3;

  // Lock 3: one draw picks the side asked for; an odd draw asks side 2, whose only foe is a
  // friend, so the lock clears and the usual choice takes the hero.
  std::vector<Foe> hero_only = {TwoRooms::foe_at(4, 10)};
  for (const bool odd : {false, true}) {
    std::uint32_t seed = 1;
    while (((rules::Rng(seed).next() & 1u) != 0) != odd) ++seed;
    Monster m = r.monster_at(2, 10);
    m.assist_state = 3;
    m.rng = rules::Rng(seed);
    const TargetChoice c = choose_target(r.game, r.map.level, m, hero_only, nullptr, &r.crowd);
    rules::Rng once(seed);
    once.next();
    EXPECT_EQ(m.rng, once) << odd;
    EXPECT_EQ(c.target, &hero_only[0]) << odd;
    EXPECT_EQ(m.assist_state, odd ? 0 : 3) << odd;
  }
}

TEST(TargetContext, FoesOfARoomGoByTheirOwnRoomStamp) {
  // Three foes at gap 1 around a neutral monster in one room: the first in candidate order takes
  // the high slot, so the winner shows which came first. A monster foe's stamp is the one its
  // record carries, whatever its monster's motion says.
  struct Case {
    const char* name;
    bool monsters;
    std::array<std::int32_t, 3> stamps;
    std::array<std::uint32_t, 3> motion_stamps;
    std::int32_t winner;
  };
  const Case kCases[] = {
      {"heroes: largest stamp in the middle", false, {3, 9, 5}, {}, 1},
      {"heroes: largest stamp first in the span", false, {9, 3, 5}, {}, 0},
      {"heroes: equal top stamps, higher index first", false, {5, 5, 2}, {}, 1},
      {"heroes: no stamps, highest index first", false, {0, 0, 0}, {}, 2},
      {"monsters: the record's stamp, not the motion's", true, {0, 0, 9}, {9, 0, 0}, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TwoRooms r;
    Monster m = r.monster_at(10, 10);
    m.side = 1;
    std::array<Monster, 3> others = {r.monster_at(13, 10), r.monster_at(10, 13),
                                     r.monster_at(7, 10)};
    std::vector<Foe> foes = {TwoRooms::foe_at(13, 10), TwoRooms::foe_at(10, 13),
                             TwoRooms::foe_at(7, 10)};
    for (std::size_t i = 0; i < foes.size(); ++i) {
      foes[i].room_stamp = c.stamps[i];
      if (c.monsters) {
        others[i].motion.room_sequence = c.motion_stamps[i];
        foes[i].monster = &others[i];
        foes[i].threat = 2;
      }
    }
    const TargetContext ctx{r.game, r.map.level, m, foes, &r.crowd, {10, 10}};
    ASSERT_EQ(ctx.foe_gap(foes[0]), ctx.foe_gap(foes[1]));
    ASSERT_EQ(ctx.foe_gap(foes[0]), ctx.foe_gap(foes[2]));
    const TargetSlots slots = ctx.evaluate_target_candidates(m.side);
    EXPECT_EQ(slots.high.index, c.winner);
    EXPECT_EQ(slots.low.index, -1);
  }
}

TEST(ChooseTarget, ActionFoeLocksInFollowerMode) {
  TwoRooms r;
  r.game.mon_stats[test::kPlainClass].switchai = true;
  Monster follower = r.monster_at(2, 10);
  follower.think_mode = 11;
  follower.action_foe = 1;
  Monster other = r.monster_at(12, 10);
  other.id = 55;
  other.side = 1;
  std::vector<Foe> foes = {TwoRooms::foe_at(4, 10), TwoRooms::foe_at(12, 10)};
  foes[1].monster = &other;
  const TargetChoice c = choose_target(r.game, r.map.level, follower, foes, nullptr, &r.crowd);
  EXPECT_EQ(follower.assist_state, 2);
  EXPECT_EQ(follower.assist_target, 55);
  EXPECT_EQ(c.target, &foes[1]);

  // An out-of-range action foe locks nothing.
  Monster stray = r.monster_at(2, 10);
  stray.think_mode = 11;
  stray.action_foe = 7;
  choose_target(r.game, r.map.level, stray, foes, nullptr, &r.crowd);
  EXPECT_EQ(stray.assist_state, 0);
}

TEST(HookQueries, NearbyUnitsByRoomAndSequence) {
  TwoRooms r;
  std::vector<Monster> monsters = {r.monster_at(2, 2), r.monster_at(5, 5),  r.monster_at(25, 5),
                                   r.monster_at(8, 8), r.monster_at(30, 9), r.monster_at(9, 9),
                                   r.monster_at(6, 6)};
  monsters[1].motion.room_sequence = 4;
  monsters[3].motion.room_sequence = 9;
  monsters[5].motion.room_sequence = 4;
  monsters[6].motion.room_sequence = 4;
  monsters[6].level_id = 40;  // kept for a linked level
  monsters[2].motion.room_sequence = 1;
  monsters[4].motion.room_sequence = 2;
  std::int32_t own_x = 2;
  std::int32_t own_y = 2;
  ThinkContext ctx;
  ctx.data = &r.game;
  ctx.level = &r.map.level;
  ctx.monster = &monsters[0];
  ctx.monsters = monsters;
  ctx.self_index = 0;
  ctx.own_x = &own_x;
  ctx.own_y = &own_y;
  ctx.crowd = &r.crowd;

  const std::vector<std::int32_t> all =
      nearby_units(ctx, [](std::size_t, const Monster&) { return true; });
  // Own room first: sequence 9, then the equal 4s with the higher index first, then 0.
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(std::vector<std::int32_t>(all.begin(), all.begin() + 4),
            (std::vector<std::int32_t>{3, 5, 1, 0}));
  EXPECT_EQ(std::count(all.begin(), all.end(), 6), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), 4), 1);

  // Side 1 has no kin.
  monsters[0].side = 1;
  EXPECT_EQ(think_pick_same_kind(ctx, r.game.mon_stats[test::kPlainClass].base_id), -1);
  monsters[0].side = 0;
  EXPECT_EQ(think_pick_same_kind(ctx, r.game.mon_stats[test::kPlainClass].base_id), 3);
}

TEST(HookQueries, CorpseAndSpotTests) {
  TwoRooms r;
  std::vector<Monster> monsters = {r.monster_at(2, 2), r.monster_at(4, 2), r.monster_at(15, 15)};
  r.game.mon_stats[test::kPlainClass].corpse_sel = true;
  for (std::size_t i = 1; i < 3; ++i) {
    monsters[i].life = 0;
    monsters[i].mode = "DD";
  }
  std::int32_t own_x = 2;
  std::int32_t own_y = 2;
  ThinkContext ctx;
  ctx.data = &r.game;
  ctx.level = &r.map.level;
  ctx.monster = &monsters[0];
  ctx.monsters = monsters;
  ctx.own_x = &own_x;
  ctx.own_y = &own_y;
  EXPECT_EQ(think_pick_corpse(ctx), 1);
  monsters[1].corpse_raised = true;
  EXPECT_EQ(think_pick_corpse(ctx), -1);  // the other lies too far
  EXPECT_TRUE(spot_free_for(ctx, monsters[0]));
}

TEST(SecondUnits, ListAndNearestMonster) {
  TwoRooms r;
  std::vector<Monster> monsters = {r.monster_at(2, 2), r.monster_at(6, 2), r.monster_at(12, 12)};
  r.game.mon_stats[test::kPlainClass].threat = 3;
  std::vector<Foe> foes = {TwoRooms::foe_at(5, 5), TwoRooms::foe_at(8, 8), TwoRooms::foe_at(30, 5)};
  foes[1].monster = &monsters[0];  // the deciding monster itself is skipped
  const SecondUnits list = list_second_units(r.game, r.map.level, monsters[0], foes, &r.crowd);
  ASSERT_FALSE(list.foes.empty());
  EXPECT_EQ(list.foes.front(), &foes[0]);
  EXPECT_EQ(std::count(list.foes.begin(), list.foes.end(), &foes[1]), 0);
  EXPECT_EQ(list.entries.size(), list.foes.size());
  EXPECT_EQ(list.entries.front().threat, 14);
  EXPECT_EQ(list.entries.front().usable, 1);
  // In a town nobody is hostile; a foe of the monster's own side neither.
  r.map.level.id = 75;
  EXPECT_EQ(
      list_second_units(r.game, r.map.level, monsters[0], foes, &r.crowd).entries.front().usable,
      0);
  r.map.level.id = 3;
  Monster friend_monster = r.monster_at(5, 5);
  foes[0].monster = &friend_monster;
  EXPECT_EQ(
      list_second_units(r.game, r.map.level, monsters[0], foes, &r.crowd).entries.front().usable,
      0);
  foes[0].monster = nullptr;

  Motion unit;
  unit.x = fixed_from_subtile(3);
  unit.y = fixed_from_subtile(3);
  std::int32_t distance = 0;
  EXPECT_EQ(nearest_monster(r.game, r.map.level, &r.crowd, unit, 2, monsters, false, distance), 0);
  EXPECT_EQ(distance, 0);
  monsters[0].life = 0;
  EXPECT_EQ(nearest_monster(r.game, r.map.level, &r.crowd, unit, 2, monsters, false, distance), 1);
  std::vector<Monster> none;
  EXPECT_EQ(nearest_monster(r.game, r.map.level, &r.crowd, unit, 2, none, false, distance), -1);
  EXPECT_EQ(distance, 0x7FFFFFFF);
}

TEST(MonsterTargetable, RowAndState) {
  GameData game = test::make_monster_game();
  MonStatsRow& row = game.mon_stats[test::kPlainClass];
  row.m_wl = true;
  row.switchai = true;
  row.boss = false;
  Monster m;
  m.class_id = test::kPlainClass;
  EXPECT_TRUE(monster_targetable(game, m));
  m.rank = MonsterRank::kChampion;  // kind codes carry 0x8
  EXPECT_FALSE(monster_targetable(game, m));
  m.rank = MonsterRank::kNormal;
  m.busy_flags[1] = true;
  EXPECT_FALSE(monster_targetable(game, m));
  m.class_id = -1;
  EXPECT_FALSE(monster_targetable(game, m));
}

}  // namespace
}  // namespace krv::game
