#include "game/events/item_skill_use.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "game/fight/fight.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kUsable = 5;
constexpr std::int32_t kCostly = 6;      // no mana for it, falls back to the plain attack
constexpr std::int32_t kCostlyOnly = 7;  // no mana, no fallback
constexpr std::int32_t kUnlearned = 8;   // level 0, falls back only from 1, 2 and 4
constexpr std::int32_t kMissing = 40;

std::unique_ptr<test::FightFixture> item_skill_fight() {
  test::FightSetup setup;
  setup.skills = {test::skill_row(kUsable, "Usable", 0, 0),
                  test::skill_row(kCostly, "Costly", 0, 0),
                  test::skill_row(kCostlyOnly, "CostlyOnly", 0, 0),
                  test::skill_row(kUnlearned, "Unlearned", 0, 0)};
  for (rules::Skill& s : setup.skills) {
    if (s.id == kCostly || s.id == kCostlyOnly) {
      s.mana = 100;
      s.manashift = 8;
    }
    s.attack_no_mana = s.id != kCostlyOnly;
  }
  setup.skill_levels =
      std::map<std::int32_t, std::int32_t>{{0, 1}, {kUsable, 1}, {kCostly, 1}, {kCostlyOnly, 1}};
  return test::make_fight(setup);
}

std::uint64_t packed(std::uint32_t reason, std::uint32_t skill) {
  return std::uint64_t{reason} << 32 | skill;
}

TEST(CheckItemSkillUse, ReasonsAndThePlainAttack) {
  auto f = item_skill_fight();
  const Fight::Hero::ItemSkillSlot none{-1, -1, {0, 0, 0}};
  struct Case {
    const char* name;
    std::int32_t skill;
    std::uint32_t ready;
    std::uint64_t expected;
  };
  const Case kCases[] = {
      {"usable", kUsable, 1000, packed(0, kUsable)},
      {"ready 1 ms ahead", kUsable, 1001, packed(8, kUsable)},
      {"no mana: the plain attack", kCostly, 1000, packed(0, 0)},
      {"no mana, the plain attack not ready", kCostly, 1001, packed(8, 0)},
      {"no mana and no fallback", kCostlyOnly, 1000, packed(1, kCostlyOnly)},
      {"not learned never falls back", kUnlearned, 1000, packed(7, kUnlearned)},
      {"no such skill", kMissing, 1000, packed(3, kMissing)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f->fight.check_item_skill_use(c.skill, none, false, c.ready, 1000), c.expected);
  }
}

TEST(CheckItemSkillUse, ReadyCheckAlone) {
  auto f = item_skill_fight();
  EXPECT_EQ(skill_ready_check(f->fight, kUsable, 1000, 1001), 8);
  EXPECT_EQ(skill_ready_check(f->fight, kUsable, 1000, 1000), 0);
  EXPECT_EQ(skill_ready_check(f->fight, kCostly, 1000, 1001), 1);  // only a usable skill waits
}

TEST(CheckItemSkillUse, TheSlotIsUsedThenPutBack) {
  auto f = item_skill_fight();
  Fight::Hero& h = f->hero;
  const Fight::Hero::ItemSkillSlot earlier{2, 9, {1, 2, 3}};
  h.requested_item_skill = earlier;
  h.item_skill_flag = 0;
  // A pending item skill without its charged item is no skill level at all.
  const Fight::Hero::ItemSkillSlot record{4, kUsable, {0, 0, 17}};
  EXPECT_EQ(f->fight.check_item_skill_use(kUsable, record, true, 0, 1000), packed(7, kUsable));
  EXPECT_EQ(h.requested_item_skill, earlier);
  EXPECT_EQ(h.item_skill_flag, 0);
  EXPECT_EQ(f->fight.check_item_skill_use(kUsable, {-1, -1, {0, 0, 0}}, true, 0, 1000),
            packed(0, kUsable));
}

}  // namespace
}  // namespace krv::game
