// Spot searches and spawn records on the sample's maze and preset levels over map seeds 0 to
// 999: a fresh spawning state is made alike twice, the same searches on two alike states give
// the same records and generator words, and every point found is one its search may give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/level/build_level.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/object_rooms.hpp"
#include "game/level/room_queries.hpp"
#include "support/sample_level_tables.hpp"
#include "support/sample_suite.hpp"
#include "support/sample_world.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kSeedsPerRun = 250;

void expect_same_fresh_state(const Spawning& a, const Spawning& b) {
  EXPECT_EQ(a.difficulty, b.difficulty);
  EXPECT_EQ(a.rng, b.rng);
  EXPECT_EQ(a.object_rng, b.object_rng);
  EXPECT_EQ(a.extra_rngs, b.extra_rngs);
  EXPECT_EQ(a.spawn_lists, b.spawn_lists);
  EXPECT_EQ(a.placed_superuniques, b.placed_superuniques);
  EXPECT_EQ(a.quest_flags, b.quest_flags);
  EXPECT_TRUE(a.levels.empty() && b.levels.empty());
}

// What the searches of one run did, call by call.
struct Trace {
  std::vector<SpawnRecord> spawns;
  std::vector<rules::Rng> words;  // room_rng, game_rng and the spawn's generator per call
  std::int64_t spots = 0;         // points found by the random search
  std::int64_t near_spots = 0;    // points found around them
  std::int64_t spawn_points = 0;  // of those, spawn points
};

bool spawn_point_class(const GameData& game, std::int32_t cls) {
  return cls >= 0 && static_cast<std::size_t>(cls) < game.mon_stats.size() &&
         game.mon_stats[static_cast<std::size_t>(cls)].spawn_col == 1 && cls != 153 &&
         (cls < 258 || cls > 263);
}

bool is_spawn_point(const Level& level, std::int32_t x, std::int32_t y) {
  for (const std::vector<FloorWord>& points : level.room_floor_words) {
    for (const FloorWord& p : points) {
      if ((p.word & 0x2) != 0 && std::int64_t{p.x} * 5 + 3 == x && std::int64_t{p.y} * 5 + 3 == y)
        return true;
    }
  }
  return false;
}

std::uint32_t room_seed(const Level& level, std::size_t room) {
  return room < level.room_seeds.size() ? level.room_seeds[room] : level.layout[room].seed;
}

// Every room active; per room and spawn-list class a random spot, a spot around it, each
// taken by a spawn record.
Trace search_rooms(const GameData& game, Level& level, std::int32_t difficulty) {
  Trace t;
  Spawning spawning = make_spawning(game, difficulty);
  ObjectRooms& rooms = *object_rooms_for(game, spawning, level);
  Spawning::LevelState& state = spawning.state_of(level);
  for (std::uint64_t r = 0; r < level.layout.size(); ++r) state.active_rooms.push_back(r);
  const auto record = [&](const rules::Rng& out) {
    t.words.push_back(rooms.room_rng);
    t.words.push_back(rooms.game_rng);
    t.words.push_back(out);
  };
  for (std::size_t room = 0; room < level.layout.size(); ++room) {
    SCOPED_TRACE(room);
    rooms.begin_room(spawning, room);
    rooms.room_rng = rules::Rng(room_seed(level, room));
    const std::vector<SpawnList::Entry> entries = rooms.spawn_list.entries;
    for (const SpawnList::Entry& e : entries) {
      SCOPED_TRACE(e.cls);
      const bool at_points = spawn_point_class(game, e.cls);
      std::int32_t x = 0;
      std::int32_t y = 0;
      rules::Rng out;
      const bool found = rooms.find_spawn_spot(e.cls, true, x, y);
      record(out);
      if (!found) continue;
      ++t.spots;
      // x = area x + 1 + below(w - 1), y alike.
      EXPECT_TRUE(rooms.in_room(x, y) && x > rooms.room_rect[0] && y > rooms.room_rect[1])
          << x << "," << y;
      // The random point is its own ring -1: it passed the test before its stamp.
      if (!at_points) {
        EXPECT_TRUE(rooms.spot_ok(e.cls, x, y)) << x << "," << y;
      }
      rooms.add_spawn(out, e.cls, x, y);
      record(out);

      std::int32_t nx = 0;
      std::int32_t ny = 0;
      const bool near = rooms.spot_near(e.cls, x, y, 2, false, nx, ny);
      record(out);
      if (!near) continue;
      ++t.near_spots;
      if (at_points) {
        ++t.spawn_points;
        EXPECT_TRUE(is_spawn_point(level, nx, ny)) << nx << "," << ny;
      } else {
        const std::int64_t ring =
            std::max(std::abs(std::int64_t{nx} - x), std::abs(std::int64_t{ny} - y));
        EXPECT_TRUE(ring == 3 || ring == 6) << nx << "," << ny << " around " << x << "," << y;
        EXPECT_TRUE(rooms.in_room(nx, ny)) << nx << "," << ny;
        EXPECT_TRUE(rooms.spot_ok(e.cls, nx, ny)) << nx << "," << ny;
      }
      rooms.add_spawn(out, e.cls, nx, ny);
      record(out);
    }
    rooms.end_room(spawning);
  }
  t.spawns = state.spawns;
  return t;
}

class SamplePopulation : public test::SampleSuite,
                         public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(SamplePopulation, SearchesAndRecordsRepeatOnEveryMapSeed) {
  const std::vector<std::int32_t> ids = test::sample_maze_and_preset_ids();
  GameData game = test::make_world(folder(), GetParam());
  std::int64_t spots = 0;
  std::int64_t near_spots = 0;
  std::int64_t spawn_points = 0;
  std::int64_t records = 0;
  for (std::uint32_t seed = GetParam(); seed < GetParam() + kSeedsPerRun; ++seed) {
    SCOPED_TRACE(seed);
    test::lay_sample_acts(game, seed);
    const std::int32_t difficulty = static_cast<std::int32_t>(seed % 3);
    expect_same_fresh_state(make_spawning(game, difficulty), make_spawning(game, difficulty));

    const std::int32_t id = ids[seed % ids.size()];
    SCOPED_TRACE(id);
    const std::unique_ptr<Level> level = build_level(game, *game.level_builder, id);
    ASSERT_NE(level, nullptr);
    const Trace a = search_rooms(game, *level, difficulty);
    const Trace b = search_rooms(game, *level, difficulty);
    EXPECT_EQ(a.spawns, b.spawns);
    EXPECT_EQ(a.words, b.words);
    spots += a.spots;
    near_spots += a.near_spots;
    spawn_points += a.spawn_points;
    records += static_cast<std::int64_t>(a.spawns.size());
  }
  // The run searched for real: spots, spots around them and spawn points were found.
  EXPECT_GT(spots, 0);
  EXPECT_GT(near_spots, 0);
  EXPECT_GT(spawn_points, 0);
  EXPECT_GT(records, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SamplePopulation, ::testing::Values(0u, 250u, 500u, 750u));

}  // namespace
}  // namespace krv::game
