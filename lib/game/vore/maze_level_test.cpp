// Maze levels: room invariants over many seeds, draw counts and the level-type shapes.
#include "game/vore/maze_level.hpp"

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "game/vore/level_cells.hpp"

namespace krv::game {
namespace {

using rules::Rng;

// Every Def from 0 to 1100 exists, with one to four files and no preset of its own size.
LevelTables all_defs() {
  LevelTables t;
  for (int def = 0; def <= 1100; ++def) {
    LvlPrestDef row;
    row.files = 1 + def % 4;
    t.prest_defs[def] = row;
  }
  return t;
}

const LevelTables& tables() {
  static const LevelTables t = all_defs();
  return t;
}

MazeSettings settings_for(int type, int rooms = 12) {
  MazeSettings s;
  s.rooms = rooms;
  s.rooms_n = rooms + 2;
  s.rooms_h = rooms + 4;
  s.size_x = 8;
  s.size_y = 8;
  s.merge = 500;
  s.level_type = type;
  s.tomb1 = 66;
  s.tomb2 = 67;
  return s;
}

bool overlaps(const MazeRoom& a, const MazeRoom& b) {
  const std::int64_t hgap =
      a.x < b.x ? std::int64_t{b.x} - a.width - a.x : std::int64_t{a.x} - b.width - b.x;
  const std::int64_t vgap =
      a.y < b.y ? std::int64_t{b.y} - a.height - a.y : std::int64_t{a.y} - b.height - b.y;
  return hgap < 0 && vgap < 0;
}

std::uint32_t mask_of(const MazeRoom& r) {
  std::uint32_t m = 0;
  for (const MazeLink& l : r.links)
    m |= l.direction == 0 ? 1u : l.direction == 1 ? 8u : l.direction == 2 ? 2u : 4u;
  return m;
}

// Types whose free rooms keep base + exit mask; type 28's fill links rooms without a new Def.
bool uses_base(int type) {
  return type != 14 && type != 15 && type != 23 && type != 28 && type != 32 && type != 35;
}

struct Build {
  LevelLayout layout;
  MazeState state;
  std::vector<std::string> warnings;
  LevelRect rect{100, 200, 64, 48};
};

Build build(int type, int level, std::uint32_t seed, int variant = -1, MazeSettings s = {}) {
  if (s.level_type == 0) s = settings_for(type);
  Build b;
  b.layout = build_maze_level(tables(), s, level, 40, 40, Rng(seed), 0, b.warnings, variant,
                              &b.rect, &b.state);
  return b;
}

TEST(MazeLevel, InvariantsHoldOverManySeeds) {
  struct Case {
    int type, level, variant;
  };
  const Case kCases[] = {
      {1, 5, -1},    {3, 8, -1},    {3, 9, -1},    {4, 18, -1},   {7, 28, 0},    {7, 28, 1},
      {7, 28, 2},    {8, 29, -1},   {10, 34, -1},  {10, 35, -1},  {13, 47, -1},  {13, 48, -1},
      {14, 52, -1},  {15, 54, -1},  {17, 59, -1},  {17, 66, -1},  {18, 64, -1},  {19, 74, -1},
      {22, 101, -1}, {23, 84, -1},  {24, 92, -1},  {25, 92, -1},  {28, 126, -1}, {32, 123, -1},
      {33, 114, -1}, {33, 115, -1}, {34, 129, -1}, {35, 132, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << "type " << c.type << " level " << c.level << " variant " << c.variant);
    for (std::uint32_t seed = 0; seed < 1000; ++seed) {
      const Build b = build(c.type, c.level, seed, c.variant);
      const auto& st = b.state;
      ASSERT_FALSE(st.placed.empty());
      std::set<std::int32_t> placed(st.placed.begin(), st.placed.end());
      ASSERT_EQ(placed.size(), st.placed.size()) << "seed " << seed;
      for (std::size_t i = 0; i < st.placed.size(); ++i) {
        const MazeRoom& a = st.store[static_cast<std::size_t>(st.placed[i])];
        for (std::size_t j = i + 1; j < st.placed.size(); ++j) {
          ASSERT_FALSE(overlaps(a, st.store[static_cast<std::size_t>(st.placed[j])]))
              << "seed " << seed;
        }
        for (const MazeLink& l : a.links) {
          ASSERT_TRUE(placed.count(l.room)) << "seed " << seed;
          const auto& back = st.store[static_cast<std::size_t>(l.room)].links;
          ASSERT_TRUE(std::any_of(back.begin(), back.end(),
                                  [&](const MazeLink& x) { return x.room == st.placed[i]; }))
              << "seed " << seed;
        }
        if (uses_base(c.type) && !a.fixed && !a.links.empty()) {
          ASSERT_EQ(a.def, maze_preset_base(c.type) + static_cast<std::int32_t>(mask_of(a)))
              << "seed " << seed;
        }
      }
      // Normalised: the rooms start at 0, 0.
      std::int32_t min_x = INT32_MAX, min_y = INT32_MAX;
      for (std::int32_t i : st.placed) {
        min_x = std::min(min_x, st.store[static_cast<std::size_t>(i)].x);
        min_y = std::min(min_y, st.store[static_cast<std::size_t>(i)].y);
      }
      ASSERT_EQ(min_x, 0);
      ASSERT_EQ(min_y, 0);
      ASSERT_TRUE(b.warnings.empty()) << b.warnings.front();
      ASSERT_EQ(b.layout.size(), st.placed.size());
      ASSERT_EQ(b.layout, build(c.type, c.level, seed, c.variant).layout);
    }
  }
}

TEST(MazeLevel, Level92RingHasFifteenRoomsClosedToTheRight) {
  const Build b = build(14, 92, 7);
  const auto& st = b.state;
  ASSERT_EQ(st.placed.size(), 16u);
  const MazeRoom& last = st.store[static_cast<std::size_t>(st.placed.front())];
  EXPECT_EQ(last.links.front(), (MazeLink{0, 2}));
  EXPECT_EQ(st.store[0].links.front(), (MazeLink{st.placed.front(), 0}));
}

TEST(MazeLevel, TargetOfOneMakesNoGrowthDraws) {
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    const Build b = build(1, 5, seed, -1, settings_for(1, 1));
    ASSERT_EQ(b.state.placed.size(), 1u);
    ASSERT_EQ(b.layout.size(), 1u);
    // Draws: room 0, the direction counter, the file, then the room's seed words.
    Rng probe(seed);
    probe.next();
    probe.next();
    probe.next();
    Rng room(probe.next());
    room.next();
    EXPECT_EQ(b.layout[0].seed, room.low);
    EXPECT_EQ(b.layout[0].seed_high, room.high);
  }
}

TEST(MazeLevel, FileMemoryHandsOutFilesInTurn) {
  int pairs = 0;
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    const Build b = build(3, 5, seed);
    const std::int32_t base = maze_preset_base(3);
    std::map<std::int32_t, std::int32_t> last;
    for (std::size_t i = 0; i < b.state.placed.size(); ++i) {
      const MazeRoom& r = b.state.store[static_cast<std::size_t>(b.state.placed[i])];
      if (r.file != -1 || r.def <= base || r.def >= base + 16) continue;
      const int files = 1 + r.def % 4;
      const auto it = last.find(r.def);
      if (it != last.end()) {
        EXPECT_EQ(b.layout[i].file, (it->second + 1) % files);
        ++pairs;
      }
      last[r.def] = b.layout[i].file;
    }
  }
  EXPECT_GT(pairs, 0);
}

TEST(MazeLevel, FileMemoryWithNoFilesOrANegativeCount) {
  // F = 0 gives file 0; a negative F makes no second draw but still takes (memory + 1) % F.
  LevelTables t;
  for (int def = 0; def <= 1100; ++def) {
    LvlPrestDef row;
    row.files = def % 2 == 0 ? -3 : 0;
    t.prest_defs[def] = row;
  }
  const std::int32_t base = maze_preset_base(3);
  int negatives = 0;
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    Build b;
    b.layout = build_maze_level(t, settings_for(3), 5, 40, 40, Rng(seed), 0, b.warnings, -1,
                                &b.rect, &b.state);
    ASSERT_EQ(b.layout.size(), b.state.placed.size());
    std::map<std::int32_t, std::int32_t> memory;
    for (std::size_t i = 0; i < b.state.placed.size(); ++i) {
      const MazeRoom& r = b.state.store[static_cast<std::size_t>(b.state.placed[i])];
      if (r.file != -1 || r.def <= base || r.def >= base + 16) continue;
      const std::int32_t files = t.prest_defs.at(r.def).files;
      const std::int32_t want = files == 0 ? 0 : (memory[r.def] + 1) % files;
      EXPECT_EQ(b.layout[i].file, want) << "def " << r.def;
      memory[r.def] = want;
      negatives += files < 0 ? 1 : 0;
    }
  }
  EXPECT_GT(negatives, 0);
}

TEST(MazeLevel, MergeZeroKeepsATree) {
  bool merged_once = false;
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    for (int merge : {0, 1000}) {
      MazeSettings s = settings_for(1, 20);
      s.merge = merge;
      const Build b = build(1, 5, seed, -1, s);
      std::size_t links = 0;
      for (std::int32_t i : b.state.placed)
        links += b.state.store[static_cast<std::size_t>(i)].links.size();
      if (merge == 0) {
        EXPECT_EQ(links, 2 * (b.state.placed.size() - 1));
      } else if (links > 2 * (b.state.placed.size() - 1)) {
        merged_once = true;
      }
    }
  }
  EXPECT_TRUE(merged_once);
}

TEST(MazeLevel, HugeRoomCountIsCapped) {
  const Build b = build(1, 5, 3, -1, settings_for(1, 1000000000));
  EXPECT_EQ(b.state.placed.size(), static_cast<std::size_t>(kMazeRoomLimit));
  ASSERT_FALSE(b.warnings.empty());
  EXPECT_EQ(b.warnings.front(), "vore: maze room count 1000000000 capped at 2000");
}

TEST(MazeLevel, HostileSizesAndOffsetsStayInRange) {
  MazeSettings s = settings_for(28, 3);
  s.size_x = INT32_MAX;
  s.size_y = -5;
  std::vector<std::string> warnings;
  MazeState state;
  LevelRect rect{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX};
  build_maze_level(tables(), s, 126, INT32_MIN, INT32_MAX, Rng(4), 0, warnings, -1, &rect, &state);
  for (std::int32_t i : state.placed) {
    EXPECT_LE(state.store[static_cast<std::size_t>(i)].width, kMaxLevelTiles);
    EXPECT_GE(state.store[static_cast<std::size_t>(i)].height, 0);
  }
}

TEST(MazeLevel, HugeRoomSidesStopTheLayoutAtItsCap) {
  MazeSettings s = settings_for(1, 3);
  s.size_x = s.size_y = kMaxLevelTiles;
  std::vector<std::string> warnings;
  const LevelLayout layout =
      build_maze_level(tables(), s, 5, 40, 40, Rng(2), 0, warnings, -1, nullptr);
  EXPECT_EQ(layout.size(), kMaxMazeLayoutRooms);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "vore: maze layout stopped at 262144 rooms");
}

TEST(MazeLevel, BarracksCourtAndAnchor) {
  for (int variant : {-1, 0, 1, 2}) {
    SCOPED_TRACE(variant);
    const Build b = build(7, 28, 11, variant);
    std::vector<const MazeRoom*> courts;
    for (std::int32_t i : b.state.placed) {
      const MazeRoom& r = b.state.store[static_cast<std::size_t>(i)];
      if (r.fixed && r.def == 167) courts.push_back(&r);
    }
    if (variant < 0) {
      EXPECT_TRUE(courts.empty());
      EXPECT_EQ(b.rect, (LevelRect{100, 200, 64, 48}));
      continue;
    }
    ASSERT_EQ(courts.size(), 1u);
    EXPECT_EQ(courts[0]->file, variant);
    const std::int32_t want_x = variant == 0 ? 100 - 8 : variant == 1 ? 100 + 32 - 6 : 100 + 64;
    const std::int32_t want_y = variant == 0 ? 200 + 24 : variant == 1 ? 200 - 8 : 200 + 24 + 1;
    EXPECT_EQ(b.rect.x + courts[0]->x, want_x);
    EXPECT_EQ(b.rect.y + courts[0]->y, want_y);
  }
}

TEST(MazeLevel, Type10OnLevel34GrowsFourArmsWithoutAStartDraw) {
  MazeSettings s = settings_for(10, 5);
  const Build b = build(10, 34, 21, -1, s);
  const MazeRoom& room0 = b.state.store[0];
  EXPECT_TRUE(room0.fixed);
  EXPECT_EQ(room0.def, 290);
  std::set<std::int32_t> directions;
  for (const MazeLink& l : room0.links) directions.insert(l.direction);
  EXPECT_EQ(directions, (std::set<std::int32_t>{0, 1, 2, 3}));
  // Rooms 1-4 came from draws 2-5: no draw was taken before them.
  Rng probe(21);
  probe.next();
  Rng first(probe.next());
  first.next();
  EXPECT_EQ(b.state.store[1].seed, first.low);
}

TEST(MazeLevel, MissingPresetWarnsAndSkipsTheRoom) {
  LevelTables t;
  std::vector<std::string> warnings;
  const LevelLayout layout =
      build_maze_level(t, settings_for(1, 2), 5, 40, 40, Rng(1), 0, warnings, -1, nullptr);
  EXPECT_TRUE(layout.empty());
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].rfind("vore: maze preset ", 0), 0u);
}

}  // namespace
}  // namespace krv::game
