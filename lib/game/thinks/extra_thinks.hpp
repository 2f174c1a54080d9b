// The thinks of the spawner and illusion AIs: their act-thinks class and one function per table
// row.
#pragma once

#include <string_view>

#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

struct ExtraThinks : ActThinks {
  using ActThinks::ActThinks;

  // Casts at the first close decision, then spawns one unit every aip2 frames until its aip1
  // spawns are spent, then vanishes.
  Think evil_hole();
  // Casts its skill at a random point within aip1 of its master every aip2 frames, at once when
  // hit, and every decision while the master's mode is 3.
  Think inviso_pet();
};

Think evil_hole_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think inviso_spawner_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee);
Think mosquito_nest_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think seven_t_illusion_think(std::string_view name, const ThinkIn& in, Rng& rng,
                             const FleeHook* flee);
Think inviso_pet_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);

}  // namespace krv::rules
