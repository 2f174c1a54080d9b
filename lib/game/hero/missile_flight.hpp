// The fight's missiles in flight: one step per tick for every live missile, with the impacts
// that step finds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/data/rng.hpp"
#include "game/fight/fight.hpp"
#include "game/level/level.hpp"
#include "game/monsters/missile.hpp"

namespace krv::game {

// Steps every missile once in list order, drops the ended ones (keeping the others' order) and
// appends the missiles made meanwhile. rng is the fight's play generator.
void update_missiles(Level& level, std::vector<Missile>& missiles, std::span<Foe> foes,
                     rules::Rng& rng, std::uint32_t tick, Fight& fight);

// A show-only child of the missile heading for the offset (ox, oy) sub-tiles.
Missile client_child(const Missile& missile, const MissilesRow& row, std::int32_t ox,
                     std::int32_t oy, std::uint32_t tick);

}  // namespace krv::game
