// Drop cells: three per object on the object collision grid, each marked before the next.
#include "levelscope/object_dump.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace krv::game {
namespace {

TEST(DropLines, EachDropMarksItsCell) {
  struct Case {
    const char* name;
    std::uint16_t fill;
    std::int32_t x;
    std::int32_t y;
    const char* lines;
    std::vector<std::size_t> marked;  // cells that end with 0x200, as y * 20 + x
  };
  // clang-format off
  const Case kCases[] = {
      {"free ground: the start, then the nearest of ring 1 in visit order",
       0,
       5,
       5,
       "drop 7,8\ndrop 6,8\ndrop 8,8\n",
       {8 * 20 + 7, 8 * 20 + 6, 8 * 20 + 8}},
      {"nothing free: the start three times, marked",
       0x1,
       5,
       5,
       "drop 7,8\ndrop 7,8\ndrop 7,8\n",
       {8 * 20 + 7}},
      {"outside every room: the object's own cell, 39 never marked",
       39,
       5,
       5,
       "drop 5,5\ndrop 5,5\ndrop 5,5\n",
       {}},
      {"an object far outside the grid keeps its own cell, unmarked", 0, -100, 300,
       "drop -100,300\ndrop -100,300\ndrop -100,300\n", {}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint16_t> grid(20 * 20, c.fill);
    std::vector<RoomObjects> rooms(1);
    rooms[0].objects.push_back({12, c.x, c.y});
    EXPECT_EQ(drop_lines({}, grid, 20, 20, rooms), c.lines);
    std::vector<std::uint16_t> want(20 * 20, c.fill);
    for (const std::size_t i : c.marked) want[i] |= 0x200;
    EXPECT_EQ(grid, want);
  }
}

TEST(DropLines, ObjectsInRoomOrderShareTheMarks) {
  std::vector<std::uint16_t> grid(20 * 20, 0);
  std::vector<RoomObjects> rooms(2);
  rooms[0].objects.push_back({1, 5, 5});
  rooms[1].objects.push_back({2, 5, 5});
  const std::string text = drop_lines({}, grid, 20, 20, rooms);
  // The second object's drops go around the first one's three.
  EXPECT_EQ(text, "drop 7,8\ndrop 6,8\ndrop 8,8\ndrop 7,7\ndrop 7,9\ndrop 6,7\n");
}

TEST(DropLines, TheDirectionMapDecidesWhichCellsAreReached) {
  // Only the object's own cell (the map's centre, 8) is reached; every other map byte leads
  // nowhere. The first drop lands there, the next two on the start cell (7, 8), which the search
  // returns when nothing is acceptable.
  std::vector<std::uint8_t> map(256 * 256, 0xFF);
  map[128 * 256 + 128] = 8;
  // One step right from the cell left of the object reaches it too.
  map[128 * 256 + 127] = 2;
  std::vector<std::uint16_t> grid(20 * 20, 0);
  std::vector<RoomObjects> rooms(1);
  rooms[0].objects.push_back({12, 5, 5});
  EXPECT_EQ(drop_lines(map, grid, 20, 20, rooms), "drop 5,5\ndrop 4,5\ndrop 7,8\n");
  std::vector<std::uint16_t> want(20 * 20, 0);
  for (const std::size_t i : {5 * 20 + 5, 5 * 20 + 4, 8 * 20 + 7}) want[i] |= 0x200;
  EXPECT_EQ(grid, want);
}

TEST(DropLines, AGridShorterThanItsSizeReadsOutside) {
  // Only the first ten cells of row 0 exist: the drops land there.
  std::vector<std::uint16_t> grid(10, 0);
  std::vector<RoomObjects> rooms(1);
  rooms[0].objects.push_back({1, 5, 5});
  EXPECT_EQ(drop_lines({}, grid, 20, 20, rooms), "drop 5,0\ndrop 4,0\ndrop 6,0\n");
  EXPECT_EQ(grid, (std::vector<std::uint16_t>{0, 0, 0, 0, 0x200, 0x200, 0x200, 0, 0, 0}));
}

}  // namespace
}  // namespace krv::game
