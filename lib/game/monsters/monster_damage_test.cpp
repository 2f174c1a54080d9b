// Damage, healing and hit reactions of monsters.
#include "game/monsters/monster_damage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/data/game_data.hpp"
#include "game/monsters/frame_rates.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "support/monster_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t kTick = 2000;

// A monster of the plain class with 1000 points of life.
struct Damage : testing::Test {
  Damage() {
    m.class_id = test::kPlainClass;
    m.stats.life = 1000;
    m.life = 1000;
    m.rng = rules::Rng(4242);
    game.mon_stats[test::kPlainClass].m_gh = true;
  }
  GameData game = test::make_monster_game();
  Monster m;
};

TEST_F(Damage, RefusedHitsChangeNothing) {
  const struct {
    const char* name;
    void (*set)(Monster&);
    std::int32_t whole;
    std::int32_t fraction;
  } cases[] = {
      {"dead", [](Monster& x) { x.life = 0; }, 5, 0},
      {"removed", [](Monster& x) { x.removed = true; }, 5, 0},
      {"not killable", [](Monster& x) { x.killable = false; }, 5, 0},
      {"attached flag", [](Monster& x) { x.attached_flag = true; }, 5, 0},
      {"hidden flag", [](Monster& x) { x.hidden_flag = true; }, 5, 0},
      {"attached", [](Monster& x) { x.attached = true; }, 5, 0},
      {"untouchable", [](Monster& x) { x.untouchable = true; }, 5, 0},
      {"nothing", [](Monster&) {}, 0, 0},
      {"negative", [](Monster&) {}, -3, -7},
  };
  for (const auto& c : cases) {
    Monster before = m;
    c.set(before);
    Monster after = before;
    EXPECT_FALSE(damage_monster(game, after, c.whole, kTick, c.fraction, 0, false, 0, true))
        << c.name;
    EXPECT_EQ(after, before) << c.name;
  }
}

TEST_F(Damage, DeathRule) {
  const struct {
    const char* name;
    std::int32_t life;
    std::int32_t life_frac;
    std::int32_t whole;
    std::int32_t fraction;
    bool no_life;
    bool dies;
    std::int32_t life_after;
    std::int32_t frac_after;
  } cases[] = {
      // 100 + 200 = 300: 44 missing and one point carried off the last.
      {"carry kills", 1, 100, 0, 200, false, true, 0, 0},
      {"one left with a fraction missing", 2, 0, 1, 10, false, true, 0, 0},
      {"one left whole", 3, 0, 2, 0, false, false, 1, 0},
      {"fraction only", 10, 0, 0, 255, false, false, 10, 255},
      {"no life dies of nothing", 10, 0, 0, 0, true, true, 0, 0},
      {"whole hit of the largest", 5, 0, kMax32, 0, false, true, 0, 0},
      {"negative fraction raised", 10, 30, 4, -300, false, false, 6, 30},
  };
  for (const auto& c : cases) {
    Monster x = m;
    x.life = c.life;
    x.life_frac = c.life_frac;
    x.no_life = c.no_life;
    EXPECT_EQ(damage_monster(game, x, c.whole, kTick, c.fraction, 0, false, 0, false), c.dies)
        << c.name;
    EXPECT_EQ(x.life, c.life_after) << c.name;
    EXPECT_EQ(x.life_frac, c.frac_after) << c.name;
    EXPECT_TRUE(x.has_target) << c.name;
    EXPECT_EQ(x.mode, c.dies ? "DT" : "NU") << c.name;
  }
}

TEST_F(Damage, HugeLifeAndHitsStayInRange) {
  m.life = kMax32;
  EXPECT_FALSE(damage_monster(game, m, kMax32 - 10, kTick, 255, 0, true, kMax32, true));
  EXPECT_EQ(m.life, 10);
  EXPECT_EQ(m.life_frac, 255);
  Monster healed = m;
  healed.life = 5;
  // A negative whole hit heals; the sum stays within 32 bits.
  EXPECT_FALSE(damage_monster(game, healed, std::numeric_limits<std::int32_t>::min(), kTick, 1, 0,
                              false, 0, false));
  EXPECT_EQ(healed.life, kMax32);
}

TEST_F(Damage, StunnedMonsterRecoversWithoutADraw) {
  m.stun_until = kTick + 1;
  const rules::Rng seed = m.rng;
  EXPECT_FALSE(damage_monster(game, m, 0, kTick, 1, 0, false, 0, true));
  EXPECT_EQ(m.mode, "GH");
  EXPECT_EQ(m.rng, seed);

  Monster no_flag = m;
  no_flag.mode = "NU";
  damage_monster(game, no_flag, 900, kTick, 0, 0, false, 0, false);
  EXPECT_EQ(no_flag.mode, "NU");  // no recovery asked: no mode change and no draw
  EXPECT_EQ(no_flag.rng, seed);
}

// Draws of the recovery roll by hit size for a player hit (divisor 16) on 256000/256 of life.
TEST_F(Damage, RecoveryDrawsByHitSize) {
  const std::int32_t life_256 = 1000 * 256;
  const struct {
    const char* name;
    std::int32_t whole;
    std::int32_t reduction;
    int draws;  // -1: one or two, as the first draw says
  } cases[] = {
      {"below a point", 0, 0, 0},
      {"below life / 16", 62, 0, 0},
      {"reduction takes it below", 70, 2000, 0},
      {"negative reduction adds nothing", 62, -100000, 0},
      {"life / 16 to life / 8", 63, 0, -1},
      {"life / 8 to life / 4", 126, 0, 1},
      {"life / 4 and more", 250, 0, 0},
  };
  for (std::uint32_t seed = 0; seed < 64; ++seed) {
    for (const auto& c : cases) {
      Monster x = m;
      x.rng = rules::Rng(seed);
      rules::Rng expected = x.rng;
      const std::int32_t size = std::max(0, c.whole * 256 - std::max(c.reduction, 0));
      const bool recovers = rules::hit_recovery_roll(life_256, size, 0, true, expected);
      damage_monster(game, x, c.whole, kTick, 0, 0, true, c.reduction, true);
      EXPECT_EQ(x.rng, expected) << c.name;
      EXPECT_EQ(x.mode, recovers ? "GH" : "NU") << c.name;
      if (c.draws >= 0) {
        EXPECT_EQ(x.rng, test::advanced(rules::Rng(seed), c.draws)) << c.name;
      } else {
        const bool first_goes_on = (rules::Rng(seed).next() & 1u) != 0;
        EXPECT_EQ(x.rng, test::advanced(rules::Rng(seed), first_goes_on ? 2 : 1)) << c.name;
      }
    }
  }
}

TEST_F(Damage, RecoveryNeedsTheRowFlagButDrawsAnyway) {
  game.mon_stats[test::kPlainClass].m_gh = false;
  const rules::Rng seed = m.rng;
  damage_monster(game, m, 250, kTick, 0, 0, true, 0, true);
  EXPECT_EQ(m.mode, "NU");
  EXPECT_EQ(m.rng, seed);  // the largest band is sure and draws nothing
  damage_monster(game, m, 130, kTick, 0, 0, true, 0, true);
  EXPECT_EQ(m.mode, "NU");
  EXPECT_EQ(m.rng, test::advanced(seed, 1));
}

TEST_F(Damage, TakeHitAsksTheAbsorbPoolWithTheElementKind) {
  m.absorb_pool = 1000;
  m.absorb_active = true;
  rules::HitResult hit;
  hit.total_damage = 10;
  hit.fraction = 0;
  hit.element_kind = 2;  // the pool takes at most this much
  EXPECT_FALSE(monster_take_hit(game, m, hit, kTick, false));
  EXPECT_EQ(m.absorb_pool, 998);
  EXPECT_EQ(m.life, 1000 - 9);  // 2558 / 256: 9 whole and 254 of a point
  EXPECT_EQ(m.life_frac, 254);

  hit.total_damage = 5000;
  hit.element_kind = 0;
  EXPECT_TRUE(monster_take_hit(game, m, hit, kTick, false));
  EXPECT_EQ(m.mode, "DT");
}

TEST_F(Damage, Heal) {
  m.max_life_frac = 40;
  const struct {
    const char* name;
    std::int32_t life;
    std::int32_t life_frac;
    std::int32_t amount;
    std::int32_t life_after;
    std::int32_t frac_after;
  } cases[] = {
      {"over the maximum", 997, 200, 5, 1000, 40},
      {"exactly to it keeps the larger fraction", 997, 200, 3, 1000, 200},
      {"exactly to it raises a smaller fraction", 997, 10, 3, 1000, 40},
      {"below it", 500, 7, 3, 503, 7},
      {"nothing", 500, 7, 0, 500, 7},
      {"negative", 500, 7, -4, 500, 7},
      {"the largest amount", 1, 0, kMax32, 1000, 40},
  };
  for (const auto& c : cases) {
    Monster x = m;
    x.life = c.life;
    x.life_frac = c.life_frac;
    x.heal(c.amount);
    EXPECT_EQ(x.life, c.life_after) << c.name;
    EXPECT_EQ(x.life_frac, c.frac_after) << c.name;
  }
  Monster dead = m;
  dead.life = 0;
  dead.heal(5);
  EXPECT_EQ(dead.life, 0);
  Monster removed = m;
  removed.life = 5;
  removed.removed = true;
  removed.heal(5);
  EXPECT_EQ(removed.life, 5);
}

TEST_F(Damage, Block) {
  test::set_unit_cof(game, m.graphics, "BL", 256, 6, -1);
  // clang-format off
  const struct {
    std::string_view mode;
    bool alive;
    bool blocks;
  } cases[] = {{"NU", true, true}, {"WL", true, true}, {"A1", true, false},
               {"A2", true, false}, {"NU", false, false}};
  // clang-format on
  for (const auto& c : cases) {
    Monster x = m;
    x.mode = c.mode;
    if (!c.alive) x.life = 0;
    monster_block(game, x, kTick);
    EXPECT_EQ(x.mode, c.blocks ? "BL" : c.mode) << c.mode;
  }
  GameData bare = test::make_monster_game();
  Monster y = m;
  y.graphics.token = "XX";  // no block animation
  monster_block(bare, y, kTick);
  EXPECT_EQ(y.mode, "NU");
}

TEST_F(Damage, Damageable) {
  game.mon_stats[test::kPlainClass].m_wl = true;
  EXPECT_TRUE(monster_damageable(game, m));
  const struct {
    const char* name;
    void (*set)(Monster&);
  } refused[] = {
      {"dead", [](Monster& x) { x.life = 0; }},
      {"removed", [](Monster& x) { x.removed = true; }},
      {"not killable", [](Monster& x) { x.killable = false; }},
      {"attached", [](Monster& x) { x.attached = true; }},
      {"hidden", [](Monster& x) { x.hidden_flag = true; }},
      {"untouchable", [](Monster& x) { x.untouchable = true; }},
      {"class outside the rows", [](Monster& x) { x.class_id = 1 << 20; }},
  };
  for (const auto& c : refused) {
    Monster x = m;
    c.set(x);
    EXPECT_FALSE(monster_damageable(game, x)) << c.name;
  }
  game.mon_stats[test::kPlainClass].m_wl = false;
  EXPECT_FALSE(monster_damageable(game, m));
}

TEST_F(Damage, CurseOfModSevenDrawsOnceAndGoesOnThreeTimesInFour) {
  m.rank = MonsterRank::kUnique;
  m.mods = {7};
  m.stats.level = 12;  // curse level 12 / 5 + 1
  std::array<Foe, 4> foes{};
  foes[0].x = 3.1f;  // within the radius of 1 sub-tile
  foes[1].x = 3.5f;  // beyond it
  foes[2].x = 3.0f;
  foes[2].alive = false;
  Monster other;
  foes[3].x = 3.0f;
  foes[3].monster = &other;
  int cursed_seeds = 0;
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    Monster x = m;
    x.rng = rules::Rng(seed);
    std::array<Foe, 4> f = foes;
    monster_mod_on_hit(game, x, f, {3.0f, 0.0f});
    EXPECT_EQ(x.rng, test::advanced(rules::Rng(seed), 1));
    const bool goes_on = (rules::Rng(seed).next() & 3u) != 0;
    cursed_seeds += goes_on ? 1 : 0;
    EXPECT_EQ(f[0].curse_skill, goes_on ? 66 : -1) << seed;
    if (goes_on) {
      EXPECT_EQ(f[0].curse_level, 3);
      EXPECT_EQ(f[0].curse_end, -1);
    }
    EXPECT_EQ(f[1].curse_skill, -1);
    EXPECT_EQ(f[2].curse_skill, -1);
    EXPECT_EQ(f[3].curse_skill, -1);
  }
  EXPECT_GT(cursed_seeds, 0);
  EXPECT_LT(cursed_seeds, 40);

  Monster champion = m;
  champion.rank = MonsterRank::kChampion;
  const rules::Rng seed = champion.rng;
  monster_mod_on_hit(game, champion, foes, {3.0f, 0.0f});
  EXPECT_EQ(champion.rng, seed);
}

TEST_F(Damage, KnockbackSlidesAtAFifthOfATilePerFrame) {
  m.leap_from_x = 1.0f;
  m.leap_from_y = 1.0f;
  m.leap_to_x = 3.0f;
  m.leap_to_y = 1.0f;
  m.motion.mode_start_tick = 1000;
  m.mode_end_tick = 1400;
  const struct {
    std::uint32_t tick;
    float x;
    bool runs;
  } cases[] = {{1000, 1.0f, true}, {1200, 2.0f, true}, {1400, 3.0f, false}, {5000, 3.0f, false}};
  for (const auto& c : cases) {
    Monster x = m;
    EXPECT_EQ(x.knockback_step(c.tick), c.runs) << c.tick;
    EXPECT_EQ(x.motion.x, to_subtile_fixed(c.x)) << c.tick;
    EXPECT_EQ(x.motion.y, to_subtile_fixed(1.0f)) << c.tick;
  }
  Monster still = m;
  still.leap_to_x = 1.0f;
  EXPECT_TRUE(still.knockback_step(1300));
  EXPECT_EQ(still.motion.x, to_subtile_fixed(1.0f));
}

TEST_F(Damage, AttackElementEndWordsPerKind) {
  m.rank = MonsterRank::kSuperUnique;
  m.mods = {27};
  m.difficulty = 2;   // entries 28 and 31 whatever the difficulty
  m.stats.level = 5;  // DM 150
  constexpr std::array<std::int32_t, 5> kKinds = {0, 1, 4, 2, 3};
  std::array<bool, 5> seen{};
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    Monster x = m;
    x.rng = rules::Rng(seed);
    roll_attack_element(game, x, "A2");
    const std::int32_t kind = kKinds[rules::Rng(seed).next() % 5u];
    seen[static_cast<std::size_t>(kind)] = true;
    EXPECT_EQ(x.rng, test::advanced(rules::Rng(seed), 1));
    const MonsterElement& e = x.stats.elem[2];
    EXPECT_EQ(e.kind, kind);
    EXPECT_EQ(e.chance, 100);
    EXPECT_EQ(e.min, 30);
    EXPECT_EQ(e.max, 60);
    EXPECT_EQ(e.length, kind == 2 || kind == 3 ? 40 : 0);
    EXPECT_EQ(e.type, "A2");
    EXPECT_TRUE(x.elem_attack_set);
  }
  for (bool s : seen) EXPECT_TRUE(s);

  Monster high = m;
  high.stats.level = 500;  // the last row, 30: DM 400
  roll_attack_element(game, high, "S1");
  EXPECT_EQ(high.stats.elem[2].min, 80);
  EXPECT_EQ(high.stats.elem[2].max, 160);

  Monster huge = m;
  game.mon_levels[5].dm[2] = kMax32;
  game.mon_umod_constants[31] = kMax32;
  roll_attack_element(game, huge, "A1");
  EXPECT_EQ(huge.stats.elem[2].min, static_cast<std::int32_t>(std::int64_t{kMax32} * 20 / 100));
  EXPECT_EQ(huge.stats.elem[2].max, kMax32);

  Monster plain = m;
  plain.rank = MonsterRank::kChampion;
  const Monster before = plain;
  roll_attack_element(game, plain, "A1");
  EXPECT_EQ(plain, before);
}

struct Firewall : Damage {
  Firewall() {
    MissilesRow maker;
    maker.name = "wallmaker";
    maker.vel = 10;
    maker.range = 7;
    maker.sub_missile1 = "wall";
    MissilesRow wall;
    wall.name = "wall";
    wall.range = 3;
    wall.lev_range = 2;
    game.missiles["wallmaker"] = maker;
    game.missiles["wall"] = wall;
    m.motion.x = fixed_from_subtile(10);
    m.motion.y = fixed_from_subtile(10);
    m.skill_target_x = 20;
    m.skill_target_y = 10;
    m.id = 33;
    m.side = 2;
  }
};

TEST_F(Firewall, TwoPerpendicularMakersThenTheBase) {
  std::vector<Missile> missiles;
  const rules::Rng seed = m.rng;
  margravine_firewall(game, m, kTick, missiles, "wallmaker");
  ASSERT_EQ(missiles.size(), 3u);
  const float s = 1920.0f * 5.0f / 4096.0f;  // (10 << 8) x 75 / 100 in 1/256
  const float tx = 20.5f / 5.0f;
  const float ty = 10.5f / 5.0f;
  for (std::size_t i = 0; i < 2; ++i) {
    const Missile& w = missiles[i];
    EXPECT_EQ(w.row, &game.missiles.at("wallmaker"));
    EXPECT_FLOAT_EQ(w.x, tx);
    EXPECT_FLOAT_EQ(w.y, ty);
    EXPECT_NEAR(w.vx, 0.0f, 1e-6f);
    EXPECT_NEAR(w.vy, i == 0 ? -s : s, 1e-5f);
    EXPECT_EQ(w.direction, direction_of_delta(0.0f, i == 0 ? -1.0f : 1.0f));
    EXPECT_EQ(w.end_tick, kTick + 7 * 40);
    EXPECT_EQ(w.shooter_id, 33);
    EXPECT_EQ(w.shooter_side, 2);
  }
  EXPECT_NE(missiles[0].direction, missiles[1].direction);
  const Missile& base = missiles[2];
  EXPECT_EQ(base.row, &game.missiles.at("wall"));
  EXPECT_FLOAT_EQ(base.x, tx);
  EXPECT_EQ(base.end_tick, kTick + (1 * 2 + 3) * 40);  // skill level 1 without a skill
  EXPECT_EQ(base.stats.life, m.stats.life);
  EXPECT_NE(base.units_hit, nullptr);
  EXPECT_EQ(m.rng, seed);
}

TEST_F(Firewall, MissingRowsAddNothingAndHugeRangesWrap) {
  std::vector<Missile> missiles;
  margravine_firewall(game, m, kTick, missiles, "nothing");
  game.missiles["wallmaker"].sub_missile1 = "gone";
  margravine_firewall(game, m, kTick, missiles, "wallmaker");
  EXPECT_TRUE(missiles.empty());

  game.missiles["wallmaker"].sub_missile1 = "wall";
  game.missiles["wallmaker"].range = kMax32;
  game.missiles["wall"].range = kMax32;
  game.missiles["wall"].lev_range = kMax32;
  margravine_firewall(game, m, kTick, missiles, "wallmaker");
  ASSERT_EQ(missiles.size(), 3u);
  EXPECT_EQ(missiles[0].end_tick, kTick + static_cast<std::uint32_t>(kMax32) * 40u);
  EXPECT_EQ(missiles[2].end_tick, kTick + static_cast<std::uint32_t>(kMax32) * 40u);
}

TEST_F(Damage, EffectListAndFreeCorpse) {
  m.curse_skill = 9;
  m.curse_level = 2;
  m.curse_end = 300;
  m.curse_flag = true;
  m.states = {monster_effect(4, 1, 50, false)};
  const std::vector<SkillEffect> list = m.effect_list();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], monster_effect(9, 2, 300, true));
  EXPECT_EQ(list[1], m.states[0]);

  Monster corpse = m;
  corpse.life = 0;
  corpse.mode = "DD";
  EXPECT_TRUE(corpse.free_corpse_within(40, 0));
  EXPECT_TRUE(corpse.free_corpse_within(-24, 32));
  EXPECT_FALSE(corpse.free_corpse_within(41, 0));
  EXPECT_FALSE(corpse.free_corpse_within(kMax32, kMax32));
  corpse.corpse_used = true;
  EXPECT_FALSE(corpse.free_corpse_within(0, 0));
  EXPECT_FALSE(m.free_corpse_within(0, 0));  // alive
}

// The same calls from equal states leave equal records and generator words.
TEST_F(Firewall, EqualStatesGiveEqualResults) {
  m.rank = MonsterRank::kUnique;
  m.mods = {7, 27};
  std::array<Foe, 2> foes{};
  foes[0].x = 2.1f;
  foes[0].y = 2.1f;
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    std::array<Monster, 2> runs{m, m};
    std::array<std::vector<Missile>, 2> shot;
    std::array<std::array<Foe, 2>, 2> seen{foes, foes};
    for (std::size_t i = 0; i < 2; ++i) {
      Monster& x = runs[i];
      x.rng = rules::Rng(seed);
      roll_attack_element(game, x, "A1");
      damage_monster(game, x, static_cast<std::int32_t>(seed % 300), kTick, 17, 0, seed % 2 == 0, 0,
                     true);
      monster_mod_on_hit(game, x, seen[i], {2.1f, 2.1f});
      margravine_firewall(game, x, kTick, shot[i], "wallmaker");
      x.heal(static_cast<std::int32_t>(seed % 7));
    }
    ASSERT_EQ(runs[0], runs[1]) << seed;
    ASSERT_EQ(shot[0].size(), shot[1].size()) << seed;
    for (std::size_t k = 0; k < shot[0].size(); ++k) {
      ASSERT_EQ(shot[0][k].stats, shot[1][k].stats) << seed;
      ASSERT_EQ(shot[0][k].vx, shot[1][k].vx) << seed;
      ASSERT_EQ(shot[0][k].end_tick, shot[1][k].end_tick) << seed;
    }
    ASSERT_EQ(seen[0][0].curse_skill, seen[1][0].curse_skill) << seed;
  }
}

}  // namespace
}  // namespace krv::game
