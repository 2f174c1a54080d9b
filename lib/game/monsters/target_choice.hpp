// Which foe a monster picks: the order of the foes, the candidate entries and the selection over
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace krv::game {
struct Foe;
}  // namespace krv::game

namespace krv::rules {

// One foe as the target choice weighs it.
struct TargetCandidate {
  std::int32_t distance = 0;  // sub-tiles
  std::uint8_t ally = 0;
  std::uint8_t in_town = 0;
  std::uint8_t dead = 0;
  std::uint8_t blocked = 0;
  std::int32_t kind = 0;  // 0 usual, 8 special, 9 a monster of side 1

  friend bool operator==(const TargetCandidate&, const TargetCandidate&) = default;
};

inline constexpr std::int32_t kNoDistance = 0x7FFFFFFF;

// The pick over the candidates; -1 for an index means none.
struct SpecialCandidatePick {
  std::int32_t best = -1;
  std::int32_t distance = 0;
  std::int32_t min_distance = kNoDistance;
  std::int32_t near9 = -1;
  std::int32_t near9_distance = kNoDistance;

  friend bool operator==(const SpecialCandidatePick&, const SpecialCandidatePick&) = default;
};

// The nearest candidate within bound (the best), the smallest distance of a
// usual candidate and the nearest kind-9 candidate; with path_check a
// candidate's blocked flag is weighed.
SpecialCandidatePick nearest_special_candidate(std::span<const TargetCandidate> candidates,
                                               std::int32_t bound, bool path_check);

// The order in which the target choice examines the foes: span order, except that with exactly
// one hero-like foe (no monster, no pet) the foes after it put pets and ordered summons first,
// larger order keys first.
std::vector<std::size_t> index_order(std::span<const game::Foe> foes);

}  // namespace krv::rules

namespace krv::game {

struct GameData;
struct Monster;

// Whether a conversion-type effect may act on the monster in its present state: the row's "may
// switch side" test on its life stage, kind code, activity, busy and attached flags; false for a
// class outside the monster rows.
bool monster_targetable(const GameData& game, const Monster& monster);

}  // namespace krv::game
