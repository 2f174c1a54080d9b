// One frame of a monster on an ASCII map: death, speed, stun, the idle AI, the default AI's
// draws, a melee monster walking to a hero and striking at its action frames, determinism.
#include "game/thinks/monster_frame.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "game/data/game_data.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kTick = 4000;

struct Scene {
  explicit Scene(std::string_view picture) : level(test::ascii_level(picture)) {
    MonStatsRow& row = game.mon_stats[test::kPlainClass];
    row.velocity = 6;
    row.difficulty[0].aidel = 5;
    row.difficulty[0].a1_min_d = 2;
    row.difficulty[0].a1_max_d = 3;
    row.difficulty[0].a1_th = 5000;
    row.size_x = 2;
    monsters.push_back(monster_at(level.at('m')));
    if (!level.all('h').empty()) {
      const SubtilePoint h = level.at('h');
      Foe f;
      f.x = subtile_centre(h.x);
      f.y = subtile_centre(h.y);
      f.foe_id = 1;
      foes.push_back(f);
    }
    test::set_unit_cof(game, monsters[0].graphics, "A1", 256, 8, 4);
  }
  Monster monster_at(SubtilePoint at) const {
    Monster m;
    m.id = 100;
    m.class_id = test::kPlainClass;
    m.graphics = game.monster_looks[test::kPlainClass];
    m.motion.shape = kDefaultShape;
    m.motion.x = fixed_from_subtile(at.x);
    m.motion.y = fixed_from_subtile(at.y);
    m.home_x = from_subtile_fixed(m.motion.x);
    m.home_y = from_subtile_fixed(m.motion.y);
    m.life = 50;
    m.stats.life = 50;
    // A built-in think mode: the decision is due at once and the default AI acts.
    m.think_mode = 10;
    m.next_action_tick = 1;
    return m;
  }
  Monster& m() { return monsters[0]; }
  // A monster whose AI has no think, outside the built-in think modes: `think` answers false at
  // once, and in a mode without an end each frame goes to the default AI.
  void leave_to_default_ai() {
    game.mon_stats[test::kPlainClass].ai = "";
    for (Monster& one : monsters) one.think_mode = 0;
  }
  bool update(std::uint32_t tick, std::size_t i = 0) {
    return monster_update(game, level.level, monsters[i], foes, rng, tick, 1.0f, crowd, missiles,
                          monsters, new_monsters, nullptr, nullptr, nullptr, 1, nullptr);
  }

  GameData game = test::make_monster_game();
  test::AsciiLevel level;
  Crowd crowd;
  std::vector<Monster> monsters;
  std::vector<Foe> foes;
  std::vector<Missile> missiles;
  std::vector<Monster>* new_monsters = nullptr;
  rules::Rng rng{77};
};

constexpr std::string_view kField = R"(
..............................
..............................
..............................
....m.........................
..............................
..............................
...............h..............
..............................
..............................
..............................
)";

constexpr std::string_view kEmpty = R"(
..............................
..............................
..............................
..............................
....m.........................
..............................
..............................
..............................
..............................
..............................
)";

TEST(MonsterUpdate, ADyingMonsterBecomesDeadExactlyAtItsModeEnd) {
  Scene s(kField);
  s.m().life = 0;
  s.m().mode = "DT";
  s.m().mode_end_tick = kTick + 200;
  for (std::uint32_t t = kTick; t < kTick + 200; t += 40) {
    EXPECT_FALSE(s.update(t));
    EXPECT_EQ(s.m().mode, "DT");
  }
  const rules::Rng before = s.rng;
  EXPECT_FALSE(s.update(kTick + 200));
  EXPECT_EQ(s.m().mode, "DD");
  for (std::uint32_t t = kTick + 240; t < kTick + 2000; t += 40) s.update(t);
  EXPECT_EQ(s.m().mode, "DD");
  EXPECT_EQ(s.rng, before);
  EXPECT_TRUE(s.missiles.empty());
  EXPECT_TRUE(s.foes[0].attackers.empty());
}

TEST(MonsterUpdate, SpeedHasAFloorOf25) {
  struct Case {
    const char* name;
    std::int32_t add;
    bool slowed;
    std::int32_t speed;
  };
  const Case cases[] = {
      {"plain", 0, false, 75},
      {"bonus", 30, false, 105},
      {"slowed", 0, true, 25},
      {"slowed and hindered", -40, true, 25},
      {"huge", 2147483647, false, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s(kField);
    s.m().speed_add = c.add;
    s.m().velocity_bonus = c.add == 2147483647 ? 2147483647 : 0;
    if (c.slowed) s.m().slow_end = kTick + 1;
    s.update(kTick);
    EXPECT_EQ(s.m().move_speed, c.speed);
  }
}

TEST(MonsterUpdate, IdleAiPushesItsNextActionBy8000) {
  Scene s(kField);
  s.leave_to_default_ai();
  s.game.mon_stats[test::kPlainClass].ai = "Idle";
  s.m().next_action_tick = kTick;
  s.update(kTick);
  EXPECT_EQ(s.m().mode, "NU");
  EXPECT_EQ(s.m().next_action_tick, kTick + 8000);
  s.update(kTick + 4000);
  EXPECT_EQ(s.m().next_action_tick, kTick + 8000);
  s.update(kTick + 8000);
  EXPECT_EQ(s.m().next_action_tick, kTick + 16000);
  EXPECT_TRUE(s.foes[0].attackers.empty());
}

TEST(MonsterUpdate, AStunnedMonsterInRecoveryWaits120UntilTheWindowCloses) {
  Scene s(kField);
  s.m().think_mode = 10;  // has a think
  s.m().mode = "GH";
  s.m().mode_end_tick = kTick + 100000;
  s.m().stun_until = kTick + 100000;
  s.m().stun_window = kTick + 400;
  s.m().last_action_tick = 0;
  s.m().next_action_tick = kTick;
  std::uint32_t t = kTick;
  for (int i = 0; i < 3; ++i) {
    s.update(t);
    EXPECT_EQ(s.m().mode, "NU");
    EXPECT_EQ(s.m().last_action_tick, t);
    EXPECT_EQ(s.m().next_action_tick, t + 120);
    t += 120;
  }
  // The window is closed now (t = kTick + 360 + 120 > the window).
  s.m().mode = "GH";
  s.update(kTick + 480);
  EXPECT_NE(s.m().next_action_tick, kTick + 600);
}

TEST(MonsterUpdate, AStunnedMonsterDropsItsModeButAFrozenAttackerKeepsIt) {
  Scene s(kField);
  s.m().mode = "WL";
  s.m().stun_until = kTick + 1000;
  s.update(kTick);
  EXPECT_EQ(s.m().mode, "NU");

  Scene f(kField);
  f.m().mode = "A1";
  f.m().mode_end_tick = kTick + 1000;
  f.m().stun_until = kTick + 1000;
  f.m().frozen_until = kTick + 1000;
  f.update(kTick);
  EXPECT_EQ(f.m().mode, "A1");
}

TEST(MonsterUpdate, DefaultAiRollsItsA2Chance) {
  for (const std::int32_t chance : {0, 100}) {
    SCOPED_TRACE(chance);
    Scene s(kField);
    s.leave_to_default_ai();
    MonStatsRow& row = s.game.mon_stats[test::kPlainClass];
    row.miss_a2 = "spit";
    s.game.missiles["spit"] = MissilesRow{};
    row.difficulty[0].aip[1] = chance;
    rules::Rng expect = s.rng;
    const std::uint32_t draw = expect.below(100);
    s.update(kTick);
    // Chance 0 still counts as 1 (of 100).
    const bool attacks = static_cast<std::int32_t>(draw) < std::max(chance, 1);
    // A failed roll has just set the next action: it stands this frame.
    EXPECT_EQ(s.m().mode, std::string_view(attacks ? "A2" : "NU"));
    EXPECT_EQ(s.rng, expect);
    EXPECT_EQ(s.m().next_action_tick, kTick + 5 * 40);
  }
}

TEST(MonsterUpdate, DefaultAiWandersAngleBeforeRadius) {
  Scene s(kEmpty);
  s.leave_to_default_ai();
  s.m().motion.wander_tick = kTick;
  rules::Rng expect = s.rng;
  const float angle = static_cast<float>(expect.below(360)) * std::numbers::pi_v<float> / 180.0f;
  const float radius = static_cast<float>(expect.below(300)) / 100.0f;
  s.update(kTick);
  EXPECT_EQ(s.m().mode, "WL");
  EXPECT_EQ(s.rng, expect);
  EXPECT_FLOAT_EQ(s.m().motion.wander_x, s.m().home_x + std::cos(angle) * radius);
  EXPECT_FLOAT_EQ(s.m().motion.wander_y, s.m().home_y + std::sin(angle) * radius);

  // Walking on until it arrives, then standing with the next wander 2000 + below(3000) on.
  std::uint32_t t = kTick;
  while (s.m().motion.moving && t < kTick + 40 * 400) {
    t += 40;
    rules::Rng step = s.rng;
    s.update(t);
    if (!s.m().motion.moving) {
      const std::uint32_t wait = step.below(3000);
      EXPECT_EQ(s.m().motion.wander_tick, wait + t + 2000);
      EXPECT_EQ(s.rng, step);
    }
  }
  EXPECT_EQ(s.m().mode, "NU");

  // A level without wandering leaves it standing and draws nothing.
  Scene still(kEmpty);
  still.leave_to_default_ai();
  still.level.level.wander = false;
  const rules::Rng before = still.rng;
  still.update(kTick);
  EXPECT_EQ(still.m().mode, "NU");
  EXPECT_EQ(still.rng, before);
}

TEST(MonsterUpdate, AMeleeMonsterWalksToTheHeroAndStrikesOncePerActionFrame) {
  Scene s(kField);
  s.leave_to_default_ai();
  std::uint32_t t = kTick;
  std::uint32_t a1_at = 0;
  bool walked = false;
  for (int i = 0; i < 400 && a1_at == 0; ++i, t += 40) {
    s.update(t);
    walked = walked || s.m().mode == "WL";
    if (s.m().mode == "A1") a1_at = t;
  }
  ASSERT_NE(a1_at, 0u) << "never attacked";
  EXPECT_TRUE(walked);
  const float dist = std::hypot(s.foes[0].x - from_subtile_fixed(s.m().motion.x),
                                s.foes[0].y - from_subtile_fixed(s.m().motion.y));
  EXPECT_LE(dist, 1.1f);
  // Each A1 mode strikes exactly once.
  std::size_t strikes = 0;
  std::size_t modes = 0;
  bool in_a1 = true;
  modes = 1;
  for (int i = 0; i < 200; ++i, t += 40) {
    s.update(t);
    if (s.m().mode == "A1" && !in_a1) ++modes;
    in_a1 = s.m().mode == "A1";
    strikes = s.foes[0].attackers.size();
  }
  EXPECT_GE(modes, 2u);
  EXPECT_LE(strikes, modes);
  EXPECT_GE(strikes + 1, modes) << strikes << " strikes in " << modes << " modes";
  EXPECT_EQ(s.foes[0].attackers, std::vector<std::int32_t>(strikes, 100));
}

TEST(MonsterUpdate, EqualScenesGiveEqualRecords) {
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    SCOPED_TRACE(seed);
    auto run = [seed] {
      Scene s(kField);
      s.rng = rules::Rng{seed};
      for (std::int32_t k = 1; k < 10; ++k) {
        s.monsters.push_back(s.monster_at({2 + 2 * k, 2 + (k % 4) * 3}));
        s.monsters.back().id = 100 + k;
        s.monsters.back().rng = rules::Rng{seed + static_cast<std::uint32_t>(k)};
      }
      for (std::uint32_t f = 0; f < 200; ++f) {
        for (std::size_t i = 0; i < s.monsters.size(); ++i) s.update(kTick + f * 40, i);
      }
      return s;
    };
    const Scene a = run();
    const Scene b = run();
    EXPECT_EQ(a.monsters, b.monsters);
    EXPECT_EQ(a.rng, b.rng);
    EXPECT_EQ(a.foes[0].attackers, b.foes[0].attackers);
    EXPECT_EQ(a.missiles.size(), b.missiles.size());
  }
}

}  // namespace
}  // namespace krv::game
