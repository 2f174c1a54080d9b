#include "game/hero/fight_step.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/fight/loot.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/make_monster.hpp"
#include "game/monsters/sound_queue.hpp"
#include "support/fight_fixture.hpp"
#include "support/log_capture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::uint64_t kMissileSource = std::uint64_t{4} << 32;

// A floor wide enough for the 30-tile edge, walled on its west side; the hero near the wall.
std::unique_ptr<test::FightFixture> open_fight(std::int32_t level_id = 2) {
  test::FightSetup setup;
  const std::string row(200, '.');
  setup.picture = "#" + row + "\n#h" + row.substr(1) + "\n#" + row + "\n";
  setup.level_id = level_id;
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{};
  auto f = test::make_fight(setup);
  test::add_room(f->level.level, 0, 0, 40, 1);
  return f;
}

MissilesRow still_row() {
  MissilesRow m;
  m.name = "spark";
  m.id = 3;
  m.vel = 0;
  m.range = 500;
  m.size = 1;
  return m;
}

float centre(std::int32_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; }

// A missile of the row standing still at the centre of sub-tile (sx, 1).
Missile still_missile(const MissilesRow& row, std::int32_t sx, std::uint32_t start,
                      std::uint32_t end) {
  Missile m;
  m.row = &row;
  m.x = centre(sx);
  m.y = centre(1);
  m.start_tick = start;
  m.end_tick = end;
  m.hero_side = true;
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  return m;
}

std::vector<SoundEvent> sounds_of(const test::FightFixture& f, std::int32_t sound) {
  std::vector<SoundEvent> out;
  for (const SoundEvent& e : f.events())
    if (e.sound == sound) out.push_back(e);
  return out;
}

TEST(FightStep, WithoutACurrentHeroNothingChanges) {
  auto f = open_fight();
  Crowd crowd;
  f->fight.current_hero = nullptr;
  f->hero.curse = SkillEffect{4, 1, 10, 0};
  const std::uint64_t before = fight_digest(f->fight);
  f->fight.step(true, 100, 0.04f, crowd);
  f->fight.step(false, 100, 0.04f, crowd);
  EXPECT_EQ(fight_digest(f->fight), before);
  EXPECT_EQ(f->hero.curse.skill, 4);

  // A current hero but no heroes to fight for.
  f->fight.current_hero = &f->hero;
  f->fight.heroes.clear();
  f->fight.step(true, 100, 0.04f, crowd);
  EXPECT_EQ(f->hero.curse.skill, 4);
}

TEST(FightStep, CurseEndsAtItsEndTick) {
  auto f = open_fight();
  Crowd crowd;
  f->fight.monsters.clear();
  f->hero.curse = SkillEffect{4, 1, 100, 0};
  f->fight.step(true, 99, 0.04f, crowd);
  EXPECT_EQ(f->hero.curse.skill, 4);
  f->fight.step(true, 100, 0.04f, crowd);
  EXPECT_EQ(f->hero.curse, (SkillEffect{-1, 0, 0, -1}));
}

TEST(FightStep, NearHeroIsStrictlyBelowThirtyTilesOnBothAxes) {
  auto f = open_fight();
  f->hero.motion.x = 0;
  f->hero.motion.y = 0;
  struct Case {
    float x, y;
    bool near;
  };
  for (const Case c : {Case{29.99f, 0.0f, true}, Case{30.0f, 0.0f, false}, Case{0.0f, 30.0f, false},
                       Case{-29.99f, 29.99f, true}, Case{-30.0f, 0.0f, false}}) {
    EXPECT_EQ(f->fight.near_hero(c.x, c.y), c.near) << c.x << ", " << c.y;
  }
  f->fight.heroes.clear();
  EXPECT_FALSE(f->fight.near_hero(0.0f, 0.0f));
}

TEST(FightStep, OnlyMonstersNearAHeroActAndSound) {
  auto f = open_fight();
  Crowd crowd;
  f->hero.motion.x = 0;
  f->hero.motion.y = fixed_from_subtile(1);
  // 30 tiles east of the hero exactly, and 29.99 tiles.
  for (const std::int32_t x : {150 << 16, static_cast<std::int32_t>(29.99 * 5 * 65536)}) {
    std::optional<Monster> m =
        make_monster(f->game, 0, 1.0f, 0.3f, f->rng, 0, true, 1, 2, std::nullopt, nullptr);
    ASSERT_TRUE(m);
    m->id = f->fight.next_unit_id++;
    m->motion.x = x;
    m->motion.y = fixed_from_subtile(1);
    m->repeat_sound_count = 2;
    m->sound_skill = 4;
    f->fight.monsters.push_back(std::move(*m));
  }
  f->fight.step(true, 40, 0.04f, crowd);
  const Monster& far = f->fight.monsters[0];
  const Monster& near = f->fight.monsters[1];
  EXPECT_EQ(far.motion.updated, 0);
  EXPECT_EQ(far.repeat_sound_count, 0);
  EXPECT_EQ(far.sound_skill, -1);
  EXPECT_EQ(near.motion.updated, 1);
}

TEST(FightStep, ProgressSoundPlaysOnFramesTwoSixTen) {
  auto f = open_fight();
  Crowd crowd;
  MissilesRow row = still_row();
  row.prog_sound = 7;
  row.anim_speed = 16;
  row.anim_len = 4;
  f->fight.missiles.push_back(still_missile(row, 20, 0, 40'000));
  std::vector<std::uint32_t> ticks;
  for (std::uint32_t t = 0; t <= 480; t += 40) {
    f->fight.step(true, t, 0.04f, crowd);
    f->fight.step(true, t, 0.04f, crowd);  // once per frame value
  }
  for (const SoundEvent& e : sounds_of(*f, 7)) {
    ticks.push_back(e.tick);
    EXPECT_EQ(e.source, kMissileSource | 1u);
    EXPECT_FLOAT_EQ(e.x, centre(20));
  }
  EXPECT_EQ(ticks, (std::vector<std::uint32_t>{80, 240, 400}));
  ASSERT_EQ(f->fight.missiles.size(), 1u);
  EXPECT_EQ(f->fight.missiles[0].last_sound_frame, 10);

  // An animation length below 1 counts as 1, and f mod 1 never reaches -1.
  row.anim_len = 0;
  f->sound_queue.events.clear();
  for (std::uint32_t t = 520; t <= 800; t += 40) f->fight.step(true, t, 0.04f, crowd);
  EXPECT_TRUE(sounds_of(*f, 7).empty());
}

TEST(FightStep, ProgressFrameWrapsThroughThirtyTwoBits) {
  auto f = open_fight();
  Crowd crowd;
  MissilesRow row = still_row();
  row.prog_sound = 7;
  row.anim_speed = 16;
  row.anim_len = 4;
  // Started 16 ms before tick 0 wrapped: (tick - start) in 32 bits is 80, frame 2.
  f->fight.missiles.push_back(still_missile(row, 20, 0xFFFFFFF0u, 40'000));
  f->fight.missiles[0].id = 5;
  f->fight.step(true, 64, 0.04f, crowd);
  const auto events = sounds_of(*f, 7);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].source, kMissileSource | 5u);
}

TEST(FightStep, VanishedMissilePlaysItsHitSoundWhereItWasLastSeen) {
  auto f = open_fight();
  Crowd crowd;
  MissilesRow row = still_row();
  row.hit_sound = 9;
  row.collide_kill = true;
  // On the wall it ends at once, long before its end tick.
  Missile on_wall = still_missile(row, 0, 0, 4000);
  f->fight.missiles.push_back(on_wall);
  // On the floor it reaches its end tick: no hit sound.
  f->fight.missiles.push_back(still_missile(row, 30, 0, 40));
  f->fight.step(true, 40, 0.04f, crowd);
  EXPECT_TRUE(f->fight.missiles.empty());
  const auto hits = sounds_of(*f, 9);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], (SoundEvent{40, 9, centre(0), centre(1), 0, kMissileSource | 1u, 0}));
  EXPECT_EQ(f->fight.last_missile_id, 2u);
}

TEST(FightStep, MissileIdsComeInListOrderThenForTheAddedOnes) {
  auto f = open_fight();
  Crowd crowd;
  MissilesRow row = still_row();
  row.travel_sound = 11;
  f->fight.last_missile_id = 40;
  f->fight.missiles.push_back(still_missile(row, 20, 0, 40'000));
  f->fight.missiles.push_back(still_missile(row, 25, 0, 40'000));
  f->fight.missiles[1].id = 7;  // given already: no new id, no sound
  Missile added = still_missile(row, 30, 0, 40'000);
  added.launch_sound = 12;
  f->fight.new_missiles.push_back(added);
  f->fight.step(true, 40, 0.04f, crowd);

  ASSERT_EQ(f->fight.missiles.size(), 3u);
  EXPECT_EQ(f->fight.missiles[0].id, 41);
  EXPECT_EQ(f->fight.missiles[1].id, 7);
  EXPECT_EQ(f->fight.missiles[2].id, 42);
  EXPECT_TRUE(f->fight.new_missiles.empty());
  EXPECT_EQ(f->fight.last_missile_id, 42u);
  std::vector<SoundEvent> missile_sounds;
  for (const SoundEvent& e : f->events())
    if (e.sound == 11 || e.sound == 12) missile_sounds.push_back(e);
  const std::vector<SoundEvent> expected = {
      {40, 11, centre(20), centre(1), 41, kMissileSource | 41u, 0},
      {40, 11, centre(30), centre(1), 42, kMissileSource | 42u, 0},
      {40, 12, centre(30), centre(1), 0, kMissileSource | 42u, 0}};
  EXPECT_EQ(missile_sounds, expected);
}

// The skill that names what an impregnated corpse leaves, and such a corpse of a Grunt.
void add_impregnated_corpse(test::FightFixture& f, const char* summon) {
  rules::Skill impregnate = test::skill_row(9, "Impregnate", 0, 0);
  impregnate.summon = summon;
  f.game.skills.rows.resize(10);
  f.game.skills.rows[9] = impregnate;
  f.game.skills.name_index["Impregnate"] = 9;
  Monster dead;
  dead.class_id = 0;
  dead.id = 50;
  dead.life = 0;
  dead.mode = "DD";
  dead.impregnated = true;
  dead.difficulty = 1;
  dead.motion.x = fixed_from_subtile(10);
  dead.motion.y = fixed_from_subtile(1);
  f.fight.monsters.push_back(dead);
}

TEST(FightStep, ImpregnationWithoutAFreeSpotSpawnsNothingAndDrawsNothing) {
  auto f = open_fight();
  Crowd crowd;
  add_impregnated_corpse(*f, "grunt");
  const rules::Rng own = f->fight.spawning.rng;
  const std::int32_t next_id = f->fight.next_unit_id;
  // The room has no generator in the level's state: no spot.
  f->fight.step(true, 40, 0.04f, crowd);
  EXPECT_FALSE(f->fight.monsters.back().impregnated);
  EXPECT_EQ(f->fight.spawning.rng, own);
  EXPECT_EQ(f->fight.next_unit_id, next_id);
  EXPECT_EQ(f->fight.monsters.size(), 1u);
}

TEST(FightStep, ImpregnationWithASpotSpawnsOnOneOwnDraw) {
  auto f = open_fight();
  Crowd crowd;
  add_impregnated_corpse(*f, "warden");
  Spawning::LevelState& state = f->fight.spawning.state_of(f->level.level);
  state.populated = {true};
  state.room_rngs = {rules::Rng(9)};
  f->fight.next_unit_id = 60;
  const rules::Rng own = f->fight.spawning.rng;
  test::StreamCapture out(1);
  f->fight.step(true, 40, 0.04f, crowd);
  const std::string printed = out.finish();
  EXPECT_EQ(f->fight.spawning.rng, test::advanced(own, 1));
  ASSERT_EQ(f->fight.monsters.size(), 2u);
  EXPECT_FALSE(f->fight.monsters[0].impregnated);
  const Monster& worm = f->fight.monsters[1];
  EXPECT_EQ(worm.id, 60);
  EXPECT_EQ(f->fight.next_unit_id, 61);
  EXPECT_EQ(worm.class_id, 1);
  EXPECT_EQ(worm.difficulty, 1);
  EXPECT_EQ(worm.mode, "NU");
  EXPECT_NE(printed.find("a painworm comes out of Grunt"), std::string::npos) << printed;
}

TEST(FightStep, FightFlagFalseOnlyAgesTimersAndLetsCompanionsAct) {
  auto f = open_fight();
  Crowd crowd;
  MissilesRow row = still_row();
  row.travel_sound = 11;
  f->fight.missiles.push_back(still_missile(row, 20, 0, 40'000));
  f->hero.curse = SkillEffect{4, 1, 40, 0};
  const std::vector<Monster> monsters = f->fight.monsters;
  f->fight.step(false, 40, 0.04f, crowd);
  EXPECT_EQ(f->hero.curse.skill, -1);
  EXPECT_EQ(f->fight.monsters, monsters);
  ASSERT_EQ(f->fight.missiles.size(), 1u);
  EXPECT_EQ(f->fight.missiles[0].id, 0);
  EXPECT_TRUE(f->events().empty());
}

TEST(FightStep, TownFilterRunsWithTheFightFlagFalse) {
  for (const std::int32_t level_id : {1, 2}) {
    auto f = open_fight(level_id);
    Crowd crowd;
    rules::Skill area = test::skill_row(5, "Storm", 0, 124);
    area.in_town = false;
    f->game.skills.rows.resize(6);
    f->game.skills.rows[5] = area;
    f->hero.timed_skills = {{5, 1, 0xFFFFFFFFu, 0}};
    f->hero.area_timer = 0;
    f->fight.step(false, 40, 0.04f, crowd);
    EXPECT_EQ(f->hero.timed_skills.empty(), level_id == 1) << level_id;
  }
}

TEST(FightStep, TheHeroCurrentAtTheStartIsCurrentAtTheEnd) {
  auto f = open_fight();
  Crowd crowd;
  Fight::Hero second;
  second.unit_id = 2;
  second.motion = f->hero.motion;
  f->fight.heroes.push_back(&second);
  f->fight.current_hero = &second;
  f->fight.step(true, 40, 0.04f, crowd);
  EXPECT_EQ(f->fight.current_hero, &second);
  f->fight.step(false, 80, 0.04f, crowd);
  EXPECT_EQ(f->fight.current_hero, &second);
}

TEST(FightStep, FindBonusFromAHeroEntryLastsItsSpan) {
  auto f = open_fight();
  Loot loot;
  f->fight.loot = &loot;
  Fight::Hero other;
  other.find_bonus = 3;
  other.find_bonus_end = 50;
  Foe entry;
  grant_find_bonus(f->fight, other, entry, 1000);  // value 0: untouched
  EXPECT_EQ(other.find_bonus, 3);
  EXPECT_EQ(other.find_bonus_end, 50u);
  entry.find_bonus = 5;
  grant_find_bonus(f->fight, other, entry, 1000);
  EXPECT_EQ(other.find_bonus, 5);
  EXPECT_EQ(other.find_bonus_end, 69'121'000u);
  EXPECT_EQ(loot.timed_magic_find, 0);  // not the current hero
  grant_find_bonus(f->fight, f->hero, entry, 0xFFFFFFF0u);
  EXPECT_EQ(f->hero.find_bonus_end, 0xFFFFFFF0u + 69'120'000u);  // wraps as ticks do
  EXPECT_EQ(loot.timed_magic_find, 5);
  EXPECT_EQ(loot.timed_magic_find_end, f->hero.find_bonus_end);
  // Selecting a hero points the loot at its bonus.
  f->fight.set_current_hero(other);
  EXPECT_EQ(loot.timed_magic_find_end, 69'121'000u);
}

// A monster beside the hero, and a pet whose turn asks the hero's skill level.
void add_monster_and_asking_pet(test::FightFixture& f) {
  std::optional<Monster> m =
      make_monster(f.game, 0, 1.0f, 0.3f, f.rng, 0, true, 1, 2, std::nullopt, nullptr);
  ASSERT_TRUE(m);
  m->id = f.fight.next_unit_id++;
  f.fight.monsters.push_back(std::move(*m));
  Fight::Hero::Pet pet;
  pet.monster.id = f.fight.next_unit_id++;
  pet.monster.life = 10;
  pet.monster.motion = f.hero.motion;
  pet.level = f.fight.level();
  pet.summoning_skill = 0;
  pet.skill_damage_given = true;
  f.hero.pets.push_back(std::move(pet));
}

TEST(FightStep, WithoutFightingThePetsActWithTheMonstersHidden) {
  auto f = open_fight();
  Crowd crowd;
  add_monster_and_asking_pet(*f);
  const std::vector<Monster> monsters = f->fight.monsters;
  std::vector<std::size_t> seen;
  f->fight.skill_level_hook = [&](std::int32_t) {
    seen.push_back(f->fight.monsters.size());
    return 1;
  };
  f->fight.step(false, 40, 0.04f, crowd);
  ASSERT_FALSE(seen.empty());
  for (const std::size_t n : seen) EXPECT_EQ(n, 0u);
  EXPECT_EQ(f->fight.monsters, monsters);

  // A turn that throws still gives the monsters back.
  seen.clear();
  f->fight.skill_level_hook = [&](std::int32_t) -> std::int32_t {
    seen.push_back(f->fight.monsters.size());
    throw std::runtime_error("hook");
  };
  EXPECT_THROW(f->fight.step(false, 80, 0.04f, crowd), std::runtime_error);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], 0u);
  EXPECT_EQ(f->fight.monsters, monsters);
}

Fight::Hero::Pet pet_with_id(std::int32_t id) {
  Fight::Hero::Pet p;
  p.monster.id = id;
  p.monster.life = 10;
  return p;
}

Foe pet_entry(std::int32_t id) {
  Foe e;
  e.pet = true;
  e.foe_id = id;
  e.alive = true;
  return e;
}

TEST(RelinkPetFoes, PointsEachEntryAtItsPetByUnitId) {
  std::vector<Fight::Hero::Pet> pets;
  pets.push_back(pet_with_id(21));
  pets.push_back(pet_with_id(22));
  std::vector<Foe> foes = {pet_entry(22), pet_entry(23), pet_entry(21), Foe{}, pet_entry(21)};
  relink_pet_foes(std::span<Foe>(foes).subspan(0, 5), pets);
  EXPECT_EQ(foes[0].rng, &pets[1].monster.rng);
  EXPECT_TRUE(foes[0].alive);
  // A pet that is gone: no generator, not alive.
  EXPECT_EQ(foes[1].rng, nullptr);
  EXPECT_FALSE(foes[1].alive);
  EXPECT_EQ(foes[2].rng, &pets[0].monster.rng);
  // The first entry without the companion flag ends the run.
  EXPECT_EQ(foes[4].rng, nullptr);
  EXPECT_TRUE(foes[4].alive);
}

TEST(RelinkPetFoes, AFirstHerosPassLeavesTheSecondHerosEntries) {
  // Hero 0's pets at entries 4-5, hero 1's at 6; relinking hero 0's own span only.
  std::vector<Fight::Hero::Pet> first;
  first.push_back(pet_with_id(31));
  first.push_back(pet_with_id(32));
  std::vector<Foe> foes(4);
  foes.push_back(pet_entry(31));
  foes.push_back(pet_entry(32));
  foes.push_back(pet_entry(41));
  rules::Rng other;
  foes[6].rng = &other;
  relink_pet_foes(std::span<Foe>(foes).subspan(4, 2), first);
  EXPECT_TRUE(foes[6].alive);
  EXPECT_EQ(foes[6].rng, &other);
}

TEST(AddMonsterFoes, EntriesOnlyWhenSomethingFightsMonsters) {
  struct Case {
    std::int32_t side;
    std::int32_t forced;
    std::int32_t shooter;  // -1 no missile
    bool hero_side;
    bool collide_friend;
    std::int32_t shooter_side;
    bool with_missiles;
    bool expect;
  };
  const Case cases[] = {
      {0, 0, -1, false, false, 0, false, false}, {1, 0, -1, false, false, 0, false, true},
      {2, 0, -1, false, false, 0, true, true},   {0, 3, -1, false, false, 0, false, true},
      {0, 0, 5, false, true, 0, true, true},     {0, 0, 5, false, false, 1, true, true},
      {0, 0, 5, false, true, 0, false, false},  // without missiles they do not count
      {0, 0, 5, true, true, 0, true, false},    // a hero-side missile
      {0, 0, -1, false, true, 0, true, false},  // no shooter
      {0, 0, 5, false, false, 0, true, false},
  };
  for (const Case& c : cases) {
    auto f = open_fight();
    for (Monster& m : f->fight.monsters) m.side = 0;
    Monster m;
    m.id = 70;
    m.side = c.side;
    m.assist_state = c.forced;
    f->fight.monsters.push_back(m);
    MissilesRow row = still_row();
    row.collide_friend = c.collide_friend;
    Missile shot = still_missile(row, 20, 0, 4000);
    shot.shooter_id = c.shooter;
    shot.hero_side = c.hero_side;
    shot.shooter_side = c.shooter_side;
    f->fight.missiles.push_back(shot);
    std::vector<Foe> foes(3);
    add_monster_foes(f->fight, foes, 40, c.with_missiles);
    ASSERT_EQ(foes.size(), c.expect ? 3 + f->fight.monsters.size() : 3u)
        << c.side << " " << c.forced << " " << c.shooter << " " << c.with_missiles;
    if (c.expect) {
      EXPECT_EQ(foes.back().monster, &f->fight.monsters.back());
      EXPECT_EQ(foes.back().foe_id, 70);
    }
  }
}

TEST(FightStep, DigestFollowsTheState) {
  auto f = open_fight();
  const std::uint64_t start = fight_digest(f->fight);
  EXPECT_EQ(fight_digest(f->fight), start);
  f->rng.next();
  const std::uint64_t drawn = fight_digest(f->fight);
  EXPECT_NE(drawn, start);
  f->hero.find_bonus = 5;
  EXPECT_NE(fight_digest(f->fight), drawn);
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr std::int32_t kDigestTicks = 1000;
#else
constexpr std::int32_t kDigestTicks = 10000;
#endif
constexpr std::int32_t kPinnedTicks = 1000;

std::uint64_t digest_after(std::uint32_t seed, std::int32_t ticks) {
  auto f = test::make_running_fight(seed, true);
  std::uint32_t tick = 1000;
  test::run_fight_ticks(*f, tick, ticks);
  return fight_digest(f->fight);
}

// One hero without a mercenary and with two pets (four hero-side entries), or two heroes with
// their pets, among hostile monsters; the state the ticks leave is pinned whole.
std::unique_ptr<test::FightFixture> party_fight(bool two_heroes, Fight::Hero& second) {
  auto f = test::make_running_fight(5, true);
  f->hero.mercenary.reset();
  f->hero.mercenary_row = nullptr;
  Fight::Hero::Pet extra = f->hero.pets.front();
  extra.monster.id = f->fight.next_unit_id++;
  extra.monster.rng = rules::Rng(31);
  f->hero.pets.push_back(extra);
  if (two_heroes) {
    second.unit_id = 2;
    second.rng = rules::Rng(41);
    second.motion = f->hero.motion;
    second.motion.x = fixed_from_subtile(14);
    second.character.sheet = f->hero.character.sheet;
    Fight::Hero::Pet own = f->hero.pets.front();
    own.monster.id = f->fight.next_unit_id++;
    own.monster.rng = rules::Rng(43);
    second.pets.push_back(own);
    f->fight.heroes.push_back(&second);
  }
  return f;
}

TEST(FightStepOrder, OneHeroTwoPetsAndTwoHeroesLeaveTheirPinnedState) {
  struct Case {
    bool two_heroes;
    std::uint64_t after_one;
    std::uint64_t after_thirty;
  };
  for (const Case c : {Case{false, 0x15a2a47920e2e0cfull, 0xb376ff6f86e3f177ull},
                       Case{true, 0xf95de7679d91efc7ull, 0x1a3a34bdb8693f03ull}}) {
    Fight::Hero second;
    auto f = party_fight(c.two_heroes, second);
    std::uint32_t tick = 1000;
    test::run_fight_ticks(*f, tick, 1);
    const std::uint64_t one = fight_digest(f->fight);
    test::run_fight_ticks(*f, tick, 29);
    const std::uint64_t thirty = fight_digest(f->fight);
    EXPECT_EQ(one, c.after_one) << c.two_heroes << std::hex << " 0x" << one;
    EXPECT_EQ(thirty, c.after_thirty) << c.two_heroes << std::hex << " 0x" << thirty;
    EXPECT_EQ(f->fight.current_hero, &f->hero);
  }
}

TEST(FightDigest, TwoRunsFromOneSeedAgree) {
  const std::uint64_t first = digest_after(7, kDigestTicks);
  EXPECT_EQ(digest_after(7, kDigestTicks), first);
  EXPECT_NE(digest_after(8, kDigestTicks), first);
}

TEST(FightDigest, PinnedAfterAThousandTicks) {
  // The value follows every rule the ticks run: it moves when any of them changes.
  EXPECT_EQ(digest_after(7, kPinnedTicks), 0xc143fa5f1467e7e6ull);
}

}  // namespace
}  // namespace krv::game
