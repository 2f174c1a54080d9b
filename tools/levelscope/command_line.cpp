// Argument positions, mode selection, seed ranges and the layout mode's run over them.
#include "levelscope/command_line.hpp"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/install/files.hpp"
#include "common/log/log.hpp"
#include "common/platform/error.hpp"
#include "game/data/text_table.hpp"
#include "game/level/level_builder.hpp"
#include "game/vore/level_cells.hpp"
#include "game/vore/level_tables.hpp"
#include "game/world/level_cache.hpp"
#include "game/world/loading.hpp"
#include "game/world/seeding.hpp"
#include "levelscope/collision_dump.hpp"
#include "levelscope/environment.hpp"
#include "levelscope/game_dump.hpp"
#include "levelscope/layout_dump.hpp"
#include "levelscope/level_dump.hpp"
#include "levelscope/npc_dump.hpp"
#include "levelscope/object_dump.hpp"
#include "levelscope/open_stack.hpp"
#include "levelscope/room_order.hpp"
#include "levelscope/seed_run.hpp"
#include "levelscope/town_dump.hpp"
#include "levelscope/vendor_dump.hpp"

namespace fs = std::filesystem;

namespace krv::game {

namespace {

struct ModeWord {
  std::string_view word;
  int min_args = 0;
  Mode mode = Mode::kLevelDump;
};

constexpr std::array<ModeWord, 14> kModeWords = {{
    {"collision", 5, Mode::kCollision},
    {"camptiles", 5, Mode::kCampTiles},
    {"camp", 5, Mode::kCamp},
    {"crc", 5, Mode::kCrc},
    {"layout", 5, Mode::kLayout},
    {"store", 4, Mode::kStore},
    {"hirelist", 4, Mode::kHireList},
    {"hire", 4, Mode::kHire},
    {"npcs", 5, Mode::kNpcs},
    {"game", 5, Mode::kGame},
    {"drops", 5, Mode::kDrops},
    {"objgroups", 5, Mode::kObjGroups},
    {"monsters", 0, Mode::kMonsters},
    {"", 0, Mode::kLevelDump},
}};

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// A mode refused for a table its archives lack: the base archive is named when the folder lacks
// it, else the table (`table`, as "Levels table (data\\global\\excel\\Levels.txt)").
void refuse_without(const fs::path& folder, const char* table) {
  if (!install::find_file_nocase(folder, "k7data.mpq")) {
    std::fprintf(stderr, "levelscope: no k7data.mpq in %s\n", folder.string().c_str());
  } else {
    std::fprintf(stderr, "levelscope: no %s in the archives in %s\n", table,
                 folder.string().c_str());
  }
}

// Every mode that lays or builds levels needs a Levels table: without one it would print levels
// made up of defaults. False when there is a table.
bool refuse_without_levels(const fs::path& folder, const rules::TextTable& levels) {
  if (!levels.header().empty()) return false;
  refuse_without(folder, "Levels table (data\\global\\excel\\Levels.txt)");
  return true;
}

// store and hire roll from the item tables, hire also from the hirelings: without them they would
// print empty stock and no hireling. The item loader loads nothing without ItemTypes and Weapons.
// False when the mode has what it reads.
bool refuse_without_item_tables(Mode mode, const fs::path& folder, const ItemTables& items) {
  if (items.base_items.empty()) {
    refuse_without(folder, "item tables (data\\global\\excel\\ItemTypes.txt and Weapons.txt)");
    return true;
  }
  if (mode == Mode::kHire && items.hirelings.empty()) {
    refuse_without(folder, "Hireling table (data\\global\\excel\\Hireling.txt)");
    return true;
  }
  return false;
}

int run_layout(const fs::path& folder, std::string_view seed_text, std::int32_t level,
               unsigned workers, std::optional<fs::path> files, std::string& stage) {
  stage = "the archives in " + folder.string();
  mpq::Stack stack = open_stack(folder);
  LevelTables tables;
  stage = "the level tables";
  load_level_data(tables, stack);
  if (refuse_without_levels(folder, tables.levels)) return 1;
  stage = "the level sizes";
  const LevelDimsMap dims = read_level_dims(tables.levels);
  const SeedRange range = parse_seed_range(seed_text);
  if (range.last < range.first) {
    std::fprintf(stderr, "layout: seeds %.*s run backwards\n", static_cast<int>(seed_text.size()),
                 seed_text.data());
    return 2;
  }
  // The sizes are only read: every worker shares them.
  RangeOutput output;
  output.folder = std::move(files);
  const RangeResult result =
      run_seed_texts(range, workers, output, [&](unsigned, std::uint32_t s, SeedOutcome& outcome) {
        LayoutDump dump = dump_layout(dims, s, level);
        if (!dump.stats.empty() && std::getenv("LAYOUT_STATS") != nullptr)
          write_diagnostic(dump.stats);
        outcome.text = std::move(dump.text);
      });
  return result.write_failed ? 1 : 0;
}

// The seed range of a mode, or none after the mode's message that it runs backwards.
std::optional<SeedRange> forward_seed_range(Mode mode, const std::string& seed_text) {
  const SeedRange range = parse_seed_range(seed_text);
  if (range.last >= range.first) return range;
  std::fprintf(stderr, "%s: seeds %s run backwards\n", mode_word(mode).data(), seed_text.c_str());
  return std::nullopt;
}

// An environment variable's text; none when it is unset.
std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

// The whole game data of the modes that read it, for their initial map seed.
std::optional<GameData> load_mode_data(const fs::path& folder, std::uint32_t initial_seed,
                                       std::string& stage) {
  // The loader's progress lines would mix with the dump on standard output.
  set_log_level(kLogWarning);
  stage = "the game data in " + folder.string();
  return load_game_data(folder, env_text("K7_PATCH_INSTALLER").value_or(""), initial_seed, false);
}

// store, hirelist and hire: standard output only. store and hire read the item tables, which
// every worker shares read-only; hirelist loads nothing.
int run_vendor_mode(Mode mode, const fs::path& folder, const std::string& seed_text,
                    unsigned workers, std::string& stage) {
  const auto run_seeds = [&](const ItemTables* items) {
    stage = "the seed range";
    const std::optional<SeedRange> range = forward_seed_range(mode, seed_text);
    if (!range) return 2;
    const RangeResult result = run_seed_texts(
        *range, workers, RangeOutput{}, [&](unsigned, std::uint32_t s, SeedOutcome& outcome) {
          if (mode == Mode::kStore) {
            outcome.text = store_text(*items, s, &outcome.capped);
          } else if (mode == Mode::kHire) {
            outcome.text = hire_text(*items, s);
          } else {
            outcome.text = hirelist_text(s);
          }
        });
    if (result.capped) {
      std::fprintf(stderr, "levelscope: store rows stop after %d entries\n",
                   static_cast<int>(kMaxStoreEntries));
    }
    return 0;
  };
  if (mode == Mode::kHireList) return run_seeds(nullptr);
  const std::optional<GameData> game = load_mode_data(folder, 0, stage);
  if (!game || refuse_without_item_tables(mode, folder, game->items)) return 1;
  return run_seeds(&game->items);
}

// The modes of the whole game data: monsters loads it for the initial map seed 0, the others
// for 1, and every seed re-seeds it. Worker 0 runs on the loaded world, so a first seed equal to
// the loaded one uses it as a one-thread run does; every other worker has a world of its own.
int run_game_data_mode(Mode mode, int argc, const char* const* argv, const fs::path& folder,
                       const std::string& seed_text, std::int32_t level, unsigned workers,
                       std::string& stage) {
  std::optional<GameData> game = load_mode_data(folder, mode == Mode::kMonsters ? 0 : 1, stage);
  if (!game) return 1;
  if (game->level_builder && game->level_builder->tables &&
      refuse_without_levels(folder, game->level_builder->tables->levels))
    return 1;
  const bool town_mode = mode == Mode::kCamp || mode == Mode::kCampTiles;
  if (town_mode && (!game->level_builder || !game->level_builder->tables)) return 1;
  const std::string order_word = env_text("ORDER").value_or("shuffle");
  const std::optional<std::string> town_order = env_text("ORDER");
  std::vector<std::int32_t> level_ids;
  if (mode == Mode::kGame) {
    stage = "LEVELS";
    level_ids = env_levels();
  }
  const std::int32_t thinks = mode == Mode::kNpcs ? env_thinks() : 0;
  stage = "the seed range";
  const std::optional<SeedRange> range = forward_seed_range(mode, seed_text);
  if (!range) return 2;
  bool files = mode != Mode::kCrc && argc >= 6;
  // A range of the monsters mode goes to files whenever a fifth argument names their folder.
  if (mode == Mode::kMonsters) files = seed_text.find('-') != std::string::npos && argc >= 5;
  RangeOutput output;
  if (files) output.folder = fs::path(argv[4]);
  output.flush_each_seed = mode == Mode::kCrc;
  output.stage = &stage;

  stage = "the workers' worlds";
  const unsigned count = range_workers(*range, workers);
  std::vector<GameData> copies;
  copies.reserve(count - 1);
  for (unsigned w = 1; w < count; ++w) copies.push_back(copy_for_worker(*game));
  const auto world_of = [&](unsigned w) -> GameData& { return w == 0 ? *game : copies[w - 1]; };

  const auto dump = [&](GameData& world, std::uint32_t s) -> std::optional<std::string> {
    world.reseed(s, difficulty());
    switch (mode) {
      case Mode::kCollision:
        return dump_collision(world, s, level, order_word);
      case Mode::kCampTiles:
        return dump_camptiles(world, s, town_order);
      case Mode::kCamp:
        return dump_camp(world, s, order_word);
      case Mode::kNpcs:
        return dump_npc_paths(world, s, thinks, npc_town(level));
      case Mode::kGame:
        return dump_game(world, s, level_ids, order_word);
      case Mode::kDrops:
      case Mode::kObjGroups:
        return dump_objects(world, s, level, mode == Mode::kDrops);
      case Mode::kMonsters:
        return dump_monsters(world, s, level);
      default:
        return dump_crc(world, s, difficulty());
    }
  };
  // A seed without text ends the run with 1, as it does on one thread.
  const auto seed_work = [&](unsigned w, std::uint32_t s, SeedOutcome& outcome) {
    GameData& world = world_of(w);
    std::optional<std::string> text;
    try {
      text = dump(world, s);
    } catch (...) {
      wait_for_pending_builds(world);
      throw;
    }
    // Builds the seed started write their lines into the seed's before it is handed on.
    wait_for_pending_builds(world);
    outcome.no_text = !text;
    if (text) outcome.text = std::move(*text);
  };
  const RangeResult result = run_seed_texts(*range, workers, output, seed_work);
  return !result.all || result.write_failed ? 1 : 0;
}

// The default mode; "units", "seeds" and "tiles" (each with five arguments) add the room tiles.
int run_level_dump(int argc, const char* const* argv, const fs::path& folder,
                   const std::string& seed_text, std::int32_t level, unsigned workers,
                   std::string& stage) {
  const std::string_view word = argv[argc - 1];
  const bool variant = argc >= 5;
  dump_switches().units = variant && word == "units";
  dump_switches().seeds = variant && word == "seeds";
  const bool with_tiles = variant && (word == "tiles" || word == "units" || word == "seeds");
  stage = "the archives in " + folder.string();
  mpq::Stack stack = open_stack(folder);
  LevelTables tables;
  stage = "the level tables";
  load_level_data(tables, stack);
  // A level without a row is laid as an outdoor level, which reports what it can.
  if (refuse_without_levels(folder, tables.levels)) return 1;
  std::optional<LevelTypeFiles> tiles;
  stage = "the tile files";
  if (with_tiles) tiles = load_tile_lists(tables, stack, level_type_of(tables, level));
  stage = "the level's preset files";
  const LevelTypeFiles* tile_list = tiles ? &*tiles : nullptr;
  if (seed_text.find('-') == std::string::npos || argc < 5) {
    const std::uint32_t seed = parse_seed(seed_text);
    write_stdout(dump_level(tables, seed, level, tile_list));
    return 0;
  }
  const SeedRange range = parse_seed_range(seed_text);
  if (range.last < range.first) {
    std::fprintf(stderr, "levelscope: seeds %s run backwards\n", seed_text.c_str());
    return 2;
  }
  RangeOutput output;
  output.folder = fs::path(argv[4]);
  // An outdoor build points its tables at its tile sets while it runs. On more than one worker
  // each has a copy of the tables, with the tile list pointing into it, made on its own thread at
  // its first seed, so that the copies cost no worker's time but its own; the loaded tables are
  // then only read.
  const unsigned count = range_workers(range, workers);
  struct OwnTables {
    std::optional<LevelTables> tables;
    std::optional<LevelTypeFiles> tiles;
  };
  std::vector<OwnTables> own(count > 1 ? count : 0);
  const RangeResult result = run_seed_texts(
      range, workers, output, [&](unsigned w, std::uint32_t s, SeedOutcome& outcome) {
        if (own.empty()) {
          outcome.text = dump_level(tables, s, level, tile_list);
          return;
        }
        OwnTables& mine = own[w];
        if (!mine.tables) {
          mine.tables.emplace(tables);
          if (tiles) mine.tiles = files_in_copy(tables, *mine.tables, *tiles);
        }
        outcome.text = dump_level(*mine.tables, s, level, mine.tiles ? &*mine.tiles : nullptr);
      });
  return result.write_failed ? 1 : 0;
}

}  // namespace

Mode select_mode(int argc, std::string_view last) {
  for (const ModeWord& m : kModeWords) {
    if (m.mode == Mode::kLevelDump) break;
    if (last == m.word && argc >= m.min_args) return m.mode;
  }
  return Mode::kLevelDump;
}

std::string_view mode_word(Mode mode) {
  for (const ModeWord& m : kModeWords) {
    if (m.mode == mode) return m.word;
  }
  return "";
}

std::uint32_t parse_seed(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  bool digits = false;
  if (i < text.size() && text[i] == '0') {
    // A lone "0" is a digit; "0x" needs a hexadecimal digit after it to count as a prefix.
    if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        digit_value(text[i + 2]) < 16) {
      base = 16;
      i += 2;
    } else {
      base = 8;
      digits = true;
      ++i;
    }
  }
  std::uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size() && digit_value(text[i]) < base; ++i) {
    digits = true;
    value =
        value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit_value(text[i]));
    if (value > 0xFFFFFFFFu) {
      overflow = true;
      value = 0xFFFFFFFFu;
    }
  }
  if (!digits) throw Error(std::string(kInvalidStoul));
  if (overflow) throw Error(std::string(kStoulOutOfRange));
  // A 32-bit unsigned conversion negates in 32 bits.
  const auto v = static_cast<std::uint32_t>(value);
  return negative ? static_cast<std::uint32_t>(0u - v) : v;
}

SeedRange parse_seed_range(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    const std::uint32_t seed = parse_seed(text);
    return {seed, seed};
  }
  return {parse_seed(text.substr(0, dash)), parse_seed(text.substr(dash + 1))};
}

std::int32_t parse_level(std::string_view text) { return rules::cell_to_int(text); }

int levelscope_main(int argc, const char* const* argv) {
  // A write past the file-size limit fails with EFBIG and takes the failed-write paths, which
  // leave no half-made file, instead of ending the program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  return levelscope_run(argc, argv, machine_workers());
}

int levelscope_run(int argc, const char* const* argv, unsigned workers) {
  if (argc < 3) {
    std::fputs(kUsage.data(), stderr);
    return 2;
  }
  const fs::path folder(argv[1]);
  const std::string seed_text(argv[2]);
  const std::int32_t level = argc >= 4 ? parse_level(argv[3]) : 2;
  // What the run was reading when memory ran out, for the message at the edge.
  std::string stage = "the command line";
  try {
    const Mode mode = select_mode(argc, argv[argc - 1]);
    int code = 0;
    if (mode == Mode::kLayout) {
      code = run_layout(folder, seed_text, level, workers,
                        argc >= 6 ? std::optional<fs::path>(argv[4]) : std::nullopt, stage);
    } else if (mode == Mode::kStore || mode == Mode::kHireList || mode == Mode::kHire) {
      code = run_vendor_mode(mode, folder, seed_text, workers, stage);
    } else if (mode == Mode::kLevelDump) {
      code = run_level_dump(argc, argv, folder, seed_text, level, workers, stage);
    } else {
      code = run_game_data_mode(mode, argc, argv, folder, seed_text, level, workers, stage);
    }
    const bool written = flush_stdout();
    if (const int signal = stop_signal()) {
      // The range has cleaned up: end as the signal would have.
      std::signal(signal, SIG_DFL);
      std::raise(signal);
      return 128 + signal;
    }
    if (!written) {
      std::fprintf(stderr, "levelscope: cannot write to standard output: %s\n",
                   std::strerror(stdout_error()));
      return 1;
    }
    return code;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "levelscope: out of memory reading %s\n", stage.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace krv::game
