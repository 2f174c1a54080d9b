// The thinks of the act 5 AIs; each answers the empty Think until its rules
// are built.
#include "game/thinks/act5_thinks.hpp"

namespace krv::rules {

Think reanimated_horde_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think siege_beast_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think minion_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think suicide_minion_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think succubus_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think succubus_witch_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think overseer_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think minion_spawner_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think imp_ride_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think siege_tower_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think imp_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think catapult_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think frozen_horror_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think blood_lord_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think catapult_spotter_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think npc_barb_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think generic_spawner_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think death_mauler_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think putrid_defiler_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think rovo_tentacle_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think rovo_taunt_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think rovo_minion_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think ancient_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think riderevaz_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think claw_viper_ex_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think hell_meteor_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think sarcophagus_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think spirit_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think arcane_tower_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think arrow_trap_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think melee_trap_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }
Think desert_turret_think(std::string_view, const ThinkIn&, Rng&, const FleeHook*) { return {}; }

}  // namespace krv::rules
