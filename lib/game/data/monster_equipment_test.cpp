#include "game/data/monster_equipment.hpp"

#include <gtest/gtest.h>

namespace krv::game {
namespace {

MonEquipRow row(std::int32_t monster, std::int32_t level, std::array<std::int32_t, 3> loc,
                std::array<std::string, 3> item = {"axe ", "    ", "    "}) {
  MonEquipRow r;
  r.monster = monster;
  r.level = level;
  r.loc = loc;
  r.item = item;
  r.mod = {3, 9, -1};
  return r;
}

rules::Rng stepped(rules::Rng rng, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) rng.next();
  return rng;
}

TEST(PickMonsterEquipment, RowsLocationsAndBlanks) {
  struct Case {
    const char* name;
    std::vector<MonEquipRow> rows;
    std::int32_t start;
    std::int32_t level;
    bool on_init;
    BlankRule blanks;
    std::vector<MonEquipPick> want;
    std::size_t draws;
  };
  // clang-format off
  const Case kCases[] = {
      {"negative start", {row(5, 0, {4, 0, 0})}, -1, 9, false, {}, {}, 0},
      {"start past the end", {row(5, 0, {4, 0, 0})}, 1, 9, false, {}, {}, 0},
      {"only on init, row not", {row(5, 0, {4, 0, 0})}, 0, 9, true, {}, {}, 0},
      {"first slot at location 0", {row(5, 0, {0, 4, 5})}, 0, 9, false, {}, {}, 0},
      {"one slot", {row(5, 0, {4, 0, 0})}, 0, 9, false, {}, {{0, 0, 4, 3, false}}, 1},
      {"levels above skipped", {row(5, 20, {4, 0, 0}), row(5, 3, {5, 0, 0})}, 0, 9, false, {},
       {{1, 0, 5, 3, false}}, 1},
      {"the walk stops at another monster",
       {row(5, 0, {4, 0, 0}), row(6, 0, {5, 0, 0}), row(5, 0, {6, 0, 0})}, 0, 9, false, {},
       {{0, 0, 4, 3, false}}, 1},
      {"the same location twice", {row(5, 0, {4, 0, 0}), row(5, 0, {4, 0, 0})}, 0, 9, false, {},
       {{0, 0, 4, 3, false}}, 2},
      {"blank, check off: a plain pick not marking its location",
       {row(5, 0, {4, 0, 0}, {"    ", "", ""}), row(5, 0, {4, 0, 0})}, 0, 9, false, {},
       {{0, 0, 4, 3, false}, {1, 0, 4, 3, false}}, 2},
      {"blank, check on, location allowed",
       {row(5, 0, {4, 0, 0}, {"    ", "", ""}), row(5, 0, {4, 0, 0})}, 0, 9, false,
       {1u << 4, true}, {{0, 0, 4, 3, true}}, 2},
      {"blank, check on, location not allowed",
       {row(5, 0, {4, 0, 0}, {"    ", "", ""}), row(5, 0, {4, 0, 0})}, 0, 9, false,
       {1u << 5, true}, {{1, 0, 4, 3, false}}, 2},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    rules::Rng rng(42);
    EXPECT_EQ(pick_monster_equipment(c.rows, c.start, 5, c.level, c.on_init, 0, c.blanks, rng),
              c.want);
    EXPECT_EQ(rng, stepped(rules::Rng(42), c.draws));
  }
}

TEST(PickMonsterEquipment, DrawsBelowTheLeadingSlotsAndKeepsTheMod) {
  const std::vector<MonEquipRow> rows = {row(5, 0, {4, 5, 3})};
  for (std::uint32_t seed = 0; seed < 30; ++seed) {
    rules::Rng rng(seed);
    const std::uint32_t f = rules::Rng(seed).next() % 3u;
    const auto got = pick_monster_equipment(rows, 0, 5, 0, false, 1u << 7, {}, rng);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].slot, static_cast<std::int32_t>(f));
    EXPECT_EQ(got[0].loc, rows[0].loc[f]);
    EXPECT_EQ(got[0].mod, f == 0 ? 3 : 0);  // 9 and -1 are outside 0 to 7
  }
}

}  // namespace
}  // namespace krv::game
