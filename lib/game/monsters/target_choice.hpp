// Which foe a monster picks: the candidate entries of the target choice and the
// selection over them.
#pragma once

#include <cstdint>
#include <span>

namespace krv::rules {

// One foe as the target choice weighs it.
struct TargetCandidate {
  std::int32_t distance = 0;  // sub-tiles
  std::uint8_t ally = 0;
  std::uint8_t in_town = 0;
  std::uint8_t dead = 0;
  std::uint8_t blocked = 0;
  std::int32_t kind = 0;  // 0 usual, 8 special, 9 a monster of side 1

  friend bool operator==(const TargetCandidate &, const TargetCandidate &) = default;
};

inline constexpr std::int32_t kNoDistance = 0x7FFFFFFF;

// The pick over the candidates; -1 for an index means none.
struct SpecialCandidatePick {
  std::int32_t best = -1;
  std::int32_t distance = 0;
  std::int32_t min_distance = kNoDistance;
  std::int32_t near9 = -1;
  std::int32_t near9_distance = kNoDistance;

  friend bool operator==(const SpecialCandidatePick &, const SpecialCandidatePick &) = default;
};

// The nearest candidate within bound (the best), the smallest distance of a
// usual candidate and the nearest kind-9 candidate; with path_check a
// candidate's blocked flag is weighed.
SpecialCandidatePick nearest_special_candidate(std::span<const TargetCandidate> candidates,
                                               std::int32_t bound, bool path_check);

}  // namespace krv::rules

namespace krv::game {

struct GameData;
struct Monster;

// Whether the monster's row lets it be turned (its "may switch side" test on the monster's state:
// living or dead, present, busy); false for a class outside the monster rows.
bool monster_targetable(const GameData& game, const Monster& monster);

}  // namespace krv::game
