// The thinks of the act 3 AIs: their act-thinks class and one function per
// table row.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

struct Act3Thinks : ActThinks {
  using ActThinks::ActThinks;

  Think mosquito();
  Think thorn_hulk();
  Think tentacle();
  Think fetish_blowgun();
  Think fetish_shaman();
  Think frog_demon();
  Think vessoran_zealot();
  Think vessoran_priest();
  Think high_priest();
  Think zerezero();
  Think will_o_wisp();

 private:
  Think mosquito_move();
  Think high_priest_fight();
  Think will_o_wisp_dance(std::int32_t state);
  // The steps of the zerezero's combo; `o` grows as its life falls.
  Think zerezero_approach();
  Think zerezero_flee(std::int32_t o);
  Think zerezero_strike(std::int32_t o);
  Think zerezero_start(std::int32_t o);
  Think zerezero_combo(std::int32_t o);
  Think zerezero_hesitate();
  Think zerezero_back_off();
};

Think mosquito_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think thorn_hulk_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think tentacle_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think fetish_blowgun_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee);
Think fetish_shaman_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think frog_demon_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think vessoran_zealot_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee);
Think vessoran_priest_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee);
Think high_priest_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think zerezero_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think will_o_wisp_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think hydra_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);

}  // namespace krv::rules
