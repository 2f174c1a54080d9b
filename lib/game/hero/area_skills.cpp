// The hero's periodic area skills and the town rule for them.
#include "game/hero/area_skills.hpp"

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::hero_area_skills(std::uint32_t /*tick*/) {}

void Fight::expire_town_area_skills(std::uint32_t /*tick*/) {}

std::optional<SubtilePoint> armageddon_spot(rules::Rng& /*rng*/, std::uint32_t& /*seed*/,
                                            std::int32_t /*radius*/, std::int32_t /*cx*/,
                                            std::int32_t /*cy*/, const Fight& /*fight*/) {
  return std::nullopt;
}

bool line_crosses_wall(std::int32_t /*ax*/, std::int32_t /*ay*/, std::int32_t /*bx*/,
                       std::int32_t /*by*/, const Fight& /*fight*/) {
  return false;
}

}  // namespace krv::game
