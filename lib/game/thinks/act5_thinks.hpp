// The thinks of the act 5 AIs: their act-thinks class and one function per
// table row.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

struct Act5Thinks : ActThinks {
  using ActThinks::ActThinks;

  Think reanimated_horde();
  Think siege_beast();
  Think minion();
  Think succubus();
  Think succubus_witch();
  Think overseer();
  Think imp_ride();
  Think imp();
  Think frozen_horror();
  Think blood_lord();
  Think catapult_spotter();
  Think npc_barb();
  Think death_mauler();
  Think rovo_minion();
  Think ancient();
  Think riderevaz();
  Think claw_viper_ex();
  Think hell_meteor();
  Think arcane_tower();
  Think desert_turret();

 private:
  // aip j of extra block b (both from 1).
  std::int32_t extra(int b, int j) const;
  // The walk and melee steps the Ancients of index 0 and 2 share.
  Think ancient_melee();
};

// The aim a turret takes next: one step from `previous` toward the target's sector.
std::int32_t turret_aim(std::int32_t sector, std::int32_t previous);

Think reanimated_horde_think(std::string_view name, const ThinkIn& in, Rng& rng,
                             const FleeHook* flee);
Think siege_beast_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think minion_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think suicide_minion_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee);
Think succubus_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think succubus_witch_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee);
Think overseer_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think minion_spawner_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee);
Think imp_ride_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think siege_tower_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think imp_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think catapult_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think frozen_horror_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think blood_lord_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think catapult_spotter_think(std::string_view name, const ThinkIn& in, Rng& rng,
                             const FleeHook* flee);
Think npc_barb_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think generic_spawner_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee);
Think death_mauler_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think putrid_defiler_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee);
Think rovo_tentacle_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think rovo_taunt_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think rovo_minion_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think ancient_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think riderevaz_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think claw_viper_ex_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think hell_meteor_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think sarcophagus_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think spirit_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think arcane_tower_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think arrow_trap_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think melee_trap_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think desert_turret_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);

}  // namespace krv::rules
