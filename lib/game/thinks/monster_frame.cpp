#include "game/thinks/monster_frame.hpp"

#include "game/thinks/internal/monster_think.hpp"

namespace krv::game {

// Least form until the decision lands: nothing handles the monster, so the frame update runs
// its default AI.
bool think(const GameData&, const Level&, Monster&, std::span<Foe>, rules::Rng&, std::uint32_t,
           std::int32_t, std::int32_t, const Crowd&, std::span<Monster>, RoomMemory*,
           const DoorHook*, std::vector<Monster>*, Spawning::LevelState*, std::int32_t,
           Spawning*) {
  return false;
}

bool monster_update(const GameData& game, Level& level, Monster& monster, std::span<Foe> foes,
                    rules::Rng& rng, std::uint32_t tick, float time_scale, const Crowd& crowd,
                    std::vector<Missile>& missiles, std::span<Monster> monsters,
                    std::vector<Monster>* new_monsters, RoomMemory* region_states,
                    const DoorHook* door_hook, Spawning::LevelState* room_states,
                    std::int32_t players, Spawning* spawning) {
  (void)game, (void)level, (void)monster, (void)foes, (void)rng, (void)tick, (void)time_scale;
  (void)crowd, (void)missiles, (void)monsters, (void)new_monsters, (void)region_states;
  (void)door_hook, (void)room_states, (void)players, (void)spawning;
  return false;
}

}  // namespace krv::game
