// The hero's sixteen signed 64-bit stat values as the item, hireling and trade rules take them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/data/quest_flags.hpp"

namespace krv::game {

using HeroStatRecord = std::array<std::int64_t, 16>;

// Positions in HeroStatRecord.
inline constexpr std::size_t kHeroStrength = 0;
inline constexpr std::size_t kHeroEnergy = 1;
inline constexpr std::size_t kHeroDexterity = 2;
inline constexpr std::size_t kHeroVitality = 3;
inline constexpr std::size_t kHeroStatPoints = 4;
inline constexpr std::size_t kHeroSkillPoints = 5;
inline constexpr std::size_t kHeroLife = 6;
inline constexpr std::size_t kHeroMaxLife = 7;
inline constexpr std::size_t kHeroMana = 8;
inline constexpr std::size_t kHeroMaxMana = 9;
inline constexpr std::size_t kHeroStamina = 10;
inline constexpr std::size_t kHeroMaxStamina = 11;
inline constexpr std::size_t kHeroLevel = 12;
inline constexpr std::size_t kHeroGoldCarried = 14;
inline constexpr std::size_t kHeroGoldStash = 15;

// The character record the item rules read: the status byte (0x20 an expansion hero), the class
// byte, then the three difficulty bytes and quest flag blocks.
inline constexpr std::uint8_t kExpansionHero = 0x20;
struct CharacterRecord {
  std::uint8_t status = 0;
  std::uint8_t class_byte = 0;
  HeroQuestFlags quests;

  bool operator==(const CharacterRecord&) const = default;
};

// Gold carried plus gold in the stash, saturating.
std::int64_t total_gold(const HeroStatRecord& hero);

// Level x 10000, saturating: the gold a hero may carry.
std::int64_t gold_carry_limit(const HeroStatRecord& hero);
// max(0, gold_carry_limit - gold carried), saturating.
std::int64_t gold_room(const HeroStatRecord& hero);

// Takes min(amount, gold carried) from the gold carried and the rest from the stash.
void pay_from_gold(HeroStatRecord& hero, std::int64_t amount);

}  // namespace krv::game
