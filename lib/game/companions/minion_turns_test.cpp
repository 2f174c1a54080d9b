#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "game/companions/minion_think.hpp"
#include "game/companions/minion_turns.hpp"
#include "game/companions/summon_helpers.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/crowd.hpp"
#include "support/fight_fixture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

// The hero and one monster; minions stand beside them.
constexpr const char* kPicture =
    "..........\n"
    ".h........\n"
    "..a.......\n"
    "..........\n";

MinionCandidate candidate(std::int32_t distance, std::int32_t threat = 0, std::int32_t side = 0) {
  MinionCandidate c;
  c.distance = distance;
  c.threat = threat;
  c.side = side;
  return c;
}

TEST(NearestMinionFoe, ReachSideTownTiesAndThreat) {
  const auto pick = [](std::vector<MinionCandidate> list, bool line_test, bool low_first) {
    return nearest_minion_foe(list, line_test, low_first).index;
  };
  EXPECT_EQ(pick({candidate(35)}, false, false), 0);
  EXPECT_EQ(pick({candidate(36)}, false, false), -1);
  EXPECT_EQ(pick({candidate(3, 0, 2)}, false, false), -1);  // the hero's side
  MinionCandidate town = candidate(3);
  town.in_town = 1;
  EXPECT_EQ(pick({town}, false, false), -1);
  MinionCandidate unusable = candidate(3);
  unusable.unusable = 1;
  EXPECT_EQ(pick({unusable, candidate(9)}, false, false), 1);
  // Equal distances: the earlier entry wins.
  EXPECT_EQ(pick({candidate(36), candidate(10), candidate(10)}, false, false), 1);
  // Threat 2 or more beats any nearer low threat in the general turn; the necromancer minion
  // takes the low-threat winner first.
  EXPECT_EQ(pick({candidate(2, 0), candidate(30, 2)}, false, false), 1);
  EXPECT_EQ(pick({candidate(2, 0), candidate(30, 2)}, false, true), 0);
  EXPECT_EQ(pick({candidate(30, 3)}, false, true), 0);
  // A blocked line counts only while lines are tested.
  MinionCandidate blocked = candidate(4);
  blocked.blocked = 1;
  EXPECT_EQ(pick({blocked, candidate(8)}, true, false), 1);
  EXPECT_EQ(pick({blocked, candidate(8)}, false, false), 0);
  const MinionNearest got =
      nearest_minion_foe(std::vector{candidate(20), candidate(7)}, false, false);
  EXPECT_EQ(got.distance, 7);
}

TEST(MinionCandidate, DistanceSideTownAndLines) {
  test::FightSetup setup;
  setup.picture = kPicture;
  auto f = test::make_fight(setup);
  const Monster& a = f->monster('a');
  const SubtilePoint at{a.motion.x >> 16, (a.motion.y >> 16) - 10};
  const MinionCandidate c = minion_candidate(f->fight, a, at, 1, true, false, false);
  EXPECT_EQ(c.distance, 8);  // 10 less the size 2 on the axis
  EXPECT_EQ(c.in_town, 1);
  EXPECT_EQ(c.one, 1);
  EXPECT_EQ(c.blocked, 0);
  EXPECT_EQ(c.unusable, 0);
  Monster dead = a;
  dead.life = 0;
  EXPECT_EQ(minion_candidate(f->fight, dead, at, 1, false, false, false).unusable, 1);
  Monster dying = a;
  dying.mode = "DT";
  EXPECT_EQ(minion_candidate(f->fight, dying, at, 1, false, false, false).unusable, 1);
  // The necromancer minion's list marks a monster that is not active.
  Monster hidden = a;
  hidden.selectable = false;
  EXPECT_EQ(minion_candidate(f->fight, hidden, at, 1, false, false, true).unusable, 1);
  EXPECT_EQ(minion_candidate(f->fight, hidden, at, 1, false, false, false).unusable, 0);
}

TEST(MinionLeash, SummoningSkillFormulaHeldTo5And50) {
  test::FightSetup setup;
  setup.skills = {test::skill_row(20, "Low", 0, 0), test::skill_row(21, "High", 0, 0),
                  test::skill_row(22, "Mid", 0, 0)};
  auto f = test::make_fight(setup);
  f->game.skills.rows[20].calc[0] = f->formula("1");
  f->game.skills.rows[21].calc[0] = f->formula("99");
  f->game.skills.rows[22].calc[0] = f->formula("lvl*3");
  Fight::Hero::Pet pet;
  pet.monster.stats.level = 4;
  // clang-format off
  const struct {
    std::int32_t skill;
    const char* ai;
    std::int32_t want;
  } cases[] = {{20, "Hydra", 5},       {21, "Hydra", 50}, {22, "Raven", 12},
               {21, "DruidWolf", 10}, {99, "Hydra", 10}};
  // clang-format on
  for (const auto& c : cases) {
    pet.summoning_skill = c.skill;
    EXPECT_EQ(minion_leash(f->fight, pet, c.ai), c.want) << c.skill << " " << c.ai;
  }
}

TEST(MinionThinkIndex, TableOrder) {
  EXPECT_EQ(minion_think_index("ShadowMaster", 0), 0);
  EXPECT_EQ(minion_think_index("ShadowWarrior", 0), 1);
  EXPECT_EQ(minion_think_index("DruidWolf", 420), 6);
  EXPECT_EQ(minion_think_index("DruidWolf", 421), 7);
  EXPECT_EQ(minion_think_index("BladeCreeper", 0), 11);
  EXPECT_EQ(minion_think_index("DruidBear", 0), 12);
  EXPECT_EQ(minion_think_index("hydra", 0), 12);
}

// A minion of class 0 beside the hero, with its monster row's delay per difficulty.
struct MinionScene {
  std::unique_ptr<test::FightFixture> f;
  Fight::Hero::Pet* pet = nullptr;
  Crowd crowd;

  explicit MinionScene(std::int32_t aidel = 3) {
    test::FightSetup setup;
    setup.picture = kPicture;
    setup.skills = {test::skill_row(30, "Blow", 0, 0)};
    f = test::make_fight(setup);
    for (auto& d : f->game.mon_stats[0].difficulty) d.aidel = aidel;
    pet = &test::add_pet(*f, 0, {4, 4}, 77);
    pet->monster.mode = "NU";
  }
  void give_animation(std::string_view mode) {
    test::unit_cof_entry(f->game, pet->monster.graphics, mode).anim_frames = 8;
  }
};

TEST(CarryOutMinionDecision, EachKind) {
  const std::uint32_t tick = 4000;
  const std::array<std::int32_t, 6> slots = {-1, -1, -1, 0, 0, -1};
  const std::vector<std::array<float, 2>> planned = {{1.1f, 1.1f}, {1.3f, 1.3f}};
  struct Want {
    std::string mode;
    std::uint32_t next = 0;
    bool moving = false;
    std::size_t path = 0;
    std::int32_t target = -1;
    std::int32_t skill = -1;
  };
  // clang-format off
  const struct {
    const char* name;
    MinionDecision d;
    std::int32_t aidel;
    std::int32_t path_target;
    Want want;
  } cases[] = {
      {"walk", {.kind = 0, .x = 7, .y = 8, .gait = 2, .speed_bonus = 30}, 3, -1,
       {"WL", 0, true, 2, -1, -1}},
      {"run", {.kind = 0, .gait = 15}, 3, -1, {"RN", 0, true, 2, -1, -1}},
      {"chase keeps the planner's path", {.kind = 5, .gait = 2}, 3, 0, {"WL", 0, true, 1, 0, -1}},
      {"wait the delay", {.kind = 1}, 3, -1, {"NU", tick + 120, false, 1, -1, -1}},
      {"wait 15 frames at delay 0", {.kind = 1}, 0, -1, {"NU", tick + 600, false, 1, -1, -1}},
      {"idle 0 frames waits one", {.kind = 2, .frames = 0}, 3, -1,
       {"NU", tick + 40, false, 1, -1, -1}},
      {"idle 4 frames", {.kind = 2, .frames = 4}, 3, -1, {"NU", tick + 160, false, 1, -1, -1}},
      {"stop", {.kind = 3}, 3, -1, {"NU", tick + 200, false, 0, -1, -1}},
      {"die", {.kind = 8}, 3, -1, {"DT", 0, false, 1, -1, -1}},
      {"unknown kind", {.kind = 9, .frames = 50}, 3, -1, {"NU", 0, false, 1, -1, -1}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MinionScene s(c.aidel);
    Fight::Hero::Pet& pet = *s.pet;
    pet.monster.motion.tile_points = {{0.5f, 0.5f}};
    MinionDecision d = c.d;
    d.check_line = 1;
    s.f->fight.carry_out_minion_decision(pet, d, slots, planned, c.path_target, 0, tick, s.crowd);
    EXPECT_EQ(pet.monster.mode, c.want.mode);
    if (c.want.next != 0) {
      EXPECT_EQ(pet.monster.next_action_tick, c.want.next);
    }
    EXPECT_EQ(pet.monster.motion.moving, c.want.moving);
    EXPECT_EQ(pet.monster.motion.tile_points.size(), c.want.path);
    EXPECT_EQ(pet.target, c.want.target);
    EXPECT_EQ(pet.check_line, 1);
    if (d.kind == 0) {
      EXPECT_FLOAT_EQ(pet.monster.motion.wander_x, d.x == 7 ? 1.5f : 0.1f);
      EXPECT_EQ(pet.monster.speed_bonus, d.speed_bonus);
      EXPECT_EQ(pet.chasing, 0);
    }
    if (d.kind == 5) {
      EXPECT_EQ(pet.chasing, 1);
    }
    if (d.kind == 8) {
      EXPECT_EQ(pet.monster.life, 0);
    }
  }
}

TEST(CarryOutMinionDecision, ActionsOnATarget) {
  const std::uint32_t tick = 8000;
  const std::array<std::int32_t, 6> slots = {-1, -1, -1, 0, -1, -1};
  {
    SCOPED_TRACE("plain attack clears the skill and plays A1");
    MinionScene s;
    s.give_animation("A1");
    const MinionDecision d{.kind = 4, .frames = 3, .target_slot = 3, .skill = 30};
    s.f->fight.carry_out_minion_decision(*s.pet, d, slots, {}, -1, 0, tick, s.crowd);
    EXPECT_EQ(s.pet->monster.mode, "A1");
    EXPECT_EQ(s.pet->skill_in_use, -1);
    EXPECT_EQ(s.pet->target, 0);
    EXPECT_EQ(s.pet->monster.next_action_tick, tick + 120);
    EXPECT_FALSE(s.pet->monster.motion.moving);
  }
  {
    SCOPED_TRACE("skill mode without its animation falls back to A1");
    MinionScene s;
    s.give_animation("A1");
    const MinionDecision d{.kind = 6, .target_slot = 3, .skill = 30, .mode_index = 8};
    s.f->fight.carry_out_minion_decision(*s.pet, d, slots, {}, -1, 0, tick, s.crowd);
    EXPECT_EQ(s.pet->monster.mode, "A1");
    EXPECT_EQ(s.pet->skill_in_use, 30);
  }
  {
    SCOPED_TRACE("skill mode with its animation");
    MinionScene s;
    s.give_animation("S1");
    const MinionDecision d{.kind = 6, .target_slot = 3, .skill = 30, .mode_index = 8};
    s.f->fight.carry_out_minion_decision(*s.pet, d, slots, {}, -1, 0, tick, s.crowd);
    EXPECT_EQ(s.pet->monster.mode, "S1");
  }
  {
    SCOPED_TRACE("no animation at all: the skill acts at once and the next think waits");
    MinionScene s;
    const MinionDecision d{.kind = 7, .frames = 0, .target_slot = 9, .skill = 30};
    s.f->fight.carry_out_minion_decision(*s.pet, d, slots, {}, -1, 0, tick, s.crowd);
    EXPECT_EQ(s.pet->monster.mode, "NU");
    EXPECT_EQ(s.pet->target, -1);  // a slot outside 1-5
    EXPECT_EQ(s.pet->skill_in_use, -1);
    EXPECT_EQ(s.pet->monster.next_action_tick, tick + 40);
  }
}

TEST(CarryOutNecroDecision, Kinds) {
  const std::uint32_t tick = 2000;
  const std::vector<std::array<float, 2>> planned = {{1.1f, 1.1f}};
  {
    SCOPED_TRACE("stop waits 200 ms whatever the delay");
    MinionScene s(30);
    s.f->fight.carry_out_necro_decision(*s.pet, MinionDecision{.kind = 3}, 0, planned, 0, tick);
    EXPECT_EQ(s.pet->monster.next_action_tick, tick + 200);
    EXPECT_EQ(s.pet->monster.mode, "NU");
  }
  {
    SCOPED_TRACE("attack without a nearest monster only waits the delay");
    MinionScene s(0);
    s.f->fight.carry_out_necro_decision(*s.pet, MinionDecision{.kind = 4}, -1, planned, 0, tick);
    EXPECT_EQ(s.pet->monster.next_action_tick, tick + 600);
    EXPECT_EQ(s.pet->monster.mode, "NU");
  }
  {
    SCOPED_TRACE("attack on the nearest monster");
    MinionScene s;
    s.f->fight.carry_out_necro_decision(*s.pet, MinionDecision{.kind = 4}, 0, planned, 0, tick);
    EXPECT_EQ(s.pet->monster.mode, "A1");
    EXPECT_EQ(s.pet->target, 0);
    EXPECT_FALSE(s.pet->monster.action_done);
  }
  {
    SCOPED_TRACE("idle frames");
    MinionScene s;
    s.f->fight.carry_out_necro_decision(*s.pet, MinionDecision{.kind = 2, .frames = 6}, 0, planned,
                                        0, tick);
    EXPECT_EQ(s.pet->monster.next_action_tick, tick + 240);
  }
  {
    SCOPED_TRACE("chase runs at the nearest monster");
    MinionScene s;
    s.f->fight.carry_out_necro_decision(
        *s.pet, MinionDecision{.kind = 5, .gait = 15, .speed_bonus = 9}, 0, planned, 0, tick);
    EXPECT_EQ(s.pet->monster.mode, "RN");
    EXPECT_EQ(s.pet->target, 0);
    EXPECT_EQ(s.pet->chasing, 1);
    EXPECT_EQ(s.pet->monster.speed_bonus, 9);
    EXPECT_TRUE(s.pet->monster.motion.moving);
  }
}

TEST(PetWalkStep, DecidesOnlyWhenFree) {
  MinionScene s;
  Fight::Hero::Pet& pet = *s.pet;
  pet.monster.next_action_tick = 1000;
  EXPECT_TRUE(s.f->fight.pet_walk_step(pet, 960, s.crowd));
  EXPECT_FALSE(s.f->fight.pet_walk_step(pet, 1000, s.crowd));
  pet.monster.mode = "A1";
  EXPECT_TRUE(s.f->fight.pet_walk_step(pet, 2000, s.crowd));

  // A chasing minion next to its target stops at once and may decide in the same tick.
  pet.monster.mode = "WL";
  pet.monster.motion.moving = true;
  pet.monster.motion.tile_points = {{3.0f, 3.0f}};
  pet.chasing = 1;
  pet.target = 0;
  const Monster& a = s.f->monster('a');
  pet.monster.motion.x = a.motion.x + (1 << 16);
  pet.monster.motion.y = a.motion.y;
  EXPECT_FALSE(s.f->fight.pet_walk_step(pet, 3000, s.crowd));
  EXPECT_EQ(pet.monster.mode, "NU");
  EXPECT_EQ(pet.chasing, 0);
  EXPECT_FALSE(pet.monster.motion.moving);
  EXPECT_EQ(pet.monster.next_action_tick, 3000u);

  // A dead target is dropped.
  s.f->fight.monsters[0].life = 0;
  pet.target = 0;
  pet.chasing = 1;
  s.f->fight.pet_walk_step(pet, 3040, s.crowd);
  EXPECT_EQ(pet.target, -1);
  EXPECT_EQ(pet.chasing, 0);
}

TEST(PetCrowding, CountsCloseLivePetsAndTheMercenary) {
  MinionScene s;
  test::add_pet(*s.f, 0, {5, 4}, 1);  // close
  test::add_pet(*s.f, 0, {9, 4}, 2);  // far
  auto& dead = test::add_pet(*s.f, 0, {4, 5}, 3);
  dead.monster.life = 0;
  test::add_mercenary(*s.f, 0, {4, 3}, 4);
  EXPECT_EQ(s.f->fight.pet_crowding(s.f->hero.pets[0]), 2);
}

}  // namespace
}  // namespace krv::game

namespace krv::game {
namespace {

TEST(ShadowWarriorInput, SlotsFromTheHerosShadowSkills) {
  MinionScene s;
  rules::Skill cut = test::skill_row(31, "Cut", 0, 0);
  cut.mana = 4;
  cut.lvlmana = 2;
  cut.manashift = 8;
  cut.monanim = "S2";
  cut.charclass = "ass";
  s.f->game.skills.rows.resize(32);
  s.f->game.skills.rows[31] = cut;
  auto& rows = s.f->game.mon_stats[0].difficulty;
  rows[0].aip[7] = 1;
  rows[1].aip[7] = 22;
  rows[2].aip[7] = 33;
  s.f->hero.shadow_skills = {31, 77};
  Fight::Hero::Pet& pet = *s.pet;
  MinionThinkIn in;
  s.f->fight.shadow_warrior_input(pet, in, -1, 1000);
  EXPECT_EQ(in.shadow_skill_a, 31);
  EXPECT_EQ(in.shadow_skill_b, -1);  // no such row
  EXPECT_EQ(in.has_attack_skill, 0);
  EXPECT_EQ(in.aip8_nightmare, 22);
  EXPECT_EQ(in.aip8_hell, 33);
  // Slot 0 stays unfilled without skill 0 on the minion; slot 2 names no row.
  EXPECT_EQ(in.skill_slots[0], (MinionSkillSlot{.skill = 0}));
  EXPECT_EQ(in.skill_slots[2], (MinionSkillSlot{.skill = -1}));
  EXPECT_EQ(in.skill_slots[3].skill, -2);
  const MinionSkillSlot& a = in.skill_slots[1];
  EXPECT_EQ(a.skill, 31);
  EXPECT_EQ(a.char_class, 6);
  EXPECT_EQ(a.mode_index, 9);  // "S2"
  // Level 1 without a skill-level hook: (0 x 2 + 4) << 8 >> 8.
  EXPECT_EQ(a.mana_cost, 4);

  pet.skills = {{0, 3, 1, 4}};
  s.f->fight.shadow_warrior_input(pet, in, -1, 1000);
  EXPECT_EQ(in.has_attack_skill, 1);
  EXPECT_EQ(in.skill_slots[0].skill, 0);
  EXPECT_EQ(in.skill_slots[0].range_kind, 1);
  EXPECT_EQ(in.skill_slots[0].mode_index, 4);
}

}  // namespace
}  // namespace krv::game
