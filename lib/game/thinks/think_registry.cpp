// Lookups of the think registry.
#include "game/thinks/think_registry.hpp"

#include <algorithm>
#include <array>

namespace krv::rules {

namespace {

constexpr std::int32_t kTableCount = 6;

std::int32_t percent_roll(Rng& rng) { return static_cast<std::int32_t>(rng.next() % 100u); }

}  // namespace

const ThinkEntry* think_for(std::string_view name) {
  for (std::int32_t t = 1; t <= kTableCount; ++t) {
    for (const ThinkEntry& row : think_table(t)) {
      if (row.name == name) return &row;
    }
  }
  return nullptr;
}

bool has_think(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kHookOnly = {"Wussie", "RovoThrone",
                                                                "RovoToStairs", "DarkWanderer"};
  if (name != "ImpRide" && think_for(name) != nullptr) return true;
  return std::find(kHookOnly.begin(), kHookOnly.end(), name) != kHookOnly.end();
}

Think think_by_name(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee) {
  const ThinkEntry* row = think_for(name);
  if (row == nullptr) return {};
  return row->fn(name, in, rng, flee);
}

std::int32_t roll_think_outcome(bool in_reach, std::int32_t p1, std::int32_t p2, std::int32_t p3,
                                std::int32_t p4, Rng& rng) {
  const std::int32_t r1 = percent_roll(rng);
  if (in_reach) return r1 >= p1 ? 1 : 0;
  if (r1 < p2) return 2;
  if (percent_roll(rng) >= p3) return 4;
  return percent_roll(rng) < p4 ? 0 : 3;
}

}  // namespace krv::rules
