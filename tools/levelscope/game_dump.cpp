#include "levelscope/game_dump.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>

#include "common/log/log.hpp"
#include "fmt/format.h"
#include "game/data/monster_levels.hpp"
#include "game/data/text_table.hpp"
#include "game/items/object_contents.hpp"
#include "game/items/object_rules.hpp"
#include "game/level/build_level.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/population.hpp"
#include "game/level/room_queries.hpp"
#include "levelscope/environment.hpp"
#include "levelscope/level_dump.hpp"
#include "levelscope/room_order.hpp"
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

std::string objects_from(const Level& level, std::size_t first) {
  std::string out;
  for (std::size_t i = first; i < level.units.size(); ++i) {
    const UnitGraphics& u = level.units[i];
    if (u.folder == kObjectsFolder)
      out += fmt::format(" {}@{},{}", u.object_id, subtiles_of(u.x), subtiles_of(u.y));
  }
  return out;
}

void print_areas(const Level& level, std::uint64_t room) {
  const LayoutRoom r = room_corner(level, room);
  std::string line = fmt::format("areas {},{}:", r.x, r.y);
  if (room < level.room_regions.size()) {
    for (const RoomRegion& a : level.room_regions[room])
      line += fmt::format(" {},{},{},{}={}", a.x0, a.y0, a.x1, a.y1,
                          static_cast<std::uint32_t>(a.label));
  }
  line += "\n";
  write_diagnostic(line);
}

}  // namespace

LayoutRoom room_corner(const Level& level, std::uint64_t room) {
  if (room < level.layout.size()) return level.layout[room];
  return room_state_of(level, room).value_or(LayoutRoom{});
}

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
  const LayoutRoom r = room_corner(level, room);
  if (town) {
    return fmt::format("room {},{} rgn {:08x} game {:08x}", r.x, r.y, spawning.object_rng.low,
                       spawning.rng.low);
  }
  const RoomObjects record = word_at(state.room_objects, room);
  return fmt::format("room {},{} r1 {:08x} seed {:08x} post {:08x} rgn {:08x} game {:08x}", r.x,
                     r.y, word_at(level.room_seeds, room), record.seed, record.post,
                     spawning.object_rng.low, spawning.rng.low);
}

std::string dump_game(GameData& game, std::uint32_t seed, const std::vector<std::int32_t>& ids,
                      std::string_view order_word) {
  game.reseed(seed, difficulty());
  Spawning spawning = make_spawning(game, difficulty());
  std::vector<std::unique_ptr<Level>> built;
  const std::optional<std::int32_t> area_level = env_area_level();
  std::string out;
  for (const std::int32_t e : ids) {
    Level* town = game.current_level;
    const bool town_case = town != nullptr && e == town->id;
    std::unique_ptr<Level> made;
    if (!town_case) {
      if (game.level_builder == nullptr) continue;
      made = build_level(game, *game.level_builder, e);
      if (made == nullptr) continue;
      if (town != nullptr && spawning.find_state(*town) != nullptr) made->link_to(*town);
      for (const std::unique_ptr<Level>& s : built) {
        if (rules::act_of_level(s->id) != rules::act_of_level(e)) continue;
        made->link_to(*s);
        s->link_to(*made);
      }
    }
    Level& level = town_case ? *town : *made;
    out += fmt::format("level {}\n", e);
    Spawning::LevelState& state = spawning.state_of(level);
    const std::size_t first = town_case ? 0 : level.units.size();
    const std::int64_t cells_across = (std::int64_t{level.width()} + 6) / 8;
    const std::size_t count = town_case ? town_cell_count(level) : level.layout.size();
    std::vector<std::size_t> fresh;  // the town's new objects, in the hook's order
    std::size_t next_unit = first;
    const bool in_town = rules::is_town_level(e);
    const auto on_room = [&](std::uint64_t a) {
      if (town_case) {
        const auto across = static_cast<std::uint64_t>(std::max<std::int64_t>(cells_across, 1));
        out += fmt::format("room {},{} rgn {:08x} game {:08x}", (a % across) * 8, (a / across) * 8,
                           spawning.object_rng.low, spawning.rng.low);
        for (std::size_t i = level.units.size(); i-- > 0;) {
          const UnitGraphics& u = level.units[i];
          if (u.folder != kObjectsFolder || u.block_index < 0 ||
              static_cast<std::uint64_t>(u.block_index) != a)
            continue;
          fresh.push_back(i);
          out += fmt::format(" {}@{},{}", u.object_id, subtiles_of(u.x), subtiles_of(u.y));
        }
        out += "\n";
        return;
      }
      out += room_line(level, state, a, spawning, in_town);
      if (area_level && *area_level == e) print_areas(level, a);
      out += objects_from(level, next_unit);
      next_unit = level.units.size();
      out += "\n";
    };
    const RoomOrder order = room_order(count, seed, order_word);
    populate_level(game, spawning, level, std::vector<std::uint64_t>(order.begin(), order.end()),
                   on_room);
    const std::string chest_class = level_chest_class(game, e);
    if (!town_case) {
      for (std::size_t i = first; i < level.units.size(); ++i) fresh.push_back(i);
    }
    for (const std::size_t i : fresh) {
      if (i < level.units.size()) out += open_line(game, spawning, level.units[i], chest_class);
    }
    out += fmt::format("rgn {:08x}:{:08x} game {:08x}:{:08x}\n", spawning.object_rng.low,
                       spawning.object_rng.high, spawning.rng.low, spawning.rng.high);
    if (made != nullptr) built.push_back(std::move(made));
  }
  return out;
}

}  // namespace krv::game
