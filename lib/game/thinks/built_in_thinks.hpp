// The decisions `think` makes without a table row: think mode 10, the special choice of a few
// AIs, the wait of a monster without a target, and the home-room guard of think mode 13.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/monsters/think_records.hpp"

namespace krv::rules {

// Think mode 10: attack1 in reach when it may attack (no draw); else one roll: below 20 a
// random walk of 3, otherwise idle 10.
Think idle_or_wander(const ThinkIn& in, Rng& rng);

// The special-think choice; never draws. Effects go to the input's effect list.
Think special_think_choice(std::string_view name, const ThinkIn& in);

// What a monster without a target does.
struct NamedAiWait {
  bool walk = false;  // wander now
  std::int32_t frames = 0;
  bool schedule = false;  // only move the next decision time

  friend bool operator==(const NamedAiWait&, const NamedAiWait&) = default;
};
NamedAiWait named_ai_wait(std::string_view name, bool walk_animation, bool just_hit, bool blocked,
                          std::int32_t fallback_distance);

// Think mode 13: guards the home room and walks its route; queues a continuation that decides
// again as resumed when no way home is found.
Think margravine_think(const ThinkIn& in, const MargravineIn& where, std::span<const IntPair> route,
                       Rng& rng);

}  // namespace krv::rules
