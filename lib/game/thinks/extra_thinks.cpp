// The thinks of the spawner and illusion AIs; each answers the empty Think until its rules
// are built.
#include "game/thinks/extra_thinks.hpp"

namespace krv::rules {

Think evil_hole_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think inviso_spawner_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think mosquito_nest_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think seven_t_illusion_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think inviso_pet_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }

}  // namespace krv::rules
