// The sub-missile rings round a point.
#include "game/fight/fight.hpp"

namespace krv::game {

// Launches nothing yet: the rings come with the missile launches.
void Fight::launch_sub_missiles(const MissilesRow& /*row*/, const rules::Skill& /*skill*/,
                                std::int32_t /*level*/, float /*x*/, float /*y*/,
                                std::int32_t /*second_stride*/, std::int32_t /*first_stride*/,
                                std::int32_t /*range*/, std::uint32_t /*tick*/) {}

}  // namespace krv::game
