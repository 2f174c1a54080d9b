#include "game/monsters/monster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/data/distances.hpp"

namespace krv::game {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(SubtileFixed, ToFixedRoundsHalvesAwayAndSaturates) {
  struct Case {
    const char* name;
    float x;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"one tile", 1.0f, 327680},
      {"minus a tenth", -0.1f, -32768},
      {"zero", 0.0f, 0},
      {"half a fixed unit rounds away", 0.5f / 327680.0f, 1},
      {"minus half a fixed unit rounds away", -0.5f / 327680.0f, -1},
      {"NaN", std::nanf(""), 0},
      {"infinity", kInf, std::numeric_limits<std::int32_t>::max()},
      {"minus infinity", -kInf, std::numeric_limits<std::int32_t>::min()},
      {"past int32", 1e30f, std::numeric_limits<std::int32_t>::max()},
      {"below int32", -1e30f, std::numeric_limits<std::int32_t>::min()},
      {"just past int32", 6553.6f, std::numeric_limits<std::int32_t>::max()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_subtile_fixed(c.x), c.want);
  }
}

TEST(SubtileFixed, FromFixedNeverLeavesTheSubtile) {
  const std::int32_t kValues[] = {327680 * 3 + 1,
                                  -1,
                                  0,
                                  65535,
                                  65536,
                                  -65536,
                                  -65537,
                                  std::numeric_limits<std::int32_t>::max(),
                                  std::numeric_limits<std::int32_t>::min(),
                                  123456789};
  for (const std::int32_t v : kValues) {
    SCOPED_TRACE(v);
    const float r = from_subtile_fixed(v);
    EXPECT_EQ(static_cast<std::int64_t>(std::floor(r * 5.0f)), v >> 16);
  }
  EXPECT_EQ(std::floor(from_subtile_fixed(327680 * 3 + 1) * 5.0f), 15.0f);
  EXPECT_EQ(std::floor(from_subtile_fixed(-1) * 5.0f), -1.0f);
}

TEST(SubtileFixed, PointAndCentreConversions) {
  EXPECT_EQ(fixed_from_subtile(3), 3 * 65536 + 32768);
  EXPECT_EQ(fixed_from_subtile(-1), -32768);
  EXPECT_EQ(fixed_from_subtile(SubtilePoint{2, -2}), (std::array<std::int32_t, 2>{163840, -98304}));
  EXPECT_EQ(fixed_from_spot({1.0f, -0.1f}), (std::array<std::int32_t, 2>{327680, -32768}));
  const TileSpot back = spot_from_fixed(327680, -32768);
  EXPECT_FLOAT_EQ(back.x, 1.0f);
  EXPECT_EQ(std::floor(back.y * 5.0f), -1.0f);
  std::optional<TileSpot> out;
  set_spot_from_fixed(out, 327680, 0);
  ASSERT_TRUE(out.has_value());
  EXPECT_FLOAT_EQ(out->x, 1.0f);
}

TEST(MotionSetDirection, StoresBothFacings) {
  struct Case {
    std::int32_t d;
    std::uint8_t facing;
  };
  const Case kCases[] = {{4, 0}, {0, 8}, {15, 60}, {8, 4}, {3, 56}, {16, 0}, {-1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.d);
    Motion m;
    m.facing = 99;
    m.set_direction(c.d);
    EXPECT_EQ(m.direction, c.d);
    EXPECT_EQ(m.facing, c.facing);
    EXPECT_EQ(m.wanted_facing, c.facing);
  }
}

TEST(MotionWaitTwoFrames, SetsTheWanderTick) {
  Motion m;
  m.wait_two_frames(1000);
  EXPECT_EQ(m.wander_tick, 1080u);
  EXPECT_TRUE(m.waiting);
}

TEST(MonsterRecord, Defaults) {
  const Monster m;
  EXPECT_EQ(m.id, -1);
  EXPECT_EQ(m.class_id, -1);
  EXPECT_EQ(m.life, 1);
  EXPECT_EQ(m.mode, "NU");
  EXPECT_EQ(m.last_seen_mode, "NU");
  EXPECT_EQ(m.revive_mode, "NU");
  EXPECT_TRUE(m.seq_mode.empty());
  EXPECT_EQ(m.target_foe, -1);
  EXPECT_EQ(m.move_speed, 75);
  EXPECT_EQ(m.skill, -1);
  EXPECT_EQ(m.rng, rules::Rng(0, 666));
  EXPECT_EQ(m.players, 1);
  EXPECT_TRUE(m.killable);
  EXPECT_TRUE(m.unlinked);
  EXPECT_EQ(m.rank, MonsterRank::kNormal);
  EXPECT_EQ(m.region, -2);
  EXPECT_EQ(m.path_limit, 5);
  EXPECT_EQ(m.super_unique, -1);
  EXPECT_EQ(m.variant, -1);
  EXPECT_EQ(m.level_id, -1);
  EXPECT_EQ(m.stats.level, 1);
  EXPECT_EQ(m.stats.life, 1);
  EXPECT_EQ(m.stats.defense, 0);
  for (const MonsterElement& e : m.stats.elem) EXPECT_EQ(e.kind, -1);
  EXPECT_EQ(m.motion.shape.shape_kind, 1);
  EXPECT_EQ(m.motion.shape.shape_size, 2);
  EXPECT_EQ(m.motion.shape.collision_mask, 0x1C09);
  EXPECT_EQ(m.motion.reserved_value_3, -2);
  EXPECT_EQ(m.motion.reserved_value_11, -1);
  EXPECT_EQ(m.motion.rng, rules::Rng(0, 666));
  EXPECT_EQ(static_cast<int>(MonsterRank::kMinion), 4);
  EXPECT_EQ(static_cast<int>(MonsterRank::kSuperUnique), 3);
}

TEST(MonsterRecord, AliveNeedsLifeAndPresence) {
  struct Case {
    const char* name;
    std::int32_t life;
    bool removed;
    bool want;
  };
  const Case kCases[] = {{"fresh", 1, false, true},
                         {"no life", 0, false, false},
                         {"negative life", -5, false, false},
                         {"removed", 10, true, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Monster m;
    m.life = c.life;
    m.removed = c.removed;
    EXPECT_EQ(m.alive(), c.want);
  }
}

TEST(FoeRecord, Defaults) {
  const Foe f;
  EXPECT_TRUE(f.alive);
  EXPECT_EQ(f.size, 2);
  EXPECT_EQ(f.threat, 14);
  EXPECT_EQ(f.life_percent, 100);
  EXPECT_EQ(f.curse_skill, -1);
  EXPECT_EQ(f.curse_end, -1);
  EXPECT_EQ(f.foe_id, -1);
  EXPECT_EQ(f.monster, nullptr);
  EXPECT_EQ(f.rng, nullptr);
  EXPECT_EQ(f.push_back_chance, 64);
  EXPECT_EQ(f.hit_weight, 10);
  EXPECT_EQ(f.reserved_pair[1], 1);
}

// The defaults in field order: 1, 2, 1, 256, 512, 0; zeros; 1, 0, 1, 0; zeros; 1, 0 (hit class
// and its adjust); zeros; four 0x100000; zeros; 100.
TEST(FighterRecord, DefaultsInFieldOrder) {
  const rules::Fighter f;
  EXPECT_EQ(f.min_damage, 1);
  EXPECT_EQ(f.max_damage, 2);
  EXPECT_EQ(f.attack_rating, 1);
  EXPECT_EQ(f.min_damage_256, 256);
  EXPECT_EQ(f.max_damage_256, 512);
  EXPECT_EQ(f.damage_percent, 0);
  EXPECT_EQ(f.weapon_flat_damage, 0);
  EXPECT_EQ(f.rating_base, 1);
  EXPECT_EQ(f.rating_percent, 0);
  EXPECT_EQ(f.rating_base_plain, 1);
  EXPECT_EQ(f.mastery_rating_percent, 0);
  EXPECT_EQ(f.blunt, 0);
  EXPECT_EQ(f.two_handed, 0);
  EXPECT_EQ(f.hit_class, 1);
  EXPECT_EQ(f.weapon_class_adjust, 0);
  for (const std::int32_t m : f.resist_max) EXPECT_EQ(m, 1048576);
  EXPECT_EQ(f.has_type_resists, 0);
  EXPECT_EQ(f.damage_taken_percent, 100);
  for (const rules::DamagePair& p : f.element_damage) EXPECT_EQ(p, rules::DamagePair{});
}

TEST(UnitDistances, ApproxGapAndUnitDistance) {
  struct Case {
    const char* name;
    std::int32_t got;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"approx 3,-3", rules::approx_distance(3, -3), 4},
      {"approx 0,0", rules::approx_distance(0, 0), 0},
      {"approx 1,0", rules::approx_distance(1, 0), 1},
      {"approx int32 min does not overflow", rules::approx_distance(INT32_MIN, INT32_MIN),
       INT32_MAX},
      {"gap 5,1 by 2", rules::gap_distance(5, 1, 2), 3},
      {"gap inside the radius", rules::gap_distance(-1, 2, 3), 0},
      {"unit 0,0,1,1", rules::unit_distance(0, 0, 1, 1), 0},
      {"unit 3,0,0,0", rules::unit_distance(3, 0, 0, 0), 1},
      {"unit 7,7,1,1", rules::unit_distance(7, 7, 1, 1), 12},
      {"unit 7,7,2,2", rules::unit_distance(7, 7, 2, 2), 11},
      {"unit 7,7,3,3", rules::unit_distance(7, 7, 3, 3), 10},
      {"unit 4,4,3,1", rules::unit_distance(4, 4, 3, 1), 5},
      {"unit 8,0,0,0", rules::unit_distance(8, 0, 0, 0), 16},
      {"unit 8,0,2,2", rules::unit_distance(8, 0, 2, 2), 12},
      {"unit -8,3,0,0", rules::unit_distance(-8, 3, 0, 0), 19},
      {"unit size 4 leaves the table", rules::unit_distance(1, 0, 4, 0), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

}  // namespace
}  // namespace krv::game
