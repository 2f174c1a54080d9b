// The thinks of the act 2 AIs: their act-thinks class and one function per
// table row.
#pragma once

#include <string_view>

#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

struct Act2Thinks : ActThinks {
  using ActThinks::ActThinks;

  Think zazera();
  Think pin_head();
  Think mummy();
  Think sand_leaper();
  Think claw_viper();
  Think panther_woman();
  Think panther_javelin();
  Think scarab();
  Think bat_demon();
  Think baboon();
  Think sand_raider();
  Think greater_mummy();
  Think sand_maggot();
  Think summoner();
  Think vulture();

 private:
  // Clears the raider's cycle once it has run past its charge.
  void sand_raider_cycle_check() const;
  // The first attack of a frenzied baboon: aip4 picks between the two.
  Think baboon_strike();
  // Frenzy step 5: idle far away, else run at the target or strike.
  Think baboon_frenzy_rush(std::int32_t bonus);
  // The two landed steps of the vulture: on the ground (wait e on a strike) and moving.
  Think vulture_on_ground(std::int32_t e);
  Think vulture_move();
};

Think zazera_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think swarm_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think pin_head_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think mummy_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think sand_leaper_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think claw_viper_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think panther_woman_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think panther_javelin_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee);
Think scarab_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think bat_demon_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think baboon_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think sand_raider_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think greater_mummy_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think sand_maggot_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think summoner_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think vulture_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think sand_maggot_queen_think(std::string_view name, const ThinkIn& in, Rng& rng,
                              const FleeHook* flee);
Think maggot_egg_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think maggot_larva_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);

}  // namespace krv::rules
