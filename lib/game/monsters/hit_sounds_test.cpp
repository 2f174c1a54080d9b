#include "game/monsters/hit_sounds.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace krv::rules {
namespace {

TEST(HitClassSound, ByWeaponNibble) {
  const std::int32_t kWant[16] = {0,   398, 398, 398, 398, 398, 398, 398,
                                  398, 398, 401, 401, 0,   0,   0,   0};
  for (std::int32_t n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(hit_class_sound(0x70 | n), kWant[n]);
  }
}

TEST(HitClassSoundPair, WeaponByNibbleImpactByClass) {
  const std::int32_t kWeapon[16] = {0,   321, 341, 341, 341, 341, 335, 335,
                                    329, 329, 347, 347, 325, 0,   0,   0};
  for (std::int32_t n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(hit_class_sound_pair(n, false).weapon, kWeapon[n]);
    EXPECT_EQ(hit_class_sound_pair(n, false).impact, 0);
  }
  struct Case {
    std::int32_t hit_class;
    bool death;
    HitSoundPair want;
  };
  const Case kCases[] = {
      {0x35, false, {341, 362}}, {0x35, true, {341, 0}},   {0x30, false, {0, 359}},
      {0x30, true, {0, 359}},    {0x0C, false, {325, 0}},  {0x8F, false, {0, 2390}},
      {0x11, false, {321, 379}}, {0x10, false, {0, 0}},    {0x21, false, {321, 356}},
      {0x20, false, {0, 353}},   {0x41, true, {321, 372}}, {0x40, false, {0, 368}},
      {0x51, false, {321, 376}}, {0x51, true, {321, 0}},   {0x50, true, {0, 376}},
      {0x6D, false, {0, 382}},   {0x72, true, {341, 395}}, {0xB1, false, {321, 391}},
      {0x91, false, {321, 0}},   {0xA1, false, {321, 0}},  {0xC1, false, {321, 0}},
      {0xF1, false, {321, 0}},   {0x1FF, false, {0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit_class << " death " << c.death);
    EXPECT_EQ(hit_class_sound_pair(c.hit_class, c.death), c.want);
  }
}

AttackSoundRow sound_row() {
  AttackSoundRow row;
  row.sound = 500;
  row.second_sound = 600;
  row.alternative_sound = 700;
  row.second_class = 12;
  row.delay = 1;
  row.weapon_sound = 1;
  return row;
}

TEST(AttackSoundEvents, PairsWithAndWithoutTheAlternative) {
  using Events = std::array<DelayedSound, 3>;
  const AttackSoundRow row = sound_row();
  // Nibble 4: sound 274 over 8 frames; at rate 128 g = (2048 + 128) / 128 = 17, shorter 14.
  EXPECT_EQ(attack_sound_events(row, false, 12, 4, 128, false, false),
            (Events{{{500, 14}, {274, 17}, {600, 14}}}));
  EXPECT_EQ(attack_sound_events(row, false, 12, 4, 128, true, false),
            (Events{{{700, 14}, {274, 17}, {0, 0}}}));
  EXPECT_EQ(attack_sound_events(row, true, 12, 4, 128, false, false),
            (Events{{{500, 14}, {274, 17}, {0, 0}}}));
  EXPECT_EQ(attack_sound_events(row, false, 13, 4, 128, false, false),
            (Events{{{500, 14}, {274, 17}, {0, 0}}}));
  EXPECT_EQ(attack_sound_events(row, false, 12, 4, 128, false, true), Events{});

  AttackSoundRow plain = row;
  plain.delay = 0;
  plain.weapon_sound = 0;
  plain.alternative_sound = 0;
  // No alternative to take: the first sound and the second stay.
  EXPECT_EQ(attack_sound_events(plain, false, 12, 4, 128, true, false),
            (Events{{{500, 0}, {0, 0}, {600, 0}}}));
  // Rate 0 counts as 1: (6 x 256 + 128) / 1.
  EXPECT_EQ(attack_sound_events(row, false, 12, 1, 0, false, false)[1], (DelayedSound{251, 1664}));
  // Nibbles 14 and 15 take row 0, 10 to 13 have no sound.
  for (const std::int32_t h : {10, 13, 14, 15}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(attack_sound_events(row, false, 12, h, 256, false, false)[1], DelayedSound{});
    EXPECT_EQ(attack_sound_events(row, false, 12, h, 256, false, false)[0],
              (DelayedSound{500, -3}));
  }
  EXPECT_EQ(attack_sound_events(row, false, 12, 9, 256, false, false)[1], (DelayedSound{298, 6}));
}

TEST(CyclicDistance, ShortestWayAroundTheCycle) {
  struct Case {
    std::int32_t a, b, c, want;
  };
  const Case kCases[] = {
      {1, 7, 8, 2},
      {7, 1, 8, 2},
      {9, 3, 8, 2},
      {2, 12, 10, 0},
      {0, 5, 10, 5},
      {3, 4, 6, 1},
      {-1, 3, 8, 4},
      {-1, 3, 6, 2},
      {5, 2, 0, 3},
      {2, 5, -4, 3},
      {INT32_MIN, INT32_MAX, 0, -1},
      {INT32_MAX, INT32_MIN, INT32_MAX, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
    EXPECT_EQ(cyclic_distance(c.a, c.b, c.c), c.want);
  }
}

TEST(CycleLowPoint, NearerThanOneStepEitherWay) {
  EXPECT_TRUE(cycle_low_point(3, 1, 20, 2, 3));   // cycle 10, at the target
  EXPECT_FALSE(cycle_low_point(3, 1, 20, 2, 5));  // a + 1 is nearer
  EXPECT_FALSE(cycle_low_point(3, 0, 20, 2, 3));
  EXPECT_FALSE(cycle_low_point(3, 1, 20, 0, 3));   // no division
  EXPECT_FALSE(cycle_low_point(3, 1, 1, 2, 3));    // no cycle
  EXPECT_FALSE(cycle_low_point(0, 1, 16, 1, 15));  // a - 1 wraps onto the target
  for (const std::int32_t v : {INT32_MIN, INT32_MAX}) {
    cycle_low_point(v, v, v, 1, v);
    cycle_low_point(v, INT32_MAX, INT32_MAX, 1, v);
    cycle_low_point(1, 1, v, v, v);
  }
}

TEST(ShiftedEventIndex, ClampsTheSecondValue) {
  EXPECT_EQ(shifted_event_index(0, 3, true), 0);
  EXPECT_EQ(shifted_event_index(30, 3, false), 30 - 24 + 12 + 20);
  EXPECT_EQ(shifted_event_index(30, 0, true), 30 + 4 + 20);
  EXPECT_EQ(shifted_event_index(30, 9, true), 30 + 24 + 20);
  EXPECT_EQ(shifted_event_index(INT32_MAX, INT32_MAX, true), INT32_MIN + 43);
  EXPECT_EQ(shifted_event_index(INT32_MIN, INT32_MIN, false), 0);
}

TEST(TownSoundRow, ByClass) {
  ASSERT_NE(town_sound_row(146), nullptr);
  EXPECT_EQ(town_sound_row(146)->sounds, (std::array<std::int32_t, 4>{3644, 3647, 3649, 3644}));
  EXPECT_EQ(town_sound_row(515)->sounds, (std::array<std::int32_t, 4>{0, 4563, 4567, 4566}));
  EXPECT_EQ(town_sound_row(521)->sounds, (std::array<std::int32_t, 4>{4303, 4305, 4306, 4303}));
  EXPECT_EQ(town_sound_row(149), nullptr);
  EXPECT_EQ(town_sound_row(-1), nullptr);
}

TEST(HitSounds, ExtremeArgumentsStayDefined) {
  AttackSoundRow row = sound_row();
  for (const std::int32_t a : {INT32_MIN, INT32_MAX}) {
    for (const std::int32_t b : {INT32_MIN, INT32_MAX}) {
      hit_class_sound(a);
      hit_class_sound_pair(a, b > 0);
      row.second_class = b;
      attack_sound_events(row, false, a, b, a, false, false);
      attack_sound_events(row, false, b, a, b, true, false);
      for (const std::int32_t c : {INT32_MIN, INT32_MAX}) {
        cyclic_distance(a, b, c);
        cycle_low_point(a, b, c, 1, a);
        shifted_event_index(a, b, c > 0);
      }
      town_sound_row(a);
    }
  }
}

}  // namespace
}  // namespace krv::rules
