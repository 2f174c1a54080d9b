#include "game/data/object_rules.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace krv::game {
namespace {

constexpr int kShrineTries = 8;

// The low word of one step as a percentage roll; the caller compares it signed.
std::int32_t percent_roll(rules::Rng& rng) { return static_cast<std::int32_t>(rng.next() % 100); }

std::int32_t clamped_count(std::size_t n) {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(n, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
}

// A few rows stand for others of the same kind.
std::int32_t shrine_alias(std::int32_t b) {
  switch (b) {
    case 5: return 3;
    case 4: return 2;
    case 16: return 18;
    default: return b;
  }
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

}  // namespace krv::game
