#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "support/ascii_level.hpp"
#include "support/fight_fixture.hpp"
#include "support/item_fixture.hpp"
#include "support/log_capture.hpp"

namespace krv::game {
namespace {

using test::FightSetup;

constexpr std::int32_t kSkill = 1;

// Ten sub-tiles by five, one room over them: the hero with 'a' and 'b' beside it and 'd' far off.
constexpr const char* kPicture =
    "..........\n"
    "..........\n"
    "h.a.......\n"
    ".b........\n"
    ".........d\n";

std::unique_ptr<test::FightFixture> fight_of(const FightSetup& setup) {
  auto f = test::make_fight(setup);
  test::add_room(f->level.level, 0, 0, 2, 1);
  return f;
}

// A hero whose plain attack takes 10 frames at speed 256 and acts at frame 5: 200 ms to the
// action, 400 ms in all. Mode 4's speed 256 gives sequence skills one frame per entry.
FightSetup attack_setup(std::vector<rules::Skill> skills = {}) {
  FightSetup setup;
  setup.picture = kPicture;
  setup.marker_monsters['b'] = {0, MonsterRank::kNormal};
  setup.marker_monsters['d'] = {0, MonsterRank::kNormal};
  CofInfo a1;
  a1.name = "AMA1HTH";
  a1.anim_speed = 256;
  a1.anim_frames = 10;
  a1.action_frame = 5;
  CofInfo cast = a1;
  cast.name = "AMSCHTH";
  CofInfo hurt = a1;
  hurt.name = "AMGHHTH";
  setup.hero_cofs = {{7, a1}, {10, cast}, {4, hurt}};
  setup.skills = std::move(skills);
  setup.skill_levels = std::map<std::int32_t, std::int32_t>{{0, 1}, {kSkill, 1}};
  return setup;
}

// Sequence 10 bare-handed: 8 entries hitting at entries 3 and 7.
rules::Skill sequence_skill() {
  rules::Skill s = test::skill_row(kSkill, "Flurry", 0, 70);
  s.anim = "SQ";
  s.seqnum = 10;
  return s;
}

rules::Skill missile_skill() {
  rules::Skill s = test::skill_row(kSkill, "Spark", 0, 17);
  s.srvmissilea = "spark";
  return s;
}

void add_spark(test::FightFixture& f) {
  MissilesRow m;
  m.name = "spark";
  m.vel = 16;
  m.range = 10;
  f.game.missiles["spark"] = m;
}

TEST(HeroUseSkill, RequestsAndTheirAttacks) {
  {
    SCOPED_TRACE("skill 0: a plain attack");
    auto f = fight_of(attack_setup());
    f->hero.requested_skill = 0;
    f->hero.repeats = 3;
    f->hero.attack_without_target = 1;
    EXPECT_TRUE(f->fight.hero_use_skill(1000, false));
    EXPECT_EQ(f->hero.mode, 7);
    EXPECT_EQ(f->hero.skill, 0);
    EXPECT_EQ(f->hero.repeats, 0);
    EXPECT_EQ(f->hero.attack_without_target, 0);
    EXPECT_EQ(f->hero.mode_end, 1400u);
  }
  {
    SCOPED_TRACE("an unusable skill drops the target");
    FightSetup setup = attack_setup({test::skill_row(kSkill, "Bash", 0, 9)});
    setup.skill_levels = std::map<std::int32_t, std::int32_t>{{0, 1}};  // no level in it
    auto f = fight_of(setup);
    f->hero.requested_skill = kSkill;
    f->hero.target_index = 0;
    EXPECT_FALSE(f->fight.hero_use_skill(1000, false));
    EXPECT_EQ(f->hero.target_index, -1);
    // Forced, the check is skipped.
    f->hero.target_index = 0;
    EXPECT_TRUE(f->fight.hero_use_skill(1000, true));
    EXPECT_EQ(f->hero.skill, kSkill);
    EXPECT_EQ(f->hero.target_index, 0);
  }
}

TEST(HeroUseSkill, SwingsAreLimitedByTheCandidates) {
  struct Case {
    std::int32_t start;
    const char* swings;
    std::int32_t repeats;
  };
  // Two monsters stand by the hero; only start function 9 is held to them.
  const Case cases[] = {{9, "5", 1}, {9, "0", 0}, {9, "2", 1}, {37, "5", 4}, {24, "1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + c.swings);
    auto f = fight_of(attack_setup({test::skill_row(kSkill, "Swing", c.start, 13)}));
    f->game.skills.rows[kSkill].calc[0] = f->formula(c.swings);
    if (c.start == 24) f->game.skills.rows[kSkill].srvdofunc = 42;
    ASSERT_EQ(f->fight.hero_target_candidates().size(), 2u);
    f->hero.requested_skill = kSkill;
    f->hero.target_index = 0;
    EXPECT_TRUE(f->fight.hero_use_skill(1000, false));
    EXPECT_EQ(f->hero.skill, kSkill);
    EXPECT_EQ(f->hero.repeats, c.repeats);
  }
}

TEST(HeroUseSkill, UnimplementedSkillsAreReportedOncePerFight) {
  auto f = fight_of(attack_setup({test::skill_row(kSkill, "Oddity", 5, 0)}));
  f->hero.requested_skill = kSkill;
  test::StreamCapture out(1);
  EXPECT_TRUE(f->fight.hero_use_skill(1000, false));
  EXPECT_EQ(f->hero.skill, 0);
  EXPECT_EQ(f->hero.mode, 7);
  EXPECT_TRUE(f->fight.hero_use_skill(2000, false));
  const std::vector<std::string> lines = test::unstamped_lines(out.finish());
  const std::string line =
      "not implemented: skill Oddity (srvstfunc 5, srvdofunc 0) - a plain attack for now";
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.find(line) != std::string::npos; }),
            1);
  ASSERT_EQ(f->fight.reported_skills.size(), 1u);
  EXPECT_EQ(f->fight.reported_skills[0], kSkill);
}

TEST(HeroUseSkill, PendingRecordsRolledAtTheRequest) {
  struct Case {
    const char* name;
    std::int32_t target;
    bool forced;
    std::size_t records;
    bool empty_record;
  };
  // Monster 'a' stands by the hero, the far one out of reach.
  const Case cases[] = {
      {"in reach", 0, false, 1, false},
      {"out of reach: an empty record", 2, false, 1, true},
      {"forced: none", 0, true, 0, false},
      {"no target: none", -1, false, 0, false},
      {"past the monsters: none", 7, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FightSetup setup = attack_setup({test::skill_row(kSkill, "Jab", 6, 2)});
    auto f = fight_of(setup);
    ASSERT_EQ(f->fight.monsters.size(), 3u);
    f->hero.requested_skill = kSkill;
    f->hero.target_index = c.target;
    const rules::Rng before = f->hero.rng;
    EXPECT_TRUE(f->fight.hero_use_skill(1000, c.forced));
    ASSERT_EQ(f->hero.pending_attacks.size(), c.records);
    if (c.records == 0) continue;
    const Fight::Hero::PendingAttack& p = f->hero.pending_attacks.front();
    EXPECT_EQ(p.monster.id, f->fight.monsters[static_cast<std::size_t>(c.target)].id);
    EXPECT_EQ(p.hero.id, f->hero.unit_id);
    if (c.empty_record) {
      EXPECT_EQ(p.record.hit, 0);
      EXPECT_EQ(p.record.physical_raw, -1);
      EXPECT_EQ(p.record.rolled_physical, -1);
      EXPECT_EQ(p.record.total_damage, 0);
      EXPECT_EQ(p.extra, 0);
      EXPECT_EQ(f->hero.rng, before);  // nothing rolled
    } else {
      EXPECT_NE(f->hero.rng, before);
    }
  }
}

TEST(HeroUseSkill, SequenceTiming) {
  struct Case {
    std::int32_t speed;  // of the hero's mode-4 record
    std::uint32_t span;  // ms
    std::uint32_t frame_length;
  };
  // 8 entries: at speed 683 they take 3 frames, 120 ms, 15 ms an entry.
  const Case cases[] = {{683, 120, 15}, {256, 320, 40}, {0, 320, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    FightSetup setup = attack_setup({sequence_skill()});
    setup.hero_cofs[4].anim_speed = c.speed;
    auto f = fight_of(setup);
    f->hero.requested_skill = kSkill;
    f->hero.target_index = 0;
    EXPECT_TRUE(f->fight.hero_use_skill(1000, false));
    EXPECT_EQ(f->hero.mode, 18);
    EXPECT_EQ(f->hero.sequence.size(), 8u);
    EXPECT_EQ(f->hero.mode_end, 1000u + c.span);
    EXPECT_EQ(f->hero.frame_length, c.frame_length);
    EXPECT_EQ(f->hero.speed_factor, 1.0f);
  }
}

TEST(HeroUseSkill, SequenceMovesStartTheirMoveRecord) {
  struct Case {
    const char* name;
    std::int32_t start, dofunc;
    float speed;  // tiles per second
    bool path;
  };
  // Walk velocity 6, run 9: a walk of 6 x 0.0625 x 25 / 5; a charge of
  // mul_div(9 x 256, 0 + 100 + 50 + 0, 100) / 256 x 0.0625 x 25 / 5.
  const Case cases[] = {{"path walk", 38, 76, 1.875f, true}, {"charge", 31, 67, 4.21875f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rules::Skill move = sequence_skill();
    move.srvstfunc = c.start;
    move.srvdofunc = c.dofunc;
    auto f = fight_of(attack_setup({move}));
    f->hero.requested_skill = kSkill;
    f->hero.skill_point = {1.7f, 0.1f};
    f->hero.sequence_flags = {1, 1};
    ASSERT_TRUE(f->fight.hero_use_skill(1000, true));
    const Fight::Hero::Move& m = f->hero.move;
    EXPECT_EQ(m.moving, 1);
    EXPECT_EQ(m.direct, 0);
    EXPECT_EQ(m.to_skill_point, 0);
    EXPECT_FLOAT_EQ(m.speed, c.speed);
    EXPECT_EQ(f->hero.loop, 1);
    EXPECT_EQ(f->hero.sequence_flags, (std::array<std::uint8_t, 2>{}));
    if (c.path) {
      ASSERT_FALSE(m.path.empty());
      EXPECT_EQ(m.target_x, m.path.back()[0]);
      EXPECT_EQ(m.target_y, m.path.back()[1]);
      EXPECT_EQ(f->hero.move_start, 1000u);
    } else {
      EXPECT_TRUE(m.path.empty());
      EXPECT_EQ(m.target_x, 1.7f);
      EXPECT_EQ(m.target_y, 0.1f);
    }
  }
}

TEST(HeroTurn, DeadHeroesAndModeEnds) {
  {
    SCOPED_TRACE("dead");
    auto f = fight_of(attack_setup());
    f->hero.mode = 0;
    f->hero.mode_end = 2000;
    EXPECT_FALSE(f->fight.hero_turn(false, 1960, 0.04f));
    EXPECT_EQ(f->hero.mode, 0);
    EXPECT_TRUE(f->fight.hero_turn(false, 2000, 0.04f));
    EXPECT_EQ(f->hero.mode, 17);
  }
  struct Case {
    const char* name;
    std::int32_t target;
    bool keep;
    std::int32_t mode;
    std::int32_t repeats;
    std::int32_t target_after;
  };
  const Case cases[] = {
      {"a live target: the next swing", 0, false, 7, 1, 0},
      {"no target: the attack ends", -1, false, -1, 0, -1},
      {"the target kept", 0, true, 7, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = fight_of(attack_setup());
    f->fight.set_hero_mode(7, 1000);
    f->hero.repeats = 2;
    f->hero.cast_done = 1;
    f->hero.target_index = c.target;
    f->hero.payment = {3, 1};
    f->fight.hero_turn(c.keep, 1400, 0.04f);
    EXPECT_EQ(f->hero.mode, c.mode);
    EXPECT_EQ(f->hero.repeats, c.repeats);
    EXPECT_EQ(f->hero.target_index, c.target_after);
    if (c.mode == 7) {
      EXPECT_EQ(f->hero.cast_done, 0);
      EXPECT_EQ(f->hero.motion.mode_start_tick, 1400u);
    } else {
      EXPECT_EQ(f->hero.payment.skill, -1);
      EXPECT_EQ(f->hero.motion.mode_start_tick, 1400u);
    }
  }
  {
    SCOPED_TRACE("the end of a mode with the keep-target flag");
    auto f = fight_of(attack_setup());
    f->fight.set_hero_mode(7, 1000);
    f->hero.target_index = -1;
    f->hero.cast_done = 1;
    f->fight.hero_turn(true, 1400, 0.04f);
    EXPECT_EQ(f->hero.mode, -1);
  }
  {
    SCOPED_TRACE("hit recovery ends at its tick");
    auto f = fight_of(attack_setup());
    f->hero.mode = 4;
    f->hero.mode_end = 1200;
    f->hero.target_index = 0;
    f->fight.hero_turn(false, 1160, 0.04f);
    EXPECT_EQ(f->hero.mode, 4);
    f->fight.hero_turn(false, 1200, 0.04f);
    EXPECT_EQ(f->hero.mode, -1);
    EXPECT_EQ(f->hero.target_index, 0);
  }
}

// The ticks (40 ms apart from 1000) at which a watched value changes, to the end of the mode.
template <typename Watch>
std::vector<std::uint32_t> run_to_mode_end(test::FightFixture& f, Watch watch) {
  std::vector<std::uint32_t> changes;
  auto last = watch();
  for (std::uint32_t t = 1000; t <= 5000 && f.hero.mode != -1; t += 40) {
    f.fight.hero_turn(false, t, 0.04f);
    const auto now = watch();
    if (now != last) changes.push_back(t);
    last = now;
  }
  EXPECT_EQ(f.hero.mode, -1);
  return changes;
}

TEST(HeroTurn, TheCastFrameRunsOnce) {
  FightSetup setup = attack_setup({missile_skill()});
  auto f = fight_of(setup);
  add_spark(*f);
  f->hero.skill = kSkill;
  f->hero.target_index = 0;
  f->fight.set_hero_mode(10, 1000);
  const std::uint32_t cast_at = 1000u + static_cast<std::uint32_t>(f->hero.action_time);
  ASSERT_LT(cast_at, f->hero.mode_end);
  const std::vector<std::uint32_t> shots =
      run_to_mode_end(*f, [&] { return f->fight.missiles.size() + f->fight.new_missiles.size(); });
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_GE(shots[0], cast_at);
  EXPECT_LT(shots[0], cast_at + 40);
  EXPECT_EQ(f->hero.cast_done, 1);
  // Called again at and after the frame: nothing more.
  const std::size_t n = f->fight.new_missiles.size();
  f->hero.mode = 10;
  f->fight.hero_turn(false, shots[0], 0.04f);
  EXPECT_EQ(f->fight.new_missiles.size(), n);
}

TEST(HeroTurn, ATeleportThatFindsNoSpotGivesItsManaBack) {
  struct Case {
    const char* name;
    std::int32_t teleport;  // the level's teleport kind
    bool moved;
  };
  const Case cases[] = {{"moved: paid", 1, true}, {"no teleport on the level: refunded", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rules::Skill jump = test::skill_row(kSkill, "Blink", 0, 27);
    jump.mana = 4;
    auto f = fight_of(attack_setup({jump}));
    f->level.level.teleport = c.teleport;
    f->hero.target_point = {1.5f, 0.3f};
    f->hero.character.sheet[8] = 50 * 256;
    f->hero.skill = kSkill;
    f->fight.set_hero_mode(10, 1000);
    f->hero.payment = {kSkill, 1};
    f->hero.skill_moved = 0;
    run_to_mode_end(*f, [&] { return f->hero.character.sheet[8]; });
    EXPECT_EQ(f->hero.skill_moved, c.moved ? 1 : 0);
    if (c.moved)
      EXPECT_LT(f->hero.character.sheet[8], 50 * 256);
    else
      EXPECT_EQ(f->hero.character.sheet[8], 50 * 256);
  }
}

// A hero in sequence mode on the frames from tick 1000, one entry per 40 ms.
void start_sequence(test::FightFixture& f, std::span<const SkillSequenceFrame> frames) {
  f.hero.skill = kSkill;
  f.hero.mode = 18;
  f.hero.motion.mode_start_tick = 1000;
  f.hero.mode_end = 1000 + 40 * static_cast<std::uint32_t>(frames.size());
  f.hero.sequence = frames;
  f.hero.frame_length = 40;
  f.hero.event_count = 0;
}

TEST(HeroAttackFrame, TwoHandThrowsAlternateTheHands) {
  rules::Skill dual = test::skill_row(kSkill, "Double Throw", 0, 74);
  FightSetup setup = attack_setup({dual});
  setup.items = {test::worn_item("2hs", 4, 1), test::worn_item("ktr", 5, 2)};
  auto f = fight_of(setup);
  add_spark(*f);
  f->game.weapon_missiles["2hs"] = "spark";
  f->game.weapon_missiles["ktr"] = "spark";
  for (game::Item& item : f->hero.character.items) item.quantity = 10;
  static constexpr SkillSequenceFrame kThrice[] = {{7, 0, 1}, {7, 1, 1}, {7, 2, 1}, {7, 3, 0}};
  start_sequence(*f, kThrice);
  f->hero.target_point = {1.5f, 0.5f};
  f->hero.payment = {kSkill, 1};
  std::vector<std::int32_t> slots;
  for (std::uint32_t t = 1000; t < 1160; t += 40) {
    const std::vector<game::Item> before = f->hero.character.items;
    f->fight.hero_attack_frame(t);
    for (std::size_t k = 0; k < before.size(); ++k)
      if (f->hero.character.items[k].quantity != before[k].quantity)
        slots.push_back(before[k].body_slot);
    // The cost is paid with the first throw.
    EXPECT_EQ(f->hero.payment.skill, -1);
  }
  EXPECT_EQ(slots, (std::vector<std::int32_t>{4, 5, 4}));
  EXPECT_EQ(f->hero.event_count, 3);
  EXPECT_EQ(f->fight.new_missiles.size(), 3u);
}

TEST(HeroAttackFrame, ChargeEventsTakeTheirPhaseFromTheRoundedIndex) {
  struct Case {
    std::int32_t step;
    std::vector<bool> moves;  // per event: phase 1 moves beside the target, phase 2 does not
  };
  // Events at entries 2 and 3, each index x 256 rounded up to a multiple of the step: odd gives
  // phase 2, even phase 1. Step 384: 2 and 3 become 3; step 1024: both become 4.
  const Case cases[] = {{0, {true, false}}, {384, {false, false}}, {1024, {true, true}}};
  static constexpr SkillSequenceFrame kTwo[] = {{7, 0, 0}, {7, 1, 0}, {7, 2, 1}, {7, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    rules::Skill charge = test::skill_row(kSkill, "Charge", 0, 52);
    auto f = fight_of(attack_setup({charge}));
    f->game.skills.rows[kSkill].aurarangecalc = f->formula("100");
    f->level.level.teleport = 1;
    start_sequence(*f, kTwo);
    f->hero.step_value = c.step;
    f->hero.target_index = static_cast<std::int32_t>(f->marker_index.at('d'));
    const std::int32_t home_x = f->hero.motion.x;
    const std::int32_t home_y = f->hero.motion.y;
    std::vector<bool> moved;
    for (std::uint32_t t = 1080; t <= 1120; t += 40) {
      f->hero.motion.x = home_x;
      f->hero.motion.y = home_y;
      f->fight.hero_attack_frame(t);
      moved.push_back(f->hero.motion.x != home_x || f->hero.motion.y != home_y);
      EXPECT_EQ(f->fight.skill_event_phase, 3);
    }
    EXPECT_EQ(moved, c.moves);
  }
}

TEST(HeroAttackFrame, AVolleyShootsAgainWhileShotsAreLeft) {
  rules::Skill volley = test::skill_row(kSkill, "Volley", 0, 12);
  volley.srvmissilea = "spark";
  volley.param[5] = 100;  // each shot restarts the attack afresh
  auto f = fight_of(attack_setup({volley}));
  add_spark(*f);
  f->game.skills.rows[kSkill].aurarangecalc = f->formula("100");
  f->hero.skill = kSkill;
  f->hero.target_index = 0;
  f->hero.multi_shot = 3;
  f->hero.volley_target = 0;
  f->fight.set_hero_mode(7, 1000);
  const std::vector<std::uint32_t> shots =
      run_to_mode_end(*f, [&] { return f->fight.missiles.size() + f->fight.new_missiles.size(); });
  EXPECT_EQ(shots, (std::vector<std::uint32_t>{1200, 1400, 1600}));
  EXPECT_EQ(f->hero.multi_shot, 0);
}

TEST(HeroAttackFrame, APlainAttackWithoutTargetNeverActs) {
  auto f = fight_of(attack_setup());
  f->hero.requested_skill = 0;
  f->hero.target_index = -1;
  ASSERT_TRUE(f->fight.hero_use_skill(1000, false));
  f->hero.target_index = -1;
  const rules::Rng before = f->hero.rng;
  for (std::uint32_t t = 1000; t <= 1400; t += 40) f->fight.hero_attack_frame(t);
  EXPECT_EQ(f->hero.cast_done, 0);
  EXPECT_EQ(f->hero.rng, before);
  // With the flag it swings at the air at its action tick.
  f->hero.attack_without_target = 1;
  f->fight.hero_attack_frame(1200);
  EXPECT_EQ(f->hero.cast_done, 1);
}

struct WholeAttack {
  const char* name;
  std::vector<rules::Skill> skills;
  std::int32_t requested;
  std::vector<std::uint32_t> draw_ticks;  // ticks the hero's generator moved
};

TEST(HeroTurn, WholeAttacksActAtTheirTicks) {
  rules::Skill swing = test::skill_row(kSkill, "Swing", 9, 13);
  swing.param[1] = 100;  // each swing starts afresh
  const WholeAttack cases[] = {
      {"plain attack", {}, 0, {1200}},
      {"multi-swing", {swing}, kSkill, {1200, 1400}},
      {"sequence", {sequence_skill()}, kSkill, {1120, 1280}},
  };
  for (const WholeAttack& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rules::Rng> ends;
    for (int run = 0; run < 2; ++run) {
      auto f = fight_of(attack_setup(c.skills));
      if (!c.skills.empty()) f->game.skills.rows[kSkill].calc[0] = f->formula("2");
      f->hero.requested_skill = c.requested;
      f->hero.target_index = 0;
      const rules::Rng start = f->hero.rng;
      ASSERT_TRUE(f->fight.hero_use_skill(1000, false));
      const std::vector<std::uint32_t> draws = run_to_mode_end(*f, [&] {
        return std::pair{f->hero.rng.low, f->hero.rng.high};
      });
      EXPECT_EQ(draws, c.draw_ticks);
      // One draw per action: the strike's attack roll.
      rules::Rng expected = start;
      for (std::size_t i = 0; i < c.draw_ticks.size(); ++i) expected.next();
      EXPECT_EQ(f->hero.rng, expected);
      ends.push_back(f->hero.rng);
    }
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_EQ(ends[0].low, c.draw_ticks.size() == 1 ? 3582796836u : 2512981940u);
  }
}

}  // namespace
}  // namespace krv::game
