// The collision text and crc of levels made by hand and built from the sample.
#include "levelscope/collision_dump.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/level/build_level.hpp"
#include "game/level/level_builder.hpp"
#include "support/log_capture.hpp"
#include "support/sample_suite.hpp"
#include "support/sample_world.hpp"

namespace krv::game {
namespace {

struct Room {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
};

// A level of width x height tiles whose sub-tile (sx, sy) holds cell(sx, sy).
template <typename Cell>
Level level_of(std::int32_t width, std::int32_t height, const std::vector<Room>& rooms, Cell cell) {
  Level level;
  level.map.width = width;
  level.map.height = height;
  for (std::int32_t sy = 0; sy < height * 5; ++sy) {
    for (std::int32_t sx = 0; sx < width * 5; ++sx) level.collision.push_back(cell(sx, sy));
  }
  for (const Room& r : rooms) {
    LayoutRoom room;
    room.x = r.x;
    room.y = r.y;
    room.width = r.w;
    room.height = r.h;
    level.layout.push_back(room);
  }
  return level;
}

std::uint16_t zero(std::int32_t, std::int32_t) { return 0; }

TEST(CollisionCrc, KnownRooms) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* name;
    Level level;
    std::int32_t origin_x;
    std::int32_t origin_y;
    CollisionCrc want;
  };
  // clang-format off
  Case cases[] = {
      {"one 1 x 1 room of zero cells", level_of(1, 1, {{0, 0, 1, 1}}, zero), 0, 0,
       {3670475397u, 25}},
      {"one 0 x 0 room", level_of(1, 1, {{0, 0, 0, 0}}, zero), 0, 0, {1768495365u, 0}},
      {"a room of height 0 hashes its 16 bytes only", level_of(3, 3, {{0, 0, 3, 0}}, zero), 0, 0,
       {1011872938u, 0}},
      {"cells above 0xFF, negative origin",
       level_of(1, 1, {{0, 0, 1, 1}},
                [](std::int32_t sx, std::int32_t sy) {
                  return static_cast<std::uint16_t>((sy * 5 + sx) * 0x0123);
                }),
       2, -1, {1585319323u, 25}},
      {"no collision map: the cells read 0", level_of(0, 0, {{0, 0, 1, 1}}, zero), 0, 0,
       {3670475397u, 25}},
      {"no rooms", level_of(2, 2, {}, zero), 0, 0, {0u, 0}},
      {"huge origin: kMax * 5 cut to 32 bits", level_of(0, 0, {{0, 0, 0, 0}}, zero), kMax, kMax,
       {4201776693u, 0}},
  };
  // clang-format on
  cases[4].level.map.width = 1;
  cases[4].level.map.height = 1;  // a map that claims a tile but holds no cells
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.level.origin_x = c.origin_x;
    c.level.origin_y = c.origin_y;
    EXPECT_EQ(collision_crc(c.level), c.want);
  }
}

TEST(CollisionCrc, RoomsAddUpAndCellsOffTheMapReadZero) {
  const auto cell = [](std::int32_t sx, std::int32_t sy) {
    return static_cast<std::uint16_t>(sx * 7 + sy * 300 + 1);
  };
  const Level both = level_of(2, 2, {{0, 0, 1, 2}, {1, 1, 1, 1}}, cell);
  const CollisionCrc a = collision_crc(level_of(2, 2, {{0, 0, 1, 2}}, cell));
  const CollisionCrc b = collision_crc(level_of(2, 2, {{1, 1, 1, 1}}, cell));
  const CollisionCrc sum = collision_crc(both);
  EXPECT_EQ(sum.crc, static_cast<std::uint32_t>(a.crc + b.crc));
  EXPECT_EQ(sum.cells, a.cells + b.cells);
  EXPECT_EQ(sum.cells, 75u);

  // A room reaching past the right and bottom edges hashes like the same room on a larger map
  // whose extra cells are 0.
  const auto inside_2x2 = [&](std::int32_t sx, std::int32_t sy) {
    return sx < 10 && sy < 10 ? cell(sx, sy) : std::uint16_t{0};
  };
  EXPECT_EQ(collision_crc(level_of(2, 2, {{1, 1, 2, 2}}, cell)),
            collision_crc(level_of(4, 4, {{1, 1, 2, 2}}, inside_2x2)));
  // Rooms at negative positions read 0 as well.
  EXPECT_EQ(collision_crc(level_of(2, 2, {{-1, 0, 1, 1}}, cell)),
            collision_crc(level_of(0, 0, {{-1, 0, 1, 1}}, zero)));
}

TEST(CollisionText, RoomsByYThenXWithOneBlankBeforeEachRow) {
  // Tile (0, 1) holds 0x05 and 0x1234; the other tiles hold their sub-tile row.
  const Level level =
      level_of(2, 2, {{1, 1, 1, 1}, {0, 1, 1, 0}, {1, 0, 1, 1}}, [](int sx, int sy) {
        if (sx == 0 && sy == 5) return std::uint16_t{0x05};
        if (sx == 1 && sy == 5) return std::uint16_t{0x1234};
        return static_cast<std::uint16_t>(sy);
      });
  const std::string want =
      "col 1,0\n"
      " 0000000000\n 0101010101\n 0202020202\n 0303030303\n 0404040404\n"
      "col 0,1\n"
      "col 1,1\n"
      " 0505050505\n 0606060606\n 0707070707\n 0808080808\n 0909090909\n";
  EXPECT_EQ(collision_text(level), want);

  const Level wide = level_of(1, 2, {{0, 1, 1, 1}}, [](int sx, int sy) {
    if (sx == 0 && sy == 5) return std::uint16_t{0x05};
    if (sx == 1 && sy == 5) return std::uint16_t{0x1234};
    return std::uint16_t{0xFF};
  });
  EXPECT_EQ(collision_text(wide).substr(0, 21), "col 0,1\n 051234ffffff");
}

TEST(CollisionText, CellsOffTheMapPrintZero) {
  const Level level = level_of(1, 1, {{0, 0, 2, 1}}, [](int, int) { return std::uint16_t{0xAB}; });
  const std::string row = " ababababab0000000000\n";
  EXPECT_EQ(collision_text(level), "col 0,0\n" + row + row + row + row + row);
  Level empty = level_of(0, 0, {{0, 0, 1, 1}}, zero);
  empty.map.width = 1;
  empty.map.height = 1;
  EXPECT_EQ(collision_text(empty),
            "col 0,0\n 0000000000\n 0000000000\n 0000000000\n 0000000000\n"
            " 0000000000\n");
}

TEST(CrcLine, JsonFields) {
  Level level;
  level.id = 38;
  level.origin_x = -3;
  level.origin_y = 401;
  EXPECT_EQ(crc_line(4294967295u, 7, level, {4000000000u, 1234}),
            "{\"seed\":4294967295,\"diff\":7,\"levelId\":38,\"crc\":4000000000,\"cells\":1234,"
            "\"px\":-15,\"py\":2005}\n");
}

class CollisionDumpRuns : public test::SampleSuite {
 protected:
  static GameData world(std::uint32_t seed) {
    test::StreamCapture quiet(1);
    return test::make_world(folder(), seed);
  }
};

// Levels the level code builds from the sample: every room listed, the sums of the cells.
TEST_F(CollisionDumpRuns, BuiltLevels) {
  GameData game = world(7);
  test::StreamCapture quiet(1);
  for (const int id : {8, 38}) {
    SCOPED_TRACE(id);
    const std::unique_ptr<Level> level = build_level(game, *game.level_builder, id);
    ASSERT_NE(level, nullptr);
    ASSERT_FALSE(level->layout.empty());
    const std::string text = collision_text(*level);
    std::size_t rooms = 0;
    std::size_t rows = 0;
    std::size_t want_rows = 0;
    std::size_t want_cells = 0;
    for (const LayoutRoom& r : level->layout) {
      want_rows += static_cast<std::size_t>(r.height) * 5;
      want_cells += static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height) * 25;
    }
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      ASSERT_NE(end, std::string::npos);
      if (text.compare(at, 4, "col ") == 0) ++rooms;
      if (text[at] == ' ') ++rows;
      at = end + 1;
    }
    EXPECT_EQ(rooms, level->layout.size());
    EXPECT_EQ(rows, want_rows);
    const CollisionCrc crc = collision_crc(*level);
    EXPECT_EQ(crc.cells, want_cells);
    // Some wall is blocked: the hash is not that of an all-zero map.
    Level cleared = std::move(*level);
    const std::vector<std::uint16_t> cells = cleared.collision;
    cleared.collision.assign(cells.size(), 0);
    EXPECT_NE(collision_crc(cleared).crc, crc.crc);
  }
}

TEST_F(CollisionDumpRuns, LayingAgainClearsUnitsAndAlwaysRuns) {
  GameData game = world(7);
  test::StreamCapture quiet(1);
  std::unique_ptr<Level> level = build_level(game, *game.level_builder, 8);
  ASSERT_NE(level, nullptr);
  const std::size_t n = level->layout.size();
  ASSERT_GT(n, 1u);
  const std::int32_t relaid = level->relaid_count;
  lay_level_again(*level, 7, "list");
  EXPECT_TRUE(level->units.empty());
  EXPECT_EQ(level->relaid_count, relaid + 1);
  // The same order again still lays: the remembered order is replaced first.
  lay_level_again(*level, 7, "list");
  EXPECT_EQ(level->relaid_count, relaid + 2);
}

TEST_F(CollisionDumpRuns, CollisionOfOneLevel) {
  const GameData game = world(7);
  test::StreamCapture quiet(1);
  const std::string list = dump_collision(game, 7, 8, "list");
  ASSERT_EQ(list.rfind("col ", 0), 0u);
  EXPECT_EQ(dump_collision(game, 7, 8, "list"), list);
  for (const int id : {-1, 0, 137, 9999}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(dump_collision(game, 7, id, "list"), "");
  }
  GameData no_builder = world(7);
  no_builder.level_builder.reset();
  EXPECT_EQ(dump_collision(no_builder, 7, 8, "list"), "");
}

TEST_F(CollisionDumpRuns, CrcLinesOfEveryBuiltLevel) {
  const GameData game = world(7);
  test::StreamCapture quiet(1);
  const std::string text = dump_crc(game, 7, 5);
  int last_id = 0;
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    const std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(at, end - at);
    ASSERT_EQ(line.rfind("{\"seed\":7,\"diff\":5,\"levelId\":", 0), 0u) << line;
    const int id = std::stoi(line.substr(29));
    EXPECT_GT(id, last_id);
    EXPECT_LE(id, 136);
    last_id = id;
    at = end + 1;
  }
  EXPECT_GT(lines, 10u);
  // Level 8's line is that of the level built and laid in list order.
  std::unique_ptr<Level> eight = build_level(game, *game.level_builder, 8);
  ASSERT_NE(eight, nullptr);
  lay_level_again(*eight, 7, "list");
  EXPECT_NE(text.find(crc_line(7, 5, *eight, collision_crc(*eight))), std::string::npos);
}

}  // namespace
}  // namespace krv::game
