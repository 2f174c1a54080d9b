#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/events/deaths.hpp"
#include "game/fight/fight.hpp"
#include "support/ascii_level.hpp"
#include "support/fight_fixture.hpp"
#include "support/log_capture.hpp"

namespace krv::game {
namespace {

TEST(CorpseExplosion, DamageByDifficulty) {
  struct Case {
    std::int32_t life, difficulty;
    std::pair<std::int32_t, std::int32_t> expected;
  };
  const Case kCases[] = {
      {1000, 2, {15, 25}},    // v = 20000: 20000 / 800
      {1000, 0, {225, 375}},  // v = 50000: 500 - 125
      {1000, 1, {140, 234}},  // v = 35000: 350 - 116
      {1000, 9, {15, 25}},    // held to 2
      {1000, -4, {225, 375}},
      {0, 0, {0, 0}},
      {INT32_MAX, 0, {483183820, 805306368}},  // v in 64 bits
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.life << " at " << c.difficulty);
    EXPECT_EQ(corpse_explosion_damage(c.life, c.difficulty), c.expected);
  }
}

// A fight with its own level drawn as the picture.
std::unique_ptr<test::FightFixture> blast_fight(std::string picture) {
  test::FightSetup setup;
  setup.picture = std::move(picture);
  auto f = test::make_fight(setup);
  f->fight.own_level = &f->level.level;
  return f;
}

Foe foe_at(std::int32_t sx, std::int32_t sy) {
  Foe foe;
  foe.x = subtile_centre(sx);
  foe.y = subtile_centre(sy);
  return foe;
}

TEST(CorpseExplosion, OneDrawAmountLineAndMissile) {
  auto f = blast_fight("..........\n.a........\n..........\n");
  f->game.missiles["monstercorpseexplode"].name = "monstercorpseexplode";
  Monster& m = f->monster('a');
  m.stats.life = 1000;
  m.difficulty = 2;
  std::vector<Foe> foes = {foe_at(7, 1), foe_at(8, 1)};  // radius 2 + 4 = 6
  rules::Rng expect = m.rng;
  const std::uint32_t r = expect.below(10);
  test::StreamCapture out(1);
  f->fight.corpse_explode(m, foes, 1000);
  EXPECT_EQ(m.rng, expect);
  const std::int32_t amount = static_cast<std::int32_t>(15 + r) * 64;
  EXPECT_EQ(foes[0].hit_count, 1);
  EXPECT_EQ(foes[1].hit_count, 0);
  ASSERT_EQ(f->fight.new_missiles.size(), 1u);
  EXPECT_TRUE(f->fight.new_missiles[0].first_tick_done);
  EXPECT_EQ(test::unstamped_lines(out.finish()),
            (std::vector<std::string>{"Grunt explodes (" + std::to_string(amount >> 8) + " fire, " +
                                      std::to_string(amount >> 8) + " physical)"}));
}

TEST(CorpseExplosion, LineBlockedTestsTruncatedStepsAndBothEnds) {
  auto f = blast_fight("......\n......\n");
  Level& lvl = f->level.level;
  const auto wall = [&](std::int32_t x, std::int32_t y, bool on) {
    lvl.collision[static_cast<std::size_t>(y * lvl.width() * 5 + x)] = on ? 0x0001 : 0;
  };
  struct Case {
    const char* name;
    std::int32_t wx, wy;
    bool expected;
  };
  // From (0, 0) to (3, 1): the points (0, 0), (1, 0), (2, 0), (3, 1).
  const Case kCases[] = {
      {"on the line", 2, 0, true},
      {"where rounding would step", 2, 1, false},
      {"the far end", 3, 1, true},
      {"the near end", 0, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    wall(c.wx, c.wy, true);
    EXPECT_EQ(line_blocked(0, 0, 3, 1, f->fight), c.expected);
    wall(c.wx, c.wy, false);
  }
}

TEST(BossDeath, TimersOfThoseAboutIt) {
  // One room of 20 x 20 tiles round the boss at sub-tile (50, 50).
  test::FightSetup setup;
  std::string picture;
  for (int row = 0; row < 100; ++row) {
    std::string line(100, '.');
    if (row == 50) line[50] = 'a';
    picture += line + "\n";
  }
  setup.picture = picture;
  auto f = test::make_fight(setup);
  test::add_room(f->level.level, 0, 0, 20, 20);
  f->game.monster_classes.assign(230, 99);
  f->game.monster_classes[229] = 0;
  Monster boss = f->monster('a');
  auto& ms = f->fight.monsters;
  ms.push_back(boss);  // 1: already has an earlier timer
  ms.push_back(boss);  // 2: a later timer
  ms.push_back(boss);  // 3: out of reach
  ms[1].death_ticks[3] = 1010;
  ms[2].death_ticks[3] = 999999;
  ms[3].motion.x += 36 * 65536;
  ms[0].life = 0;                                // the boss itself is dead
  f->game.missiles["zumeretdeath"].range = 300;  // R: maximum 200 frames
  rules::Rng draws = ms[0].rng;
  test::StreamCapture out(1);
  f->fight.boss_death(0, 1000);
  // No hand of god: no death missile, but those about it die. Victims from the highest index.
  EXPECT_TRUE(f->fight.missiles.empty());
  const std::uint32_t r2 = draws.next() % 160u;
  draws.next();  // the kept timer's draw
  EXPECT_EQ(ms[0].rng, draws);
  EXPECT_EQ(ms[1].death_ticks[3], 1010u);
  EXPECT_EQ(ms[2].death_ticks[3], 1000u + 40u * 40u + r2 * 40u);
  EXPECT_EQ(ms[3].death_ticks[3], 0u);
  EXPECT_EQ(test::unstamped_lines(out.finish()),
            (std::vector<std::string>{"Grunt is dead: those about it die with it"}));
  // With both rows the death missile goes to the live missiles.
  f->game.missiles["zumerethandofgod"].name = "zumerethandofgod";
  f->fight.boss_death(0, 2000);
  ASSERT_EQ(f->fight.missiles.size(), 1u);
  EXPECT_EQ(f->fight.missiles[0].sub_row, &f->game.missiles["zumerethandofgod"]);
  EXPECT_EQ(f->fight.missiles[0].shooter_id, ms[0].id);
}

}  // namespace
}  // namespace krv::game
