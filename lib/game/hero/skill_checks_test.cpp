#include "game/hero/skill_checks.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/events/next_tick.hpp"
#include "game/monsters/crowd.hpp"
#include "support/ascii_level.hpp"
#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::size_t kLife = 6;
constexpr std::size_t kMana = 8;

TEST(SkillCheckRules, ModeCodesPercentsAndCappedTicks) {
  struct Case {
    std::int32_t kind, code, extra;
    bool want;
  };
  const Case cases[] = {
      {0, 2, -1, true},   {0, 3, -1, true},   {0, 6, -1, true},   {0, 1, -1, false},
      {0, 15, -1, false}, {1, 2, -1, true},   {1, 15, -1, true},  {1, 3, -1, false},
      {1, 8, -1, false},  {1, 9, -1, false},  {1, 8, 110, true},  {1, 9, 110, true},
      {1, 6, 110, false}, {2, 2, 110, false}, {-1, 2, -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mode_code_accepts(c.kind, c.code, c.extra), c.want)
        << c.kind << " " << c.code << " " << c.extra;
  }

  EXPECT_EQ(reduce_percent_optional(200, 0), 200);
  EXPECT_EQ(reduce_percent_optional(-5, 0), 0);
  EXPECT_EQ(reduce_percent_optional(200, 25), 150);
  EXPECT_EQ(reduce_percent_optional(200, 99), 2);
  EXPECT_EQ(reduce_percent_optional(200, 100), std::nullopt);
  EXPECT_EQ(reduce_percent_optional(200, 1000), std::nullopt);
  // A negative percent adds; a huge value does not overflow.
  EXPECT_EQ(reduce_percent_optional(200, -50), 300);
  EXPECT_EQ(reduce_percent_optional(2147483647, -100).value_or(0), 2147483647);

  EXPECT_EQ(capped_next_tick(1000, 100), 580u);
  EXPECT_EQ(capped_next_tick(300, 100), 300u);
  EXPECT_EQ(capped_next_tick(100, 100), 0u);
  EXPECT_EQ(capped_next_tick(50, 100), 0u);
  EXPECT_EQ(capped_next_tick(0xFFFFFFFFu, 0xFFFFFF00u), 0xFFFFFFFFu);
}

// Skills 1 to 12, most made to give one code of the check at level 1 (the hero has no level in 8).
test::FightSetup check_setup() {
  test::FightSetup s;
  s.sounds = {{"amazon_needmana_1", 11}, {"amazon_impossible_1", 12}};
  s.states = {{"calm", game::StateRow{}}, {"locked", game::StateRow{}}};
  s.states[1].second.restrict = true;
  for (std::int32_t id = 1; id <= 12; ++id) {
    s.skills.push_back(test::skill_row(id, "s" + std::to_string(id), 0, 0));
  }
  const auto row = [&s](std::size_t id) -> rules::Skill& { return s.skills[id - 1]; };
  row(1).aura = true;
  row(2).passive = true;
  row(3).srvdofunc = 3;  // needs a throwing weapon
  row(4).mana = 5;       // 5 points
  row(5).restrict = 2;
  row(6).startmana = 10;
  row(8).aura = true;  // no level: refused before the aura test
  row(9).restrict = 1;
  row(9).state = {"", "calm", ""};
  row(10).aurastate = "locked";  // a timed skill of this row restricts
  row(11).aurastate = "calm";
  s.skill_levels =
      std::map<std::int32_t, std::int32_t>{{0, 1}, {1, 1}, {2, 1}, {3, 1},  {4, 1},  {5, 1},
                                           {6, 1}, {7, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}};
  return s;
}

TEST(SkillUseCheck, OneCodePerRow) {
  auto f = test::make_fight(check_setup());
  f->game.skills.rows[7].delay = f->formula("2");
  f->hero.character.sheet[kMana] = 1279;  // one 256th short of skill 4's cost
  f->hero.start_mana_end = 0;
  f->hero.skill_delay_end = 100;
  struct Case {
    std::int32_t skill;
    std::uint32_t tick;
    std::int32_t want;
  };
  const Case cases[] = {
      {0, 50, 0}, {1, 50, 6},  {2, 50, 5}, {3, 50, 2}, {4, 50, 1},  {5, 50, 4},  {6, 50, 1},
      {7, 50, 8}, {7, 100, 0}, {8, 50, 7}, {9, 50, 0}, {99, 50, 3}, {-1, 50, 3}, {13, 50, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f->fight.skill_use_check(c.skill, c.tick), c.want) << "skill " << c.skill;
  }
  f->hero.character.sheet[kMana] = 1280;
  EXPECT_EQ(f->fight.skill_use_check(4, 50), 0);
  // The start-mana test waits for the grace end.
  f->hero.start_mana_end = 60;
  EXPECT_EQ(f->fight.skill_use_check(6, 59), 0);
  EXPECT_EQ(f->fight.skill_use_check(6, 60), 1);
}

TEST(SkillUseCheck, StatesAndRestrictions) {
  auto f = test::make_fight(check_setup());
  rules::Skill& needs = f->game.skills.rows[5];  // restrict 2
  // Restrict 2 wants a restricting state and one of the listed states; the walk stops at an
  // empty value.
  needs.state = {"calm", "", ""};
  f->hero.timed_skills = {{11, 1, 500, 0}};
  EXPECT_EQ(f->fight.skill_use_check(5, 1), 4);
  f->hero.timed_skills = {{10, 1, 500, 0}};
  EXPECT_EQ(f->fight.skill_use_check(5, 1), 4);
  f->hero.timed_skills = {{10, 1, 500, 0}, {11, 1, 500, 1}};
  EXPECT_EQ(f->fight.skill_use_check(5, 1), 0);
  needs.state = {"", "calm", ""};
  EXPECT_EQ(f->fight.skill_use_check(5, 1), 4);
  // Restrict 0 refuses under a restricting state, restrict 1 never looks.
  EXPECT_EQ(f->fight.skill_use_check(0, 1), 4);
  EXPECT_EQ(f->fight.skill_use_check(9, 1), 0);
  f->hero.timed_skills = {{11, 1, 500, 0}};
  EXPECT_EQ(f->fight.skill_use_check(0, 1), 0);
}

TEST(ChooseUsableSkill, FallsBackToThePlainAttackWithItsSounds) {
  struct Case {
    std::int32_t skill;
    bool attack_no_mana;
    bool plain_usable;
    std::int32_t want;
    std::vector<std::int32_t> sounds;
  };
  // clang-format off
  const Case cases[] = {
      {4, true, true, 0, {}},     // short of mana: the plain attack
      {4, true, false, -1, {12}},  // the plain attack is refused: its code's sound
      {4, false, true, -1, {11}},
      {3, true, true, 0, {}},     // weapons
      {5, true, true, 0, {}},     // states
      {2, true, true, 2, {}},     // passive: itself
      {1, true, true, -1, {}},    // aura: no fallback, no sound
      {99, false, true, -1, {12}},
      {8, true, true, -1, {}},    // no level
  };
  // clang-format on
  for (const Case& c : cases) {
    auto f = test::make_fight(check_setup());
    f->game.skills.rows[static_cast<std::size_t>(std::min(c.skill, 12))].attack_no_mana =
        c.attack_no_mana && c.skill <= 12;
    f->hero.character.sheet[kMana] = 0;
    if (!c.plain_usable) f->game.skills.rows[0].srvdofunc = 3;
    EXPECT_EQ(f->fight.choose_usable_skill(c.skill, 7), c.want) << "skill " << c.skill;
    std::vector<std::int32_t> sounds;
    for (const SoundEvent& e : f->events()) sounds.push_back(e.sound);
    EXPECT_EQ(sounds, c.sounds) << "skill " << c.skill;
  }
}

TEST(SkillCosts, BloodManaPaysWithLife) {
  test::FightSetup s = check_setup();
  s.skills[11].auratargetstate = "blood_mana";  // skill 12
  s.skills[11].param[4] = 20;                   // the curse ends below 20 points
  auto f = test::make_fight(s);
  Fight::Hero& h = f->hero;
  const rules::Skill& costly = f->game.skills.rows[4];  // 5 points
  h.curse = {12, 1, 9000, -1};
  ASSERT_TRUE(f->fight.blood_mana_active());
  // Life pays under the curse, also in the check.
  h.character.sheet[kLife] = 1279;
  h.character.sheet[kMana] = 100000;
  EXPECT_EQ(f->fight.skill_use_check(4, 1), 1);

  h.character.sheet[kLife] = 30 * 256;
  EXPECT_TRUE(f->fight.pay_skill_cost(costly, 1));
  EXPECT_EQ(h.character.sheet[kLife], 25 * 256);
  EXPECT_EQ(h.character.sheet[kMana], 100000);
  EXPECT_EQ(h.curse.skill, 12);
  EXPECT_TRUE(f->fight.pay_skill_cost(costly, 1));  // 20 points left: not below
  EXPECT_EQ(h.curse.skill, 12);
  EXPECT_TRUE(f->fight.pay_life_cost(1));
  EXPECT_EQ(h.curse.skill, -1);  // below 20 points: the curse ends

  // Life 10 points, cost 12: refused, one point left, the curse ends.
  h.curse = {12, 1, 9000, -1};
  h.character.sheet[kLife] = 10 * 256;
  EXPECT_FALSE(f->fight.pay_life_cost(12 * 256));
  EXPECT_EQ(h.character.sheet[kLife], 256);
  EXPECT_EQ(h.curse.skill, -1);

  // A skill without mana columns costs nothing under the curse.
  h.curse = {12, 1, 9000, -1};
  h.character.sheet[kLife] = 256;
  EXPECT_TRUE(f->fight.pay_skill_cost(f->game.skills.rows[6], 1));
  EXPECT_EQ(h.character.sheet[kLife], 256);
}

TEST(SkillCosts, ManaDeferredAndPendingPayments) {
  test::FightSetup s = check_setup();
  s.skills[2].srvstfunc = 4;  // skill 3 pays at once
  auto f = test::make_fight(s);
  Fight::Hero& h = f->hero;
  const rules::Skill& costly = f->game.skills.rows[4];
  h.character.sheet[kMana] = 2000;
  EXPECT_TRUE(f->fight.pay_skill_cost(costly, 1));
  EXPECT_EQ(h.pending_mana, 1280);
  EXPECT_EQ(h.character.sheet[kMana], 720);
  // Too little mana: nothing is taken, still true.
  EXPECT_TRUE(f->fight.pay_skill_cost(costly, 1));
  EXPECT_EQ(h.pending_mana, 0);
  EXPECT_EQ(h.character.sheet[kMana], 720);

  h.character.sheet[kMana] = 3000;
  f->fight.defer_skill_cost(costly, 2);
  EXPECT_EQ(h.payment.skill, 4);
  EXPECT_EQ(h.payment.amount, 2);
  EXPECT_EQ(h.character.sheet[kMana], 3000);
  f->fight.pay_pending_skill();
  EXPECT_EQ(h.payment.skill, -1);
  EXPECT_EQ(h.payment.amount, 0);
  EXPECT_EQ(h.character.sheet[kMana], 3000 - 1280);
  f->fight.pay_pending_skill();  // empty slot: nothing
  EXPECT_EQ(h.character.sheet[kMana], 3000 - 1280);

  rules::Skill at_once = f->game.skills.rows[3];
  at_once.mana = 1;
  f->fight.defer_skill_cost(at_once, 1);
  EXPECT_EQ(h.payment.skill, -1);
  EXPECT_EQ(h.character.sheet[kMana], 3000 - 1280 - 256);
}

TEST(SkillCosts, PendingItemSkillIsFreeOnlyForThatSkill) {
  auto f = test::make_fight(check_setup());
  Fight::Hero& h = f->hero;
  h.requested_item_skill = {3, 4, {2, 5, 9}};
  EXPECT_EQ(f->fight.aura_pulse_cost(f->game.skills.rows[4], 1), 0);
  EXPECT_EQ(f->fight.aura_pulse_cost(f->game.skills.rows[5], 1), 0);
  f->game.skills.rows[5].mana = 2;
  EXPECT_EQ(f->fight.aura_pulse_cost(f->game.skills.rows[5], 1), 512);
  // No item carries the charge: the level of the skill is 0.
  EXPECT_FALSE(f->fight.pending_item_skill_available());
  EXPECT_EQ(f->fight.hero_skill_level(4), 0);
  EXPECT_EQ(f->fight.hero_skill_level(5), 1);
  EXPECT_EQ(f->fight.skill_use_check(4, 1), 7);
}

TEST(SkillDelay, StartAndRunningDelay) {
  auto f = test::make_fight(check_setup());
  f->game.skills.rows[7].delay = f->formula("3");
  f->game.skills.rows[6].delay = f->formula("0");
  f->hero.skill = 7;
  f->fight.start_skill_delay(0xFFFFFF00u);
  EXPECT_EQ(f->hero.skill_delay_end, 0xFFFFFF00u + 120u);  // wraps in 32 bits
  f->hero.skill = 6;
  f->hero.skill_delay_end = 5;
  f->fight.start_skill_delay(1000);
  EXPECT_EQ(f->hero.skill_delay_end, 5u);
}

TEST(StackTimedSkill, LevelsRiseToTheHerosLevelAndKeepTheirNumber) {
  test::FightSetup s = check_setup();
  s.skill_levels->at(11) = 2;
  auto f = test::make_fight(s);
  Fight::Hero& h = f->hero;
  rules::Skill& row = f->game.skills.rows[11];
  row.auralencalc = f->formula("lvl*5");
  h.timed_skill_counter = 6;
  std::vector<std::int32_t> levels;
  for (std::uint32_t t : {100u, 200u, 300u}) {
    f->fight.stack_timed_skill(row, t);
    ASSERT_EQ(h.timed_skills.size(), 1u);
    levels.push_back(h.timed_skills[0].level);
    EXPECT_EQ(h.timed_skills[0].end_tick, t + 2 * 5 * 40);
    EXPECT_EQ(h.timed_skills[0].seq, 7u);
  }
  EXPECT_EQ(levels, (std::vector<std::int32_t>{1, 2, 2}));
  EXPECT_EQ(h.timed_skill_counter, 7u);

  // A length of 0 counts one frame; with the counter at -1 the entry is numbered 0.
  rules::Skill& other = f->game.skills.rows[10];
  h.timed_skill_counter = std::numeric_limits<std::uint64_t>::max();
  f->fight.stack_timed_skill(other, 50);
  ASSERT_EQ(h.timed_skills.size(), 2u);
  EXPECT_EQ(h.timed_skills[1], (TimedSkill{10, 1, 90, 0}));
  EXPECT_EQ(h.timed_skill_counter, std::numeric_limits<std::uint64_t>::max());
}

// A row of ten sub-tiles (two tiles by one), one room over it; the hero at its first sub-tile.
struct ReachCase {
  const char* name;
  const char* row;  // the middle line of the picture
  bool long_reach;
  std::int32_t level_id;
  bool want;
};

TEST(HeroTargetCandidates, RoomsDistanceReachAndSight) {
  const ReachCase cases[] = {
      {"next to the hero", "h.a.......", false, 2, true},
      {"gap 0 across a free cell", "h..a......", false, 2, true},
      {"through a wall", "h.#a......", false, 2, false},
      {"through a low wall", "h.oa......", false, 2, true},
      {"gap 2 without reach", "h...a.....", false, 2, false},
      {"gap 2 at long reach", "h...a.....", true, 2, true},
      {"long reach through a wall", "h.#.a.....", true, 2, false},
      {"long reach through a low wall", "h.o.a.....", true, 2, true},
      {"too far for the circle", "h....a....", true, 2, false},
      {"in town", "h.a.......", false, 1, false},
  };
  for (const ReachCase& c : cases) {
    test::FightSetup s;
    s.picture = std::string("..........\n..........\n") + c.row + "\n..........\n..........\n";
    s.level_id = c.level_id;
    auto f = test::make_fight(s);
    test::add_room(f->level.level, 0, 0, 2, 1);
    if (c.long_reach) f->game.long_reach_classes = {5, 0};
    EXPECT_EQ(f->fight.hero_target_candidates() == std::vector<std::uint32_t>{0}, c.want) << c.name;
  }
}

TEST(HeroTargetCandidates, MonsterStateAndRoom) {
  const std::function<void(Monster&)> changes[] = {
      [](Monster& m) { m.life = 0; },           [](Monster& m) { m.removed = true; },
      [](Monster& m) { m.selectable = false; }, [](Monster& m) { m.side = 2; },
      [](Monster& m) { m.hidden_flag = true; },
  };
  test::FightSetup s;
  s.picture = "..........\n..........\nh.a.b.....\n..........\n..........\n";
  for (const auto& change : changes) {
    auto f = test::make_fight(s);
    test::add_room(f->level.level, 0, 0, 2, 1);
    change(f->monster('a'));
    EXPECT_TRUE(f->fight.hero_target_candidates().empty());
  }
  // Without a room round the hero nothing is a candidate.
  auto f = test::make_fight(s);
  EXPECT_TRUE(f->fight.hero_target_candidates().empty());
  test::add_room(f->level.level, 0, 0, 2, 1);
  EXPECT_EQ(f->fight.hero_target_candidates(), (std::vector<std::uint32_t>{0}));
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(HeroCanReach, GapsReachAndLongReachClasses) {
  struct Case {
    const char* name;
    const char* row;
    bool long_reach;
    bool melee;
    bool moving;
    bool want;
  };
  // Gaps from the hero at sub-tile 0 with sizes 2 and 2: 3 -> 0, 4 -> 2, 5 -> 4, 6 -> 6.
  const Case cases[] = {
      {"touching", "h..a......", false, false, false, true},
      {"gap 2", "h...a.....", false, false, false, false},
      {"gap 2, melee extra", "h...a.....", false, true, false, true},
      {"gap 2, moving unit with the second flag", "h...a.....", false, false, true, true},
      {"gap 2, melee through a wall", "h.#.a.....", false, true, false, false},
      {"gap 2, melee through a low wall", "h.o.a.....", false, true, false, true},
      {"gap 6, long reach", "h.....a...", true, false, false, true},
      {"gap 6, long reach through a wall", "h.#...a...", true, false, false, true},
  };
  for (const Case& c : cases) {
    test::FightSetup s;
    s.picture = std::string("..........\n..........\n") + c.row + "\n..........\n..........\n";
    auto f = test::make_fight(s);
    if (c.long_reach) f->game.long_reach_classes = {0, -1};
    f->monster('a').motion.moving = c.moving;
    EXPECT_EQ(f->fight.hero_can_reach(0, c.melee, true), c.want) << c.name;
  }
  test::FightSetup s;
  auto f = test::make_fight(s);
  EXPECT_FALSE(f->fight.hero_can_reach(99, true, true));
}

TEST(HeroCannotSelect, RowFlagsSideAndTown) {
  std::vector<MonStatsRow> rows(2);
  rows[1].no_sel = true;
  Monster m;
  m.class_id = 0;
  EXPECT_FALSE(m.hero_cannot_select(rows, 2));
  m.side = 2;
  EXPECT_TRUE(m.hero_cannot_select(rows, 2));
  EXPECT_FALSE(m.hero_cannot_select(rows, 1));  // town
  rows[0].al_sel = true;
  EXPECT_FALSE(m.hero_cannot_select(rows, 2));
  m.side = 0;
  m.class_id = 1;
  EXPECT_TRUE(m.hero_cannot_select(rows, 40 + 1));
  m.class_id = 7;
  EXPECT_FALSE(m.hero_cannot_select(rows, 2));
}

TEST(SkillReadyTick, DelayCappedAfterTheCastEvent) {
  test::FightSetup s = check_setup();
  game::CofInfo cast;
  cast.anim_speed = 256;
  cast.action_frame = 4;
  cast.anim_frames = 10;
  s.hero_cofs[10] = cast;
  auto f = test::make_fight(s);
  f->game.skills.rows[7].delay = f->formula("5");
  f->game.skills.rows[6].delay = f->formula("20");
  // Four frames at full speed: 160 ticks before the delay counts.
  EXPECT_EQ(f->fight.skill_ready_tick(7, 1000), 1000u + 160u + 200u);
  EXPECT_EQ(f->fight.skill_ready_tick(6, 1000), 1000u + 160u + 480u);
  EXPECT_EQ(f->fight.skill_ready_tick(5, 1000), 0u);   // no delay
  EXPECT_EQ(f->fight.skill_ready_tick(99, 1000), 0u);  // no skill
}

TEST(HeroStartCast, OnlyOwnDamageSkillsThatMayBeUsed) {
  test::FightSetup s = check_setup();
  rules::Skill& blaze = s.skills[3];  // skill 4, 5 points of mana
  blaze.srvdofunc = 18;
  blaze.aurastate = "calm";
  auto f = test::make_fight(s);
  Fight::Hero& h = f->hero;
  h.character.sheet[kLife] = 100 * 256;
  h.character.sheet[kMana] = 256;
  h.target_index = 0;
  EXPECT_FALSE(f->fight.hero_start_cast(4, 10));  // too little mana
  EXPECT_EQ(h.mode, -1);
  EXPECT_FALSE(f->fight.hero_start_cast(7, 10));  // no damage of its own
  h.character.sheet[kMana] = 2000;
  h.cast_done = 1;
  ASSERT_TRUE(f->fight.hero_start_cast(4, 10));
  EXPECT_EQ(h.mode, 10);
  EXPECT_EQ(h.skill, 4);
  EXPECT_EQ(h.target_index, -1);
  EXPECT_EQ(h.cast_done, 0);
  EXPECT_EQ(h.payment.skill, 4);  // paid when the cast ends
  EXPECT_EQ(h.character.sheet[kMana], 2000);
  EXPECT_FALSE(f->fight.hero_start_cast(4, 20));  // already casting
}

TEST(CollectUnits, MonstersWithinTwelveTilesAndPets) {
  test::FightSetup s;
  s.picture = "h.a.b\n";
  auto f = test::make_fight(s);
  Monster& far = f->monster('b');
  far.motion.x = fixed_from_subtile(61);  // 12.2 tiles from the hero
  f->monster('a').leap_flag = true;
  Fight::Hero::Pet pet;
  pet.monster.life = 5;
  pet.monster.level_id = f->level.level.id;
  f->hero.pets.push_back(pet);
  Fight::Hero::Pet away = pet;
  away.monster.level_id = f->level.level.id + 1;
  f->hero.pets.push_back(away);
  Crowd crowd;
  f->fight.collect_units_near_hero(crowd);
  ASSERT_EQ(crowd.units.size(), 2u);
  EXPECT_EQ(crowd.units[0], &f->monster('a').motion);
  EXPECT_EQ(crowd.units[1], &f->hero.pets[0].monster.motion);
  ASSERT_EQ(crowd.flagged.size(), 1u);
  EXPECT_EQ(crowd.flagged[0].motion, &f->monster('a').leap_motion);
  EXPECT_EQ(crowd.flagged[0].present, &f->monster('a').leap_flag);

  Crowd near_far;
  f->fight.collect_units_near(near_far, from_subtile_fixed(far.motion.x), 0.0f);
  ASSERT_EQ(near_far.units.size(), 3u);
  EXPECT_EQ(near_far.units[0], &f->monster('a').motion);
  EXPECT_EQ(near_far.units[1], &far.motion);
}

TEST(HeroHasTarget, LiveTargetOnly) {
  test::FightSetup s;
  auto f = test::make_fight(s);
  EXPECT_FALSE(f->fight.hero_has_target());
  f->hero.target_index = 0;
  EXPECT_TRUE(f->fight.hero_has_target());
  f->monster('a').life = 0;
  EXPECT_FALSE(f->fight.hero_has_target());
  f->hero.target_index = 5;
  EXPECT_FALSE(f->fight.hero_has_target());
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(HeroAction, ResetAndLocks) {
  test::FightSetup s;
  auto f = test::make_fight(s);
  Fight::Hero& h = f->hero;
  EXPECT_FALSE(f->fight.hero_action_locked());
  for (const auto& [locks, want] : {std::pair{std::array<std::uint8_t, 3>{1, 0, 0}, false},
                                    {{1, 1, 0}, true},
                                    {{1, 0, 1}, true},
                                    {{0, 1, 1}, false}}) {
    h.action_locks = locks;
    EXPECT_EQ(f->fight.hero_action_locked(), want);
  }
  h.leap = Fight::Hero::Leap{};
  h.action_locks = {};
  EXPECT_TRUE(f->fight.hero_action_locked());
  h.leap.reset();

  h.action_locks = {1, 1, 1};
  h.action_counters = {3, 4};
  h.action_started = 1;
  h.pending_attacks.resize(3);
  h.requested_item_skill = {2, 7, {1, 2, 3}};
  f->fight.hero_reset_action();
  EXPECT_EQ(h.action_locks, (std::array<std::uint8_t, 3>{0, 0, 1}));
  EXPECT_EQ(h.action_counters, (std::array<std::int32_t, 2>{0, 0}));
  EXPECT_EQ(h.action_started, 0);
  EXPECT_TRUE(h.pending_attacks.empty());
  EXPECT_EQ(h.pending_attacks.capacity(), 0u);
  EXPECT_EQ(h.requested_item_skill, (Fight::Hero::ItemSkillSlot{-1, -1, {0, 0, 0}}));
  EXPECT_FALSE(f->fight.hero_action_locked());
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(HeroWeaponReach, FirstPlainWeaponInTheHands) {
  test::FightSetup s;
  s.picture = std::string("..........\n..........\n") + "h...a.....\n..........\n..........\n";
  s.items = {test::worn_item("ssd", 4, 1), test::worn_item("uax", 5, 2)};
  auto f = test::make_fight(s);
  test::add_room(f->level.level, 0, 0, 2, 1);
  f->game.items.base_items["ssd"].rangeadder = 1;
  f->game.items.base_items["uax"].rangeadder = 3;
  EXPECT_EQ(f->fight.hero_weapon_reach(), 1);
  // Gap 2 with reach 1: reachable and a candidate.
  EXPECT_TRUE(f->fight.hero_can_reach(0, false, false));
  EXPECT_EQ(f->fight.hero_target_candidates(), (std::vector<std::uint32_t>{0}));
  f->hero.character.items[0].flags |= 0x100;  // broken: the other hand counts
  EXPECT_EQ(f->fight.hero_weapon_reach(), 3);
  f->hero.character.items[1].flags |= 0x4000;
  EXPECT_EQ(f->fight.hero_weapon_reach(), 0);
  EXPECT_FALSE(f->fight.hero_can_reach(0, false, false));
  f->hero.character.items[1].storage = 0;
  EXPECT_EQ(f->fight.hero_weapon_reach(), 0);
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(HeroEngageTarget, UsesTheSkillOrWalks) {
  struct Case {
    const char* name;
    std::string picture;
    std::int32_t target;  // marker 'a' or -1
    bool dead, unselectable;
    bool walks;
    std::int32_t target_after;  // -2: the marker's index
    bool acts;
  };
  const Case cases[] = {
      {"no target", "....\n.h..\n..a.\n....\n", -1, false, false, false, -1, false},
      {"dead target: nothing", "....\n.h..\n..a.\n....\n", 'a', true, false, false, -2, false},
      {"unselectable: dropped", "....\n.h..\n..a.\n....\n", 'a', false, true, false, -1, false},
      {"in reach: attacks", "....\n.h..\n..a.\n....\n", 'a', false, false, false, -2, true},
      {"out of reach: walks", "........\n.h......\n........\n......a.\n", 'a', false, false, true,
       -2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FightSetup s;
    s.picture = c.picture;
    CofInfo cof;
    cof.anim_speed = 256;
    cof.anim_frames = 8;
    s.hero_cofs[7] = cof;
    if (c.unselectable) s.monster_classes[0].no_sel = true;
    auto f = test::make_fight(s);
    Fight::Hero& h = f->hero;
    const std::int32_t index = static_cast<std::int32_t>(f->marker_index.at('a'));
    h.target_index = c.target < 0 ? -1 : index;
    if (c.dead) f->monster('a').life = 0;
    const std::optional<TileSpot> walk = f->fight.hero_engage_target(1000);
    EXPECT_EQ(walk.has_value(), c.walks);
    if (c.walks) {
      EXPECT_FLOAT_EQ(walk->x, from_subtile_fixed(f->monster('a').motion.x));
      EXPECT_FLOAT_EQ(walk->y, from_subtile_fixed(f->monster('a').motion.y));
    }
    EXPECT_EQ(h.target_index, c.target_after == -2 ? index : c.target_after);
    EXPECT_EQ(h.mode >= 0, c.acts);
  }
}

}  // namespace
}  // namespace krv::game
