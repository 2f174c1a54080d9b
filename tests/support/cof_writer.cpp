// Builds COF animation files for tests.
#include "support/cof_writer.hpp"

#include <algorithm>

namespace krv::test {

std::vector<std::uint8_t> cof_bytes(const CofFixture& cof) {
  const auto layers = static_cast<std::uint8_t>(cof.layer_codes.size());
  std::vector<std::uint8_t> out(28, 0);
  out[0] = layers;
  out[1] = cof.frames;
  out[2] = cof.directions;
  out[24] = cof.speed;
  for (std::size_t i = 0; i < cof.layer_codes.size(); ++i) {
    const std::uint8_t head[5] = {static_cast<std::uint8_t>(i + 1), 0, 1, 0,
                                  static_cast<std::uint8_t>(i + 2)};
    out.insert(out.end(), head, head + 5);
    std::uint8_t code[4] = {0, 0, 0, 0};
    std::copy_n(cof.layer_codes[i].begin(), std::min<std::size_t>(4, cof.layer_codes[i].size()),
                code);
    out.insert(out.end(), code, code + 4);
  }
  for (std::size_t f = 0; f < cof.frames; ++f) {
    out.push_back(f < cof.events.size() ? cof.events[f] : 0);
  }
  const std::size_t priority = std::size_t{cof.directions} * layers * cof.frames;
  for (std::size_t i = 0; i < priority; ++i) out.push_back(static_cast<std::uint8_t>(i));
  return out;
}

}  // namespace krv::test
