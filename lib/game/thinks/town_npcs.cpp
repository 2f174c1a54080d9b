#include "game/thinks/town_npcs.hpp"

namespace krv::game {

std::vector<NpcMotion> make_npc_motions(const Level& level) {
  std::vector<NpcMotion> out(level.units.size());
  return out;
}

std::int32_t town_npc_tick(const GameData&, Level&, std::vector<NpcMotion>&,
                           const std::array<std::int32_t, 3>&, std::uint32_t, std::int32_t,
                           const Crowd&, std::span<const std::optional<SubtilePoint>>, bool,
                           std::span<const Monster>, std::optional<TileSpot>,
                           std::vector<NpcStrike>*) {
  return 0;
}

}  // namespace krv::game
