// Charges on a unit: adding them, releasing them on a hit and folding their bonuses in.
#include "game/hero/charges.hpp"

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::add_charge(std::vector<SkillCharge>& /*charges*/, const rules::Skill& /*skill*/,
                       std::int32_t /*level*/, std::uint32_t /*tick*/, std::uint64_t /*source*/,
                       float /*x*/, float /*y*/) {}

void Fight::release_charge(const rules::Skill& /*skill*/, std::int32_t /*function*/,
                           std::int32_t /*charge*/, std::int32_t /*level*/, float /*x*/,
                           float /*y*/, std::uint32_t /*tick*/, rules::Rng& /*rng*/) {}

std::pair<std::int32_t, std::int32_t> random_spread(rules::Rng& /*rng*/, std::int32_t n) {
  return {n, n};
}

std::pair<std::int32_t, std::int32_t> random_offset_20(rules::Rng& /*rng*/) { return {20, 0}; }

std::vector<SubtilePoint> curved_path(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*tx*/,
                                      std::int32_t /*ty*/, std::int32_t /*count*/,
                                      rules::Rng& /*rng*/) {
  return {};
}

float missile_speed(const MissilesRow& /*row*/, std::int32_t /*level*/) { return 0.0f; }

}  // namespace krv::game
