// The object most think table rows build on their stack: the decision's inputs, the prepared
// Thinks and the steps that the thinks of several tables share.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/monsters/think_records.hpp"

namespace krv::rules {

// The function of a think table row.
using ThinkFn = Think (*)(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);

struct ActThinks {
  // The object a row function builds: `idle` with aip2, `approach` with 7 and with 0.
  ActThinks(std::string_view ai_name, const ThinkIn& input, Rng& generator, const FleeHook* hook);

  // One raw draw picks the side (bit 7), then the flee hook walks `step` away; its answer goes
  // to `out`. The sidestep is the result whatever the hook said. A null or empty hook answers
  // false without a call.
  Think sidestep_and_flee(std::int32_t step, std::int32_t y, bool& out);
  // Appends {kind, a, b} to the decision's effect list when there is one.
  void push_effect(std::uint8_t kind, std::int32_t a, std::int32_t b) const;
  // Skill1 at a random point within R of the own sub-tile, R the aip2 of the first extra block.
  Think skill_near_self();
  // The kind-3 follower's move: back to its offset from the followed point, or a step round the
  // square five sub-tiles about its own spot (follower_thinks.cpp).
  Think follower_roam();

  std::string_view name;
  const ThinkIn* in = nullptr;
  Rng* rng = nullptr;
  const FleeHook* flee = nullptr;
  const std::array<std::int32_t, 8>* params = nullptr;
  Think idle_think;
  Think approach_think;
  Think approach_plain_think;
  bool answer = false;
};

}  // namespace krv::rules
