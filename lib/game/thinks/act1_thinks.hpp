// The thinks of the act 1 AIs: their act-thinks class and one function per
// table row.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

struct Act1Thinks : ActThinks {
  using ActThinks::ActThinks;

  Think bighead();
  Think blood_hawk();
  Think brute();
  Think corrupt_rogue();
  Think corrupt_lancer();
  Think quill_rat();
  Think quill_mother();
  Think skeleton_bow();
  Think skeleton_mage();
  Think flying_scimitar();
  Think good_npc_ranged();
  Think elemental_beast();
  Think corrupt_archer();
  Think fallen();
  Think fallen_shaman();
  Think fetish();
  Think arach();
  Think vampire();
  // The staged decision from `step` (clamped to 0 ... 4) with the distance argument d. Each
  // stage that starts a walk queues the next stage in the pending list (when there is one), to
  // run should the walk fail.
  Think dodov_aviro_from(std::int32_t step, std::int32_t d);
  // dodov_aviro_from(0, distance).
  Think dodov_aviro();
};

Think skeleton_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think zombie_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think bighead_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think blood_hawk_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think brute_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think wraith_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think corrupt_rogue_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think quill_rat_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think corrupt_archer_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee);
Think corrupt_lancer_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee);
Think skeleton_bow_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think fallen_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think fallen_shaman_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think foul_crow_nest_think(std::string_view name, const ThinkIn& in, Rng& rng,
                           const FleeHook* flee);
Think dodov_aviro_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think skeleton_mage_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think gargoyle_trap_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think arach_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think vampire_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think fetish_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think razozide_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think smith_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think duzezave_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think elemental_beast_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee);
Think flying_scimitar_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee);
Think town_rogue_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think good_npc_ranged_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee);
Think quill_mother_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);

}  // namespace krv::rules
