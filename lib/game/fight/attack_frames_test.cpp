#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/fight/free_subtile.hpp"
#include "support/ascii_level.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

using test::FightSetup;
using test::make_fight;

// The search written out from its rule: the point itself, then the rings 1 to 49 with the side
// columns, the top and bottom rows and the corners, the strictly smaller distance winning.
std::optional<SubtilePoint> model_free_subtile(const Level& level, std::int32_t a, std::int32_t b) {
  const auto is_free = [&](std::int32_t x, std::int32_t y) {
    return !level.collides_near((static_cast<float>(x) + 0.5f) / 5.0f,
                                (static_cast<float>(y) + 0.5f) / 5.0f, 3081);
  };
  if (is_free(a, b)) return SubtilePoint{a, b};
  for (std::int32_t i = 1; i <= 49; ++i) {
    std::optional<SubtilePoint> best;
    std::int32_t best_d = 1 << 30;
    const auto consider = [&](std::int32_t x, std::int32_t y, std::int32_t d) {
      if (d < best_d && is_free(x, y)) {
        best = SubtilePoint{x, y};
        best_d = d;
      }
    };
    for (std::int32_t j = -i + 1; j <= i - 1; ++j) {
      consider(a - i, b + j, i + std::abs(j));
      consider(a + i, b + j, i + std::abs(j));
    }
    for (std::int32_t j = -i + 1; j <= i - 1; ++j) {
      consider(a + j, b - i, i + std::abs(j));
      consider(a + j, b + i, i + std::abs(j));
    }
    consider(a - i, b - i, 2 * i);
    consider(a + i, b - i, 2 * i);
    consider(a - i, b + i, 2 * i);
    consider(a + i, b + i, 2 * i);
    if (best) return best;
  }
  return std::nullopt;
}

TEST(NearestFreeSubtile, AgreesWithItsRuleOnRandomMaps) {
  rules::Rng rng(77, 666);
  for (int map = 0; map < 1000; ++map) {
    std::string picture;
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 15; ++x) picture += rng.below(100) < 70 ? '#' : '.';
      picture += '\n';
    }
    const test::AsciiLevel level = test::ascii_level(picture);
    const auto a = static_cast<std::int32_t>(rng.below(15));
    const auto b = static_cast<std::int32_t>(rng.below(15));
    const auto got = nearest_free_subtile(level.level, a, b);
    const auto want = model_free_subtile(level.level, a, b);
    ASSERT_EQ(got.has_value(), want.has_value()) << picture << a << "," << b;
    if (want) {
      ASSERT_EQ(*got, *want) << picture << a << "," << b;
    }
  }
}

TEST(NearestFreeSubtile, PrefersLeftRightUpDownThenDiagonals) {
  // A sub-tile is free only with its four neighbours free, so each wall below takes away the
  // cell it stands on and its neighbours. The search starts at (10, 10) on open floor.
  struct Case {
    const char* name;
    std::vector<SubtilePoint> walls;
    SubtilePoint want;
  };
  const Case cases[] = {
      {"left first", {{10, 11}}, {9, 10}},
      {"then right", {{10, 11}, {8, 10}}, {11, 10}},
      {"then up", {{10, 11}, {8, 10}, {12, 10}}, {10, 9}},
      {"then down", {{10, 9}, {8, 10}, {12, 10}}, {10, 11}},
      {"then the upper left corner", {{10, 10}}, {9, 9}},
      {"then the upper right corner", {{10, 10}, {8, 9}}, {11, 9}},
      {"then the lower left corner", {{10, 10}, {8, 9}, {12, 9}}, {9, 11}},
      {"on ring 2 the nearer cell beats the first found",
       {{10, 10}, {9, 8}, {11, 8}, {9, 12}, {11, 12}},
       {8, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string picture;
    for (std::int32_t y = 0; y < 21; ++y) {
      for (std::int32_t x = 0; x < 21; ++x) {
        bool wall = false;
        for (const SubtilePoint& w : c.walls) wall = wall || (w.x == x && w.y == y);
        picture += wall ? '#' : '.';
      }
      picture += '\n';
    }
    const test::AsciiLevel level = test::ascii_level(picture);
    EXPECT_EQ(nearest_free_subtile(level.level, 10, 10), c.want);
    EXPECT_EQ(model_free_subtile(level.level, 10, 10), c.want);
  }
  // A free start is its own answer; a level of walls has none.
  const test::AsciiLevel open = test::floor_level(2, 2);
  EXPECT_EQ(nearest_free_subtile(open.level, 4, 4), (SubtilePoint{4, 4}));
  const test::AsciiLevel walls = test::ascii_level("#####\n#####\n#####\n#####\n#####\n");
  EXPECT_EQ(nearest_free_subtile(walls.level, 2, 2), std::nullopt);
}

std::vector<SkillSequenceFrame> frames_of(std::initializer_list<std::uint8_t> kinds) {
  std::vector<SkillSequenceFrame> out;
  std::uint8_t frame = 0;
  for (const std::uint8_t k : kinds) out.push_back({7, frame++, k});
  return out;
}

TEST(HeroSequence, EventCountsWithAndWithoutTheLoop) {
  struct Case {
    const char* name;
    std::vector<SkillSequenceFrame> frames;
    bool loop;
    std::uint32_t start;
    std::uint32_t frame_length;
    std::uint32_t tick;
    std::int32_t kind;
    std::int64_t want;
  };
  const Case cases[] = {
      // ten entries, kinds 1 at 2 and 5, 3 at 7: far past the end every entry counts once.
      {"no loop, far past the end", frames_of({0, 0, 1, 0, 0, 1, 0, 3, 0, 0}), false, 1000, 40,
       900000, 1, 2},
      {"no loop, sounds", frames_of({0, 0, 1, 0, 0, 1, 0, 3, 0, 0}), false, 1000, 40, 900000, 3, 1},
      {"no loop, before the second", frames_of({0, 0, 1, 0, 0, 1, 0, 3, 0, 0}), false, 1000, 40,
       1000 + 4 * 40 + 39, 1, 1},
      {"no loop, at the start", frames_of({1, 0}), false, 1000, 40, 1000, 1, 1},
      // four entries, the action at index 0: three loops and index 0 of the fourth.
      {"loop, a little after 12", frames_of({1, 0, 0, 0}), true, 1000, 40, 1000 + 12 * 40 + 5, 1,
       4},
      {"loop, a little after 11", frames_of({1, 0, 0, 0}), true, 1000, 40, 1000 + 11 * 40 + 5, 1,
       3},
      // 512 ticks across the wrap are 12 frames: six loops and index 0.
      {"loop across the tick wrap", frames_of({1, 0}), true, 0xFFFFFF00u, 40, 0x100, 1, 7},
      // 2^32 - 1 one-tick frames of a one-entry loop: more events than 32 bits hold.
      {"loop beyond 32 bits", frames_of({1}), true, 0, 1, 0xFFFFFFFFu, 1, 0xFFFFFFFFll + 1},
      {"a kind outside", frames_of({1, 2, 3}), true, 0, 1, 100, 2, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = make_fight(FightSetup{});
    f->hero.sequence = c.frames;
    f->hero.loop = c.loop ? 1 : 0;
    f->hero.motion.mode_start_tick = c.start;
    f->hero.frame_length = c.frame_length;
    EXPECT_EQ(f->fight.hero_sequence_events(c.tick, c.kind), c.want);
  }
  auto f = make_fight(FightSetup{});
  EXPECT_EQ(f->fight.hero_sequence_events(5000, 1), 0);
}

TEST(HeroSequence, FrameOfTheEntryReached) {
  FightSetup setup;
  CofInfo kick;
  kick.anim_speed = 128;  // 80 ms a frame
  setup.hero_cofs = {{12, kick}};
  auto f = make_fight(setup);
  const std::vector<SkillSequenceFrame> frames = {{12, 0, 0}, {12, 3, 1}, {12, 5, 0}};
  f->hero.sequence = frames;
  f->hero.motion.mode_start_tick = 1000;
  f->hero.frame_length = 40;
  // Index 1 at 1050: frame 3 of mode 12 began 3 x 80 + 40 ms before.
  EXPECT_EQ(f->fight.hero_sequence_frame(1050), (std::pair<std::int32_t, std::uint32_t>{12, 770}));
  // Past the end without the loop: the last entry.
  EXPECT_EQ(f->fight.hero_sequence_frame(9000).second, 9000u - 5 * 80 - 40);
}

TEST(HeroRestartAttack, KeepsTheOldProgressByPercent) {
  FightSetup setup;
  CofInfo a1;
  a1.name = "AMA1HTH";
  a1.anim_speed = 256;
  a1.anim_frames = 10;
  a1.action_frame = 5;
  setup.hero_cofs = {{7, a1}};
  struct Case {
    std::int32_t percent;
    std::uint32_t kept;  // ms taken off the new start and end
  };
  // Entered at 1000, restarted at 1200: five frames of 40 ms done. x = (400 x (5 x q / 100)) / 10
  // with q = 100 - percent held to 0..100.
  const Case cases[] = {{100, 0}, {0, 200}, {-20, 200}, {50, 80}, {130, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    auto f = make_fight(setup);
    f->fight.set_hero_mode(7, 1000);
    ASSERT_EQ(f->hero.mode_end, 1400u);
    f->hero.cast_done = 1;
    f->fight.hero_restart_attack(c.percent, 1200);
    EXPECT_EQ(f->hero.mode, 7);
    EXPECT_EQ(f->hero.motion.mode_start_tick, 1200u - c.kept);
    EXPECT_EQ(f->hero.mode_end, 1600u - c.kept);
    EXPECT_EQ(f->hero.cast_done, 0);
  }
}

TEST(HeroRepeatAttack, NoRepeatsLeftOrNoTargetStops) {
  auto f = make_fight(FightSetup{});
  f->hero.mode = 7;
  f->hero.motion.mode_start_tick = 1000;
  f->hero.repeats = 0;
  f->hero.target_index = 0;
  f->fight.hero_repeat_attack(0, 1200);
  EXPECT_EQ(f->hero.target_index, 0);
  EXPECT_EQ(f->hero.motion.mode_start_tick, 1000u);
  // With repeats left but no target to pick, the repeats end and the mode is not entered again.
  f->hero.repeats = 2;
  f->fight.hero_repeat_attack(0, 1200);
  EXPECT_EQ(f->hero.repeats, 0);
  EXPECT_EQ(f->hero.target_index, -1);
  EXPECT_EQ(f->hero.motion.mode_start_tick, 1000u);
}

TEST(HeroMoveStep, LeapsPlainMovesAndBlockedCharges) {
  FightSetup setup;
  // The hero at (1, 2); a wall column at x = 4.
  setup.picture =
      "..........\n"
      "....#.....\n"
      ".h..#.....\n"
      "....#.....\n"
      "..........\n";
  rules::Skill charge = test::skill_row(5, "Charge", 0, 67);
  setup.skills = {charge};
  const float hx = 1.5f / 5.0f;
  const float hy = 2.5f / 5.0f;
  const float far_x = 8.5f / 5.0f;  // beyond the wall, 1.4 tiles away; a step lands on it

  {
    SCOPED_TRACE("a leap passes through the wall");
    auto f = make_fight(setup);
    f->hero.move = {far_x, hy, 20.0f, 1, 1, {}, 0};
    f->hero.mode_end = 5000;
    f->fight.hero_move_step(1000, 1.0f);
    EXPECT_EQ(f->hero.motion.x, to_subtile_fixed(far_x));
    EXPECT_EQ(f->hero.motion.y, to_subtile_fixed(hy));
    EXPECT_EQ(f->hero.mode_end, 5000u);
  }
  {
    SCOPED_TRACE("a plain move within 1.1 tiles does nothing");
    auto f = make_fight(setup);
    const std::int32_t x0 = f->hero.motion.x;
    f->hero.move = {hx + 1.0f, hy, 20.0f, 1, 0, {}, 0};
    f->hero.motion.set_direction(3);
    f->fight.hero_move_step(1000, 1.0f);
    EXPECT_EQ(f->hero.motion.x, x0);
    EXPECT_EQ(f->hero.motion.direction, 3);
  }
  {
    SCOPED_TRACE("a plain move beyond 1.1 tiles is stopped by the wall and the mode goes on");
    auto f = make_fight(setup);
    const std::int32_t x0 = f->hero.motion.x;
    f->hero.move = {far_x, hy, 10.0f, 1, 0, {}, 0};
    f->hero.mode_end = 5000;
    f->fight.hero_move_step(1000, 0.055f);  // 0.55 tiles: into the wall
    EXPECT_EQ(f->hero.motion.x, x0);
    EXPECT_EQ(f->hero.mode_end, 5000u);
  }
  {
    SCOPED_TRACE("a charge into the wall ends the mode at the tick");
    auto f = make_fight(setup);
    f->hero.skill = 5;
    const std::int32_t x0 = f->hero.motion.x;
    f->hero.move = {far_x, hy, 10.0f, 1, 0, {}, 1};
    f->hero.mode_end = 5000;
    f->fight.hero_move_step(1000, 0.055f);
    EXPECT_EQ(f->hero.motion.x, x0);
    EXPECT_EQ(f->hero.mode_end, 1000u);
  }
  {
    SCOPED_TRACE("a charge in the open moves dt x speed");
    auto f = make_fight(setup);
    f->hero.skill = 5;
    f->hero.move = {hx, hy + 0.5f, 1.0f, 1, 0, {}, 1};
    f->hero.mode_end = 5000;
    f->fight.hero_move_step(1000, 0.1f);
    EXPECT_EQ(f->hero.motion.y, to_subtile_fixed(hy + 0.1f));
    EXPECT_EQ(f->hero.mode_end, 5000u);
  }
  {
    SCOPED_TRACE("a charge that has arrived ends the mode");
    auto f = make_fight(setup);
    f->hero.skill = 5;
    f->hero.move = {hx + 0.01f, hy, 1.0f, 1, 0, {}, 1};
    f->hero.mode_end = 5000;
    f->fight.hero_move_step(1000, 0.1f);
    EXPECT_EQ(f->hero.mode_end, 1000u);
  }
}

}  // namespace
}  // namespace krv::game
