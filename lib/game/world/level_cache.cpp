// The level cache: builds on worker threads, taken and linked on the main thread.
#include "game/world/level_cache.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <system_error>
#include <utility>

#include "common/log/log.hpp"
#include "game/level/build_level.hpp"
#include "game/level/level_builder.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/warps.hpp"

namespace krv::game {
namespace {

bool buildable(int level_id) {
  return level_id >= kFirstBuildableLevel && level_id <= kLastBuildableLevel;
}

void link_levels(Level& a, Level& b) {
  a.link_to(b);
  b.link_to(a);
}

// Drops every link to `gone` from the cached levels.
void unlink_level(const GameData& game, const Level& gone) {
  const auto drop = [&](Level& from) {
    std::erase_if(from.links, [&](const Level::LevelLink& l) { return l.level == &gone; });
  };
  if (game.current_level != nullptr) drop(*game.current_level);
  for (auto& [id, built] : game.built_levels) {
    if (built) drop(*built);
  }
}

// adopt_level for the const queries: it changes only the cache and the levels it owns.
void adopt(const GameData& game, int level_id, std::unique_ptr<Level>& level) {
  if (level) {
    Level& fresh = *level;
    const std::vector<int> targets = walk_neighbours(game, level_id);
    const ActLayout& act = act_layout_of(*game.act_layouts, level_id);
    const auto placed = [&](int id) {
      return std::any_of(act.begin(), act.end(),
                         [&](const ActPlacement& p) { return p.level == id; });
    };
    const bool fresh_placed = placed(level_id);
    const auto neighbour = [&](const Level& other) {
      return (fresh_placed && placed(other.id)) ||
             std::find(targets.begin(), targets.end(), other.id) != targets.end();
    };
    Level* town = game.current_level;
    if (town != nullptr && town->map.width > 0 && neighbour(*town)) link_levels(fresh, *town);
    for (auto& [id, built] : game.built_levels) {
      // The level this one replaces is about to go, so it gets no link.
      if (id != level_id && built && neighbour(*built)) link_levels(fresh, *built);
    }
    fresh.bind_objects_to_rooms();
    if (fresh.tables != nullptr) {
      const VisWarp vis = read_vis_warp(fresh.tables->levels, act, level_id, false);
      fresh.vis = vis.vis;
      fresh.warp_ids = vis.warp;
    }
  }
  std::unique_ptr<Level>& slot = game.built_levels[level_id];
  if (slot) unlink_level(game, *slot);
  slot = std::move(level);
}

}  // namespace

std::unique_ptr<Level> build_level_task(const GameData& game, GameData::LevelBuilder& builder,
                                        int level_id) {
  return build_level(game, builder, level_id);
}

void GameData::want_level(int level_id) const {
  if (!level_builder || !level_builder->tables) return;
  LevelBuilder& builder = *level_builder;
  if (current_level != nullptr && level_id == current_level->id) return;
  if (built_levels.contains(level_id) || builder.pending.contains(level_id)) return;
  if (!buildable(level_id)) return;
  try {
    // The task gets the builder itself: it never reads the shared pointer, which moves and dies
    // with this record.
    // A build's lines belong with those of the thread that wants it.
    CapturedLines* const lines = current_captured_lines();
    builder.pending.emplace(level_id,
                            std::async(std::launch::async, [this, &builder, level_id, lines] {
                              const CaptureLinesScope scope(lines);
                              return build_level_task(*this, builder, level_id);
                            }));
  } catch (const std::system_error& e) {
    log_warning("level {}: {}", level_id, e.what());
  }
}

Level* GameData::level(int level_id) const {
  if (current_level != nullptr && level_id == current_level->id) return current_level;
  if (const auto it = built_levels.find(level_id); it != built_levels.end())
    return it->second.get();
  want_level(level_id);
  if (!level_builder) return nullptr;
  auto& pending = level_builder->pending;
  const auto it = pending.find(level_id);
  if (it == pending.end()) return nullptr;
  std::unique_ptr<Level> built = take_built_level(it->second, level_id);
  pending.erase(it);
  adopt(*this, level_id, built);
  return built_levels[level_id].get();
}

std::unique_ptr<Level> take_built_level(std::future<std::unique_ptr<Level>>& future, int level_id) {
  try {
    std::future<std::unique_ptr<Level>> taken = std::move(future);
    return taken.get();
  } catch (const std::exception& e) {
    log_warning("level {}: {}", level_id, e.what());
    return nullptr;
  }
}

void adopt_level(GameData& game, int level_id, std::unique_ptr<Level>& level) {
  adopt(game, level_id, level);
}

std::vector<int> walk_neighbours(const GameData& game, int level_id) {
  std::vector<int> out;
  if (!game.level_builder) return out;
  const rules::TextTable& levels = game.level_builder->levels;
  const auto row = find_row_by_id(levels, level_id);
  if (!row) return out;
  for (int i = 0; i < 8; ++i) {
    const std::int32_t vis = cell_int(levels.get(*row, fmt::format("Vis{}", i)), 0);
    const std::int32_t warp = cell_int(levels.get(*row, fmt::format("Warp{}", i)), 0);
    if (vis > 0 && warp == -1) out.push_back(vis);
  }
  return out;
}

void prefetch_neighbour_levels(GameData& game, const Level& level) {
  const ActLayout& act = act_layout_of(*game.act_layouts, level.id);
  const auto q = std::find_if(act.begin(), act.end(),
                              [&](const ActPlacement& p) { return p.level == level.id; });
  if (q != act.end()) {
    for (const ActPlacement& p : act) {
      if (p.level == level.id) continue;
      // Edges and corners count: the rectangles touch or overlap.
      const bool touch =
          std::int64_t{q->x} + q->width >= p.x && std::int64_t{p.x} + p.width >= q->x &&
          std::int64_t{q->y} + q->height >= p.y && std::int64_t{p.y} + p.height >= q->y;
      if (touch) game.want_level(p.level);
    }
  }
  for (const LevelWarp& w : level.warps) game.want_level(w.target);
  for (const int id : walk_neighbours(game, level.id)) game.want_level(id);
}

void collect_built_levels(GameData& game) {
  if (!game.level_builder) return;
  auto& pending = game.level_builder->pending;
  for (auto it = pending.begin(); it != pending.end();) {
    auto& future = it->second;
    // A future without state is taken at once; taking it reports it.
    if (future.valid() && future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    std::unique_ptr<Level> built = take_built_level(future, it->first);
    const int id = it->first;
    it = pending.erase(it);
    adopt(game, id, built);
  }
}

void wait_for_pending_builds(const GameData::LevelBuilder& builder) {
  for (const auto& [id, future] : builder.pending) {
    if (future.valid()) future.wait();
  }
}

void wait_for_pending_builds(const GameData& game) {
  if (game.level_builder) wait_for_pending_builds(*game.level_builder);
}

}  // namespace krv::game
