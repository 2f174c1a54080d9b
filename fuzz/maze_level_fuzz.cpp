// Grows mazes of every level type with settings and sizes taken from the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/vore/maze_level.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krv::game;
  static const LevelTables tables = [] {
    LevelTables t;
    for (int def = 0; def <= 1100; ++def) {
      LvlPrestDef row;
      row.files = def % 5;
      t.prest_defs[def] = row;
    }
    return t;
  }();
  std::size_t pos = 0;
  auto byte = [&]() -> std::uint8_t { return pos < size ? data[pos++] : 0; };
  auto word = [&]() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= std::uint32_t{byte()} << (8 * i);
    return w;
  };
  MazeSettings s;
  s.level_type = byte() % 40;
  s.rooms = byte() % 64;
  s.rooms_n = byte() % 64;
  s.rooms_h = byte() % 64;
  s.size_x = static_cast<std::int32_t>(word());
  s.size_y = static_cast<std::int32_t>(word());
  s.merge = static_cast<std::int32_t>(word() % 1200);
  s.tomb1 = 66 + byte() % 7;
  s.tomb2 = 66 + byte() % 7;
  const int level = byte() % 140;
  const int variant = static_cast<int>(byte() % 5) - 1;
  const int difficulty = static_cast<int>(byte() % 5) - 1;
  LevelRect rect{static_cast<std::int32_t>(word()), static_cast<std::int32_t>(word()),
                 static_cast<std::int32_t>(word()), static_cast<std::int32_t>(word())};
  const auto width = static_cast<std::int32_t>(word());
  const auto height = static_cast<std::int32_t>(word());
  std::vector<std::string> warnings;
  build_maze_level(tables, s, level, width, height, krv::rules::Rng(word()), difficulty, warnings,
                   variant, &rect);
  return 0;
}
