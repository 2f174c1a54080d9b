// The thinks of the act 2 AIs; each answers the empty Think until its rules
// are built.
#include "game/thinks/act2_thinks.hpp"

namespace krv::rules {

Think zazera_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think swarm_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think pin_head_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think mummy_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think sand_leaper_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think claw_viper_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think panther_woman_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think panther_javelin_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think scarab_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think bat_demon_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think baboon_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think sand_raider_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think greater_mummy_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think sand_maggot_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think summoner_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think vulture_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think sand_maggot_queen_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) {
  return {};
}
Think maggot_egg_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think maggot_larva_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }

}  // namespace krv::rules
