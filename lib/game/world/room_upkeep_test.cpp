#include "game/world/room_upkeep.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/level/level_builder.hpp"
#include "game/level/object_rooms.hpp"
#include "support/ascii_level.hpp"

namespace krv::game {
namespace {

// A built level (id 2) of ten 8 x 8-tile rooms in a row: room i's neighbourhood is i - 1, i and
// i + 1.
struct RowOfRooms {
  GameData game;
  Level* level = nullptr;
  Spawning sp;

  RowOfRooms() {
    auto owned = std::make_unique<Level>(std::move(test::floor_level(80, 8).level));
    level = owned.get();
    level->id = 2;
    for (std::int32_t i = 0; i < 10; ++i) test::add_room(*level, i * 8, 0, 8, 8);
    game.built_levels[2] = std::move(owned);
    game.level_builder = std::make_shared<GameData::LevelBuilder>();
    sp = make_spawning(game, 0);
  }

  RoomRef ref(std::uint64_t room) const { return RoomRef::of(*level, room); }
  // A viewer in the middle of the room.
  Viewer in(std::uint64_t room) const { return {level, static_cast<float>(room * 8 + 4), 4.0f}; }
  Spawning::LevelState& state() { return sp.state_of(*level); }
  void activate(std::uint64_t room) {
    Spawning::LevelState& t = state();
    t.active_mask.resize(10, false);
    t.active_mask[room] = true;
    t.active_rooms.push_back(room);
    sp.active_rooms.push_back(ref(room));
  }
};

TEST(ReleaseFarRooms, EveryTwelfthCallCountsOnePass) {
  struct Case {
    const char* name;
    int near_in;  // the working call with a viewer beside the room; 0 for none
    int released_in;
  };
  const Case kCases[] = {
      {"never near: released in the eleventh working call", 0, 11},
      {"near in the fifth: the count starts again", 5, 16},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RowOfRooms f;
    f.activate(5);
    f.activate(1);
    const Viewer by_room_1[] = {f.in(1)};
    const Viewer by_room_5[] = {f.in(4), f.in(1)};
    int working = 0;
    for (int call = 1; call <= 12 * 20; ++call) {
      const bool works = call % 12 == 0;
      if (works) ++working;
      std::span<const Viewer> viewers = by_room_1;
      if (works && working == c.near_in) viewers = by_room_5;
      const std::vector<RoomRef> released = release_far_rooms(f.game, f.sp, viewers);
      EXPECT_EQ(f.sp.upkeep_count, works ? 0 : call % 12);
      if (!works) {
        EXPECT_TRUE(released.empty());
        continue;
      }
      if (working == c.released_in) {
        EXPECT_EQ(released, std::vector<RoomRef>{f.ref(5)});
        EXPECT_FALSE(f.state().active_mask[5]);
        EXPECT_EQ(f.state().active_rooms, std::vector<std::uint64_t>{1});
        EXPECT_EQ(f.sp.active_rooms, std::vector<RoomRef>{f.ref(1)});
        break;
      }
      EXPECT_TRUE(released.empty());
      EXPECT_TRUE(f.state().active_mask[5]);
    }
    EXPECT_EQ(working, c.released_in);
    EXPECT_TRUE(f.state().active_mask[1]);
  }
}

TEST(RelayRingRooms, PassesOfAnActRecord) {
  struct Case {
    const char* name;
    std::uint8_t pending;
    std::uint8_t countdown;
    bool cursor_on_second;
    std::vector<std::uint64_t> relaid;
    std::uint8_t countdown_after;
    std::uint64_t cursor_after;
  };
  // Ring {3, 7} of act 1, no viewers: one pass.
  const Case kCases[] = {
      {"pending 3: the pass only resets it", 3, 1, false, {}, 1, 0},
      {"countdown not reaching 0: nothing", 0, 2, false, {}, 1, 0},
      {"countdown reaching 0: the first room relaid, the cursor moves on", 0, 1, false, {3}, 5, 7},
      {"pending 1: only the cursor's entry", 1, 1, true, {7}, 5, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RowOfRooms f;
    Spawning::ActRooms& a = f.sp.act_rooms[0];
    a.ring = {f.ref(3), f.ref(7)};
    a.pending = c.pending;
    a.countdown = c.countdown;
    if (c.cursor_on_second) {
      a.cursor = f.ref(7);
      a.has_cursor = true;
    }
    relay_ring_rooms(f.game, f.sp, {});
    EXPECT_EQ(f.state().relaid_rooms, c.relaid);
    EXPECT_EQ(a.countdown, c.countdown_after);
    EXPECT_EQ(a.pending, 0);
    if (!c.relaid.empty()) {
      EXPECT_TRUE(a.has_cursor);
      EXPECT_EQ(a.cursor, f.ref(c.cursor_after));
    }
  }
}

TEST(RelayRingRooms, NoViewersKeepCountingDown) {
  RowOfRooms f;
  f.sp.act_rooms[0].ring = {f.ref(3)};
  f.sp.act_rooms[2].pending = 1;  // an act record without a ring still counts down
  for (int pass = 1; pass <= 4; ++pass) relay_ring_rooms(f.game, f.sp, {});
  EXPECT_TRUE(f.state().relaid_rooms.empty());
  EXPECT_EQ(f.sp.act_rooms[0].countdown, 1);
  EXPECT_EQ(f.sp.act_rooms[2].countdown, 1);
  EXPECT_EQ(f.sp.act_rooms[1].countdown, 5);
  relay_ring_rooms(f.game, f.sp, {});
  EXPECT_EQ(f.state().relaid_rooms, std::vector<std::uint64_t>{3});
  EXPECT_EQ(f.sp.act_rooms[0].countdown, 5);
  EXPECT_EQ(f.sp.act_rooms[2].pending, 0);
}

TEST(RelayRingRooms, ViewersSetTheOuterRing) {
  RowOfRooms f;
  f.sp.act_rooms[0].ring = {f.ref(9), f.ref(3)};
  const Viewer viewers[] = {f.in(4), {nullptr, 0, 0}};
  relay_ring_rooms(f.game, f.sp, viewers);
  // Near {3, 4, 5}: the outer ring is {2, 6}; room 3 leaves the ring, room 9 too.
  std::vector<std::uint64_t> ring;
  for (const RoomRef& r : f.sp.act_rooms[0].ring) ring.push_back(r.room);
  std::sort(ring.begin(), ring.end());
  EXPECT_EQ(ring, (std::vector<std::uint64_t>{2, 6}));
  EXPECT_EQ(f.sp.act_rooms[0].countdown, 4);
}

TEST(RoomUpkeep, RoomsOfAGoneLevelAreDroppedUnread) {
  RowOfRooms f;
  auto gone = std::make_unique<Level>(std::move(test::floor_level(16, 8).level));
  gone->id = 3;
  test::add_room(*gone, 0, 0, 8, 8);
  const RoomRef stale = RoomRef::of(*gone, 0);
  Spawning::LevelState& t = f.sp.state_of(*gone);
  t.active_mask = {true};
  t.active_rooms = {0};
  f.sp.active_rooms.push_back(stale);
  f.sp.act_rooms[0].ring = {stale, f.ref(2)};
  f.sp.act_rooms[0].cursor = stale;
  f.sp.act_rooms[0].has_cursor = true;
  f.sp.act_rooms[0].countdown = 1;
  f.sp.last_level = gone.get();
  f.sp.last_level_serial = gone->serial;
  f.sp.last_room = 0;
  gone.reset();
  relay_ring_rooms(f.game, f.sp, {});
  EXPECT_EQ(f.sp.act_rooms[0].ring, std::vector<RoomRef>{f.ref(2)});
  EXPECT_EQ(f.state().relaid_rooms, std::vector<std::uint64_t>{2});
  for (int call = 0; call < 12 * 12; ++call)
    EXPECT_TRUE(release_far_rooms(f.game, f.sp, {}).empty());
  populate_rooms_near(f.game, f.sp, *f.level, 4.0f, 4.0f, false);
  EXPECT_EQ(f.sp.last_level, f.level);
  EXPECT_TRUE(f.state().populated[0]);
}

TEST(PopulateRoomsNear, ActivatesAndPopulatesTheNeighbourhood) {
  struct Case {
    const char* name;
    bool force;
    std::vector<std::uint64_t> active;
  };
  const Case kCases[] = {
      {"without force: the neighbourhood in its order", false, {3, 4, 5}},
      {"with force: the hero's room first", true, {4, 3, 5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RowOfRooms f;
    EXPECT_TRUE(populate_rooms_near(f.game, f.sp, *f.level, -3.0f, 4.0f, c.force).empty());
    EXPECT_EQ(f.sp.last_room, -1);
    populate_rooms_near(f.game, f.sp, *f.level, 36.0f, 4.0f, c.force);
    std::vector<std::uint64_t> active = f.state().active_rooms;
    std::vector<std::uint64_t> sorted = active;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::uint64_t>{3, 4, 5}));
    if (c.force) {
      EXPECT_EQ(active.front(), 4u);
    }
    const Spawning::LevelState& s = f.state();
    for (const std::uint64_t r : {3u, 4u, 5u}) {
      EXPECT_TRUE(s.populated[r]);
      EXPECT_TRUE(s.active_mask[r]);
    }
    EXPECT_FALSE(s.populated[2]);
    std::vector<std::uint64_t> ring;
    for (const RoomRef& r : f.sp.act_rooms[0].ring) ring.push_back(r.room);
    std::sort(ring.begin(), ring.end());
    EXPECT_EQ(ring, (std::vector<std::uint64_t>{2, 6}));
    EXPECT_EQ(f.sp.act_rooms[0].pending, 3);

    // The same room again without force: nothing.
    const Spawning::LevelState before = f.state();
    const auto rng = f.sp.rng;
    EXPECT_TRUE(populate_rooms_near(f.game, f.sp, *f.level, 37.0f, 5.0f, false).empty());
    EXPECT_EQ(f.state().active_rooms, before.active_rooms);
    EXPECT_EQ(f.state().relaid_rooms, before.relaid_rooms);
    EXPECT_EQ(f.sp.rng, rng);
  }
}

}  // namespace
}  // namespace krv::game
