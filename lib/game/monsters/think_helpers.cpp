// Follow flags, wait-state restarts and the wander-or-wait roll.
#include "game/monsters/think_helpers.hpp"

namespace krv::rules {

FollowFlags& think_flags(FollowFlags& out, std::int32_t followed, bool hold_near, bool can_walk,
                         bool can_follow, bool gone, std::int32_t distance, bool stay) {
  out = FollowFlags{};
  if (followed == -1) return out;
  if (!can_walk || !can_follow || gone) {
    out.lose = 1;
    return out;
  }
  if (distance <= 1) {
    if (!hold_near) {
      out.near = 1;
      out.walk = stay ? 0 : 1;
      out.act = 1;
    }
  } else if (distance > 20) {
    out.far = 1;
    out.walk = 1;
    out.act = 1;
  }
  return out;
}

bool reset_wait_state(std::int32_t& state, std::uint8_t& kept, std::int32_t* a, std::int32_t* b,
                      std::int32_t* c, std::int32_t value, bool keep) {
  if (value == 0 && state == 0 && kept == 0 && keep) {
    kept = 1;
    return false;
  }
  state = value;
  kept = 0;
  for (std::int32_t* counter : {a, b, c}) {
    if (counter != nullptr) *counter = 0;
  }
  return true;
}

Think wander_or_wait(Rng& rng) {
  if (rng.next() % 100u < 70u) return random_walk(rng, 4);
  return make_think(ThinkAction::idle, 10);
}

}  // namespace krv::rules
