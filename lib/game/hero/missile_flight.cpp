// One flight step of every live missile.
#include "game/hero/missile_flight.hpp"

namespace krv::game {

void update_missiles(Level& /*level*/, std::vector<Missile>& /*missiles*/, std::span<Foe> /*foes*/,
                     rules::Rng& /*rng*/, std::uint32_t /*tick*/, Fight& /*fight*/) {}

Missile client_child(const Missile& missile, const MissilesRow& /*row*/, std::int32_t /*ox*/,
                     std::int32_t /*oy*/, std::uint32_t /*tick*/) {
  return missile;
}

}  // namespace krv::game
