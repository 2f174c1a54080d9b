#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "support/fight_fixture.hpp"
#include "support/log_capture.hpp"

namespace krv::game {
namespace {

// A fight whose heroes earn experience: ratio x 1 at every level, thresholds far away.
class KillCreditTest : public testing::Test {
 protected:
  KillCreditTest() {
    test::FightSetup setup;
    setup.picture = std::string(100, '.') + "\n" + ".h.." + std::string(96, '.') + "\n" + "..a." +
                    std::string(96, '.') + "\n";
    f = test::make_fight(setup);
    f->game.exp_ratio.assign(100, 1024);
    f->game.max_level_exp_ratio = 10;
    f->game.max_level = 99;
    f->game.experience.assign(100, 0);
    for (std::size_t l = 1; l < 100; ++l)
      f->game.experience[l] = static_cast<std::int64_t>(l) * 100000;
    f->hero.name = "Kara";
    f->hero.unit_id = 1;
    f->hero.character.sheet[12] = 10;
    f->hero.character.sheet[6] = 256;
    f->hero.mode = 1;
    other.name = "Tomas";
    other.unit_id = 2;
    other.character.sheet[12] = 30;
    other.character.sheet[6] = 256;
    other.mode = 1;
    other.motion = f->hero.motion;
    f->fight.heroes.push_back(&other);
    Monster& m = f->monster('a');
    m.stats.experience = 1000;
    m.stats.level = 10;
  }
  std::int64_t exp_of(const Fight::Hero& h) const { return h.character.sheet[13]; }

  std::unique_ptr<test::FightFixture> f;
  Fight::Hero other;
};

TEST_F(KillCreditTest, AlonePartyOfOneTakesItAll) {
  f->fight.heroes.pop_back();
  test::StreamCapture out(1);
  EXPECT_EQ(f->fight.kill_monster(f->marker_index['a'], 500, true), 10);
  EXPECT_EQ(exp_of(f->hero), 1000);
  const auto lines = test::unstamped_lines(out.finish());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Kara killed Grunt (+1000 exp)");
  ASSERT_EQ(f->fight.kills.size(), 1u);
  const KillRecord& k = f->fight.kills[0];
  EXPECT_EQ(k.killer, 1);
  EXPECT_EQ(k.level, 10);
  EXPECT_EQ(k.monster_id, f->monster('a').id);
}

TEST_F(KillCreditTest, PartySharesByLevel) {
  f->hero.party_id = 4;
  other.party_id = 4;
  test::StreamCapture out(1);
  f->fight.kill_monster(f->marker_index['a'], 500, true);
  // Shares 336 and 1010; the level-30 member then loses to the gap of 20: 1010 x 13 / 256.
  EXPECT_EQ(exp_of(f->hero), 336);
  EXPECT_EQ(exp_of(other), 51);
  EXPECT_EQ(
      test::unstamped_lines(out.finish()),
      (std::vector<std::string>{"Kara killed Grunt (+336 exp)", "Tomas killed Grunt (+51 exp)"}));
  EXPECT_EQ(f->fight.current_hero, &f->hero);
}

TEST_F(KillCreditTest, WhoIsNotAMemberGetsNothing) {
  f->hero.party_id = 4;
  other.party_id = 4;
  struct Case {
    const char* name;
    std::int32_t other_dx;  // sub-tiles from the monster
    std::int32_t mode;
    std::int32_t party;
    std::int64_t expected;
  };
  const Case kCases[] = {
      {"dead", 0, 0, 4, 0},
      {"81 sub-tiles away", 81, 1, 4, 0},
      {"80 away is in range", 80, 1, 4, 51},
      {"another party", 0, 1, 5, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    other.character.sheet[13] = 0;
    f->hero.character.sheet[13] = 0;
    other.mode = c.mode;
    other.party_id = c.party;
    const Monster& m = f->monster('a');
    other.motion.x = m.motion.x + c.other_dx * 65536;
    other.motion.y = m.motion.y;
    f->fight.kill_monster(f->marker_index['a'], 500, true);
    EXPECT_EQ(exp_of(other), c.expected);
    EXPECT_EQ(exp_of(f->hero), c.expected == 0 ? 1000 : 336);
  }
}

TEST_F(KillCreditTest, TheOnlyMemberInRangeLeavesItAllToTheKiller) {
  f->hero.party_id = 4;
  other.party_id = 4;
  f->hero.motion.x = f->monster('a').motion.x + 90 * 65536;
  f->fight.kill_monster(f->marker_index['a'], 500, true);
  EXPECT_EQ(exp_of(f->hero), 1000);
  EXPECT_EQ(exp_of(other), 0);
}

TEST_F(KillCreditTest, NoCreditAndNoHero) {
  f->fight.heroes.pop_back();
  Monster& m = f->monster('a');
  m.no_experience = true;
  f->fight.kill_monster(f->marker_index['a'], 500, true);
  EXPECT_EQ(exp_of(f->hero), 0);
  f->fight.kill_monster(f->marker_index['a'], 600, false);
  ASSERT_EQ(f->fight.kills.size(), 2u);
  EXPECT_EQ(f->fight.kills[0].killer, 1);
  EXPECT_EQ(f->fight.kills[1].killer, 0);
  EXPECT_EQ(f->fight.kill_monster(99, 600, true), 0);
  EXPECT_EQ(f->fight.kills.size(), 2u);
}

TEST_F(KillCreditTest, LevelUpLineSoundAndSheet) {
  f->fight.heroes.pop_back();
  f->game.experience[10] = 900;
  f->game.experience[11] = 950;
  f->fight.current_hero->character.sheet[13] = 0;
  test::StreamCapture out(1);
  f->fight.kill_monster(f->marker_index['a'], 500, true);
  EXPECT_EQ(f->hero.character.sheet[12], 12);
  EXPECT_EQ(test::unstamped_lines(out.finish()),
            (std::vector<std::string>{"Kara killed Grunt (+1000 exp), level 12"}));
  ASSERT_FALSE(f->events().empty());
  EXPECT_EQ(f->events().back().sound, 7);
  EXPECT_EQ(f->events().back().tick, 500u);
}

TEST_F(KillCreditTest, PartyCounts) {
  struct Case {
    const char* name;
    std::int32_t configured, extra, other_mode, other_party;
    std::pair<std::int32_t, std::int32_t> expected;
  };
  f->hero.party_id = 4;
  const Case kCases[] = {
      {"both alive", 1, 0, 1, 4, {2, 2}},          {"the other dead", 1, 0, 0, 4, {2, 1}},
      {"another party", 1, 0, 1, 5, {2, 1}},       {"configured for 8", 8, 0, 1, 4, {8, 2}},
      {"three extra players", 1, 3, 1, 4, {5, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    f->fight.configured_players = c.configured;
    f->fight.extra_players = c.extra;
    other.mode = c.other_mode;
    other.party_id = c.other_party;
    EXPECT_EQ(f->fight.party_counts(), c.expected);
    EXPECT_EQ(f->fight.current_hero, &f->hero);
  }
  f->hero.mode = 0;  // the current hero dead and alone in its party: still 1
  other.party_id = 5;
  EXPECT_EQ(f->fight.party_counts().second, 1);
}

// The mercenary: level 5 at 64 experience per level (9600); level 6 at 16128.
class MercExperienceTest : public KillCreditTest {
 protected:
  MercExperienceTest() {
    f->fight.heroes.pop_back();
    HirelingRow row;
    row.version = 100;
    row.id = 3;
    row.level = 1;
    row.exp_per_level = 64;
    row.life = 200;
    row.life_per_level = 10;
    f->game.items.hirelings = {row};
    test::add_mercenary(*f, 0, {2, 2}, 9);
    f->hero.hireling.id = 3;
    f->monster('a').stats.experience = 5000;
  }
  void start_at(std::uint32_t experience) {
    f->hero.hireling.experience = experience;
    f->fight.apply_hireling_row();
  }
};

TEST_F(MercExperienceTest, CapHeroLevelAnd98) {
  struct Case {
    const char* name;
    std::uint32_t start;
    std::int64_t hero_level;
    std::uint8_t by_mercenary;
    std::uint32_t expected;
  };
  // Cap at level 5: (6 x (6 x 7 - 25) x 64) >> 6 = 102; a third of it without the flag.
  const Case kCases[] = {
      {"capped, hero's kill", 9600, 10, 0, 9600 + 2 * 34},
      {"capped, its own kill", 9600, 10, 1, 9600 + 2 * 102},
      {"at the hero's level", 9600, 5, 1, 9600},
      {"at 98", 98u * 98u * 99u * 64u, 99, 1, 98u * 98u * 99u * 64u},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    start_at(c.start);
    f->hero.character.sheet[12] = c.hero_level;
    f->fight.credit_mercenary = c.by_mercenary;
    f->fight.merc_level_up(f->monster('a'));
    EXPECT_EQ(f->hero.hireling.experience, c.expected);
  }
}

TEST_F(MercExperienceTest, LevelUpRefillsLife) {
  start_at(16128 - 10);
  ASSERT_EQ(f->hero.hireling_values.stats.level, 5);
  f->hero.mercenary->life = 7;
  f->fight.credit_mercenary = 1;
  test::StreamCapture out(1);
  f->fight.merc_level_up(f->monster('a'));
  EXPECT_EQ(f->hero.hireling_values.stats.level, 6);
  EXPECT_EQ(f->hero.mercenary->life, 200 + 5 * 10);
  EXPECT_EQ(test::unstamped_lines(out.finish()),
            (std::vector<std::string>{"Kara's mercenary reaches level 6"}));
  // A dead mercenary earns nothing.
  f->hero.mercenary->life = 0;
  const std::uint32_t before = f->hero.hireling.experience;
  f->fight.merc_level_up(f->monster('a'));
  EXPECT_EQ(f->hero.hireling.experience, before);
}

}  // namespace
}  // namespace krv::game
