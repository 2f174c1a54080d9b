#include "game/data/object_rules.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "game/data/internal/wrap.hpp"

namespace krv::game {
namespace {

constexpr int kShrineTries = 8;

// Variant ranges [low, high) of objects 574 to 579.
struct VariantRange {
  std::int32_t low;
  std::int32_t high;
};
constexpr std::int32_t kFirstVariantObject = 574;
constexpr std::array<VariantRange, 6> kVariantRanges = {
    {{2, 6}, {7, 7}, {8, 11}, {12, 12}, {1, 5}, {14, 14}}};

// The low word of one step as a percentage roll; the caller compares it signed.
std::int32_t percent_roll(rules::Rng& rng) { return static_cast<std::int32_t>(rng.next() % 100); }

std::int32_t clamped_count(std::size_t n) {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(n, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
}

// A few rows stand for others of the same kind.
std::int32_t shrine_alias(std::int32_t b) {
  // clang-format off
  switch (b) {
    case 5: return 3;
    case 4: return 2;
    case 16: return 18;
    default: return b;
  }
  // clang-format on
}

}  // namespace

std::int32_t roll_chest_trap(std::int32_t level, rules::Rng& rng) {
  if (percent_roll(rng) < level / 8 + 5) return static_cast<std::int32_t>(rng.next() & 7) + 1;
  return 0;
}

ChestState roll_chest_state(std::int32_t level, bool lockable, rules::Rng& rng) {
  ChestState state;
  state.trap = roll_chest_trap(level, rng);
  if (lockable) state.locked = percent_roll(rng) < level / 2 + 8;
  state.seed = static_cast<std::int32_t>(rng.next() % 65534) + 1;
  return state;
}

std::int32_t pick_shrine(std::span<const ShrineRow> rows, std::int32_t type, std::int32_t level,
                         rules::Rng& rng) {
  if (rows.size() < 2) return 0;
  const auto fits = [&](std::int32_t b) {
    return level >= rows[static_cast<std::size_t>(b)].level_min;
  };
  std::int32_t b = 0;
  if (type == 0) {
    const std::int32_t others = clamped_count(rows.size() - 1);
    for (int tries = 0; tries < kShrineTries; ++tries) {
      b = 1 + static_cast<std::int32_t>(rng.below(others));
      if (fits(b)) break;
    }
    return shrine_alias(b);
  }
  std::int32_t effect_class = 0;
  if (type == 1) {
    effect_class = 2;
  } else if (type == 2) {
    effect_class = 3;
  } else {
    effect_class = rng.next() % 10 == 0 ? 1 : 4;
  }
  std::vector<std::int32_t> of_class;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].effectclass == effect_class) of_class.push_back(static_cast<std::int32_t>(i));
  }
  if (of_class.empty()) return 0;
  const std::int32_t count = clamped_count(of_class.size());
  for (int tries = 0; tries < kShrineTries; ++tries) {
    b = std::max(1, of_class[rng.below(count)]);
    if (fits(b)) break;
  }
  return shrine_alias(b);
}

std::int32_t random_object_variant(std::int32_t object_id, rules::Rng& rng) {
  const std::int64_t index = std::int64_t{object_id} - kFirstVariantObject;
  if (index < 0 || index >= static_cast<std::int64_t>(kVariantRanges.size())) return -1;
  const VariantRange r = kVariantRanges[static_cast<std::size_t>(index)];
  const std::int32_t v =
      r.high - r.low <= 0 ? r.low : r.low + static_cast<std::int32_t>(rng.below(r.high - r.low));
  return v == 4 || v == 5 ? 2 : v;
}

std::int32_t roll_gold_amount(std::int32_t level, std::int32_t multiplier, rules::Rng& rng) {
  using rules::internal::wrap_add;
  using rules::internal::wrap_mul;
  const std::int32_t n = std::max(1, level);
  const std::int32_t amount =
      std::max(1, wrap_add(n, static_cast<std::int32_t>(rng.below(wrap_mul(5, n)))));
  return multiplier != 0 ? wrap_mul(multiplier, amount) >> 8 : amount;
}

}  // namespace krv::game
