// Hostile monster tables through the whole spot and record path of one room: every run ends,
// with the results the guarded loops give.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/level/object_rooms.hpp"
#include "game/level/spawn_list.hpp"
#include "support/ascii_level.hpp"
#include "support/game_rows.hpp"
#include "support/tables.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Level 2 lists the given classes (by id) and wants all of them.
std::string levels_listing(const std::vector<std::string>& ids) {
  std::vector<std::string> header = {"Name", "Id", "NumMon"};
  std::vector<std::string> row = {"Moor", "2", std::to_string(ids.size())};
  for (std::size_t k = 0; k < ids.size(); ++k) {
    header.push_back("mon" + std::to_string(k + 1));
    row.push_back(ids[k]);
  }
  return test::make_tsv(header, {row});
}

MonStatsRow spawn_row(std::string id) {
  MonStatsRow r;
  r.id = std::move(id);
  r.is_spawn = true;
  r.rarity = 1;
  r.spawn_col = 3;
  return r;
}

struct Outcome {
  std::size_t entries = 0;
  std::int32_t picked = 0;
  std::size_t records = 0;
};

// One 4 x 4-tile room, active: a pick of the spawn list, then per list class a random spot
// taken by a record and followed by the class's minions.
Outcome run_room(const GameData& game) {
  test::AsciiLevel a = test::floor_level(4, 4);
  a.level.id = 2;
  test::add_room(a.level, 0, 0, 4, 4);
  Spawning spawning = make_spawning(game, 0);
  ObjectRooms& rooms = *object_rooms_for(game, spawning, a.level);
  spawning.state_of(a.level).active_rooms = {0};
  rooms.begin_room(spawning, 0);
  rooms.room_rng = rules::Rng(5);
  Outcome out;
  out.entries = rooms.spawn_list.entries.size();
  out.picked = rooms.spawn_list.pick(rooms.room_rng);
  const std::vector<SpawnList::Entry> entries = rooms.spawn_list.entries;
  for (const SpawnList::Entry& e : entries) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!rooms.find_spawn_spot(e.cls, false, x, y)) continue;
    rules::Rng leader;
    rooms.add_spawn(leader, e.cls, x, y);
    rooms.place_minions(e.cls, leader, x, y);
  }
  rooms.end_room(spawning);
  out.records = spawning.state_of(a.level).spawns.size();
  return out;
}

TEST(HostileTables, EveryRunEnds) {
  struct Case {
    const char* name;
    std::vector<MonStatsRow> rows;
    std::vector<std::string> listed;
    Outcome want;
  };
  std::vector<MonStatsRow> heavy;
  std::vector<std::string> heavy_ids;
  for (int k = 0; k < 13; ++k) {
    heavy.push_back(spawn_row("heavy" + std::to_string(k)));
    heavy.back().rarity = kMax;
    heavy_ids.push_back(heavy.back().id);
  }
  MonStatsRow leader = spawn_row("leader");
  leader.minion1 = 1;
  leader.party_min = 1;
  leader.party_max = kMax;
  MonStatsRow huge = spawn_row("huge");
  huge.size_x = kMax;
  // clang-format off
  const Case kCases[] = {
      // The weights add up past 2^31 - 1: the pick gives none and draws nothing; each class
      // still finds a spot of its own.
      {"Rarity 2^31 - 1 on 13 classes", heavy, heavy_ids, {13, -1, 13}},
      // One leader and at most 4,096 minions tried, each finding a spot (only inactive cells
      // block spawnCol 3).
      {"PartyMax 2^31 - 1 with spawnCol 3", {leader, spawn_row("minion")}, {"leader"},
       {1, 0, 1 + 4096}},
      // Never fits, so twenty tries find nothing.
      {"SizeX 2^31 - 1", {huge}, {"huge"}, {1, 0, 0}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::GameRows rows;
    rows.mon_stats = c.rows;
    rows.levels = levels_listing(c.listed);
    const GameData game = test::game_data_with(rows);
    const Outcome got = run_room(game);
    EXPECT_EQ(got.entries, c.want.entries);
    EXPECT_EQ(got.picked, c.want.picked);
    EXPECT_EQ(got.records, c.want.records);
  }
}

TEST(HostileTables, NextInClassLoopEnds) {
  // a -> b -> c -> a, every level low enough to follow; the walk stops at the row met again.
  test::GameRows rows;
  for (const char* id : {"a", "b", "c", "other"}) rows.mon_stats.push_back(spawn_row(id));
  for (std::int32_t k = 0; k < 3; ++k) {
    rows.mon_stats[static_cast<std::size_t>(k)].base_id = k;
    rows.mon_stats[static_cast<std::size_t>(k)].next_in_class = (k + 1) % 3;
  }
  rows.mon_stats[3].base_id = 3;
  rows.levels = levels_listing({"other"});
  const GameData game = test::game_data_with(rows);
  test::AsciiLevel a = test::floor_level(1, 1);
  a.level.id = 2;
  a.level.density = game.level_monsters[2];
  EXPECT_EQ(level_monster_variant(game, a.level, 0), 2);
  EXPECT_EQ(level_monster_variant(game, a.level, 1), 0);
}

}  // namespace
}  // namespace krv::game
