// Experience arithmetic of a kill.
#include "game/events/experience.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "game/data/skill_values.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/internal/fight_math.hpp"

namespace krv::game {
namespace {

constexpr std::int64_t kExperienceMax = 0xFFFFFFFF;
constexpr std::int64_t kLevelMax = 99;

// Per gap, capped at 10: a target at or below the earner, and one above an earner below 25.
constexpr std::array<std::int32_t, 11> kBelowGap = {256, 256, 256, 256, 256, 256,
                                                    207, 159, 110, 61,  13};
constexpr std::array<std::int32_t, 11> kAboveGap = {256, 256, 256, 256, 256, 256,
                                                    225, 174, 92,  38,  5};

constexpr std::size_t kStatPoints = 4;
constexpr std::size_t kSkillPoints = 5;
constexpr std::size_t kLife = 6;
constexpr std::size_t kMaxLife = 7;
constexpr std::size_t kMana = 8;
constexpr std::size_t kMaxMana = 9;
constexpr std::size_t kStamina = 10;
constexpr std::size_t kMaxStamina = 11;
constexpr std::size_t kLevel = 12;
constexpr std::size_t kExperience = 13;
constexpr std::size_t kLastGain = 29;

// Stats read from a hero's file may sit anywhere in 64 bits: growth wraps instead of overflowing.
void grow(std::int64_t& stat, std::int64_t by) {
  stat =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(stat) + static_cast<std::uint64_t>(by));
}

std::size_t gap_index(std::int64_t gap) {
  return static_cast<std::size_t>(std::min<std::int64_t>(gap, 10));
}

}  // namespace

std::int32_t level_gap_experience(std::int32_t experience, std::int32_t earner,
                                  std::int32_t target) {
  std::int32_t d = 0;
  if (target <= earner) {
    d = kBelowGap[gap_index(std::int64_t{earner} - target)];
  } else if (earner >= 25) {
    return rules::mul_div(experience, earner, target);
  } else {
    d = kAboveGap[gap_index(std::int64_t{target} - earner)];
  }
  return d == 256 ? experience : rules::mul_div(experience, d, 256);
}

std::int64_t kill_experience(std::int32_t base, std::int32_t earner, std::int32_t target,
                             std::int32_t bonus_percent, std::span<const std::int32_t> ratios,
                             std::int32_t ratio_shift, std::int32_t level_limit) {
  if (base <= 0) return 1;
  if (earner >= level_limit) return 0;
  const std::int32_t ratio = earner >= 1 && static_cast<std::size_t>(earner) < ratios.size()
                                 ? ratios[static_cast<std::size_t>(earner)]
                                 : 0;
  std::int64_t x = rules::mul_shift(level_gap_experience(base, earner, target), ratio, ratio_shift);
  // A bonus below -100 would take the gain below 0, which the unsigned experience would read as
  // a gain near 2^32.
  if (bonus_percent != 0)
    x = rules::internal::add_sat(x, rules::mul_div_wide(x, bonus_percent, 100));
  return std::clamp<std::int64_t>(x, 0, kExperienceMax);
}

std::vector<std::int64_t> share_experience(std::int64_t experience,
                                           std::span<const std::int32_t> levels) {
  const std::size_t n = levels.size();
  if (n < 2) return std::vector<std::int64_t>(n, experience);
  std::int64_t sum = 0;
  for (const std::int32_t level : levels) sum += level;
  std::vector<std::int64_t> shares(n, 0);
  if (sum <= 0) return shares;
  // The game's 32-bit arithmetic wraps: the same values through unsigned words.
  const auto e = static_cast<std::uint32_t>(experience);
  const std::uint32_t extra = e * (89u * static_cast<std::uint32_t>(n) - 89u);
  const std::int32_t part = static_cast<std::int32_t>(extra) / 256;
  const auto total = static_cast<std::int32_t>(e + static_cast<std::uint32_t>(part));
  const auto factor = static_cast<float>(static_cast<double>(total) / static_cast<double>(sum));
  for (std::size_t i = 0; i < n; ++i) {
    const double share = static_cast<double>(levels[i]) * static_cast<double>(factor);
    shares[i] = static_cast<std::int64_t>(share);
  }
  return shares;
}

std::int32_t gain_experience(std::span<std::int64_t> stats, std::int64_t amount,
                             std::span<const std::int64_t> thresholds, const ClassStats& row,
                             std::int32_t level_limit) {
  if (stats.size() <= kLastGain) return 0;
  const auto cap_index =
      static_cast<std::size_t>(std::max(std::int64_t{level_limit} - 1, std::int64_t{0}));
  std::int64_t cap = kExperienceMax;
  if (cap_index < thresholds.size() && thresholds[cap_index] > 0)
    cap = std::min(thresholds[cap_index], kExperienceMax);
  const std::int64_t old = std::clamp<std::int64_t>(stats[kExperience], 0, kExperienceMax);
  // Summed in 64 bits: a wrap would turn a large experience into a small one.
  const std::int64_t now = std::min(old + std::clamp<std::int64_t>(amount, 0, kExperienceMax), cap);
  stats[kLastGain] = now - old;
  stats[kExperience] = now;
  std::int32_t gained = 0;
  std::int64_t level = stats[kLevel];
  if (level >= 1) {
    while (level < kLevelMax && static_cast<std::uint64_t>(level) < thresholds.size()) {
      const std::int64_t threshold = thresholds[static_cast<std::size_t>(level)];
      if (threshold <= 0 || threshold > now) break;
      ++level;
      ++gained;
      grow(stats[kStatPoints], row.stat_per_level);
      grow(stats[kSkillPoints], 1);
      grow(stats[kLife], std::int64_t{row.life_per_level} * 64);
      grow(stats[kMaxLife], std::int64_t{row.life_per_level} * 64);
      grow(stats[kStamina], std::int64_t{row.stamina_per_level} * 64);
      grow(stats[kMaxStamina], std::int64_t{row.stamina_per_level} * 64);
      grow(stats[kMana], std::int64_t{row.mana_per_level} * 64);
      grow(stats[kMaxMana], std::int64_t{row.mana_per_level} * 64);
    }
    stats[kLevel] = level;
  }
  if (gained > 0) {
    if (stats[kLife] > 0) stats[kLife] = stats[kMaxLife];
    stats[kMana] = stats[kMaxMana];
    stats[kStamina] = stats[kMaxStamina];
  }
  return gained;
}

}  // namespace krv::game
