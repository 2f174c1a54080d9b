// Room orders of the dumps: a permutation of room indices from an order word and a map seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace krv::game {

using RoomOrder = std::vector<std::size_t>;

// "list" (and any other word): count-1 .. 0; "reverse": 0 .. count-1; "shuffle": the seeded
// shuffle, mirrored.
RoomOrder room_order(std::size_t count, std::uint32_t seed, std::string_view word);

// The level dump's order: empty (natural order) unless the "units" switch is on and ORDER is set
// to a word other than "list"; then the identity, reversed or shuffled, not mirrored.
RoomOrder env_room_order(std::size_t count, std::uint32_t seed);

// The process-wide switches the mode word sets before the first dump.
struct DumpSwitches {
  bool units = false;
  bool seeds = false;
};
DumpSwitches& dump_switches();

}  // namespace krv::game
