// Formula environments of the fight's units.
#include "game/fight/fight.hpp"

namespace krv::game {

// The fight's generator for "rand" so far; the level hooks and the hero's stats come with the
// hero's full record.
rules::CalcEnv Fight::calc_env() const {
  rules::CalcEnv env;
  env.rng = rng;
  return env;
}

}  // namespace krv::game
