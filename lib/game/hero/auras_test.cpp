#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "support/fight_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

// Skills 10 and 11 strengthen monsters ("might", stats 25 and 119), 12 lowers the fire
// resistance of the entries and pulses fire every 5 frames, 13 is a mercenary heal, 14 eats
// corpses.
std::unique_ptr<test::FightFixture> aura_fight() {
  test::FightSetup s;
  s.picture = "........\n.h......\n..a.b...\n....c...\n........\n";
  for (std::int32_t id = 1; id <= 14; ++id) {
    s.skills.push_back(test::skill_row(id, "s" + std::to_string(id), 0, 0));
  }
  rules::Skill* r = s.skills.data() - 1;  // by id
  r[10].srvdofunc = 65;
  r[10].aurastate = "might";
  r[10].aurastat[0] = 25;
  r[11].srvdofunc = 65;
  r[11].aurastate = "might";
  r[11].aurastat[0] = 119;
  r[12].aurastat[0] = 39;
  r[12].e_type = 0;
  r[12].e_min = 2;
  r[12].e_max = 6;
  r[13].aura = true;
  r[13].srvdofunc = 65;
  r[13].aurastat[0] = 6;
  r[14].aura = true;
  r[14].srvdofunc = 82;
  r[14].aurafilter = 0x1002;  // corpses of monsters
  s.skill_levels = std::map<std::int32_t, std::int32_t>{{14, 1}};
  auto f = test::make_fight(s);
  rules::Skill* rows = f->game.skills.rows.data();
  for (std::int32_t id : {10, 11, 12}) {
    rows[id].aurarangecalc = f->formula("20");
    rows[id].aurastatcalc[0] = f->formula("lvl*10");
  }
  rows[12].perdelay_calc = f->formula("3");
  rows[13].aurarangecalc = f->formula("20");
  rows[13].aurastatcalc[0] = f->formula("512");
  rows[14].aurarangecalc = f->formula("20");
  rows[14].calc[0] = f->formula("100");
  rows[14].calc[1] = f->formula("3");
  rows[14].calc[2] = f->formula("2");
  return f;
}

Foe hero_entry(const test::FightFixture& f) {
  Foe e;
  e.x = from_subtile_fixed(f.hero.motion.x);
  e.y = from_subtile_fixed(f.hero.motion.y);
  e.foe_id = -4;
  return e;
}

TEST(MonsterAuras, StrongestOfAKindTiesKeepTheEarlierOwner) {
  struct Case {
    const char* name;
    std::int32_t level_a, level_b;
    std::int32_t damage_pct, rating_pct;  // on both monsters
  };
  const Case cases[] = {
      {"equal levels: the first owner's", 3, 3, 30, 0},
      {"the higher level wins", 3, 5, 0, 50},
      {"the first at the higher level", 5, 3, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = aura_fight();
    Monster& a = f->monster('a');
    Monster& b = f->monster('b');
    a.aura_skill = 10;
    a.aura_level = c.level_a;
    b.aura_skill = 11;
    b.aura_level = c.level_b;
    b.aura_damage_pct = 77;  // cleared at the start
    std::vector<Foe> foes;
    f->fight.monster_auras(foes, 1000);
    for (const Monster* m : {&a, &b}) {
      EXPECT_EQ(m->aura_damage_pct, c.damage_pct);
      EXPECT_EQ(m->aura_rating_pct, c.rating_pct);
    }
  }

  // Same-kind entry auras at levels 3 and 5: only the level-5 resistance line counts; an owner
  // far from every hero does nothing.
  auto f = aura_fight();
  Monster& a = f->monster('a');
  Monster& b = f->monster('b');
  a.aura_skill = 12;
  a.aura_level = 3;
  b.aura_skill = 12;
  b.aura_level = 5;
  a.next_aura_pulse = b.next_aura_pulse = 0xFFFFFFFFu;
  std::vector<Foe> foes = {hero_entry(*f)};
  f->fight.monster_auras(foes, 1000);
  EXPECT_EQ(foes[0].fighter.resist[0], 50);
  b.motion.x = to_subtile_fixed(200.0f);
  foes = {hero_entry(*f)};
  f->fight.monster_auras(foes, 1000);
  EXPECT_EQ(foes[0].fighter.resist[0], 30);
}

TEST(MonsterAuras, DamagePulseEveryFiveFrames) {
  auto f = aura_fight();
  Monster& a = f->monster('a');
  a.aura_skill = 12;
  a.aura_level = 1;
  const std::uint32_t ticks[] = {1000, 1020, 1040};
  const std::uint32_t next[] = {1040, 1040, 1240};
  const int draws[] = {1, 0, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(ticks[i]);
    std::vector<Foe> foes = {hero_entry(*f)};
    foes.push_back(hero_entry(*f));
    foes[1].alive = false;  // skipped
    const rules::Rng start = a.rng;
    f->fight.monster_auras(foes, ticks[i]);
    EXPECT_EQ(a.next_aura_pulse, next[i]);
    EXPECT_EQ(a.rng, test::advanced(start, draws[i]));
    EXPECT_TRUE(foes[1].queued_hits.empty());
    if (draws[i] == 0) {
      EXPECT_TRUE(foes[0].queued_hits.empty());
      continue;
    }
    ASSERT_EQ(foes[0].queued_hits.size(), 1u);
    const rules::QueuedHit& q = foes[0].queued_hits[0];
    const std::int32_t amount = foes[0].pending_damage * 256 + foes[0].damage_fraction;
    EXPECT_GT(amount, 0);
    EXPECT_EQ(q.exact_amount, amount);
    EXPECT_EQ(q.damage, foes[0].pending_damage);
    EXPECT_EQ(q.fraction, foes[0].damage_fraction);
    EXPECT_EQ(foes[0].second_damage, foes[0].pending_damage);
    EXPECT_EQ(q.parts[0].raw * 256 <= amount && amount < (q.parts[0].raw + 1) * 256, true);
    EXPECT_EQ(q.attacker, a.id);
    EXPECT_EQ(foes[0].last_attacker, a.id);
    EXPECT_EQ(q.exact, 1);
  }
}

TEST(AuraPulses, NextPulseTicks) {
  auto f = aura_fight();
  const rules::Skill& s = f->game.skills.rows[12];
  EXPECT_EQ(f->fight.aura_next_pulse(s, 1, 1000), 1040u);
  EXPECT_EQ(f->fight.aura_next_pulse(s, 1, 1040), 1240u);
  rules::Skill slow = s;
  slow.perdelay_calc = f->formula("2000000000");
  // In 64 bits: the period is not wrapped before the tick is.
  EXPECT_EQ(f->fight.aura_next_pulse(slow, 1, 40),
            static_cast<std::uint32_t>(std::uint64_t{2000000000} * 40 + 40));
}

TEST(AuraPulses, MercenaryHealsWithoutPaying) {
  auto f = aura_fight();
  Fight::Hero& h = f->hero;
  h.character.sheet[6] = 10 * 256;
  h.character.sheet[7] = 100 * 256;
  h.character.sheet[8] = 0;
  Monster merc = f->monster('c');
  merc.life = 3;
  h.mercenary = merc;
  h.mercenary_turn.started_aura = 13;
  h.hireling_values.skills = {13, 0, 0, 0, 0, 0};
  h.hireling_values.skill_levels = {2, 0, 0, 0, 0, 0};
  f->fight.merc_aura_tick(1000);
  EXPECT_EQ(h.character.sheet[6], 12 * 256);
  EXPECT_EQ(h.mercenary->life, std::min(5, f->fight.merc_max_life()));
  EXPECT_EQ(h.character.sheet[8], 0);
  EXPECT_EQ(h.mercenary_aura_pulse, 1040u);
  // Not again before its pulse.
  f->fight.merc_aura_tick(1020);
  EXPECT_EQ(h.character.sheet[6], 12 * 256);
}

TEST(AuraPulses, CorpseEating) {
  auto f = aura_fight();
  f->game.mon_stats[0].corpse_sel = true;
  Fight::Hero& h = f->hero;
  h.aura_skill = 14;
  h.character.sheet[6] = 10 * 256;
  h.character.sheet[7] = 100 * 256;
  h.character.sheet[8] = 0;
  h.character.sheet[9] = 50 * 256;
  Monster& a = f->monster('a');
  Monster& b = f->monster('b');
  a.life = 0;
  a.mode = "DD";
  b.life = 0;
  b.mode = "DD";
  b.corpse_blocked = true;
  const rules::Rng start = h.rng;
  f->fight.merc_aura_tick(1000);
  EXPECT_EQ(h.rng, test::advanced(start, 1));  // one accepted corpse
  EXPECT_TRUE(a.corpse_used);
  EXPECT_FALSE(b.corpse_used);
  EXPECT_EQ(h.character.sheet[6], 13 * 256);
  EXPECT_EQ(h.character.sheet[8], 2 * 256);

  // On a town level nothing happens and nothing is drawn.
  auto town = aura_fight();
  town->game.mon_stats[0].corpse_sel = true;
  town->hero.aura_skill = 14;
  town->monster('a').life = 0;
  town->monster('a').mode = "DD";
  town->level_slot->id = 1;
  const rules::Rng before = town->hero.rng;
  town->fight.merc_aura_tick(1000);
  EXPECT_EQ(town->hero.rng, before);
  EXPECT_FALSE(town->monster('a').corpse_used);
}

}  // namespace
}  // namespace krv::game
