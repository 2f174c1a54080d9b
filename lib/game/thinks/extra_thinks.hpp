// The thinks of the spawner and illusion AIs: their act-thinks class and one function per table
// row.
#pragma once

#include <string_view>

#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

struct ExtraThinks : ActThinks {};

Think evil_hole_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think inviso_spawner_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee);
Think mosquito_nest_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think seven_t_illusion_think(std::string_view name, const ThinkIn& in, Rng& rng,
                             const FleeHook* flee);
Think inviso_pet_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);

}  // namespace krv::rules
