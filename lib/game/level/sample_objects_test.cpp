// The sample's object rows, object groups and hall 39's presets, and the preset pass over the
// hall's rooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "game/data/cell_conversions.hpp"
#include "game/level/build_level.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/object_rooms.hpp"
#include "game/level/spawning.hpp"
#include "support/sample_level_tables.hpp"
#include "support/sample_suite.hpp"
#include "support/sample_world.hpp"

namespace krv::game {
namespace {

class SampleObjects : public test::SampleSuite {};

std::int32_t cell_of(const GameData& game, std::int32_t id, const char* column) {
  const auto& builder = *game.level_builder;
  const auto it = builder.object_rows.find(std::to_string(id));
  if (it == builder.object_rows.end()) return -1;
  return rules::cell_to_int(builder.objects.get(it->second, column));
}

TEST_F(SampleObjects, GroupsNameRowsOfEveryRule) {
  const GameData game = test::make_world(folder(), 3);
  ASSERT_EQ(game.object_groups.size(), 6u);
  std::set<std::int32_t> rules;
  for (std::size_t g = 3; g < game.object_groups.size(); ++g) {
    for (const std::int32_t id : game.object_groups[g].id) {
      if (id == 0) continue;
      SCOPED_TRACE(id);
      EXPECT_GE(cell_of(game, id, "PopulateFn"), 1);
      rules.insert(cell_of(game, id, "PopulateFn"));
    }
  }
  EXPECT_EQ(rules, (std::set<std::int32_t>{1, 2, 3, 4, 6, 7, 8, 9}));
  // The fixed members of the clusters and the scatter.
  for (const std::int32_t id : {79, 53, 28, 284, 209, 9, 52, 94, 95, 11, 103}) {
    SCOPED_TRACE(id);
    EXPECT_GE(cell_of(game, id, "PopulateFn"), 0);
  }
  // Mazes take groups 2 to 5.
  const LevelMonsters& eight = game.level_monsters[8];
  EXPECT_EQ(eight.obj_grp[0], 2);
  EXPECT_EQ(eight.obj_grp[1], 3);
  EXPECT_EQ(eight.obj_grp[2], 4);
  EXPECT_EQ(eight.obj_grp[3], 5);
  EXPECT_EQ(eight.obj_prb[3], 50);
}

TEST_F(SampleObjects, HallPresetsAndTheirPass) {
  GameData game = test::make_world(folder(), 3);
  // The hall's monster presets count on these: ids past the table are a super-unique row and
  // then place codes.
  ASSERT_EQ(game.monster_classes.size(), static_cast<std::size_t>(test::kSampleMonsterIds));
  ASSERT_EQ(game.super_uniques.size(), static_cast<std::size_t>(test::kSampleSuperUniques));
  auto hall = build_level(game, *game.level_builder, 39);
  ASSERT_NE(hall, nullptr);
  std::vector<std::int32_t> objects;
  std::vector<std::int32_t> monsters;
  for (const PresetUnit& u : hall->preset_units) {
    (u.type == 2 ? objects : monsters).push_back(u.id);
  }
  for (const std::int32_t id : {574, 580, 582}) {
    EXPECT_NE(std::find(objects.begin(), objects.end(), id), objects.end()) << id;
  }
  const std::int32_t n = test::kSampleMonsterIds;
  const std::int32_t s = test::kSampleSuperUniques;
  std::sort(monsters.begin(), monsters.end());
  EXPECT_EQ(monsters, (std::vector<std::int32_t>{2, n, n + s + 2, n + s + 3}));

  Spawning spawning = make_spawning(game, 0);
  ObjectRooms* rooms = object_rooms_for(game, spawning, *hall);
  ASSERT_NE(rooms, nullptr);
  std::set<std::size_t> with_units(hall->preset_unit_rooms.begin(), hall->preset_unit_rooms.end());
  for (const std::size_t room : with_units) {
    spawning.state_of(*hall).active_rooms.push_back(room);
    rooms->begin_room(spawning, room);
    rooms->place_room_presets(room);
    rooms->end_room(spawning);
  }
  bool stand_in = false;
  bool tomb = false;
  for (const UnitGraphics& u : hall->units) {
    if (u.object_id == 136) {
      stand_in = true;
      EXPECT_TRUE(u.shrine == 2 || u.shrine == 3) << u.shrine;
    }
    if (u.object_id >= 307 && u.object_id <= 313) tomb = true;
  }
  EXPECT_TRUE(stand_in);
  EXPECT_TRUE(tomb);
  EXPECT_EQ(spawning.tomb_object_count, 1);
  const std::vector<SpawnRecord>& spawns = spawning.state_of(*hall).spawns;
  EXPECT_FALSE(spawns.empty());
  for (const SpawnRecord& r : spawns) {
    EXPECT_GE(r.cls, 0);
    EXPECT_LT(static_cast<std::size_t>(r.cls), game.mon_stats.size());
  }
  EXPECT_TRUE(std::any_of(spawns.begin(), spawns.end(), [](const SpawnRecord& r) {
    return r.kind == MonsterRank::kSuperUnique && r.super_unique == 0;
  }));
}

}  // namespace
}  // namespace krv::game
