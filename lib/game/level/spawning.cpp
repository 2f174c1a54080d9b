// The spawning state of one game.
#include "game/level/spawning.hpp"

#include <algorithm>

#include "game/data/game_data.hpp"

namespace krv::game {

namespace {

constexpr std::uint8_t kReleaseAfter = 10;

void erase_room(std::vector<std::uint64_t>& rooms, std::uint64_t room) {
  rooms.erase(std::remove(rooms.begin(), rooms.end(), room), rooms.end());
}

}  // namespace

Spawning make_spawning(const GameData& game, std::int32_t difficulty) {
  Spawning s;
  s.difficulty = std::clamp(difficulty, 0, 2);
  rules::Rng g(game.map_seed);
  rules::Rng lists(g.next());
  s.object_rng = rules::Rng(g.next());
  s.extra_rngs[0] = rules::Rng(g.next());
  s.extra_rngs[1] = rules::Rng(g.next());
  s.rng = g;
  s.placed_superuniques.assign(game.super_uniques.size(), false);
  s.spawn_lists.resize(game.level_monsters.size());
  // One generator runs through the levels in id order.
  for (std::size_t i = 1; i < game.level_monsters.size(); ++i)
    s.spawn_lists[i] = make_spawn_list(game.mon_stats, game.level_monsters[i], s.difficulty, lists);
  return s;
}

bool Spawning::LevelState::bump_cell_counter(std::uint64_t room, bool near) {
  if (room >= active_mask.size() || !active_mask[room]) return false;
  if (idle_counts.size() != active_mask.size()) idle_counts.resize(active_mask.size(), 0);
  std::uint8_t& idle = idle_counts[room];
  if (near) {
    idle = 0;
    return false;
  }
  if (idle != 255) ++idle;
  if (idle <= kReleaseAfter) return false;
  active_mask[room] = false;
  erase_room(active_rooms, room);
  erase_room(relaid_rooms, room);
  return true;
}

}  // namespace krv::game
