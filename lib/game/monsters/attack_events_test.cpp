// Action events on an ASCII map: event counts, attack missiles, melee hits and returned damage.
#include "game/monsters/attack_events.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kTick = 10000;
constexpr std::string_view kMap = R"(
..........
..........
..m.......
..........
..........
)";

// A monster of the plain class in "A1" whose action is due at kTick, and one foe.
struct Events : testing::Test {
  Events() : map(test::ascii_level(kMap)) {
    const SubtilePoint at = map.at('m');
    m.class_id = test::kPlainClass;
    m.id = 17;
    m.motion.x = fixed_from_subtile(at.x);
    m.motion.y = fixed_from_subtile(at.y);
    m.mode = "A1";
    m.action_tick = kTick;
    m.rng = rules::Rng(99);
    m.stats.life = 1000;
    m.life = 1000;
    m.stats.a1_min = 40;
    m.stats.a1_max = 40;
    m.stats.always_hits = true;
    own = spot_from_fixed(m.motion.x, m.motion.y);
    place_foe(1.4f);

    rules::Skill plain;
    plain.id = 0;
    rules::Skill maiden;
    maiden.id = 1;
    maiden.skill = "Maiden";
    maiden.auratargetstate = "ironmaiden";
    maiden.hit_class = 3;
    game.skills.rows = {plain, maiden};
    game.skills.name_index = {{"Maiden", 1}};

    step.game = &game;
    step.level = &map.level;
    step.monster = &m;
    step.fight_rng = &fight_rng;
    step.tick = kTick;
    step.missiles = &missiles;
    step.melee = true;
    step.attack_token = "A2";
  }

  // The foe at (d, 0) tiles from the monster, with the step's distance and delta.
  void place_foe(float d) {
    foes[0].x = own.x + d;
    foes[0].y = own.y;
    step.target = &foes[0];
    step.foes = foes;
    step.dx = foes[0].x - own.x;
    step.dy = 0.0f;
    step.distance = std::hypot(step.dx, step.dy);
  }

  GameData game = test::make_monster_game();
  test::AsciiLevel map;
  Monster m;
  TileSpot own;
  std::array<Foe, 1> foes{};
  rules::Rng fight_rng{5};
  std::vector<Missile> missiles;
  EventStep step;
};

TEST_F(Events, OneMeleeHitPerActionFrameWithinReach) {
  const struct {
    float d;
    std::size_t hits;
  } cases[] = {{1.4f, 1}, {1.41f, 0}};
  for (const auto& c : cases) {
    Monster x = m;
    step.monster = &x;
    foes[0] = Foe{};
    place_foe(c.d);
    step.tick = kTick - 1;
    EXPECT_FALSE(monster_attack_events(step));  // not yet due
    EXPECT_FALSE(x.action_done);
    step.tick = kTick;
    EXPECT_FALSE(monster_attack_events(step));
    step.tick = kTick + 40;
    EXPECT_FALSE(monster_attack_events(step));  // the action is done
    EXPECT_TRUE(x.action_done) << c.d;
    EXPECT_EQ(step.distance <= 1.4000001f, c.hits == 1) << step.distance;
    // Sizes first: the elements below are read only when they are there.
    ASSERT_EQ(foes[0].attackers.size(), c.hits) << c.d;
    ASSERT_EQ(foes[0].hitters.size(), c.hits) << c.d;
    ASSERT_EQ(foes[0].queued_hits.size(), c.hits) << c.d;
    if (c.hits == 1) {
      EXPECT_EQ(foes[0].attackers[0], 17);
      EXPECT_EQ(foes[0].last_attacker, 17);
      EXPECT_EQ(foes[0].queued_hits[0].damage, 40);
    }
  }
}

TEST_F(Events, TargetsThatCannotBeAttackedTakeNoHit) {
  for (const auto set :
       {+[](Foe& f) { f.can_be_attacked = false; }, +[](Foe& f) { f.alive = false; }}) {
    Monster x = m;
    step.monster = &x;
    Foe foe = foes[0];
    set(foe);
    step.target = &foe;
    EXPECT_FALSE(monster_attack_events(step));
    EXPECT_TRUE(foe.attackers.empty());
    EXPECT_TRUE(x.action_done);
  }
  Monster x = m;
  step.monster = &x;
  step.target = nullptr;
  EXPECT_FALSE(monster_attack_events(step));
  step.target = &foes[0];
  step.melee = false;  // a mode that does not strike in melee
  Monster y = m;
  step.monster = &y;
  EXPECT_FALSE(monster_attack_events(step));
  EXPECT_TRUE(foes[0].attackers.empty());
}

TEST_F(Events, FrozenMonsterLosesItsAction) {
  step.frozen = true;
  EXPECT_FALSE(monster_attack_events(step));
  EXPECT_TRUE(m.action_done);
  step.frozen = false;
  step.tick = kTick + 40;
  EXPECT_FALSE(monster_attack_events(step));
  EXPECT_TRUE(foes[0].attackers.empty());
}

TEST_F(Events, ActionTimeFromTheModeWhenNotKnown) {
  test::set_unit_cof(game, m.graphics, "A1", 256, 10, 4);
  m.action_tick.reset();
  m.motion.mode_start_tick = 5000;
  const std::uint32_t due = 5000 + action_frame_delay(game, m, "A1");
  EXPECT_EQ(count_attack_events(game, m, false, due - 1), 0);
  EXPECT_EQ(count_attack_events(game, m, false, due), 1);
  EXPECT_EQ(count_attack_events(game, m, false, due), 0);

  Monster none = m;
  none.action_done = false;
  test::set_unit_cof(game, m.graphics, "A1", 256, 10, -1);  // no action frame
  EXPECT_EQ(count_attack_events(game, none, false, due + 5000), 0);
  EXPECT_FALSE(none.action_done);
}

// A skill with a sequence of 40 ms frames (srvdofunc 136) in the row's first slot.
struct Sequence : Events {
  Sequence() {
    rules::Skill seq;
    seq.id = 2;
    seq.skill = "Burst";
    seq.srvdofunc = 136;
    seq.cltdofunc = 16;
    seq.dosound_b = 321;
    game.skills.rows.push_back(seq);
    game.skills.name_index["Burst"] = 2;
    game.mon_stats[test::kPlainClass].skill[0] = "Burst";
    game.mon_stats[test::kPlainClass].skill_mode[0] = "burstseq";
    game.monster_sequences["burstseq"] = {{"S1", 0, 0}, {"S1", 1, 1}, {"S1", 2, 4},
                                          {"S1", 3, 3}, {"S2", 4, 2}, {"S2", 5, 0}};
    m.skill = 2;
    m.motion.mode_start_tick = kTick;
  }
};

TEST_F(Sequence, EventsOneFourAndTwoInOneStep) {
  ASSERT_NE(current_skill_sequence(game, m), nullptr);
  EXPECT_TRUE(current_skill_is(game, m, "Burst"));
  Monster done = m;
  done.seq_event_done = true;
  EXPECT_EQ(count_attack_events(game, m, false, kTick + 4 * 40), 3);
  EXPECT_EQ(count_attack_events(game, done, false, kTick + 4 * 40), 1);  // only event 4
  for (const Monster* x : {&m, &done}) {
    EXPECT_EQ(x->seq_event, 5);
    EXPECT_EQ(x->seq_mode, "S2");
    EXPECT_EQ(x->seq_frame, 4);
    EXPECT_EQ(x->repeat_sound, 321);  // event 3's sound of cltdofunc 16
    EXPECT_EQ(x->repeat_sound_count, 1);
  }
  // The index moved past the events: the next step counts only the new ones.
  EXPECT_EQ(count_attack_events(game, m, false, kTick + 4 * 40), 0);
  EXPECT_EQ(count_attack_events(game, m, false, kTick + 60 * 40), 0);
  EXPECT_EQ(m.seq_event, 6);
  EXPECT_EQ(m.seq_frame, 5);
}

TEST_F(Sequence, TheFirstSlotNamingTheSkillDecides) {
  MonStatsRow& row = game.mon_stats[test::kPlainClass];
  row.skill[2] = "Burst";
  row.skill_mode[2] = "burstseq";
  // A later slot with a sequence does not stand in for a first slot without one.
  for (const std::string_view first : {"", "missing", "emptyseq"}) {
    SCOPED_TRACE(first);
    game.monster_sequences["emptyseq"] = {};
    row.skill_mode[0] = std::string(first);
    EXPECT_TRUE(skill_sequence(game, row, 2).empty());
    EXPECT_EQ(current_skill_sequence(game, m), nullptr);
  }
  row.skill_mode[0] = "burstseq";
  EXPECT_EQ(skill_sequence(game, row, 2).size(), 6u);
  EXPECT_EQ(current_skill_sequence(game, m), &game.monster_sequences["burstseq"]);
  EXPECT_TRUE(skill_sequence(game, row, -1).empty());
}

TEST_F(Sequence, LeapFramesAndFrozenSteps) {
  Monster leap = m;
  leap.leap_frames = 2;  // elapsed = 2 frames, whatever the tick
  leap.leaping = true;   // and one frame less is counted
  EXPECT_EQ(count_attack_events(game, leap, false, kTick + 100 * 40), 1);
  EXPECT_EQ(leap.seq_frame, 2);
  EXPECT_EQ(leap.seq_event, 2);

  Monster frozen = m;
  EXPECT_EQ(count_attack_events(game, frozen, true, kTick + 2 * 40), 0);
  EXPECT_EQ(frozen.seq_event, 3);  // the events passed while frozen are gone

  Monster walk = m;
  game.monster_sequences["burstseq"][0].mode = "WL";  // a walking sequence counts as none
  EXPECT_EQ(current_skill_sequence(game, walk), nullptr);
  walk.action_tick = kTick;
  EXPECT_EQ(count_attack_events(game, walk, false, kTick), 1);

  Monster unknown = m;
  unknown.skill = 40;  // outside the skills table: no skill
  EXPECT_EQ(current_skill_sequence(game, unknown), nullptr);
}

// The row's "A1" missile with a target three and four tiles off.
struct Shots : Events {
  Shots() {
    MissilesRow bolt;
    bolt.name = "bolt";
    bolt.vel = 10;
    bolt.range = 0;
    bolt.min_damage = 256;
    bolt.max_damage = 512;
    game.missiles["bolt"] = bolt;
    game.mon_stats[test::kPlainClass].miss_a1 = "bolt";
    step.dx = 3.0f;
    step.dy = 4.0f;
    step.distance = 5.0f;
  }
};

TEST_F(Shots, MultishotAddsTwoCopiesAcrossTheTargetDelta) {
  m.rank = MonsterRank::kUnique;
  m.mods = {29};
  m.difficulty = 1;
  EXPECT_FALSE(run_attack_event(step));
  ASSERT_EQ(missiles.size(), 3u);
  const TileSpot deltas[] = {{3.0f, 4.0f},
                             {3.0f - 0.8f * 0.2f, 4.0f + 0.6f * 0.2f},
                             {3.0f + 0.8f * 0.2f, 4.0f - 0.6f * 0.2f}};
  for (std::size_t i = 0; i < 3; ++i) {
    const Missile& b = missiles[i];
    EXPECT_NEAR(b.target_point.x - b.x, deltas[i].x, 1e-5f) << i;
    EXPECT_NEAR(b.target_point.y - b.y, deltas[i].y, 1e-5f) << i;
    EXPECT_EQ(b.direction,
              direction_toward(own.x, own.y, b.target_point.x - own.x, b.target_point.y - own.y));
    EXPECT_NEAR(std::atan2(b.vy, b.vx), std::atan2(deltas[i].y, deltas[i].x), 1e-5) << i;
    EXPECT_EQ(b.level, 4);         // 1 + 3 on the second difficulty
    EXPECT_EQ(b.end_tick, kTick);  // Range 0 is not raised for the attack missile
    EXPECT_EQ(b.shooter_id, 17);
  }
  EXPECT_TRUE(foes[0].attackers.empty());  // the missile took the event
}

TEST_F(Shots, OneMissileWithoutTheModAndTheSkillTargetAims) {
  m.skill_target_set = true;
  m.skill_target_x = 30;
  m.skill_target_y = 12;
  m.rank = MonsterRank::kChampion;
  m.mods = {29};
  game.missiles["bolt"].range = std::numeric_limits<std::int32_t>::max();
  EXPECT_FALSE(run_attack_event(step));
  ASSERT_EQ(missiles.size(), 1u);
  EXPECT_FLOAT_EQ(missiles[0].target_point.x, 30.5f / 5.0f);
  EXPECT_FLOAT_EQ(missiles[0].target_point.y, 12.5f / 5.0f);
  EXPECT_EQ(missiles[0].end_tick,
            kTick + static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) * 40u);
}

TEST_F(Shots, TrailBonusOfTheSubMissile) {
  MissilesRow trail;
  trail.name = "trail";
  trail.sub_loop = 1;
  trail.sub_start = 2;
  trail.sub_stop = 5;
  game.missiles["trail"] = trail;
  MissilesRow& bolt = game.missiles["bolt"];
  bolt.p_srv_do_func = 2;
  bolt.sub_missile1 = "trail";
  std::string error;
  bolt.srv_calc1.program = rules::compile_calc("1", game.skills.calc_names, &error);
  ASSERT_TRUE(error.empty()) << error;
  m.difficulty = 1;
  run_attack_event(step);
  ASSERT_EQ(missiles.size(), 1u);
  EXPECT_EQ(missiles[0].cell_x, subtile_of_fixed(m.motion.x));
  EXPECT_EQ(missiles[0].cell_y, subtile_of_fixed(m.motion.y));
  EXPECT_EQ(missiles[0].trail_frames, 3 * (4 * 2 - 2));
}

TEST_F(Shots, OtherSkillsAndModesPassTheMissileBy) {
  m.skill = 1;  // a skill other than "Quick Strike"
  EXPECT_FALSE(run_attack_event(step));
  EXPECT_TRUE(missiles.empty());
  m.skill = -1;
  m.mode = "S2";  // no missile mode, no melee flag
  step.melee = false;
  EXPECT_FALSE(run_attack_event(step));
  EXPECT_TRUE(missiles.empty());
}

TEST_F(Events, SpiderLaySlowsTheMonsterOnly) {
  rules::Skill lay;
  lay.id = 2;
  lay.skill = "SpiderLay";
  game.skills.rows.push_back(lay);
  game.skills.name_index["SpiderLay"] = 2;
  m.skill = 2;
  EXPECT_FALSE(run_attack_event(step));
  EXPECT_EQ(m.slowed_until, kTick + 12000);
  EXPECT_TRUE(foes[0].attackers.empty());
}

TEST_F(Events, IronMaidenReflectionKillsThroughAPet) {
  m.curse_skill = 1;
  m.reflect_percent = 100;
  foes[0].pet = true;
  m.life = 30;  // the 40 returned points kill
  EXPECT_TRUE(run_attack_event(step));
  EXPECT_EQ(m.life, 0);
  EXPECT_EQ(m.mode, "DT");

  // A monster that lives takes back the hit's exact 1/256 amount and marks the hit.
  const auto life_256 = [](const Monster& x) { return std::int64_t{x.life} * 256 - x.life_frac; };
  Monster tough = m;
  tough.life = 1000;
  tough.life_frac = 0;
  tough.mode = "A1";
  step.monster = &tough;
  EXPECT_FALSE(run_attack_event(step));
  EXPECT_EQ(life_256(tough), 1000 * 256 - foes[0].queued_hits.back().exact_amount);
  EXPECT_GE(1000 - tough.life, 40);
  EXPECT_TRUE(tough.reflected_hit);

  Monster recovering = tough;
  recovering.reflected_hit = false;
  recovering.mode = "GH";
  step.monster = &recovering;
  run_attack_event(step);
  EXPECT_EQ(life_256(recovering), life_256(tough) - foes[0].queued_hits.back().exact_amount);
  EXPECT_FALSE(recovering.reflected_hit);  // already in its hit mode

  Monster halved = tough;
  halved.reflect_percent = 50;
  step.monster = &halved;
  run_attack_event(step);
  EXPECT_EQ(life_256(halved), life_256(tough) - foes[0].queued_hits.back().exact_amount * 50 / 100);
}

TEST_F(Events, IronMaidenOnAHeroMarksItsLastHit) {
  m.curse_skill = 1;
  m.reflect_percent = 100;
  EXPECT_FALSE(run_attack_event(step));
  ASSERT_EQ(foes[0].queued_hits.size(), 1u);
  EXPECT_EQ(foes[0].queued_hits[0].iron_maiden_mark, 1);
  EXPECT_EQ(m.life, 1000);
  EXPECT_FALSE(m.reflected_hit);
}

TEST_F(Events, Thorns) {
  // Lightning resistance 30 of the plain class: 70 % of 10, plus 7 flat.
  foes[0].fighter.thorns_lightning = 10;
  foes[0].fighter.thorns_damage = 7;
  EXPECT_FALSE(run_attack_event(step));
  EXPECT_EQ(m.life, 1000 - 14);
  EXPECT_TRUE(m.reflected_hit);

  Monster weak = m;
  weak.life = 14;
  weak.action_done = false;
  step.monster = &weak;
  EXPECT_TRUE(run_attack_event(step));

  // The largest percents and values stay within range; the monster dies of them.
  Monster huge = m;
  huge.action_done = false;
  foes[0].fighter.thorns_percent = std::numeric_limits<std::int32_t>::max();
  foes[0].fighter.thorns_lightning = std::numeric_limits<std::int32_t>::max();
  foes[0].fighter.thorns_damage = std::numeric_limits<std::int32_t>::max();
  step.monster = &huge;
  EXPECT_TRUE(run_attack_event(step));
  foes[0].fighter.thorns_percent = 0;

  Monster none = m;
  none.reflected_hit = false;
  foes[0].fighter.thorns_lightning = 0;
  foes[0].fighter.thorns_damage = 0;
  step.monster = &none;
  run_attack_event(step);
  EXPECT_EQ(none.life, m.life);
  EXPECT_FALSE(none.reflected_hit);
}

TEST_F(Events, ManaBurnRollsInSixteenSixteen) {
  m.on_hit_min = 3;
  m.on_hit_max = 5;
  const rules::Rng seed = fight_rng;
  run_attack_event(step);
  rules::Rng expected = seed;
  EXPECT_EQ(foes[0].drain_total, (3u << 16) + expected.below(2 << 16));
  EXPECT_EQ(fight_rng, expected);

  Monster flat = m;
  flat.on_hit_min = 4;
  flat.on_hit_max = 4;
  foes[0].drain_total = 0;
  step.monster = &flat;
  const rules::Rng before = fight_rng;
  run_attack_event(step);
  EXPECT_EQ(foes[0].drain_total, 4u << 16);
  EXPECT_EQ(fight_rng, before);  // an empty range draws nothing
}

// Two runs from equal states leave equal records and generators.
TEST_F(Events, EqualStatesGiveEqualResults) {
  m.stats.always_hits = false;
  m.stats.a1_rating = 50;
  m.stats.a1_min = 1;
  m.stats.a1_max = 60;
  m.curse_skill = 1;
  m.reflect_percent = 50;
  m.on_hit_min = 1;
  m.on_hit_max = 9;
  foes[0].pet = true;
  foes[0].fighter.thorns_percent = 20;
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    std::array<Monster, 2> runs{m, m};
    std::array<Foe, 2> targets{foes[0], foes[0]};
    std::array<rules::Rng, 2> rngs{rules::Rng(seed), rules::Rng(seed)};
    std::array<bool, 2> results{};
    for (std::size_t i = 0; i < 2; ++i) {
      runs[i].rng = rules::Rng(seed * 7 + 1);
      EventStep s = step;
      s.monster = &runs[i];
      s.target = &targets[i];
      s.fight_rng = &rngs[i];
      results[i] = monster_attack_events(s);
    }
    ASSERT_EQ(runs[0], runs[1]) << seed;
    ASSERT_EQ(rngs[0], rngs[1]) << seed;
    ASSERT_EQ(results[0], results[1]) << seed;
    ASSERT_EQ(targets[0].queued_hits, targets[1].queued_hits) << seed;
    ASSERT_EQ(targets[0].drain_total, targets[1].drain_total) << seed;
  }
}

}  // namespace
}  // namespace krv::game
