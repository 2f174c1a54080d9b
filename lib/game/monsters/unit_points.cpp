// Random points around a place, a monster's damage weight in an animation mode
// and the nearest special candidate within a distance.
#include "game/monsters/unit_points.hpp"

#include "game/monsters/internal/fight_math.hpp"

namespace krv::rules {

using internal::add32;
using internal::narrow;

game::SubtilePoint random_point_near(Rng& rng, std::int32_t x, std::int32_t y, std::int32_t range) {
  const std::uint32_t r1 = rng.next();
  std::int32_t v = 0;
  // A range below 1 is used as it is, so a negative one offsets by itself on
  // one axis.
  if (range >= 1)
    v = static_cast<std::int32_t>(reduce_draw(rng.next(), static_cast<std::uint32_t>(range)));
  const bool odd = (r1 & 1u) != 0;
  const std::int64_t ox = odd ? range : v;
  const std::int64_t oy = odd ? v : range;
  const std::int64_t dx = (rng.next() & 1u) != 0 ? -ox : ox;
  const std::int64_t dy = (rng.next() & 1u) != 0 ? -oy : oy;
  return {add32(x, dx), add32(y, dy)};
}

std::int32_t attack_bonus_for_mode(const game::MonsterStats& stats, std::string_view mode) {
  if (mode.empty()) return 0;
  std::int64_t sum = stats.a1_max;
  if (mode == "A2") {
    sum = stats.a2_max;
  } else if (mode == "SC" || mode == "S1") {
    sum = stats.s1_max;
  }
  for (const game::MonsterElement& e : stats.elem) {
    if (e.kind < 0 || e.type != mode) continue;
    sum += e.kind == 3 ? (std::int64_t{e.max} * 10) >> 8 : e.max;
  }
  if (mode == "A1" || mode == "A2") {
    for (const game::MonsterBonus& b : stats.bonus_entries) {
      if (b.active != 0) sum += b.value;
    }
  }
  return narrow(sum);
}

std::int32_t special_candidate_within(std::span<const TargetCandidate> candidates,
                                      std::int32_t limit) {
  const SpecialCandidatePick pick = nearest_special_candidate(candidates, 35, false);
  if (pick.best < 0 || pick.distance > limit) return -1;
  return pick.best;
}

}  // namespace krv::rules
