#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "support/fight_fixture.hpp"
#include "support/log_capture.hpp"
#include "support/rng_steps.hpp"

namespace krv::game {
namespace {

constexpr std::size_t kLife = 6;
constexpr std::size_t kMaxLife = 7;
constexpr std::size_t kMana = 8;
constexpr std::size_t kStamina = 10;
constexpr std::size_t kMaxStamina = 11;
constexpr std::uint32_t kTick = 1000;

// Skills: 1 a curse of 10 frames, 2 "terror" of 90, 3 a curse of -50, 4 a mark of 2 frames,
// 5 an interruptible skill, 6 one that is not, 7 "Kick", 8 "ironmaiden", 9 "concentrate".
std::unique_ptr<test::FightFixture> hits_fight() {
  test::FightSetup s;
  s.picture = "......\n.h....\n..a...\n......\n";
  for (std::int32_t id = 1; id <= 9; ++id) {
    s.skills.push_back(test::skill_row(id, "s" + std::to_string(id), 0, 0));
  }
  s.skills[1].auratargetstate = "terror";
  s.skills[3].auratargetstate = "mark";
  s.skills[4].interrupt = true;
  s.skills[6].skill = "Kick";
  s.skills[6].interrupt = true;
  s.skills[7].auratargetstate = "ironmaiden";
  s.skills[8].aurastate = "concentrate";
  CofInfo cof;
  cof.anim_speed = 256;
  cof.anim_frames = 8;
  for (std::int32_t mode : {0, 4, 9}) s.hero_cofs[mode] = cof;
  auto f = test::make_fight(s);
  rules::Skill* rows = f->game.skills.rows.data();
  rows[1].auralencalc = f->formula("10");
  rows[2].auralencalc = f->formula("90");
  rows[3].auralencalc = f->formula("-50");
  rows[4].auralencalc = f->formula("2");
  Fight::Hero& h = f->hero;
  h.character.sheet[kLife] = 100 * 256;
  h.character.sheet[kMaxLife] = 100 * 256;
  h.character.sheet[kMana] = 1000;
  return f;
}

std::array<Foe, 2> entries() { return {Foe{}, Foe{}}; }

// Sets the log level for a test and puts the one before back.
class LogLevelScope {
 public:
  explicit LogLevelScope(int level) {
    while (before_ > 0 && !log_enabled(before_)) --before_;
    set_log_level(level);
  }
  ~LogLevelScope() { set_log_level(before_); }
  LogLevelScope(const LogLevelScope&) = delete;
  LogLevelScope& operator=(const LogLevelScope&) = delete;

 private:
  int before_ = kLogTrace;
};

rules::QueuedHit hit_of(std::int32_t whole, std::int32_t fraction, std::int32_t attacker) {
  rules::QueuedHit q;
  q.damage = whole;
  q.fraction = fraction;
  q.attacker = attacker;
  return q;
}

TEST(QueuedSkillEffect, LengthsFloorsAndReductions) {
  auto f = hits_fight();
  f->game.ai_curse_divisor = {3, 0, 0};
  struct Case {
    const char* name;
    std::int32_t skill, reduce, difficulty;
    std::int32_t want_frames;  // -1: empty
  };
  const Case cases[] = {
      {"floored at 25", 1, 0, 0, 25},
      {"reduce 50 takes 12 of 25", 1, 50, 0, 13},
      {"reduce 100 ignores it", 1, 100, 0, -1},
      {"reduce above 100", 1, 250, 0, -1},
      {"negative reduce lengthens", 1, -100, 0, 50},
      {"terror over divisor 3", 2, 0, 0, 30},
      {"terror without a divisor", 2, 0, 1, 90},
      {"negative length floored", 3, 0, 0, 25},
      {"no such skill", 99, 0, 0, -1},
      {"skill -1", -1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f->fight.difficulty = c.difficulty;
    const SkillEffect e = f->fight.queued_skill_effect({c.skill, 3, 0, 2}, kTick, c.reduce);
    if (c.want_frames < 0) {
      EXPECT_EQ(e, (SkillEffect{-1, 0, 0, -1}));
    } else {
      EXPECT_EQ(
          e, (SkillEffect{c.skill, 3, kTick + static_cast<std::uint32_t>(c.want_frames) * 40, 2}));
    }
  }
  // The end tick wraps in 32 bits.
  f->fight.difficulty = 0;
  EXPECT_EQ(f->fight.queued_skill_effect({1, 1, 0, -1}, 0xFFFFFFF0u, 0).end_tick,
            0xFFFFFFF0u + 1000u);
}

TEST(TakeHits, StunChillAndPoison) {
  auto f = hits_fight();
  Fight::Hero& h = f->hero;
  struct Case {
    const char* name;
    std::int32_t stun, cold;
    std::uint32_t stun_before, chill_before;
    std::uint32_t stun_after, chill_after;
  };
  const Case cases[] = {
      {"stun capped at 250 frames", 400, 0, 0, 0, kTick + 10000, 0},
      {"a short stun replaces a longer one", 10, 0, 90000, 0, kTick + 400, 0},
      {"a chill only raises", 0, 10, 0, 5000, 0, 5000},
      {"a longer chill raises", 0, 200, 0, 5000, 0, kTick + 8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.stun_end = c.stun_before;
    h.chill_end = c.chill_before;
    auto e = entries();
    e[0].stun_length = c.stun;
    e[0].freeze_length = c.cold;
    f->fight.take_hits(e, kTick);
    EXPECT_EQ(h.stun_end, c.stun_after);
    EXPECT_EQ(h.chill_end, c.chill_after);
  }

  struct PoisonCase {
    const char* name;
    std::vector<Fight::Hero::PotionEffect> before;
    std::int32_t amount;
    std::vector<Fight::Hero::PotionEffect> after;
  };
  const std::uint32_t end = kTick + 10 * 40;
  const PoisonCase poisons[] = {
      {"a weaker poison leaves the active one",
       {{1.0, 0.0, 50, 0}, {-2.0, 0.5, 3000, 1}},
       40,
       {{1.0, 0.0, 50, 0}, {-2.0, 0.5, 3000, 1}}},
      {"an equal one replaces it", {{-1.0, 0.5, 3000, 1}}, 40, {{-1.0, 0.0, end, 1}}},
      {"a stronger one replaces only the first",
       {{-2.0, 0.5, 3000, 1}, {-9.0, 0.0, 3000, 1}},
       120,
       {{-3.0, 0.0, end, 1}, {-9.0, 0.0, 3000, 1}}},
      {"none active: appended", {{1.0, 0.0, 50, 0}}, 80, {{1.0, 0.0, 50, 0}, {-2.0, 0.0, end, 1}}},
  };
  for (const PoisonCase& c : poisons) {
    SCOPED_TRACE(c.name);
    h.potions = c.before;
    auto e = entries();
    e[0].poison_amount = c.amount;
    e[0].poison_frames = 10;
    f->fight.take_hits(e, kTick);
    ASSERT_EQ(h.potions.size(), c.after.size());
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      EXPECT_DOUBLE_EQ(h.potions[i].life_per_ms, c.after[i].life_per_ms);
      EXPECT_DOUBLE_EQ(h.potions[i].mana_per_ms, c.after[i].mana_per_ms);
      EXPECT_EQ(h.potions[i].end_tick, c.after[i].end_tick);
      EXPECT_EQ(h.potions[i].poison, c.after[i].poison);
    }
  }
}

TEST(TakeHits, LifeBoundaryAndKiller) {
  struct Case {
    const char* name;
    std::int32_t whole, fraction;
    std::vector<rules::QueuedHit> hits;
    std::int64_t life_after;
    bool dead;
  };
  const Case cases[] = {
      {"2 points less 1 keeps 1", 1, 0, {hit_of(1, 0, 7)}, 256, false},
      // The second hit brings the life below one point: its attacker is the killer.
      {"one more 1/256 kills", 1, 1, {hit_of(0, 1, 3), hit_of(1, 0, 7)}, 0, true},
      {"nothing queued", 0, 0, {}, 512, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = hits_fight();
    Fight::Hero& h = f->hero;
    h.character.sheet[kLife] = 512;
    auto e = entries();
    e[0].pending_damage = c.whole;
    e[0].damage_fraction = c.fraction;
    e[0].queued_hits = c.hits;
    f->fight.take_hits(e, kTick);
    EXPECT_EQ(h.character.sheet[kLife], c.life_after);
    EXPECT_EQ(f->fight.hero_dead(), c.dead);
    if (c.dead) {
      EXPECT_EQ(h.last_killer.kind, 1);
      EXPECT_EQ(h.last_killer.id, 7);
    }
  }
}

TEST(TakeHits, EventLines) {
  auto f = hits_fight();
  Fight::Hero& h = f->hero;
  f->game.shrines.resize(3);
  f->game.shrines[1].code = 14;
  f->game.shrines[2].code = 6;
  h.shrine = {1, {{31, 5}}, 9000, 3};
  h.character.sheet[kStamina] = 10;
  h.character.sheet[kMaxStamina] = 70;
  h.mark = {4, 1, 500, -1};

  const LogLevelScope level(kLogInfo);
  auto out = std::make_unique<test::StreamCapture>(1);
  auto e = entries();
  e[0].curse_skill = 1;
  e[0].curse_level = 2;
  e[0].mark_skill = 4;
  e[0].mark_level = 1;
  e[0].drain_total = 300;
  e[0].crushing_blows = {4};
  f->fight.take_hits(e, kTick);
  EXPECT_EQ(h.curse, (SkillEffect{1, 2, kTick + 25 * 40, -1}));
  EXPECT_EQ(h.character.sheet[kStamina], 70);  // the stamina shrine refills first
  EXPECT_EQ(h.shrine.shrine, 0);
  EXPECT_TRUE(h.shrine.stats.empty());
  EXPECT_EQ(h.shrine.end_tick, 0u);
  EXPECT_EQ(h.mark, (SkillEffect{4, 1, kTick + 5 * 40, -1}));  // at least 5 frames
  EXPECT_EQ(h.character.sheet[kMana], 700);
  EXPECT_EQ(h.character.sheet[kLife], 75 * 256);
  std::vector<std::string> lines = test::unstamped_lines(out->finish());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("the player cursed: skill 1 level 2"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("the player marked: mark"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("mana burn: -1 mana"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("crushing blow: -25 life"), std::string::npos) << lines[3];

  // The mark again while its slot runs: restarted, not logged; a curse on the mercenary alone
  // leaves the hero's shrine; a hero curse resistance of 100 ignores the hero's curse.
  out = std::make_unique<test::StreamCapture>(1);
  h.shrine = {2, {}, 9000, 0};
  h.stat_totals[109] = 100;
  auto again = entries();
  again[0].curse_skill = 1;
  again[0].mark_skill = 4;
  again[0].mark_level = 2;
  again[1].curse_skill = 2;
  again[1].curse_level = 1;
  f->fight.take_hits(again, kTick + 100);
  EXPECT_EQ(h.mark, (SkillEffect{4, 2, kTick + 100 + 5 * 40, -1}));
  EXPECT_EQ(h.shrine.shrine, 2);
  EXPECT_EQ(h.curse.level, 2);  // the first curse stays
  EXPECT_EQ(h.mercenary_curse, (SkillEffect{2, 1, kTick + 100 + 90 * 40, -1}));
  lines = test::unstamped_lines(out->finish());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("the merc cursed: skill 2 level 1"), std::string::npos) << lines[0];
}

TEST(TakeHits, IronMaidenOnMarkedHitsOnly) {
  struct Case {
    const char* name;
    bool marked, cursed;
    std::int32_t rolled, physical;
    std::int32_t life_after;
  };
  const Case cases[] = {
      {"marked, no rolled part: physical x 256", true, true, -1, 4, 18},
      {"marked, rolled part reduced", true, true, 6 * 256, 0, 17},
      {"not marked", false, true, -1, 4, 20},
      {"attacker not cursed", true, false, -1, 4, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = hits_fight();
    Monster& a = f->monster('a');
    a.life = 20;
    a.curse_skill = c.cursed ? 8 : -1;
    a.reflect_percent = 50;
    auto e = entries();
    rules::QueuedHit q = hit_of(0, 0, a.id);
    q.iron_maiden_mark = c.marked ? 1 : 0;
    q.rolled_physical = c.rolled;
    q.physical_damage = c.physical;
    e[0].queued_hits = {q};
    f->fight.take_hits(e, kTick);
    EXPECT_EQ(a.life, c.life_after);
    EXPECT_EQ(a.reflected_hit, c.life_after != 20);
  }
}

TEST(TakeHits, RecoveryDraws) {
  // A hit of 16 points on 100 needs exactly one draw of the hero's generator.
  struct Case {
    const char* name;
    std::int64_t life;
    std::int32_t mode;
    std::int32_t draws;
    std::int32_t mode_after;  // -2: any
  };
  const Case cases[] = {
      {"survives, standing", 100 * 256, -1, 1, -2},
      {"dies in the call: still draws", 2 * 256, -1, 1, 0},
      {"blocking: draws, stays", 100 * 256, 9, 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = hits_fight();
    Fight::Hero& h = f->hero;
    h.character.sheet[kLife] = c.life;
    h.mode = c.mode;
    auto e = entries();
    e[0].hit_count = 1;
    e[0].pending_damage = 16;
    e[0].queued_hits = {hit_of(16, 0, -1)};
    const rules::Rng start = h.rng;
    f->fight.take_hits(e, kTick);
    EXPECT_EQ(h.rng, test::advanced(start, c.draws));
    if (c.mode_after != -2) {
      EXPECT_EQ(h.mode, c.mode_after);
    }
  }
}

TEST(HeroHitInterruptible, ChecksInOrder) {
  struct Case {
    const char* name;
    std::int32_t mode, skill;
    std::int64_t keep;  // stat 164
    bool leap, locked, concentrate;
    bool want;
    std::int32_t draws;
  };
  const Case cases[] = {
      {"leaping", 7, 5, 0, true, false, false, false, 0},
      {"locked", 7, 5, 0, false, true, false, false, 0},
      {"not acting", -1, 6, 100, false, false, false, true, 0},
      {"not interruptible", 7, 6, 0, false, false, false, false, 0},
      {"interruptible", 7, 5, 0, false, false, false, true, 0},
      {"keeps acting", 7, 5, 100, false, false, false, false, 1},
      {"concentrating", 7, 5, 0, false, false, true, false, 0},
      {"kick in mode 12", 12, 0, 0, false, false, false, true, 0},
      {"no such skill", 8, 99, 0, false, false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = hits_fight();
    Fight::Hero& h = f->hero;
    h.mode = c.mode;
    h.skill = c.skill;
    h.stat_totals[164] = c.keep;
    if (c.leap) h.leap = Fight::Hero::Leap{};
    if (c.locked) h.action_locks = {1, 0, 1};
    if (c.concentrate) h.timed_skills = {{9, 1, 90000, 0}};
    const rules::Rng start = h.rng;
    EXPECT_EQ(f->fight.hero_hit_interruptible(), c.want);
    EXPECT_EQ(h.rng, test::advanced(start, c.draws));
  }
  auto f = hits_fight();
  for (std::int32_t m = -1; m <= 19; ++m) {
    f->hero.mode = m;
    const bool acting = m == 7 || m == 8 || (m >= 10 && m <= 13) || m == 15 || m == 16 || m == 18;
    EXPECT_EQ(f->fight.hero_in_action_mode(), acting) << m;
  }
}

TEST(TakeHits, Mercenary) {
  auto f = hits_fight();
  Fight::Hero& h = f->hero;
  Monster merc = f->monster('a');
  merc.life = 10;
  merc.life_frac = 0;
  merc.mode = "NU";
  merc.path = {{1, 1}};
  merc.motion.moving = true;
  merc.stats.regen = 0;
  h.mercenary = merc;
  h.hireling_values.stats.life = 40;
  h.pending_merc_damage = 1;

  // The hero's own queued damage, a crushing blow of half the life left, and a poison.
  auto e = entries();
  e[1].crushing_blows = {2};
  e[1].poison_amount = 256 * 40;
  e[1].poison_frames = 10;
  f->fight.take_hits(e, kTick);
  EXPECT_EQ(h.pending_merc_damage, 0);
  EXPECT_EQ(h.mercenary->life, 10 - 1 - 4);  // (10 - 1) / 2 = 4 more
  EXPECT_EQ(h.mercenary->mode, "NU");        // no queued hit to recover from
  EXPECT_DOUBLE_EQ(h.mercenary_poison_slot.rate, 1.0);
  EXPECT_EQ(h.mercenary_poison_slot.end_tick, kTick + 400);
  EXPECT_EQ(h.mercenary->stats.regen, 40 * 256 / 2000);

  // A weaker poison before the end changes nothing; damage past the life kills.
  auto again = entries();
  again[1].poison_amount = 256;
  again[1].poison_frames = 10;
  again[1].pending_damage = 9;
  f->fight.take_hits(again, kTick + 40);
  EXPECT_DOUBLE_EQ(h.mercenary_poison_slot.rate, 1.0);
  EXPECT_EQ(h.mercenary->life, -4);
  EXPECT_EQ(h.mercenary->life_frac, 0);
  EXPECT_EQ(h.mercenary->mode, "DT");
  EXPECT_FALSE(h.mercenary->motion.moving);
  EXPECT_TRUE(h.mercenary->path.empty());
  EXPECT_EQ(h.mercenary->motion.mode_start_tick, kTick + 40);
  EXPECT_GT(h.mercenary->mode_end_tick, kTick + 40);
}

TEST(ApplyFoeHitsToMonster, CrushingBlowsAndTheOwner) {
  auto f = hits_fight();
  Fight::Hero other;
  other.unit_id = 2;
  f->fight.heroes.push_back(&other);
  f->fight.owners = {{40, 2}};
  Monster& a = f->monster('a');
  const std::size_t i = f->marker_index.at('a');
  a.life = 20;
  Foe e;
  e.crushing_blows = {2, 2};
  e.hitters = {40};
  f->fight.apply_foe_hits_to_monster(i, e, kTick, false);
  EXPECT_EQ(a.life, 5);
  EXPECT_EQ(f->fight.current_hero, &f->hero);

  // A queued hit that kills: no crushing blow after it, and the owner's turn ends with the call.
  e.queued_hits = {hit_of(6, 0, 40)};
  f->fight.apply_foe_hits_to_monster(i, e, kTick, false);
  EXPECT_LE(a.life, 0);
  EXPECT_EQ(f->fight.current_hero, &f->hero);
}

TEST(TakeHits, HostileLifeSaturates) {
  auto f = hits_fight();
  Fight::Hero& h = f->hero;
  h.character.sheet[kLife] = std::numeric_limits<std::int64_t>::min() + 5;
  h.character.sheet[kMana] = std::numeric_limits<std::int64_t>::min() + 5;
  auto e = entries();
  e[0].pending_damage = std::numeric_limits<std::int32_t>::max();
  e[0].damage_fraction = 255;
  e[0].drain_total = 0x7FFFFFFFu;
  e[0].queued_hits = {hit_of(std::numeric_limits<std::int32_t>::max(), 255, 3)};
  f->fight.take_hits(e, kTick);
  EXPECT_EQ(h.character.sheet[kMana], 0);
  EXPECT_LE(h.character.sheet[kLife], 0);
}

TEST(TakeHits, RepeatsExactlyOnRandomHits) {
  const LogLevelScope level(kLogWarning);
  const auto run = [](std::uint32_t seed) {
    auto f = hits_fight();
    rules::Rng gen(seed);
    Fight::Hero& h = f->hero;
    h.rng = rules::Rng(seed + 1);
    h.character.sheet[kLife] = 1 + gen.below(40 * 256);
    Monster merc = f->monster('a');
    merc.life = 1 + gen.below(30);
    h.mercenary = merc;
    auto e = entries();
    for (Foe& foe : e) {
      const std::uint32_t n = gen.below(4);
      for (std::uint32_t i = 0; i < n; ++i) {
        rules::QueuedHit q = hit_of(static_cast<std::int32_t>(gen.below(20)),
                                    static_cast<std::int32_t>(gen.below(256)),
                                    static_cast<std::int32_t>(gen.below(3)) - 1);
        q.pending_effects = static_cast<std::uint8_t>(gen.below(2));
        foe.queued_hits.push_back(q);
        foe.pending_damage += q.damage;
        foe.damage_fraction += q.fraction;
        ++foe.hit_count;
      }
      foe.stun_length = static_cast<std::int32_t>(gen.below(300));
      foe.freeze_length = static_cast<std::int32_t>(gen.below(50));
      foe.poison_amount = static_cast<std::int32_t>(gen.below(500));
      foe.poison_frames = static_cast<std::int32_t>(gen.below(30));
      if (gen.below(2) == 0) foe.crushing_blows = {static_cast<std::int32_t>(gen.below(5))};
      if (gen.below(3) == 0) foe.knock_back_from = TileSpot{1.0f, 1.0f};
    }
    f->fight.take_hits(e, 4000 + gen.below(1000));
    return std::make_tuple(h.character.sheet, h.rng, h.mode, h.killer.kind, h.killer.id,
                           h.last_killer.id, h.stun_end, h.chill_end, h.knock_back.end_tick,
                           h.mercenary->life, h.mercenary->life_frac, h.mercenary->rng,
                           std::string(h.mercenary->mode));
  };
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    ASSERT_EQ(run(seed), run(seed)) << seed;
  }
}

}  // namespace
}  // namespace krv::game
