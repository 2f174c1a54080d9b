// The per-tick death pass.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::monster_deaths(std::span<Foe> /*foes*/, std::uint32_t /*tick*/) {}

Missile* Fight::monster_missile_burst(const Monster& /*monster*/, std::string_view /*name*/,
                                      float /*dx*/, float /*dy*/,
                                      const std::shared_ptr<std::vector<std::int32_t>>& /*hit*/,
                                      std::uint32_t /*tick*/, std::int32_t /*level*/) {
  return nullptr;
}

}  // namespace krv::game
