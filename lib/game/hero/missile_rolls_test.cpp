#include <gtest/gtest.h>

#include <memory>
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

// The element part of a weapon-damage missile lands with the hit whether the attack spec carries
// it or the record's own damage roll after the hit does: with undead and demon bonus words set
// (damage function 5) only the latter can.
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

}  // namespace
}  // namespace krv::game
