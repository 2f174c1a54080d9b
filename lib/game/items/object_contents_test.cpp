// Object contents by operate function: draws on the region generator, rolls on the object's own.
#include "game/items/object_contents.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/item_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

using rules::Drop;
using rules::Rng;

// Every roll of "Box A" is one draw below 4 of the object's generator: 0 nothing, 1 gold at the
// forced quality (normal without one), 2 a unique sword (7), 3 a set pick of an item of no known
// type, listed at 5 but allowed only normal (2), so never good. "Empty A" draws once and drops
// nothing.
GameData make_chest_game() {
  GameData game;
  game.items = test::make_item_tables();
  test::add_base(game.items, "lowq", "notype", 0, BaseItemStats{});
  TreasureClass box;
  box.picks = 1;
  box.no_drop = 1;
  box.entries = {{"gld", 1}, {"ssd", 1}, {"lowq", 1}};
  box.entry_flags = {0, 1, 2};
  box.entry_named_index = {0, 0, 0};
  game.items.treasure_classes["Box A"] = box;
  TreasureClass empty;
  empty.picks = 1;
  empty.entries = {{"nothing", 1}};
  game.items.treasure_classes["Empty A"] = empty;
  return game;
}

std::string drops_text(const std::vector<Drop>& drops) {
  std::string out;
  for (const Drop& d : drops)
    out += (out.empty() ? "" : " ") + d.code + ":" + std::to_string(d.quality);
  return out;
}

std::string joined(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& c : codes) out += (out.empty() ? "" : " ") + c;
  return out;
}

constexpr const char* kFallback = "gld gld gld gld gld hp3 hp3 mp3 mp3";

TEST(ObjectContents, DrawsAndRollsByOperateFunction) {
  const GameData game = make_chest_game();
  // Seeds are chosen by the draws they give: the region draws pick the branch, the object's own
  // draws (below 4, see above) the roll results.
  struct Case {
    const char* name;
    std::int32_t operate_fn;
    std::int32_t object_id;
    bool locked;
    bool bonus;
    const char* treasure_class;
    std::uint32_t region_seed;
    int region_draws;
    std::uint32_t chest_seed;
    int chest_draws;
    bool open;
    bool flag;
    const char* codes;
    const char* drops;
  };
  const Case kCases[] = {
      // clang-format off
      {"1 drops a unique, flag draw below 8192",
       1, 10, false, false, "Box A", 2, 1, 4, 1, true, false, "", "ssd:7"},
      {"1 drops gold, flag draw from 8192",
       1, 10, false, false, "Box A", 1, 1, 3, 1, true, true, "", "gld:2"},
      {"1 with nothing dropped stays shut and draws nothing",
       1, 10, false, false, "Box A", 1, 0, 2, 1, false, false, "", ""},
      {"3 rolls on a draw of at most 20",
       3, 10, false, false, "Box A", 4, 1, 4, 1, true, false, "", "ssd:7"},
      {"3 without a roll above 20", 3, 10, false, false, "Box A", 1, 1, 4, 0, true, false, "", ""},
      {"14 rolls once without a region draw",
       14, 10, false, false, "Box A", 1, 0, 3, 1, true, false, "", "gld:2"},
      {"5 sets its flag, then rolls",
       5, 10, false, false, "Box A", 27, 2, 1, 1, true, true, "", "lowq:5"},
      {"5 without flag or roll", 5, 10, false, false, "Box A", 2, 2, 1, 0, true, false, "", ""},
      {"26: the first draw picks sc, the second i",
       26, 10, false, false, "Box A", 18, 2, 1, 0, true, false, "isc", ""},
      {"26: the first draw picks bk, the second t",
       26, 10, false, false, "Box A", 17, 2, 1, 0, true, false, "tbk", ""},
      {"2 draws nothing", 2, 10, true, true, "Box A", 1, 0, 1, 0, true, false, "", ""},
      {"0 draws nothing", 0, 397, true, true, "Box A", 1, 0, 1, 0, true, false, "", ""},
      {"4 plain at most 24 drops nothing, one draw",
       4, 10, false, false, "Box A", 4, 1, 1, 0, true, false, "", ""},
      {"4 plain above 24 rolls once",
       4, 10, false, false, "Box A", 1, 1, 3, 1, true, false, "", "gld:2"},
      {"4 locked rolls twice though the first gives nothing",
       4, 10, true, false, "Box A", 4, 1, 14, 2, true, false, "", "gld:2"},
      {"4 bonus at 4 rolls again until a good one",
       4, 10, false, true, "Box A", 1, 2, 10, 4, true, false, "", "lowq:5 gld:4"},
      {"4 bonus at 6, locked: two rolls, the first good",
       4, 10, true, true, "Box A", 42, 2, 3, 2, true, false, "", "gld:6 ssd:7"},
      {"4 bonus with no good roll stops after ten more",
       4, 10, false, true, "Box A", 1, 2, 718, 11, true, false, "",
       "lowq:5 lowq:5 lowq:5 lowq:5 lowq:5 lowq:5 lowq:5 lowq:5"},
      {"397 below 200 rolls at 7",
       4, 397, false, false, "Box A", 74, 1, 3, 1, true, false, "", "gld:7"},
      {"397 from 200 rolls at 5, a low result rolls again",
       4, 397, false, false, "Box A", 11, 1, 5, 2, true, false, "", "lowq:5 gld:5"},
      {"397 from 600 rolls at 6, nothing goes to the fallback",
       4, 397, false, false, "Box A", 23, 1, 238, 6, true, false, kFallback,
       "lowq:5 lowq:5 gld:4 gld:2 lowq:5"},
      {"397 from 1200 stops at three good",
       4, 397, false, false, "Box A", 7, 1, 3, 4, true, false, "", "gld:4 ssd:7 gld:4"},
      {"397 from 1200 with nothing given falls back",
       4, 397, false, false, "Empty A", 7, 1, 1, 24, true, false, kFallback, ""},
      {"397 from 3200 with nothing at all: seven gold",
       4, 397, false, false, "Empty A", 4, 1, 1, 11, true, false, "gld gld gld gld gld gld gld",
       ""},
      {"397 from 3200, three low: four gold",
       4, 397, false, false, "Box A", 4, 1, 3617, 5, true, false, "gld gld gld gld",
       "lowq:5 lowq:5 gld:4 lowq:5 ssd:7"},
      {"397 from 3200, no low, one more roll gives: six gold",
       4, 397, false, false, "Box A", 4, 1, 23, 3, true, false, "gld gld gld gld gld gld",
       "gld:4 ssd:7 gld:2"},
      {"397 from 3200, eight low: no gold",
       4, 397, false, false, "Box A", 4, 1, 6157, 10, true, false, "",
       "lowq:5 lowq:5 lowq:5 lowq:5 lowq:5 lowq:5 lowq:5 lowq:5 ssd:7"},
      {"397 bonus skips a draw, then from 6200 the fallback",
       4, 397, false, true, "Box A", 201, 2, 3, 5, true, false, kFallback,
       "gld:4 ssd:7 gld:2 gld:2"},
      // clang-format on
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    UnitGraphics unit;
    unit.chest_rng = Rng(c.chest_seed);
    std::vector<Drop> drops;
    Rng region(c.region_seed);
    const ObjectContents got = roll_object_contents(c.operate_fn, c.object_id, c.locked, c.bonus,
                                                    region, {game, c.treasure_class, unit, drops});
    EXPECT_EQ(got.open, c.open);
    EXPECT_EQ(got.flag, c.flag);
    EXPECT_EQ(joined(got.codes), c.codes);
    EXPECT_EQ(drops_text(drops), c.drops);
    EXPECT_EQ(region, test::advanced(Rng(c.region_seed), c.region_draws));
    EXPECT_EQ(unit.chest_rng, test::advanced(Rng(c.chest_seed), c.chest_draws));
  }
}

}  // namespace
}  // namespace krv::game
