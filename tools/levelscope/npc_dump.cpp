#include "levelscope/npc_dump.hpp"

#include <vector>

#include "fmt/format.h"
#include "game/thinks/npc_steps.hpp"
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

}  // namespace krv::game
