// Maze levels: equal preset rooms grown from a first room, with each level type's own shapes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/rng.hpp"
#include "game/vore/level_layout.hpp"
#include "game/vore/level_tables.hpp"

namespace krv::game {

struct MazeSettings {
  std::int32_t rooms = 0;    // room count, normal
  std::int32_t rooms_n = 0;  // nightmare
  std::int32_t rooms_h = 0;  // hell
  std::int32_t size_x = 0;   // room size in tiles
  std::int32_t size_y = 0;
  std::int32_t merge = 0;  // per-mille chance of linking adjacent rooms
  std::int32_t level_type = 0;
  std::int32_t tomb1 = -1;
  std::int32_t tomb2 = -1;
};

// The level's rectangle in world tiles; anchored maze types move it.
struct LevelRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  friend bool operator==(const LevelRect&, const LevelRect&) = default;
};

struct MazeLink {
  std::int32_t room = 0;
  std::int32_t direction = 0;

  friend bool operator==(const MazeLink&, const MazeLink&) = default;
};

// Directions: 0 left, 1 up, 2 right, 3 down, 4 left-up, 5 right-up, 6 right-down, 7 left-down.
struct MazeRoom {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t def = 0;
  std::int32_t file = -1;  // -1: chosen when the rooms are laid
  bool fixed = false;
  std::uint32_t seed = 0;
  std::uint32_t seed_high = rules::Rng::kSeedHigh;
  std::vector<MazeLink> links;  // newest first
};

// The first LvlPrest Def of a level type's maze rooms (52 for types without their own).
std::int32_t maze_preset_base(std::int32_t level_type);

// The rooms a maze build grows; exposed so the shape rules can be checked room by room.
struct MazeState {
  std::vector<MazeRoom> store;       // every room made, in creation order
  std::vector<std::int32_t> placed;  // indices of placed rooms, newest first
};

// The level's LvlMaze row (the last one naming it) and its Levels "LevelType"; the tomb levels
// are the caller's to set.
MazeSettings read_maze_settings(const LevelTables& tables, int level);

// Lays out a maze level. `rng` is the caller's generator taken by value; `variant` is the forced
// preset file (-1 for none) and picks the Barracks' court side; `rect` may be null. When `state`
// is given it receives the rooms as they stand after the build.
LevelLayout build_maze_level(const LevelTables& tables, const MazeSettings& settings, int level,
                             int width, int height, rules::Rng rng, int difficulty,
                             std::vector<std::string>& warnings, int variant, LevelRect* rect,
                             MazeState* state = nullptr);

// Growth passes after which a maze gives up on its room target, and the largest target taken;
// both keep a hostile LvlMaze row from stalling a build.
inline constexpr int kMazeGrowthStepLimit = 100000;
inline constexpr int kMazeRoomLimit = 2000;
// Layout rooms a maze hands out at the most; big LvlMaze room sides cut into many 8 x 8 rooms.
inline constexpr std::size_t kMaxMazeLayoutRooms = 1 << 18;

}  // namespace krv::game
