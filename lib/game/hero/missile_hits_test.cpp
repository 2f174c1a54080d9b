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

}  // namespace
}  // namespace krv::game
