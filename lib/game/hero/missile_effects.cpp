// The skill effects of hero-side missiles when they hit or end.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::missile_hit_effect(Missile& /*missile*/, std::uint32_t /*tick*/,
                               std::int32_t /*monster*/) {}
void Fight::missile_area_hit(Missile& /*missile*/, float /*x*/, float /*y*/,
                             std::int32_t /*radius*/, std::uint32_t /*tick*/,
                             std::int32_t /*base_cold_length*/, bool /*shared_roll*/) {}
void Fight::missile_hit_monster(Missile& /*missile*/, std::size_t /*monster*/,
                                std::uint32_t /*tick*/, std::int32_t /*base_cold_length*/,
                                std::array<std::int32_t, 6>* /*shared_roll*/,
                                bool /*with_extras*/) {}
void Fight::trap_missile(const Monster& /*unit*/, std::int32_t /*id*/, float /*x*/, float /*y*/,
                         float /*tx*/, float /*ty*/, std::uint32_t /*tick*/) {}

}  // namespace krv::game
