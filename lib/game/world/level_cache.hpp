// The cache of built levels: background builds, their adoption with the neighbour links, and
// builds started ahead of need. Main thread only, except the body of a build.
#pragma once

#include <future>
#include <memory>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/level.hpp"

namespace krv::game {

// The buildable level ids; the town (1) is the current level and never built here.
inline constexpr int kFirstBuildableLevel = 2;
inline constexpr int kLastBuildableLevel = 136;

// Waits for a build and takes its result; a failure of the build, or a future without state,
// is the warning "level {}: {}" and null. The future is left without state in every case.
std::unique_ptr<Level> take_built_level(std::future<std::unique_ptr<Level>>& future, int level_id);

// Links a built level with the current town and the built levels it borders, both ways, and
// stores it under the id (a null level too: the id then counts as built).
void adopt_level(GameData& game, int level_id, std::unique_ptr<Level>& level);

// The levels the id borders without a warp: its Vis cells whose Warp is -1, in the builder's
// second Levels table.
std::vector<int> walk_neighbours(const GameData& game, int level_id);

// Wants the levels whose placements touch the level's (corners too), its warp targets and its
// borders without a warp.
void prefetch_neighbour_levels(GameData& game, const Level& level);

// Adopts every pending build that has ended, in id order, without waiting.
void collect_built_levels(GameData& game);

// The body of one background build.
std::unique_ptr<Level> build_level_task(const GameData& game, GameData::LevelBuilder& builder,
                                        int level_id);

// Waits for every pending build of the builder, or of the game's builder; the futures stay
// pending.
void wait_for_pending_builds(const GameData::LevelBuilder& builder);
void wait_for_pending_builds(const GameData& game);

}  // namespace krv::game
