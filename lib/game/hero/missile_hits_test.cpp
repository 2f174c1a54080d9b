#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/hero/missile_flight.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

constexpr const char* kHall =
    "##########################\n"
    "#h....a.....b............#\n"
    "##########################\n";

constexpr std::uint32_t kTick = 4000;

float centre(std::int32_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; }

std::unique_ptr<test::FightFixture> hall() {
  test::FightSetup setup;
  setup.picture = kHall;
  setup.skills = {test::skill_row(1, "bolt", 0, 0)};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{0, 1}, {1, 1}};
  setup.overlays = {{"spark", game::OverlayRow{}}, {"glow", game::OverlayRow{}}};
  auto fx = test::make_fight(setup);
  for (char c : {'a', 'b'}) {
    Monster& mon = fx->monster(c);
    mon.stats.life = 100000;
    mon.life = 100000;
  }
  return fx;
}

// A fire bolt of one point: element damage only, so no hit roll decides it.
MissilesRow bolt_row() {
  MissilesRow r;
  r.name = "bolt";
  r.vel = 10;
  r.range = 20;
  r.size = 1;
  r.e_type = 0;
  r.e_min = 1;
  r.e_max = 1;
  return r;
}

Missile skill_missile(test::FightFixture& fx, const MissilesRow& row, char at) {
  const SubtilePoint p = fx.level.at(at);
  Missile m;
  m.row = &row;
  m.x = centre(p.x);
  m.y = centre(p.y);
  m.end_tick = kTick + 40 * 20;
  m.hero_side = true;
  m.owner_hero = fx.hero.unit_id;
  m.skill = 1;
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  return m;
}

TEST(MissileHitMonster, DoKindExtrasOnlyWhenAsked) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::int32_t d_param1;
    std::int32_t d_param2;
  };
  const Case cases[] = {{"stun", 7, 12, 0}, {"overlay", 8, 0, 0}, {"knock-back", 14, 1, 100}};
  for (const Case& c : cases) {
    for (const bool extras : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (extras ? " with extras" : " without extras"));
      auto fx = hall();
      MissilesRow& row = fx->game.missiles["bolt"];
      row = bolt_row();
      row.p_srv_dmg_func = c.kind;
      row.d_param1 = c.d_param1;
      row.d_param2 = c.d_param2;
      row.prog_overlay = "glow";
      fx->game.mon_stats[0].m_gh = true;
      fx->game.mon_stats[0].m_kb = true;
      const std::size_t i = fx->marker_index.at('a');
      Missile m = skill_missile(*fx, row, 'a');
      fx->fight.missile_hit_monster(m, i, kTick, 0, nullptr, extras);
      const Monster& mon = fx->fight.monsters[i];
      EXPECT_LT(mon.life, 100000);  // the bolt landed either way
      const bool stunned = mon.stun_until == kTick + 40u * 12u;
      EXPECT_EQ(stunned, extras && c.kind == 7);
      EXPECT_EQ((mon.last_hit_flags & 0x60) == 0x60, extras && c.kind == 7);
      EXPECT_EQ(!mon.overlays.empty(), extras && c.kind == 8);
      // A class that can be knocked back keeps out of its hit mode when it is (a stun puts it
      // into that mode at once, so it asks for none either).
      if (c.kind != 7) {
        EXPECT_EQ(!mon.get_hit_request, extras && c.kind == 14);
      }
    }
  }
}

// A healing bolt of 3 points touching monster 'a', which also stands in the hero's pet list
// (its copy there shares the unit id) beside a second pet of another id.
TEST(SkillMissileTouch, HealingBoltMendsThePet) {
  struct Case {
    const char* name;
    std::int32_t life, life_frac, max_life, max_frac;
    std::int32_t want_life, want_frac;
  };
  const Case cases[] = {
      {"whole points", 5, 0, 20, 0, 8, 0},
      {"missing fraction kept", 5, 100, 20, 0, 8, 100},
      {"held at the maximum", 5, 0, 6, 0, 6, 0},
      {"maximum with its own fraction", 5, 0, 6, 56, 6, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fx = hall();
    rules::Skill& skill = fx->game.skills.rows[1];
    skill.target_pet = true;
    skill.calc[0] = fx->formula("3");
    skill.calc[1] = fx->formula("3");
    MissilesRow& row = fx->game.missiles["bolt"];
    row = bolt_row();
    row.p_srv_hit_func = 7;
    row.s_hit_par1 = 1;
    row.prog_overlay = "glow";
    const std::size_t i = fx->marker_index.at('a');
    Monster& mon = fx->fight.monsters[i];
    mon.life = c.life;
    mon.life_frac = c.life_frac;
    mon.stats.life = c.max_life;
    mon.max_life_frac = c.max_frac;
    Fight::Hero::Pet same;
    same.monster = mon;
    Fight::Hero::Pet other;
    other.monster = mon;
    other.monster.id = mon.id + 100;
    fx->hero.pets = {same, other};
    Missile m = skill_missile(*fx, row, 'a');
    EXPECT_TRUE(fx->fight.skill_missile_touch(m, i, kTick));
    EXPECT_EQ(mon.life, c.want_life);
    EXPECT_EQ(mon.life_frac, c.want_frac);
    EXPECT_EQ(mon.overlays.size(), 1u);
    EXPECT_EQ(fx->hero.pets[0].monster.life, c.want_life);
    EXPECT_EQ(fx->hero.pets[0].monster.life_frac, c.want_frac);
    EXPECT_EQ(fx->hero.pets[0].monster.overlays.size(), 1u);
    EXPECT_EQ(fx->hero.pets[1].monster.life, c.life);  // another unit
  }

  // A skill that does not aim at pets, or a dead pet, heals nothing: the bolt hits instead.
  for (const bool dead_pet : {false, true}) {
    SCOPED_TRACE(dead_pet ? "dead pet" : "skill not for pets");
    auto fx = hall();
    rules::Skill& skill = fx->game.skills.rows[1];
    skill.target_pet = dead_pet;
    skill.calc[0] = fx->formula("3");
    MissilesRow& row = fx->game.missiles["bolt"];
    row = bolt_row();
    row.p_srv_hit_func = 7;
    row.s_hit_par1 = 1;
    const std::size_t i = fx->marker_index.at('a');
    Fight::Hero::Pet pet;
    pet.monster = fx->fight.monsters[i];
    if (dead_pet) pet.monster.life = 0;
    fx->hero.pets = {pet};
    Missile m = skill_missile(*fx, row, 'a');
    fx->fight.skill_missile_touch(m, i, kTick);
    EXPECT_LT(fx->fight.monsters[i].life, 100000);
  }
}

// Disc 9 of radius 1: five sub-missiles whose range is the row's formula when it gives at
// least 1, else the sub-row's own.
TEST(MissileHitEffect, DiscRangeFromTheRowFormula) {
  struct Case {
    const char* formula;
    std::uint32_t frames;
  };
  for (const Case& c : {Case{"7", 7}, Case{"0", 4}, Case{"", 4}}) {
    SCOPED_TRACE(c.formula);
    auto fx = hall();
    MissilesRow& sub = fx->game.missiles["ember"];
    sub.name = "ember";
    sub.range = 4;
    MissilesRow& row = fx->game.missiles["bolt"];
    row = bolt_row();
    row.p_srv_hit_func = 9;
    row.s_hit_par1 = 1;
    row.hit_sub_missile1_row = &sub;
    row.s_hit_calc1.text = c.formula;
    if (*c.formula != '\0') row.s_hit_calc1.program = fx->formula(c.formula);
    Missile m = skill_missile(*fx, row, 'h');
    fx->fight.missile_hit_effect(m, kTick, -1);
    ASSERT_EQ(fx->fight.new_missiles.size(), 5u);
    for (const Missile& p : fx->fight.new_missiles) EXPECT_EQ(p.end_tick, kTick + 40u * c.frames);
  }
}

// A unit of class 0 (first attack 3 to 5 at every difficulty) shoots its class's missile: the
// missile carries that attack at the row's full share, at the level of the difficulty.
TEST(TrapMissile, CarriesTheClassAttack) {
  struct Case {
    std::int32_t difficulty;
    std::int32_t level;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 4}, Case{2, 8}}) {
    SCOPED_TRACE(c.difficulty);
    auto fx = hall();
    fx->fight.difficulty = c.difficulty;
    MissilesRow& row = fx->game.missiles["dart"];
    row = bolt_row();
    row.name = "dart";
    row.e_type = -1;
    row.src_damage = 128;
    row.to_hit = true;
    fx->game.mon_stats[0].miss_a1 = "dart";
    const Monster unit = fx->monster('a');
    const std::size_t n = fx->fight.missiles.size();
    fx->fight.trap_missile(unit, 7, 2.0f, 1.5f, 6.0f, 1.5f, kTick);
    ASSERT_EQ(fx->fight.missiles.size(), n + 1);
    const Missile& m = fx->fight.missiles.back();
    EXPECT_EQ(m.level, c.level);
    EXPECT_EQ(m.stats.a2_min, 3);
    EXPECT_EQ(m.stats.a2_max, 5);
    EXPECT_FALSE(m.stats.always_hits);
    EXPECT_FALSE(m.stats.no_physical_damage);
    EXPECT_EQ(m.shooter_id, 7 + 0x40000000);
  }

  // A class whose first missile names no row, or a class outside the table, makes nothing.
  auto fx = hall();
  Monster unit = fx->monster('a');
  fx->fight.trap_missile(unit, 7, 2.0f, 1.5f, 6.0f, 1.5f, kTick);
  unit.class_id = 9999;
  fx->fight.trap_missile(unit, 7, 2.0f, 1.5f, 6.0f, 1.5f, kTick);
  EXPECT_TRUE(fx->fight.missiles.empty());
}

// Two rooms side by side: a missile in the west one keeps the east one among its rooms only
// while the fight's room filter lets it (no entry for the level, or the room active there).
TEST(MissileFlight, RoomsPassTheFightsFilter) {
  struct Case {
    const char* name;
    bool filtered;
    std::vector<std::uint64_t> active;
    std::size_t rooms;
  };
  const Case cases[] = {{"no filter entry", false, {}, 2},
                        {"neighbour not active", true, {}, 1},
                        {"neighbour active", true, {1}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fx = hall();
    test::add_room(fx->level.level, 0, 0, 3, 1);
    test::add_room(fx->level.level, 3, 0, 3, 1);
    if (c.filtered) {
      fx->fight.spawning.levels[LevelKey::of(fx->level.level)].active_rooms = c.active;
    }
    MissilesRow& row = fx->game.missiles["bolt"];
    row = bolt_row();
    Missile m;
    m.row = &row;
    m.x = centre(3);
    m.y = centre(1);
    m.vx = 0.2f;
    m.end_tick = 40 * 60;
    m.aim_point = TileSpot{centre(20), centre(1)};
    m.units_hit = std::make_shared<std::vector<std::int32_t>>();
    fx->fight.missiles.push_back(m);
    std::vector<Foe> foes;
    update_missiles(fx->level.level, fx->fight.missiles, foes, fx->rng, 40, fx->fight);
    ASSERT_EQ(fx->fight.missiles.size(), 1u);
    EXPECT_EQ(fx->fight.missiles[0].rooms.size(), c.rooms);
  }
}

}  // namespace
}  // namespace krv::game
