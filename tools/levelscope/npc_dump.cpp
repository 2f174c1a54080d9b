#include "levelscope/npc_dump.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "fmt/format.h"
#include "game/data/text_table.hpp"
#include "game/level/build_level.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/population.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/spawning.hpp"
#include "game/thinks/npc_steps.hpp"
#include "levelscope/game_dump.hpp"
#include "levelscope/level_dump.hpp"
#include "levelscope/room_order.hpp"
#include "levelscope/subtiles.hpp"

namespace krv::game {

namespace {

// An int32 from a 64-bit sum; positions come from hostile files.
std::int32_t saturate32(std::int64_t v) {
  return static_cast<std::int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

}  // namespace

std::string npc_path_line(const UnitGraphics& npc, std::int32_t steps) {
  std::vector<rules::NpcPathPoint> points;
  points.reserve(npc.path_points.size());
  for (std::size_t i = 0; i < npc.path_points.size(); ++i) {
    const std::int32_t pause = i < npc.path_actions.size() ? npc.path_actions[i] : 0;
    points.push_back(
        {pause, subtiles_of(npc.path_points[i].first), subtiles_of(npc.path_points[i].second)});
  }
  std::int32_t x = subtiles_of(npc.x);
  std::int32_t y = subtiles_of(npc.y);
  std::string line =
      fmt::format("npc {} @{},{} seed {:08x} path", npc.hc_idx, x, y, npc.chest_rng.low);
  for (const rules::NpcPathPoint& p : points) line += fmt::format(" {}:{},{}", p.kind, p.x, p.y);
  line += ":";
  rules::Rng rng = npc.chest_rng;
  rules::NpcStepState state;
  const rules::NpcSight sight;
  std::int64_t walks = 0;
  for (std::int32_t i = 0; i < steps; ++i) {
    const rules::NpcStepResult r =
        npc.npc_kind == 3 ? rules::npc_fidget_step(rng)
                          : rules::npc_walk_step(state, rng, points, x, y, npc.hc_idx,
                                                 static_cast<std::uint32_t>(npc.mode_flags), 1,
                                                 sight, npc.npc_kind == 2);
    if (r.facing >= 0) line += fmt::format(" f{}", r.facing);
    switch (r.kind) {
      case rules::NpcStepResult::kWait:
        line += fmt::format(" s{}", r.frames);
        break;
      case rules::NpcStepResult::kWalk:
        line += fmt::format(" w{},{}", r.x, r.y);
        ++walks;
        // Every second walk ends four sub-tiles to the right of its target.
        x = saturate32(std::int64_t{r.x} + (walks % 2 == 0 ? 4 : 0));
        y = r.y;
        break;
      case rules::NpcStepResult::kPlay:
        line += fmt::format(" m{}", r.mode);
        break;
      default:
        line += " a";
        break;
    }
  }
  return line;
}

std::int32_t npc_town(std::int32_t level) { return rules::is_town_level(level) ? level : 1; }

std::string dump_npc_paths(GameData& game, std::uint32_t seed, std::int32_t steps,
                           std::int32_t town_id) {
  game.reseed(seed, difficulty());
  Spawning spawning = make_spawning(game, difficulty());
  std::unique_ptr<Level> built;
  if (town_id != 1 && game.level_builder != nullptr)
    built = build_level(game, *game.level_builder, town_id);
  Level* level = built != nullptr ? built.get() : game.current_level;
  if (level == nullptr) return "";
  const std::size_t count =
      built != nullptr ? static_cast<std::size_t>(std::max<std::int64_t>(0, room_count(*level)))
                       : town_cell_count(*level);
  const RoomOrder order = room_order(count, seed, "list");
  populate_level(game, spawning, *level, std::vector<std::uint64_t>(order.begin(), order.end()),
                 {});
  std::vector<std::string> lines;
  for (const UnitGraphics& u : level->units) {
    if (u.npc_kind == 0 || (u.npc_kind != 3 && u.path_points.empty())) continue;
    if (u.npc_state != 0 || u.npc_state_extra != 0) continue;
    lines.push_back(npc_path_line(u, steps));
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace krv::game
