// Small rules shared by the monster decision and the pets: whether a follower keeps following,
// the restart of a wait state, a wander-or-wait roll and the opposing side.
#pragma once

#include <cstdint>

#include "game/data/rng.hpp"
#include "game/monsters/think_records.hpp"

namespace krv::rules {

struct FollowFlags {
  std::uint8_t act = 0;   // the caller's decision is taken
  std::uint8_t lose = 0;  // stop following
  std::uint8_t near = 0;
  std::uint8_t far = 0;
  std::uint8_t walk = 0;  // walk towards the followed unit

  friend bool operator==(const FollowFlags&, const FollowFlags&) = default;
};

// Fills out (all clear first) for a follower at distance from the followed unit (-1: none).
FollowFlags& think_flags(FollowFlags& out, std::int32_t followed, bool hold_near, bool can_walk,
                         bool can_follow, bool gone, std::int32_t distance, bool stay);

// Sets the state to value and clears the kept flag and counters; a first request to keep a
// clear state at 0 only marks it kept. False when the state was kept.
bool reset_wait_state(std::int32_t& state, std::uint8_t& kept, std::int32_t* a, std::int32_t* b,
                      std::int32_t* c, std::int32_t value, bool keep);

// One draw: below 70 of 100 a random walk of range 4 (its own draws follow), else idle 10.
Think wander_or_wait(Rng& rng);

// 1 and 2 swap; any other side gives 0.
constexpr std::int32_t other_side(std::int32_t side) { return side == 1 ? 2 : (side == 2 ? 1 : 0); }

}  // namespace krv::rules
