#include "game/companions/pet_thinks.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/monsters/crowd.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

using Rule = void (*)(PetThinkContext&);

// One think of a rule on an open level: the minion at sub-tile (20, 20), no monster in the
// target slots, an empty warp hook.
struct ThinkRig {
  ThinkRig() {
    test::FightSetup s;
    std::string picture;
    for (int y = 0; y < 45; ++y) picture += std::string(45, '.') + "\n";
    picture[static_cast<std::size_t>(30 * 46 + 30)] = 'h';
    s.picture = picture;
    f = test::make_fight(s);
    motion.x = 20 * 65536 + 32768;
    motion.y = 20 * 65536 + 32768;
    follow.minion_x = 20;
    follow.minion_y = 20;
    follow.hero_x = 30;
    follow.hero_y = 30;
  }

  struct Out {
    MinionDecision decision;
    std::array<std::int32_t, 3> memory{};
    rules::Rng rng;
  };

  Out run(const std::function<void(PetThinkContext&)>& rule, const PetThinkIn& in,
          std::uint32_t seed, std::array<std::int32_t, 3> memory = {}) {
    path.clear();
    path_target = -1;
    Out out{MinionDecision{}, memory, rules::Rng(seed)};
    MinionMover mover{f->fight, motion, crowd, slots, path_target, path, 20, 20};
    MinionPlanner planner(mover, follow, out.rng, f->fight, {});
    MinionThink c(in, out.rng, out.memory, planner);
    rule(c);
    out.decision = c.decision;
    return out;
  }

  std::unique_ptr<test::FightFixture> f;
  Motion motion;
  Crowd crowd;
  std::array<std::int32_t, 6> slots{-1, -1, -1, -1, -1, -1};
  std::int32_t path_target = -1;
  std::vector<std::array<float, 2>> path;
  MinionFollowIn follow;
};

// The input of an acting pet at (20, 20) with its hero at (30, 30), 10 sub-tiles apart.
PetThinkIn acting_input() {
  PetThinkIn in;
  in.one_b = 1;
  in.frame = 100;
  in.points[kMinionSlot] = {20, 20};
  in.points[kHeroSlot] = {30, 30};
  in.gap_rows[kMinionSlot][kHeroSlot - 1] = 10;
  in.edge_rows[kMinionSlot][kHeroSlot - 1] = 10;
  in.edge_rows[kHeroSlot][kMinionSlot - 1] = 10;
  in.skill1 = 40;
  in.skill2 = 41;
  in.sk1_mode = 8;
  in.sk2_mode = 9;
  in.aip = {5, 50, 50, 20, 60};
  return in;
}

rules::Rng advanced(std::uint32_t seed, int draws) {
  rules::Rng r(seed);
  for (int i = 0; i < draws; ++i) r.next();
  return r;
}

// A seed whose first percent draw satisfies the test.
std::uint32_t seed_where(const std::function<bool(std::uint32_t)>& first_percent) {
  for (std::uint32_t seed = 1;; ++seed)
    if (first_percent(rules::Rng(seed).next() % 100)) return seed;
}

MinionDecision idle(std::int32_t frames) {
  MinionDecision d;
  d.kind = 2;
  d.frames = frames;
  return d;
}
MinionDecision kind_only(std::int32_t kind) {
  MinionDecision d;
  d.kind = kind;
  return d;
}
MinionDecision skill_use(std::int32_t mode, std::int32_t skill, std::int32_t slot,
                         std::int32_t kind = 6) {
  MinionDecision d;
  d.kind = kind;
  d.mode_index = mode;
  d.skill = skill;
  d.target_slot = slot;
  return d;
}

struct RuleCase {
  const char* name;
  Rule rule;
  std::function<void(PetThinkIn&)> set;
  std::array<std::int32_t, 3> memory_in;
  MinionDecision decision;
  std::array<std::int32_t, 3> memory_out;
  int draws;
};

void check_cases(ThinkRig& rig, const std::vector<RuleCase>& cases, std::uint32_t seed = 7) {
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    PetThinkIn in = acting_input();
    if (c.set) c.set(in);
    const ThinkRig::Out out = rig.run(c.rule, in, seed, c.memory_in);
    EXPECT_EQ(out.decision, c.decision);
    EXPECT_EQ(out.memory, c.memory_out);
    EXPECT_EQ(out.rng, advanced(seed, c.draws));
  }
}

TEST(PetRunBonus, WalkAndRunSpeeds) {
  struct Case {
    std::int32_t walk;
    std::int32_t run;
    std::int32_t bonus;
  };
  for (const Case& c :
       {Case{0, 9, 100}, Case{-3, 9, 100}, Case{4, 6, 50}, Case{4, 8, 100}, Case{4, 20, 100},
        Case{6, 6, 0}, Case{6, 3, -50}, Case{1, 2147483647, 100}}) {
    SCOPED_TRACE(testing::Message() << c.walk << " " << c.run);
    EXPECT_EQ(pet_run_bonus(c.walk, c.run), c.bonus);
  }
}

TEST(PetThinkRules, RowsThatEndWithoutAWalk) {
  ThinkRig rig;
  const auto no_act = [](PetThinkIn& in) { in.one_b = 0; };
  const auto far_hero = [](PetThinkIn& in) { in.gap_rows[kMinionSlot][kHeroSlot - 1] = 51; };
  const auto target_in_reach = [](PetThinkIn& in) {
    in.nearest_present = 1;
    in.nearest_in_reach = 1;
    in.nearest_walk_line = 1;
    in.nearest_distance = 3;
  };
  MinionDecision with_frames = kind_only(1);
  with_frames.frames = 5;
  const std::vector<RuleCase> cases = {
      {"default: not acting waits 10",
       pet_think_default,
       no_act,
       {4, 4, 4},
       idle(10),
       {4, 4, 4},
       0},
      // The warp of plan 3 without a hook stops the pet; counter 3 takes the seed first.
      {"default: 51 away only follows, whatever its target",
       pet_think_default,
       [&](PetThinkIn& in) {
         far_hero(in);
         target_in_reach(in);
       },
       {0, 0, 0},
       kind_only(3),
       {0, 0, 1},
       0},
      {"default: in reach and below aip3 attacks with A1",
       pet_think_default,
       [&](PetThinkIn& in) {
         target_in_reach(in);
         in.aip[2] = 100;
       },
       {},
       skill_use(14, 40, kNearestSlot, 7),
       {0, 0, 1},
       1},
      // The attack walk toward an empty slot fails; its frames still go on the decision.
      {"default: in reach at or above aip3 keeps the frames",
       pet_think_default,
       [&](PetThinkIn& in) {
         target_in_reach(in);
         in.aip[2] = 0;
       },
       {},
       with_frames,
       {0, 0, 1},
       1},
      {"default: near the hero without a target waits 15",
       pet_think_default,
       nullptr,
       {},
       idle(15),
       {0, 0, 1},
       0},
      {"blade creeper: a first skill of 400 dies",
       pet_think_blade_creeper,
       [](PetThinkIn& in) { in.skill1 = 400; },
       {-1, 0, 0},
       kind_only(8),
       {-1, 0, 0},
       0},
      {"blade creeper: the first think sets its end frame",
       pet_think_blade_creeper,
       [](PetThinkIn& in) { in.skill_value = 30; },
       {-1, 0, 0},
       idle(3),
       {130, 0, 1},
       0},
      {"blade creeper: past its end frame it dies",
       pet_think_blade_creeper,
       nullptr,
       {99, 0, 0},
       kind_only(8),
       {99, 0, 0},
       0},
      {"blade creeper: the end frame itself lives",
       pet_think_blade_creeper,
       nullptr,
       {100, 0, 5},
       idle(3),
       {100, 0, 5},
       0},
      {"cycle of life: not acting keeps the decision",
       pet_think_cycle_of_life,
       no_act,
       {},
       kind_only(1),
       {},
       0},
      {"hydra: expired dies even with a target in range",
       pet_think_hydra,
       [&](PetThinkIn& in) { target_in_reach(in); },
       {99, 0, 0},
       kind_only(8),
       {99, 0, 0},
       0},
      {"hydra: no target waits 10",
       pet_think_hydra,
       nullptr,
       {100, 0, 0},
       idle(10),
       {100, 0, 0},
       0},
      {"vines: not acting waits 25", pet_think_vines, no_act, {}, idle(25), {}, 0},
      {"raven: not acting waits 10", pet_think_raven, no_act, {-1, 0, 0}, idle(10), {-1, 0, 0}, 0},
      {"raven: no skill gives 3 attacks",
       pet_think_raven,
       [](PetThinkIn& in) {
         in.skill1 = -1;
         in.gap_rows[kMinionSlot][kHeroSlot - 1] = 51;
       },
       {-1, 0, 0},
       kind_only(3),
       {3, 0, 0},
       0},
      {"raven: an attack count of 0 dies at once",
       pet_think_raven,
       [](PetThinkIn& in) { in.skill_value = 0; },
       {-1, 0, 0},
       kind_only(8),
       {0, 0, 0},
       0},
      {"raven: out of attacks dies",
       pet_think_raven,
       nullptr,
       {0, 0, 0},
       kind_only(8),
       {0, 0, 0},
       0},
      {"wolf: not acting waits 10 before the seed", pet_think_wolf, no_act, {}, idle(10), {}, 0},
      {"shadow warrior: not acting waits 100",
       pet_think_shadow_warrior,
       no_act,
       {4, 4, 4},
       idle(100),
       {4, 4, 4},
       0},
  };
  check_cases(rig, cases);
}

TEST(PetThinkRules, FarWolvesReturnWithTheirSkill) {
  ThinkRig rig;
  MinionDecision back = skill_use(9, 41, 0);
  back.target_x = 30;
  back.target_y = 30;
  back.frames = 10;
  MinionDecision dire_back = skill_use(8, 40, 0);
  dire_back.target_x = 30;
  dire_back.target_y = 30;
  dire_back.frames = 10;
  const std::vector<RuleCase> cases = {
      {"wolf: skill 2 beyond 50",
       pet_think_wolf,
       [](PetThinkIn& in) { in.edge_rows[kHeroSlot][kMinionSlot - 1] = 51; },
       {},
       back,
       {0, 0, 1},
       0},
      {"dire wolf: skill 1 from 51",
       pet_think_dire_wolf,
       [](PetThinkIn& in) { in.edge_rows[kHeroSlot][kMinionSlot - 1] = 51; },
       {},
       dire_back,
       {0, 0, 1},
       0},
  };
  check_cases(rig, cases);
}

TEST(PetThinkRules, SentriesCountTheirShots) {
  ThinkRig rig;
  const auto second = [](PetThinkIn& in) {
    in.target_present = 1;
    in.target_distance = 10;
    in.skill_value = 3;
  };
  const auto corpse = [&](PetThinkIn& in) {
    second(in);
    in.corpse_present = 1;
    in.corpse_unit = 9;
    in.leash_twice = 20;
    in.edge_rows[kTargetSlot][kCorpseSlot - 1] = 9;
  };
  const std::vector<RuleCase> cases = {
      {"death sentry: no shots left dies and does nothing else",
       pet_think_death_sentry,
       corpse,
       {0, 0, 0},
       kind_only(8),
       {0, 0, 0},
       0},
      {"death sentry: a new corpse is exploded",
       pet_think_death_sentry,
       corpse,
       {0, -1, 0},
       skill_use(9, 40, kCorpseSlot),
       {9, 2, 0},
       0},
      {"death sentry: the last corpse again is not",
       pet_think_death_sentry,
       [&](PetThinkIn& in) {
         corpse(in);
         in.aip[2] = 100;
       },
       {9, 2, 0},
       skill_use(14, 41, kTargetSlot),
       {9, 1, 0},
       1},
      {"death sentry: a corpse at half the search range is too far",
       pet_think_death_sentry,
       [&](PetThinkIn& in) {
         corpse(in);
         in.edge_rows[kTargetSlot][kCorpseSlot - 1] = 10;
         in.aip[2] = 0;
       },
       {0, 2, 0},
       idle(50),
       {0, 2, 0},
       1},
      {"death sentry: a second out of range waits aip2",
       pet_think_death_sentry,
       [&](PetThinkIn& in) {
         second(in);
         in.target_distance = 20;
       },
       {0, 2, 0},
       idle(50),
       {0, 2, 0},
       0},
      {"assassin sentry: no second waits aip3",
       pet_think_assassin_sentry,
       nullptr,
       {0, 2, 0},
       idle(50),
       {0, 2, 0},
       0},
      {"assassin sentry: the last shot",
       pet_think_assassin_sentry,
       [&](PetThinkIn& in) {
         second(in);
         in.aip[0] = 100;
       },
       {0, 1, 0},
       skill_use(8, 40, kTargetSlot),
       {0, 0, 0},
       1},
      {"assassin sentry: a draw at aip1 waits aip2",
       pet_think_assassin_sentry,
       [&](PetThinkIn& in) {
         second(in);
         in.aip[0] = 0;
       },
       {0, 1, 0},
       idle(50),
       {0, 1, 0},
       1},
      {"assassin sentry: a first skill above 399 dies on its first think",
       pet_think_assassin_sentry,
       [](PetThinkIn& in) { in.skill1 = 400; },
       {0, -1, 0},
       kind_only(8),
       {0, -1, 0},
       0},
  };
  check_cases(rig, cases);
}

TEST(PetThinkRules, HydraAndCycleOfLifeDraws) {
  ThinkRig rig;
  const auto target = [](PetThinkIn& in) {
    in.nearest_present = 1;
    in.nearest_distance = 24;
  };
  const std::uint32_t below60 = seed_where([](std::uint32_t r) { return r < 60; });
  const std::uint32_t at60 = seed_where([](std::uint32_t r) { return r >= 60; });
  check_cases(rig,
              {{"hydra: below 60 uses its skill",
                pet_think_hydra,
                target,
                {100, 0, 0},
                skill_use(8, 40, kTargetSlot),
                {100, 0, 0},
                1}},
              below60);
  check_cases(
      rig,
      {{"hydra: from 60 waits", pet_think_hydra, target, {100, 0, 0}, idle(10), {100, 0, 0}, 1},
       {"hydra: a target at 25 is out of range",
        pet_think_hydra,
        [&](PetThinkIn& in) {
          target(in);
          in.nearest_distance = 25;
        },
        {100, 0, 0},
        idle(10),
        {100, 0, 0},
        0}},
      at60);
  // A corpse in reach: the planner offers nothing to an engaged pet near its hero, so the
  // life cycle uses its skill while the hero lacks life (class 426) or mana (427).
  const auto on_corpse = [](std::int32_t cls, bool lacking) {
    return [cls, lacking](PetThinkIn& in) {
      in.class_number = cls;
      in.corpse_present = 1;
      in.point_in_reach[2] = 1;
      in.edge_rows[kMinionSlot][kCorpseSlot - 1] = 3;
      in.aip[4] = 20;
      in.hero_life = 100;
      in.hero_max_life = lacking && cls == 426 ? 101 : 100;
      in.hero_mana = 50;
      in.hero_max_mana = lacking && cls == 427 ? 51 : 50;
    };
  };
  check_cases(rig, {
                       {"426 with the hero hurt",
                        pet_think_cycle_of_life,
                        on_corpse(426, true),
                        {0, 94, 0},
                        skill_use(8, 40, kCorpseSlot),
                        {0, 100, 0},
                        0},
                       {"427 short of mana",
                        pet_think_cycle_of_life,
                        on_corpse(427, true),
                        {0, 94, 0},
                        skill_use(8, 40, kCorpseSlot),
                        {0, 100, 0},
                        0},
                       {"another class always",
                        pet_think_cycle_of_life,
                        on_corpse(1, false),
                        {0, 94, 0},
                        skill_use(8, 40, kCorpseSlot),
                        {0, 100, 0},
                        0},
                   });
  // With the hero whole, or the last use too recent, it goes for the corpse instead.
  for (const auto& [name, memory] :
       {std::pair{"426 with the hero whole", std::array<std::int32_t, 3>{0, 94, 0}},
        std::pair{"used 95 frames ago, aip1 5", std::array<std::int32_t, 3>{0, 95, 0}}}) {
    SCOPED_TRACE(name);
    PetThinkIn in = acting_input();
    on_corpse(426, std::string(name).find("whole") == std::string::npos)(in);
    const ThinkRig::Out out = rig.run(pet_think_cycle_of_life, in, 7, memory);
    EXPECT_NE(out.decision.kind, 6);
    EXPECT_EQ(out.memory, memory);
  }
}

TEST(PetThinkRules, DireWolfStepsBesideItsHero) {
  ThinkRig rig;
  // A fighting dire wolf that may not chase: the target is beyond aip4 from the hero. o is
  // distance(pet, hero); the step of w = min(|6 - o|, 8) goes away from the hero below 6.
  struct Case {
    const char* name;
    SubtilePoint hero;
    std::int32_t o;
    std::int32_t g;
    MinionDecision decision;
  };
  MinionDecision away = kind_only(0);
  away.x = 18;
  away.y = 20;
  MinionDecision toward = kind_only(0);
  toward.x = 24;
  toward.y = 20;
  MinionDecision diagonal = kind_only(0);
  diagonal.x = 22;
  diagonal.y = 22;
  const Case kCases[] = {
      {"o 4: 2 away", {30, 20}, 4, 20, away},
      {"o 10: 4 toward", {30, 20}, 10, 20, toward},
      {"o 9 diagonal: 1 + 1 grows to 2 + 2", {23, 23}, 9, 20, diagonal},
      {"g 10 waits", {30, 20}, 4, 10, idle(15)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PetThinkIn in = acting_input();
    in.points[kHeroSlot] = c.hero;
    in.gap_rows[kMinionSlot][kHeroSlot - 1] = c.o;
    in.edge_rows[kHeroSlot][kMinionSlot - 1] = c.g;
    in.nearest_present = 1;
    in.nearest_walk_line = 1;
    in.nearest_distance = 10;
    in.edge_rows[kHeroSlot][kNearestSlot - 1] = 40;
    in.aip = {5, 50, 50, 20, 60};
    in.skill1 = -1;
    const ThinkRig::Out out = rig.run(pet_think_dire_wolf, in, 7);
    EXPECT_EQ(out.decision.kind, c.decision.kind);
    EXPECT_EQ(out.decision.x, c.decision.x);
    EXPECT_EQ(out.decision.y, c.decision.y);
    EXPECT_EQ(out.decision.frames, c.decision.frames);
    EXPECT_EQ(out.rng, advanced(7, 0));
  }
}

TEST(PetThinkRules, ShadowWarriorFatigueAndPick) {
  ThinkRig rig;
  // Fatigue drops by aip4 + 1; below 0 or above 64 x cap it is 0.
  struct Fatigue {
    std::int32_t before;
    std::int32_t aip4;
    std::int32_t cap;
    std::int32_t after;
  };
  for (const Fatigue& c :
       {Fatigue{10, 3, 1, 6}, Fatigue{2, 3, 1, 0}, Fatigue{100, 0, 1, 0}, Fatigue{100, 0, 2, 99},
        Fatigue{100000, 0, 1000, 0}, Fatigue{16385, 0, 1000, 16384},
        Fatigue{-2147483647, 2147483647, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.before << " " << c.aip4 << " " << c.cap);
    PetThinkIn in = acting_input();
    in.aip[3] = c.aip4;
    in.aip8_hell = c.cap;
    in.shadow_skill_a = -1;
    in.nearest_present = 1;
    in.nearest_distance = 1;
    const ThinkRig::Out out = rig.run(pet_think_shadow_warrior, in, 7, {0, c.before, 0});
    EXPECT_EQ(out.memory[1], c.after);
  }
  // Two usable hand skills of no cost against a target out of reach: the first draw's low bit
  // picks, then the use check draws three times; the skill's delay sets counter 1.
  PetThinkIn in = acting_input();
  in.nearest_present = 1;
  in.nearest_distance = 3;
  in.aip = {5, 50, 50, 0, 60};
  in.hero_class = 6;
  in.shadow_skill_a = 60;
  in.shadow_skill_b = 61;
  in.skill_slots[0] = {0, 6, 1, 0, 0, 4, 0};
  in.skill_slots[1] = {60, 6, 1, 0, 0, 9, 30};
  in.skill_slots[2] = {61, 6, 1, 0, 0, 10, 60};
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    const bool first = (rules::Rng(seed).next() & 1) != 0;
    const ThinkRig::Out out = rig.run(pet_think_shadow_warrior, in, seed, {0, 1, 0});
    EXPECT_EQ(out.decision, skill_use(first ? 9 : 10, first ? 60 : 61, kTargetSlot));
    EXPECT_EQ(out.memory[0], 100 + (first ? 10 : 20) + 18);
    EXPECT_EQ(out.rng, advanced(seed, 4));
  }
  // A hand kind other than the hero's: both checks fail without a draw, the plain attack is
  // picked and its own entry is checked no further.
  in.skill_slots[1].char_class = 2;
  in.skill_slots[2].char_class = 2;
  const ThinkRig::Out plain = rig.run(pet_think_shadow_warrior, in, 5, {0, 1, 0});
  EXPECT_EQ(plain.decision, skill_use(4, 0, kTargetSlot));
  EXPECT_EQ(plain.rng, advanced(5, 1));
}

TEST(ShadowMayUse, ChecksInOrder) {
  ThinkRig rig;
  struct Case {
    const char* name;
    std::function<void(PetThinkIn&)> set;
    std::array<std::int32_t, 3> memory_in;
    bool result;
    std::array<std::int32_t, 3> memory_out;
    int draws;
  };
  const auto entry = [](PetThinkIn& in) {
    in.hero_class = 3;
    in.skill_slots[1] = {60, 3, 1, 10, 0, 9, 30};
  };
  const Case kCases[] = {
      {"another hand kind",
       [&](PetThinkIn& in) {
         entry(in);
         in.hero_class = 2;
       },
       {},
       false,
       {},
       0},
      {"not usable",
       [&](PetThinkIn& in) {
         entry(in);
         in.skill_slots[1].usable = 0;
       },
       {},
       false,
       {},
       0},
      {"a cost of 63 or more refuses after one draw",
       [&](PetThinkIn& in) {
         entry(in);
         in.skill_slots[1].mana_cost = 63;
       },
       {},
       false,
       {},
       1},
      {"too early", entry, {101, 1, 0}, false, {101, 1, 0}, 1},
      // Fatigue below the floor becomes it; below(1) and one more draw; 10 x 320 / 100 added.
      {"used: fatigue grows by cost x (320 - level) / (level + 100)",
       entry,
       {100, 0, 0},
       true,
       {100, 33, 0},
       3},
      {"a level of -100 adds nothing", entry, {0, 1, -100}, true, {0, 1, -100}, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PetThinkIn in = acting_input();
    c.set(in);
    bool result = false;
    const ThinkRig::Out out = rig.run(
        [&](PetThinkContext& ctx) { result = shadow_may_use(ctx, 60); }, in, 9, c.memory_in);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(out.memory, c.memory_out);
    EXPECT_EQ(out.rng, advanced(9, c.draws));
  }
  // A floor of 200 counts 128: fatigue 0 becomes 128, below(128) then decides against the
  // second percent draw.
  PetThinkIn in = acting_input();
  entry(in);
  in.aip8_nightmare = 200;
  rules::Rng probe(9);
  probe.next();
  const std::uint32_t b = probe.below(128);
  const bool expected = probe.next() % 100 >= b;
  bool result = !expected;
  const ThinkRig::Out out =
      rig.run([&](PetThinkContext& ctx) { result = shadow_may_use(ctx, 60); }, in, 9, {0, 0, 220});
  EXPECT_EQ(result, expected);
  EXPECT_EQ(out.memory[1], expected ? 128 + 10 * 100 / 320 : 128);
}

TEST(PetThinkRules, RowsHandedToThePlannerMatchItsOwnCall) {
  // Each row against the planner operation it names, run alone on the same rig and seed.
  ThinkRig rig;
  rig.f->fight.monsters.push_back(rig.f->fight.monsters.empty() ? Monster{}
                                                                : rig.f->fight.monsters[0]);
  Monster& foe = rig.f->fight.monsters.back();
  foe.motion.x = 26 * 65536 + 32768;
  foe.motion.y = 20 * 65536 + 32768;
  foe.life = 10;
  rig.slots[kNearestSlot] = static_cast<std::int32_t>(rig.f->fight.monsters.size() - 1);
  rig.slots[kTargetSlot] = rig.slots[kNearestSlot];
  const auto target = [](PetThinkIn& in) {
    in.nearest_present = 1;
    in.nearest_walk_line = 1;
    in.nearest_distance = 6;
    in.points[kNearestSlot] = {26, 20};
    in.points[kTargetSlot] = {26, 20};
    in.velocity = 4;
    in.run = 6;
  };
  struct Case {
    const char* name;
    Rule rule;
    std::function<void(PetThinkIn&)> set;
    std::function<void(PetThinkContext&)> planner;
  };
  const std::vector<Case> cases = {
      {"default beyond 28 keeps up running", pet_think_default,
       [](PetThinkIn& in) { in.gap_rows[kMinionSlot][kHeroSlot - 1] = 30; },
       [](PetThinkContext& c) { c.move(0, false, 100, 0); }},
      {"default chases out of reach with the run bonus and step limit 40", pet_think_default,
       [&](PetThinkIn& in) {
         target(in);
         in.aip[1] = 100;
       },
       [](PetThinkContext& c) {
         c.rng.next();
         c.request.speed_bonus = 50;
         c.request.path_b = 40;
         c.walk(0, 0, 2, kNearestSlot);
       }},
      {"raven beyond 28 keeps up at its run bonus", pet_think_raven,
       [&](PetThinkIn& in) {
         target(in);
         in.gap_rows[kMinionSlot][kHeroSlot - 1] = 30;
       },
       [](PetThinkContext& c) { c.move(0, false, 50, 0); }},
      {"wolf beyond aip5 runs after the hero", pet_think_wolf,
       [](PetThinkIn& in) {
         in.edge_rows[kHeroSlot][kMinionSlot - 1] = 61;
         in.skill2 = -1;
       },
       [](PetThinkContext& c) { c.move(0, true, 100, 0); }},
      {"wolf fighting out of reach runs at its target", pet_think_wolf,
       [&](PetThinkIn& in) {
         target(in);
         in.skill1 = -1;
         in.aip[1] = 0;
       },
       [](PetThinkContext& c) {
         c.follow(kNearestSlot, false, true, 6);
         c.request.speed_bonus = 50;
         c.chase(kNearestSlot);
       }},
      {"vines in town take what the planner offers", pet_think_vines,
       [](PetThinkIn& in) { in.in_town = 1; },
       [](PetThinkContext& c) {
         if (!c.follow(0, false, false, 6)) c.idle(50);
       }},
      {"vines step away from a busy second", pet_think_vines,
       [&](PetThinkIn& in) {
         target(in);
         in.target_present = 1;
         in.target_distance = 6;
         in.target_poisoned = 1;
       },
       [](PetThinkContext& c) {
         c.follow(kTargetSlot, false, false, 6);
         c.step_from_point(kTargetSlot, 20);
       }},
      {"cycle of life far from its hero warps", pet_think_cycle_of_life,
       [](PetThinkIn& in) { in.edge_rows[kMinionSlot][kHeroSlot - 1] = 60; },
       [](PetThinkContext& c) { c.move(3, false, 0, 6); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PetThinkIn in = acting_input();
    c.set(in);
    for (std::uint32_t seed : {3u, 8u}) {
      // Attacks left for the raven.
      const ThinkRig::Out by_rule = rig.run(c.rule, in, seed, {5, 0, 0});
      const ThinkRig::Out by_planner = rig.run(c.planner, in, seed, {5, 0, 0});
      EXPECT_EQ(by_rule.decision, by_planner.decision);
      EXPECT_EQ(by_rule.rng, by_planner.rng);
    }
  }
}

#ifdef __SANITIZE_ADDRESS__
constexpr std::uint32_t kSeedStep = 10;
#else
constexpr std::uint32_t kSeedStep = 1;
#endif

TEST(PetThinkRules, EverySeedTwiceGivesTheSameThink) {
  ThinkRig rig;
  PetThinkIn in = acting_input();
  in.nearest_present = 1;
  in.nearest_distance = 12;
  in.nearest_walk_line = 1;
  in.target_present = 1;
  in.target_distance = 12;
  in.corpse_present = 1;
  in.corpse_unit = 4;
  in.skill_value = 5;
  in.leash_twice = 40;
  in.walk_order = 1;
  in.spawn_point = {10, 10};
  in.walk_point = {25, 12};
  in.shadow_skill_a = 60;
  in.shadow_skill_b = 61;
  in.skill_slots[1] = {60, 0, 1, 1, 0, 9, 30};
  in.skill_slots[2] = {61, 0, 1, 1, 1, 10, 60};
  const Rule kRules[] = {pet_think_default,      pet_think_blade_creeper,   pet_think_cycle_of_life,
                         pet_think_death_sentry, pet_think_assassin_sentry, pet_think_hydra,
                         pet_think_vines,        pet_think_raven,           pet_think_wolf,
                         pet_think_dire_wolf,    pet_think_shadow_warrior};
  for (std::uint32_t seed = 0; seed < 1000; seed += kSeedStep) {
    for (Rule rule : kRules) {
      const std::array<std::int32_t, 3> memory{-1, -1, 0};
      const ThinkRig::Out a = rig.run(rule, in, seed, memory);
      const ThinkRig::Out b = rig.run(rule, in, seed, memory);
      ASSERT_EQ(a.decision, b.decision) << seed;
      ASSERT_EQ(a.memory, b.memory) << seed;
      ASSERT_EQ(a.rng, b.rng) << seed;
    }
  }
}

}  // namespace
}  // namespace krv::game
