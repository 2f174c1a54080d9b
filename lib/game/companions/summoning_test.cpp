#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/companions/minion_creation.hpp"
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/fight/loot.hpp"
#include "game/level/collision.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "support/ascii_level.hpp"
#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

using Pet = Fight::Hero::Pet;

constexpr std::int32_t kSummon = 10;
constexpr std::uint32_t kTick = 8000;

float centre(std::int32_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; }

TEST(SkillSummons, ByDoFunctionAndClass) {
  test::FightSetup setup;
  auto f = test::make_fight(setup);
  // clang-format off
  const struct {
    std::int32_t fn;
    const char* summon;
    const char* pettype;
    bool want;
  } cases[] = {
      {58, "", "", true},           {58, "nobody", "", true},      {15, "grunt", "", true},
      {16, "GRUNT", "", true},      {31, "grunt", "", true},       {49, "grunt", "", true},
      {56, "grunt", "", true},      {57, "grunt", "", true},       {60, "grunt", "", true},
      {62, "grunt", "", true},      {114, "grunt", "", true},      {115, "grunt", "", true},
      {144, "grunt", "", true},     {15, "", "", false},           {15, "nobody", "", false},
      {119, "grunt", "spiritwolf", true}, {119, "grunt", "fenris", true},
      {119, "grunt", "grizzly", true},    {119, "grunt", "totem", true},
      {119, "grunt", "spiritwolf2", false}, {119, "grunt", "", false},
      {45, "grunt", "", false},     {20, "grunt", "", false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fn << " " << c.summon << " " << c.pettype);
    rules::Skill s = test::skill_row(kSummon, "S", 0, c.fn);
    s.summon = c.summon;
    s.pettype = c.pettype;
    EXPECT_EQ(f->fight.skill_summons(s), c.want);
  }
}

// Dead monsters of class 0 at the markers; '+' marks a query point. Units and queries stand on
// their sub-tile's corner, so whole-tile distances are exact.
struct CorpseScene {
  explicit CorpseScene(std::string picture, std::int32_t level_id = 2) {
    test::FightSetup setup;
    setup.picture = std::move(picture);
    setup.level_id = level_id;
    setup.marker_monsters = {{'a', {0}}, {'b', {0}}, {'c', {0}}, {'d', {0}}};
    f = test::make_fight(setup);
    for (const auto& [marker, index] : f->marker_index) {
      Monster& m = f->fight.monsters[index];
      const SubtilePoint p = f->level.at(marker);
      m.motion.x = p.x * 65536;
      m.motion.y = p.y * 65536;
      m.life = 0;
      m.mode = "DD";
    }
  }
  std::int32_t nearest(char query = '+', std::int32_t kind = 0) const {
    const SubtilePoint p = f->level.at(query);
    return f->fight.nearest_corpse(static_cast<float>(p.x) / 5.0f, static_cast<float>(p.y) / 5.0f,
                                   kind);
  }
  std::int32_t index(char marker) { return static_cast<std::int32_t>(f->marker_index.at(marker)); }

  std::unique_ptr<test::FightFixture> f;
};

TEST(NearestCorpse, StrictlyWithinTwoTilesFirstOnTies) {
  // 'a' and 'b' lie 1 tile from '+'; 'c' and 'b' lie exactly 2 tiles from '*'; 'd' 1 tile
  // from '='.
  CorpseScene s(
      "a....+....b.........d....\n"
      ".........................\n"
      ".........................\n"
      ".........................\n"
      ".........................\n"
      "....................=....\n"
      ".........................\n"
      ".........................\n"
      ".........................\n"
      ".........................\n"
      "c.........*..............\n");
  EXPECT_EQ(s.nearest(), s.index('a'));
  s.f->monster('a').corpse_used = true;
  EXPECT_EQ(s.nearest(), s.index('b'));
  s.f->monster('b').corpse_raised = true;
  EXPECT_EQ(s.nearest(), -1);
  EXPECT_EQ(s.nearest('*'), -1);
  EXPECT_EQ(s.nearest('='), s.index('d'));
  // A living monster, or one not lying in "DD", is no corpse.
  s.f->monster('d').life = 1;
  EXPECT_EQ(s.nearest('='), -1);
  s.f->monster('d').life = 0;
  s.f->monster('d').mode = "NU";
  EXPECT_EQ(s.nearest('='), -1);
}

TEST(NearestCorpse, StartKindsAskTheCorpsesRow) {
  const struct {
    const char* name;
    std::int32_t kind;
    bool sel, mark, revive, town;
    bool want;
  } cases[] = {
      {"other kinds take any corpse", 0, false, false, false, false, true},
      {"other kinds in town too", 16, false, false, false, true, true},
      {"15 selectable and marked", 15, true, true, false, false, true},
      {"15 unmarked", 15, true, false, false, false, false},
      {"15 in town", 15, true, true, false, true, false},
      {"17 selectable", 17, true, false, false, false, true},
      {"17 not selectable", 17, false, true, true, false, false},
      {"21 revivable", 21, true, true, true, false, true},
      {"21 without revive", 21, true, true, false, false, false},
      {"21 in town", 21, true, true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CorpseScene s("a....+\n", c.town ? 1 : 2);
    MonStatsRow& row = s.f->game.mon_stats[0];
    row.corpse_sel = c.sel;
    row.corpse_mark = c.mark;
    row.revive = c.revive;
    row.m_wl = true;
    row.switchai = true;
    EXPECT_EQ(s.nearest('+', c.kind) == s.index('a'), c.want);
    EXPECT_EQ(s.f->fight.corpse_fits_skill(c.kind, s.f->monster('a')), c.want);
  }
}

// A summoning fight on open floor with one populated room; the hero at 'h'.
struct SummonScene {
  explicit SummonScene(std::int32_t fn, std::int32_t level_id = 2, std::uint32_t seed = 1) {
    test::FightSetup setup;
    setup.picture =
        "......................\n"
        "......................\n"
        "......................\n"
        "......................\n"
        "......................\n"
        "..h...........+.......\n"
        "......................\n"
        "......................\n"
        "......................\n"
        "......................\n"
        "......................\n"
        "......................\n";
    setup.level_id = level_id;
    rules::Skill s = test::skill_row(kSummon, "Summon", 0, fn);
    s.summon = "grunt";
    setup.skills = {s};
    std::vector<MonStatsRow> classes = {test::hostile_melee_class(), test::ally_class(),
                                        test::hostile_melee_class()};
    classes[2].id = "third";
    setup.monster_classes = classes;
    setup.fight_seed = seed;
    setup.hero_seed = seed + 7;
    setup.skill_levels = std::map<std::int32_t, std::int32_t>{{kSummon, 2}};
    f = test::make_fight(setup);
    f->hero.character.sheet[12] = 12;
    const std::size_t room = test::add_room(f->level.level, 0, 0, 5, 3);
    Spawning::LevelState& state = f->fight.spawning.state_of(f->level.level);
    state.populated.assign(room + 1, true);
    state.room_rngs.assign(room + 1, rules::Rng(5));
  }
  rules::Skill& skill() { return f->game.skills.rows[kSummon]; }
  SubtilePoint point() const { return f->level.at('+'); }
  void summon(std::int32_t level = 2) {
    f->fight.summon(skill(), level, centre(point().x), centre(point().y), kTick);
  }
  std::vector<Pet>& pets() { return f->hero.pets; }

  std::unique_ptr<test::FightFixture> f;
};

SubtilePoint pet_subtile(const Pet& p) {
  return {p.monster.motion.x >> 16, p.monster.motion.y >> 16};
}

TEST(Summon, RingOfTwelveSharesTheFirstUnitIdAndFacesTheCentre) {
  SummonScene s(62);
  s.f->fight.next_unit_id = 30;
  s.summon();
  ASSERT_EQ(s.pets().size(), 12u);
  const SubtilePoint c = s.point();
  // clang-format off
  const std::array<std::array<std::int32_t, 2>, 12> offsets = {
      {{-1, -4}, {1, -4}, {3, -3}, {4, -1}, {4, 1}, {3, 3}, {-1, 4}, {1, 4}, {-3, 3}, {-4, -1},
       {-4, 1}, {-3, -3}}};
  // clang-format on
  for (std::size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const Pet& p = s.pets()[i];
    const SubtilePoint at = pet_subtile(p);
    EXPECT_EQ(at, (SubtilePoint{c.x + offsets[i][0], c.y + offsets[i][1]}));
    EXPECT_EQ(p.monster.group_id, 30);
    EXPECT_TRUE(p.timed);
    const auto dir = static_cast<std::uint8_t>(rules::direction_to(at.x, at.y, c.x, c.y));
    EXPECT_EQ(p.monster.motion.facing, dir);
    EXPECT_EQ(p.monster.motion.wanted_facing, dir);
    EXPECT_EQ(p.monster.motion.direction, anim_direction(dir, 16));
  }
}

TEST(Summon, NoRingAndNoHeadsInTown) {
  for (const std::int32_t fn : {62, 144}) {
    SCOPED_TRACE(fn);
    SummonScene s(fn, 1);
    const rules::Rng before = s.f->rng;
    s.summon();
    EXPECT_TRUE(s.pets().empty());
    EXPECT_EQ(s.f->rng, before);
  }
}

TEST(Summon, ThreeHeadsOfConsecutiveClassesOnTheFan) {
  SummonScene s(144);
  s.summon();
  ASSERT_EQ(s.pets().size(), 3u);
  const SubtilePoint c = s.point();
  const std::array<SubtilePoint, 3> want = {{{c.x - 1, c.y - 1}, {c.x, c.y}, {c.x + 1, c.y - 1}}};
  for (std::int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.pets()[static_cast<std::size_t>(i)].monster.class_id, i);
    EXPECT_EQ(pet_subtile(s.pets()[static_cast<std::size_t>(i)]),
              want[static_cast<std::size_t>(i)]);
  }
}

TEST(Summon, CorpseSkillsMarkTheCorpseEvenWhenNothingIsMade) {
  // No corpse: nothing.
  SummonScene s(16);
  s.skill().target_corpse = true;
  s.summon();
  EXPECT_TRUE(s.pets().empty());

  // A corpse, but the skill names no class: the corpse is used up all the same.
  Monster corpse = s.f->fight.monsters.empty() ? Monster{} : s.f->fight.monsters[0];
  corpse.class_id = 1;
  corpse.life = 0;
  corpse.mode = "DD";
  corpse.motion.x = fixed_from_subtile(s.point().x + 2);
  corpse.motion.y = fixed_from_subtile(s.point().y);
  corpse.stats.level = 4;
  s.f->fight.monsters.push_back(corpse);
  s.skill().summon = "nobody";
  s.summon();
  EXPECT_TRUE(s.pets().empty());
  EXPECT_TRUE(s.f->fight.monsters.back().corpse_used);

  // A revive takes the corpse's own class and its place, whatever "summon" names.
  s.f->fight.monsters.back().corpse_used = false;
  s.skill().srvdofunc = 58;
  s.skill().summon = "grunt";
  s.f->fight.next_unit_id = 50;
  s.summon();
  ASSERT_EQ(s.pets().size(), 1u);
  const Pet& p = s.pets()[0];
  EXPECT_EQ(p.monster.class_id, 1);
  EXPECT_TRUE(p.revived);
  EXPECT_EQ(p.monster.side, 2);
  EXPECT_EQ(pet_subtile(p), (SubtilePoint{s.point().x + 2, s.point().y}));
  EXPECT_EQ(s.f->fight.revived_units,
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{50, s.f->hero.unit_id}}));
  EXPECT_TRUE(s.f->fight.monsters.back().corpse_used);
}

TEST(Summon, LineOfTwoMissilesNeedsCalc2OfFour) {
  for (const char* calc2 : {"3", "6"}) {
    SCOPED_TRACE(calc2);
    SummonScene s(60);
    s.skill().calc[1] = s.f->formula(calc2);
    s.skill().srvmissilea = "wall";
    MissilesRow row;
    row.range = 10;
    row.lev_range = 2;
    s.f->game.missiles["wall"] = row;
    s.f->fight.next_unit_id = 70;
    s.summon();
    ASSERT_EQ(s.pets().size(), 1u);
    const bool line = std::string(calc2) == "6";
    ASSERT_EQ(s.f->fight.new_missiles.size(), line ? 2u : 0u);
    if (!line) continue;
    const SubtilePoint c = s.point();
    const SubtilePoint h = s.f->level.at('h');
    // The ends lie across the line from the hero: (c.x + (c.y - h.y), c.y - (c.x - h.x)) and back.
    const std::array<SubtilePoint, 2> ends = {
        {{c.x + (c.y - h.y), c.y - (c.x - h.x)}, {c.x - (c.y - h.y), c.y + (c.x - h.x)}}};
    for (std::size_t i = 0; i < 2; ++i) {
      const Missile& m = s.f->fight.new_missiles[i];
      ASSERT_TRUE(m.aim_point.has_value());
      EXPECT_FLOAT_EQ(m.aim_point->x, centre(ends[i].x));
      EXPECT_FLOAT_EQ(m.aim_point->y, centre(ends[i].y));
      EXPECT_EQ(m.skill_param, 3);
      EXPECT_EQ(m.target_id, 70);
      EXPECT_EQ(m.cell_x, c.x);
      EXPECT_EQ(m.cell_y, c.y);
    }
  }
}

TEST(SummonWalkingTo, GivesTheNewPetAWalkOrder) {
  SummonScene s(44);
  s.f->fight.summon_walking_to(s.skill(), 2, 1.05f, 0.95f, 3.3f, 2.1f, 9, kTick);
  ASSERT_EQ(s.pets().size(), 1u);
  const Pet& p = s.pets()[0];
  EXPECT_TRUE(p.walk_order);
  EXPECT_EQ(p.walk_from, (std::array<std::int32_t, 2>{5, 4}));
  EXPECT_EQ(p.walk_to, (std::array<std::int32_t, 2>{16, 10}));
  EXPECT_EQ(p.monster.stats.level, 9);
  EXPECT_EQ(pet_subtile(p), (SubtilePoint{5, 4}));
  s.skill().summon = "nobody";
  s.f->fight.summon_walking_to(s.skill(), 2, 1.0f, 1.0f, 3.0f, 2.0f, 9, kTick);
  EXPECT_EQ(s.pets().size(), 1u);
}

TEST(HeroCastSummon, RefusesWhatCannotBeCastElseStartsMode10) {
  SummonScene s(16);
  const SubtilePoint c = s.point();
  EXPECT_FALSE(s.f->fight.hero_cast_summon(999, centre(c.x), centre(c.y), kTick));
  s.skill().summon = "nobody";
  EXPECT_FALSE(s.f->fight.hero_cast_summon(kSummon, centre(c.x), centre(c.y), kTick));
  s.skill().summon = "grunt";
  s.skill().target_corpse = true;
  EXPECT_FALSE(s.f->fight.hero_cast_summon(kSummon, centre(c.x), centre(c.y), kTick));
  EXPECT_EQ(s.f->hero.mode, -1);
}

TEST(Summon, GolemTakesTheNearestGroundItem) {
  SummonScene s(57);
  Loot loot;
  loot.ground_level = s.f->level_slot;
  s.f->fight.loot = &loot;
  const SubtilePoint c = s.point();
  const auto ground = [&](const std::string& code, float dx) {
    GroundItem g;
    g.item = test::backpack_item(code, 0, 0, 1);
    g.x = centre(c.x) + dx;
    g.y = centre(c.y);
    loot.ground_items.push_back(g);
  };
  ground("xyz", 0.0f);    // no base item: never a golem
  ground("qui", 1.0f);    // exactly 1 tile away: too far
  ground("ssd", 0.85f);   // the nearest within 1 tile
  ground("qui", -0.86f);  // a little farther
  EXPECT_EQ(s.f->fight.nearest_golem_item(centre(c.x), centre(c.y)), 2);
  s.summon();
  ASSERT_EQ(s.pets().size(), 1u);
  ASSERT_EQ(loot.ground_items.size(), 3u);
  EXPECT_EQ(loot.ground_items[2].item.code, "qui");
  EXPECT_FALSE(s.f->fight.golem_item.has_value());
  EXPECT_EQ(pet_subtile(s.pets()[0]), (SubtilePoint{c.x + 4, c.y}));

  // An item on the point's own sub-tile wins at once; another level's list gives none.
  ground("qui", 0.05f);
  EXPECT_EQ(s.f->fight.nearest_golem_item(centre(c.x), centre(c.y)), 3);
  const Level other;
  loot.ground_level = &other;
  EXPECT_EQ(s.f->fight.nearest_golem_item(centre(c.x), centre(c.y)), -1);
  s.summon();
  EXPECT_EQ(s.pets().size(), 1u);
}

// Two fights from one seed summon the same pets with the same draws.
TEST(Summon, SameSeedsSameMinions) {
#ifdef __SANITIZE_ADDRESS__
  constexpr std::uint32_t kSeedStep = 10;
#else
  constexpr std::uint32_t kSeedStep = 1;
#endif
  for (std::uint32_t seed = 0; seed < 1000; seed += kSeedStep) {
    for (const std::int32_t fn : {16, 62, 144}) {
      SummonScene a(fn, 2, seed);
      SummonScene b(fn, 2, seed);
      a.summon();
      b.summon();
      ASSERT_EQ(a.pets().size(), b.pets().size());
      for (std::size_t i = 0; i < a.pets().size(); ++i) {
        ASSERT_EQ(a.pets()[i].monster, b.pets()[i].monster) << seed << " " << fn;
        ASSERT_EQ(a.pets()[i].expires, b.pets()[i].expires);
        ASSERT_EQ(a.pets()[i].stat_map, b.pets()[i].stat_map);
      }
      ASSERT_EQ(a.f->rng, b.f->rng) << seed;
      ASSERT_EQ(a.f->hero.rng, b.f->hero.rng) << seed;
    }
  }
}

}  // namespace
}  // namespace krv::game
