#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/fight/fight.hpp"

#include "game/data/game_data.hpp"
#include "game/monsters/crowd.hpp"
#include "support/fight_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kPetClass = 1;

// A wide open level with the hero near the top left and one hostile monster at 'a'.
std::unique_ptr<test::FightFixture> open_fight(std::string picture = "") {
  test::FightSetup setup;
  setup.picture = picture.empty() ? "..........\n.h........\n..........\n..........\n"
                                    "..........\n..........\n........a.\n..........\n"
                                  : picture;
  return test::make_fight(setup);
}

MonStatsRow& pet_row(test::FightFixture& f) { return f.game.mon_stats[kPetClass]; }

void turn(test::FightFixture& f, std::uint32_t tick) {
  const Crowd crowd;
  f.fight.pets_turn(tick, 0.04f, crowd, false);
}

// A pet due to decide at tick 400.
Fight::Hero::Pet& deciding_pet(test::FightFixture& f, SubtilePoint at, std::uint32_t seed) {
  Fight::Hero::Pet& pet = test::add_pet(f, kPetClass, at, seed);
  pet.monster.next_action_tick = 100;
  return pet;
}

SubtilePoint hero_subtile(const test::FightFixture& f) {
  return {f.hero.motion.x >> 16, f.hero.motion.y >> 16};
}

TEST(PlainPetTurn, FarFromTheHeroItWandersWithFourDraws) {
  std::string picture;
  for (int y = 0; y < 20; ++y) picture += std::string(20, '.') + '\n';
  picture[21 * 10 + 10] = 'h';
  auto f = open_fight(picture);
  pet_row(*f).m_wl = true;
  const SubtilePoint h = hero_subtile(*f);
  Fight::Hero::Pet& pet = deciding_pet(*f, {h.x + 18, h.y + 18}, 77);
  pet.target = 0;
  turn(*f, 400);
  const Fight::Hero::Pet& p = f->hero.pets[0];
  const rules::Rng want = test::advanced(rules::Rng(77), 4);
  EXPECT_EQ(p.monster.rng.low, want.low);
  EXPECT_EQ(p.monster.rng.high, want.high);
  EXPECT_EQ(p.target, -1);
  EXPECT_EQ(p.monster.last_action_tick, 400u);
  // The walk goes to the drawn point around the hero, found or not.
  EXPECT_LE(std::abs((p.monster.motion.wander_x * 5.0f) - static_cast<float>(h.x)), 19.5f);
  EXPECT_LE(std::abs((p.monster.motion.wander_y * 5.0f) - static_cast<float>(h.y)), 19.5f);
  EXPECT_EQ(p.walking, p.monster.mode == "WL");
}

TEST(PlainPetTurn, OnTheHeroItStepsAsideWithoutDrawing) {
  auto f = open_fight();
  pet_row(*f).m_wl = true;
  const SubtilePoint h = hero_subtile(*f);
  deciding_pet(*f, {h.x + 1, h.y}, 77);
  turn(*f, 400);
  const Fight::Hero::Pet& p = f->hero.pets[0];
  EXPECT_EQ(p.monster.rng.low, rules::Rng(77).low);
  EXPECT_EQ(p.monster.rng.high, rules::Rng(77).high);
  EXPECT_EQ(static_cast<std::int32_t>(p.monster.motion.wander_x * 5.0f), h.x + 20);
  EXPECT_EQ(static_cast<std::int32_t>(p.monster.motion.wander_y * 5.0f), h.y);
  EXPECT_TRUE(p.walking);
}

TEST(PlainPetTurn, WithoutAWalkModeItTurnsAlertAndNeverWanders) {
  auto f = open_fight();
  pet_row(*f).m_wl = false;
  const SubtilePoint h = hero_subtile(*f);
  deciding_pet(*f, {h.x + 30, h.y + 25}, 77);
  turn(*f, 400);
  Fight::Hero::Pet& p = f->hero.pets[0];
  EXPECT_TRUE(p.monster.alert);
  EXPECT_FALSE(p.walking);
  p.monster.next_action_tick = 800;
  p.monster.last_action_tick = 0;
  turn(*f, 800);
  EXPECT_FALSE(f->hero.pets[0].walking);
  EXPECT_EQ(f->hero.pets[0].monster.last_action_tick, 0u);
}

TEST(PlainPetTurn, AWalkThatEndsStandsAndWaitsTheDelay) {
  auto f = open_fight();
  pet_row(*f).difficulty[0].aidel = 0;
  const SubtilePoint h = hero_subtile(*f);
  Fight::Hero::Pet& pet = test::add_pet(*f, kPetClass, {h.x + 10, h.y + 10}, 5);
  pet.walking = true;
  pet.monster.motion.tile_points = {
      {(static_cast<float>(h.x + 10) + 0.5f) / 5.0f, (static_cast<float>(h.y + 10) + 0.5f) / 5.0f}};
  pet.monster.mode = "WL";
  turn(*f, 2000);
  const Fight::Hero::Pet& p = f->hero.pets[0];
  EXPECT_FALSE(p.walking);
  EXPECT_EQ(p.monster.mode, "NU");
  EXPECT_EQ(p.monster.next_action_tick, 2000u + 15 * 40);
}

TEST(PlainPetTurn, WithNoMonstersAWalkingKindGetsNoTarget) {
  auto f = open_fight();
  f->fight.monsters.clear();
  const SubtilePoint h = hero_subtile(*f);
  Fight::Hero::Pet& pet = test::add_pet(*f, kPetClass, {h.x + 10, h.y + 10}, 5);
  pet.target = 3;
  pet.stat_map[25] = -200;
  pet.speed_bonus = 30;
  turn(*f, 400);
  const Fight::Hero::Pet& p = f->hero.pets[0];
  EXPECT_EQ(p.target, -1);
  EXPECT_EQ(p.monster.damage_bonus, -90);
  EXPECT_EQ(p.monster.speed_bonus, 30);
}

TEST(PlainPetTurn, AStandingKindStrikesOnlyWhatComesWithinSixTiles) {
  for (const std::int32_t distance : {30, 35}) {  // sub-tiles: 6 tiles and 7 tiles away
    SCOPED_TRACE(distance);
    auto f = open_fight();
    pet_row(*f).velocity = 0;
    const Monster& a = f->monster('a');
    const SubtilePoint at{(a.motion.x >> 16) - distance, a.motion.y >> 16};
    Fight::Hero::Pet& pet = test::add_pet(*f, kPetClass, at, 5);
    CofInfo& cof = test::unit_cof_entry(f->game, pet.monster.graphics, "A1");
    cof.anim_frames = 8;
    turn(*f, 400);
    const Fight::Hero::Pet& p = f->hero.pets[0];
    if (distance == 30) {
      EXPECT_EQ(p.target, static_cast<std::int32_t>(f->marker_index.at('a')));
      EXPECT_EQ(p.monster.mode, "A1");
      EXPECT_FALSE(p.monster.action_done);
      EXPECT_EQ(p.monster.next_action_tick, 400u + 15 * 40);
    } else {
      EXPECT_EQ(p.target, -1);
      EXPECT_EQ(p.monster.mode, "NU");
    }
  }
}

// Three pets of three kinds and ten monsters for 50 ticks: the pets, the monsters and every
// generator after the run.
struct UnitRecord {
  std::int32_t id = 0;
  std::int32_t life = 0;
  std::int32_t life_frac = 0;
  std::string mode;
  std::int32_t x = 0;
  std::int32_t y = 0;
  rules::Rng rng;
  std::uint32_t next_action = 0;
  std::uint32_t mode_end = 0;
  std::int32_t chosen_foe = 0;

  friend bool operator==(const UnitRecord&, const UnitRecord&) = default;
};

// The record of a unit without what points into its fight's tables.
UnitRecord unit_record(const Monster& m) {
  return {m.id,       m.life, m.life_frac,        std::string(m.mode), m.motion.x,
          m.motion.y, m.rng,  m.next_action_tick, m.mode_end_tick,     m.target_foe};
}

struct RunRecord {
  std::vector<UnitRecord> pets;
  std::vector<UnitRecord> monsters;
  std::vector<std::int32_t> targets;
  rules::Rng fight_rng;
  rules::Rng hero_rng;
};

RunRecord run_three_kinds(std::uint32_t seed) {
  test::FightSetup setup;
  setup.picture =
      "............\n.h..a...a...\n....a..a....\n..a.....a...\n....a..a....\n..a...a.....\n";
  setup.fight_seed = seed;
  setup.hero_seed = seed ^ 0x5A5Au;
  game::MonStatsRow necro = test::ally_class();
  necro.id = "necro";
  necro.ai = "NecroPet";
  game::MonStatsRow listed = test::ally_class();
  listed.id = "raven";
  listed.ai = "Raven";
  game::MonStatsRow plain = test::ally_class();
  plain.id = "plainpet";
  plain.ai = "Zombie";
  plain.m_wl = true;
  setup.monster_classes = {test::hostile_melee_class(), necro, listed, plain};
  auto f = test::make_fight(setup);
  for (std::size_t i = 0; f->fight.monsters.size() < 10 && i < 10; ++i) {
    Monster copy = f->fight.monsters.front();
    copy.motion.x += static_cast<std::int32_t>(i + 1) * 3 * 65536;
    f->fight.add_monster_copy(copy);
  }
  const SubtilePoint h = hero_subtile(*f);
  for (std::int32_t k = 0; k < 3; ++k) {
    Fight::Hero::Pet& pet = test::add_pet(*f, 1 + k, {h.x + 4 + 6 * k, h.y + 3}, seed * 3 + k);
    pet.monster.next_action_tick = 80;
    pet.monster.stats.regen = 20;
    pet.monster.regen_resume_tick = 40;
  }
  const Crowd crowd;
  for (std::uint32_t t = 0; t < 50; ++t) f->fight.pets_turn(400 + t * 40, 0.04f, crowd, true);
  RunRecord r;
  for (const Fight::Hero::Pet& p : f->hero.pets) {
    r.pets.push_back(unit_record(p.monster));
    r.targets.push_back(p.target);
  }
  for (const Monster& m : f->fight.monsters) r.monsters.push_back(unit_record(m));
  r.fight_rng = f->rng;
  r.hero_rng = f->hero.rng;
  return r;
}

TEST(PetsTurn, SeedSweepsRunTheSameTwice) {
#ifdef __SANITIZE_ADDRESS__
  constexpr std::uint32_t kSeedStep = 10;
#else
  constexpr std::uint32_t kSeedStep = 1;
#endif
  for (std::uint32_t seed = 0; seed < 1000; seed += kSeedStep) {
    SCOPED_TRACE(seed);
    const RunRecord first = run_three_kinds(seed);
    ASSERT_EQ(first.pets.size(), 3u);
    const RunRecord second = run_three_kinds(seed);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(first.pets[k] == second.pets[k]) << k;
    EXPECT_EQ(first.targets, second.targets);
    ASSERT_EQ(first.monsters.size(), second.monsters.size());
    for (std::size_t k = 0; k < first.monsters.size(); ++k)
      EXPECT_TRUE(first.monsters[k] == second.monsters[k]) << "monster " << k;
    EXPECT_EQ(first.fight_rng, second.fight_rng);
    ASSERT_EQ(first.hero_rng, second.hero_rng);
  }
}

}  // namespace
}  // namespace krv::game
