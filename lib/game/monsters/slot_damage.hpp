// The damage and attack rating lines of the hero's two selected skills with the current
// equipment, as the skill descriptions show them.
#pragma once

#include <cstdint>
#include <vector>

#include "game/monsters/fighter.hpp"

namespace krv::game {
struct Skills;
}

namespace krv::rules {

struct CalcEnv;
struct Skill;

// One damage line in whole points with its colour code.
struct SlotLine {
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t colour = 0;

  friend bool operator==(const SlotLine&, const SlotLine&) = default;
};

// The lines one selected skill shows.
struct SkillSlotDamage {
  std::int32_t skill_id = -1;
  bool filled = false;
  SlotLine line1;
  bool second_line = false;
  SlotLine line2;
  std::int32_t attack_rating1 = 0;
  std::int32_t rating1_colour = 0;
  std::int32_t attack_rating2 = 0;
  std::int32_t rating2_colour = 0;

  friend bool operator==(const SkillSlotDamage&, const SkillSlotDamage&) = default;
};

// What the caller knows of one weapon.
struct WeaponSlot {
  bool present = false;
  bool throwing_potion = false;
  // Percents per 100 points of strength and dexterity.
  std::int32_t strength_bonus = 0;
  std::int32_t dexterity_bonus = 0;
  std::int32_t mastery_damage_percent = 0;
  std::int32_t mastery_rating_percent = 0;

  friend bool operator==(const WeaponSlot&, const WeaponSlot&) = default;
};

// One charge-up skill of the hero.
struct SlotCharge {
  std::int32_t skill = -1;
  std::int32_t level = 0;
  std::int32_t count = 0;

  friend bool operator==(const SlotCharge&, const SlotCharge&) = default;
};

// What the fighter rebuild gathers for the skill lines.
struct SkillSlotInputs {
  bool aura_percent_on = false;
  std::int32_t aura_percent = 0;
  std::int32_t strength = 0;
  std::int32_t dexterity = 0;
  // The level of the holy shield skill while its state is on, else 0.
  std::int32_t holy_shield_level = 0;
  bool has_shield = false;
  std::int32_t shield_min_damage = 0;
  std::int32_t shield_max_damage = 0;
  std::int32_t shield_strength_bonus = 0;
  std::int32_t shield_dexterity_bonus = 0;
  WeaponSlot main_weapon;
  // The class fights with a weapon in each hand (class 4 or 6).
  bool dual_wield_class = false;
  bool both_hands_filled = false;
  const Fighter* first_weapon_fighter = nullptr;
  WeaponSlot first_weapon;
  const Fighter* second_weapon_fighter = nullptr;
  WeaponSlot second_weapon;
  std::int32_t extra_flat_damage = 0;
  bool has_weapon = false;
  const Fighter* kick_fighter = nullptr;
  std::int32_t charge_rating_bonus = 0;
  std::vector<SlotCharge> charges;
};

// The skill's lines at the level for the hero's fighter F; mastery_rating_percent is F's as the
// caller computed it. Flag bit 0x40 colours damage, 0x20 the attack rating. A use check other
// than 0, 1, 6 or 8 leaves the default record with the skill's id.
SkillSlotDamage skill_slot_damage(const game::Skills& skills, const Skill& skill,
                                  const CalcEnv& env, std::int32_t level, const Fighter& fighter,
                                  std::int32_t mastery_rating_percent, std::uint8_t colour3_flags,
                                  std::uint8_t colour1_flags, std::int32_t use_check,
                                  const SkillSlotInputs& inputs);

}  // namespace krv::rules
