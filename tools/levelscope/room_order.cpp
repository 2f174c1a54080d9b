// The seeded shuffle of room indices and the two ways the dumps ask for it.
#include "levelscope/room_order.hpp"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>

namespace krv::game {

namespace {

RoomOrder identity(std::size_t count) {
  RoomOrder order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  return order;
}

// A 31-bit linear congruential step per swap, from the last position down to the second.
void shuffle(RoomOrder& order, std::uint32_t seed) {
  std::uint32_t x = seed;
  for (std::size_t a = order.size(); a >= 2; --a) {
    x = (x * 1103515245u + 12345u) & 0x7FFFFFFFu;
    std::swap(order[a - 1], order[x % a]);
  }
}

}  // namespace

DumpSwitches& dump_switches() {
  static DumpSwitches switches;
  return switches;
}

RoomOrder room_order(std::size_t count, std::uint32_t seed, std::string_view word) {
  RoomOrder order = identity(count);
  if (word == "reverse") std::reverse(order.begin(), order.end());
  if (word == "shuffle") shuffle(order, seed);
  for (std::size_t& e : order) e = count - 1 - e;
  return order;
}

RoomOrder env_room_order(std::size_t count, std::uint32_t seed) {
  const char* env = std::getenv("ORDER");
  if (!dump_switches().units || env == nullptr) return {};
  const std::string_view word = env;
  if (word == "list") return {};
  RoomOrder order = identity(count);
  if (word == "reverse") std::reverse(order.begin(), order.end());
  if (word == "shuffle") shuffle(order, seed);
  return order;
}

}  // namespace krv::game
