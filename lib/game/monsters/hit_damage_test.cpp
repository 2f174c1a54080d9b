#include "game/monsters/hit_damage.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/records.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

MissilesRow missile_row(std::int32_t src_damage, std::int32_t min_damage, std::int32_t max_damage,
                        std::int32_t hit_shift = 8) {
  MissilesRow row;
  row.src_damage = src_damage;
  row.min_damage = min_damage;
  row.max_damage = max_damage;
  row.hit_shift = hit_shift;
  return row;
}

TEST(MissileDamageRange, SourceShareAndRowRange) {
  struct Case {
    const char* name;
    MissilesRow row;
    std::int32_t a, b, level;
    DamageRange range;
  };
  MissilesRow stepped = missile_row(0, 1, 2);
  stepped.min_lev_dam = {1, 0, 0, 0, 0};
  stepped.max_lev_dam = {3, 0, 0, 0, 0};
  const Case kCases[] = {
      {"no source share", missile_row(0, 2, 5), 4, 8, 1, {512, 1280}},
      {"whole source share", missile_row(128, 0, 0), 4, 8, 1, {1024, 2048}},
      {"both", missile_row(64, 1, 1), 4, 8, 1, {768, 1280}},
      {"negative share takes nothing", missile_row(-5, 1, 1), 4, 8, 1, {256, 256}},
      {"per-level steps", stepped, 0, 0, 3, {768, 2048}},
      {"shift taken modulo 32", missile_row(0, 1, 1, 40), 0, 0, 1, {256, 256}},
      {"shift 0", missile_row(0, 3, 7, 0), 0, 0, 1, {3, 7}},
      // The products wrap as unsigned instead of overflowing.
      {"large source wraps", missile_row(128, 0, 0), 0x7FFFFFFF, 0x7FFFFFFF, 1, {-256, -256}},
      {"large row value wraps", missile_row(0, 0x7FFFFFFF, 0x7FFFFFFF), 0, 0, 1, {-256, -256}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(missile_damage_range(c.row, c.a, c.b, c.level), c.range);
  }
}

MonsterStats attack_record() {
  MonsterStats s;
  s.a1_min = 3;
  s.a1_max = 6;
  s.a2_min = 4;
  s.a2_max = 8;
  s.s1_min = 10;
  s.s1_max = 20;
  s.a1_rating = 50;
  s.s1_rating = 70;
  s.elem[0] = {0, 100, 1, 2, 0, "A1"};
  s.elem[1] = {2, 50, 1, 2, 10, "S1"};
  s.elem[2] = {1, 100, 1, 2, 0, "SC"};
  return s;
}

TEST(MonsterHitDamage, SourceRangesAndFlags) {
  struct Case {
    const char* name;
    bool a1, sc, s1;
    DamageRange missile;
    std::int32_t rating;
    std::array<std::string_view, 3> modes;
  };
  const Case kCases[] = {
      {"A2 missile", false, false, false, {4, 8}, 50, {"A1", "S1", "SC"}},
      {"A1 missile", true, false, false, {3, 6}, 50, {"A2", "", ""}},
      {"SC missile", false, true, false, {10, 20}, 50, {"", "", "A2"}},
      {"S1 missile", false, false, true, {10, 20}, 70, {"", "A2", ""}},
      {"A1 wins over S1", true, false, true, {3, 6}, 70, {"", "A2", ""}},
  };
  const MissilesRow row = missile_row(128, 0, 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const MonsterStats s = monster_hit_damage(row, attack_record(), c.a1, c.sc, c.s1, 1);
    EXPECT_EQ((DamageRange{s.a2_min, s.a2_max}), c.missile);
    EXPECT_EQ(s.a1_rating, c.rating);
    EXPECT_TRUE(s.always_hits);
    EXPECT_FALSE(s.no_physical_damage);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(s.elem[i].type, c.modes[i]) << i;
  }
}

TEST(MonsterHitDamage, NoPhysicalDamageAndToHit) {
  MissilesRow row = missile_row(0, 0, 3);
  row.to_hit = true;
  const MonsterStats s = monster_hit_damage(row, attack_record(), false, false, false, 1);
  EXPECT_FALSE(s.always_hits);
  EXPECT_TRUE(s.no_physical_damage);
  EXPECT_EQ(s.a2_min, 0);
  EXPECT_EQ(s.a2_max, 3);
}

TEST(MonsterHitDamage, ElementAndFurtherParts) {
  struct Case {
    const char* name;
    std::int32_t src_damage;
    std::int32_t e_type;
    std::array<std::int32_t, 3> extra;  // min, max, length
    std::optional<DamageRange> bonus;   // elem_bonus[1]
    std::int32_t mod_effect;
    std::array<std::int32_t, 3> added_kinds;  // elem kinds after the call
  };
  const Case kCases[] = {
      // Lightning fills the first entry with no mode (the A1 entry became A2,
      // the next is free).
      {"element entry", 64, 1, {50, 100, 10}, DamageRange{100, 200}, 25, {0, 1, 1}},
      // Poison goes to the extra part, which is then scaled by 64 / 128.
      {"poison to the extra part", 64, 3, {306, 612, 85}, DamageRange{100, 200}, 25, {0, 2, 1}},
      // Without a source share the extra part is cleared and the further parts
      // dropped.
      {"no share", 0, 3, {512, 1024, 75}, std::nullopt, 0, {0, 2, 1}},
      {"no element", 128, -1, {100, 200, 10}, DamageRange{200, 400}, 50, {0, 2, 1}},
      // Only the low byte of SrcDamage scales the parts.
      {"low byte", 256 + 64, -1, {50, 100, 10}, DamageRange{100, 200}, 25, {0, 2, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MissilesRow row = missile_row(c.src_damage, 1, 1);
    row.e_type = c.e_type;
    row.e_min = 2;
    row.e_max = 4;
    row.e_len = 75;
    MonsterStats in = attack_record();
    in.extra_min = 100;
    in.extra_max = 200;
    in.extra_length = 10;
    in.elem_bonus[1] = DamageRange{200, 400};
    in.mod_effect_value = 50;
    const MonsterStats s = monster_hit_damage(row, in, true, false, false, 1);
    EXPECT_EQ((std::array{s.extra_min, s.extra_max, s.extra_length}), c.extra);
    EXPECT_EQ(s.elem_bonus[1], c.bonus);
    EXPECT_FALSE(s.elem_bonus[0].has_value());
    EXPECT_EQ(s.mod_effect_value, c.mod_effect);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(s.elem[i].kind, c.added_kinds[i]) << i;
    if (c.e_type == 1) {
      const MonsterElement& e = s.elem[1];
      EXPECT_EQ(e.chance, 100);
      EXPECT_EQ(e.min, 2);
      EXPECT_EQ(e.max, 4);
      EXPECT_EQ(e.length, 75);
      EXPECT_EQ(e.type, "A2");
    }
  }
}

TEST(FoeHelpers, AttackKindAndHeroCount) {
  struct Case {
    const char* name;
    bool running, stance;
    std::int32_t kind;
  };
  const Case kCases[] = {{"still", false, false, 0},
                         {"stance", false, true, 1},
                         {"running", true, false, 2},
                         {"running wins", true, true, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Foe f;
    f.running = c.running;
    f.stance = c.stance;
    EXPECT_EQ(f.attack_kind(), c.kind);
  }

  Monster m;
  std::vector<Foe> foes(4);
  foes[1].monster = &m;
  foes[2].pet = true;
  EXPECT_EQ(count_hero_foes(foes), 2u);
  EXPECT_EQ(count_hero_foes({}), 0u);
}

TEST(MonsterIndexIn, InsideAndOutside) {
  std::vector<Monster> monsters(3);
  const Monster stranger;
  EXPECT_EQ(monster_index_in(monsters, monsters[0]), 0u);
  EXPECT_EQ(monster_index_in(monsters, monsters[2]), 2u);
  EXPECT_EQ(monster_index_in(monsters, stranger), 3u);
  EXPECT_EQ(monster_index_in(std::span<const Monster>(monsters).first(2), monsters[2]), 2u);
  EXPECT_EQ(monster_index_in({}, stranger), 0u);
}

TEST(HitSideEffects, DrawsOnlyForItsChances) {
  struct Case {
    const char* name;
    std::int32_t knock_back, weight_percent, push_back;
    int draws;
    bool pushed;
    std::vector<std::int32_t> weights;
  };
  const Case kCases[] = {
      {"both chances 0 draw nothing", 0, 0, 128, 0, false, {}},
      {"a push-back chance of 128 always pushes", 1, 0, 128, 1, true, {}},
      {"a push-back chance of 0 never pushes", 5, 0, 0, 1, false, {}},
      {"a weight percent of 100 always adds", 0, 100, 64, 1, false, {3 * 6}},
      {"the weight roll follows a failed push", 5, 100, 0, 2, false, {3 * 6}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Monster m;
    m.rng = rules::Rng(12345);
    m.motion.x = to_subtile_fixed(2.5f);
    m.motion.y = to_subtile_fixed(3.5f);
    m.knock_back_chance = c.knock_back;
    m.pending_weight_percent = c.weight_percent;
    Foe f;
    f.push_back_chance = c.push_back;
    f.hit_weight = 6;
    m.hit_side_effects(f, 2);
    EXPECT_EQ(m.rng, test::advanced(rules::Rng(12345), c.draws));
    EXPECT_EQ(f.knock_back_from.has_value(), c.pushed);
    if (c.pushed) {
      EXPECT_EQ(*f.knock_back_from, spot_from_fixed(m.motion.x, m.motion.y));
    }
    EXPECT_EQ(f.pending_weights, c.weights);
  }
}

TEST(FoeFlagsFromMonster, SizeModeAndHitWeight) {
  GameData game;
  game.mon_stats.resize(600);
  game.mon_stats[1].large = true;
  game.mon_stats[2].small = true;
  game.mon_stats[3].boss = true;
  struct Case {
    const char* name;
    std::int32_t cls;
    MonsterRank rank;
    std::int32_t players;
    std::string_view mode;
    std::int32_t push_back, weight;
    bool neutral;
  };
  const Case kCases[] = {
      {"large", 1, MonsterRank::kNormal, 1, "NU", 32, 4, true},
      {"small", 2, MonsterRank::kNormal, 1, "WL", 128, 4, false},
      {"boss row with three players", 3, MonsterRank::kNormal, 3, "WL", 64, 16, false},
      {"super unique", 0, MonsterRank::kSuperUnique, 1, "WL", 64, 8, false},
      {"no players counts as one", 0, MonsterRank::kChampion, 0, "WL", 64, 4, false},
      {"nine players", 0, MonsterRank::kNormal, 9, "WL", 64, 4 + 14, false},
      {"heavy class", 271, MonsterRank::kNormal, 8, "WL", 64, 10, false},
      {"class outside the rows", 700, MonsterRank::kNormal, 1, "NU", 64, 4, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Monster m;
    m.class_id = c.cls;
    m.rank = c.rank;
    m.players = c.players;
    m.mode = c.mode;
    Foe f;
    EXPECT_EQ(foe_flags_from_monster(game, m, f), c.weight);
    EXPECT_EQ(f.hit_weight, c.weight);
    EXPECT_EQ(f.push_back_chance, c.push_back);
    EXPECT_EQ(f.stance, c.neutral);
  }
}

}  // namespace
}  // namespace krv::game
