// Helper of layout_bench.sh and level_dump_bench.sh: writes the act-levels installation and times
// the layout, or the level dump with tiles, in-process.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "game/vore/level_cells.hpp"
#include "levelscope/layout_dump.hpp"
#include "levelscope/level_dump.hpp"
#include "levelscope/open_stack.hpp"
#include "levelscope/room_order.hpp"
#include "support/act_levels.hpp"
#include "support/mpq_writer.hpp"

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 3) {
      krv::test::write_mpq(
          std::string(argv[2]) + "/k7data.mpq",
          {{"data\\global\\excel\\Levels.txt", krv::test::to_bytes(krv::test::act_levels_tsv())}});
      return 0;
    }
    if (mode == "run" && argc == 4) {
      const int level = std::atoi(argv[2]);
      const auto count = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
      const auto dims =
          krv::game::read_level_dims(krv::rules::TextTable(krv::test::act_levels_tsv(), false));
      std::size_t bytes = 0;
      const auto start = std::chrono::steady_clock::now();
      for (std::uint32_t seed = 0; seed < count; ++seed)
        bytes += krv::game::dump_layout(dims, seed, level).text.size();
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      std::printf("%u %.6f %zu\n", count, took.count(), bytes);
      return 0;
    }
    if (mode == "dump" && (argc == 5 || argc == 6)) {
      const int level = std::atoi(argv[3]);
      const auto count = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
      // The form word as levelscope takes it; "plain" is the dump without tiles.
      const std::string form = argc == 6 ? argv[5] : "tiles";
      krv::game::dump_switches().units = form == "units";
      krv::game::dump_switches().seeds = form == "seeds";
      krv::mpq::Stack stack = krv::game::open_stack(argv[2]);
      krv::game::LevelTables tables;
      krv::game::load_level_data(tables, stack);
      const auto tiles =
          krv::game::load_tile_lists(tables, stack, krv::game::level_type_of(tables, level));
      const krv::game::LevelTypeFiles* tile_list = form == "plain" ? nullptr : &tiles;
      std::size_t bytes = 0;
      const auto start = std::chrono::steady_clock::now();
      for (std::uint32_t seed = 0; seed < count; ++seed)
        bytes += krv::game::dump_level(tables, seed, level, tile_list).size();
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      std::printf("%u %.6f %zu\n", count, took.count(), bytes);
      return 0;
    }
    std::fprintf(stderr,
                 "usage: layout_bench_tool make <dir> | run <level> <seeds> | dump <sample dir> "
                 "<level> <seeds> [tiles|units|seeds|plain]\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
