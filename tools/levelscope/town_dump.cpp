#include "levelscope/town_dump.hpp"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <utility>

#include <fmt/core.h>

#include "common/platform/error.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/town_layout.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/vore/level_cells.hpp"
#include "levelscope/room_order.hpp"

namespace krv::game {

namespace {

// The text a failed hash-map lookup of the town's Def gives.
constexpr const char* kMissingKey = "invalid unordered_map<K, T> key";
constexpr std::size_t kMaxTileLine = 95;

const char* layer_name(std::uint8_t kind) {
  if (kind == 0) return "wall";
  if (kind == 1) return "floor";
  return "shadow";
}

struct TileSource {
  std::size_t file = 0;
  std::int64_t index = 0;
};

// Where each tile of the town's first `count` tile sets lies; a tile in two sets keeps the first.
std::unordered_map<const Dt1TileImage*, TileSource> tile_sources(const Level& town,
                                                                 std::size_t count) {
  std::unordered_map<const Dt1TileImage*, TileSource> sources;
  for (std::size_t f = 0; f < count; ++f) {
    const TileSet& set = town.tile_sets[f];
    for (std::size_t i = 0; i < set.size(); ++i) {
      sources.emplace(&set[i], TileSource{f, static_cast<std::int64_t>(i)});
    }
  }
  return sources;
}

// The builder holding its tables, or null.
GameData::LevelBuilder* builder_with_tables(const GameData& game) {
  GameData::LevelBuilder* builder = game.level_builder.get();
  return builder != nullptr && builder->tables ? builder : nullptr;
}

}  // namespace

std::vector<CampCell> camp_cells(std::int32_t width, std::int32_t height) {
  std::vector<CampCell> cells;
  for (std::int64_t y = 0; y < std::int64_t{height} - 1; y += 8) {
    for (std::int64_t x = 0; x < std::int64_t{width} - 1; x += 8) {
      cells.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    }
  }
  return cells;
}

std::string camp_text(const std::vector<CampCell>& cells, std::span<const std::uint32_t> seeds) {
  std::vector<std::size_t> order(cells.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return cells[a].y != cells[b].y ? cells[a].y < cells[b].y : cells[a].x < cells[b].x;
  });
  std::string out;
  for (const std::size_t i : order) {
    const std::uint32_t seed = i < seeds.size() ? seeds[i] : 0;
    out += fmt::format("room1 {},{} seed {:08x}\n", cells[i].x, cells[i].y, seed);
  }
  return out;
}

std::uint32_t town_tile_mask(const LevelTables& tables, std::int32_t town_id) {
  const std::int32_t smallest = town_prest_def(tables, town_id);
  const auto it = tables.prest_defs.find(smallest);
  if (it == tables.prest_defs.end()) throw Error(kMissingKey);
  return it->second.dt1_mask;
}

std::string camptiles_text(const Level& town, const TileFileList& files) {
  const auto sources = tile_sources(town, std::min(town.tile_sets.size(), files.size()));
  const auto width = static_cast<std::size_t>(std::max(town.width(), 1));
  std::vector<std::string> lines;
  char buffer[kMaxTileLine + 1];
  for (std::size_t c = 0; c < town.picked.size(); ++c) {
    for (const PickedTile& e : town.picked[c]) {
      const auto found = sources.find(e.tile);
      const bool known = found != sources.end();
      const Dt1* file = known ? files[found->second.file] : nullptr;
      const std::string name = file != nullptr ? file->name : std::string("?");
      const long index = known && file != nullptr ? static_cast<long>(found->second.index) : -1L;
      std::snprintf(buffer, sizeof buffer, " %s %zu,%zu o%d %s:%ld", layer_name(e.kind), c % width,
                    c / width, static_cast<int>(e.orientation), name.c_str(), index);
      lines.emplace_back(buffer);
    }
  }
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

std::optional<std::string> dump_camp(const GameData& game, std::uint32_t seed,
                                     std::string_view order_word) {
  GameData::LevelBuilder* builder = builder_with_tables(game);
  if (builder == nullptr) return std::nullopt;
  const Level& town = *game.current_level;
  const std::vector<CampCell> cells = camp_cells(town.width(), town.height());
  // Builds of the neighbours started by the re-seed may still be reading the tables.
  const std::lock_guard lock(builder->mutex);
  const LevelTables& tables = *builder->tables;
  if (!find_row_by_id(tables.levels, 1)) return std::nullopt;
  const LevelLayout preset = town_preset_layout(game, tables);
  const std::vector<std::uint32_t> seeds =
      town_room_seeds(game, town, tables, preset, room_order(cells.size(), seed, order_word));
  return camp_text(cells, seeds);
}

std::optional<std::string> dump_camptiles(GameData& game, std::uint32_t seed,
                                          const std::optional<std::string>& order_word) {
  GameData::LevelBuilder* builder = builder_with_tables(game);
  if (builder == nullptr) return std::nullopt;
  const std::lock_guard lock(builder->mutex);
  const LevelTables& tables = *builder->tables;
  const Level& town = *game.current_level;
  if (order_word) {
    // Every index below the room count has a room state, so the count is the number of
    // consecutive states from 0.
    const std::size_t rooms = room_rects(town).size();
    lay_town(game, tables, room_order(rooms, seed, *order_word));
  }
  const auto& slot_map = game.act_layouts->level_type_files;
  const auto slots = slot_map.find(town.id);
  if (slots == slot_map.end()) return std::nullopt;
  const TileFileList files = level_type_tile_files(town_tile_mask(tables, town.id), slots->second);
  return camptiles_text(town, files);
}

}  // namespace krv::game
