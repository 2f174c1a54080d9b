// Level builds on the sample installation: every maze and preset level over many seeds, the
// level settings, the town characters, the log lines and the failures of tile files and
// archives.
#include "game/level/build_level.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/error.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/rooms.hpp"
#include "game/vore/outdoor_border.hpp"
#include "game/vore/outdoor_level.hpp"
#include "game/vore/outdoor_roads.hpp"
#include "game/vore/outdoor_stamps.hpp"
#include "game/vore/warps.hpp"
#include "support/log_capture.hpp"
#include "support/mpq_writer.hpp"
#include "support/sample_install.hpp"
#include "support/sample_level_tables.hpp"
#include "support/sample_suite.hpp"
#include "support/sample_world.hpp"
#include "support/tables.hpp"
#include "support/temp_dir.hpp"

namespace krv::game {
namespace {

namespace fs = std::filesystem;
using test::SampleLevelKind;

class SampleBuild : public test::SampleSuite {};

// Monster templates for every class up to 331, each its own look with a token.
void set_monster_templates(GameData& game) {
  game.monster_classes.clear();
  game.monster_looks.clear();
  for (std::uint64_t k = 0; k < 332; ++k) {
    game.monster_classes.push_back(331 - k);  // the index names the look, not the class
    UnitGraphics look;
    look.folder = "monsters";
    look.token = "C" + std::to_string(331 - k);
    game.monster_looks.push_back(look);
  }
}

// Seeds 0 to 99 in four runs of 25, so the runs go in parallel.
class SampleSeeds : public SampleBuild, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(SampleSeeds, EveryMazeAndPresetLevelBuildsAlikeTwice) {
  const std::vector<std::int32_t> ids = test::sample_maze_and_preset_ids();
  for (std::uint32_t seed = GetParam(); seed < GetParam() + 25; ++seed) {
    SCOPED_TRACE(seed);
    GameData game = test::make_world(folder(), seed);
    for (const std::int32_t id : ids) {
      SCOPED_TRACE(id);
      const auto a = build_level(game, *game.level_builder, id);
      const auto b = build_level(game, *game.level_builder, id);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(test::level_digest(*a), test::level_digest(*b));
      const auto cells =
          static_cast<std::size_t>(a->width()) * static_cast<std::size_t>(a->height());
      EXPECT_EQ(a->collision.size(), 25 * cells);
      EXPECT_EQ(a->base_collision.size(), 25 * cells);
      EXPECT_EQ(a->picked.size(), cells);
      const std::size_t rooms = a->layout.size();
      EXPECT_GT(rooms, 0u);
      EXPECT_EQ(a->room_seeds.size(), rooms);
      EXPECT_EQ(a->room_flags.size(), rooms);
      EXPECT_EQ(a->room_regions.size(), rooms);
      EXPECT_EQ(a->unpopulated.size(), rooms);
      EXPECT_EQ(a->preset_unit_rooms.size(), a->preset_units.size());
      // Every preset map has a start tile; a maze has one when it drew a room that has one.
      if (a->layout.front().def >= test::kSamplePresetDefBase) {
        EXPECT_GE(a->start_x, 0.0f);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SampleSeeds, ::testing::Values(0u, 25u, 50u, 75u));

TEST_F(SampleBuild, SettingsFromTheLevelsAndSoundTables) {
  GameData game = test::make_world(folder(), 3);
  const auto level = build_level(game, *game.level_builder, 11);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->name, "Deep 11");
  EXPECT_EQ(level->level_type, test::kSampleMazeType);
  EXPECT_EQ(level->palette, 0);
  EXPECT_EQ(level->layer, 11);
  EXPECT_EQ(level->teleport, 1);
  EXPECT_EQ(level->light_intensity, 64);  // the sample's mazes are lit
  EXPECT_FALSE(level->rain);
  // SoundEnv 1, the sample's "Camp" row.
  EXPECT_EQ(level->song, 8);
  EXPECT_EQ(level->day_ambience, 6);
  EXPECT_EQ(level->night_ambience, 5);
  EXPECT_EQ(level->day_event, 4);
  EXPECT_EQ(level->night_event, 5);
  EXPECT_EQ(level->event_delay, 300);
  EXPECT_EQ(level->material_1, 2);
  // Critters: an id in another letter case still finds its class; an empty cell gives -1 with
  // its percent and amount read all the same.
  const auto& ids = game.mon_stats_ids;
  const std::array<LevelCritter, 4> want = {
      LevelCritter{ids.at("husk1"), 50, 3}, LevelCritter{ids.at("shambler1"), 25, 2},
      LevelCritter{-1, 10, 1}, LevelCritter{ids.at("imp1"), 5, 11}};
  EXPECT_EQ(level->critters, want);
  // The density record of the level is copied.
  ASSERT_GT(game.level_monsters.size(), 11u);
  EXPECT_EQ(level->density.mon_den, game.level_monsters[11].mon_den);

  // Two rows of one id in the builder's Levels table: the last one's values stand.
  GameData::LevelBuilder& builder = *game.level_builder;
  builder.levels =
      rules::TextTable(test::make_tsv({"Id", "Layer", "Intensity", "Red", "Green", "Blue", "Rain",
                                       "Mud", "Teleport", "SoundEnv"},
                                      {{"11", "5", "9", "0", "0", "0", "1", "1", "0", "1"},
                                       {" 11x", "6", "0", "0", "7", "0", "1 ", "1", "", "none"}}),
                       false);
  const auto again = build_level(game, builder, 11);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->layer, 6);
  EXPECT_EQ(again->light_intensity, 0);  // the intensity itself, as a colour is set
  EXPECT_FALSE(again->rain);             // only the text "1" is rain
  EXPECT_TRUE(again->mud);
  EXPECT_EQ(again->teleport, 1);  // an empty cell keeps the default
  EXPECT_EQ(again->song, 8);      // from the first row; no sound row is "none"
  EXPECT_EQ(again->critters[0], LevelCritter{});
}

TEST_F(SampleBuild, TownCharactersOfLevels38And40) {
  GameData game = test::make_world(folder(), 5);
  // With no class 146, 201 or 331 (the sample's classes cut before 146), nothing is placed.
  ASSERT_GT(game.monster_classes.size(), 146u);
  game.monster_classes.resize(146);
  EXPECT_EQ(build_level(game, *game.level_builder, 38)->units.size(), 0u);
  EXPECT_EQ(build_level(game, *game.level_builder, 40)->units.size(), 0u);

  set_monster_templates(game);
  const auto hall = build_level(game, *game.level_builder, 38);
  ASSERT_NE(hall, nullptr);
  ASSERT_EQ(hall->units.size(), 1u);
  const UnitGraphics& keeper = hall->units[0];
  EXPECT_EQ(keeper.token, "C146");
  EXPECT_EQ(keeper.npc_state, 4);
  const auto object26 = std::find_if(hall->preset_units.begin(), hall->preset_units.end(),
                                     [](const PresetUnit& u) { return u.type == 2 && u.id == 26; });
  ASSERT_NE(object26, hall->preset_units.end());
  EXPECT_EQ(keeper.x, (static_cast<float>(object26->x) + 0.5f) / 5.0f + 0.6f);
  EXPECT_EQ(keeper.y, (static_cast<float>(object26->y) + 0.5f) / 5.0f + 0.6f);
  EXPECT_EQ(hall->build_unit_count, 1u);

  const auto town = build_level(game, *game.level_builder, 40);
  ASSERT_NE(town, nullptr);
  // Three for the object-122 preset, which comes first in the preset list, one for the
  // object-121 preset.
  ASSERT_EQ(town->units.size(), 4u);
  std::vector<std::int32_t> tags;
  for (const UnitGraphics& u : town->units) tags.push_back(u.npc_state_extra);
  EXPECT_EQ(tags, (std::vector<std::int32_t>{2, 3, 4, 1}));
  EXPECT_EQ(town->units[2].token, "C331");
  EXPECT_EQ(town->units[3].token, "C201");
  EXPECT_EQ(town->build_unit_count, 4u);
  // The last one is placed where its preset says, without a free-spot search.
  const auto object122 =
      std::find_if(town->preset_units.begin(), town->preset_units.end(),
                   [](const PresetUnit& u) { return u.type == 2 && u.id == 122; });
  ASSERT_NE(object122, town->preset_units.end());
  EXPECT_EQ(town->units[2].x, (static_cast<float>(object122->x + 1) + 0.5f) / 5.0f);
  EXPECT_EQ(town->units[2].y, (static_cast<float>(object122->y) + 0.5f) / 5.0f);

  // A template without a token places nothing.
  game.monster_looks[0].folder.clear();  // class 331's look
  EXPECT_EQ(build_level(game, *game.level_builder, 40)->units.size(), 3u);
}

// The log line that begins with `start`, found from `from` on; empty when there is none.
std::string line_of(const std::string& text, std::string_view start, std::size_t from) {
  const std::size_t at = text.find(start, from);
  return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

// Whether the line is `head`, a number, then `tail`.
bool digits_between(const std::string& line, std::string_view head, std::string_view tail) {
  if (!line.starts_with(head) || !line.ends_with(tail) || line.size() <= head.size() + tail.size())
    return false;
  const std::string middle = line.substr(head.size(), line.size() - head.size() - tail.size());
  return middle.find_first_not_of("0123456789") == std::string::npos;
}

// Builds the level with its log lines caught in `text`.
std::unique_ptr<Level> build_logged(const GameData& game, int id, std::string& text) {
  test::StreamCapture out(1);
  auto level = build_level(game, *game.level_builder, id);
  text = out.finish();
  return level;
}

TEST_F(SampleBuild, ObjectPassMarksTheCrateRoomAndTheLogLines) {
  const GameData game = test::make_world(folder(), 11);
  std::string text;
  const auto hall = build_logged(game, 39, text);
  ASSERT_NE(hall, nullptr);
  // The crate's room, and only it, keeps object groups out.
  const auto crate =
      std::find_if(hall->preset_units.begin(), hall->preset_units.end(),
                   [](const PresetUnit& u) { return u.id == test::kSampleNoGroupsObject; });
  ASSERT_NE(crate, hall->preset_units.end());
  const std::int32_t room =
      hall->preset_unit_rooms[static_cast<std::size_t>(crate - hall->preset_units.begin())];
  ASSERT_GE(room, 0);
  for (std::size_t i = 0; i < hall->room_flags.size(); ++i) {
    EXPECT_EQ((hall->room_flags[i] & kRoomNoObjectGroups) != 0, i == static_cast<std::size_t>(room))
        << i;
  }
  // The layout line, then the built line, each after its time stamp; numbers stand where the
  // counts and the time vary.
  const std::string layout = line_of(text, "  Hall 39: ", 0);
  EXPECT_TRUE(digits_between(layout, "  Hall 39: 40x40 tiles, 25 rooms, 5 tilesets, ",
                             " picked tiles, 1 warp tiles"))
      << text;
  EXPECT_TRUE(digits_between(line_of(text, "  Hall 39 built", text.find(layout)),
                             "  Hall 39 built (", " ms)"))
      << text;
}

TEST_F(SampleBuild, OutdoorLevelsAndLevelsWithoutAMaze) {
  GameData game = test::make_world(folder(), 2);
  // Placed by act 1: the outdoor generator lays it.
  EXPECT_NE(build_level(game, *game.level_builder, 2), nullptr);
  test::LogCapture log;
  // Not placed: the maze road, which has no LvlMaze row for it; the outdoor layout itself
  // refuses it.
  game.act_layouts->act1.clear();
  EXPECT_EQ(build_level(game, *game.level_builder, 2), nullptr);
  Level unplaced;
  unplaced.id = 2;
  unplaced.name = "Field 2";
  EXPECT_FALSE(layout_outdoor_level(game, *game.level_builder->stack, *game.level_builder->tables,
                                    unplaced));
  // No Levels row at all: silently none.
  EXPECT_EQ(build_level(game, *game.level_builder, 500), nullptr);
  EXPECT_EQ(build_level(game, *game.level_builder, -3), nullptr);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"[WARNING] Field 2: no LvlMaze row",
                                      "[WARNING] Field 2: the layout didn't place it"}));
}

std::vector<std::int32_t> act1_outdoor_ids() {
  std::vector<std::int32_t> ids;
  for (const test::SampleLevel& l : test::sample_levels()) {
    if (l.kind == SampleLevelKind::kOutdoor && l.id < 40) ids.push_back(l.id);
  }
  return ids;
}

// The outdoor generator's own result for an act-1 level of the game's map seed.
OutdoorLayout own_outdoor_layout(const GameData& game, std::int32_t id) {
  const LevelTables& tables = *game.level_builder->tables;
  const OutdoorLevelDef def = outdoor_level_def(tables.levels, game.act_layouts->act1, id);
  const rules::Rng rng = rules::level_rng(game.map_seed, id);
  return build_outdoor_level(tables, def, std::uint64_t{rng.high} << 32 | rng.low);
}

// Every act-1 outdoor level that the act's layout places, over a few seeds: built twice alike,
// at its placement, with the generator's own rooms and one flag word and bit per room.
TEST_F(SampleBuild, PlacedActOneOutdoorLevelsBuildAlikeTwice) {
  std::size_t built = 0;
  for (std::uint32_t seed = 0; seed < 6; ++seed) {
    SCOPED_TRACE(seed);
    GameData game = test::make_world(folder(), seed);
    LevelTables& tables = *game.level_builder->tables;
    for (const std::int32_t id : act1_outdoor_ids()) {
      SCOPED_TRACE(id);
      const ActLayout& act = game.act_layouts->act1;
      const auto at = std::find_if(act.begin(), act.end(),
                                   [id](const ActPlacement& p) { return p.level == id; });
      if (at == act.end()) continue;
      const auto a = build_level(game, *game.level_builder, id);
      EXPECT_EQ(tables.build_tile_files, nullptr);
      const auto b = build_level(game, *game.level_builder, id);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      ++built;
      EXPECT_EQ(test::level_digest(*a), test::level_digest(*b));
      EXPECT_EQ(a->origin_x, at->x);
      EXPECT_EQ(a->origin_y, at->y);
      EXPECT_EQ(a->width(), at->width);
      EXPECT_EQ(a->height(), at->height);

      const OutdoorLayout own = own_outdoor_layout(game, id);
      ASSERT_GT(own.rooms.size(), 0u);
      EXPECT_EQ(a->layout, own.rooms);
      EXPECT_EQ(a->room_flags.size(), own.rooms.size());
      EXPECT_EQ(a->room_bits.size(), own.rooms.size());
      EXPECT_EQ(a->room_seeds.size(), own.rooms.size());
      EXPECT_EQ(a->picked.size(),
                static_cast<std::size_t>(a->width()) * static_cast<std::size_t>(a->height()));
      // A preset room carries the level's walk-through borders; only plain rooms have a bit.
      const std::uint32_t links = vis_link_flags(tables, game, id);
      for (std::size_t i = 0; i < own.rooms.size(); ++i) {
        if (own.rooms[i].kind == kPresetRoom) {
          EXPECT_EQ(a->room_flags[i] & links, links) << i;
        }
        if (own.rooms[i].kind != kPlainRoom) {
          EXPECT_FALSE(a->room_bits[i]) << i;
        }
      }
    }
  }
  EXPECT_GT(built, 6u);
}

TEST_F(SampleBuild, OutdoorLayoutLogLine) {
  const GameData game = test::make_world(folder(), 7);
  std::string text;
  const auto level = build_logged(game, 4, text);
  ASSERT_NE(level, nullptr);
  const OutdoorLayout own = own_outdoor_layout(game, 4);
  const std::string head = fmt::format(
      "  {}: {}x{} tiles at ({}, {}), {} roads, {} tilesets, ", level->name, level->width(),
      level->height(), level->origin_x, level->origin_y, own.roads.size(), level->tile_sets.size());
  const std::string tail =
      fmt::format(" picked tiles, {} warp tiles, map seed 7", level->warps.size());
  EXPECT_TRUE(digits_between(line_of(text, head, 0), head, tail)) << text;
}

TEST(BuildLevelFiles, MissingTileFilesAreSkippedAndDamagedOnesWarn) {
  test::SampleFiles files = test::sample_files();
  const auto named = [](const std::string& name) {
    return [name](const test::MpqEntry& e) { return e.name == "data\\global\\tiles\\" + name; };
  };
  files.data.erase(
      std::remove_if(files.data.begin(), files.data.end(), named("Act1\\Caves\\Wall.dt1")),
      files.data.end());
  const auto floor =
      std::find_if(files.data.begin(), files.data.end(), named("Act1\\Caves\\Floor.dt1"));
  ASSERT_NE(floor, files.data.end());
  floor->bytes.resize(10);
  test::TempDir dir;
  test::write_sample_install(dir.path(), files);
  GameData game = test::make_world(dir.path(), 4);
  test::LogCapture log;
  const auto level = build_level(game, *game.level_builder, 8);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(
      log.lines(),
      (std::vector<std::string>{"[WARNING] level 8: Act1/Caves/Floor.dt1: DT1: truncated header"}));
  // Blank, invisible wall and warp tiles are all that is left.
  EXPECT_EQ(level->tile_sets.size(), 3u);
  EXPECT_EQ(level->picked.size(), static_cast<std::size_t>(level->width() * level->height()));
}

// The sample with a Levels table in the patch archive that gives `level` the size in tiles.
test::SampleFiles files_with_level_size(std::int32_t level, std::int32_t size_x,
                                        std::int32_t size_y) {
  test::SampleFiles files = test::sample_files();
  const auto levels = std::find_if(
      files.data.begin(), files.data.end(),
      [](const test::MpqEntry& e) { return e.name == "data\\global\\excel\\Levels.txt"; });
  if (levels == files.data.end()) throw std::runtime_error("the sample has no Levels table");
  std::vector<std::vector<std::string>> rows;
  std::string line;
  for (const std::uint8_t b : levels->bytes) {
    line.push_back(static_cast<char>(b));
    if (b != '\n') continue;
    line.resize(line.size() - 2);  // "\r\n"
    std::vector<std::string> cells(1);
    for (const char c : line) {
      if (c == '\t') {
        cells.emplace_back();
      } else {
        cells.back().push_back(c);
      }
    }
    rows.push_back(std::move(cells));
    line.clear();
  }
  const auto column = [&](const char* name) {
    return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) -
                                    rows[0].begin());
  };
  const std::size_t id = column("Id");
  for (auto& r : rows) {
    if (r.size() <= id || r[id] != std::to_string(level)) continue;
    r.at(column("SizeX")) = std::to_string(size_x);
    r.at(column("SizeY")) = std::to_string(size_y);
  }
  const std::vector<std::string> header = rows[0];
  rows.erase(rows.begin());
  files.patch.push_back({levels->name, test::to_bytes(test::make_tsv(header, rows))});
  return files;
}

// Level 3 of one cell: the inner area of every candidate search is -1 x -1, one position
// outside the grid that still costs two draws, so the level's one room seed comes after them.
TEST(BuildLevelSizes, OneCellLevelThreeDrawsForEveryInnerSearch) {
  test::TempDir dir;
  test::write_sample_install(dir.path(), files_with_level_size(3, 8, 8));
  const GameData game = test::make_world(dir.path(), 2445477447u);
  const LevelTables& tables = *game.level_builder->tables;
  const OutdoorLevelDef def = outdoor_level_def(tables.levels, game.act_layouts->act1, 3);
  ASSERT_EQ(def.placement.width, 8);
  ASSERT_EQ(def.placement.height, 8);
  const OutdoorLayout own = own_outdoor_layout(game, 3);
  ASSERT_EQ(own.rooms.size(), 1u);

  // The act-1 stages of level 3 in the driver's order, up to its last fill.
  const rules::Rng seed = rules::level_rng(game.map_seed, 3);
  std::vector<std::string> warnings;
  OutdoorBuild b(tables, def, seed, warnings);
  collect_neighbours(b);
  build_border_ring(b);
  mark_neighbour_borders(b);
  place_border_presets(b);
  stamp_lvlsub_type(b, 0);
  place_cliff_cave(b);
  stamp_lvlsub_type(b, 1);
  stamp_lvlsub_type(b, 2);
  place_fixed_presets(b);
  stamp_lvlsub_type(b, 3);
  build_roads(b);
  mark_waypoint_cell(b);
  mark_shrine_cells(b, 5);
  place_twice_maybe(b, 48, true);
  place_preset_randomly(b, 44, -1, 0, 15);
  place_preset_randomly(b, 29, -1, 0, 15);
  const rules::Rng copy = b.rng;
  EXPECT_FALSE(place_preset_randomly(b, 30, -1, 0, 15));
  rules::Rng want = copy;
  want.next();
  want.next();
  EXPECT_EQ(b.rng, want);

  // The one cell holds a border piece with files: its file draw, then the room seed.
  const LayoutRoom& room = own.rooms[0];
  ASSERT_EQ(room.kind, kPresetRoom);
  ASSERT_GE(find_prest_def(b, room.def)->files, 1);
  want.next();
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  draw_room_seed(want, low, high);
  EXPECT_EQ(room.seed, low);
  EXPECT_EQ(room.seed, 0x82BD6D96u);
}

// Every outdoor level of the sample at its placement, resized to grids of at most two cells a
// side: every stage runs on inner areas of -2 to 0 cells and on rings whose neighbours no
// longer fit the level. Each build ends with one flag word per cell and plain rooms on the grid.
TEST_F(SampleBuild, OutdoorLevelsOnTinyGridsBuild) {
  const GameData game = test::make_world(folder(), 3);
  const LevelTables& tables = *game.level_builder->tables;
  const ActLayouts& acts = *game.act_layouts;
  const std::pair<std::int32_t, std::int32_t> kSizes[] = {
      {0, 0}, {4, 4}, {8, 8}, {16, 8}, {8, 16}, {16, 16}, {80, 16}, {16, 80}, {7, 23}};
  std::size_t built = 0;
  for (const test::SampleLevel& l : test::sample_levels()) {
    if (l.kind != SampleLevelKind::kOutdoor) continue;
    OutdoorLevelDef def = rules::act_of_level(l.id) == 2
                              ? act3_outdoor_level_def(tables.levels, acts.act3, l.id)
                              : outdoor_level_def(tables.levels, act_layout_of(acts, l.id), l.id);
    if (def.placement.width == 0) continue;
    for (const auto& [w, h] : kSizes) {
      SCOPED_TRACE(fmt::format("level {} at {} x {}", l.id, w, h));
      def.placement.width = w;
      def.placement.height = h;
      const OutdoorLayout out = build_outdoor_level(tables, def, 5);
      ++built;
      EXPECT_EQ(out.cells_x, w / 8);
      EXPECT_EQ(out.cells_y, h / 8);
      EXPECT_EQ(out.flags.size(), static_cast<std::size_t>(out.cells_x * out.cells_y));
      for (const LayoutRoom& room : out.rooms) {
        if (room.kind != kPlainRoom) continue;
        EXPECT_LT(room.x / 8, out.cells_x);
        EXPECT_LT(room.y / 8, out.cells_y);
      }
    }
  }
  EXPECT_GT(built, 100u);
}

TEST(BuildLevelArchives, AFailedReopeningLeavesNoStackAndALaterBuildTriesAgain) {
  test::TempDir dir;
  test::write_sample_install(dir.path());
  GameData game = test::make_world(dir.path(), 6);
  GameData::LevelBuilder& builder = *game.level_builder;
  const fs::path archive = dir.path() / "k7char.mpq";
  const fs::path aside = dir.path() / "aside";
  fs::rename(archive, aside);
  try {
    build_level(game, builder, 8);
    ADD_FAILURE() << "no exception";
  } catch (const krv::Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("MPQ open failed: ", 0), 0u) << e.what();
  }
  EXPECT_FALSE(builder.stack);
  fs::rename(aside, archive);
  EXPECT_NE(build_level(game, builder, 8), nullptr);
  EXPECT_TRUE(builder.stack);
  // Once made, the stack is kept: the archive's absence no longer matters.
  fs::rename(archive, aside);
  EXPECT_NE(build_level(game, builder, 8), nullptr);
  fs::rename(aside, archive);
}

}  // namespace
}  // namespace krv::game
