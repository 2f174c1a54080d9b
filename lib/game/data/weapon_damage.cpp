#include "game/data/weapon_damage.hpp"

#include <algorithm>
#include <limits>

namespace krv::rules {

namespace {

constexpr std::int64_t kRepeatLimit = 32;

std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Every product is wide, so a table value near the 32-bit limits cannot overflow.
std::int64_t times_three_halves(std::int64_t v) { return v * 3 / 2; }

std::int64_t three_quarters(std::int64_t v) { return v * 3 / 4; }

std::int64_t seventy_five_percent(std::int64_t v) { return v * 75 / 100; }

}  // namespace

DamagePair scale_damage_pair(bool ethereal, std::int32_t repeat_count, DamagePair pair) {
  if (!ethereal) return pair;
  const std::int64_t repeats = std::clamp<std::int64_t>(repeat_count, 0, kRepeatLimit);
  // 1.5^32 times a 32-bit value stays far inside 64 bits; saturating once at the end gives the
  // same result as saturating each step because each step only moves away from zero.
  std::int64_t min = pair.min;
  std::int64_t max = pair.max;
  for (std::int64_t i = 0; i < repeats; ++i) {
    min = times_three_halves(min);
    max = times_three_halves(max);
  }
  return {saturate(min), saturate(max)};
}

DamagePair weapon_damage_pair(std::int32_t min_in, std::int32_t max_in, bool low_quality,
                              bool ethereal, bool throw_pair, bool item_flag, bool type_flag,
                              std::int32_t repeat_count) {
  std::int64_t min = min_in;
  std::int64_t max = max_in;
  if (item_flag && low_quality) {
    if (!throw_pair) {
      min = std::max<std::int64_t>(seventy_five_percent(min), 1);
      max = std::max<std::int64_t>(seventy_five_percent(max), 2);
    } else {
      if (max == 0) min = 0;
      // The throw floors are the other way round: 2 for the minimum, 1 for the maximum.
      if (type_flag) {
        min = std::max<std::int64_t>(seventy_five_percent(min), 2);
        max = std::max<std::int64_t>(seventy_five_percent(max), 1);
      }
    }
  } else {
    if (throw_pair && max == 0) return {0, 0};
    if (low_quality) {
      if (throw_pair || min != 0) min = std::max<std::int64_t>(three_quarters(min), 1);
      max = max != 0 ? std::max<std::int64_t>(three_quarters(max), 2) : 0;
    }
  }
  if (ethereal) {
    min = times_three_halves(min);
    max = times_three_halves(max);
  }
  return scale_damage_pair(ethereal, repeat_count, {saturate(min), saturate(max)});
}

}  // namespace krv::rules
