#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/log/log.hpp"
#include "game/companions/merc_values.hpp"
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/line_motion.hpp"
#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"
#include "support/log_capture.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kArrowSkill = 10;

// A mercenary class and a copy of it named "roguehire", which engages from 6 tiles.
std::vector<MonStatsRow> merc_classes() {
  std::vector<MonStatsRow> rows = {test::hostile_melee_class(), test::ally_class(),
                                   test::hostile_melee_class()};
  rows[2].id = "roguehire";
  return rows;
}

// The mercenary stands at 'm'; the monster 'a' is 5 tiles east of it, 'b' one tile east.
struct MercScene {
  explicit MercScene(std::int32_t cls = 0, std::uint32_t seed = 7) {
    test::FightSetup setup;
    setup.picture =
        "..................................................\n"
        "..h...............................................\n"
        "..................................................\n"
        "..................................................\n"
        "...m....b...................a.....................\n"
        "..................................................\n"
        "..................................................\n"
        "..................................................\n"
        "..................................................\n"
        "..................................................\n";
    setup.monster_classes = merc_classes();
    setup.marker_monsters = {{'a', {0, MonsterRank::kNormal}}, {'b', {0, MonsterRank::kNormal}}};
    rules::Skill arrow = test::skill_row(kArrowSkill, "Arrow", 0, 110);
    setup.skills = {arrow, test::skill_row(8, "Cry", 0, 0)};
    f = test::make_fight(setup);
    MissilesRow magic;
    magic.name = "magicarrow";
    magic.vel = 16;
    magic.range = 10;
    f->game.missiles["magicarrow"] = magic;
    merc = &test::add_mercenary(*f, cls, f->level.at('m'), seed);
    set_cof("A1", 256, 40, 20);
    set_cof("GH", 256, 8, -1);
    set_cof("NU", 256, 8, -1);
    set_cof("WL", 256, 8, -1);
    set_cof("RN", 256, 8, -1);
  }
  void set_cof(std::string_view mode, std::int32_t speed, std::int32_t frames,
               std::int32_t action) {
    CofInfo& info = test::unit_cof_entry(f->game, merc->graphics, mode);
    info.anim_speed = speed;
    info.anim_frames = frames;
    info.action_frame = action;
  }
  void turn(std::uint32_t tick, bool peaceful = false) {
    f->fight.merc_turn(tick, 1.0f, crowd, peaceful);
    if (f->hero.mercenary) merc = &*f->hero.mercenary;
  }
  std::int32_t target(char marker) const {
    return static_cast<std::int32_t>(f->marker_index.at(marker));
  }
  Fight::Hero::MercTurn& state() { return f->hero.mercenary_turn; }

  std::unique_ptr<test::FightFixture> f;
  Monster* merc = nullptr;
  Crowd crowd;
};

TEST(MercTurn, DyingEndsOnlyAtTheModeEnd) {
  MercScene s;
  s.merc->mode = "DT";
  s.state().mode_end = 1000;
  set_log_level(kLogInfo);
  test::StreamCapture out(1);
  s.turn(999);
  ASSERT_TRUE(s.f->hero.mercenary);
  EXPECT_EQ(s.state().died, 0);
  s.turn(1000);
  EXPECT_FALSE(s.f->hero.mercenary);
  EXPECT_EQ(s.state().died, 1);
  const std::string printed = out.finish();
  EXPECT_NE(printed.find("the merc died\n"), std::string::npos) << printed;
}

TEST(MercTurn, KnockBackThenHitRecoveryThenStanding) {
  MercScene s;
  const float x = from_subtile_fixed(s.merc->motion.x);
  const float y = from_subtile_fixed(s.merc->motion.y);
  s.merc->mode = "KB";
  s.merc->mode_end_tick = 100;
  s.merc->leap_from_x = s.merc->leap_to_x = x;
  s.merc->leap_from_y = s.merc->leap_to_y = y;
  s.turn(80, true);
  EXPECT_EQ(s.merc->mode, "KB");
  s.turn(120, true);
  ASSERT_EQ(s.merc->mode, "GH");
  const std::uint32_t end = 120 + static_cast<std::uint32_t>(hit_recovery_time(
                                      test::unit_cof_entry(s.f->game, s.merc->graphics, "GH"),
                                      s.f->fight.merc_fighter().hit_recovery_bonus));
  EXPECT_EQ(s.state().mode_end, end);
  EXPECT_GT(end, 160u);
  s.turn(end - 1, true);
  EXPECT_EQ(s.merc->mode, "GH");
  s.turn(end, true);
  EXPECT_NE(s.merc->mode, "GH");
  EXPECT_EQ(s.merc->motion.mode_start_tick, end);  // stood up, then decided at once
}

TEST(MercTurn, OneArrowPerAttackChoice) {
  MercScene s;
  s.f->hero.mercenary_items = {test::worn_item("ssd", 4, 4)};
  s.f->hero.mercenary_items[0].stats = {{157, 0, 3}};  // magic arrows at level 3
  Fight::Hero::MercTurn& t = s.state();
  t.target = s.target('a');
  t.skill = kArrowSkill;
  t.skill_level = 2;
  s.f->fight.set_merc_mode("A1", 1000);
  t.attack_done = 0;
  const std::uint32_t event = t.event_time;
  ASSERT_TRUE(t.event_time_set);
  EXPECT_EQ(event, 1000 + action_frame_delay(s.f->game, *s.merc, "A1"));
  ASSERT_GT(t.mode_end, event + 400);
  for (std::uint32_t tick = 1000; tick < t.mode_end; tick += 20) {
    s.turn(tick);
    EXPECT_EQ(s.f->fight.missiles.size(), tick < event ? 0u : 1u) << tick;
  }
  ASSERT_EQ(s.f->fight.missiles.size(), 1u);
  const Missile& m = s.f->fight.missiles[0];
  EXPECT_EQ(m.row, &s.f->game.missiles.at("magicarrow"));
  EXPECT_EQ(m.level, 3);
  EXPECT_TRUE(m.by_mercenary);
  EXPECT_TRUE(m.hero_side);
  EXPECT_EQ(m.owner_hero, s.f->hero.unit_id);
  EXPECT_GE(m.start_tick, event);
  EXPECT_EQ(m.end_tick, m.start_tick + 10 * 40);
  const float speed = static_cast<float>(velocity_at_level(16, 0, 3, -1)) * 5.0f / 4096.0f;
  EXPECT_NEAR(std::hypot(m.vx, m.vy), speed, 1e-4f);
  EXPECT_GT(m.vx, 0.0f);  // toward the target, east
}

TEST(MercTurn, ArrowSkillWithoutArrowsHitsOnlyInReach) {
  for (const char marker : {'a', 'b'}) {
    SCOPED_TRACE(marker);
    MercScene s;
    Fight::Hero::MercTurn& t = s.state();
    t.target = s.target(marker);
    t.skill = kArrowSkill;
    s.f->fight.set_merc_mode("A1", 0);
    t.attack_done = 0;
    Monster& target = s.f->fight.monsters[static_cast<std::size_t>(t.target)];
    target.motion = s.merc->motion;
    if (marker == 'a') target.motion.x += 8 << 16;  // 1.6 tiles away
    const std::int32_t attacker_before = target.last_attacker;
    s.turn(t.event_time);
    EXPECT_EQ(t.attack_done, 1);
    EXPECT_TRUE(s.f->fight.missiles.empty());
    // Only the monster in reach is attacked.
    EXPECT_EQ(target.last_attacker != attacker_before, marker == 'b');
  }
}

// The sub-tiles walked in one tick by the mercenary walking east.
float walked(std::int32_t walk_stat, std::int32_t bonus) {
  MercScene s;
  s.f->hero.mercenary_items = {test::worn_item("ssd", 4, 4)};
  s.f->hero.mercenary_items[0].stats = {{96, 0, walk_stat}};
  const SubtilePoint from = s.f->level.at('m');
  EXPECT_TRUE(s.f->fight.merc_attack_move(s.crowd, false, {from.x + 20, from.y}, 0));
  EXPECT_EQ(s.merc->mode, "WL");
  s.state().speed_bonus = bonus;
  const std::int32_t x0 = s.merc->motion.x;
  s.turn(40);
  EXPECT_EQ(s.merc->mode, "WL");
  return static_cast<float>(s.merc->motion.x - x0) / 65536.0f;
}

TEST(MercTurn, WalkingSpeedPercentAndItsFloor) {
  const struct {
    const char* name;
    std::int32_t walk_stat;
    std::int32_t bonus;
    std::int32_t same_as_bonus;  // with stat 96 of 0
  } cases[] = {
      {"stat 150 gives 75", 150, 0, 75},
      {"stat -150 stays -150", -150, 100, -50},
      {"at least 25 percent", -140, 0, -50},
      {"a bonus below the floor", 0, -90, -50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(walked(c.walk_stat, c.bonus), walked(0, c.same_as_bonus));
  }
  EXPECT_GT(walked(0, 0), walked(0, -50));
}

TEST(MercTurn, ChaseStopsAtTheEngageRange) {
  const struct {
    const char* name;
    std::int32_t cls;
    char target;
    bool stops;
  } cases[] = {{"5 tiles: the ranged hireling stops", 2, 'a', true},
               {"5 tiles: others run on", 0, 'a', false},
               {"1 tile: everyone stops", 0, 'b', true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MercScene s(c.cls);
    s.state().target = s.target(c.target);
    ASSERT_TRUE(s.f->fight.merc_attack_move(s.crowd, true, {}, 0));
    ASSERT_EQ(s.merc->mode, "RN");
    EXPECT_EQ(s.state().chasing, 1);
    s.turn(40, true);
    EXPECT_EQ(s.state().chasing, c.stops ? 0 : 1);
    if (c.stops) {
      EXPECT_EQ(s.merc->motion.mode_start_tick, 40u);
    } else {
      EXPECT_EQ(s.merc->mode, "RN");
    }
  }
}

TEST(MercTurn, ACryEndingLowersLife) {
  const struct {
    const char* name;
    std::int32_t life;
    std::uint32_t tick;
    std::int32_t want;
  } cases[] = {{"ended, above the new maximum", 350, 100, 200},
               {"ended, below it", 150, 100, 150},
               {"still running", 350, 99, 350}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MercScene s;
    rules::Skill& cry = s.f->game.skills.rows[8];
    cry.aurastat = {76, -1, -1, -1, -1, -1};
    cry.aurastatcalc[0] = s.f->formula("100");
    s.f->hero.hireling_values.stats.life = 200;
    s.f->hero.mercenary_cry = {8, 1, 100, -1};
    ASSERT_EQ(s.f->fight.merc_max_life(), 400);
    s.merc->mode = "GH";
    s.state().mode_end = 5000;  // stays in hit recovery
    s.merc->life = c.life;
    s.turn(c.tick);
    EXPECT_EQ(s.merc->life, c.want);
    EXPECT_EQ(s.f->hero.mercenary_cry.skill, c.tick >= 100 ? -1 : 8);
  }
}

TEST(MercTurn, SelfSkillAndSlotsExpire) {
  MercScene s;
  s.state().self_skill = {5, 1, 200, -1};
  s.merc->mode = "GH";
  s.state().mode_end = 5000;
  s.turn(199);
  EXPECT_EQ(s.state().self_skill.skill, 5);
  s.turn(200);
  EXPECT_EQ(s.state().self_skill, (SkillEffect{-1, 0, 0, -1}));
}

TEST(MercTurn, SequenceFramesByFrameTime) {
  // 10240 / 256 x 100 / (bonus + 100) ms a frame; a divisor of 0 counts as 1 and a negative
  // one gives no frame at all.
  const struct {
    std::int32_t bonus;
    std::uint32_t tick;
    std::size_t index;
  } cases[] = {{0, 0, 1},       {0, 39, 1},      {0, 40, 2},      {0, 500, 4},  {100, 20, 2},
               {-100, 3999, 1}, {-100, 4000, 2}, {-150, 5000, 0}, {-60, 99, 1}, {-60, 100, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "bonus " << c.bonus << " at " << c.tick);
    MercScene s;
    s.f->game.monster_sequences["line"] = {{"A1", 0, 0}, {"A1", 1, 1}, {"A1", 2, 0}, {"A1", 3, 1}};
    Fight::Hero::MercTurn& t = s.state();
    t.target = s.target('b');
    s.f->fight.set_merc_mode("A1", 0);
    t.sequence = s.f->game.monster_sequences.at("line");
    t.sequence_index = 0;
    t.mode_end = 10000;
    s.merc->speed_bonus = c.bonus;
    s.turn(c.tick);
    EXPECT_EQ(t.sequence_index, c.index);
    EXPECT_EQ(s.merc->mode, "A1");
  }
  MercScene s;
  s.f->game.monster_sequences["line"] = {{"A1", 0, 1}};
  Fight::Hero::MercTurn& t = s.state();
  s.f->fight.set_merc_mode("A1", 0);
  t.sequence = s.f->game.monster_sequences.at("line");
  t.mode_end = 300;
  s.turn(299, true);
  EXPECT_EQ(t.sequence.size(), 1u);
  s.turn(300, true);
  EXPECT_TRUE(t.sequence.empty());
  EXPECT_EQ(s.merc->motion.mode_start_tick, 300u);
}

// Every field of the mercenary the turn may change, with the generator words.
struct MercRecord {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::string mode;
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  std::int32_t life = 0;
  std::int32_t target = 0;
  std::int32_t skip = 0;
  std::uint32_t next = 0;
  std::size_t missiles = 0;
  std::uint32_t fight_low = 0;
  friend bool operator==(const MercRecord&, const MercRecord&) = default;
};

std::vector<MercRecord> run_ticks(std::uint32_t seed) {
  MercScene s(0, seed);
  Fight::Hero& h = s.f->hero;
  h.hireling.id = 1;
  HirelingRow row;
  row.version = 100;
  row.id = 1;
  row.level = 1;
  row.default_chance = 20;
  row.skills[0] = {"Arrow", 4, 80, 0, 0, 0};
  s.f->game.items.hirelings.push_back(row);
  h.hireling_values.stats.level = 5;
  h.hireling_values.skills = {kArrowSkill, 0, 0, 0, 0, 0};
  h.hireling_values.skill_levels = {1, 0, 0, 0, 0, 0};
  h.mercenary_items = {test::worn_item("ssd", 4, 4)};
  h.mercenary_items[0].stats = {{157, 0, 2}};
  std::vector<MercRecord> out;
  for (std::uint32_t tick = 0; tick < 200 * 40; tick += 40) {
    s.turn(tick, seed % 7 == 0);
    const Monster& m = *s.merc;
    out.push_back({m.motion.x, m.motion.y, std::string(m.mode), m.rng.low, m.rng.high, m.life,
                   s.state().target, s.state().skip_count, s.state().next_decision,
                   s.f->fight.missiles.size(), s.f->rng.low});
  }
  return out;
}

TEST(MercTurn, SameSeedSameTurns) {
  std::size_t shots = 0;
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    const std::vector<MercRecord> a = run_ticks(seed);
    ASSERT_EQ(a, run_ticks(seed)) << seed;
    shots += a.back().missiles;
  }
  EXPECT_GT(shots, 0u);
}

}  // namespace
}  // namespace krv::game
