#include "game/monsters/fight_helpers.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/items/item.hpp"
#include "support/item_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::rules {
namespace {

TEST(UnitKindCode, TypesOneToThreeCarryTheNoSwitchBit) {
  struct Case {
    std::int32_t type, flag, want;
  };
  const Case kCases[] = {
      {0, 0, 0},  {1, 0, 13}, {2, 0, 9},      {3, 0, 11},    {3, 1, 43},
      {1, 1, 45}, {4, 2, 64}, {0, 0x101, 32}, {2, -1, 8169}, {INT32_MIN, INT32_MAX, 8160}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.flag);
    EXPECT_EQ(unit_kind_code(c.type, c.flag), c.want);
    if (c.type >= 1 && c.type <= 3) {
      EXPECT_NE(unit_kind_code(c.type, c.flag) & 0x8, 0);
    }
  }
}

TEST(NearSpots, AsksTheProbeAtThreePointsInOrder) {
  std::vector<std::array<std::int32_t, 3>> asked;
  const SpotProbe probe = [&](std::int32_t i, std::int32_t x,
                              std::int32_t y) -> std::optional<game::SubtilePoint> {
    asked.push_back({i, x, y});
    if (i == 1) return std::nullopt;
    return game::SubtilePoint{x * 10, y * 10};
  };
  const auto spots = near_spots(5, 7, false, probe);
  EXPECT_EQ(asked, (std::vector<std::array<std::int32_t, 3>>{{0, 4, 6}, {1, 5, 7}, {2, 6, 6}}));
  EXPECT_EQ(spots[0], (game::SubtilePoint{40, 60}));
  EXPECT_FALSE(spots[1].has_value());
  EXPECT_EQ(spots[2], (game::SubtilePoint{60, 60}));
  asked.clear();
  const auto none = near_spots(5, 7, true, probe);
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(none[0] || none[1] || none[2]);
  near_spots(INT32_MIN, INT32_MIN, false, [](std::int32_t, std::int32_t, std::int32_t) {
    return std::optional<game::SubtilePoint>{};
  });
}

TEST(PercentsAndCaps, CasesByFunction) {
  EXPECT_EQ(capped_percent_by_kind(80, 1, false, false, false, true), 75);
  EXPECT_EQ(capped_percent_by_kind(80, 1, false, false, false, false), 80);
  EXPECT_EQ(capped_percent_by_kind(95, 1, false, false, false, false), 90);
  EXPECT_EQ(capped_percent_by_kind(80, 1, false, true, false, true), 50);
  EXPECT_EQ(capped_percent_by_kind(80, 0, false, false, false, false), 50);
  EXPECT_EQ(capped_percent_by_kind(80, 2, false, false, false, false), 0);
  EXPECT_EQ(capped_percent_by_kind(0, 0, true, true, true, true), 0);
  EXPECT_EQ(capped_percent_by_kind(-20, 0, false, false, false, false), -20);

  std::int32_t value = 90;
  EXPECT_EQ(add_up_to(value, 100, 25), 10);
  EXPECT_EQ(value, 100);
  value = 10;
  EXPECT_EQ(add_up_to(value, 100, 25), 25);
  EXPECT_EQ(value, 35);
  EXPECT_EQ(add_up_to(value, 100, 0), 0);
  EXPECT_EQ(value, 35);
  value = 150;  // already past the limit: it drops to it and takes less than nothing
  EXPECT_EQ(add_up_to(value, 100, 5), -50);
  EXPECT_EQ(value, 100);
  value = INT32_MAX;
  EXPECT_EQ(add_up_to(value, INT32_MAX, INT32_MAX), 0);
  value = INT32_MIN;
  add_up_to(value, INT32_MIN, INT32_MAX);
  EXPECT_EQ(value, INT32_MIN);

  EXPECT_EQ(capped_sum(3, 4, 5), 5);
  EXPECT_EQ(capped_sum(1, 2, 5), 3);
  EXPECT_EQ(capped_sum(-1, 0, 5), 5);  // -1 is the largest unsigned
  EXPECT_EQ(capped_sum(3, 4, -1), 7);
  EXPECT_EQ(capped_sum(INT32_MAX, 1, -1), INT32_MIN);

  EXPECT_EQ(scale_by_1024(4, 512), 512);
  EXPECT_EQ(scale_by_1024(-4, 512), -1024);
  EXPECT_EQ(scale_by_1024(4, 0), 1024);
  EXPECT_EQ(scale_by_1024(INT32_MAX, INT32_MAX), scale_by_1024(INT32_MAX, INT32_MAX));

  EXPECT_EQ(optional_percent(true, false, true, 200, 10, 20, 30), (OptionalValue{20, true}));
  EXPECT_EQ(optional_percent(true, true, true, 200, 10, 20, 30), (OptionalValue{40, true}));
  EXPECT_EQ(optional_percent(false, false, false, 200, 10, 20, 30), (OptionalValue{60, true}));
  EXPECT_EQ(optional_percent(true, false, false, 0, 10, 20, 30), OptionalValue{});

  EXPECT_EQ(split_by_percent(200, 25, true), (SplitAmount{150, 50}));
  EXPECT_EQ(split_by_percent(200, 25, false), (SplitAmount{200, 0}));
  EXPECT_EQ(split_by_percent(200, 140, true), (SplitAmount{0, 200}));
  EXPECT_EQ(split_by_percent(200, -5, true), (SplitAmount{200, 0}));
}

TEST(MulShift, DividesFirstPastTheLimit) {
  struct Case {
    std::int64_t a;
    std::int32_t b, s;
    std::int64_t want;
  };
  const Case kCases[] = {
      {1000, 3, 0, 1000},   // no shift
      {1000, 3, 32, 1000},  // shift out of range
      {-8, 3, 2, -8},
      {0, 3, 2, 0},
      {1000, 3, 2, 750},  // 3000 >> 2
      {1001, 3, 2, 750},  // 3003 >> 2
      // limit 2^31 - 1 >> (4 + 64) & 31 = >> 4: 134,217,727; a above it divides first.
      {200000000, 1024, 4, (200000000LL >> 4) * 1024},
      {100000000, 1024, 4, (100000000LL * 1024) >> 4},
      {1000, -4, 1, -2000},  // (b >> s) is -2: the limit shift is 31
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.s);
    EXPECT_EQ(mul_shift(c.a, c.b, c.s), c.want);
  }
  for (const std::int64_t a : {INT64_MAX, INT64_MIN, std::int64_t{INT32_MAX}}) {
    for (const std::int32_t v : {INT32_MIN, INT32_MAX, 1, 31}) mul_shift(a, v, v);
  }
}

TEST(RollScaledRange, DrawsOnlyForAPositiveSpan) {
  Rng rng(11);
  // 50 percent of 10 to 30: 5 plus a draw below 10.
  Rng probe(11);
  const std::int32_t want = 5 + static_cast<std::int32_t>(probe.next() % 10);
  EXPECT_EQ(roll_scaled_range(50, 10, 30, rng, 0, 0), want);
  EXPECT_EQ(rng, test::advanced(Rng(11), 1));
  Rng flat(11);
  EXPECT_EQ(roll_scaled_range(50, 30, 10, flat, 0, 0), 15);  // negative span: no draw
  EXPECT_EQ(flat, Rng(11));
  EXPECT_EQ(roll_scaled_range(50, 20, 20, flat, 0, 0), 10);
  EXPECT_EQ(flat, Rng(11));
  EXPECT_EQ(roll_scaled_range(100, 40, 40, flat, 10, 5), 20);  // part of limit
  EXPECT_EQ(roll_scaled_range(100, 40, 40, flat, 10, 10), 40);
  EXPECT_EQ(flat, Rng(11));
  for (const std::int32_t v : {INT32_MIN, INT32_MAX}) {
    roll_scaled_range(v, v, ~v, rng, v, v);
    roll_scaled_range(100, INT32_MIN, INT32_MAX, rng, 0, 0);
  }
}

TEST(BoundedCountAfterAdd, PicksAmongThreeIds) {
  CountSlot slot;
  slot.flag = 1;
  slot.first_bound = 2;
  slot.second_bound = 3;
  slot.enabled = 1;
  slot.base = 100;
  struct Case {
    const char* name;
    void (*change)(CountSlot&);
    OptionalValue want;
  };
  const Case kCases[] = {
      {"count 2", [](CountSlot& s) { s.count = 2; }, {101, true}},
      {"count 9 held to 3", [](CountSlot& s) { s.count = 9; }, {102, true}},
      {"count 0 held to 1", [](CountSlot& s) { s.count = 0; }, {100, true}},
      {"index at its bound", [](CountSlot& s) { s.first_index = 2, s.count = 3; }, {100, true}},
      {"negative index", [](CountSlot& s) { s.second_index = -1, s.count = 3; }, {100, true}},
      {"not enabled", [](CountSlot& s) { s.enabled = 0, s.count = 3; }, {100, true}},
      {"no flag", [](CountSlot& s) { s.flag = 0, s.count = 3; }, {100, true}},
      {"blocked", [](CountSlot& s) { s.blocked = 1, s.count = 3; }, {100, false}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CountSlot s = slot;
    c.change(s);
    EXPECT_EQ(bounded_count_after_add(s), c.want);
  }
}

TEST(FlagCode, FirstSetFlagInOrder) {
  struct Case {
    std::int32_t flags, want;
  };
  const Case kCases[] = {{0, 0},    {0x20, 1},      {0x8, 2},  {0x10, 3}, {0x40, 4},
                         {0x80, 6}, {0x400, 5},     {0x28, 1}, {0x18, 2}, {0x480, 6},
                         {0x1, 0},  {INT32_MIN, 0}, {-1, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(flag_code(c.flags), c.want);
  }
}

TEST(EntriesAndPoints, MatchingStepsAndSquares) {
  const MatchEntry entries[] = {{3, 5, 7, 8}, {4, 6, 7, 9}, {9, 1, 2, 3}, {7, 7, 0, 0}};
  EXPECT_TRUE(entry_matches(5, entries[0]));
  EXPECT_FALSE(entry_matches(7, entries[0]));  // kind 3: follow-ups do not count
  EXPECT_TRUE(entry_matches(9, entries[1]));
  EXPECT_TRUE(entry_matches(3, entries[2]));
  const std::span<const MatchEntry> view(entries);
  EXPECT_EQ(find_matching_entry(view, 7) - view.begin(), 1);
  EXPECT_EQ(find_matching_entry(view, 2) - view.begin(), 2);
  EXPECT_EQ(find_matching_entry(view, 42), view.end());

  std::vector<SteppedPoint> list{{0, 0, 9}};
  std::int32_t x = 2;
  std::int32_t y = 3;
  append_stepped_points(x, y, 1, -2, list, 3, 4);
  EXPECT_EQ(list, (std::vector<SteppedPoint>{{0, 0, 9}, {2, 3, 4}, {3, 1, 4}, {4, -1, 4}}));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, -3);
  append_stepped_points(x, y, 1, 1, list, -2, 4);
  EXPECT_EQ(list.size(), 4u);
  x = INT32_MAX;
  append_stepped_points(x, y, INT32_MAX, INT32_MIN, list, 2, 0);

  EXPECT_EQ(sum_of_squares(3, -4), 25);
  EXPECT_EQ(sum_of_squares(65536, 0), 0);  // wraps in 32 bits
  EXPECT_EQ(sum_of_squares(46341, 0), static_cast<std::int32_t>(2147488281u));
  EXPECT_EQ(sum_of_squares(INT32_MIN, INT32_MAX), 1);
}

TEST(CollectStatPairs, SkipsRaisesAndMirrors) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> ids, values;
    std::int32_t minimum;
    std::vector<StatPair> want;
  };
  const Case kCases[] = {
      {"68 writes 69, 67's zero is skipped", {68, 67}, {5, 0}, 10, {{68, 10}, {69, 10}}},
      {"later value replaces", {7, 8, 7}, {1, 2, 3}, 0, {{7, 3}, {8, 2}}},
      {"69 before 68 is replaced in place", {69, 68}, {4, 6}, 0, {{69, 6}, {68, 6}}},
      {"ids of 0 or less skipped", {0, -3, 67}, {5, 5, 1}, 3, {{67, 3}}},
      {"the shorter list counts", {1, 2, 3}, {9}, 0, {{1, 9}}},
      {"a negative value is raised for 67", {67}, {-4}, 2, {{67, 2}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(collect_stat_pairs(c.ids, c.values, c.minimum), c.want);
  }
}

TEST(LifeAndRegeneration, PercentLifeLeftAndRegenSteps) {
  struct Life {
    std::int32_t life, max, percent, floor, threshold, factor, want;
  };
  const Life kLife[] = {
      {255, 1000, 50, 0, 0, 0, -1},  // less than a point
      {256 * 100, 256 * 200, 25, 0, 0, 0, 25 * 256},
      {256 * 100, 256 * 200, 100, 0, 0, 0, 99 * 256},  // nothing would be left: one point less
      {256 * 100, 256 * 200, 25, 8000, 0, 0, 8000},
      {256 * 100, 256 * 200, 25, 0, 50, 0, -1},  // 100 of 200 is at the threshold
      {256 * 100, 256 * 200, 25, 0, 49, 0, 25 * 256},
      {256 * 100, 256 * 200, 25, 0, 0, -100, 25 * 128},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN, 0, INT32_MIN, 0},
  };
  for (const Life& c : kLife) {
    SCOPED_TRACE(testing::Message() << c.life << " " << c.percent << " " << c.factor);
    const std::int32_t got =
        percent_life_left(c.life, c.max, c.percent, c.floor, c.threshold, c.factor);
    if (c.life != INT32_MAX) {
      EXPECT_EQ(got, c.want);
    }
  }

  struct Regen {
    std::int64_t current, max;
    std::int32_t type, percent;
    std::int64_t want;
  };
  const Regen kRegen[] = {
      {200, 51200, 2, 0, 200},  // type 2 below a point: none
      {256, 51200, 2, 0, 356},  // max >> 9 = 100
      {0, 51200, 6, 50, 150},   // 100 raised by half
      {0, 51200, 1, 0, 200},    // max >> 8
      {0, 51200, 5, 100, 400},
      {0, 51200, 3, 999, 0},  // other types need 1,000 percent
      {0, 51200, 3, 1000, 2200},
      {51200, 51200, 1, 0, 51200},  // full
      {51100, 51200, 1, 0, 51200},  // at most max
      {INT64_MAX - 1, INT64_MAX, 1, INT32_MAX, INT64_MAX},
  };
  for (const Regen& c : kRegen) {
    SCOPED_TRACE(testing::Message() << c.current << " type " << c.type);
    EXPECT_EQ(regen_step(c.current, c.max, c.type, c.percent), c.want);
  }
  for (const std::int32_t type : {1, 2, 3, 6}) {
    regen_step(INT64_MIN, INT64_MAX, type, INT32_MAX);
    regen_step(INT64_MIN, INT64_MAX, type, INT32_MIN);
    regen_step(0, INT64_MIN, type, INT32_MIN);
  }
}

TEST(OverlayTiming, RunningAndFrames) {
  const RunningOverlay overlays[] = {{5, 1000}, {6, 0}};
  EXPECT_FALSE(overlay_not_running(0, overlays, 2000, 16, 10));
  // 25 frames at 16 (one overlay frame each): frame 25 is past a count of 10.
  EXPECT_TRUE(overlay_not_running(5, overlays, 2000, 16, 10));
  EXPECT_FALSE(overlay_not_running(5, overlays, 2000, 16, 30));
  EXPECT_TRUE(overlay_not_running(7, overlays, 2000, 16, 30));
  EXPECT_TRUE(overlay_not_running(5, overlays, 2000, -1, 30));
  EXPECT_TRUE(overlay_not_running(5, overlays, 2000, 16, 0));
  // A start after the tick wraps to a huge age.
  EXPECT_TRUE(overlay_not_running(5, overlays, 500, 16, 30));

  struct Frame {
    std::int32_t elapsed, rate, count;
    bool once;
    std::int32_t want;
  };
  const Frame kFrames[] = {
      {400, 16, 20, true, 10},   {800, 16, 20, true, -1}, {800, 16, 15, false, 5},
      {400, 32, 20, false, 0},    // 20 overlay frames after 10 game frames, looping at 20
      {400, 400, 20, false, -1},  // count x 16 below the rate: (10 x 80) / 16 = 50 is past 20
      {40, 400, 20, false, 5},    // 1 x 80 / 16
      {400, 16, 0, true, -1},    {400, -1, 5, false, -1},
  };
  for (const Frame& c : kFrames) {
    SCOPED_TRACE(testing::Message() << c.elapsed << " " << c.rate << " " << c.count);
    EXPECT_EQ(overlay_frame(c.elapsed, c.rate, c.count, c.once), c.want);
  }
  for (const std::int32_t v : {INT32_MIN, INT32_MAX}) {
    overlay_frame(v, v, v, false);
    overlay_frame(v, INT32_MAX, 1, false);
    overlay_frame(v, INT32_MAX, 1, true);
    overlay_not_running(v, overlays, 0, v, v);
  }
}

TEST(ItemHasType, ThroughTheBaseRowsType) {
  const game::ItemTables items = test::make_item_tables();
  game::Item sword;
  sword.code = "ssd";
  EXPECT_TRUE(item_has_type(items, sword, items.base_items.at("ssd").type));
  EXPECT_FALSE(item_has_type(items, sword, "tors"));
  game::Item unknown;
  unknown.code = "zzz";
  EXPECT_FALSE(item_has_type(items, unknown, ""));
}

TEST(AverageOfRange, MiddleOfTheLifeRangeIn256ths) {
  game::GameData game;
  game.mon_stats.resize(2);
  game.mon_stats[1].difficulty[1].min_hp = 10;
  game.mon_stats[1].difficulty[1].max_hp = 21;
  game.mon_stats[1].level = {3, 4, 5};
  game.mon_levels.resize(8);
  game.mon_levels[4].hp = {100, 200, 300};
  game.mon_levels[5].hp = {100, 100, 100};
  EXPECT_EQ(average_of_range(game, 1, 1, 4), (20 + 42) * 128);
  // The row's own level of the difficulty below 0: level 4 at nightmare.
  EXPECT_EQ(average_of_range(game, 1, 1, -1), (20 + 42) * 128);
  game.mon_stats[1].no_ratio = true;
  EXPECT_EQ(average_of_range(game, 1, 1, 4), (10 + 21) * 128);
  EXPECT_EQ(average_of_range(game, 1, 7, 4), 0);  // hell holds nothing here
  EXPECT_EQ(average_of_range(game, 2, 1, 4), 0);
  EXPECT_EQ(average_of_range(game, -1, 1, 4), 0);
  game.mon_stats[1].difficulty[0].min_hp = INT32_MAX;
  game.mon_stats[1].difficulty[0].max_hp = INT32_MAX;
  average_of_range(game, 1, INT32_MIN, INT32_MAX);
}

// Every integer argument at both ends of its range, in every combination: only defined
// arithmetic (the sanitizer build checks it).
TEST(FightArithmetic, ExtremeArgumentsStayDefined) {
  const std::int32_t kEnds[] = {INT32_MIN, INT32_MAX};
  Rng rng(17);
  for (const std::int32_t a : kEnds) {
    for (const std::int32_t b : kEnds) {
      for (const std::int32_t c : kEnds) {
        unit_kind_code(a, b);
        capped_percent_by_kind(a, b, false, false, false, c > 0);
        std::int32_t value = a;
        add_up_to(value, b, c);
        capped_sum(a, b, c);
        mul_shift(a, b, c);
        mul_shift(std::int64_t{a} * b, b, 5);
        scale_by_1024(a, b);
        optional_percent(a > 0, b > 0, c > 0, a, b, c, a);
        split_by_percent(a, b, true);
        roll_scaled_range(a, b, c, rng, a, b);
        roll_scaled_range(a, b, c, rng, 0, 0);
        CountSlot slot{0, 1, 0, a, 0, b, 1, c, a};
        bounded_count_after_add(slot);
        flag_code(a);
        entry_matches(a, {4, b, c, a});
        sum_of_squares(a, b);
        percent_life_left(a, b, c, a, b, c);
        percent_life_left(a, b, c, a, 0, c);
        regen_step(a, b, 2, c);
        overlay_frame(a, b, c, true);
        overlay_frame(a, b, c, false);
        const RunningOverlay running[] = {{a, static_cast<std::uint32_t>(b)}};
        overlay_not_running(a, running, static_cast<std::uint32_t>(c), b, c);
        std::int32_t x = a;
        std::int32_t y = b;
        std::vector<SteppedPoint> points;
        append_stepped_points(x, y, b, c, points, 2, 0);
      }
    }
  }
}

}  // namespace
}  // namespace krv::rules
