// In-memory DT1 tile records for tests of tile choice and room filling.
#pragma once

#include <cstdint>

#include "game/vore/dt1.hpp"

namespace krv::test {

inline game::Dt1Tile dt1_tile(int orientation, int main, int sub, int rarity,
                              std::uint32_t flags = 0) {
  return {orientation, main, sub, rarity, flags};
}

}  // namespace krv::test
