// The skill effects of a monster's action events on a missile and class fixture: missile counts
// and fields, spawns, curses and the generator words they move.
#include "game/monsters/skill_events.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/directions.hpp"
#include "game/monsters/monster_sequences.hpp"
#include "game/monsters/think_context.hpp"
#include "support/ascii_level.hpp"
#include "support/monster_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kTick = 8000;

struct Event {
  Event() : level(test::floor_level(20, 20)) {
    game.missiles["orb"] = MissilesRow{};
    game.missiles["orb"].range = 24;
    game.missiles["shafire3"] = MissilesRow{};
    game.monster_sequences["seq"] = {{"S1", 0, 0}, {"S1", 1, 1}};
    monster.class_id = test::kPlainClass;
    monster.id = 7;
    monster.motion.x = fixed_from_subtile(40);
    monster.motion.y = fixed_from_subtile(40);
    monster.life = 30;
    monster.stats.life = 30;
    monsters.push_back(monster);
    foes.resize(1);
    foes[0].x = subtile_centre(40 + 9);
    foes[0].y = subtile_centre(40);
    foes[0].foe_id = 1;
  }
  // Gives the monster skill id 3 with the do-function, named, with or without a sequence.
  rules::Skill& skill(std::string_view name, std::int32_t dofunc, bool sequence) {
    game.skills.rows.resize(4);
    rules::Skill& s = game.skills.rows[3];
    s.id = 3;
    s.skill = std::string(name);
    s.srvdofunc = dofunc;
    s.srvmissilea = "orb";
    game.skills.name_index[std::string(name)] = 3;
    MonStatsRow& row = game.mon_stats[test::kPlainClass];
    row.skill[0] = std::string(name);
    row.skill_mode[0] = sequence ? "seq" : "";
    monsters[0].skill = 3;
    return s;
  }
  EventStep step() {
    EventStep e;
    e.game = &game;
    e.level = &level.level;
    e.monster = &monsters[0];
    e.foes = foes;
    e.fight_rng = &fight_rng;
    e.spawn_rng = &spawn_rng;
    e.tick = kTick;
    e.crowd = &crowd;
    e.missiles = &missiles;
    e.monsters = monsters;
    e.new_monsters = new_monsters;
    e.room_states = room_states;
    e.target = &foes[0];
    const TileSpot at = spot_from_fixed(monsters[0].motion.x, monsters[0].motion.y);
    e.dx = foes[0].x - at.x;
    e.dy = foes[0].y - at.y;
    e.distance = std::hypot(e.dx, e.dy);
    return e;
  }
  Monster& m() { return monsters[0]; }

  GameData game = test::make_monster_game();
  test::AsciiLevel level;
  Crowd crowd;
  Monster monster;
  std::vector<Monster> monsters;
  std::vector<Foe> foes;
  std::vector<Missile> missiles;
  std::vector<Monster>* new_monsters = nullptr;
  Spawning::LevelState* room_states = nullptr;
  rules::Rng fight_rng{11};
  rules::Rng spawn_rng{12};
};

TEST(MonsterSkillEvent, ArcaneTowerFires64AndAimsRoundTheCircle) {
  Event e;
  e.skill("ArcaneTower", 0, true);
  EXPECT_TRUE(monster_skill_event(e.step()));
  ASSERT_EQ(e.missiles.size(), 64u);
  EXPECT_TRUE(e.m().seq_event_done);
  // k = 16 aims at (0, 30) sub-tiles from the monster.
  ASSERT_TRUE(e.missiles[16].aim_point.has_value());
  EXPECT_FLOAT_EQ(e.missiles[16].aim_point->x, subtile_centre(40));
  EXPECT_FLOAT_EQ(e.missiles[16].aim_point->y, subtile_centre(70));
  // The fixed circle is 30 cos and 30 sin truncated.
  for (std::size_t k = 0; k < 64; ++k) {
    const double a = 2.0 * std::numbers::pi * static_cast<double>(k) / 64.0;
    EXPECT_FLOAT_EQ(e.missiles[k].aim_point->x,
                    subtile_centre(40 + static_cast<std::int32_t>(30.0 * std::cos(a))));
    EXPECT_FLOAT_EQ(e.missiles[k].aim_point->y,
                    subtile_centre(40 + static_cast<std::int32_t>(30.0 * std::sin(a))));
  }
  // A target that cannot be attacked gets nothing, but the event is taken.
  Event n;
  n.skill("ArcaneTower", 0, true);
  n.foes[0].can_be_attacked = false;
  EXPECT_TRUE(monster_skill_event(n.step()));
  EXPECT_TRUE(n.missiles.empty());
}

TEST(MonsterSkillEvent, TentaclesDrawFourThenTwoPerTentacle) {
  Event e;
  e.skill("Tentacles", 140, false);
  e.game.mon_stats_ids["rovotentacle1"] = test::kWalkerClass;
  e.game.mon_stats_ids["rovotentacle2"] = test::kWalkerClass;
  std::vector<Monster> made;
  e.new_monsters = &made;
  rules::Rng expect = e.m().rng;
  const std::uint32_t n = 0 + expect.next() % 3 + 2;
  expect.below(2);
  expect.below(24);
  expect.below(24);
  for (std::uint32_t k = 0; k < n; ++k) {
    expect.next();
    expect.next();
  }
  rules::Rng spawn = e.spawn_rng;
  for (std::uint32_t k = 0; k < n; ++k) spawn.next();
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_EQ(made.size(), n);
  EXPECT_EQ(e.m().rng, expect);
  EXPECT_EQ(e.spawn_rng, spawn);
  for (const Monster& t : made) {
    EXPECT_EQ(t.mode, "A1");
    EXPECT_TRUE(t.has_target);
  }
  // Without a list: the four draws only.
  Event q;
  q.skill("Tentacles", 140, false);
  rules::Rng only = q.m().rng;
  only.next();
  only.below(2);
  only.below(24);
  only.below(24);
  EXPECT_TRUE(monster_skill_event(q.step()));
  EXPECT_EQ(q.m().rng, only);
  EXPECT_EQ(q.spawn_rng, rules::Rng{12});
}

TEST(MonsterSkillEvent, SplitKillsTheCasterInEveryCase) {
  Event e;
  e.skill("Split", 84, true);
  e.game.mon_stats[test::kPlainClass].spawn = "nobody";
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_EQ(e.m().life, 0);
  EXPECT_FALSE(e.m().seq_event_done);
}

TEST(MonsterSkillEvent, NestWithoutASpotStillClearsItsBusyFlag) {
  Event e;
  e.skill("Nest", 0, true);
  std::vector<Monster> made;
  e.new_monsters = &made;
  e.game.mon_stats[test::kPlainClass].spawn = e.game.mon_stats[test::kWalkerClass].id;
  e.game.mon_stats_ids[e.game.mon_stats[test::kWalkerClass].id] = test::kWalkerClass;
  e.m().leap_flag = true;
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_FALSE(e.m().leap_flag);
  EXPECT_TRUE(made.empty());
}

TEST(MonsterSkillEvent, MaulLastsByDistance) {
  // Range 24: distance 9 gives 24 / 2 + 9 = 21 frames, distance 12 gives 24.
  for (const auto& [d, frames] : {std::pair{9, 21u}, std::pair{12, 24u}}) {
    SCOPED_TRACE(d);
    Event e;
    e.skill("Maul", 136, true);
    e.foes[0].x = subtile_centre(40 + d);
    EXPECT_TRUE(monster_skill_event(e.step()));
    ASSERT_EQ(e.missiles.size(), 1u);
    EXPECT_EQ(e.missiles[0].end_tick, kTick + frames * 40);
    EXPECT_FLOAT_EQ(e.missiles[0].x, subtile_centre(40 + d));
    EXPECT_EQ(e.missiles[0].vx, 0.0f);
  }
}

TEST(MonsterSkillEvent, RandomCurseDrawsOnceAndCursesHeroesNearTheTarget) {
  Event e;
  e.skill("Curse", 112, false);
  e.game.skills.rows.resize(100);
  rules::Skill& curse = e.game.skills.rows[72];
  curse.id = 72;
  e.foes.resize(2);
  e.foes[1].x = e.foes[0].x + 0.2f;
  e.foes[1].y = e.foes[0].y;
  e.foes[1].foe_id = 2;
  rules::Rng expect = e.m().rng;
  const std::uint32_t k = expect.below(5);
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_EQ(e.m().rng, expect);
  const std::int32_t ids[] = {66, 72, 82, 87, 91};
  // A radius of 0 (an unknown or empty formula) still takes the target's own sub-tile.
  EXPECT_EQ(e.foes[0].curse_skill, ids[k]);
  EXPECT_EQ(e.foes[0].curse_index, static_cast<std::int32_t>(k));
}

TEST(MonsterSkillEvent, VolleysAndNamedMissiles) {
  Event e;
  rules::Skill& s = e.skill("Volley", 17, false);
  (void)s;
  EXPECT_TRUE(monster_skill_event(e.step()));
  ASSERT_EQ(e.missiles.size(), 1u);  // max(1, 0)
  EXPECT_EQ(e.missiles[0].volley_index, 0);

  Event v;
  v.skill("Volley", 102, false);
  EXPECT_TRUE(monster_skill_event(v.step()));
  EXPECT_TRUE(v.missiles.empty());  // n = 0 fires nothing

  // Trailing digits and the row's TransLvl make the name.
  Event t;
  rules::Skill& n = t.skill("Named", 85, true);
  n.srvmissilea = "orb7";
  t.game.mon_stats[test::kPlainClass].trans_lvl = 2;
  t.game.missiles["orb9"] = MissilesRow{};
  EXPECT_TRUE(monster_skill_event(t.step()));
  ASSERT_EQ(t.missiles.size(), 1u);
  EXPECT_EQ(t.missiles[0].row, &t.game.missiles["orb9"]);
  EXPECT_TRUE(t.m().seq_event_done);
}

TEST(MonsterSkillEvent, PlainSkillsLeaveTheEventToTheMeleeHit) {
  Event e;
  e.skill("Nothing", 0, false);
  e.game.skills.rows[3].srvmissilea.clear();
  EXPECT_FALSE(monster_skill_event(e.step()));
  Event none;
  none.m().skill = -1;
  EXPECT_FALSE(monster_skill_event(none.step()));
  Event huge;
  huge.m().skill = 2147483647;
  EXPECT_FALSE(monster_skill_event(huge.step()));
}

TEST(MonsterSkillEvent, ACorpseExplodesOnce) {
  Event e;
  e.skill("CorpseExplosion", 55, false);
  Monster corpse = e.monster;
  corpse.id = 8;
  corpse.life = 0;
  corpse.mode = "DD";
  corpse.motion.x = fixed_from_subtile(49);
  e.monsters.push_back(corpse);
  e.m().skill_target_monster = 1;
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_TRUE(e.monsters[1].corpse_used);
  // A radius of 0 reaches only the corpse's own sub-tile, where the hero stands.
  EXPECT_TRUE(e.foes[0].hit_flag);
  e.foes[0].hit_flag = false;
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_FALSE(e.foes[0].hit_flag);
  // A skill target outside the span is no corpse.
  Event out;
  out.skill("CorpseExplosion", 55, false);
  out.m().skill_target_monster = 5;
  EXPECT_TRUE(monster_skill_event(out.step()));
  EXPECT_FALSE(out.foes[0].hit_flag);
}

rules::CalcProgram number(const GameData& game, std::string_view text) {
  return rules::compile_calc(text, game.skills.calc_names, nullptr);
}

TEST(MonsterSkillEvent, MissileRingFiresTheEvenSlotsThenEveryVthFromOne) {
  struct Case {
    const char* v;
    std::vector<std::size_t> slots;
  };
  const Case cases[] = {
      {"0", {0, 2, 4, 6, 8, 10, 12, 14}},
      {"1", {0, 2, 4, 6, 8, 10, 12, 14}},
      {"4", {0, 2, 4, 6, 8, 10, 12, 14, 1, 5, 9, 13}},
      // The second set takes the row's second speed even on an even slot.
      {"3", {0, 2, 4, 6, 8, 10, 12, 14, 1, 4, 7, 10, 13}},
  };
  // clang-format off
  const std::array<std::array<float, 2>, 16> ring{{
      {0, 2},  {1, 2},   {2, 2},   {2, 1},   {2, 0},  {2, -1}, {2, -2}, {1, -2},
      {0, -2}, {-1, -2}, {-2, -2}, {-2, -1}, {-2, 0}, {-2, 1}, {-2, 2}, {-1, 2},
  }};
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    Event e;
    rules::Skill& s = e.skill("Ring", 99, false);
    s.calc[1] = number(e.game, c.v);
    e.game.missiles["orb"].param = {8, 4, 0, 0};
    EXPECT_TRUE(monster_skill_event(e.step()));
    ASSERT_EQ(e.missiles.size(), c.slots.size());
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
      SCOPED_TRACE(i);
      const auto [ox, oy] = ring[c.slots[i]];
      // (Param << 6) * 75 / 100 in whole units, then 5 / 4096 a tile per frame.
      const float speed = (i < 8 ? 384.0f : 192.0f) * 5.0f / 4096.0f;
      const float len = std::sqrt(ox * ox + oy * oy);
      EXPECT_FLOAT_EQ(e.missiles[i].vx, ox / len * speed);
      EXPECT_FLOAT_EQ(e.missiles[i].vy, oy / len * speed);
    }
  }
  // Without the missile row nothing is fired.
  Event none;
  none.skill("Ring", 99, false).srvmissilea = "unknown";
  EXPECT_TRUE(monster_skill_event(none.step()));
  EXPECT_TRUE(none.missiles.empty());
}

TEST(MonsterSkillEvent, CryForHelpMarksTheTargetAndCallsTheGroup) {
  Event e;
  rules::Skill& s = e.skill("Cry", 128, false);
  s.srvoverlay = "call";
  s.calc[0] = number(e.game, "6");
  e.game.overlays["zero"] = OverlayRow{};
  e.game.overlays["call"] = OverlayRow{};
  e.game.overlay_rows = {&e.game.overlays["zero"], &e.game.overlays["call"]};
  e.m().group_id = 5;
  // The caster, a live group mate, a dead one, another group, and one whose index is the group.
  for (const auto& [group, life] : {std::pair{5, 10}, std::pair{5, 0}, std::pair{4, 10},
                                    std::pair{9, 10}, std::pair{9, 10}, std::pair{9, 10}}) {
    Monster other = e.monster;
    other.group_id = group;
    other.life = life;
    e.monsters.push_back(other);
  }
  EXPECT_TRUE(monster_skill_event(e.step()));
  const std::vector<bool> called{true, true, false, false, false, true, false};
  for (std::size_t i = 0; i < e.monsters.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e.monsters[i].ai_var4 == 1, called[i]);
    if (!called[i]) continue;
    EXPECT_EQ(e.monsters[i].help_foe, 1);
    EXPECT_EQ(e.monsters[i].help_end_frame, 6 + static_cast<std::int32_t>(kTick / 40));
  }
  // A hero keeps the overlay's position; a monster gets it at the front of its list, once.
  EXPECT_EQ(e.foes[0].overlay_value, 1);
  e.foes[0].monster = &e.monsters[3];
  e.monsters[3].overlays = {{7, 10}, {1, 20}};
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_EQ(e.monsters[3].overlays, (std::vector<rules::RunningOverlay>{{1, kTick}, {7, 10}}));

  // The overlay at position 0 counts as not found; the call still goes out.
  Event first;
  rules::Skill& f = first.skill("Cry", 128, false);
  f.srvoverlay = "zero";
  first.game.overlays["zero"] = OverlayRow{};
  first.game.overlay_rows = {&first.game.overlays["zero"]};
  EXPECT_TRUE(monster_skill_event(first.step()));
  EXPECT_EQ(first.foes[0].overlay_value, -1);
  EXPECT_EQ(first.m().ai_var4, 1);  // no group: its own index
  EXPECT_EQ(first.m().help_end_frame, 1 + static_cast<std::int32_t>(kTick / 40));
}

TEST(MonsterSkillEvent, AnImpMountsAndLeavesItsBeast) {
  constexpr std::int32_t kBeast = test::kWalkerClass;
  auto scene = [](Event& e) {
    e.skill("Mount", 129, false);
    e.game.mon_stats[test::kPlainClass].base_id = 492;
    e.game.mon_stats[test::kPlainClass].small = true;
    e.game.mon_stats[kBeast].base_id = 435;
    Monster beast = e.monster;
    beast.class_id = kBeast;
    beast.motion.x = fixed_from_subtile(46);
    beast.motion.y = fixed_from_subtile(44);
    e.monsters.push_back(beast);
    e.m().skill_target_monster = 1;
  };
  Event e;
  scene(e);
  rules::Rng expect = e.m().rng;
  const std::int32_t side = random_side(expect, true, false);
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_TRUE(e.m().attached);
  EXPECT_EQ(e.m().linked_unit, 1);
  EXPECT_EQ(e.monsters[1].linked_unit, 0);
  EXPECT_EQ(e.m().think_mode, 16);
  EXPECT_EQ(e.m().ride_side, side);
  EXPECT_EQ(e.m().rng, expect);
  EXPECT_EQ(e.m().motion.x, e.monsters[1].motion.x);
  EXPECT_EQ(e.m().motion.y, e.monsters[1].motion.y);

  // Attached, it gets off beside its skill target: healthy it thinks again, weak it dies.
  for (const auto& [life, dies] : {std::pair{5, false}, std::pair{2, true}}) {
    SCOPED_TRACE(life);
    Event off;
    scene(off);
    ASSERT_TRUE(monster_skill_event(off.step()));
    ASSERT_TRUE(off.m().attached);
    off.m().life = life;
    off.m().stats.life = 30;  // 9 percent of 30 is 2.7
    off.m().skill_target_x = 44;
    off.m().skill_target_y = 44;
    EXPECT_TRUE(monster_skill_event(off.step()));
    EXPECT_FALSE(off.m().attached);
    EXPECT_EQ(off.m().linked_unit, -1);
    EXPECT_EQ(off.monsters[1].linked_unit, -1);
    EXPECT_EQ(off.m().life, dies ? 0 : life);
    EXPECT_EQ(off.m().mode, std::string_view(dies ? "DT" : "NU"));
    if (!dies) {
      EXPECT_EQ(off.m().think_mode, 0);
    }
    EXPECT_NE(off.m().motion.x, e.monsters[1].motion.x);
  }

  // A beast of another kind, one already ridden, or a rider of another kind: nothing, no draw.
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    Event no;
    scene(no);
    if (variant == 0) no.game.mon_stats[kBeast].base_id = 436;
    if (variant == 1) no.monsters[1].linked_unit = 4;
    if (variant == 2) no.game.mon_stats[test::kPlainClass].base_id = 491;
    const rules::Rng before = no.m().rng;
    EXPECT_TRUE(monster_skill_event(no.step()));
    EXPECT_FALSE(no.m().attached);
    EXPECT_EQ(no.m().think_mode, 0);
    EXPECT_EQ(no.m().rng, before);
  }

  // Without a candidate it goes to the nearest free spot of its skill target.
  Event alone;
  alone.skill("Mount", 129, false);
  alone.m().skill_target_x = 52;
  alone.m().skill_target_y = 41;
  EXPECT_TRUE(monster_skill_event(alone.step()));
  EXPECT_EQ(subtile_of_fixed(alone.m().motion.x), 52);
  EXPECT_EQ(subtile_of_fixed(alone.m().motion.y), 41);
}

TEST(MonsterSkillEvent, AWhipTurnsAMinionOrGivesItABloodlust) {
  constexpr std::int32_t kMinion = test::kWalkerClass;
  auto scene = [](Event& e, std::string_view chance) {
    rules::Skill& s = e.skill("Whip", 131, false);
    s.calc[0] = number(e.game, chance);
    s.auralencalc = number(e.game, "7");
    s.summon = "suicide";
    s.summode = "S1";
    e.game.mon_stats[kMinion].base_id = 453;
    e.game.mon_stats_ids["suicide"] = test::kPlainClass;
    Monster minion = e.monster;
    minion.class_id = kMinion;
    minion.id = 9;
    e.monsters.push_back(minion);
    e.m().skill_target_monster = 1;
  };
  // Chance 0: the draw always passes and the minion turns, keeping its id and place.
  Event e;
  scene(e, "0");
  rules::Rng expect = e.m().rng;
  expect.below(100);
  const std::int32_t x = e.monsters[1].motion.x;
  EXPECT_TRUE(monster_skill_event(e.step()));
  EXPECT_EQ(e.m().rng, expect);
  EXPECT_EQ(e.monsters[1].class_id, test::kPlainClass);
  EXPECT_EQ(e.monsters[1].id, 9);
  EXPECT_EQ(e.monsters[1].motion.x, x);
  EXPECT_TRUE(e.monsters[1].has_target);
  EXPECT_EQ(e.monsters[1].mode, "S1");

  // Chance 100 never passes, and a minion already whipped is not turned: both get the state.
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    Event b;
    scene(b, variant == 0 ? "100" : "0");
    rules::Rng draws = b.m().rng;
    draws.below(100);
    if (variant == 1) {
      b.monsters[1].curse_skill = 3;
      b.monsters[1].curse_end = kTick + 1;
    }
    EXPECT_TRUE(monster_skill_event(b.step()));
    EXPECT_EQ(b.m().rng, draws);
    EXPECT_EQ(b.monsters[1].class_id, kMinion);
    const std::vector<SkillEffect> states = b.monsters[1].effect_list();
    const bool lust = std::any_of(states.begin(), states.end(), [](const SkillEffect& one) {
      return one.skill == 3 && one.end_tick == kTick + 7 * 40;
    });
    EXPECT_TRUE(lust);
  }

  // A dead minion, or none inside the span, is left alone.
  Event dead;
  scene(dead, "0");
  dead.monsters[1].life = 0;
  const rules::Rng before = dead.m().rng;
  EXPECT_TRUE(monster_skill_event(dead.step()));
  EXPECT_EQ(dead.m().rng, before);
  EXPECT_EQ(dead.monsters[1].class_id, kMinion);
  dead.m().skill_target_monster = 7;
  EXPECT_TRUE(monster_skill_event(dead.step()));
}

// One populated room over tiles 2..9 round the caster (sub-tile 40) and its target (49).
struct RoomEvent : Event {
  RoomEvent() {
    test::add_room(level.level, 2, 2, 8, 8);
    state.populated = {true};
    state.room_rngs = {rules::Rng(77)};
    room_states = &state;
    new_monsters = &made;
  }
  Spawning::LevelState state;
  std::vector<Monster> made;
};

TEST(MonsterSkillEvent, ASummonTakesARoomSpotAndOneSpawnStep) {
  const std::string walker = test::make_monster_game().mon_stats[test::kWalkerClass].id;
  RoomEvent e;
  e.skill("Summon", 135, false);
  MonStatsRow& row = e.game.mon_stats[test::kPlainClass];
  row.spawn = walker;
  row.spawnmode = "S1";
  e.game.mon_stats_ids[walker] = test::kWalkerClass;
  rules::Rng spawn = e.spawn_rng;
  spawn.next();
  EXPECT_TRUE(monster_skill_event(e.step()));
  ASSERT_EQ(e.made.size(), 1u);
  EXPECT_EQ(e.made[0].class_id, test::kWalkerClass);
  EXPECT_TRUE(e.made[0].has_target);
  EXPECT_TRUE(e.made[0].no_experience);
  EXPECT_TRUE(e.made[0].no_loot);
  EXPECT_EQ(e.made[0].mode, "S1");
  EXPECT_EQ(e.spawn_rng, spawn);
  EXPECT_NE(e.state.room_rngs[0], rules::Rng(77));

  // A rider without a spawn name falls back on monster id 906's class, without the spawn mode.
  RoomEvent r;
  r.skill("Summon", 135, false);
  r.game.mon_stats[test::kPlainClass].ai = "Riderevaz";
  r.game.mon_stats[test::kPlainClass].spawnmode = "S1";
  r.game.monster_classes.resize(907, -1);
  r.game.monster_classes[906] = test::kWalkerClass;
  EXPECT_TRUE(monster_skill_event(r.step()));
  ASSERT_EQ(r.made.size(), 1u);
  EXPECT_EQ(r.made[0].class_id, test::kWalkerClass);
  EXPECT_NE(r.made[0].mode, "S1");

  // An unpopulated room has no spot: nothing is made and no generator moves.
  RoomEvent empty;
  empty.skill("Summon", 135, false);
  empty.game.mon_stats[test::kPlainClass].spawn = walker;
  empty.game.mon_stats_ids[walker] = test::kWalkerClass;
  empty.state.populated = {false};
  const rules::Rng spawn_before = empty.spawn_rng;
  EXPECT_TRUE(monster_skill_event(empty.step()));
  EXPECT_TRUE(empty.made.empty());
  EXPECT_EQ(empty.spawn_rng, spawn_before);
}

TEST(MonsterSkillEvent, FourMinionsFollowTheFirstByItsListIndex) {
  auto scene = [](RoomEvent& e) {
    e.skill("Minions", 104, false);
    e.game.mon_stats.resize(344, e.game.mon_stats[test::kPlainClass]);
    e.game.monster_looks.resize(344, e.game.monster_looks[test::kPlainClass]);
    e.made.resize(2);                  // two monsters made earlier in the step
    e.foes[0].x = subtile_centre(45);  // its four corners lie inside the room
  };
  RoomEvent e;
  scene(e);
  rules::Rng spawn = e.spawn_rng;
  for (int k = 0; k < 4; ++k) spawn.next();
  EXPECT_TRUE(monster_skill_event(e.step()));
  ASSERT_EQ(e.made.size(), 6u);
  for (std::size_t j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(e.made[2 + j].class_id, 340 + static_cast<std::int32_t>(j));
    EXPECT_EQ(e.made[2 + j].leader, j == 0 ? -1 : 2);
  }
  EXPECT_EQ(e.spawn_rng, spawn);

  // Not in towns; and without the first minion's class none follows.
  RoomEvent town;
  scene(town);
  town.level.level.id = 1;
  EXPECT_TRUE(monster_skill_event(town.step()));
  EXPECT_EQ(town.made.size(), 2u);
  RoomEvent first;
  scene(first);
  first.game.mon_stats.resize(340);
  first.game.monster_looks.resize(340);
  EXPECT_TRUE(monster_skill_event(first.step()));
  EXPECT_EQ(first.made.size(), 2u);
}

TEST(MonsterSkillEvent, WithoutANewMonsterListNothingIsSpawned) {
  struct Case {
    const char* name;
    std::int32_t dofunc;
    bool sequence;
  };
  const Case cases[] = {{"Summon", 135, false}, {"Tentacles", 140, false}, {"Minions", 104, false},
                        {"Raise", 144, false},  {"Split", 84, true},       {"Beside", 87, true},
                        {"Nest", 0, true}};
  const std::string walker = test::make_monster_game().mon_stats[test::kWalkerClass].id;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoomEvent e;
    e.new_monsters = nullptr;
    rules::Skill& s = e.skill(c.name, c.dofunc, c.sequence);
    s.summon = walker;
    e.game.mon_stats[test::kPlainClass].spawn = walker;
    e.game.mon_stats_ids[walker] = test::kWalkerClass;
    e.game.mon_stats_ids["rovotentacle1"] = test::kWalkerClass;
    e.game.mon_stats_ids["rovotentacle2"] = test::kWalkerClass;
    const rules::Rng spawn = e.spawn_rng;
    const rules::Rng fight = e.fight_rng;
    EXPECT_TRUE(monster_skill_event(e.step()));
    EXPECT_TRUE(e.made.empty());
    EXPECT_EQ(e.spawn_rng, spawn);
    EXPECT_EQ(e.fight_rng, fight);
    EXPECT_EQ(e.m().life, c.dofunc == 84 ? 0 : 30);  // a split still kills its caster
  }
}

// Long skills, step by step.

TEST(RepeatingSkill, ABreathFiresEveryThreeFramesUntilItsEnd) {
  Event e;
  e.skill("Inferno", 126, false);
  e.m().repeat_skill = 3;
  e.m().repeat_end = kTick + 12 * 40;
  e.m().next_repeat = kTick;
  std::vector<std::uint32_t> fired;
  for (std::uint32_t t = kTick; t <= kTick + 16 * 40; t += 40) {
    EventStep step = e.step();
    step.tick = t;
    const std::size_t before = e.missiles.size();
    run_repeating_skill(step);
    if (e.missiles.size() > before) fired.push_back(t - kTick);
  }
  EXPECT_EQ(fired, (std::vector<std::uint32_t>{0, 120, 240, 360}));
  EXPECT_EQ(e.m().repeat_skill, -1);
  EXPECT_EQ(e.missiles[0].end_tick, kTick + 40);  // max(1, calc2 + Param2) frames
}

TEST(RepeatingSkill, OtherRepeatsTakeTheirFormulasAndAFrozenOneStops) {
  Event e;
  e.skill("Breath", 95, false);
  e.game.missiles["orb"].anim_len = 10;
  e.game.missiles["orb"].param[1] = 4;  // calc1 is 0: f = Param2 + level - 1
  e.m().repeat_skill = 3;
  e.m().repeat_end = kTick + 100 * 40;
  e.m().next_repeat = kTick;
  const std::uint32_t frames =
      static_cast<std::uint32_t>(std::clamp(4 + monster_skill_level(e.game, e.m(), 3) - 1, 1, 255));
  run_repeating_skill(e.step());
  ASSERT_EQ(e.missiles.size(), 1u);
  EXPECT_EQ(e.missiles[0].end_tick, kTick + frames * 40);
  EXPECT_EQ(e.missiles[0].skill_value, static_cast<std::int32_t>(10 * 256 / frames));
  EXPECT_EQ(e.m().next_repeat, kTick + 40);  // max(1, calc3)

  Event f;
  f.skill("Inferno", 126, false);
  f.m().repeat_skill = 3;
  f.m().repeat_end = kTick + 100 * 40;
  f.m().next_repeat = kTick;
  EventStep frozen = f.step();
  frozen.frozen = true;
  run_repeating_skill(frozen);
  EXPECT_EQ(f.m().repeat_skill, -1);
  EXPECT_TRUE(f.missiles.empty());
}

TEST(Spray, NothingInTheFirstThreeFramesThenOnePerFrameNineAtMost) {
  Event e;
  e.game.missiles["duzezavespray"] = MissilesRow{};
  test::set_unit_cof(e.game, e.m().graphics, "SC", 256, 20, -1);
  e.m().mode = "SC";
  e.m().skill = 164;
  e.m().motion.mode_start_tick = kTick;
  e.m().mode_end_tick = kTick + 100 * 40;
  e.m().skill_target_x = 50;
  e.m().skill_target_y = 40;
  std::vector<std::size_t> counts;
  for (std::uint32_t k = 0; k <= 15; ++k) {
    EventStep step = e.step();
    step.tick = kTick + k * 40;
    EXPECT_FALSE(run_spray(step, true));
    counts.push_back(e.missiles.size());
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9}));
  // The mode's end ends it.
  EventStep end = e.step();
  end.tick = kTick + 100 * 40;
  EXPECT_TRUE(run_spray(end, true));
  EXPECT_EQ(e.m().mode, "NU");
  EXPECT_EQ(e.m().skill, -1);
}

struct Sequence : Event {
  Sequence() {
    game.monster_sequences["seq"] = {{"A1", 0, 1}, {"A1", 1, 1}, {"A1", 2, 1}, {"A1", 3, 1}};
    skill("Whirl", 0, true);
    test::set_unit_cof(game, m().graphics, "A1", 256, 8, -1);
    m().mode = "A1";
    m().seq_skill_running = true;
    m().seq_start = kTick;
    m().path = {{41, 40}, {42, 40}, {43, 40}, {44, 40}, {45, 40}, {46, 40}};
    foes[0].x = subtile_centre(43);
    foes[0].foe_id = 9;
    Foe near;
    near.x = subtile_centre(42);
    near.y = subtile_centre(41);
    near.foe_id = 5;
    foes.push_back(near);
  }
};

TEST(SequenceSkill, StrikesTakeTheNextIdAboveTheLastAndNoneResets) {
  // A first draw with its low bit clear strikes: the next id above the last, else the smallest.
  rules::Rng even;
  for (std::uint32_t low = 0;; ++low) {
    rules::Rng r{low, 666};
    if ((r.next() & 1u) == 0) {
      even = rules::Rng{low, 666};
      break;
    }
  }
  for (const auto& [last, want] : {std::pair{-1, 5}, std::pair{5, 9}, std::pair{9, 5}}) {
    SCOPED_TRACE(last);
    Sequence q;
    q.m().rng = even;
    q.m().last_hit_foe = last;
    run_sequence_skill(q.step());
    EXPECT_EQ(q.m().last_hit_foe, want);
    EXPECT_EQ(q.m().seq_counter, 1);
  }
  // An odd draw strikes nobody.
  Sequence odd;
  odd.m().rng = rules::Rng{even.low + 1, 666};
  rules::Rng check = odd.m().rng;
  if ((check.next() & 1u) != 0) {
    run_sequence_skill(odd.step());
    EXPECT_EQ(odd.m().last_hit_foe, -1);
    EXPECT_TRUE(odd.foes[0].attackers.empty());
  }

  // Nobody within 5 sub-tiles: the last struck id goes back to -1.
  Sequence far;
  for (Foe& f : far.foes) f.x += 5.0f;
  far.m().last_hit_foe = 5;
  for (std::uint32_t low = 0;; ++low) {
    rules::Rng r{low, 666};
    if ((r.next() & 1u) == 0) {
      far.m().rng = rules::Rng{low, 666};
      break;
    }
  }
  run_sequence_skill(far.step());
  EXPECT_EQ(far.m().last_hit_foe, -1);
  // Out of "A1": it stops and hands over.
  Sequence off;
  off.m().mode = "NU";
  EXPECT_EQ(run_sequence_skill(off.step()), SequenceOutcome::hand_over);
  EXPECT_FALSE(off.m().seq_skill_running);
  EXPECT_EQ(off.m().seq_frame, -1);
}

struct Charge : Event {
  Charge() {
    game.monster_sequences["seq"] = {{"SQ", 0, 0}, {"SQ", 1, 0}, {"SQ", 2, 1}, {"SQ", 3, 0}};
    rules::Skill& s = skill("Charge", 103, true);
    s.param[1] = 2;  // Param2: the strike starts at frame 2
    s.param[2] = 1;  // Param3: one run-up frame
    s.param[3] = 3;  // Param4
    s.param[5] = 1;  // Param6
    test::set_unit_cof(game, m().graphics, "RN", 256, 8, -1);
    test::set_unit_cof(game, m().graphics, "SQ", 256, 4, -1);
    MonStatsRow& row = game.mon_stats[test::kPlainClass];
    row.melee_rng = 2;
    m().motion.shape = kDefaultShape;
    m().mode = "RN";
    m().charge_state = 1;
    m().charge_start = kTick;
    foes[0].x = subtile_centre(41);
  }
  void frame(std::uint32_t t) {
    EventStep step = this->step();
    step.tick = t;
    run_charge(step);
  }
};

TEST(ChargeSkill, RunUpRushStrikeAndBack) {
  Charge c;
  c.m().skill_target_x = 46;
  c.m().skill_target_y = 40;
  std::vector<std::int32_t> states;
  std::uint32_t t = kTick;
  for (int i = 0; i < 5000 && (states.empty() || states.back() != 0); ++i, t += 40) {
    // The hero stands where the rush ends.
    c.frame(t);
    if (states.empty() || states.back() != c.m().charge_state) states.push_back(c.m().charge_state);
  }
  EXPECT_EQ(states, (std::vector<std::int32_t>{1, 2, 3, 0}));
  EXPECT_EQ(c.m().mode, "NU");
  EXPECT_EQ(c.m().skill, -1);
  EXPECT_EQ(c.m().seq_frame, -1);
}

TEST(ChargeSkill, WithoutAPathTheRunUpGoesStraightToTheStrike) {
  Charge c;
  // A goal outside the level has no path.
  c.m().skill_target_x = 5000;
  c.m().skill_target_y = 5000;
  c.frame(kTick);
  EXPECT_EQ(c.m().charge_state, 1);
  c.frame(kTick + 40);
  EXPECT_EQ(c.m().charge_state, 3);
  EXPECT_EQ(c.m().charge_start, kTick + 40);
  // Leaving "RN" ends the charge.
  c.m().mode = "WL";
  c.frame(kTick + 80);
  EXPECT_EQ(c.m().charge_state, 0);
}

TEST(Leap, AFastLeaperIsExtendedOnceThenLands) {
  Event e;
  e.game.mon_stats[test::kPlainClass].base_id = 78;
  test::set_unit_cof(e.game, e.m().graphics, "S1", 256, 8, -1);
  Monster& m = e.m();
  m.mode = "S1";
  m.motion.mode_start_tick = kTick;
  m.mode_end_tick = kTick + 400;
  m.leaping = true;
  m.leap_from_x = 8.0f;
  m.leap_from_y = 8.0f;
  m.leap_to_x = 12.0f;
  m.leap_to_y = 8.0f;
  m.leap_speed = 0.1f;  // 4 tiles need 40 frames
  m.leap_start_tick = kTick;
  m.leap_land_tick = kTick + 200;
  EventStep at_land = e.step();
  at_land.tick = kTick + 200;
  run_leap(at_land);
  EXPECT_TRUE(m.leaping);
  EXPECT_EQ(m.leap_frames, 9);
  EXPECT_EQ(m.leap_land_tick, kTick + 240);
  EXPECT_EQ(m.mode_end_tick, kTick + 440);
  // The second time it lands on the end point.
  EventStep later = e.step();
  later.tick = kTick + 240;
  run_leap(later);
  EXPECT_FALSE(m.leaping);
  EXPECT_EQ(m.leap_land_tick, 0u);
  EXPECT_EQ(m.motion.x, to_subtile_fixed(12.0f));
  EXPECT_EQ(m.leap_frames, -1);
  EXPECT_EQ(m.leap_offset, static_cast<std::int32_t>(240 - 40 * 9));
}

TEST(Leap, FractionByTimeWithoutASpeed) {
  Monster m;
  m.motion.mode_start_tick = 1000;
  m.leap_start_tick = 1200;
  m.leap_land_tick = 1600;
  m.leap_to_x = 4.0f;
  EXPECT_EQ(leap_fraction(m, 1100), 0.0f);
  EXPECT_FLOAT_EQ(leap_fraction(m, 1400), 0.5f);
  EXPECT_FLOAT_EQ(leap_fraction(m, 2000), 1.0f);
  m.leap_land_tick = 0;
  m.mode_end_tick = 1200;  // no duration: 1
  EXPECT_FLOAT_EQ(leap_fraction(m, 1200), 0.0f);
  EXPECT_FLOAT_EQ(leap_fraction(m, 1201), 1.0f);
}

}  // namespace
}  // namespace krv::game
