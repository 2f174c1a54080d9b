// Act layouts from arbitrary level sizes and offsets, and the seed texts of the command line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/platform/error.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/warps.hpp"
#include "levelscope/command_line.hpp"
#include "levelscope/layout_dump.hpp"

namespace {

constexpr std::int32_t kLevels[] = {1,   2,   3,   4,   5,   6,   7,   17,  26,  39,  40,  41, 42,
                                    43,  44,  45,  46,  75,  76,  77,  78,  79,  80,  81,  82, 83,
                                    103, 104, 105, 106, 108, 109, 110, 111, 112, 117, 134, 136};

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::uint32_t take(std::size_t n) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < n && size > 0; ++i, ++data, --size) v = (v << 8) | *data;
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krv::game;
  Reader in{data, size};
  const std::uint32_t seed = in.take(4);
  LevelDimsMap dims;
  for (const std::int32_t level : kLevels) {
    if (in.size == 0) break;
    LevelDims d;
    // The ranges read_level_dims keeps: sizes 0..4096, offsets -65536..65536.
    d.size_x = static_cast<std::int32_t>(in.take(2) % 4097);
    d.size_y = static_cast<std::int32_t>(in.take(2) % 4097);
    d.offset_x = static_cast<std::int32_t>(in.take(3) % 131073) - 65536;
    d.offset_y = static_cast<std::int32_t>(in.take(3) % 131073) - 65536;
    d.outdoor = (in.take(1) & 1) != 0;
    dims[level] = d;
  }
  for (const std::int32_t level : {2, 40, 75, 103, 109}) dump_layout(dims, seed, level);
  const ActLayout act1 = lay_act1(dims, krv::rules::act_rng(seed));
  ActLayout::level6_side_variant(act1, krv::rules::act_rng(seed));
  const krv::rules::TextTable levels;
  outdoor_level_def(levels, act1, 2);
  act3_outdoor_level_def(levels, lay_act3(dims, krv::rules::act_rng(seed)), 77);
  const std::string_view rest(reinterpret_cast<const char*>(in.data), in.size);
  try {
    parse_seed_range(rest);
  } catch (const krv::Error&) {
  }
  parse_level(rest);
  return 0;
}
