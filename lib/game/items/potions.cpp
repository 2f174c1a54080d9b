// Potion codes, potion amounts, merged heal rates and regeneration.
#include "game/items/potions.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "game/data/skill_values.hpp"
#include "game/items/internal/arith.hpp"

namespace krv::game {

namespace {

using internal::saturate;

struct PotionCodes {
  std::string_view healing;
  std::string_view mana;
  std::string_view rejuvenation;
};

constexpr std::array<PotionCodes, 15> kPotionCodes = {{
    {"hp2", "mp2", "rvs"},
    {"hp3", "mp3", "rvs"},
    {"hp3", "mp3", "rvs"},
    {"hp4", "mp4", "rvl"},
    {"hp4", "mp4", "rvl"},
    {"hp4", "mp4", "rvl"},
    {"hp4", "mp5", "rvl"},
    {"hp5", "mp5", "rvl"},
    {"hp5", "mp5", "rvl"},
    {"hp5", "mp5", "rvl"},
    {"hp5", "mp5", "rvl"},
    {"hp5", "mp5", "rvl"},
    {"hp5", "mp5", "rvl"},
    {"hp5", "mp5", "rvl"},
    {"hp5", "mp5", "rvl"},
}};

constexpr std::array<std::int32_t, 4> kActThresholds = {40, 75, 103, 109};

// Doubling, saturated so a table amount never overflows.
std::int64_t twice(std::int64_t a) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  if (a > kMax / 2) return kMax;
  if (a < kMin / 2) return kMin;
  return 2 * a;
}

}  // namespace

std::string_view potion_code_for(std::int32_t level_id, std::int32_t difficulty, std::int32_t roll,
                                 std::int32_t mana_chance, std::int32_t rejuvenation_chance) {
  std::int32_t act = 0;
  for (const auto t : kActThresholds) {
    if (level_id >= t) ++act;
  }
  const std::int32_t row = std::clamp(act + 5 * std::clamp(difficulty, 0, 2), 0, 14);
  const auto& codes = kPotionCodes[static_cast<std::size_t>(row)];
  if (roll < mana_chance) return codes.mana;
  if (std::int64_t{roll} < std::int64_t{mana_chance} + rejuvenation_chance) {
    return codes.rejuvenation;
  }
  return codes.healing;
}

std::int64_t potion_class_factor(std::int64_t amount, std::int32_t class_index, bool healing) {
  if (class_index < 0) return healing ? twice(amount) : amount;
  // The half rounds toward minus infinity, as an arithmetic shift does.
  if (class_index == 0 || class_index == 3 || class_index == 6) {
    const std::int64_t half = amount >> 1;
    if (amount > 0 && half > std::numeric_limits<std::int64_t>::max() - amount) {
      return std::numeric_limits<std::int64_t>::max();
    }
    if (amount < 0 && half < std::numeric_limits<std::int64_t>::min() - amount) {
      return std::numeric_limits<std::int64_t>::min();
    }
    return amount + half;
  }
  if (healing) return class_index == 4 ? twice(amount) : amount;
  return class_index == 1 || class_index == 2 || class_index == 5 ? twice(amount) : amount;
}

std::int32_t potion_heal_amount(std::int32_t amount, std::int32_t class_index, bool healing,
                                std::int32_t double_chance, rules::Rng& rng) {
  // The shift by 8 is made in 64 bits: a table amount past 2^23 must not wrap.
  const std::int64_t v = potion_class_factor(std::int64_t{amount} * 256, class_index, healing);
  if (double_chance <= 0) return saturate(v);
  const std::uint32_t f = rules::reduce_draw(rng.next(), static_cast<std::uint32_t>(double_chance));
  const std::uint32_t roll = rng.next() % 100u;
  return saturate(roll < f / 2 ? twice(v) : v);
}

std::int32_t merge_heal_rate(std::int32_t rate, std::int32_t remaining, std::int32_t amount,
                             std::int32_t duration) {
  const std::int64_t time = std::int64_t{remaining} + duration;
  if (time <= 0) return 0;
  // rate x remaining fits 64 bits; the sum with amount does too.
  return saturate((std::int64_t{amount} + std::int64_t{rate} * remaining) / time);
}

std::int32_t regen_rate(std::int32_t maximum, std::int32_t period, std::int32_t bonus_percent,
                        std::int32_t base, bool off) {
  if (off) return base;
  const std::int32_t d = period == 0 ? 7500 : saturate(std::int64_t{period} * 25);
  const std::int32_t t = std::max(maximum / d, 1);
  const std::int32_t percent = saturate(std::int64_t{bonus_percent} + 100);
  return saturate(std::int64_t{base} + rules::mul_div(t, percent, 100));
}

}  // namespace krv::game
