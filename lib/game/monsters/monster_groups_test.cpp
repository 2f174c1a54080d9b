// Monsters from spawn records, room spots, and the special monster actions.
#include "game/monsters/monster_groups.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game/data/game_data.hpp"
#include "game/monsters/make_monster.hpp"
#include "game/monsters/special_actions.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

using test::advanced;

constexpr std::int32_t kBossClass = 284;  // its base class carries mods 23 and 22

GameData groups_game() {
  GameData g = test::make_monster_game();
  g.mon_stats.resize(kBossClass + 1);
  g.monster_looks.resize(kBossClass + 1);
  g.mon_stats[kBossClass] = g.mon_stats[test::kPlainClass];
  g.mon_stats[kBossClass].base_id = kBossClass;
  g.mon_stats[kBossClass].id = "boss";
  g.mon_equip_first.resize(g.mon_stats.size(), -1);
  g.mon_stats_ids["rovoclone"] = test::kWalkerClass;
  g.skills.rows.resize(4);
  g.skills.rows[3].id = 3;
  g.skills.name_index["MonTeleport"] = 3;
  return g;
}

// A 20 x 20 tile floor with one room over tiles 2..9 x 2..9, populated with its generator.
struct RoomScene {
  RoomScene() : a(test::floor_level(20, 20)) {
    test::add_room(a.level, 2, 2, 8, 8);
    state.populated = {true};
    state.room_rngs = {rules::Rng(77)};
  }
  test::AsciiLevel a;
  Crowd crowd;
  Spawning::LevelState state;
};

SpawnRecord record(std::int32_t cls, std::int32_t x, std::int32_t y, std::uint32_t seed) {
  SpawnRecord r;
  r.cls = cls;
  r.x = x;
  r.y = y;
  r.seed = seed;
  return r;
}

TEST(MakeMonsters, RecordsBecomeMonstersTwoParentDrawsEach) {
  const GameData game = groups_game();
  std::vector<SpawnRecord> records;
  records.push_back(record(-1, 5, 5, 1));
  SpawnRecord plain = record(test::kPlainClass, 12, 17, 42);
  plain.leader = 1;
  plain.order = -2;
  plain.path = {{1, 2}, {3, 4}};
  records.push_back(plain);
  SpawnRecord corpse = record(test::kWalkerClass, 20, 20, 43);
  corpse.corpse = true;
  corpse.final_flag = true;
  records.push_back(corpse);

  std::vector<Monster> out;
  rules::Rng parent(9);
  make_monsters(out, game, records, nullptr, parent, 1, 1, test::kLevelId);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(parent, advanced(rules::Rng(9), 4));

  const Monster& m = out[0];
  EXPECT_EQ(m.class_id, test::kPlainClass);
  EXPECT_EQ(subtile_of_fixed(m.motion.x), 12);
  EXPECT_EQ(subtile_of_fixed(m.motion.y), 17);
  EXPECT_EQ(m.leader, 1);
  EXPECT_TRUE(m.summoned);
  EXPECT_EQ(m.order_value, -2);
  EXPECT_EQ(m.route, plain.path);
  EXPECT_EQ(m.rank, MonsterRank::kNormal);
  // The monster's own generator started from {seed, 666}: the same monster made by hand.
  rules::Rng again(9);
  const auto by_hand = make_monster(game, test::kPlainClass, 12.5f / 5.0f, 17.5f / 5.0f, again, 1,
                                    true, 1, test::kLevelId, rules::Rng(42, 666), nullptr);
  ASSERT_TRUE(by_hand);
  EXPECT_EQ(m.rng, by_hand->rng);
  EXPECT_EQ(m.stats, by_hand->stats);

  EXPECT_EQ(out[1].life, 0);
  EXPECT_EQ(out[1].mode, "DD");
  EXPECT_TRUE(out[1].final_flag);
  EXPECT_FALSE(out[1].summoned);

  // A class with no looks is skipped without a draw.
  std::vector<Monster> none;
  rules::Rng untouched(9);
  const SpawnRecord outside[] = {
      record(static_cast<std::int32_t>(game.monster_looks.size()), 1, 1, 1)};
  make_monsters(none, game, outside, nullptr, untouched, 1, 1, test::kLevelId);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(untouched, rules::Rng(9));
}

TEST(MakeMonsters, BossClassesTakeTheirModsAndThePoisonBonus) {
  const GameData game = groups_game();
  const SpawnRecord records[] = {record(kBossClass, 10, 10, 5)};
  std::vector<Monster> out;
  rules::Rng parent(3);
  make_monsters(out, game, records, nullptr, parent, 0, 1, test::kLevelId);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].rank, MonsterRank::kUnique);
  EXPECT_EQ(out[0].mods, (std::vector<std::int32_t>{23, 22}));
  // Every one of the six resistances is below 100.
  EXPECT_EQ(out[0].resist_bonus[5], 75);
}

TEST(MakeMonsters, RankedRecordsArePromoted) {
  const GameData game = groups_game();
  SpawnRecord champion = record(test::kPlainClass, 10, 10, 5);
  champion.kind = MonsterRank::kChampion;
  const SpawnRecord records[] = {champion};
  std::vector<Monster> out;
  rules::Rng parent(3);
  make_monsters(out, game, records, nullptr, parent, 0, 1, test::kLevelId);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].rank, MonsterRank::kChampion);
}

TEST(RandomRoomSpot, FivePerTryOnAFreeRoomNoneUnpopulated) {
  const GameData game = groups_game();
  {
    RoomScene s;
    const auto spot = random_room_spot(game, s.a.level, s.crowd, &s.state, test::kWalkerClass, 0);
    ASSERT_TRUE(spot);
    EXPECT_GE(spot->x, 11);
    EXPECT_LT(spot->x, 50);
    EXPECT_GE(spot->y, 11);
    EXPECT_LT(spot->y, 50);
    EXPECT_EQ(s.state.room_rngs[0], advanced(rules::Rng(77), 5));
    // The point drawn is the one found: dx and dy below 39 from (11, 11).
    rules::Rng r(77);
    EXPECT_EQ(spot->x, 11 + static_cast<std::int32_t>(r.below(39)));
    EXPECT_EQ(spot->y, 11 + static_cast<std::int32_t>(r.below(39)));
  }
  struct Case {
    const char* name;
    std::int32_t room;
    bool populated;
    bool with_state;
  };
  const Case refusals[] = {
      {"unpopulated", 0, false, true},
      {"negative room", -1, true, true},
      {"room outside the level", 3, true, true},
      {"no level state", 0, true, false},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.name);
    RoomScene s;
    s.state.populated = {c.populated};
    EXPECT_FALSE(random_room_spot(game, s.a.level, s.crowd, c.with_state ? &s.state : nullptr,
                                  test::kWalkerClass, c.room));
    EXPECT_EQ(s.state.room_rngs[0], rules::Rng(77));
  }
}

TEST(RandomRoomSpot, BlockedRoomTriesTwentyTimes) {
  const GameData game = groups_game();
  // A room one tile wide over walls: dx from below(4), nothing free.
  test::AsciiLevel a = test::ascii_level(std::string(25 * 5, '#') + "\n");
  test::add_room(a.level, 2, 0, 1, 1);
  Spawning::LevelState state;
  state.populated = {true};
  state.room_rngs = {rules::Rng(5)};
  Crowd crowd;
  EXPECT_FALSE(random_room_spot(game, a.level, crowd, &state, test::kWalkerClass, 0));
  EXPECT_EQ(state.room_rngs[0], advanced(rules::Rng(5), 20 * 5));
}

TEST(RandomSpotInRoom, SearchesWithTheRoomGenerator) {
  const GameData game = groups_game();
  RoomScene s;
  SubtilePoint out{-1, -1};
  EXPECT_TRUE(random_spot_in_room(game, s.a.level, s.crowd, &s.state, test::kWalkerClass, 25, 25, 2,
                                  0, out));
  EXPECT_NE(s.state.room_rngs[0], rules::Rng(77));
  EXPECT_GE(out.x, 10);
  EXPECT_LT(out.x, 50);
  s.state.populated = {false};
  const rules::Rng before = s.state.room_rngs[0];
  EXPECT_FALSE(random_spot_in_room(game, s.a.level, s.crowd, &s.state, test::kWalkerClass, 25, 25,
                                   2, 0, out));
  EXPECT_EQ(s.state.room_rngs[0], before);
}

// The first seed whose first two draws, modulo 100, satisfy the test.
template <typename Test>
std::uint32_t seed_where(Test test) {
  for (std::uint32_t seed = 1;; ++seed) {
    rules::Rng rng(seed);
    const std::uint32_t a = rng.next() % 100u;
    const std::uint32_t b = rng.next() % 100u;
    if (test(a, b)) return seed;
  }
}

Monster unique_at(const GameData& game, std::int32_t sx, std::int32_t sy) {
  rules::Rng parent(1);
  Monster m = *make_monster(game, test::kPlainClass, (static_cast<float>(sx) + 0.5f) / 5.0f,
                            (static_cast<float>(sy) + 0.5f) / 5.0f, parent, 0, true, 1,
                            test::kLevelId, std::nullopt, nullptr);
  m.rank = MonsterRank::kUnique;
  m.mods = {26};
  return m;
}

TEST(MonsterTeleport, DrawsOnlyAsFarAsTheRulesReach) {
  const GameData game = groups_game();
  const std::uint32_t pass_both = seed_where([](auto a, auto b) { return a < 40 && b < 15; });
  const std::uint32_t fail_first = seed_where([](auto a, auto) { return a >= 40; });
  const std::uint32_t fail_second = seed_where([](auto a, auto b) { return a < 40 && b >= 15; });
  struct Case {
    const char* name;
    MonsterRank rank;
    std::vector<std::int32_t> mods;
    std::uint32_t seed;
    std::int32_t distance;
    int draws;
    bool teleports;
  };
  const Case cases[] = {
      {"a champion never", MonsterRank::kChampion, {26}, pass_both, 5, 0, false},
      {"no mod 26", MonsterRank::kUnique, {8}, pass_both, 5, 0, false},
      {"the first roll fails", MonsterRank::kUnique, {26}, fail_first, 5, 1, false},
      {"far at full life", MonsterRank::kUnique, {26}, pass_both, 12, 1, false},
      {"the second roll fails", MonsterRank::kUnique, {26}, fail_second, 5, 2, false},
      {"teleports", MonsterRank::kSuperUnique, {26}, pass_both, 5, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoomScene s;
    Monster m = unique_at(game, 25, 25);
    m.rank = c.rank;
    m.mods = c.mods;
    m.rng = rules::Rng(c.seed);
    EXPECT_EQ(monster_teleport(game, s.a.level, m, c.distance, s.crowd, &s.state, 1000),
              c.teleports);
    EXPECT_EQ(m.rng, advanced(rules::Rng(c.seed), c.draws));
    if (c.teleports) {
      EXPECT_EQ(m.mode, "S1");
      EXPECT_EQ(m.skill, 3);
      EXPECT_EQ(m.last_skill, 3);
      EXPECT_NE(s.state.room_rngs[0], rules::Rng(77));
    }
  }
  // At low life a third draw may heal.
  RoomScene s;
  Monster low = unique_at(game, 25, 25);
  low.stats.life = 100;
  low.life = 10;
  low.rng = rules::Rng(pass_both);
  EXPECT_TRUE(monster_teleport(game, s.a.level, low, 30, s.crowd, &s.state, 1000));
  EXPECT_EQ(low.rng, advanced(rules::Rng(pass_both), 3));
}

TEST(SummonRovoClone, TwoOwnDrawsPlaceAWeakerClone) {
  GameData game = groups_game();
  RoomScene s;
  Monster boss = unique_at(game, 25, 25);
  boss.stats.life = 90;
  boss.life = 31;
  const rules::Rng before = boss.rng;
  rules::Rng summon(11);
  const auto clone = summon_rovo_clone(game, s.a.level, boss, 50, 50, summon, 2, nullptr);
  ASSERT_TRUE(clone);
  EXPECT_EQ(boss.rng, advanced(before, 2));
  rules::Rng own = before;
  const std::int32_t x = 50 + static_cast<std::int32_t>(own.next() % 24u) - 12;
  const std::int32_t y = 50 + static_cast<std::int32_t>(own.next() % 24u) - 12;
  EXPECT_EQ(subtile_of_fixed(clone->motion.x), x);
  EXPECT_EQ(subtile_of_fixed(clone->motion.y), y);
  EXPECT_GE(x, 38);
  EXPECT_LE(x, 61);
  EXPECT_EQ(clone->class_id, test::kWalkerClass);
  EXPECT_EQ(clone->stats.life, 30);
  EXPECT_EQ(clone->life, 10);
  EXPECT_TRUE(clone->has_target);
  EXPECT_TRUE(clone->no_experience);
  EXPECT_TRUE(clone->no_loot);

  game.mon_stats_ids.clear();
  const rules::Rng kept = boss.rng;
  EXPECT_FALSE(summon_rovo_clone(game, s.a.level, boss, 50, 50, summon, 2, nullptr));
  EXPECT_EQ(boss.rng, kept);
}

TEST(ApplyMissileSkillEffects, AlliesOnThePathButNeverTheOwner) {
  GameData game = groups_game();
  game.skills.rows[3].srvdofunc = 68;
  game.skills.rows[3].aurastate = "glow";
  MissilesRow row;
  row.p_srv_do_func = 18;
  row.size = 1;
  RoomScene s;
  std::vector<Monster> monsters = {unique_at(game, 25, 25), unique_at(game, 25, 26),
                                   unique_at(game, 25, 27), unique_at(game, 60, 60)};
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    monsters[i].id = static_cast<std::int32_t>(i + 1);
    monsters[i].states.clear();
  }
  monsters[2].side = 2;  // another side
  Missile missile;
  missile.row = &row;
  missile.skill = 3;
  missile.level = 2;
  missile.shooter_id = 1;
  missile.motion.visited = {{25, 25}, {25, 26}, {25, 27}};
  const Missile missiles[] = {missile};
  apply_missile_skill_effects(game, s.a.level, missiles, monsters, 1000);
  EXPECT_TRUE(monsters[0].states.empty());
  ASSERT_EQ(monsters[1].states.size(), 1u);
  EXPECT_EQ(monsters[1].states[0].skill, 3);
  EXPECT_EQ(monsters[1].states[0].end_tick, 1040u);  // an empty length formula: one frame
  EXPECT_TRUE(monsters[2].states.empty());
  EXPECT_TRUE(monsters[3].states.empty());
}

}  // namespace
}  // namespace krv::game
