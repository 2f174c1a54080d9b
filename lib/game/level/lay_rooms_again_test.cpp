// Laying a built level's rooms again on the sample: orders, the no-op rule, object footprints,
// the populated rooms, the town's seeds, and the rooms of linked levels.
#include "game/level/lay_rooms_again.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "game/level/build_level.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/town_layout.hpp"
#include "support/log_capture.hpp"
#include "support/sample_install.hpp"
#include "support/sample_suite.hpp"
#include "support/sample_world.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

namespace fs = std::filesystem;

class LayAgain : public test::SampleSuite {
 protected:
  void SetUp() override { game_ = std::make_unique<GameData>(test::make_town_world(folder(), 3)); }
  GameData& game() { return *game_; }
  std::unique_ptr<Level> build(int id) {
    auto level = build_level(game(), *game().level_builder, id);
    if (level == nullptr) ADD_FAILURE() << "level " << id << " did not build";
    return level;
  }

 private:
  std::unique_ptr<GameData> game_;
};

std::vector<std::uint64_t> reversed_rooms(std::uint64_t n) {
  std::vector<std::uint64_t> order(n);
  std::iota(order.rbegin(), order.rend(), 0);
  return order;
}

TEST_F(LayAgain, OrdersAndTheNoOpRule) {
  const auto level = build(8);
  ASSERT_NE(level, nullptr);
  const std::uint64_t n = level->layout.size();
  ASSERT_GE(n, 3u);
  const std::uint64_t digest = test::level_digest(*level);

  // An empty order on a fresh level changes nothing and logs nothing.
  test::StreamCapture out(1);
  level->lay_rooms_again({}, nullptr, nullptr);
  EXPECT_EQ(out.finish(), "");
  EXPECT_EQ(level->relaid_count, 0);
  EXPECT_EQ(test::level_digest(*level), digest);

  // The last room first, down to the first: the stamped order is 0, 1, ... and all n came from
  // the caller, which the fresh level's count of 0 does not match.
  test::StreamCapture again(1);
  level->lay_rooms_again(reversed_rooms(n), nullptr, nullptr);
  const std::string text = again.finish();
  EXPECT_NE(text.find("  " + level->name + ": rooms laid again ("), std::string::npos) << text;
  EXPECT_EQ(level->relaid_count, 1);
  std::vector<std::uint64_t> identity(n);
  std::iota(identity.begin(), identity.end(), 0);
  EXPECT_EQ(level->room_order, identity);
  EXPECT_EQ(level->room_order_count, n);
  level->lay_rooms_again(reversed_rooms(n), nullptr, nullptr);
  EXPECT_EQ(level->relaid_count, 1);

  // Repeats and rooms past the layout are dropped: {1, 1, 99} is {1}.
  level->lay_rooms_again({1, 1, 99}, nullptr, nullptr);
  EXPECT_EQ(level->relaid_count, 2);
  EXPECT_EQ(level->room_order.front(), n - 2);
  EXPECT_EQ(level->room_order_count, 1u);
  level->lay_rooms_again({1}, nullptr, nullptr);
  EXPECT_EQ(level->relaid_count, 2);
  EXPECT_EQ(level->room_seeds.size(), n);
  EXPECT_EQ(level->room_regions.size(), n);
  EXPECT_EQ(level->preset_units.size(), level->preset_unit_rooms.size());
}

TEST_F(LayAgain, LevelsWithoutTablesOrRoomsStayAlone) {
  Level bare;
  bare.layout = {LayoutRoom{}};
  bare.lay_rooms_again({0}, &game(), nullptr);
  EXPECT_EQ(bare.relaid_count, 0);
  Level no_rooms;
  no_rooms.tables = game().level_builder->tables.get();
  no_rooms.lay_rooms_again({0}, &game(), nullptr);
  EXPECT_EQ(no_rooms.relaid_count, 0);
}

TEST_F(LayAgain, ObjectFootprintsSurvive) {
  const auto level = build(9);
  ASSERT_NE(level, nullptr);
  UnitGraphics crate;
  crate.folder = "objects";
  crate.mode = "NU";
  crate.collision_modes = 1;
  crate.object_collision_mask = 0x0400;
  crate.x = 3.0f;
  crate.y = 3.0f;
  crate.size_x = 3;
  crate.size_y = 3;
  level->units.push_back(crate);
  level->apply_object_collisions();
  const std::size_t at = static_cast<std::size_t>(15 * level->width() * 5 + 15);
  ASSERT_NE(level->collision[at] & 0x0400, 0);
  level->lay_rooms_again(reversed_rooms(level->layout.size()), nullptr, nullptr);
  ASSERT_EQ(level->relaid_count, 1);
  EXPECT_NE(level->collision[at] & 0x0400, 0);
  EXPECT_EQ(level->base_collision[at] & 0x0400, 0);
}

TEST_F(LayAgain, RelaidRoomsGiveASecondStamping) {
  const auto level = build(8);
  ASSERT_NE(level, nullptr);
  const std::uint64_t n = level->layout.size();
  Spawning spawning;
  spawning.state_of(*level).relaid_rooms = {1, 0};
  const auto picked = level->picked;
  level->lay_rooms_again({}, &game(), &spawning);
  ASSERT_EQ(level->relaid_count, 1);
  std::vector<std::uint64_t> populated = {n - 2, n - 1};
  for (std::uint64_t i = 0; i + 2 < n; ++i) populated.push_back(i);
  EXPECT_EQ(level->populated_order, populated);
  EXPECT_EQ(level->picked_populated.size(), level->picked.size());
  // The first stamping stays the identity order's.
  EXPECT_EQ(level->picked.size(), picked.size());
  level->lay_rooms_again({}, &game(), &spawning);
  EXPECT_EQ(level->relaid_count, 1);
  // Relaid rooms in the identity order give no second stamping.
  spawning.state_of(*level).relaid_rooms = {n - 1};
  level->lay_rooms_again({n - 1}, &game(), &spawning);
  EXPECT_EQ(level->relaid_count, 2);
  EXPECT_TRUE(level->populated_order.empty());
  EXPECT_TRUE(level->picked_populated.empty());
}

TEST_F(LayAgain, TheTownsRoomsSeedTheirGeneratorsOnce) {
  lay_town(game(), *game().level_builder->tables, {});
  Level& town = *game().current_level;
  ASSERT_EQ(town.town_layout.size(), 35u);
  Spawning spawning;
  town.lay_rooms_again({2, 0}, &game(), &spawning);
  ASSERT_EQ(town.relaid_count, 1);
  const Spawning::LevelState* state = spawning.find_state(town);
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->room_rngs.size(), 35u);
  ASSERT_EQ(state->seeded_rooms.size(), 35u);
  for (std::size_t i = 0; i < 35; ++i) EXPECT_EQ(state->seeded_rooms[i], i == 0 || i == 2) << i;
  EXPECT_NE(state->room_rngs[2], rules::Rng());
  EXPECT_EQ(state->room_rngs[1], rules::Rng());
  // A seeded room keeps its generator when the town is laid again.
  const rules::Rng kept = state->room_rngs[2];
  spawning.state_of(town).room_rngs[2] = rules::Rng(5);
  town.lay_rooms_again({2, 1}, &game(), &spawning);
  EXPECT_EQ(state->room_rngs[2], rules::Rng(5));
  EXPECT_TRUE(state->seeded_rooms[1]);
  EXPECT_NE(kept, rules::Rng());
}

TEST_F(LayAgain, LinkedRoomsOnceEachWithTheirActivationPriorities) {
  const auto level = build(8);
  const auto other = build(9);
  ASSERT_NE(level, nullptr);
  ASSERT_NE(other, nullptr);
  Spawning spawning;
  std::vector<std::uint64_t> priorities;
  EXPECT_TRUE(linked_extra_rooms(game(), spawning, *level, priorities).empty());
  level->links = {{other.get(), 30, 40}};
  EXPECT_TRUE(linked_extra_rooms(game(), spawning, *level, priorities).empty());
  EXPECT_TRUE(priorities.empty());

  // Room 1 listed twice and a room past the layout: rooms 0 and 1, once each.
  spawning.state_of(*other).active_rooms = {1, 1, 99, 0};
  spawning.active_rooms = {RoomRef::of(*level, 0), RoomRef::of(*other, 0)};
  const std::vector<LevelRoom> rooms = linked_extra_rooms(game(), spawning, *level, priorities);
  ASSERT_EQ(rooms.size(), 2u);
  // Stamped in reverse: room 1, then room 0; room 1 was never activated game-wide.
  EXPECT_EQ(priorities, (std::vector<std::uint64_t>{2, 1}));
  EXPECT_EQ(rooms[0].x, other->layout[1].x + 30);
  EXPECT_EQ(rooms[0].y, other->layout[1].y + 40);
  EXPECT_EQ(rooms[1].x, other->layout[0].x + 30);
  for (const LevelRoom& r : rooms) {
    EXPECT_EQ(r.layout_room, nullptr);
    for (const RoomCell& c : r.cells) {
      EXPECT_GE(c.x, r.x);
      EXPECT_GE(c.y, r.y);
    }
  }

  // Laying again with them: the level lays even its own identity order.
  level->lay_rooms_again({}, &game(), &spawning);
  EXPECT_EQ(level->relaid_count, 1);

  // A linked level that was never laid out adds nothing.
  Level unlaid;
  unlaid.id = 10;
  unlaid.layout = other->layout;
  spawning.state_of(unlaid).active_rooms = {0};
  level->links = {{&unlaid, 0, 0}};
  priorities.clear();
  EXPECT_TRUE(linked_extra_rooms(game(), spawning, *level, priorities).empty());
}

TEST_F(LayAgain, TheLinkedTownLaysItsActiveBlocksWithoutTileFiles) {
  const auto level = build(8);
  ASSERT_NE(level, nullptr);
  Level& town = *game().current_level;
  level->links = {{&town, -50, 0}};
  Spawning spawning;
  std::vector<std::uint64_t> priorities;
  spawning.state_of(town).active_rooms = {3, 40, 1, 3};
  spawning.active_rooms = {RoomRef::of(town, 3)};
  const std::vector<LevelRoom> rooms = linked_extra_rooms(game(), spawning, *level, priorities);
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(priorities, (std::vector<std::uint64_t>{0, 1}));
  const std::vector<RoomRect> blocks = room_rects(town);
  EXPECT_EQ(rooms[0].x, blocks[3].x - town.origin_x - 50);
  EXPECT_EQ(rooms[1].x, blocks[1].x - town.origin_x - 50);
  for (const LevelRoom& r : rooms) EXPECT_TRUE(r.tile_files.empty());
}

TEST(SpawningLevels, ANewLevelAtAFreedLevelsAddressGetsAFreshState) {
  Spawning spawning;
  std::optional<Level> slot;
  slot.emplace();
  slot->id = 8;
  spawning.state_of(*slot).active_rooms = {1, 2};
  const RoomRef old_ref = RoomRef::of(*slot, 1);
  const Level* address = &*slot;
  slot.reset();
  slot.emplace();
  slot->id = 8;
  ASSERT_EQ(&*slot, address);
  EXPECT_EQ(spawning.find_state(*slot), nullptr);
  EXPECT_TRUE(spawning.state_of(*slot).active_rooms.empty());
  EXPECT_FALSE(RoomRef::of(*slot, 1) == old_ref);
  // A moved level keeps its serial, and so its state.
  Level moved = std::move(*slot);
  EXPECT_NE(spawning.find_state(moved), nullptr);
  // Walks go by level id.
  Level low;
  low.id = 2;
  spawning.state_of(low);
  EXPECT_EQ(spawning.levels.begin()->first.id, 2);
}

TEST(SpawningDefaults, TheDefaultState) {
  const Spawning s;
  EXPECT_EQ(s.difficulty, 0);
  EXPECT_EQ(s.rng, rules::Rng(0, 666));
  EXPECT_EQ(s.object_rng, rules::Rng(0, 666));
  EXPECT_EQ(s.extra_rngs[1], rules::Rng(0, 666));
  EXPECT_EQ(s.last_level, nullptr);
  EXPECT_EQ(s.last_room, -1);
  for (const Spawning::ActRooms& a : s.act_rooms) {
    EXPECT_EQ(a.countdown, 5);
    EXPECT_EQ(a.pending, 0);
    EXPECT_FALSE(a.has_cursor);
  }
  EXPECT_TRUE(s.placed_superuniques.empty());
  EXPECT_TRUE(s.spawn_lists.empty());
  EXPECT_TRUE(s.guard_spots.empty());
  EXPECT_EQ(s.quest_flags, QuestFlags{});
}

}  // namespace
}  // namespace krv::game
