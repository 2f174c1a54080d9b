// The thinks of the act 2 AIs: their act-thinks class and one function per
// table row.
#pragma once

#include <string_view>

#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

struct Act2Thinks : ActThinks {};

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
