#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/fight/fight.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

constexpr const char* kLane =
    "####################\n"
    "#h....a............#\n"
    "####################\n";

constexpr std::uint32_t kTick = 4000;
constexpr std::int32_t kLife = 100000;

std::unique_ptr<test::FightFixture> lane() {
  test::FightSetup setup;
  setup.picture = kLane;
  setup.skills = {test::skill_row(1, "arrow", 0, 0)};
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{0, 1}, {1, 1}};
  auto fx = test::make_fight(setup);
  Monster& mon = fx->monster('a');
  mon.stats.life = kLife;
  mon.life = kLife;
  return fx;
}

// A weapon-damage arrow ("SrcDam" 128, no "ToHit") that carries 40 fire points.
MissilesRow fire_arrow() {
  MissilesRow r;
  r.name = "arrow";
  r.vel = 10;
  r.range = 20;
  r.size = 1;
  r.src_damage = 128;
  r.e_type = 0;
  r.e_min = 40;
  r.e_max = 40;
  return r;
}

std::int32_t life_lost(test::FightFixture& fx, const MissilesRow& row) {
  const std::size_t i = fx.marker_index.at('a');
  const SubtilePoint p = fx.level.at('a');
  Missile m;
  m.row = &row;
  m.x = (static_cast<float>(p.x) + 0.5f) / 5.0f;
  m.y = (static_cast<float>(p.y) + 0.5f) / 5.0f;
  m.end_tick = kTick + 800;
  m.hero_side = true;
  m.owner_hero = fx.hero.unit_id;
  m.skill = 1;
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  fx.fight.missile_hit_monster(m, i, kTick, 0, nullptr, false);
  return kLife - fx.fight.monsters[i].life;
}

// The element part of a weapon-damage missile lands with the hit whether the attack description
// carries it or the record's own damage roll after the hit does: with undead and demon bonus
// words set (damage function 5) only the latter can.
TEST(MissileHitMonster, ElementPartOfAWeaponMissileLandsOnce) {
  struct Case {
    const char* name;
    std::int32_t damage_function;
    std::int32_t undead_bonus;
    bool undead;
    std::int32_t fire_points;
  };
  const Case cases[] = {
      {"carried by the attack", 0, 0, false, 40},
      {"bonus words, a living target", 5, 50, false, 40},
      {"bonus words, an undead target", 5, 50, true, 60},
  };
  auto bare = lane();
  MissilesRow plain = fire_arrow();
  plain.e_min = 0;
  plain.e_max = 0;
  const std::int32_t physical = life_lost(*bare, plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fx = lane();
    fx->game.mon_stats[0].undead = c.undead;
    MissilesRow row = fire_arrow();
    row.p_srv_dmg_func = c.damage_function;
    row.d_param1 = c.undead_bonus;
    EXPECT_EQ(life_lost(*fx, row), physical + c.fire_points);
  }
}

// The missile stops at 'm'; 'a' stands 1 sub-tile north of it, 'b' 2 west, 'c' 2 east, the hero
// just south of it.
constexpr const char* kCross =
    "##########\n"
    "#........#\n"
    "#...a....#\n"
    "#.b.m.c..#\n"
    "#...h....#\n"
    "##########\n";

struct Seeking {
  std::unique_ptr<test::FightFixture> fx;
  MissilesRow row;
  MissilesRow sub;

  explicit Seeking(std::int32_t hit_func) {
    test::FightSetup setup;
    setup.picture = kCross;
    setup.marker_monsters = {{'a', {0}}, {'b', {0}}, {'c', {0}}};
    setup.skills = {test::skill_row(1, "seek", 0, 0)};
    setup.skill_levels = std::map<std::int32_t, std::int32_t>{{0, 1}, {1, 1}};
    fx = test::make_fight(setup);
    test::add_room(fx->level.level, 0, 0, 2, 2);
    sub.name = "seeker";
    sub.vel = 10;
    sub.range = 6;
    row.name = "spark";
    row.p_srv_hit_func = hit_func;
    row.hit_sub_missile1_row = &sub;
  }

  Missile missile() {
    const SubtilePoint p = fx->level.at('m');
    Missile m;
    m.row = &row;
    m.x = (static_cast<float>(p.x) + 0.5f) / 5.0f;
    m.y = (static_cast<float>(p.y) + 0.5f) / 5.0f;
    m.level = 1;
    m.skill = 1;
    m.hero_side = true;
    m.owner_hero = fx->hero.unit_id;
    m.units_hit = std::make_shared<std::vector<std::int32_t>>();
    return m;
  }

  // The headings of the sub-missiles made: 'N', 'W', 'E' (or '?').
  std::string headings() const {
    std::string out;
    for (const Missile& n : fx->fight.new_missiles) {
      if (n.vy < 0 && n.vx == 0) {
        out += 'N';
      } else if (n.vx < 0) {
        out += 'W';
      } else if (n.vx > 0) {
        out += 'E';
      } else {
        out += '?';
      }
    }
    return out;
  }
};

// Candidates come room by room from the highest monster index down ('c', 'b', then 'a'); the
// count ends the search, the radius keeps the far ones out.
TEST(MissileHitEffect, SeekingSubMissilesCountAndRadius) {
  struct Case {
    const char* name;
    std::int32_t hit_func;
    std::int32_t radius;
    std::int32_t count;
    const char* headings;
  };
  const Case cases[] = {
      {"seek: two of three", 20, 10, 2, "EW"},
      {"seek: more allowed than there are", 20, 10, 9, "EWN"},
      {"seek: only the nearest within 1", 20, 1, 9, "N"},
      {"seek: no count, an empty formula gives at least 1", 20, 10, 0, "E"},
      {"chain: two of three", 22, 10, 2, "EW"},
      {"chain: squared sub-tile radius 2 holds all", 22, 2, 9, "EWN"},
      {"chain: radius 1", 22, 1, 9, "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seeking s(c.hit_func);
    s.row.s_hit_par1 = c.radius;
    s.row.s_hit_par2 = c.count;
    Missile m = s.missile();
    s.fx->fight.missile_hit_effect(m, kTick, -1);
    EXPECT_EQ(s.headings(), c.headings);
  }
}

// The chain first strikes the monster it flew at, then seeks on.
TEST(MissileHitEffect, ChainHitsItsTargetFirst) {
  Seeking s(22);
  s.row.s_hit_par1 = 2;
  s.row.s_hit_par2 = 1;
  s.row.e_type = 0;
  Missile m = s.missile();
  m.fixed_damage = 5 * 256;
  m.target_index = static_cast<std::int32_t>(s.fx->marker_index.at('b'));
  const std::int32_t before = s.fx->monster('b').life;
  s.fx->fight.missile_hit_effect(m, kTick, -1);
  EXPECT_EQ(s.fx->monster('b').life, before - 5);
  EXPECT_EQ(s.headings(), "E");
}

// A granting missile passing over 'b', where the mercenary and one pet stand; a second pet
// stands far off. The pet's older entry of the skill is replaced, its other entries kept.
TEST(HeroMissilesFrame, AuraGrantToTheTouchedMercenaryAndPets) {
  struct Case {
    const char* name;
    const char* length;
    std::uint32_t end;
  };
  const std::uint32_t tick = kTick;
  const Case cases[] = {{"a length of 10 frames", "10", tick + 400},
                        {"no length", "0", 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seeking s(18);
    rules::Skill& skill = s.fx->game.skills.rows[1];
    skill.srvdofunc = 68;
    skill.aurastate = "might";
    skill.auralencalc = s.fx->formula(c.length);
    const SubtilePoint b = s.fx->level.at('b');
    Monster& merc = test::add_mercenary(*s.fx, 0, b, 5);
    const std::int32_t merc_life = merc.life;
    Fight::Hero::Pet near;
    near.monster.class_id = 0;
    near.monster.life = 10;
    const auto at = fixed_from_subtile(b);
    near.monster.motion.x = at[0];
    near.monster.motion.y = at[1];
    near.timed_skills = {TimedSkill{1, 9, 1, 0}, TimedSkill{4, 1, 2, 0}};
    Fight::Hero::Pet far = near;
    const auto off = fixed_from_subtile(SubtilePoint{8, 4});
    far.monster.motion.x = off[0];
    far.monster.motion.y = off[1];
    s.fx->hero.pets = {near, far};

    s.row.size = 1;
    Missile m = s.missile();
    m.level = 3;
    m.start_tick = tick;
    m.end_tick = tick + 4000;
    m.motion.visited = {b};
    s.fx->fight.missiles.push_back(m);
    s.fx->fight.hero_missiles_frame(tick);

    EXPECT_EQ(s.fx->hero.mercenary_timed_skill, (TimedSkill{1, 3, c.end, 0}));
    EXPECT_GE(s.fx->hero.mercenary->life, merc_life);
    EXPECT_EQ(s.fx->hero.pets[0].timed_skills,
              (std::vector<TimedSkill>{TimedSkill{4, 1, 2, 0}, TimedSkill{1, 3, c.end, 0}}));
    EXPECT_EQ(s.fx->hero.pets[1].timed_skills, far.timed_skills);
  }
}

// An area pulse every 3 frames of radius 1 sub-tile: only 'a', right beside the missile, is hit,
// on frames 0, 3 and 6.
TEST(HeroMissilesFrame, AreaPulseOnItsFramesWithinItsRadius) {
  Seeking s(0);
  s.row.p_srv_do_func = 27;
  s.row.param[0] = 3;
  s.row.param[1] = 1;
  s.row.e_type = 0;
  Missile m = s.missile();
  m.start_tick = kTick;
  m.end_tick = kTick + 4000;
  m.fixed_damage = 2 * 256;
  s.fx->fight.missiles.push_back(m);
  const std::int32_t a = s.fx->monster('a').life;
  const std::int32_t b = s.fx->monster('b').life;
  std::vector<std::int32_t> lost;
  for (std::uint32_t u = 0; u <= 6; ++u) {
    s.fx->fight.hero_missiles_frame(kTick + 40 * u);
    lost.push_back(a - s.fx->monster('a').life);
  }
  EXPECT_EQ(lost, (std::vector<std::int32_t>{2, 2, 2, 4, 4, 4, 6}));
  EXPECT_EQ(s.fx->monster('b').life, b);
}

}  // namespace
}  // namespace krv::game
