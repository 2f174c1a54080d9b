#include "game/world/presets.hpp"

#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/data/cell_conversions.hpp"
#include "game/data/monster_levels.hpp"
#include "game/data/monster_tables.hpp"
#include "game/data/text_table.hpp"
#include "game/data/utilities.hpp"
#include "game/level/level.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/object_units.hpp"

namespace krv::game {
namespace {

using rules::TextTable;

constexpr std::int32_t kPresetObjects = 150;
constexpr std::uint16_t kExtraNpcObject = 385;
constexpr std::string_view kExtraNpcHcIdx = "265";
constexpr std::int32_t kExtraNpcState = 4;
constexpr std::uint16_t kExtraNpcMask = 0x0100;
constexpr std::int32_t kExtraNpcSize = 2;
constexpr std::int32_t kExtraNpcSearch = 100;
constexpr float kBesideStart = 0.6f;

float subtile_centre(std::int64_t v) { return (static_cast<float>(v) + 0.5f) / 5.0f; }

// The town's preset units are the objects of its DS1 map as the world loader read it: kind 1 an
// NPC by its act-1 MonPreset position, kind 2 an object by its act-1 preset id; the map's words
// read as signed sub-tile positions and ids.
std::int32_t word(std::uint32_t v) { return static_cast<std::int32_t>(v); }

bool is_preset_object(const Ds1Object& unit) {
  return unit.type == 2 && word(unit.id) >= 0 && word(unit.id) < kPresetObjects;
}

// The tables with the indexes the steps share.
struct Indexed {
  const PresetTables& t;
  std::unordered_map<std::string, std::size_t> mon_stats_index;
  std::unordered_map<std::string, std::size_t> mon_stats2_index;
};

void place_town_npcs(GameData& game, const Indexed& x) {
  const PresetTables& t = x.t;
  std::vector<std::size_t> act1;
  const auto act = t.mon_preset.column("Act");
  for (std::size_t row = 0; row < t.mon_preset.row_count(); ++row) {
    if (t.mon_preset.cell(row, act) == "1") act1.push_back(row);
  }
  Level& town = *game.current_level;
  for (const Ds1Object& unit : town.map.objects) {
    const std::int32_t id = word(unit.id);
    if (unit.type != 1 || id < 0 || static_cast<std::size_t>(id) >= act1.size()) continue;
    const std::string place(t.mon_preset.get(act1[static_cast<std::size_t>(id)], "Place"));
    const auto monster = x.mon_stats_index.find(place);
    if (monster == x.mon_stats_index.end()) continue;
    const std::string ex(t.mon_stats.get(monster->second, "MonStatsEx"));
    if (const auto second = x.mon_stats2_index.find(ex); second != x.mon_stats2_index.end()) {
      if (t.mon_stats2.get(second->second, "critter") == "1") continue;
    }
    UnitGraphics look =
        make_monster_look(game, t.mon_stats, t.mon_stats2, x.mon_stats2_index, monster->second);
    if (look.token.empty()) continue;
    look.x = subtile_centre(word(unit.x));
    look.y = subtile_centre(word(unit.y));
    for (const Ds1PathPoint& point : unit.path) {
      look.path_points.emplace_back(subtile_centre(word(point.x)), subtile_centre(word(point.y)));
      look.path_actions.push_back(word(point.action));
    }
    town.units.push_back(std::move(look));
  }
}

void load_hirelings(GameData& game, const Indexed& x) {
  const PresetTables& t = x.t;
  const TextTable& hirelings = t.hireling;
  if (hirelings.row_count() == 0) return;
  const TextTable& hiredesc = t.hiredesc;
  std::unordered_map<std::string, std::size_t> desc_rows;
  const auto code = hiredesc.column("Code");
  for (std::size_t row = 0; row < hiredesc.row_count(); ++row) {
    desc_rows.try_emplace(std::string(hiredesc.cell(row, code)), row);
  }
  std::unordered_map<std::int32_t, std::size_t> by_hc_idx;
  const auto hc_idx = t.mon_stats.column("hcIdx");
  for (std::size_t row = 0; row < t.mon_stats.row_count(); ++row) {
    by_hc_idx.try_emplace(rules::cell_to_int(t.mon_stats.cell(row, hc_idx)), row);
  }
  for (std::size_t row = 0; row < hirelings.row_count(); ++row) {
    if (hirelings.get(row, "Version") != "100") continue;
    const std::int32_t id = rules::cell_to_int(hirelings.get(row, "Id"));
    const auto monster = by_hc_idx.find(rules::cell_to_int(hirelings.get(row, "Class")));
    if (monster == by_hc_idx.end() || game.hireling_looks.contains(id)) continue;
    UnitGraphics look =
        make_monster_look(game, t.mon_stats, t.mon_stats2, x.mon_stats2_index, monster->second);
    if (look.token.empty()) continue;
    const auto desc = desc_rows.find(std::string(hirelings.get(row, "HireDesc")));
    game.hireling_looks.emplace(
        id, HirelingLook{std::move(look), std::string(hirelings.get(row, "NameFirst")),
                         desc == desc_rows.end() ? 0 : static_cast<std::int32_t>(desc->second)});
  }
}

void load_monster_sequences(GameData& game, const TextTable& seq) {
  game.monster_sequences.clear();
  for (std::size_t row = 0; row < seq.row_count(); ++row) {
    game.monster_sequences[std::string(seq.get(row, "sequence"))].push_back(
        {std::string(seq.get(row, "mode")), rules::cell_to_int(seq.get(row, "frame")),
         rules::cell_to_int(seq.get(row, "event"))});
  }
}

void load_shrines(GameData& game, const TextTable& shrines) {
  for (std::size_t row = 0; row < shrines.row_count(); ++row) {
    const auto num = [&](std::string_view column) {
      return rules::cell_to_int(shrines.get(row, column));
    };
    game.shrines.push_back({num("Code"), num("Arg0"), num("Arg1"), num("Duration in frames"),
                            num("reset time in minutes"), num("effectclass"), num("LevelMin")});
  }
}

// The seven special looks, then the town's preset objects, all from one generator.
void make_objects(GameData& game, const TextTable& objects, const ObjectIndex& index) {
  rules::Rng rng = rules::second_draw_rng(game.map_seed);
  {
    Level scratch;
    make_object_unit(game, objects, index, scratch, 162, 0, 0, rng);
    make_object_unit(game, objects, index, scratch, 160, 0, 0, rng);
    for (std::size_t i = 0; i < scratch.units.size() && i < 2; ++i) {
      game.object_looks[i] = std::move(scratch.units[i]);
    }
  }
  UnitGraphics open_look;
  bool made = false;
  {
    Level scratch;
    make_object_unit(game, objects, index, scratch, 131, 0, 0, rng);
    if (!scratch.units.empty()) {
      open_look = std::move(scratch.units.front());
      made = true;
    }
  }
  if (made) {
    open_look.mode = "OP";
    game.object_looks[2] = std::move(open_look);
  }
  constexpr std::int32_t kLooks[] = {59, 60, 100, 189};
  for (std::size_t i = 0; i < std::size(kLooks); ++i) {
    make_object_look(game, objects, index, kLooks[i], rng, game.object_looks[3 + i]);
  }
  Level& town = *game.current_level;
  for (const Ds1Object& unit : town.map.objects) {
    if (!is_preset_object(unit)) continue;
    make_object_unit(game, objects, index, town, object_presets_act1(word(unit.id)), word(unit.x),
                     word(unit.y), rng);
  }
}

void place_extra_npc(GameData& game, const Indexed& x) {
  const PresetTables& t = x.t;
  Level& town = *game.current_level;
  const Ds1Object* beside = nullptr;
  for (const Ds1Object& unit : town.map.objects) {
    if (is_preset_object(unit) && object_presets_act1(word(unit.id)) == kExtraNpcObject) {
      beside = &unit;
      break;
    }
  }
  if (t.mon_stats.row_count() == 0 || !(town.start_x >= 0.0f)) return;
  const auto hc_idx = t.mon_stats.column("hcIdx");
  for (std::size_t row = 0; row < t.mon_stats.row_count(); ++row) {
    if (t.mon_stats.cell(row, hc_idx) != kExtraNpcHcIdx) continue;
    UnitGraphics look = make_monster_look(game, t.mon_stats, t.mon_stats2, x.mon_stats2_index, row);
    if (look.token.empty()) return;
    look.npc_state = kExtraNpcState;
    if (beside == nullptr) {
      const LevelPoint spot =
          town.nearest_free_spot(town.start_x + kBesideStart, town.start_y + kBesideStart);
      look.x = spot.x;
      look.y = spot.y;
    } else {
      const SubtilePoint preset{word(beside->x), word(beside->y)};
      const auto spot = town.find_free_spot(preset.x, preset.y, kExtraNpcSize, kExtraNpcMask,
                                            kExtraNpcSearch, {});
      const SubtilePoint at = spot.value_or(preset);
      look.x = subtile_centre(at.x);
      look.y = subtile_centre(at.y);
    }
    town.units.push_back(std::move(look));
    return;
  }
}

}  // namespace

std::int32_t block_index_of(std::int32_t width, std::int32_t height, float x, float y) {
  if (!(x >= 0.0f && x < static_cast<float>(width) && y >= 0.0f &&
        y < static_cast<float>(height))) {
    return -1;
  }
  const auto tx = static_cast<std::int64_t>(x);
  const auto ty = static_cast<std::int64_t>(y);
  const std::int64_t block = (std::int64_t{width} + 6) / 8 * (ty / 8) + tx / 8;
  return block <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(block) : -1;
}

PresetTables read_preset_tables(mpq::Stack& stack) {
  PresetTables t;
  t.mon_preset = rules::read_excel_table(stack, "MonPreset");
  t.mon_stats = rules::read_excel_table(stack, "MonStats");
  t.mon_stats2 = rules::read_excel_table(stack, "MonStats2");
  t.hireling = rules::read_excel_table(stack, "hireling");
  t.hiredesc = rules::read_excel_table(stack, "hiredesc");
  t.mon_seq = rules::read_excel_table(stack, "MonSeq");
  t.objects = rules::read_excel_table(stack, "objects");
  t.shrines = rules::read_excel_table(stack, "Shrines");
  t.levels = rules::read_excel_table(stack, "Levels");
  t.sound_environ = rules::read_excel_table(stack, "SoundEnviron");
  return t;
}

void load_presets(GameData& game, mpq::Stack& stack) {
  load_presets(game, read_preset_tables(stack));
}

void load_presets(GameData& game, const PresetTables& t) {
  if (t.mon_preset.row_count() == 0 || t.mon_stats2.row_count() == 0) return;
  const Indexed x{t, make_row_index(t.mon_stats), make_row_index(t.mon_stats2)};

  place_town_npcs(game, x);
  load_hirelings(game, x);
  load_monster_sequences(game, t.mon_seq);
  load_shrines(game, t.shrines);
  load_level_monster_levels(game, t.levels);

  ObjectIndex index = make_row_index(t.objects);
  make_objects(game, t.objects, index);

  if (game.level_builder) {
    GameData::LevelBuilder& builder = *game.level_builder;
    builder.objects = t.objects;
    builder.object_rows = std::move(index);
    builder.levels = t.levels;
    builder.sounds = t.sound_environ;
  }

  Level& town = *game.current_level;
  for (UnitGraphics& unit : town.units) {
    unit.block_index = block_index_of(town.width(), town.height(), unit.x, unit.y);
  }
  town.apply_object_collisions();
  place_extra_npc(game, x);
}

}  // namespace krv::game
