// The thinks of the act 4 AIs and the endgame bosses; each answers the empty Think until its rules
// are built.
#include "game/thinks/act4_thinks.hpp"

namespace krv::rules {

Think vile_mother_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think vile_dog_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think doom_knight_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think abyss_knight_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think oblivion_knight_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think megademon_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think finger_mage_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think regurgitator_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think korvan_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think rovo_crab_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think trapped_soul_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think rozir_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think uber_rozir_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think uber_boss_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }

}  // namespace krv::rules
