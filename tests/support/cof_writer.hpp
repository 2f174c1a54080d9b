// Builds COF animation files for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace krv::test {

struct CofFixture {
  std::uint8_t frames = 1;
  std::uint8_t directions = 1;
  std::uint8_t speed = 0;
  // One layer per code; bytes 0 to 4 of layer i are i + 1, 0, 1, 0, i + 2.
  std::vector<std::string> layer_codes;
  // One byte per frame; missing ones are 0.
  std::vector<std::uint8_t> events;
};

// Header (28 bytes), the 9-byte layers, the events, then the priority table counting up from 0.
std::vector<std::uint8_t> cof_bytes(const CofFixture& cof);

}  // namespace krv::test
