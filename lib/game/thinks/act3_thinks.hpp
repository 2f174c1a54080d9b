// The thinks of the act 3 AIs: their act-thinks class and one function per
// table row.
#pragma once

#include <string_view>

#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

struct Act3Thinks : ActThinks {};

Think mosquito_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think thorn_hulk_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think tentacle_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think fetish_blowgun_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee);
Think fetish_shaman_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think frog_demon_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think vessoran_zealot_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee);
Think vessoran_priest_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee);
Think high_priest_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think zerezero_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think will_o_wisp_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think hydra_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);

}  // namespace krv::rules
