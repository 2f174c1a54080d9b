// The thinks of the act 3 AIs; each answers the empty Think until its rules
// are built.
#include "game/thinks/act3_thinks.hpp"

namespace krv::rules {

Think mosquito_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think thorn_hulk_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think tentacle_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think fetish_blowgun_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think fetish_shaman_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think frog_demon_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think vessoran_zealot_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think vessoran_priest_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think high_priest_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think zerezero_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think will_o_wisp_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think hydra_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }

}  // namespace krv::rules
