#include <gtest/gtest.h>

#include <cmath>

#include "game/fight/fight.hpp"
#include "game/monsters/attack_resolution.hpp"

#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

using test::landing;

TEST(HitMonster, RefusedMonstersKeepEverything) {
  auto f = test::make_fight({});
  Monster& m = f->monster('a');
  const std::size_t i = f->marker_index.at('a');
  m.side = 2;
  const Monster before = m;
  EXPECT_FALSE(f->fight.hit_monster(i, landing(5), true, 100, f->fight.hero_source()));
  EXPECT_EQ(m.last_attacker, before.last_attacker);
  EXPECT_EQ(m.life, before.life);
  m.side = 0;
  m.life = 0;
  EXPECT_FALSE(f->fight.hit_monster(i, landing(5), true, 100, f->fight.hero_source()));
  EXPECT_EQ(m.last_attacker, -1);
  // An index past the list is no monster.
  EXPECT_FALSE(f->fight.hit_monster(f->fight.monsters.size(), landing(5), true, 100, 0));
}

TEST(HitMonster, MissStoresAttackerAndPause) {
  auto f = test::make_fight({});
  const std::size_t i = f->marker_index.at('a');
  rules::HitResult miss;
  miss.prevent_heal = 1;
  const std::int32_t source = f->fight.hero_source();
  EXPECT_FALSE(f->fight.hit_monster(i, miss, true, 1000, source));
  const Monster& m = f->fight.monsters[i];
  EXPECT_EQ(m.last_attacker, source);
  EXPECT_EQ(m.regen_pause_until, 1000u + 4'800'000u);
  EXPECT_EQ(m.life, m.stats.life);
}

TEST(HitMonster, DamageAndLastHitFlags) {
  auto f = test::make_fight({});
  const std::size_t i = f->marker_index.at('a');
  rules::HitResult h = landing(3);
  h.hit_flags = 0x41;
  const std::int32_t life = f->fight.monsters[i].life;
  EXPECT_TRUE(f->fight.hit_monster(i, h, true, 40, f->fight.hero_source()));
  EXPECT_EQ(f->fight.monsters[i].life, life - 3);
  EXPECT_EQ(f->fight.monsters[i].last_hit_flags, 0x41);
}

TEST(HitMonster, StealSounds) {
  struct Case {
    std::int32_t life_steal;
    std::int32_t mana_steal;
    bool at_max_life;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {300, 0, true, {}},
      {300, 0, false, {"impact_steal_life"}},
      {300, 512, true, {"impact_steal_mana"}},
      {300, 512, false, {"impact_steal_life", "impact_steal_mana"}},
      {0, 0, false, {}},
  };
  for (const Case& c : cases) {
    test::FightSetup setup;
    setup.sounds = {{"impact_steal_life", 5}, {"impact_steal_mana", 6}};
    setup.sound_rows.resize(7);
    auto f = test::make_fight(setup);
    auto& sheet = f->hero.character.sheet;
    sheet[7] = 100 * 256;
    sheet[6] = c.at_max_life ? sheet[7] : 50 * 256;
    sheet[9] = 100 * 256;
    sheet[8] = 10 * 256;
    rules::HitResult h = landing(1);
    h.life_steal = c.life_steal;
    h.mana_steal = c.mana_steal;
    f->fight.hit_monster(f->marker_index.at('a'), h, true, 40, f->fight.hero_source());
    EXPECT_EQ(f->events().size(), c.names.size()) << c.life_steal << " " << c.mana_steal;
    for (std::size_t k = 0; k < std::min(c.names.size(), f->events().size()); ++k) {
      EXPECT_EQ(f->events()[k].sound, c.names[k] == "impact_steal_life" ? 5 : 6);
    }
    if (!c.at_max_life && c.life_steal > 0) {
      EXPECT_EQ(sheet[6], 50 * 256 + c.life_steal);
    }
    if (c.mana_steal > 0) {
      EXPECT_EQ(sheet[8], 10 * 256 + c.mana_steal);
    }
  }
}

TEST(HitMonster, MercenaryHealRoundsUpKeepingTheFraction) {
  auto f = test::make_fight({});
  Monster merc;
  merc.life = 10;
  merc.life_frac = 0;
  merc.stats.life = 1000;
  f->hero.mercenary = merc;
  const std::int32_t top = f->fight.merc_max_life();
  rules::HitResult h = landing(1);
  h.life_steal = 300;  // 1 point and 44/256
  f->fight.hit_monster(f->marker_index.at('a'), h, false, 40, f->fight.merc_source());
  // 10 x 256 + 300 = 2860: 12 points with 212/256 missing.
  if (top >= 12) {
    EXPECT_EQ(f->hero.mercenary->life, 12);
    EXPECT_EQ(f->hero.mercenary->life_frac, 12 * 256 - 2860);
  }
}

TEST(HitMonster, PoisonReplacesOnlyEndedOrWeaker) {
  Monster m;
  m.set_poison(0.0, 10, 0, 1);
  EXPECT_EQ(m.poison_rate, 0.0);
  m.set_poison(0.5, 10, 0, 1);
  EXPECT_EQ(m.poison_end, 400u);
  m.set_poison(0.25, 20, 100, 2);  // weaker while the first runs
  EXPECT_EQ(m.poison_rate, 0.5);
  EXPECT_EQ(m.poison_source, 1);
  m.set_poison(0.25, 20, 400, 2);  // the first has ended
  EXPECT_EQ(m.poison_rate, 0.25);
  EXPECT_EQ(m.poison_end, 1200u);
  m.set_poison(0.25, 1, 500, 3);  // as strong: replaces
  EXPECT_EQ(m.poison_source, 3);
  m.add_poison(10240, 5, 600);
  EXPECT_EQ(m.poison_rate, 1.0);
  EXPECT_EQ(m.poison_source, -1);
}

TEST(HitMonster, StunByKindAndItsDraw) {
  for (char marker : {'a', 'b'}) {
    test::FightSetup setup;
    setup.picture = "....\n.h..\n.a.b\n....\n";
    auto f = test::make_fight(setup);
    const std::size_t i = f->marker_index.at(marker);
    rules::Rng hero_copy = f->hero.rng;
    rules::Rng monster_copy = f->fight.monsters[i].rng;
    rules::HitResult h = landing(1);
    h.stun_length = 400;
    f->fight.hit_monster(i, h, true, 1000, f->fight.hero_source());
    const Monster& m = f->fight.monsters[i];
    EXPECT_EQ(m.rng, monster_copy);
    if (marker == 'a') {
      EXPECT_EQ(f->hero.rng, hero_copy);  // no draw for a plain monster
      EXPECT_EQ(m.stun_until, 1000u + 250u * 40u);
      EXPECT_EQ(m.stun_window, 1000u + 250u * 40u);
    } else {
      const std::uint32_t r = hero_copy.next();
      EXPECT_EQ(f->hero.rng, hero_copy);  // exactly one draw
      EXPECT_EQ(m.stun_until == 1000u + 10000u, r % 100 >= 90);
    }
  }
}

TEST(HitMonster, ChillDrawsTheColdDeathRoll) {
  test::FightSetup setup;
  setup.monster_classes[0].difficulty[0].coldeffect = -50;
  auto f = test::make_fight(setup);
  f->game.monster_cold_divisor = {4, 4, 4};
  const std::size_t i = f->marker_index.at('a');
  rules::Rng copy = f->fight.monsters[i].rng;
  rules::HitResult h = landing(1);
  h.cold_length = 100;
  f->fight.hit_monster(i, h, true, 1000, f->fight.hero_source());
  const std::uint32_t r = copy.next();
  const Monster& m = f->fight.monsters[i];
  EXPECT_EQ(m.rng, copy);
  EXPECT_EQ(m.chilled_until, 1000u + 25u * 40u);
  EXPECT_EQ(m.cold_death, r % 100 < 20);
}

TEST(KnockBack, WallAndOpen) {
  test::FightSetup setup;
  setup.picture =
      "...............\n"
      "..h....a....#..\n"
      "...............\n";
  setup.monster_classes[0].m_gh = true;
  setup.monster_classes[0].m_kb = true;
  auto f = test::make_fight(setup);
  Monster& m = f->monster('a');
  const Monster before = m;
  // A push from the left moves one tile (5 sub-tiles) right, onto the wall; from the right it
  // moves into the open.
  const float mx = from_subtile_fixed(m.motion.x);
  const float my = from_subtile_fixed(m.motion.y);
  EXPECT_TRUE(f->fight.knock_back(m, mx - 1.0f, my, 40));
  EXPECT_EQ(m.mode, before.mode);
  EXPECT_EQ(m.motion.x, before.motion.x);
  EXPECT_FALSE(f->fight.knock_back(m, mx + 1.0f, my, 40));
  EXPECT_EQ(m.mode, "KB");
  EXPECT_FLOAT_EQ(m.leap_from_x, mx);
  EXPECT_FLOAT_EQ(m.leap_to_x, mx - 1.0f);
  EXPECT_FLOAT_EQ(m.leap_to_y, my);
}

TEST(SkillChance, SureDrawsOnce) {
  test::FightSetup setup;
  rules::Skill s = test::skill_row(5, "chance", 0, 42);
  setup.skills = {s};
  auto f = test::make_fight(setup);
  rules::Rng gen{7, 9};
  rules::Rng copy = gen;
  EXPECT_TRUE(
      f->fight.roll_skill_chance(f->game.skills.rows[5], 1, f->marker_index.at('a'), true, gen));
  copy.next();
  EXPECT_EQ(gen, copy);
  // Not sure, with an empty formula: percent 0, no draw.
  EXPECT_FALSE(
      f->fight.roll_skill_chance(f->game.skills.rows[5], 1, f->marker_index.at('a'), false, gen));
  EXPECT_EQ(gen, copy);
}

TEST(MonsterLifeTick, CarryRegenerationAndKills) {
  auto f = test::make_fight({});
  const std::size_t i = f->marker_index.at('a');
  Monster& m = f->fight.monsters[i];
  m.poison_rate = 0.0004;
  m.poison_end = 100000;
  m.stats.regen = 0;
  const std::int32_t life = m.life;
  f->fight.monster_life_tick(40, 1.0f);
  EXPECT_EQ(f->fight.monsters[i].life, life);
  EXPECT_NEAR(f->fight.monsters[i].life_carry, 0.4, 1e-9);
  f->fight.monster_life_tick(80, 2.0f);  // 0.4 + 0.8
  EXPECT_EQ(f->fight.monsters[i].life, life - 1);
  EXPECT_NEAR(f->fight.monsters[i].life_carry, 0.2, 1e-9);

  // Regeneration: nothing while paused, nothing at full life.
  Monster& r = f->fight.monsters[i];
  r.poison_end = 0;
  r.stats.regen = 10240;  // one point per ms
  r.regen_pause_until = 1000;
  r.life_carry = 0.7;
  f->fight.monster_life_tick(500, 1.0f);
  EXPECT_EQ(f->fight.monsters[i].life_carry, 0.0);
  EXPECT_EQ(f->fight.monsters[i].life, life - 1);
  f->fight.monster_life_tick(2000, 0.001f);
  EXPECT_EQ(f->fight.monsters[i].life, life);

  // Poison from a hero that left the fight: credited to nobody, and the monster dies.
  Monster& k = f->fight.monsters[i];
  k.poison_rate = 1000.0;
  k.poison_end = 100000;
  k.poison_source = 999;
  Fight::Hero* current = f->fight.current_hero;
  f->fight.monster_life_tick(3000, 1.0f);
  EXPECT_LE(f->fight.monsters[i].life, 0);
  EXPECT_EQ(f->fight.monsters[i].mode, "DT");
  EXPECT_EQ(f->fight.current_hero, current);
}

TEST(Auras, RangeMergeAndSources) {
  test::FightSetup setup;
  setup.picture = "..........\n.h........\n..........\n";
  rules::Skill aura = test::skill_row(10, "might", 0, 65);
  aura.aurastate = "might";
  rules::Skill other = test::skill_row(11, "mightier", 0, 65);
  other.aurastate = "might";
  rules::Skill hostile = test::skill_row(12, "hostile", 0, 66);
  hostile.aurastate = "cold";
  setup.skills = {aura, other, hostile};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{10, 5}, {11, 8}, {12, 3}};
  auto f = test::make_fight(setup);
  for (auto& row : f->game.skills.rows) {
    if (row.id >= 10) row.aurarangecalc = f->formula("10");
  }
  f->fight.game = &f->game;
  f->hero.aura_skill = 10;
  const float hx = from_subtile_fixed(f->hero.motion.x);
  const float hy = from_subtile_fixed(f->hero.motion.y);
  EXPECT_EQ(f->fight.auras_near(hx + 2.0f, hy).size(), 1u);
  EXPECT_TRUE(f->fight.auras_near(hx + 2.01f, hy).empty());
  // A friendly skill does not count as hostile and the other way round.
  EXPECT_TRUE(f->fight.auras_at(hx, hy, true, nullptr).empty());
  f->hero.aura_skill = 12;
  EXPECT_TRUE(f->fight.auras_near(hx, hy).empty());
  EXPECT_TRUE(f->fight.auras_at(hx, hy, true, nullptr).empty());  // no aura flag
  f->game.skills.rows[12].aura = true;
  EXPECT_EQ(f->fight.auras_at(hx, hy, true, nullptr).size(), 1u);
  f->hero.aura_skill = -1;
  EXPECT_TRUE(f->fight.auras_near(hx, hy).empty());
  f->hero.aura_skill = 1000;
  EXPECT_TRUE(f->fight.auras_near(hx, hy).empty());

  // Hero at 5, a pet at 8 of the same state: one entry at level 8, then the hero's own again
  // when the pet leaves the level.
  f->hero.aura_skill = 10;
  Fight::Hero::Pet pet;
  pet.monster.life = 5;
  pet.monster.motion = f->hero.motion;
  pet.level = f->fight.level();
  pet.aura_skill = 11;
  pet.aura_level = 8;
  f->hero.pets.push_back(pet);
  Fight::Hero::Pet same = pet;
  same.aura_level = 8;
  f->hero.pets.push_back(same);
  auto auras = f->fight.auras_near(hx, hy);
  ASSERT_EQ(auras.size(), 1u);
  EXPECT_EQ(auras[0].level, 8);
  EXPECT_EQ(auras[0].skill->id, 11);
  f->hero.pets[0].level = nullptr;
  f->hero.pets[1].level = nullptr;
  auras = f->fight.auras_near(hx, hy);
  ASSERT_EQ(auras.size(), 1u);
  EXPECT_EQ(auras[0].level, 5);

  // The state names: the skill's own first, even when repeated.
  EXPECT_EQ(aura_state_names(f->game, 11, auras), (std::vector<std::string_view>{"might"}));
  EXPECT_EQ(aura_state_names(f->game, 12, auras), (std::vector<std::string_view>{"cold", "might"}));
  EXPECT_EQ(aura_state_names(f->game, 0, auras), (std::vector<std::string_view>{"might"}));
}

TEST(SkillHitValues, ByFunctionPair) {
  test::FightSetup setup;
  rules::Skill s = test::skill_row(20, "s", 0, 0);
  setup.skills = {s};
  auto f = test::make_fight(setup);
  rules::Skill& row = f->game.skills.rows[20];
  row.to_hit = 30;
  row.hit_class = 7;
  row.param[0] = 50;
  row.param[1] = 10;
  row.calc[0] = f->formula("11");
  row.calc[1] = f->formula("22");
  row.calc[3] = f->formula("44");
  row.src_dam = 64;
  row.result_flags = 8;
  struct Case {
    std::int32_t st;
    std::int32_t dofunc;
    std::int32_t etype;
    std::int32_t damage_percent;
    std::int32_t factor;
    std::int32_t element_type;
    std::uint8_t knockback;
  };
  const std::vector<Case> cases = {
      {23, 0, 2, 0, 128, -1, 0},   // only the attack bonus and hit class
      {0, 52, 2, 70, 128, -1, 0},  // "Param" 1 + 2 x "Param" 2 at level 3
      {0, 13, 5, 22, 128, -1, 0},  // stops after the damage percent
      {0, 13, 2, 22, 128, 2, 0},   // element part, defaults kept
      {29, 0, 2, 11, 64, -1, 1},  {0, 0, 2, 11, 64, 2, 1},
      {6, 0, 2, 11, 64, 2, 0},    {0, 0, -1, 11, 64, -1, 1},
  };
  for (const Case& c : cases) {
    row.srvstfunc = c.st;
    row.srvdofunc = c.dofunc;
    row.e_type = c.etype;
    rules::DamageSpec out;
    f->fight.skill_hit_values(out, row, 3, f->fight.calc_env(), false);
    SCOPED_TRACE(testing::Message() << c.st << "/" << c.dofunc << "/" << c.etype);
    EXPECT_EQ(out.hit_flags, 7);
    EXPECT_EQ(out.damage_percent, c.damage_percent);
    EXPECT_EQ(out.factor, c.factor);
    EXPECT_EQ(out.element_part.type, c.element_type);
    EXPECT_EQ(out.knockback, c.knockback);
    if (c.element_type >= 0) {
      EXPECT_EQ(out.element_part.min, 44);
    }
    EXPECT_EQ(out.rating_percent, c.st == 6 ? 0 : 30);
    EXPECT_EQ(out.convert_element, -1);
  }
}

TEST(HitHelpers, UnitRngAndFoeDamage) {
  auto f = test::make_fight({});
  EXPECT_EQ(&f->fight.unit_rng(12345), &f->hero.rng);
  const std::size_t i = f->marker_index.at('a');
  EXPECT_EQ(&f->fight.unit_rng(f->fight.monsters[i].id), &f->fight.monsters[i].rng);
  Foe foe;
  foe.poison_amount = 10240;
  foe.poison_frames = 10;
  EXPECT_FALSE(f->fight.apply_foe_damage(f->fight.monsters[i], foe, 0));
  EXPECT_EQ(f->fight.monsters[i].poison_rate, 1.0);
  rules::QueuedHit q;
  q.damage = 1000;
  foe.queued_hits = {q, q};
  EXPECT_TRUE(f->fight.apply_foe_damage(f->fight.monsters[i], foe, 40));
  Monster gh;
  gh.life = 5;
  gh.mode = "GH";
  f->fight.request_hit_recovery(gh, false);
  EXPECT_FALSE(gh.get_hit_request);
}

TEST(ClassWeaponValue, Table) {
  struct Case {
    std::int32_t cls;
    std::string_view code;
    std::int32_t value;
  };
  // clang-format off
  for (const Case& c : std::vector<Case>{{0, "", 1},    {1, "xyz", 1}, {2, "", 0},   {0, "1hs", 2},
                                         {1, "2ht", 2}, {3, "stf", 0}, {0, "bow", 0}, {1, "ht1", 0},
                                         {7, "", 0},    {-1, "1hs", 0}}) {
    // clang-format on
    EXPECT_EQ(class_weapon_value(c.cls, c.code), c.value) << c.cls << " " << c.code;
  }
}

TEST(LeapLanding, CandidatesInTurn) {
  // (0, 0) to (10, 0) with a maximum of 4 tries (4, 0), (4, -2), (4, 2). The level is shifted
  // by 5 sub-tiles so that every candidate lies inside it.
  struct Case {
    std::string picture;
    std::optional<SubtilePoint> spot;
  };
  const std::string open_row = "...............";
  auto picture = [&](std::vector<std::string> rows) {
    std::string p;
    for (const auto& r : rows) p += r + "\n";
    return p;
  };
  // Rows 3..7 around y = 5; the start at (5, 5), the goal at (15, 5) off the map's right edge
  // reduced to (9, 5).
  const std::vector<Case> cases = {
      {picture({open_row, open_row, open_row, open_row, open_row, ".....h.........", open_row,
                open_row, open_row, open_row, open_row}),
       SubtilePoint{9, 5}},
  };
  for (const Case& c : cases) {
    test::FightSetup setup;
    setup.picture = c.picture;
    auto f = test::make_fight(setup);
    const auto spot = f->fight.leap_landing(5, 5, 15, 5, 4);
    ASSERT_TRUE(spot.has_value());
    EXPECT_EQ(spot->y, 5);
    EXPECT_LE(std::abs(spot->x - 9), 1);
  }
}

TEST(Strikes, SameSeedsSameMonsters) {
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    std::vector<Monster> results;
    std::vector<rules::Rng> words;
    for (int run = 0; run < 2; ++run) {
      test::FightSetup setup;
      setup.picture = "....\n.h..\n.a.b\n....\n";
      setup.hero_seed = seed;
      setup.fight_seed = seed + 1;
      auto f = test::make_fight(setup);
      for (char marker : {'a', 'b'}) {
        rules::HitResult h = landing(2);
        h.stun_length = 10;
        h.cold_length = 5;
        h.poison_amount = 100;
        h.poison_length = 10;
        f->fight.hit_monster(f->marker_index.at(marker), h, true, 40, f->fight.hero_source());
      }
      f->fight.monster_life_tick(80, 0.04f);
      results.push_back(f->fight.monsters[f->marker_index.at('b')]);
      words.push_back(f->hero.rng);
    }
    EXPECT_EQ(results[0].life, results[1].life);
    EXPECT_EQ(results[0].stun_until, results[1].stun_until);
    EXPECT_EQ(results[0].rng, results[1].rng);
    EXPECT_EQ(words[0], words[1]);
  }
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(HeroStrike, ReachPendingRecordsAndTargets) {
  test::FightSetup setup;
  setup.picture = "h........................a\n";
  rules::Skill pending = test::skill_row(30, "pending", 0, 2);
  setup.skills = {pending};
  for (float reach : {5.0f, 4.99f}) {
    auto f = test::make_fight(setup);
    // 25 sub-tiles: exactly 5 tiles.
    f->hero.target_index = static_cast<std::int32_t>(f->marker_index.at('a'));
    f->fight.hero_strike(40, reach);
    EXPECT_EQ(f->monster('a').last_attacker, reach >= 5.0f ? f->fight.hero_source() : -1);
  }
  auto f = test::make_fight(setup);
  f->hero.target_index = static_cast<std::int32_t>(f->fight.monsters.size());
  f->fight.hero_strike(40, 100.0f);  // past the list: no target
  EXPECT_EQ(f->monster('a').last_attacker, -1);
  // Do-function 2 without a pending record does nothing, even in reach; with one it uses it.
  f->hero.skill = 30;
  f->hero.target_index = static_cast<std::int32_t>(f->marker_index.at('a'));
  f->fight.hero_strike(40, 100.0f);
  EXPECT_EQ(f->monster('a').last_attacker, -1);
  Fight::Hero::PendingAttack p;
  p.hero = {0, f->hero.unit_id};
  p.monster = {1, f->monster('a').id};
  p.record.hit = 1;
  p.record.total_damage = 4;
  f->hero.pending_attacks.push_back(p);
  const std::int32_t life = f->monster('a').life;
  f->fight.hero_strike(40, 100.0f);
  EXPECT_TRUE(f->hero.pending_attacks.empty());
  EXPECT_EQ(f->monster('a').life, life - 4);
}

TEST(HeroStrike, SpinWithoutMonstersOnlyTimes) {
  test::FightSetup setup;
  setup.picture = "h.................................a\n";
  rules::Skill spin = test::skill_row(31, "spin", 0, 76);
  setup.skills = {spin};
  auto f = test::make_fight(setup);
  const rules::Skill& s = f->game.skills.rows[31];
  f->fight.hero_sequence_step(s, 1000);
  EXPECT_EQ(f->hero.spin_started, 1);
  EXPECT_EQ(f->hero.spin_next, 1160u);
  EXPECT_EQ(f->hero.hand_toggle, 1);     // the repeat found nobody: flipped once more
  f->fight.hero_sequence_step(s, 1100);  // before the next tick: nothing
  EXPECT_EQ(f->hero.spin_next, 1160u);
  // Without a weapon 10 frames; a late event starts from its own tick.
  f->fight.hero_sequence_step(s, 2000);
  EXPECT_EQ(f->hero.spin_next, 2400u);
  f->fight.hero_sequence_step(s, 2400);
  EXPECT_EQ(f->hero.spin_next, 2800u);
  EXPECT_EQ(f->monster('a').last_attacker, -1);
}

TEST(SkillStrikes, ConversionRollAndStates) {
  test::FightSetup setup;
  rules::Skill conversion = test::skill_row(40, "Conversion", 0, 0);
  rules::Skill strike = test::skill_row(41, "strike", 0, 0);
  strike.param[2] = 3;
  strike.param[3] = 0;
  setup.skills = {conversion, strike};
  setup.monster_classes[0].m_wl = true;
  setup.monster_classes[0].switchai = true;
  std::int32_t converted = 0;
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    auto f = test::make_fight(setup);
    rules::Rng gen{seed, 1};
    rules::Rng copy = gen;
    Fight::SkillStrike use;
    use.skill = &f->game.skills.rows[41];
    use.conversion = &f->game.skills.rows[40];
    use.rng = &gen;
    use.percent = 0;
    use.level = 2;
    use.convert_level = 99;
    use.tick = 1000;
    const std::size_t i = f->marker_index.at('a');
    f->fight.convert_strike(i, use);
    const bool hit = copy.next() % 100 == 0;
    EXPECT_EQ(f->fight.monsters[i].side == 2, hit) << seed;
    if (hit) {
      ++converted;
      ASSERT_EQ(f->fight.monsters[i].states.size(), 1u);
      EXPECT_EQ(f->fight.monsters[i].states[0].end_tick, 1000u + 3u * 40u);
    }
  }
  EXPECT_GT(converted, 0);
}

TEST(HeroFighter, PenaltyStat59AndMasteries) {
  test::FightSetup setup;
  Item sword = test::worn_item("ssd", 4, 1);
  sword.stats = {{343, 0, 0}, {110, 0, 10}};
  setup.items = {sword};
  auto f = test::make_fight(setup);
  f->hero.character.difficulty_bytes = {0, 0, -1};
  std::vector<PassiveStat> passives = {
      {343, 7, "swor"}, {343, 4, "swor"}, {343, 9, "axe"}, {344, 3, "axe"}, {5, 2, ""}};
  Fight::StatBlock totals{};
  Fight::StatBlock input{};
  input[326] = 1;
  input[59] = 17;
  rules::Fighter result;
  f->fight.hero_fighter(result, nullptr, &input, &passives, &totals, nullptr, false);
  EXPECT_EQ(totals[343], 7);  // the largest that counts, not the sum
  EXPECT_EQ(totals[344], 0);
  EXPECT_EQ(totals[5], 2);
  EXPECT_EQ(result.penalty_resistance, -40);
  EXPECT_EQ(result.stat_59, (std::array<std::int32_t, 2>{17, 1}));
  f->hero.character.items[0].stats = {{110, 0, 200}};
  f->fight.hero_fighter(result, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_EQ(result.penalty_resistance, 75);
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(HeroStrike, SequenceMoveAndLand) {
  test::FightSetup setup;
  setup.picture = "h.........a\n";
  rules::Skill leap = test::skill_row(32, "leap", 0, 0);
  setup.skills = {leap};
  auto f = test::make_fight(setup);
  static const std::array<SkillSequenceFrame, 4> frames = {
      {{0, 0, 0}, {0, 1, 0}, {0, 2, 1}, {0, 3, 0}}};
  Fight::Hero& h = f->hero;
  h.sequence = frames;
  h.frame_length = 40;
  h.motion.mode_start_tick = 1000;
  h.target_index = static_cast<std::int32_t>(f->marker_index.at('a'));
  h.event_count = 1;
  const float hx = from_subtile_fixed(h.motion.x);
  f->fight.hero_sequence_step(f->game.skills.rows[32], 1000);
  // Two tiles to the monster, stopping 0.88 short, over the two frames up to the landing one.
  EXPECT_NEAR(h.move.target_x, hx + 1.12f, 1e-5);
  EXPECT_NEAR(h.move.speed, 1.12f / 0.08f, 1e-3);
  EXPECT_EQ(h.move.moving, 1);
  EXPECT_EQ(h.move.direct, 1);
  h.event_count = 2;
  f->fight.hero_sequence_step(f->game.skills.rows[32], 1080);
  EXPECT_NEAR(from_subtile_fixed(h.motion.x), hx + 1.12f, 1e-3);
  EXPECT_EQ(h.move.moving, 0);
  EXPECT_EQ(h.move.speed, 0.0f);
}

}  // namespace
}  // namespace krv::game
