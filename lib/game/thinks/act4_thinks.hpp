// The thinks of the act 4 AIs and the endgame bosses: their act-thinks class and one function per
// table row.
#pragma once

#include <string_view>

#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

struct Act4Thinks : ActThinks {};

Think vile_mother_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think vile_dog_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think doom_knight_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think abyss_knight_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think oblivion_knight_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee);
Think megademon_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think finger_mage_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think regurgitator_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think korvan_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think rovo_crab_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think trapped_soul_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think rozir_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think uber_rozir_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think uber_boss_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);

}  // namespace krv::rules
