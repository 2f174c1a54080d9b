#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/fight/fight.hpp"

#include "game/data/game_data.hpp"
#include "support/fight_fixture.hpp"

namespace krv::game {
namespace {

TEST(NewGame, ResetsTheFightAndTheHero) {
  auto f = test::make_fight({});
  Fight& fight = f->fight;
  Fight::Hero& h = f->hero;
  f->game.map_seed = 1234;
  h.character.scaling = 1;
  h.character.sheet[6] = 4000;
  h.mercenary = Monster{};
  h.mercenary->life = 33;
  h.character.items.push_back(Item{});
  h.potions.push_back({1.0, 0.0, 900, 0});
  h.curse = {3, 1, 900, -1};
  h.chill_end = 5;
  h.stun_end = 6;
  h.mercenary_poison = 4;
  h.mercenary_healing = {1.0, 0.5, 900};
  h.timed_skills.push_back({1, 1, 900, 0});
  h.shrine = {2, {{1, 1}}, 900, 3};
  h.stamina = {5, 900};
  h.further_values = {7, 8, 9};
  h.pets.emplace_back();
  h.target_index = 2;
  h.item_skill = {3, 4, {1, 2, 3}};
  h.mode = 9;
  h.last_hit_class = 3;
  h.blocked_hit_class = 4;
  fight.special_monsters.push_back({1, 2, 3});
  fight.parked_monsters[nullptr].push_back(Monster{});
  fight.missiles.emplace_back();

  fight.new_game(1);
  const rules::Rng first = fight.spawning.rng;
  EXPECT_EQ(fight.difficulty, 1);
  EXPECT_EQ(fight.no_player_scaling, 1);
  EXPECT_TRUE(fight.monsters.empty());
  EXPECT_TRUE(fight.special_monsters.empty());
  EXPECT_TRUE(fight.parked_monsters.empty());
  EXPECT_TRUE(fight.missiles.empty());
  EXPECT_EQ(fight.own_level, nullptr);
  EXPECT_TRUE(h.potions.empty());
  EXPECT_EQ(h.curse, SkillEffect{});
  EXPECT_EQ(h.chill_end, 0u);
  EXPECT_EQ(h.stun_end, 0u);
  EXPECT_EQ(h.mercenary_poison, 0);
  EXPECT_EQ(h.mercenary_healing.end_tick, 0u);
  EXPECT_TRUE(h.timed_skills.empty());
  EXPECT_EQ(h.shrine.shrine, 0);
  EXPECT_TRUE(h.shrine.stats.empty());
  EXPECT_EQ(h.stamina.end_tick, 0u);
  EXPECT_EQ(h.further_values, (std::array<std::int32_t, 3>{0, 0, 19}));
  EXPECT_TRUE(h.pets.empty());
  EXPECT_EQ(h.target_index, -1);
  EXPECT_EQ(h.item_skill, Fight::Hero::ItemSkillSlot{});
  EXPECT_EQ(h.requested_item_skill, Fight::Hero::ItemSkillSlot{});
  EXPECT_EQ(h.mode, -1);
  EXPECT_EQ(h.last_hit_class, 0);
  EXPECT_EQ(h.blocked_hit_class, 0);
  // Life, the mercenary and the items are left alone.
  EXPECT_EQ(h.character.sheet[6], 4000);
  ASSERT_TRUE(h.mercenary);
  EXPECT_EQ(h.mercenary->life, 33);
  EXPECT_EQ(h.character.items.size(), 1u);

  // The first monster added gets id 1; a second new game starts the play generator anew.
  EXPECT_EQ(fight.add_monster_copy(Monster{}), 0);
  EXPECT_EQ(fight.monsters[0].id, 1);
  fight.spawning.rng.next();
  fight.new_game(1);
  EXPECT_EQ(fight.spawning.rng, first);
  EXPECT_EQ(fight.next_unit_id, 1);
  EXPECT_EQ(fight.monsters.size(), 0u);
}

rules::Skill summoning(const test::FightFixture& f, std::int32_t id, std::string_view type,
                       std::string_view petmax) {
  rules::Skill s = test::skill_row(id, fmt::format("Summon{}", id), 0, 0);
  s.pettype = std::string(type);
  s.petmax = f.formula(petmax);
  return s;
}

TEST(PetLimits, RemovesTheOldestAboveEachLimit) {
  auto f = test::make_fight({});
  auto& rows = f->game.skills.rows;
  rows.resize(30);
  rows[20] = summoning(*f, 20, "A", "1");
  rows[21] = summoning(*f, 21, "B", "1");
  rows[22] = summoning(*f, 22, "none", "0");
  rows[23] = summoning(*f, 23, "gone", "5");    // level 0, no PetType row: limit 0
  rows[24] = summoning(*f, 24, "single", "2");  // a single type with 2 gets no limit
  rows[25] = summoning(*f, 25, "zero", "0");    // 0 counts as 1
  rows[26] = summoning(*f, 26, "base", "5");    // level 0: the PetType row's basemax
  rows[27] = summoning(*f, 27, "hireable", "0");
  PetTypeRow base;
  base.pet_type = "base";
  base.basemax = 2;
  PetTypeRow other;
  other.pet_type = "base";
  other.basemax = 9;
  f->game.pet_types = {base, other};
  Fight& fight = f->fight;
  Fight::Hero& h = f->hero;
  h.payment = {20, 5};
  bool pending_seen = false;
  fight.skill_level_hook = [&](std::int32_t skill) {
    pending_seen = pending_seen || h.payment.skill != -1;
    return skill == 23 || skill == 26 ? 0 : 1;
  };
  const std::int32_t order[] = {20, 21, 20, 21, 20, 22, 22, 23, 24, 24, 25, 25, 26, 26, 26, 27};
  for (const std::int32_t skill : order) {
    Fight::Hero::Pet pet;
    pet.summoning_skill = skill;
    h.pets.push_back(std::move(pet));
  }
  fight.limit_pets();
  std::vector<std::int32_t> left;
  for (const Fight::Hero::Pet& pet : h.pets) left.push_back(pet.summoning_skill);
  EXPECT_EQ(left, (std::vector<std::int32_t>{21, 20, 22, 22, 24, 24, 25, 26, 26, 27}));
  EXPECT_FALSE(pending_seen);
  EXPECT_EQ(h.payment.skill, 20);
  EXPECT_EQ(h.payment.amount, 5);
}

}  // namespace
}  // namespace krv::game
