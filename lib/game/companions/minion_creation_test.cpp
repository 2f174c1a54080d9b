#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/companions/minion_creation.hpp"
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/monster_stats.hpp"
#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

using Pet = Fight::Hero::Pet;

constexpr std::int32_t kSummon = 10;
constexpr std::uint32_t kTick = 4000;

// A pet with something in every list, for the copy and move checks.
Pet filled_pet() {
  Pet p;
  p.monster.id = 9;
  p.monster.path = {{1, 2}};
  p.skills = {{5, 2, 1, 4}};
  p.charges = {{6, 1, 3, 100}};
  p.timed_skills = {{7, 2, 500, 1}};
  p.stat_map = {{39, 25}, {7, 512}};
  p.expires = 1234;
  p.kind_counters = {1, 2, 3};
  return p;
}

TEST(PetRecord, DefaultsCopiesAndMoves) {
  const Pet fresh;
  EXPECT_EQ(fresh.target, -1);
  EXPECT_EQ(fresh.event_skill, -1);
  EXPECT_EQ(fresh.aura_skill, -1);
  EXPECT_EQ(fresh.missile_skill, -1);
  EXPECT_EQ(fresh.sequence_skill, -1);
  EXPECT_EQ(fresh.skill_cursor, -1);
  EXPECT_EQ(fresh.expires, 0u);
  EXPECT_EQ(fresh.sequence_rate, 256);
  EXPECT_EQ(fresh.effect.skill, -1);
  EXPECT_EQ(fresh.effect.line, -1);
  EXPECT_TRUE(fresh.stat_map.empty());

  const Pet first = filled_pet();
  Pet copy = first;
  copy.stat_map[39] = 99;
  copy.skills[0].level = 8;
  EXPECT_EQ(first.stat_map.at(39), 25);
  EXPECT_EQ(first.skills[0].level, 2);
  EXPECT_EQ(copy.charges, first.charges);

  Pet source = filled_pet();
  const Pet moved(std::move(source));
  EXPECT_TRUE(source.skills.empty() && source.charges.empty() && source.timed_skills.empty());
  EXPECT_TRUE(source.stat_map.empty());
  EXPECT_EQ(moved.skills, first.skills);
  EXPECT_EQ(moved.timed_skills, first.timed_skills);
  EXPECT_EQ(moved.stat_map, first.stat_map);
  EXPECT_EQ(moved.monster, first.monster);
  EXPECT_EQ(moved.expires, 1234u);
  EXPECT_EQ(moved.kind_counters, first.kind_counters);

  // Erasing from a list moves the later pets down by move assignment.
  std::vector<Pet> list;
  list.push_back(filled_pet());
  list.push_back(filled_pet());
  list[1].monster.id = 10;
  list.erase(list.begin());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].monster.id, 10);
  EXPECT_EQ(list[0].stat_map, first.stat_map);
  Pet target = filled_pet();
  Pet other = filled_pet();
  other.expires = 77;
  target = std::move(other);
  EXPECT_EQ(target.expires, 77u);
  EXPECT_TRUE(other.skills.empty() && other.stat_map.empty());
}

TEST(MinionLevel, FixedElseSkillPlusThreeQuartersOfTheHeroHeldToTheHero) {
  const struct {
    std::int32_t hero, fixed, skill, want;
  } cases[] = {
      {20, 0, 5, 20},     {2, 0, 1, 2}, {20, 0, 1, 16}, {20, 7, 1, 7},
      {10, 0, -50, 1},    {0, 0, 5, 0}, {5, -3, 1, 4},  {INT_MAX, 0, INT_MAX, INT_MAX},
      {7, 0, INT_MIN, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hero << " " << c.fixed << " " << c.skill);
    EXPECT_EQ(minion_level(c.hero, c.fixed, c.skill), c.want);
  }
}

TEST(ShadowSkillLevel, HalvesHeldToOneToTwentyFour) {
  // clang-format off
  const struct {
    std::int32_t base, summon, want;
  } cases[] = {{7, 9, 7},  {60, 1, 24}, {1, 1, 1},          {45, 3, 23},
               {46, 2, 24}, {-9, -9, 1}, {INT_MAX, INT_MAX, 24}, {INT_MIN, INT_MIN, 1}};
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << " " << c.summon);
    EXPECT_EQ(shadow_skill_level(c.base, c.summon), c.want);
  }
}

TEST(FourThreeFlagTest, EveryConditionCounts) {
  const struct {
    std::int32_t a, b, f1, f2;
    bool flag, want;
  } cases[] = {{4, 3, 0x2, 0x10, false, true},  {4, 3, 0x3, 0x31, false, true},
               {3, 3, 0x2, 0x10, false, false}, {4, 4, 0x2, 0x10, false, false},
               {4, 3, 0x1, 0x10, false, false}, {4, 3, 0x2, 0x20, false, false},
               {4, 3, 0x2, 0x10, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << c.b << c.f1 << c.f2 << c.flag);
    EXPECT_EQ(four_three_flag_test(c.a, c.b, c.f1, c.f2, c.flag), c.want);
  }
}

TEST(ShadowMasterSkills, PlainAttackFirstThenLearnableClassSkills) {
  std::array<std::int32_t, 3> counters = {5, 6, 7};
  const std::vector<std::int32_t> list = {3, 4, 5, 6};
  const auto learn = [](std::int32_t s) { return s != 4; };
  const auto base = [](std::int32_t s) { return s == 5 ? -3 : 2 * s; };
  const std::vector<SkillAtLevel> got = shadow_master_skills(counters, 9, false, list, learn, base);
  // Skill 3: 6 / 2 + 9 / 2 = 7; skill 5: a negative base counts as 1, 0 + 4; skill 6: 6 + 4.
  const std::vector<SkillAtLevel> want = {{0, 1}, {3, 7}, {5, 4}, {6, 10}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(counters, (std::array<std::int32_t, 3>{0, 6, 9}));

  counters = {};
  EXPECT_EQ(shadow_master_skills(counters, -4, true, list, learn, nullptr),
            (std::vector<SkillAtLevel>{{3, 1}, {5, 1}, {6, 1}}));
  EXPECT_EQ(counters[2], 1);
  EXPECT_EQ(stat_map_value({{3, 4}}, 3), 4);
  EXPECT_EQ(stat_map_value({{3, 4}}, 5), 0);
}

// A fight whose hero has a summoning skill of the do-function, summoning "grunt" (class 0); the
// hero is level 20.
struct Summoner {
  explicit Summoner(std::int32_t fn, std::uint32_t seed = 1,
                    std::vector<MonStatsRow> classes = {test::hostile_melee_class(),
                                                        test::ally_class()}) {
    test::FightSetup setup;
    setup.picture = "..........\n..........\n....h.....\n..........\n..........\n";
    rules::Skill s = test::skill_row(kSummon, "Summon", 0, fn);
    s.summon = classes.front().id;
    setup.skills = {s};
    setup.monster_classes = std::move(classes);
    setup.fight_seed = seed;
    setup.hero_seed = seed + 1000;
    setup.skill_levels = std::map<std::int32_t, std::int32_t>{{kSummon, 1}};
    make(setup);
  }
  explicit Summoner(const test::FightSetup& setup) { make(setup); }

  void make(const test::FightSetup& setup) {
    f = test::make_fight(setup);
    f->hero.character.sheet[12] = 20;
  }
  rules::Skill& skill(std::int32_t id = kSummon) {
    return f->game.skills.rows[static_cast<std::size_t>(id)];
  }
  // One minion of the skill at the level at tile (1, 1); its unit id.
  std::int32_t make(std::int32_t cls, std::int32_t level, std::int32_t corpse = -1,
                    std::uint32_t tick = kTick) {
    return f->fight.make_minion(skill(), cls, level, f->fight.calc_env(), 1.1f, 1.1f, tick, corpse);
  }
  Pet& last() { return f->hero.pets.back(); }

  std::unique_ptr<test::FightFixture> f;
};

TEST(MakeMinion, AppendsThePetWithIdsAndOrigin) {
  Summoner s(16);
  s.f->fight.next_unit_id = 40;
  s.f->hero.pet_counter = 6;
  s.f->hero.motion.set_direction(5);
  const std::int32_t id = s.make(0, 3);
  ASSERT_EQ(s.f->hero.pets.size(), 1u);
  const Pet& p = s.last();
  EXPECT_EQ(id, 40);
  EXPECT_EQ(p.monster.id, 40);
  EXPECT_EQ(s.f->fight.next_unit_id, 41);
  EXPECT_EQ(p.pet_id, 7u);
  EXPECT_EQ(s.f->hero.pet_counter, 7u);
  EXPECT_EQ(p.summoning_skill, kSummon);
  EXPECT_EQ(p.summoning_level, 3);
  EXPECT_EQ(p.level, s.f->level_slot);
  EXPECT_EQ(p.monster.motion.x, to_subtile_fixed(1.1f));
  EXPECT_EQ(p.monster.motion.direction, 5);
  EXPECT_EQ(p.monster.mode, "NU");
  // Hero level 20 at skill level 3: 3 + 15.
  EXPECT_EQ(p.monster.stats.level, 18);
  EXPECT_EQ(p.monster.life, 20);
  EXPECT_EQ(p.monster.stats.a1_min, 3);
  EXPECT_EQ(p.monster.stats.a1_max, 5);
  EXPECT_EQ(p.expires, 0u);
  EXPECT_TRUE(s.f->fight.revived_units.empty());
}

// The pet types of the limit tests: row 0 stands first (never limited), "a" and "b" share group
// 2, "c" is group 0.
std::vector<PetTypeRow> limit_types() {
  std::vector<PetTypeRow> rows(4);
  rows[0].pet_type = "first";
  rows[1].pet_type = "a";
  rows[1].group = 2;
  rows[2].pet_type = "b";
  rows[2].group = 2;
  rows[3].pet_type = "c";
  return rows;
}

// Skills 10 to 13 of pet types "a", "b", "c" and "first", each "petmax" 3.
Summoner limit_summoner() {
  test::FightSetup setup;
  const char* types[] = {"a", "b", "c", "first"};
  for (std::int32_t k = 0; k < 4; ++k) {
    rules::Skill s = test::skill_row(kSummon + k, "Summon" + std::to_string(k), 0, 16);
    s.pettype = types[k];
    setup.skills.push_back(s);
  }
  setup.pet_types = limit_types();
  Summoner out(setup);
  for (std::int32_t k = 0; k < 4; ++k) out.skill(kSummon + k).petmax = out.f->formula("3");
  return out;
}

std::vector<std::int32_t> pet_ids(const Fight::Hero& hero) {
  std::vector<std::int32_t> out;
  for (const Pet& p : hero.pets) out.push_back(p.monster.id);
  return out;
}

std::int32_t make_with(Summoner& s, std::int32_t skill) {
  return s.f->fight.make_minion(s.skill(skill), 0, 1, s.f->fight.calc_env(), 1.1f, 1.1f, kTick, -1);
}

TEST(MakeMinion, PetMaxRemovesTheOldestLivingPetOfTheType) {
  Summoner s = limit_summoner();
  s.f->fight.next_unit_id = 1;
  make_with(s, kSummon);      // 1
  make_with(s, kSummon);      // 2
  make_with(s, kSummon + 2);  // 3, type "c"
  make_with(s, kSummon);      // 4
  EXPECT_EQ(pet_ids(s.f->hero), (std::vector<std::int32_t>{1, 2, 3, 4}));
  make_with(s, kSummon);  // 5: three living "a", so the oldest, 1, goes
  EXPECT_EQ(pet_ids(s.f->hero), (std::vector<std::int32_t>{2, 3, 4, 5}));
  s.f->hero.pets[0].leaving = true;  // a leaving pet neither counts nor goes
  make_with(s, kSummon);             // 6: "a" 4 and 5 live, room for one more
  EXPECT_EQ(pet_ids(s.f->hero), (std::vector<std::int32_t>{2, 3, 4, 5, 6}));
  make_with(s, kSummon);  // 7: 4 goes, not the leaving 2
  EXPECT_EQ(pet_ids(s.f->hero), (std::vector<std::int32_t>{2, 3, 5, 6, 7}));

  // The table's first type is never limited.
  for (int i = 0; i < 4; ++i) make_with(s, kSummon + 3);
  EXPECT_EQ(s.f->hero.pets.size(), 9u);
}

TEST(MakeMinion, AGroupTypeRemovesTheOtherTypesOfItsGroupOnly) {
  Summoner s = limit_summoner();
  s.f->fight.next_unit_id = 1;
  make_with(s, kSummon);      // 1 "a"
  make_with(s, kSummon + 2);  // 2 "c", group 0
  make_with(s, kSummon + 3);  // 3 "first"
  make_with(s, kSummon);      // 4 "a"
  s.f->hero.pets.back().leaving = true;
  make_with(s, kSummon + 1);  // 5 "b": the living "a" goes, the leaving one stays
  EXPECT_EQ(pet_ids(s.f->hero), (std::vector<std::int32_t>{2, 3, 4, 5}));
  // A pet whose summoning skill is no row is never removed for its type.
  s.f->hero.pets[1].summoning_skill = 999;
  make_with(s, kSummon);  // 6 "a": "b" goes
  EXPECT_EQ(pet_ids(s.f->hero), (std::vector<std::int32_t>{2, 3, 4, 6}));
}

TEST(MakeMinion, WithoutPetTypeRowsEveryTypeIsLimited) {
  Summoner s = limit_summoner();
  s.f->game.pet_types.clear();
  s.skill(kSummon).petmax = s.f->formula("0");  // at least 1
  s.f->fight.next_unit_id = 1;
  make_with(s, kSummon);
  make_with(s, kSummon);
  EXPECT_EQ(pet_ids(s.f->hero), (std::vector<std::int32_t>{2}));
  // An unknown type with rows present is not limited; "none" and empty never are.
  s.f->game.pet_types = limit_types();
  s.skill(kSummon).pettype = "unknown";
  make_with(s, kSummon);
  s.skill(kSummon).pettype = "none";
  make_with(s, kSummon);
  make_with(s, kSummon);
  EXPECT_EQ(s.f->hero.pets.size(), 4u);
}

TEST(MakeMinion, LifetimesByDoFunction) {
  const struct {
    const char* name;
    std::int32_t fn;
    const char* calc2;
    std::int32_t param1, param2;
    std::uint32_t want;
    bool timed;
  } cases[] = {
      {"15 calc2 frames", 15, "5", 0, 0, kTick + 200, true},
      {"15 at least a frame", 15, "0", 0, 0, kTick + 40, true},
      {"58 calc2 frames", 58, "3", 0, 0, kTick + 120, false},
      {"58 calc2 0 never", 58, "0", 0, 0, 0, false},
      {"60 Param2 24", 60, "0", 0, 24, kTick + 1000, true},
      {"62 Param2 25", 62, "0", 0, 25, kTick + 1600, true},
      {"60 Param2 39", 60, "0", 0, 39, kTick + 1600, true},
      {"62 Param2 40", 62, "0", 0, 40, kTick + 2200, true},
      {"62 Param2 largest", 62, "0", 0, INT_MAX,
       kTick + static_cast<std::uint32_t>(1600ull + (INT_MAX - 25ull) / 15 * 600), true},
      {"144 Param1 frames", 144, "0", 4, 0, kTick + 160, false},
      {"144 at least a frame", 144, "0", -4, 0, kTick + 40, false},
      {"144 Param1 largest wraps", 144, "0", INT_MAX, 0,
       kTick + static_cast<std::uint32_t>(std::uint64_t{INT_MAX} * 40), false},
      {"16 never", 16, "9", 9, 99, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Summoner s(c.fn);
    s.skill().calc[1] = s.f->formula(c.calc2);
    s.skill().param[0] = c.param1;
    s.skill().param[1] = c.param2;
    s.make(0, 1);
    EXPECT_EQ(s.last().expires, c.want);
    EXPECT_EQ(s.last().timed, c.timed);
    EXPECT_EQ(s.last().revived, c.fn == 58);
  }
}

TEST(MakeMinion, FixedLevelsAndTheMonLvlBonus) {
  const struct {
    const char* name;
    std::int32_t fn;
    const char* calc2;
    bool with_rows;
    std::int32_t level, row;  // row: the MonLvl row that adds, -1 none
  } cases[] = {
      {"31 without MonLvl rows", 31, "0", false, 18, -1},
      {"31 at the last row", 31, "0", true, 18, 3},
      {"114 calc2", 114, "2", true, 2, 2},
      {"119 calc2 at least 1", 119, "-5", true, 1, 1},
      {"49 takes the hero's level", 49, "0", true, 20, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Summoner s(c.fn);
    if (c.with_rows) {
      // Row n adds L-AC 100 n and L-TH 1000 n.
      for (std::int32_t n = 0; n < 4; ++n) {
        MonLvlRow r;
        r.ac = {100 * n, 0, 0};
        r.th = {1000 * n, 0, 0};
        s.f->game.mon_levels.push_back(r);
      }
    }
    s.skill().calc[1] = s.f->formula(c.calc2);
    rules::Rng any(1);
    const MonsterStats base = monster_stats_at(s.f->game, 0, 0, any, 0, 1, -1);
    s.make(0, 3);
    const MonsterStats& st = s.last().monster.stats;
    EXPECT_EQ(st.level, c.level);
    const std::int32_t n = std::max(c.row, 0);
    EXPECT_EQ(st.defense, base.defense + (c.row < 0 ? 0 : 100 * n));
    EXPECT_EQ(st.a1_rating, base.a1_rating + (c.row < 0 ? 0 : 1000 * n));
    EXPECT_EQ(st.a2_rating, base.a2_rating + (c.row < 0 ? 0 : 1000 * n));
  }
}

TEST(MakeMinion, LifeRoundsUpAndKeepsTheRemainders) {
  const struct {
    const char* name;
    std::int32_t fn;
    const char* calc1;
    const char* calc3;
    std::int64_t hero_life;
    std::int32_t whole, remainder;
    bool no_life;
  } cases[] = {
      {"the row's life", 16, "0", "0", 0, 20, 0, false},
      {"calc1 percent", 16, "50", "0", 0, 30, 0, false},
      {"a final life of 0", 16, "-100", "0", 0, 1, 0, true},
      {"below 0", 16, "-300", "0", 0, 1, 0, true},
      // 10 % of 256128 / 256 points is 25612 / 256: 101 whole with 244 / 256 missing.
      {"calc3 of the hero", 15, "0", "10", 1000 * 256 + 128, 101, 244, false},
      // A 64-bit maximum life stops at the monster cap.
      {"capped", 15, "0", "100", std::int64_t{1} << 50, 0x7FFFFF, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Summoner s(c.fn);
    s.skill().calc[0] = s.f->formula(c.calc1);
    s.skill().calc[2] = s.f->formula(c.calc3);
    s.f->hero.character.sheet[7] = c.hero_life;
    s.make(0, 1);
    const Monster& m = s.last().monster;
    EXPECT_EQ(m.life, c.whole);
    EXPECT_EQ(m.stats.life, c.whole);
    EXPECT_EQ(m.life_frac, c.remainder);
    EXPECT_EQ(m.max_life_frac, c.remainder);
    EXPECT_EQ(m.no_life, c.no_life);
  }
}

TEST(MakeMinion, KindCountersByRowId) {
  std::vector<MonStatsRow> classes = {test::hostile_melee_class()};
  for (const char* id : {"Hydra", "Raven", "AssassinSentry", "DeathSentry", "BladeCreeper"}) {
    MonStatsRow r = test::hostile_melee_class();
    r.id = id;
    r.difficulty[0].aip[2] = 6;
    classes.push_back(r);
  }
  Summoner s(144, 1, classes);
  s.skill().param[0] = 5;
  s.make(1, 1);
  EXPECT_EQ(s.last().kind_counters, (std::array<std::int32_t, 3>{(kTick + 200) / 40, 0, 0}));

  // The raven draws once more from its own generator than the same row under another id.
  Summoner raven(16, 1, classes);
  Summoner plain(16, 1, classes);
  plain.f->game.mon_stats[2].id = "Crow";
  raven.make(2, 1);
  plain.make(2, 1);
  rules::Rng next = plain.last().monster.rng;
  const std::uint32_t draw = next.next();
  EXPECT_EQ(raven.last().monster.rng, next);
  EXPECT_EQ(raven.last().kind_counters,
            (std::array<std::int32_t, 3>{-1, 7, static_cast<std::int32_t>(draw & 1u)}));
  EXPECT_EQ(plain.last().kind_counters, (std::array<std::int32_t, 3>{}));

  s.skill().srvdofunc = 45;
  s.skill().calc[3] = s.f->formula("4");
  s.make(3, 1);
  EXPECT_EQ(s.last().kind_counters, (std::array<std::int32_t, 3>{kTick / 40, 4, 0}));
  s.skill().calc[3] = s.f->formula("0");
  s.skill().param[0] = -2;
  s.make(4, 1);
  EXPECT_EQ(s.last().kind_counters, (std::array<std::int32_t, 3>{kTick / 40, 1, 0}));
  s.make(5, 1);
  EXPECT_EQ(s.last().kind_counters, (std::array<std::int32_t, 3>{-1, 1, 0}));
}

TEST(MakeMinion, ElementalPassivesSkipWhatThePetResists) {
  // The hero's passive skill 11 gives stat 349 = 10; the summoning skill gives stat 142 = 25.
  test::FightSetup setup;
  rules::Skill summon = test::skill_row(kSummon, "Summon", 0, 31);
  summon.summon = "grunt";
  summon.passivestat[0] = 142;
  rules::Skill passive = test::skill_row(11, "Element", 0, 0);
  passive.passivestat[0] = 349;
  setup.skills = {summon, passive};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{kSummon, 1}, {11, 1}};
  Summoner s(setup);
  s.skill().passivecalc[0] = s.f->formula("25");
  s.skill(11).passivecalc[0] = s.f->formula("10");
  s.make(0, 1);
  const Pet& p = s.last();
  EXPECT_EQ(stat_map_value(p.stat_map, 142), 25);
  EXPECT_EQ(stat_map_value(p.stat_map, 39), 0);
  EXPECT_EQ(p.fire_resistance, 0);
  EXPECT_EQ(p.lightning_resistance, 10);
  EXPECT_EQ(p.cold_resistance, 10);
  EXPECT_EQ(p.poison_resistance, 10);

  // Another do-function takes no elemental passives.
  s.skill().srvdofunc = 16;
  s.make(0, 1);
  EXPECT_EQ(s.last().lightning_resistance, 0);
}

TEST(MakeMinion, StatMapBonusesOnDamageRatingAndDefence) {
  test::FightSetup setup;
  rules::Skill summon = test::skill_row(kSummon, "Summon", 0, 16);
  summon.summon = "grunt";
  summon.passivestat = {111, 25, 19, 119, 31};
  summon.aurastat = {16, 171, 67, 49, 48, -1};
  setup.skills = {summon};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{kSummon, 1}};
  Summoner s(setup);
  const char* passive[] = {"2", "50", "10", "100", "5"};
  const char* aura[] = {"20", "30", "15", "3", "7"};
  for (std::size_t k = 0; k < 5; ++k) {
    s.skill().passivecalc[k] = s.f->formula(passive[k]);
    s.skill().aurastatcalc[k] = s.f->formula(aura[k]);
  }
  s.make(0, 1);
  const Pet& p = s.last();
  const MonsterStats& st = p.monster.stats;
  // 3 to 5 raised by 2, then by half.
  EXPECT_EQ(p.base_damage, (std::array<std::int32_t, 2>{5, 7}));
  EXPECT_EQ(st.a1_min, 7);
  EXPECT_EQ(st.a1_max, 10);
  EXPECT_EQ(p.damage_percent, 50);
  // Rating 40 + 10, doubled.
  EXPECT_EQ(p.base_attack_rating, 50);
  EXPECT_EQ(st.a1_rating, 100);
  EXPECT_EQ(p.attack_rating_percent, 100);
  // Defence 10 + 5, raised by 50 percent.
  EXPECT_EQ(st.defense, 22);
  EXPECT_EQ(p.walk_speed_bonus, 15);
  EXPECT_EQ(p.stat_48, 7);
  EXPECT_EQ(p.stat_49, 7);
}

// Rows with looks for the pins: class 0 "grunt" lists two options for components 0 and 3 and
// wears a short sword from its MonEquip row; 363 and 364 are the skeletons.
test::FightSetup pin_setup(std::int32_t fn, std::uint32_t seed) {
  test::FightSetup setup;
  setup.picture = "..........\n..........\n....h.....\n..........\n..........\n";
  std::vector<MonStatsRow> rows(365, test::ally_class());
  rows[0] = test::hostile_melee_class();
  rows[0].difficulty[0].max_hp = 40;
  for (const std::size_t j : {std::size_t{0}, std::size_t{3}}) {
    rows[0].component_choices[j] = {"lit", "med"};
    rows[0].component_choice_count[j] = 2;
  }
  rows[363].id = "skeleton";
  rows[363].component_choices[1] = {"a", "b", "c"};
  rows[363].component_choice_count[1] = 3;
  setup.monster_classes = rows;
  MonEquipRow equip;
  equip.monster = 0;
  equip.oninit = true;
  equip.item = {"ssd ", "    ", "    "};
  equip.loc = {4, 0, 0};
  setup.mon_equip = {equip};
  rules::Skill summon = test::skill_row(kSummon, "Summon", 0, fn);
  summon.summon = "grunt";
  summon.max_dam = 0;
  setup.skills = {summon, test::skill_row(11, "Skeleton Mastery", 0, 0)};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{kSummon, 4}, {11, 2}};
  setup.fight_seed = seed;
  setup.hero_seed = seed + 100;
  return setup;
}

TEST(MakeMinion, GeneratorPinsByDoFunction) {
  const struct {
    std::int32_t fn, cls;
    int play_draws, hero_draws, pet_draws;
    bool revive;
  } cases[] = {
      // One play draw seeds the pet {draw, 666}; the short sword takes two more. The pet's own
      // generator rolls the two components, the life and the equipment pick.
      {15, 0, 3, 0, 4, false},
      // The skeleton's look rolls the shield from the hero's generator (skill level 4); its row
      // has one component and no equipment.
      {31, 363, 1, 1, 2, false},
      // A revive copies the corpse's generator, rolls its life and the pick from it and seeds
      // the sword from the play generator.
      {58, 0, 2, 0, 2, true},
      {60, 0, 3, 0, 4, false},
      {62, 0, 3, 0, 4, false},
      {144, 0, 3, 0, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fn);
    Summoner s(pin_setup(c.fn, 21));
    s.skill().calc[1] = s.f->formula("2");
    std::int32_t corpse = -1;
    const rules::Rng corpse_rng(77, 5);
    if (c.revive) {
      Monster dead;
      dead.class_id = 0;
      dead.stats.level = 3;
      dead.rng = corpse_rng;
      dead.variant = 2;
      dead.life = 0;
      dead.mode = "DD";
      s.f->fight.monsters.push_back(dead);
      corpse = static_cast<std::int32_t>(s.f->fight.monsters.size() - 1);
    }
    const rules::Rng play = s.f->rng;
    const rules::Rng hero = s.f->hero.rng;
    s.make(c.cls, 4, corpse);
    EXPECT_EQ(s.f->rng, test::advanced(play, c.play_draws));
    EXPECT_EQ(s.f->hero.rng, test::advanced(hero, c.hero_draws));
    const Pet& p = s.last();
    rules::Rng first = play;
    const rules::Rng start = c.revive ? corpse_rng : rules::Rng(first.next(), 666);
    EXPECT_EQ(p.monster.rng, test::advanced(start, c.pet_draws));
    EXPECT_EQ(p.look, c.revive ? 2 : 0);
    EXPECT_EQ(p.revived, c.revive);
  }
}

// Skills of the own-skill tests: 12 "Fire" with a missile, 13 "Ward" an aura, 14 "Raise" that
// summons, 15 "HydraMissile".
test::FightSetup own_skill_setup(std::int32_t fn) {
  test::FightSetup setup;
  rules::Skill summon = test::skill_row(kSummon, "Summon", 0, fn);
  summon.summon = "grunt";
  summon.sumskill = {"Fire", "Ward", "", "", ""};
  rules::Skill fire = test::skill_row(12, "Fire", 0, 0);
  fire.srvmissile = "firebolt";
  rules::Skill ward = test::skill_row(13, "Ward", 0, 0);
  ward.aura = true;
  rules::Skill raise = test::skill_row(14, "Raise", 0, 16);
  raise.summon = "grunt";
  setup.skills = {summon, fire, ward, raise, test::skill_row(15, "HydraMissile", 0, 0)};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{kSummon, 1}, {13, 6}};
  std::vector<MonStatsRow> rows = {test::hostile_melee_class(), test::ally_class()};
  rows[0].skill[0] = "Fire";
  rows[0].skill_level[0] = 3;
  rows[0].skill_mode[0] = "S2";
  rows[0].skill[1] = "Ward";  // level 0: not learnt
  setup.monster_classes = rows;
  return setup;
}

Summoner own_skill_summoner(std::int32_t fn) {
  Summoner s(own_skill_setup(fn));
  s.f->game.missiles["firebolt"] = MissilesRow{};
  s.skill().sumsk_calc[0] = s.f->formula("3");
  s.skill().sumsk_calc[1] = s.f->formula("2");
  return s;
}

TEST(MakeMinion, OwnAuraAndEventSkills) {
  Summoner s = own_skill_summoner(16);
  s.make(0, 4);
  EXPECT_EQ(s.last().event_skill, 12);
  EXPECT_EQ(s.last().event_skill_level, 3);
  EXPECT_EQ(s.last().aura_skill, 13);
  EXPECT_EQ(s.last().aura_level, 2);
  EXPECT_EQ(s.last().missile_skill, -1);

  // A missile summon keeps its event skill empty and shoots its first missile skill instead.
  s.skill().srvdofunc = 45;
  s.skill().sumskill = {"Ward", "Fire", "", "", ""};
  s.skill().sumsk_calc[1] = s.f->formula("0");
  s.skill().param[0] = 5;
  s.make(0, 4);
  EXPECT_EQ(s.last().event_skill, -1);
  EXPECT_EQ(s.last().missile_skill, 12);
  EXPECT_EQ(s.last().missile_skill_level, 1);
  EXPECT_EQ(s.last().shot_count, 5);
  EXPECT_EQ(s.f->fight.summon_missile_skill(s.skill()), 12);
  EXPECT_TRUE(s.f->fight.skill_summons(s.skill()));
  s.skill().sumskill = {"Ward", "Raise", "", "", ""};
  EXPECT_EQ(s.f->fight.summon_missile_skill(s.skill()), -1);
  EXPECT_FALSE(s.f->fight.skill_summons(s.skill()));

  // The heads take "HydraMissile" at the summoning level.
  s.skill().srvdofunc = 144;
  s.make(0, 4);
  EXPECT_EQ(s.last().event_skill, 15);
  EXPECT_EQ(s.last().event_skill_level, 4);
}

TEST(MakeMinion, ShadowsLearnTheirRowsSkillsAndTheMasterTheHeros) {
  Summoner s = own_skill_summoner(49);
  s.skill().sumskill = {"", "", "", "", ""};
  s.f->game.skills.class_skill_ids[0] = {13, 14};
  s.f->game.mon_stats[0].id = "ShadowMaster";
  s.make(0, 4);
  const Pet& m = s.last();
  EXPECT_TRUE(m.shadow);
  EXPECT_EQ(m.monster.stats.level, 20);
  EXPECT_EQ(m.skill_cursor, 0);
  EXPECT_EQ(m.kind_counters, (std::array<std::int32_t, 3>{0, 0, 4}));
  // The row's skill at its level with its mode, the plain attack, then the class skill it may
  // learn ("Raise" summons the shadow's own row) at base 6 / 2 + 4 / 2.
  ASSERT_EQ(m.skills.size(), 3u);
  EXPECT_EQ(m.skills[0].skill, 12);
  EXPECT_EQ(m.skills[0].level, 3);
  EXPECT_EQ(m.skills[0].monster_mode, 9);
  EXPECT_EQ(m.skills[1].skill, 0);
  EXPECT_EQ(m.skills[1].level, 1);
  EXPECT_EQ(m.skills[2].skill, 13);
  EXPECT_EQ(m.skills[2].level, 5);

  s.f->game.mon_stats[0].id = "ShadowWarrior";
  s.make(0, -3);
  EXPECT_EQ(s.last().kind_counters, (std::array<std::int32_t, 3>{0, 0, 1}));
  EXPECT_EQ(s.last().skills.size(), 1u);
  EXPECT_EQ(s.last().skill_cursor, -1);
}

TEST(MakeMinion, HostileTableValuesStayDefined) {
  std::vector<MonStatsRow> classes = {test::hostile_melee_class()};
  MonStatsRow& row = classes[0];
  row.id = "Raven";
  for (auto& d : row.difficulty) {
    d.min_hp = INT_MAX;
    d.max_hp = INT_MAX;
    d.ac = INT_MAX;
    d.a1_min_d = INT_MAX;
    d.a1_max_d = INT_MIN;
    d.a1_th = INT_MAX;
    d.aip[2] = INT_MAX;
    d.resist = {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX};
  }
  row.damageregen = 4095;
  for (const std::int32_t fn : {15, 31, 60, 62, 114, 115, 144}) {
    SCOPED_TRACE(fn);
    Summoner s(fn, 3, classes);
    s.skill().passivestat = {111, 25, 19, 119, 31};
    s.skill().aurastat = {16, 171, 7, 76, 39, -1};
    for (std::size_t k = 0; k < 5; ++k) {
      s.skill().passivecalc[k] = s.f->formula("2147483647");
      s.skill().aurastatcalc[k] = s.f->formula("2147483647");
    }
    s.skill().calc[0] = s.f->formula("2147483647");
    s.skill().calc[1] = s.f->formula("2147483647");
    s.skill().calc[2] = s.f->formula("2147483647");
    s.skill().param = {INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0};
    s.skill().sumumod = INT_MAX;
    s.f->hero.character.sheet[7] = INT64_MAX;
    MonLvlRow lv;
    lv.ac = {INT_MAX, INT_MAX, INT_MAX};
    lv.th = {INT_MAX, INT_MAX, INT_MAX};
    s.f->game.mon_levels = {lv};
    s.make(0, INT_MAX);
    const Monster& m = s.last().monster;
    EXPECT_GE(m.life, 1);
    EXPECT_LE(m.life, 0x7FFFFF);
    EXPECT_TRUE(m.mods.empty());
  }
}

}  // namespace
}  // namespace krv::game
