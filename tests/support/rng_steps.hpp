// A generator advanced by a count of draws, to pin how many draws a call made.
#pragma once

#include "game/data/rng.hpp"

namespace krv::test {

constexpr rules::Rng advanced(rules::Rng rng, int draws) {
  for (int i = 0; i < draws; ++i) rng.next();
  return rng;
}

}  // namespace krv::test
