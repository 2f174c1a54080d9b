#include "game/monsters/missile.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace krv::game {
namespace {

TEST(MissileRecord, Defaults) {
  const Missile m;
  EXPECT_EQ(m.row, nullptr);
  EXPECT_EQ(m.level, 1);
  EXPECT_EQ(m.skill, -1);
  EXPECT_EQ(m.shooter_id, -1);
  EXPECT_EQ(m.shooter_pet, -1);
  EXPECT_EQ(m.followed_pet, -1);
  EXPECT_EQ(m.target_index, -1);
  EXPECT_EQ(m.target_id, -1);
  EXPECT_EQ(m.fixed_damage, -1);
  EXPECT_EQ(m.frame_stamp, -1);
  EXPECT_EQ(m.last_hit, -1);
  EXPECT_EQ(m.last_hit_tick, -1);
  EXPECT_EQ(m.volley_index, -1);
  EXPECT_EQ(m.last_sound_frame, -1);
  EXPECT_EQ(m.stats.level, 1);
  EXPECT_EQ(m.stats.life, 1);
  EXPECT_FALSE(m.own_rng.has_value());
  EXPECT_FALSE(m.own_damage.has_value());
  EXPECT_EQ(m.units_hit, nullptr);
  EXPECT_TRUE(m.outside_rooms);
  EXPECT_FALSE(m.room_rng_seeded);
  EXPECT_EQ(m.room_rng.low, 0u);
  EXPECT_EQ(m.room_rng.high, 666u);
  EXPECT_EQ(m.motion.step_x, 0);
  EXPECT_EQ(m.motion.step_y, 4096);
  EXPECT_EQ(m.motion.speed, 0);
  EXPECT_EQ(m.motion.path_index, 0u);
  EXPECT_EQ(m.id, 0);
}

TEST(MissileRecord, WithoutAListNothingWasHitAndNotingMakesOne) {
  Missile m;
  EXPECT_FALSE(m.was_hit(0));
  const Missile before = m;  // made while there is no list: shares nothing
  m.note_hit(3);
  ASSERT_NE(m.units_hit, nullptr);
  EXPECT_TRUE(m.was_hit(3));
  EXPECT_FALSE(m.was_hit(4));
  EXPECT_EQ(before.units_hit, nullptr);
  EXPECT_FALSE(before.was_hit(3));
}

TEST(MissileRecord, CopiesShareTheHitListAndMovesTakeIt) {
  Missile source;
  source.units_hit = std::make_shared<std::vector<std::int32_t>>();
  source.rooms = {{0, 0, 5, 5}};
  source.motion.path = {{1, 2}};
  Missile copy = source;
  copy.note_hit(foe_hit_entry(2));
  EXPECT_TRUE(source.was_hit(-102));  // the source skips the copy's hit too
  copy.rooms.push_back({1, 1, 1, 1});
  EXPECT_EQ(source.rooms.size(), 1u);  // lists other than the hit list are copied

  Missile assigned;
  assigned = source;
  EXPECT_EQ(assigned.units_hit, source.units_hit);

  Missile moved = std::move(source);
  EXPECT_TRUE(moved.was_hit(-102));
  EXPECT_EQ(source.units_hit, nullptr);     // NOLINT(bugprone-use-after-move): left empty
  EXPECT_TRUE(source.rooms.empty());        // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(source.motion.path.empty());  // NOLINT(bugprone-use-after-move)
  Missile target;
  target = std::move(moved);
  EXPECT_TRUE(target.was_hit(-102));
  EXPECT_EQ(moved.units_hit, nullptr);  // NOLINT(bugprone-use-after-move)
}

TEST(MissileRecord, HitEntryEncodings) {
  EXPECT_EQ(foe_hit_entry(0), -100);
  EXPECT_EQ(foe_hit_entry(7), -107);
  EXPECT_EQ(frame_hit_entry(0, 3), 3);
  EXPECT_EQ(frame_hit_entry(5, 2), 5 * 4096 + 2);
  EXPECT_EQ(frame_hit_entry(262144 + 5, 2), 5 * 4096 + 2);  // the frame modulo 262,144
  EXPECT_EQ(frame_hit_entry(262143, 0), 262143 * 4096);
  EXPECT_FALSE(stale_cloud_entry(frame_hit_entry(9, 4), 9));
  EXPECT_TRUE(stale_cloud_entry(frame_hit_entry(9, 4), 10));
  EXPECT_TRUE(stale_cloud_entry(foe_hit_entry(4), 0));
}

}  // namespace
}  // namespace krv::game
