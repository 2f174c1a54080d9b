// The think and hook tables, their lookups and the outcome roll.
#include "game/thinks/think_registry.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/thinks/hook_tables.hpp"
#include "support/rng_steps.hpp"

namespace krv::rules {
namespace {

using test::advanced;

TEST(ThinkTables, RowCountsFunctionsAndSharedRows) {
  const std::size_t expected[] = {29, 19, 13, 17, 33, 5};
  std::size_t rows = 0;
  std::set<ThinkFn> functions;
  std::set<std::string_view> names;
  for (std::int32_t t = 1; t <= 6; ++t) {
    EXPECT_EQ(think_table(t).size(), expected[t - 1]) << "table " << t;
    for (const ThinkEntry& row : think_table(t)) {
      ++rows;
      functions.insert(row.fn);
      names.insert(row.name);
      EXPECT_NE(row.fn, nullptr) << row.name;
    }
  }
  EXPECT_EQ(rows, 116u);
  EXPECT_EQ(names.size(), 116u);
  EXPECT_EQ(functions.size(), 110u);
  EXPECT_TRUE(think_table(0).empty());
  EXPECT_TRUE(think_table(7).empty());

  struct Shared {
    std::string_view a, b;
  };
  for (const Shared& s :
       {Shared{"Wraith", "Goatman"}, Shared{"Tentacle", "TentacleHead"},
        Shared{"RovoCrab", "RovoCrabClone"}, Shared{"UberZerezero", "UberKorvan"},
        Shared{"UberZerezero", "UberRovo"}, Shared{"Trap-RightArrow", "Trap-LeftArrow"}}) {
    ASSERT_NE(think_for(s.a), nullptr) << s.a;
    ASSERT_NE(think_for(s.b), nullptr) << s.b;
    EXPECT_EQ(think_for(s.a)->fn, think_for(s.b)->fn) << s.a << " and " << s.b;
  }
}

TEST(ThinkTables, ThinkForFindsRowsByExactName) {
  struct Case {
    std::string_view name;
    std::int32_t table;  // 0: no row
    std::size_t row;
  };
  const Case cases[] = {
      {"Goatman", 1, 6},      {"QuillMother", 1, 28},
      {"Zazera", 2, 0},       {"MaggotLarva", 2, 18},
      {"TentacleHead", 3, 3}, {"Hydra", 3, 12},
      {"Korvan", 4, 8},       {"UberRovo", 4, 16},
      {"ImpRide", 5, 8},      {"DesertTurret", 5, 32},
      {"7TIllusion", 6, 3},   {"InvisoPet", 6, 4},
      {"skeleton", 0, 0},     {"", 0, 0},
      {"Skeleton ", 0, 0},    {"Wussie", 0, 0},
  };
  for (const Case& c : cases) {
    const ThinkEntry* row = think_for(c.name);
    if (c.table == 0) {
      EXPECT_EQ(row, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row, &think_table(c.table)[c.row]) << c.name;
  }
}

TEST(ThinkTables, HasThink) {
  struct Case {
    std::string_view name;
    bool has;
  };
  const Case cases[] = {
      {"Skeleton", true},     {"ImpRide", false},     {"Wussie", true},    {"RovoThrone", true},
      {"RovoToStairs", true}, {"DarkWanderer", true}, {"skeleton", false}, {"", false},
      {"Imp", true},          {"wussie", false},      {"Korvan", true}};
  for (const Case& c : cases) EXPECT_EQ(has_think(c.name), c.has) << c.name;
}

TEST(ThinkTables, ThinkByNameWithoutRowIsEmptyAndDrawsNothing) {
  const ThinkIn in;
  for (std::string_view name : {"Wussie", "NoSuchAi", ""}) {
    Rng rng(1234);
    const Rng before = rng;
    EXPECT_EQ(think_by_name(name, in, rng, nullptr), Think{}) << name;
    EXPECT_EQ(rng, before) << name;
  }
  EXPECT_EQ(Think{}.action, static_cast<std::uint8_t>(ThinkAction::none));
}

TEST(RollThinkOutcome, DrawsOnlyWhereReached) {
  // Each case: seed, in reach, p1..p4, answer, draws.
  struct Case {
    std::uint32_t seed;
    bool in_reach;
    std::int32_t p1, p2, p3, p4;
    std::int32_t answer;
    int draws;
  };
  const Case cases[] = {
      {7, true, 100, 0, 0, 0, 0, 1},     // r1 < 100: 0
      {7, true, 0, 0, 0, 0, 1, 1},       // r1 >= 0: 1
      {7, false, 0, 100, 0, 0, 2, 1},    // r1 < 100: 2
      {7, false, 0, 0, 0, 0, 4, 2},      // r2 >= 0: 4
      {7, false, 0, 0, 100, 100, 0, 3},  // r3 < 100: 0
      {7, false, 0, 0, 100, 0, 3, 3},    // r3 >= 0: 3
  };
  for (const Case& c : cases) {
    Rng rng(c.seed);
    EXPECT_EQ(roll_think_outcome(c.in_reach, c.p1, c.p2, c.p3, c.p4, rng), c.answer);
    EXPECT_EQ(rng, advanced(Rng(c.seed), c.draws));
  }
}

TEST(HookTables, RowsHooksAndFlags) {
  const std::size_t expected[] = {8, 8, 10, 9, 24};
  std::size_t rows = 0;
  std::size_t without = 0;
  std::size_t after_wander = 0;
  std::array<std::size_t, 6> slot_rows{};
  std::array<std::set<const void*>, 6> distinct;
  for (std::int32_t t = 1; t <= 5; ++t) {
    ASSERT_EQ(hook_table(t).size(), expected[t - 1]) << "table " << t;
    for (const AiHooks& row : hook_table(t)) {
      ++rows;
      without += row.continue_without_target ? 1 : 0;
      after_wander += row.continue_after_wander ? 1 : 0;
      const void* slots[] = {reinterpret_cast<const void*>(row.adjust_inputs),
                             reinterpret_cast<const void*>(row.after_target),
                             reinterpret_cast<const void*>(row.decide),
                             reinterpret_cast<const void*>(row.think_override),
                             reinterpret_cast<const void*>(row.execute_override),
                             reinterpret_cast<const void*>(row.after_execute)};
      for (std::size_t s = 0; s < 6; ++s) {
        if (slots[s] == nullptr) continue;
        ++slot_rows[s];
        distinct[s].insert(slots[s]);
      }
    }
  }
  EXPECT_EQ(rows, 59u);
  EXPECT_EQ(slot_rows, (std::array<std::size_t, 6>{48, 6, 3, 1, 3, 10}));
  const std::array<std::size_t, 6> functions = {distinct[0].size(), distinct[1].size(),
                                                distinct[2].size(), distinct[3].size(),
                                                distinct[4].size(), distinct[5].size()};
  EXPECT_EQ(functions, (std::array<std::size_t, 6>{43, 5, 3, 1, 3, 5}));
  EXPECT_EQ(without, 6u);
  EXPECT_EQ(after_wander, 1u);
}

TEST(HookTables, AiHooksForByExactName) {
  const AiHooks* korvan = ai_hooks_for("Korvan");
  ASSERT_NE(korvan, nullptr);
  EXPECT_EQ(korvan, &hook_table(4)[5]);
  EXPECT_NE(korvan->after_target, nullptr);
  EXPECT_NE(korvan->adjust_inputs, nullptr);
  EXPECT_EQ(korvan->decide, nullptr);

  for (std::string_view name : {"NpcBarb", "TentacleHead"}) {
    const AiHooks* row = ai_hooks_for(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_TRUE(row->continue_without_target) << name;
    EXPECT_FALSE(row->continue_after_wander) << name;
    EXPECT_EQ(row->after_target, nullptr);
    EXPECT_EQ(row->decide, nullptr);
    EXPECT_EQ(row->think_override, nullptr);
    EXPECT_EQ(row->adjust_inputs, nullptr);
    EXPECT_EQ(row->execute_override, nullptr);
    EXPECT_EQ(row->after_execute, nullptr);
  }
  const AiHooks* frog = ai_hooks_for("FrogDemon");
  ASSERT_NE(frog, nullptr);
  EXPECT_TRUE(frog->continue_after_wander);
  EXPECT_FALSE(frog->continue_without_target);

  EXPECT_EQ(ai_hooks_for("korvan"), nullptr);
  EXPECT_EQ(ai_hooks_for(""), nullptr);
  EXPECT_EQ(ai_hooks_for("Skeleton"), nullptr);
  for (std::string_view name : {"Wussie", "RovoThrone", "RovoToStairs"}) {
    ASSERT_NE(ai_hooks_for(name), nullptr) << name;
    EXPECT_NE(ai_hooks_for(name)->decide, nullptr) << name;
  }
  ASSERT_NE(ai_hooks_for("DarkWanderer"), nullptr);
  EXPECT_NE(ai_hooks_for("DarkWanderer")->think_override, nullptr);
}

TEST(ThinkInDefaults, EveryDefaultThatIsNotZero) {
  const ThinkIn in;
  EXPECT_EQ(in.life_percent, 100);
  EXPECT_TRUE(in.fits);
  EXPECT_EQ(in.target_life_percent, 100);
  EXPECT_EQ(in.aidel, 15);
  EXPECT_TRUE(in.way_clear);
  EXPECT_TRUE(in.armed);
  EXPECT_EQ(in.second_distance, 0x7FFFFFFF);
  EXPECT_EQ(in.picked_distance_sq, 0x7FFFFFFF);
  EXPECT_TRUE(in.same_room_as_target);
  ASSERT_TRUE(in.room_spot);
  EXPECT_FALSE(in.room_spot().has_value());
  EXPECT_TRUE(in.can_attack);
  EXPECT_TRUE(in.terrified);
  EXPECT_TRUE(in.mode_nu);
  EXPECT_EQ(in.skill_level_step, 1);
  EXPECT_TRUE(in.own_spot_clear);
  EXPECT_TRUE(in.has_real_target);
  EXPECT_TRUE(in.clear_line);
  EXPECT_EQ(in.missile_range, -1);
  EXPECT_EQ(in.target_skill1, -1);
  EXPECT_EQ(in.target_skill2, -1);
  EXPECT_EQ(in.own_size, 2);
  EXPECT_EQ(in.target_size, 2);
  EXPECT_TRUE(in.path_clear);
  EXPECT_EQ(in.life_percent_copy, 100);
  EXPECT_TRUE(in.may_fire);
  EXPECT_TRUE(in.spawn_ok);
  EXPECT_TRUE(in.spawn_allowed);
  EXPECT_EQ(in.own_mode, 1);
  EXPECT_TRUE(in.can_spawn);
  EXPECT_TRUE(in.has_master);
  // A few that stay 0 or empty, where a slip would be easy.
  EXPECT_FALSE(in.can_run);
  EXPECT_FALSE(in.landing_point.has_value());
  EXPECT_EQ(in.pending, nullptr);
  EXPECT_EQ(in.effects, nullptr);
  EXPECT_FALSE(in.in_reach_copy);
}

}  // namespace
}  // namespace krv::rules
