#include "levelscope/game_dump.hpp"

#include <algorithm>
#include <array>

#include "fmt/format.h"
#include "game/data/monster_levels.hpp"
#include "game/data/text_table.hpp"
#include "game/items/object_contents.hpp"
#include "game/items/object_rules.hpp"
#include "game/level/level_builder.hpp"
#include "levelscope/subtiles.hpp"

namespace krv::game {

namespace {

constexpr std::string_view kObjectsFolder = "objects";

struct LevelRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
};
// The levels whose monster levels bound each act's chest classes.
constexpr std::array<LevelRange, 5> kChestLevels = {
    {{2, 37}, {41, 73}, {76, 102}, {104, 108}, {109, 136}}};

template <typename T>
T word_at(const std::vector<T>& words, std::uint64_t i) {
  return i < words.size() ? words[i] : T{};
}

}  // namespace

std::size_t town_cell_count(const Level& level) {
  const std::int64_t cells =
      ((std::int64_t{level.width()} + 6) / 8) * ((std::int64_t{level.height()} + 6) / 8);
  return static_cast<std::size_t>(std::max<std::int64_t>(0, cells));
}

std::string level_chest_class(const GameData& game, std::int32_t level_id) {
  const std::int32_t act = rules::act_of_level(level_id);
  const LevelRange& range = kChestLevels[static_cast<std::size_t>(act)];
  return chest_treasure_class_name(act, 0, area_monster_level(game, level_id, 0),
                                   area_monster_level(game, range.first, 0),
                                   area_monster_level(game, range.last, 0));
}

bool rolls_contents(std::int32_t operate_fn) {
  return operate_fn == 1 || operate_fn == 3 || operate_fn == 4 || operate_fn == 5 ||
         operate_fn == 14 || operate_fn == 26;
}

bool opens_empty(const GameData& game, std::int32_t object_id) {
  const GameData::LevelBuilder* builder = game.level_builder.get();
  if (builder == nullptr) return false;
  const auto row = builder->object_rows.find(std::to_string(object_id));
  if (row == builder->object_rows.end()) return false;
  return builder->objects.get(row->second, "InitFn") == "28";
}

std::string open_line(const GameData& game, Spawning& spawning, UnitGraphics& unit,
                      const std::string& chest_class) {
  if (unit.folder != kObjectsFolder || !rolls_contents(unit.operate_fn)) return "";
  const std::string head =
      fmt::format("open {}@{},{}:", unit.object_id, subtiles_of(unit.x), subtiles_of(unit.y));
  if (unit.contents_flag != 0 || opens_empty(game, unit.object_id)) {
    return fmt::format("{} |{} -> {:08x} {:08x}\n", head, unit.operate_fn == 1 ? " shut" : "",
                       spawning.object_rng.low, unit.chest_rng.low);
  }
  std::vector<rules::Drop> drops;
  const ObjectContents contents =
      roll_object_contents(unit.operate_fn, unit.object_id, unit.locked, unit.initfn_57,
                           spawning.object_rng, {game, chest_class, unit, drops});
  // The game makes each item with two steps of its generator.
  const std::size_t steps = 2 * (drops.size() + contents.codes.size());
  for (std::size_t i = 0; i < steps; ++i) spawning.rng.next();
  std::string line = head;
  for (const rules::Drop& d : drops) {
    line += fmt::format(" {}:{}", d.code, d.quality);
    if (d.gold_multiplier != 0) line += fmt::format("*{}", d.gold_multiplier);
  }
  line += " |";
  for (const std::string& code : contents.codes) line += " " + code;
  line += fmt::format("{} -> {:08x} {:08x}\n", contents.open ? "" : " shut",
                      spawning.object_rng.low, unit.chest_rng.low);
  return line;
}

std::string room_line(const Level& level, const Spawning::LevelState& state, std::uint64_t room,
                      const Spawning& spawning, bool town) {
  const LayoutRoom& r = level.layout[room];
  if (town) {
    return fmt::format("room {},{} rgn {:08x} game {:08x}", r.x, r.y, spawning.object_rng.low,
                       spawning.rng.low);
  }
  const RoomObjects record = word_at(state.room_objects, room);
  return fmt::format("room {},{} r1 {:08x} seed {:08x} post {:08x} rgn {:08x} game {:08x}", r.x,
                     r.y, word_at(level.room_seeds, room), record.seed, record.post,
                     spawning.object_rng.low, spawning.rng.low);
}

}  // namespace krv::game
