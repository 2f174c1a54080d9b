// The monsters a room receives: density groups, unique and champion packs, monsters asked for by
// presets and objects, the wandering monster, spawns in a neighbouring level and the unit
// graphics of preset monsters.
#include <algorithm>
#include <limits>

#include "game/data/monster_levels.hpp"
#include "game/data/unique_mods.hpp"
#include "game/level/internal/wide_draw.hpp"
#include "game/level/object_rooms.hpp"
#include "game/level/room_queries.hpp"

namespace krv::game {

namespace {

using internal::below_wide;
using internal::table_rounds;

constexpr std::int32_t kDensityScale = 100000;
constexpr std::int32_t kDensityCap = 10000;
constexpr std::int32_t kSingleBaseA = 19;
constexpr std::int32_t kSingleBaseB = 91;
constexpr std::int32_t kNestMonsterId = 528;
constexpr std::int32_t kNestObject = 562;
constexpr std::int32_t kWandererId = 270;
constexpr std::int32_t kChampionMod = 16;
constexpr std::int32_t kSuperUniqueMod = 22;

struct Escort {
  std::int32_t monster_id;
  std::int32_t count;
};

}  // namespace

std::int32_t monster_id_class(const GameData& game, std::int32_t monster_id) {
  if (monster_id < 0 || static_cast<std::size_t>(monster_id) >= game.monster_classes.size())
    return -1;
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(game.monster_classes[static_cast<std::size_t>(monster_id)]));
}

void ObjectRooms::place_room_monsters(bool excluded) {
  ++monster_rooms_seen;
  if (excluded || level == nullptr) return;
  const std::int32_t b =
      level->density.mon_den[static_cast<std::size_t>(std::clamp(difficulty, 0, 2))];
  if (b <= 0 || monster_rooms == 0) return;
  const std::uint32_t density = static_cast<std::uint32_t>(std::min(b, kDensityCap));
  if (room_index < level->room_regions.size()) {
    // A copy: placing never changes the regions, but the list must not move under the walk.
    const std::vector<RoomRegion> regions = level->room_regions[room_index];
    for (const RoomRegion& r : regions) {
      if (r.label == 0 || r.is_void || (r.x0 == 0 && r.x1 == 0)) continue;
      const auto times5 = [](std::int64_t v) { return static_cast<std::int32_t>(v * 5); };
      region = {times5(r.x0), times5(r.y0), times5(std::int64_t{r.x1} - r.x0),
                times5(std::int64_t{r.y1} - r.y0)};
      region_value = r.label;
      const std::int64_t tries = std::int64_t{region[3] / 3} * (region[2] / 3);
      for (std::int64_t t = 0; t < tries; ++t) {
        if (density < game_rng.next() % kDensityScale) continue;
        if (std::min<std::uint64_t>(spawn_list.usable, spawn_list.entries.size()) == 0) {
          region = {};
          region_value = 0;
          return;
        }
        const std::int32_t k = pick_spawn_class(20);
        bool unique = false;
        if (unique_count < unique_min)
          unique =
              room_rng.next() % 100 <
              static_cast<std::uint32_t>(std::int64_t{monster_rooms_seen} * 100 / monster_rooms);
        if (!unique && unique_count < unique_max) unique = room_rng.next() % 100 < 6;
        if (unique) {
          place_unique_group();
        } else {
          room_rng.next();
          place_monster_group(k);
        }
      }
    }
  }
  region = {};
  region_value = 0;
}

std::int32_t ObjectRooms::pick_spawn_class(std::int32_t keep_percent) {
  const std::int32_t c = spawn_list.pick(room_rng);
  const MonStatsRow* row = row_of(c);
  if (row != nullptr && row->place_spawn_class >= 0) {
    if (static_cast<std::uint32_t>(keep_percent) < room_rng.next() % 100)
      return row->place_spawn_class;
  }
  return c;
}

void ObjectRooms::place_monster_group(std::int32_t cls) {
  const MonStatsRow* row = row_of(cls);
  if (row == nullptr) return;
  std::int32_t lo = row->min_grp;
  std::int32_t hi = row->max_grp;
  if (row->base_id == kSingleBaseA || row->base_id == kSingleBaseB) lo = hi = 1;
  // Compared signed: a negative sparsePopulate stops every group.
  if (row->sparse_populate != 0 &&
      row->sparse_populate < static_cast<std::int32_t>(game_rng.next() % 100))
    return;
  if (lo == 0 || hi == 0 || hi < lo) return;
  group_start = spawns != nullptr ? spawns->size() : 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  if (!find_spawn_spot(cls, true, x, y) || !spot_near(cls, x, y, -1, true, x, y)) return;
  rules::Rng g;
  add_spawn(g, cls, x, y);
  place_minions(cls, g, x, y);
  if (cls == monster_id_class(*game, kNestMonsterId)) place_object(kNestObject, x, y, false);
  const std::int64_t extra = below_wide(g, std::int64_t{hi} - lo + 1) + lo - 1;
  for (std::int64_t i = 0; i < table_rounds(extra); ++i) {
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    if (!spot_near(cls, x, y, 3, true, sx, sy)) continue;
    rules::Rng g2;
    add_spawn(g2, cls, sx, sy);
    place_minions(cls, g2, sx, sy);
  }
}

void ObjectRooms::place_unique_group() {
  std::int32_t cls = 0;
  if (difficulty == 0) {
    const std::vector<std::int32_t>& umon = level->density.umon;
    const std::uint32_t i = room_rng.below(static_cast<std::int32_t>(umon.size()));
    if (i < umon.size()) cls = umon[i];
  } else {
    cls = pick_spawn_class(0);
  }
  const MonStatsRow* row = row_of(cls);
  if (row == nullptr) return;
  group_start = spawns != nullptr ? spawns->size() : 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  if (!find_spawn_spot(cls, true, x, y) || !spot_near(cls, x, y, -1, true, x, y)) return;
  const std::size_t leader = spawns != nullptr ? spawns->size() : 0;
  rules::Rng g;
  add_spawn(g, cls, x, y);
  ++unique_count;
  PackMods m = roll_pack_mods(UniqueModTable(*game), *row, difficulty, true, g, false);
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  if (m.kind == MonsterRank::kChampion) {
    set_spawn_kind(leader, MonsterRank::kChampion, m.mods, m.name_seed);
    const std::uint32_t n = g.next() % 3 + 1;
    for (std::uint32_t i = 0; i < n; ++i) {
      if (!spot_near(cls, x, y, 4, true, sx, sy)) continue;
      rules::Rng g2;
      const std::size_t at = spawns != nullptr ? spawns->size() : 0;
      add_spawn(g2, cls, sx, sy);
      set_spawn_kind(at, MonsterRank::kChampion, {kChampionMod}, 0);
      ++unique_count;
      place_minions(cls, g2, sx, sy);
    }
    return;
  }
  place_unique_minions(*row, cls, x, y, true, g, std::move(m), leader);
}

void ObjectRooms::spawn_monster(std::int32_t cls, std::int32_t x, std::int32_t y, std::int32_t size,
                                std::int32_t super_unique, std::int32_t type) {
  const SuperUniquesRow* boss = nullptr;
  if (super_unique >= 0) {
    if (static_cast<std::size_t>(super_unique) >= game->super_uniques.size()) return;
    boss = &game->super_uniques[static_cast<std::size_t>(super_unique)];
    cls = boss->monster_class;
    if (cls < 0) return;
    const auto bit = static_cast<std::size_t>(super_unique);
    if (!boss->stacks && bit < placed_superuniques.size() && placed_superuniques[bit]) return;
    size = 5;
  }
  // A class past the monster rows names nothing to place.
  const MonStatsRow* row = row_of(cls);
  if (row == nullptr) return;
  const std::size_t first = spawns != nullptr ? spawns->size() : 0;
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  rules::Rng g;
  const auto add_at = [&](rules::Rng& out, std::int32_t c, std::int32_t px, std::int32_t py) {
    const std::size_t at = spawns != nullptr ? spawns->size() : 0;
    add_spawn(out, c, px, py);
    return at;
  };
  if (type == 2) {
    if (!find_spawn_spot(cls, true, x, y) || !spot_near(cls, x, y, -1, false, x, y)) return;
    add_spawn(g, cls, x, y);
    ++unique_count;
    PackMods m = roll_pack_mods(UniqueModTable(*game), *row, difficulty, false, g, false);
    place_unique_minions(*row, cls, x, y, false, g, std::move(m), first);
    return;
  }
  if (boss != nullptr && boss->auto_pos && !find_spawn_spot(cls, false, x, y)) return;
  if (!spot_near(cls, x, y, -1, false, sx, sy) &&
      !(size > 0 && spot_near(cls, x, y, size, false, sx, sy)))
    return;
  x = sx;
  y = sy;
  add_spawn(g, cls, x, y);
  if (boss != nullptr) {
    const auto bit = static_cast<std::size_t>(super_unique);
    if (bit < placed_superuniques.size()) placed_superuniques[bit] = true;
    if (!boss_unique_mods(cls, row->base_id)) ++unique_count;
    std::vector<std::int32_t> mods =
        roll_super_unique_mods(UniqueModTable(*game), *row, boss->mods, difficulty, g);
    mods.push_back(kSuperUniqueMod);
    set_spawn_kind(first, MonsterRank::kSuperUnique, mods, 0);
    if (spawns != nullptr && first < spawns->size()) (*spawns)[first].super_unique = super_unique;
    const std::int64_t k = std::int64_t{boss->max_grp} - boss->min_grp;
    std::int64_t n = k >= 0 ? below_wide(g, k + 1) : 0;
    n += boss->min_grp;
    if (boss->min_grp != 0 && boss->max_grp != 0) n += difficulty;
    const std::int32_t minion = row->minion1 >= 0 ? row->minion1 : cls;
    for (std::int64_t i = 0; i < table_rounds(n); ++i) {
      if (!spot_near(minion, x, y, 3, false, sx, sy)) continue;
      rules::Rng g2;
      set_spawn_kind(add_at(g2, minion, sx, sy), MonsterRank::kMinion, mods, 0);
    }
    g.next();
    std::vector<std::int32_t> escorts;
    std::int32_t spot_size = 0;
    const auto repeat = [&](std::int32_t c, std::int32_t times) {
      for (std::int32_t i = 0; i < times; ++i) escorts.push_back(c);
    };
    switch (super_unique) {
      case 10: {
        const std::int32_t times = static_cast<std::int32_t>(g.next() % 5 + 2);
        repeat(monster_id_class(*game, 4), times);
        for (const std::int32_t id : {276, 382, 385, 389})
          escorts.push_back(monster_id_class(*game, id));
        spot_size = 4;
        break;
      }
      case 42:
        repeat(monster_id_class(*game, 453), 20);
        spot_size = 20;
        break;
      case 60: {
        const std::int32_t c = monster_id_class(*game, 453);
        repeat(c < 0 ? c : level_monster_variant(*game, *level, c), 20);
        spot_size = 10;
        break;
      }
      case 62:
        repeat(monster_id_class(*game, 381), 10);
        spot_size = 20;
        break;
      default:
        break;
    }
    for (const std::int32_t c : escorts) {
      // A monster id past the id table names no escort: no search, no record.
      if (c < 0) continue;
      if (!spot_near(c, x, y, spot_size, false, sx, sy)) continue;
      rules::Rng g2;
      add_spawn(g2, c, sx, sy);
    }
    return;
  }
  place_minions(cls, g, x, y);
  if (type != 3) return;
  set_spawn_kind(first, MonsterRank::kChampion, {kChampionMod}, 0);
  ++unique_count;
  g.next();
  const std::uint32_t n = g.next() % 3 + 1;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!spot_near(cls, x, y, 4, false, sx, sy)) continue;
    rules::Rng g2;
    set_spawn_kind(add_at(g2, cls, sx, sy), MonsterRank::kChampion, {kChampionMod}, 0);
    ++unique_count;
    place_minions(cls, g2, sx, sy);
  }
}

void ObjectRooms::place_class_group(std::int32_t cls) {
  const MonStatsRow* row = row_of(cls);
  if (row == nullptr) return;
  region = {};
  region_value = 0;
  alt_room.reset();
  std::int32_t x = 0;
  std::int32_t y = 0;
  if (!find_spawn_spot(cls, true, x, y)) return;
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  if (!spot_near(cls, x, y, -1, false, sx, sy) && !spot_near(cls, x, y, 5, false, sx, sy)) return;
  x = sx;
  y = sy;
  const std::size_t leader = spawns != nullptr ? spawns->size() : 0;
  rules::Rng g;
  add_spawn(g, cls, x, y);
  ++unique_count;
  PackMods m = roll_pack_mods(UniqueModTable(*game), *row, difficulty, true, g, false);
  if (m.kind == MonsterRank::kChampion) {
    set_spawn_kind(leader, MonsterRank::kChampion, std::move(m.mods), m.name_seed);
    return;
  }
  place_unique_minions(*row, cls, x, y, false, g, std::move(m), leader);
}

void ObjectRooms::place_unique_minions(const MonStatsRow& row, std::int32_t cls, std::int32_t x,
                                       std::int32_t y, bool near, rules::Rng& g, PackMods&& m,
                                       std::size_t leader) {
  const std::int32_t pack = row.minion1 >= 0 ? row.minion1 : cls;
  const std::uint32_t n = (g.next() & 3) + 3;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    if (!spot_near(pack, x, y, 3, near, sx, sy)) continue;
    rules::Rng g2;
    const std::size_t at = spawns != nullptr ? spawns->size() : 0;
    add_spawn(g2, pack, sx, sy);
    set_spawn_kind(at, MonsterRank::kMinion, m.mods, 0);
  }
  const std::uint32_t last = g.next();
  set_spawn_kind(leader, MonsterRank::kUnique, std::move(m.mods),
                 static_cast<std::int32_t>(last & 0xFFFFu));
}

void ObjectRooms::place_wanderer() {
  const std::array<std::int32_t, 4> saved_region = region;
  const std::int32_t saved_value = region_value;
  room_rng.next();
  region = {};
  region_value = 0;
  const std::int32_t cls = monster_id_class(*game, kWandererId);
  std::int32_t x = 0;
  std::int32_t y = 0;
  if (cls >= 0 && find_spawn_spot(cls, false, x, y) && spot_near(cls, x, y, -1, false, x, y)) {
    rules::Rng g;
    add_spawn(g, cls, x, y);
    ++wanderer_count;
  }
  region = saved_region;
  region_value = saved_value;
}

bool ObjectRooms::place_group_at(std::int32_t cls, Place place, std::int32_t x, std::int32_t y,
                                 std::int32_t size) {
  other_level.reset();
  if (place.level != level) return place_group_in_level(*this, cls, place, x, y, size);
  alt_room = place.room;
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  const bool found = spot_near(cls, x, y, size, false, sx, sy);
  alt_room.reset();
  if (!found) return false;
  rules::Rng g;
  add_spawn(g, cls, sx, sy);
  place_minions(cls, g, sx, sy);
  return true;
}

bool place_group_in_level(ObjectRooms& rooms, std::int32_t cls, ObjectRooms::Place place,
                          std::int32_t x, std::int32_t y, std::int32_t size) {
  if (place.level == nullptr || rooms.spawning == nullptr || rooms.level == nullptr) return false;
  const auto it = rooms.spawning->levels.find(LevelKey::of(*place.level));
  if (it == rooms.spawning->levels.end() || !it->second.object_rooms) return false;
  ObjectRooms& o = *it->second.object_rooms;
  const std::int64_t t = (std::int64_t{rooms.level->origin_x} - place.level->origin_x) * 5;
  const std::int64_t h = (std::int64_t{rooms.level->origin_y} - place.level->origin_y) * 5;
  std::swap(rooms.game_rng, o.game_rng);
  const std::size_t saved_room = o.room_index;
  const std::size_t saved_start = o.group_start;
  const bool saved_presets = o.in_presets;
  o.room_index = std::numeric_limits<std::size_t>::max();
  o.collect_neighbours(*rooms.spawning);
  o.group_start = o.spawns != nullptr ? o.spawns->size() : 0;
  o.in_presets = rooms.in_presets;
  o.alt_room = place.room;
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  const bool found = o.spot_near(cls, wrap32(x + t), wrap32(y + h), size, false, sx, sy);
  if (found) {
    rules::Rng g;
    o.add_spawn(g, cls, sx, sy);
    o.place_minions(cls, g, sx, sy);
    rooms.last_spawn_rng = o.last_spawn_rng;
    rooms.last_spawn = {wrap32(sx - t), wrap32(sy - h)};
    rooms.other_level = ObjectRooms::OtherLevel{&o, {wrap32(t), wrap32(h)}};
    const auto id = static_cast<std::size_t>(std::max(place.level->id, 0));
    if (id < rooms.spawning->spawn_lists.size()) rooms.spawning->spawn_lists[id] = o.spawn_list;
  }
  std::swap(rooms.game_rng, o.game_rng);
  o.room_index = saved_room;
  o.group_start = saved_start;
  o.in_presets = saved_presets;
  o.alt_room.reset();
  return found;
}

std::optional<ObjectRooms::Place> ObjectRooms::locate_in_level(Place place, std::int32_t x,
                                                               std::int32_t y) const {
  if (place.level == nullptr || level == nullptr || game == nullptr ||
      game->subtile_room == nullptr)
    return std::nullopt;
  if (static_cast<std::int64_t>(place.room) >= room_count(*place.level)) return std::nullopt;
  const std::int64_t lx = x + (std::int64_t{level->origin_x} - place.level->origin_x) * 5;
  const std::int64_t ly = y + (std::int64_t{level->origin_y} - place.level->origin_y) * 5;
  const auto hit =
      game->subtile_room(*game, *place.level, place.room, wrap32(lx), wrap32(ly), spawning);
  if (!hit || hit->first == nullptr || hit->second < 0) return std::nullopt;
  const auto room = static_cast<std::size_t>(hit->second);
  if (hit->first == level) return Place{level, room};
  if (spawning == nullptr) return std::nullopt;
  // Another level answers only through its object rooms, which hold it writable.
  const auto it = spawning->levels.find(LevelKey::of(*hit->first));
  if (it == spawning->levels.end() || !it->second.object_rooms) return std::nullopt;
  return Place{it->second.object_rooms->level, room};
}

bool ObjectRooms::free_spot_any_level(Place& place, std::int32_t& x, std::int32_t& y) const {
  if (level == nullptr) return false;
  const auto spot = level->find_free_spot(x, y, 2, 0x0100, 100, {});
  if (!spot) return false;
  const auto located = locate_in_level(place, spot->x, spot->y);
  if (!located) return false;
  place = *located;
  x = spot->x;
  y = spot->y;
  return true;
}

void ObjectRooms::record_unit(std::int32_t cls, const PresetUnit& unit, bool with_path) {
  if (game == nullptr || cls < 0) return;
  const auto c = static_cast<std::size_t>(cls);
  if (c >= game->monster_is_npc.size() || !game->monster_is_npc[c]) return;
  // A class without a template has nothing to copy.
  if (c >= game->monster_looks.size()) return;
  UnitGraphics copy = game->monster_looks[c];
  if (copy.folder.empty()) return;
  const Point at = last_spawn_rng ? last_spawn : Point{unit.x, unit.y};
  const Point d = other_level ? other_level->offset : Point{};
  const auto tile = [](std::int64_t v) { return (static_cast<float>(v) + 0.5f) / 5.0f; };
  copy.x = tile(std::int64_t{at.x} + d.x);
  copy.y = tile(std::int64_t{at.y} + d.y);
  if (with_path) {
    for (std::size_t i = 0; i < unit.path.size(); ++i) {
      const PresetPathStep& p = unit.path[i];
      copy.path_points.emplace_back(tile(std::int64_t{p.dx} + unit.x + d.x),
                                    tile(std::int64_t{p.dy} + unit.y + d.y));
      copy.path_actions.push_back(i < unit.path_actions.size() ? unit.path_actions[i] : 0);
    }
  }
  if (last_spawn_rng) copy.chest_rng = *last_spawn_rng;
  Level* target = other_level && other_level->rooms != nullptr ? other_level->rooms->level : level;
  if (target != nullptr) target->units.push_back(std::move(copy));
  other_level.reset();
}

}  // namespace krv::game
