// The hero's sixteen signed 64-bit stat values as the item, hireling and trade rules take them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

// Gold carried plus gold in the stash, saturating.
std::int64_t total_gold(const HeroStatRecord& hero);

// Takes min(amount, gold carried) from the gold carried and the rest from the stash.
void pay_from_gold(HeroStatRecord& hero, std::int64_t amount);

}  // namespace krv::game
