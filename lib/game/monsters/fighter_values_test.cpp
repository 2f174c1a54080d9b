#include "game/monsters/fighter_values.hpp"

#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "game/data/item_tables.hpp"
#include "game/data/records.hpp"
#include "game/items/item.hpp"
#include "support/item_fixture.hpp"

namespace krv::rules {
namespace {

using Stats = std::array<std::int64_t, 512>;

// A mace (a blunt type), a shield and boots.
struct WornFixture {
  game::ItemTables items;
  game::ClassStats cls;
  Stats stats{};
  Stats weapon_stats{};
  Stats base{};
  game::Item weapon;
  game::Item shield;
  game::Item boots;
  std::array<std::int32_t, 4> resists = {40, 30, 20, 10};
  bool throwing = false;

  WornFixture() {
    game::ItemType blun;
    blun.equiv1 = "weap";
    game::ItemType mace;
    mace.equiv1 = "blun";
    items.item_types["weap"] = {};
    items.item_types["blun"] = blun;
    items.item_types["mace"] = mace;
    items.item_types["shie"] = {};
    items.item_types["boot"] = {};
    game::BaseItemStats m;
    m.mindam = 3;
    m.maxdam = 7;
    m.strength_bonus = 100;
    m.dexterity_bonus = 50;
    m.speed = 10;
    m.hit_class = 0x22;
    test::add_base(items, "mac", "mace", 2, m);
    game::BaseItemStats s;
    s.mindam = 2;
    s.maxdam = 4;
    s.block = 20;
    s.strength_bonus = 10;
    test::add_base(items, "shd", "shie", 1, s);
    game::BaseItemStats b;
    b.mindam = 1;
    b.maxdam = 5;
    b.dexterity_bonus = 20;
    test::add_base(items, "bts", "boot", 1, b);
    weapon.code = "mac";
    shield.code = "shd";
    boots.code = "bts";
    cls.to_hit_factor = 20;
    cls.block_factor = 25;

    base[0] = 50;   // strength
    base[2] = 40;   // dexterity
    base[12] = 10;  // level
    const std::pair<int, std::int64_t> totals[] = {
        {17, 30},  {18, 20},   {19, 15},  {20, 5},   {21, 1},    {22, 2},   {25, 10},  {27, 7},
        {32, 11},  {33, 12},   {34, 3},   {35, 4},   {36, 70},   {37, 200}, {38, 10},  {48, 10},
        {49, 20},  {50, 4},    {51, 8},   {52, 3},   {53, 5},    {54, 6},   {55, 9},   {56, 25},
        {57, 512}, {58, 1024}, {59, 100}, {60, 6},   {62, 8},    {66, 9},   {74, 5},   {78, 4},
        {81, 1},   {93, 20},   {96, 15},  {99, 10},  {102, 5},   {103, 1},  {105, 30}, {106, 2},
        {111, 3},  {115, 1},   {116, 25}, {117, 1},  {119, 20},  {121, 15}, {122, 25}, {123, 40},
        {124, 45}, {128, 6},   {131, 7},  {135, 12}, {136, 14},  {137, 2},  {141, 5},  {142, 50},
        {143, 2},  {144, 10},  {145, 1},  {146, 5},  {147, 3},   {148, 15}, {149, 4},  {150, 9},
        {218, 16}, {224, 8},   {250, 4},  {329, 50}, {330, -50}, {332, 10}, {337, 11}, {338, 21},
        {339, 22}, {340, 23},  {342, 10}, {343, 5},  {344, 13},  {348, 17}, {357, 100}};
    for (const auto& [id, v] : totals) stats[static_cast<std::size_t>(id)] = v;
    weapon_stats[17] = 20;
    weapon_stats[18] = 10;
    weapon_stats[219] = 8;
    weapon_stats[111] = 3;
  }

  Fighter build(const game::Item* w, const game::Item* s, const game::Item* b) const {
    Fighter f;
    f.poison_divisor = 77;  // replaced by the defaults
    return weapon_fighter(f, items, w, s, stats, weapon_stats, base, cls, 123, resists, b,
                          throwing);
  }
};

TEST(WeaponFighter, HandWorkedValues) {
  const WornFixture fx;
  const Fighter f = fx.build(&fx.weapon, &fx.shield, &fx.boots);
  // Damage words: K = 7 x 130 / 100, L = 3 + 1 + 3 x 110 / 100, M = K + 20 + 3 + 2.
  EXPECT_EQ(f.min_damage_256, 7 * 256);
  EXPECT_EQ(f.max_damage_256, 34 * 256);
  EXPECT_EQ(f.base_min_damage, 4);
  EXPECT_EQ(f.base_max_damage, 31);
  EXPECT_EQ(f.throw_min_damage, 1);
  EXPECT_EQ(f.throw_max_damage, 22);
  EXPECT_EQ(f.other_min_percent, 10);
  EXPECT_EQ(f.other_max_percent, 10);
  EXPECT_EQ(f.weapon_flat_damage, 3);
  // 5 + 10 + dexterity 40 x 50 / 100 + strength 50 x 100 / 100.
  EXPECT_EQ(f.damage_percent, 85);
  EXPECT_EQ(f.min_damage, 12);
  EXPECT_EQ(f.max_damage, 62);
  EXPECT_EQ(f.blunt, 1);
  EXPECT_EQ(f.two_handed, 0);
  EXPECT_EQ(f.hit_class, 0x22);
  EXPECT_EQ(f.weapon_speed, 10);
  EXPECT_EQ(f.undead_damage_percent, 25);
  EXPECT_EQ(f.demon_damage_percent, 15);
  // Rating: 20 - 35 + 10 + 40 x 5 + 15, then 130 percent.
  EXPECT_EQ(f.rating_base, 210);
  EXPECT_EQ(f.rating_base_plain, 210);
  EXPECT_EQ(f.rating_percent, 30);
  EXPECT_EQ(f.mastery_rating_percent, 10);
  EXPECT_EQ(f.attack_rating, 273);
  // Kick from the boots, smite and block from the shield.
  EXPECT_EQ(f.kick_min_damage, 3);
  EXPECT_EQ(f.kick_max_damage, 7);
  EXPECT_EQ(f.kick_damage_percent, 28);
  EXPECT_EQ(f.smite_min_damage, 5);
  EXPECT_EQ(f.smite_max_damage, 7);
  EXPECT_EQ(f.smite_damage_percent, 25);
  EXPECT_EQ(f.block_chance, 62);  // (40 - 15) x (25 + 20 + 5) / 20
  // Elements after masteries, raw pairs as the stats give them.
  EXPECT_EQ(f.element_damage[0], (DamagePair{15, 30}));
  EXPECT_EQ(f.element_damage[1], (DamagePair{2, 4}));
  EXPECT_EQ(f.element_damage[2], (DamagePair{6, 9}));
  EXPECT_EQ(f.element_damage[3], (DamagePair{220, 440}));
  EXPECT_EQ(f.element_damage[4], (DamagePair{6, 10}));
  EXPECT_EQ(f.raw_element_damage[3], (DamagePair{512, 1024}));
  EXPECT_EQ(f.raw_element_damage[4], (DamagePair{3, 5}));
  EXPECT_EQ(f.cold_length, 25);
  EXPECT_EQ(f.poison_length, 100);
  EXPECT_EQ(f.skill_poison_length, 100);
  EXPECT_EQ(f.poison_mastery_percent, 10);
  EXPECT_EQ(f.deadly_strike_chance, 10);  // 10 x 4 / 8 + 5
  EXPECT_EQ(f.bypass_flags, 0x500);
  EXPECT_EQ(f.knockback, 1);
  EXPECT_EQ(f.prevent_heal, 1);
  EXPECT_EQ(f.damage_reduction_percent, 50);
  EXPECT_EQ(f.absorb_percent, (std::array<std::int32_t, 5>{50, 10, 15, 0, 5}));
  EXPECT_EQ(f.flat_absorb, (std::array<std::int32_t, 5>{2, 1, 4, 0, 3}));
  EXPECT_EQ(f.resist, fx.resists);
  EXPECT_EQ(f.resist_total, fx.resists);
  EXPECT_EQ(f.magic_resist, 85);  // 200 within [-100, 10 + 75]
  EXPECT_EQ(f.defense, 123);
  EXPECT_EQ(f.weapon_block_chance, 17);
  EXPECT_EQ(f.evade_chance, 23);
  // What the caller sets keeps its default.
  EXPECT_EQ(f.poison_divisor, 0);
  EXPECT_EQ(f.damage_taken_percent, 100);
  EXPECT_EQ(f.resist_max[0], 0x100000);
}

TEST(WeaponFighter, EdgeCases) {
  WornFixture fx;
  struct Case {
    const char* name;
    std::function<void(WornFixture&)> change;
    bool with_weapon;
    std::function<void(const Fighter&)> check;
  };
  const Case kCases[] = {
      {"no weapon row", [](WornFixture&) {}, false,
       [](const Fighter& f) {
         EXPECT_EQ(f.min_damage_256, 5 * 256);   // 1 + 1 + 3
         EXPECT_EQ(f.max_damage_256, 27 * 256);  // 2 + 20 + 3 + 2
         EXPECT_EQ(f.base_min_damage, 1);
         EXPECT_EQ(f.base_max_damage, 22);
         EXPECT_EQ(f.weapon_flat_damage, 0);
         EXPECT_EQ(f.damage_percent, 15);
         EXPECT_EQ(f.hit_class, 1);
         EXPECT_EQ(f.blunt, 0);
       }},
      {"broken weapon deals unarmed damage",
       [](WornFixture& x) {
         x.weapon.flags = 0x100;
         x.items.base_items["mac"].two_handed = true;
       },
       true,
       [](const Fighter& f) {
         EXPECT_EQ(f.min_damage_256, 5 * 256);
         EXPECT_EQ(f.hit_class, 0x22);
         EXPECT_EQ(f.two_handed, 1);
         EXPECT_EQ(f.weapon_speed, 0);
       }},
      {"unusable weapon", [](WornFixture& x) { x.weapon.flags = 0x4000; }, true,
       [](const Fighter& f) { EXPECT_EQ(f.base_min_damage, 1); }},
      {"throw pair",
       [](WornFixture& x) {
         x.items.base_item_stats["mac"].minmisdam = 4;
         x.items.base_item_stats["mac"].maxmisdam = 6;
         x.throwing = true;
       },
       true,
       [](const Fighter& f) {
         EXPECT_EQ(f.min_damage_256, 8 * 256);   // 3 + 1 + 4 x 110 / 100
         EXPECT_EQ(f.max_damage_256, 32 * 256);  // 6 x 130 / 100 + 25
         EXPECT_EQ(f.throw_min_damage, 5);
         EXPECT_EQ(f.throw_max_damage, 29);
       }},
      {"low quality 1-2 keeps 1-2",
       [](WornFixture& x) {
         x.items.base_item_stats["mac"].mindam = 1;
         x.items.base_item_stats["mac"].maxdam = 2;
         x.weapon.quality = game::kLowQuality;
         x.weapon_stats = {};
         x.stats = {};
       },
       true,
       [](const Fighter& f) {
         EXPECT_EQ(f.min_damage_256, 256);
         EXPECT_EQ(f.max_damage_256, 512);
       }},
      {"ethereal with two repeats",
       [](WornFixture& x) {
         x.items.base_item_stats["mac"].maxdam = 8;
         x.weapon.ethereal = true;
         x.weapon.counter = 2;
         x.weapon_stats = {};
         x.stats = {};
       },
       true,
       [](const Fighter& f) { EXPECT_EQ(f.max_damage_256, 27 * 256); }},  // 8 -> 12 -> 18 -> 27
      {"damage percent floor", [](WornFixture& x) { x.stats[25] = -200; }, true,
       [](const Fighter& f) {
         EXPECT_EQ(f.damage_percent, -90);
         EXPECT_EQ(f.min_damage, 1);
         EXPECT_EQ(f.max_damage, 3);
         EXPECT_EQ(f.kick_damage_percent, -80);  // -90 - 20 + 30
       }},
      {"negative stat 22", [](WornFixture& x) { x.stats[22] = -100; }, true,
       [](const Fighter& f) { EXPECT_EQ(f.max_damage_256, 8 * 256); }},
      {"dexterity below 15", [](WornFixture& x) { x.base[2] = 10; }, true,
       [](const Fighter& f) { EXPECT_EQ(f.block_chance, 0); }},
      {"block at most 75", [](WornFixture& x) { x.base[2] = 400; }, true,
       [](const Fighter& f) { EXPECT_EQ(f.block_chance, 75); }},
      {"shield without block", [](WornFixture& x) { x.items.base_item_stats["shd"].block = 0; },
       true,
       [](const Fighter& f) {
         EXPECT_EQ(f.block_chance, 0);
         EXPECT_EQ(f.smite_min_damage, 5);
       }},
      {"magic resist at most 95", [](WornFixture& x) { x.stats[38] = 500; }, true,
       [](const Fighter& f) { EXPECT_EQ(f.magic_resist, 95); }},
      {"magic resist bound below -100", [](WornFixture& x) { x.stats[38] = -300; }, true,
       [](const Fighter& f) { EXPECT_EQ(f.magic_resist, -100); }},
      {"negative magic resist", [](WornFixture& x) { x.stats[37] = -250; }, true,
       [](const Fighter& f) { EXPECT_EQ(f.magic_resist, -100); }},
      {"level 0 counts as 1",
       [](WornFixture& x) {
         x.base[12] = 0;
         x.base[2] = 17;
       },
       true, [](const Fighter& f) { EXPECT_EQ(f.block_chance, 50); }},  // 2 x 50 / 2
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WornFixture x;
    c.change(x);
    c.check(x.build(c.with_weapon ? &x.weapon : nullptr, &x.shield, &x.boots));
  }
  // No boots: the kick is stat 137 alone; no shield: no smite or block.
  const Fighter bare = fx.build(&fx.weapon, nullptr, nullptr);
  EXPECT_EQ(bare.kick_min_damage, 2);
  EXPECT_EQ(bare.kick_max_damage, 2);
  EXPECT_EQ(bare.kick_damage_percent, 0);
  EXPECT_EQ(bare.smite_min_damage, 0);
  EXPECT_EQ(bare.block_chance, 0);
}

TEST(WeaponFighter, HostileTotalsStayDefined) {
  for (const std::int64_t v : {std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX},
                               std::int64_t{INT64_MIN}, std::int64_t{INT64_MAX}}) {
    SCOPED_TRACE(v);
    WornFixture x;
    x.stats.fill(v);
    x.weapon_stats.fill(v);
    x.base.fill(v);
    x.items.base_item_stats["mac"].mindam = INT32_MAX;
    x.items.base_item_stats["mac"].maxdam = INT32_MIN;
    x.items.base_item_stats["shd"].block = INT32_MAX;
    x.cls.to_hit_factor = INT32_MIN;
    x.cls.block_factor = INT32_MAX;
    const Fighter f = x.build(&x.weapon, &x.shield, &x.boots);
    EXPECT_GE(f.block_chance, 0);
    EXPECT_LE(f.block_chance, 75);
    EXPECT_GE(f.min_damage, 1);
    EXPECT_GE(f.max_damage, f.min_damage);
  }
}

TEST(FighterQueries, DefaultsHitFactorAndBonusPercent) {
  const Fighter d;
  EXPECT_EQ(d.min_damage, 1);
  EXPECT_EQ(d.max_damage, 2);
  EXPECT_EQ(d.min_damage_256, 256);
  EXPECT_EQ(d.max_damage_256, 512);
  EXPECT_EQ(d.hit_class, 1);
  EXPECT_EQ(d.damage_taken_percent, 100);

  const Fighter m = make_fighter(5, 3, 40, 7);
  EXPECT_EQ(m.min_damage, 5);
  EXPECT_EQ(m.max_damage, 5);
  EXPECT_EQ(m.base_max_damage, 5);
  EXPECT_EQ(m.min_damage_256, 1280);
  EXPECT_EQ(m.max_damage_256, 1280);
  EXPECT_EQ(m.attack_rating, 40);
  EXPECT_EQ(m.rating_base, 40);
  EXPECT_EQ(m.defense, 7);

  Fighter f;
  DamageSpec spec;
  spec.factor = 101;
  EXPECT_EQ(f.hit_factor(spec), 101);
  spec.halve_two_handed = 1;
  EXPECT_EQ(f.hit_factor(spec), 101);
  f.two_handed = 1;
  EXPECT_EQ(f.hit_factor(spec), 50);

  DefenseValues t;
  spec.damage_percent = 10;
  f.demon_damage_percent = -20;
  f.undead_damage_percent = 30;
  EXPECT_EQ(f.bonus_damage_percent(t, spec), 10);
  t.demon = 1;
  EXPECT_EQ(f.bonus_damage_percent(t, spec), 10);  // a negative bonus counts as 0
  t.undead = 1;
  EXPECT_EQ(f.bonus_damage_percent(t, spec), 40);
  f.blunt = 1;
  EXPECT_EQ(f.bonus_damage_percent(t, spec), 90);
}

TEST(FighterQueries, HitFactorCopiesAndDamageRange) {
  Fighter f;
  f.element_damage[0] = {100, 200};
  f.cold_length = 64;
  f.life_steal_percent = 10;
  f.mana_steal_percent = 20;
  DamageSpec spec;
  spec.factor = 64;
  const Fighter half = apply_hit_factor(f, spec);
  EXPECT_EQ(half.element_damage[0], (DamagePair{50, 100}));
  EXPECT_EQ(half.cold_length, 32);
  EXPECT_EQ(half.life_steal_percent, 5);
  EXPECT_EQ(half.mana_steal_percent, 10);
  spec.factor = 128;
  EXPECT_EQ(apply_hit_factor(f, spec).cold_length, 64);

  f.min_damage_256 = 512;
  f.max_damage_256 = 1024;
  f.other_min_percent = 5;
  f.other_max_percent = 20;
  f.damage_percent = 10;
  f.undead_damage_percent = 10;
  f.demon_damage_percent = -300;
  f.blunt = 1;
  DefenseValues t;
  spec.factor = 64;
  spec.added_min = 100;
  spec.added_max = 50;
  spec.damage_percent = 5;
  EXPECT_EQ(fighter_damage_range(f, t, spec), (FighterDamageRange{356, 562, 35, 35}));
  t.undead = 1;
  EXPECT_EQ(fighter_damage_range(f, t, spec).percent, 95);
  t.demon = 1;
  EXPECT_EQ(fighter_damage_range(f, t, spec).percent, -90);
  EXPECT_EQ(fighter_damage_range(f, t, spec).base_percent, 35);
  // Factor 0: only the added pair; both ends must be above 0.
  spec.factor = 0;
  EXPECT_EQ(fighter_damage_range(f, DefenseValues{}, spec), (FighterDamageRange{50, 100, 5, 5}));
  spec.added_min = 0;
  EXPECT_EQ(fighter_damage_range(f, DefenseValues{}, spec), (FighterDamageRange{0, 0, 5, 5}));
}

TEST(FighterQueries, DamagePartsPairsAndResistances) {
  Fighter f;
  f.raw_element_damage = {DamagePair{1, 2}, DamagePair{3, 4}, DamagePair{5, 6},
                          DamagePair{700, 800}, DamagePair{9, 10}};
  f.cold_length = 20;
  f.skill_poison_length = 30;
  f.poison_divisor = 4;
  std::array<DamagePair, 7> p = weapon_damage_parts(ElementPart{2, 100, 200, 10}, f, 128);
  EXPECT_EQ(p[0], (DamagePair{256, 512}));
  EXPECT_EQ(p[2], (DamagePair{5 * 256 + 100, 6 * 256 + 200}));
  EXPECT_EQ(p[3], (DamagePair{700, 800}));
  EXPECT_EQ(p[4], (DamagePair{9 * 256, 10 * 256}));
  EXPECT_EQ(p[5], (DamagePair{30, 30}));
  EXPECT_EQ(p[6], (DamagePair{4, 0}));
  p = weapon_damage_parts(ElementPart{3, 100, 200, 10}, f, 64);
  EXPECT_EQ(p[3], (DamagePair{400, 500}));
  EXPECT_EQ(p[5], (DamagePair{10, 40}));  // the poison length is not scaled
  EXPECT_EQ(p[6], (DamagePair{2, 0}));
  p = weapon_damage_parts(ElementPart{7, 100, 200, 10}, f, 128);
  EXPECT_EQ(p[2], (DamagePair{5 * 256, 6 * 256}));

  DamagePair pending{3, 4};
  DamageSpec spec;
  spec.added_min = 10;
  flush_bonus_pair(pending, spec);
  EXPECT_EQ(spec.added_min, 13);
  EXPECT_EQ(spec.added_max, 4);
  EXPECT_EQ(pending, DamagePair{});

  SkillDamage d;
  d.element_min = 200;
  d.element_max = 300;
  const SkillDamage copy = scaled_damage_range(d, 50);
  EXPECT_EQ(d.element_min, 300);
  EXPECT_EQ(copy, d);
  EXPECT_EQ(scaled_damage_range(d, 0), d);

  struct Adjust {
    std::int32_t cls;
    const char* code;
    std::int32_t value;
  };
  const Adjust kAdjust[] = {{0, "", 1},    {1, "", 1},    {2, "", 0},    {0, "bow", 0},
                            {1, "1hs", 2}, {0, "2ht", 2}, {0, "stf", 2}, {0, "xbw", 0},
                            {0, "ht1", 0}, {0, "zzz", 1}, {7, "", 0},    {-1, "1hs", 0},
                            {6, "1hs", 0}};
  for (const Adjust& c : kAdjust) {
    SCOPED_TRACE(testing::Message() << c.cls << " " << c.code);
    EXPECT_EQ(weapon_class_adjust(c.cls, c.code), c.value);
  }

  Fighter r;
  r.has_type_resists = 1;
  r.type_resists[0] = 100;
  add_resistance(r, 0, -30);
  EXPECT_EQ(r.resist_total[0], -6);
  EXPECT_EQ(r.resist[0], -6);
  add_resistance(r, 1, -300);
  EXPECT_EQ(r.resist[1], -100);
  r.resist_max[2] = 75;
  add_resistance(r, 2, 90);
  EXPECT_EQ(r.resist[2], 75);
  EXPECT_EQ(r.resist_total[2], 90);
  add_resistance(r, 4, 10);  // no such resistance
  EXPECT_EQ(r.magic_resist, 0);
}

}  // namespace
}  // namespace krv::rules
