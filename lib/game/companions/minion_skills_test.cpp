// The totem's think, the sentry charge and the small minion skill operations.
#include "game/companions/minion_skills.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game/companions/minion_test_scene.hpp"
#include "game/data/cof.hpp"
#include "game/monsters/anim_timing.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

using test::advanced;
using test::MoverScene;

MinionDecision of_kind(std::int32_t kind, std::int32_t frames = 0) {
  MinionDecision d;
  d.kind = kind;
  d.frames = frames;
  return d;
}

// A totem scene whose hero is far (gap 59): follow decides a stop through type 3 only when it is
// not engaged, and the warp and keep-up steps stay out unless a case lowers aip3 or aip4.
MoverScene totem_scene() {
  MoverScene s;
  s.follow.minion_y = 40 - 60;
  s.in.aip = {0, 0, 1000, 1000, 0};
  s.in.edge_rows[1][1] = 59;
  return s;
}

TEST(ThinkTotem, WithoutAFoeDrawsOnceAndFollowsUnengaged) {
  MoverScene s = totem_scene();
  MinionThink t = s.think();
  const rules::Rng before = t.rng;
  think_totem(t);
  EXPECT_EQ(t.rng, advanced(before, 1));
  EXPECT_EQ(t.decision, of_kind(3));
}

TEST(ThinkTotem, NearFoeInReachDrawsBeforeReacting) {
  struct Case {
    std::int32_t distance;
    int draws;
  };
  // At 25 the foe is not near: react without the step-away draw. At 24 the draw comes first;
  // aip1 0 never steps away. aip2 above every roll keeps it from being calm: not engaged.
  for (const Case c : {Case{25, 1}, Case{24, 2}}) {
    SCOPED_TRACE(c.distance);
    MoverScene s = totem_scene();
    s.in.nearest_present = 1;
    s.in.nearest_in_reach = 1;
    s.in.nearest_distance = c.distance;
    s.in.aip[1] = 100;
    MinionThink t = s.think();
    const rules::Rng before = t.rng;
    think_totem(t);
    EXPECT_EQ(t.rng, advanced(before, c.draws));
    EXPECT_EQ(t.decision, of_kind(3));
  }
}

TEST(ThinkTotem, CalmNearFoeEngagesAndMakesNoFollowDecision) {
  MoverScene s = totem_scene();
  s.in.nearest_present = 1;
  s.in.nearest_distance = 10;
  MinionThink t = s.think();
  think_totem(t);
  EXPECT_EQ(t.decision, of_kind(2, 25));  // engaged at gap 59: no follow, the idle ending
}

TEST(ThinkTotem, WarpsWhenTheHeroIsBeyondAip3) {
  for (const bool warped : {false, true}) {
    SCOPED_TRACE(warped);
    MoverScene s = totem_scene();
    s.in.aip[2] = 58;
    int calls = 0;
    s.planner.warp = [&] {
      ++calls;
      return warped;
    };
    MinionThink t = s.think();
    think_totem(t);
    EXPECT_EQ(calls, 1 + (warped ? 0 : 1));  // a failed warp is asked again by type 3
    EXPECT_EQ(t.decision, of_kind(2, 25));
  }
}

TEST(ThinkTotem, KeepsUpWithAMovingHeroBeyondAip4) {
  MoverScene s = totem_scene();
  s.in.aip[3] = 10;
  s.in.hero_motion = 3;
  s.follow.hero_motion = 3;
  s.follow.minion_y = 30;
  s.follow.walk_target_y = 50;
  MinionThink t = s.think();
  const rules::Rng before = t.rng;
  think_totem(t);
  EXPECT_EQ(t.rng, advanced(before, 1));
  EXPECT_EQ(t.decision.kind, 0);
  EXPECT_EQ(t.decision.speed_bonus, 60);
  EXPECT_EQ(t.decision.path_b, 40);
}

TEST(SentryCharge, CountsItsShotsInThinkMemory) {
  struct Case {
    const char* name;
    bool town;
    std::int32_t count;
    std::int32_t skill1;
    std::int32_t value;
    bool use;
    bool dies;
    std::int32_t after;
  };
  const Case cases[] = {
      {"first call takes the skill value", false, -1, 10, 4, true, false, 3},
      {"a first skill above 399 dies at once", false, -1, 400, 4, false, true, -1},
      {"one shot left fires to 0", false, 1, 10, 4, true, false, 0},
      {"no shot left dies", false, 0, 10, 4, true, true, 0},
      {"not used keeps the count", false, 2, 10, 4, false, false, 2},
      {"a first value of 0 dies", false, -1, 10, 0, true, true, 0},
      {"in a town it dies at once", true, 5, 10, 4, true, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoverScene s;
    s.in.in_town = c.town ? 1 : 0;
    s.in.skill1 = c.skill1;
    s.in.skill_value = c.value;
    s.memory[1] = c.count;
    MinionThink t = s.think();
    EXPECT_EQ(t.sentry_charge(c.use), c.dies);
    EXPECT_EQ(s.memory[1], c.after);
    EXPECT_EQ(t.decision, c.dies ? of_kind(8) : MinionDecision{});
  }
}

TEST(SkillMeetsPet, RefusesTheMinionsOwnTypeAndPetType) {
  rules::Skill plain;
  rules::Skill summons_own;
  summons_own.summon = "Totem";
  rules::Skill summons_other = summons_own;
  summons_other.summon = "Vines";
  rules::Skill same_pet_type = summons_other;
  same_pet_type.pettype = "totem";
  rules::Skill summoning;
  summoning.pettype = "totem";
  MonStatsRow minion;
  minion.id = "Totem";
  struct Case {
    const char* name;
    const rules::Skill* row;
    const MonStatsRow* minion;
    const rules::Skill* summoning;
    bool fits;
  };
  const Case cases[] = {
      {"no row", nullptr, &minion, &summoning, false},
      {"summons nothing", &plain, &minion, &summoning, true},
      {"summons the minion's own type", &summons_own, &minion, &summoning, false},
      {"summons another type", &summons_other, &minion, &summoning, true},
      {"same pet type as the summoning skill", &same_pet_type, &minion, &summoning, false},
      {"no summoning row matches nothing", &same_pet_type, &minion, nullptr, true},
      {"no minion row", &summons_own, nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(skill_meets_pet(c.row, c.minion, c.summoning), c.fits);
  }
}

TEST(SkillClassIndex, ByExactClassCode) {
  struct Case {
    const char* code;
    std::int32_t index;
  };
  for (const Case c : {Case{"ama", 0}, Case{"sor", 1}, Case{"ass", 6}, Case{"", 7}, Case{"AMA", 7},
                       Case{"dru ", 7}}) {
    SCOPED_TRACE(c.code);
    rules::Skill row;
    row.charclass = c.code;
    EXPECT_EQ(skill_class_index(&row), c.index);
  }
  EXPECT_EQ(skill_class_index(nullptr), 7);
}

TEST(ShadowSkillLevel, FromThinkMemoryAndTheHeroLevel) {
  MoverScene s;
  struct Case {
    std::int32_t memory;
    std::int32_t hero_level;
    bool hook;
    std::int32_t level;
  };
  const Case cases[] = {{0, 0, true, 1},   {9, 4, true, 5},
                        {0, 0, false, 1},  {30, 0, false, 10},
                        {-30, 2, true, 1}, {2147483647, 2147483647, true, 715827882 + 1073741823}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.memory << " " << c.hero_level);
    s.pet->kind_counters[2] = c.memory;
    s.f->fight.skill_level_hook = nullptr;
    if (c.hook) s.f->fight.skill_level_hook = [&](std::int32_t) { return c.hero_level; };
    EXPECT_EQ(shadow_skill_level(s.f->fight, *s.pet, 7), c.level);
  }
}

// A minion class whose first skill plays a sequence of seven frames.
struct SequenceScene : MoverScene {
  SequenceScene() {
    rules::Skill row =
        test::skill_row(static_cast<std::int32_t>(f->game.skills.rows.size()), "Strike", 0, 52);
    skill = row.id;
    f->game.skills.rows.push_back(row);
    f->game.skills.name_index["Strike"] = skill;
    MonStatsRow& cls = f->game.mon_stats[0];
    cls.skill[1] = "Strike";
    cls.skill_mode[1] = "strike seq";
    std::vector<SequenceFrame> frames(7);
    for (auto& fr : frames) fr.mode = "S1";
    f->game.monster_sequences["strike seq"] = frames;
    pet->skill_in_use = skill;
    test::unit_cof_entry(f->game, pet->monster.graphics, "SQ").anim_speed = 200;
  }
  std::int32_t skill = 0;
};

TEST(PetSkillStart, SevenFramesAtRate200End360MsLater) {
  SequenceScene s;
  ASSERT_EQ(anim_rate(s.f->game, s.pet->monster, "SQ"), 200);
  s.pet->sequence_frame = 4;
  s.f->fight.pet_skill_start(*s.pet, 1000);
  EXPECT_EQ(s.pet->sequence.size(), 7u);
  EXPECT_EQ(s.pet->sequence_rate, 200);
  EXPECT_EQ(s.pet->sequence_frame, 0);
  EXPECT_EQ(s.pet->monster.mode_end_tick, 1360u);
}

TEST(PetSkillStart, OtherSkillsOnlyClearTheSequence) {
  struct Case {
    const char* name;
    std::int32_t dofunc;
    bool known_skill;
    const char* mode;
  };
  const Case cases[] = {{"do function 53", 53, true, "strike seq"},
                        {"no skill in use", 52, false, "strike seq"},
                        {"no such sequence", 52, true, "missing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SequenceScene s;
    s.f->game.skills.rows[static_cast<std::size_t>(s.skill)].srvdofunc = c.dofunc;
    s.f->game.mon_stats[0].skill_mode[1] = c.mode;
    if (!c.known_skill) s.pet->skill_in_use = -1;
    s.pet->sequence = s.f->game.monster_sequences["strike seq"];
    s.pet->monster.mode_end_tick = 77;
    s.pet->sequence_rate = 9;
    s.f->fight.pet_skill_start(*s.pet, 1000);
    EXPECT_TRUE(s.pet->sequence.empty());
    EXPECT_EQ(s.pet->monster.mode_end_tick, 77u);
    EXPECT_EQ(s.pet->sequence_rate, 9);
  }
}

TEST(BladeLaunch, OneMissileOfTheFirstSkillAtTheMinionsTileCentre) {
  struct Case {
    const char* name;
    const char* skill;
    const char* missile;
    bool launches;
  };
  const Case cases[] = {{"launches", "Creep", "blade", true},
                        {"no first skill row", "Nothing", "blade", false},
                        {"no missile row", "Creep", "other", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoverScene s;
    rules::Skill row =
        test::skill_row(static_cast<std::int32_t>(s.f->game.skills.rows.size()), "Creep", 0, 0);
    row.srvmissilea = "blade";
    s.f->game.skills.name_index["Creep"] = row.id;
    s.f->game.skills.rows.push_back(row);
    s.f->game.missiles[c.missile] = MissilesRow{};
    s.f->game.mon_stats[0].skill[0] = c.skill;
    s.pet->summoning_level = 0;
    s.f->fight.new_missiles.clear();
    s.f->fight.blade_launch(*s.pet, 400);
    ASSERT_EQ(s.f->fight.new_missiles.size(), c.launches ? 1u : 0u);
    if (!c.launches) continue;
    const Missile& m = s.f->fight.new_missiles.front();
    EXPECT_FLOAT_EQ(m.x, 40.5f / 5.0f);
    EXPECT_FLOAT_EQ(m.y, 20.5f / 5.0f);
    EXPECT_EQ(m.owner_hero, s.pet->monster.id);
    EXPECT_EQ(m.level, 1);
  }
}

}  // namespace
}  // namespace krv::game
