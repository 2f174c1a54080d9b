// What a room's DS1 presets put into it: preset objects with the act's stand-ins and the
// monsters some of them bring, then preset monsters, super-uniques and place codes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "game/data/object_rules.hpp"
#include "game/data/quest_flags.hpp"
#include "game/level/internal/wide_draw.hpp"
#include "game/level/object_rooms.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/spawn_list.hpp"
#include "game/vore/act_layouts.hpp"

namespace krv::game {

namespace {

using internal::below_wide;
using internal::table_rounds;

constexpr std::int32_t kMonsterUnit = 1;
constexpr std::int32_t kObjectUnit = 2;
constexpr std::int32_t kOtherUnit = 5;
constexpr std::uint32_t kFreeSpotMask = 0x0100;
constexpr std::int32_t kFreeSpotLimit = 100;
constexpr std::int32_t kFirstStandIn = 574;
constexpr std::int32_t kTombObject = 582;
constexpr std::int32_t kChestObject = 580;
constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

// A point moved by an offset, kept inside 32 bits.
std::int32_t moved(std::int32_t v, std::int64_t by) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v + by, kMin32, kMax32));
}

bool is_act2(std::int32_t level) { return level >= 40 && level <= 74; }
bool is_act3(std::int32_t level) { return level >= 75 && level <= 102; }

// Spot size 0 for monsters that stand where the map puts them.
std::int32_t preset_spot_size(std::int32_t id) {
  if (id == 229 || (id >= 284 && id <= 288) || id == 392 || id == 393) return 0;
  return 4;
}

}  // namespace

std::int32_t ObjectRooms::act_object_variant(std::int32_t id) {
  if (id < 580) return 136;
  if (id == kTombObject) {
    rules::Rng act = rules::act_rng(game->map_seed);
    const std::int32_t first = pick_tomb_levels(act).first;
    std::vector<std::int32_t> list = {313, 312, 308, 310, 311, 309, 307};
    const std::int64_t skip = std::int64_t{first} - 66;
    if (skip >= 0 && skip < static_cast<std::int64_t>(list.size())) {
      list.erase(list.begin() + skip);
    }
    if (list.size() != 6) return 307;
    const auto n = static_cast<std::uint32_t>(tomb_object_count);
    ++tomb_object_count;
    return list[n % 6];
  }
  const std::uint32_t r = object_rng.next();
  std::int32_t v = 0;
  if (is_act2(level->id)) {
    static constexpr std::array<std::int32_t, 4> kAct2Hall = {387, 389, 390, 391};
    v = level->id == 74 ? kAct2Hall[r & 3] : (r & 1) != 0 ? 88 : 87;
  } else if (is_act3(level->id)) {
    static constexpr std::array<std::int32_t, 4> kAct3Hall = {329, 330, 331, 332};
    v = level->id == 83 ? kAct3Hall[r & 3] : (r & 1) != 0 ? 183 : 181;
  } else {
    static constexpr std::array<std::int32_t, 13> kOthers = {5,   6,   139, 140, 141, 144, 176,
                                                             177, 198, 240, 241, 242, 243};
    v = kOthers[r % kOthers.size()];
  }
  if (id == kChestObject && level->id == 25) v = 371;
  return v;
}

void ObjectRooms::spawn_at_preset(std::int32_t monster_id, const PresetUnit& unit,
                                  std::int32_t size, bool with_path) {
  const std::int32_t cls = monster_id_class(*game, monster_id);
  if (cls < 0) return;
  if (spawns != nullptr) group_start = spawns->size();
  last_spawn_rng.reset();
  spawn_monster(cls, unit.x, unit.y, size, -1, 0);
  record_unit(cls, unit, with_path);
}

void ObjectRooms::spawn_quest_monster(std::int32_t monster_id, std::int32_t key, std::int32_t x,
                                      std::int32_t y, std::int32_t radius, bool retry) {
  const std::int32_t cls = monster_id_class(*game, monster_id);
  if (cls < 0) return;
  if (radius > 0) {
    if (const auto spot = level->find_free_spot(x, y, radius, kFreeSpotMask, kFreeSpotLimit, {})) {
      x = spot->x;
      y = spot->y;
    }
  }
  alt_room.reset();
  const std::vector<RoomRect> rects = room_rects(*level);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const auto [rx, ry, rw, rh] = subtiles_of(rects[i]);
    if (rx <= x && x < rx + rw && ry <= y && y < ry + rh) alt_room = i;
  }
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  bool found = spot_near(cls, x, y, -1, false, sx, sy);
  if (!found && retry) found = spot_near(cls, x, y, 2, false, sx, sy);
  alt_room.reset();
  if (!found) return;
  rules::Rng g;
  add_spawn(g, cls, sx, sy);
  for (UnitGraphics& u : level->units) {
    if (u.npc_state_extra != key) continue;
    u.x = (static_cast<float>(sx) + 0.5f) / 5.0f;
    u.y = (static_cast<float>(sy) + 0.5f) / 5.0f;
    u.chest_rng = g;
  }
}

bool ObjectRooms::place_near_object(std::int32_t cls, const PresetUnit& unit) {
  if (cls < 0) return false;
  const Place home{level, room_index};
  const std::int64_t x0 = room_rect[0];
  const std::int64_t y0 = room_rect[1];
  const std::int64_t w = room_rect[2];
  const std::int64_t h = room_rect[3];
  std::int64_t x = unit.x;
  std::int64_t y = unit.y;
  bool inside = false;
  for (int step = 0; step < 21; ++step) {
    if (x0 <= x && x < x0 + w - 1 && y0 <= y && y < y0 + h - 1) {
      inside = true;
      break;
    }
    ++x;
    ++y;
  }
  // A walk that never entered the room searches from the unit's y and the walked y.
  if (!inside) x = unit.y;
  Place place = home;
  std::int32_t l = unit.x;
  std::int32_t m = unit.y;
  // A free spot near `from` that locates from `seen_from`; the unit's own spot at home else.
  const auto spot_from = [&](std::int64_t fx, std::int64_t fy, const Place& seen_from) {
    const auto spot =
        level->find_free_spot(static_cast<std::int32_t>(fx), static_cast<std::int32_t>(fy), 2,
                              kFreeSpotMask, kFreeSpotLimit, {});
    if (spot) {
      if (const auto located = locate_in_level(seen_from, spot->x, spot->y)) {
        place = *located;
        l = spot->x;
        m = spot->y;
        return;
      }
    }
    place = home;
    l = unit.x;
    m = unit.y;
  };
  spot_from(x, y, home);
  if (place_group_at(cls, place, l, m, -1) || place_group_at(cls, place, l, m, 5)) return true;
  for (int attempt = 0; attempt < 20; ++attempt) {
    const std::int32_t nl = moved(l, 1);
    const std::int32_t nm = moved(m, 1);
    const std::optional<Place> ahead = locate_in_level(place, nl, nm);
    if (ahead) {
      spot_from(nl, nm, *ahead);
    } else {
      spot_from(unit.x, unit.y, home);
    }
    if (place_group_at(cls, place, l, m, 10)) return true;
  }
  return place_group_at(cls, home, unit.x, unit.y, 15);
}

void ObjectRooms::place_room_presets(std::size_t room) {
  in_presets = true;
  const auto in_this_room = [&](std::size_t i) {
    const std::vector<std::int32_t>& rooms = level->preset_unit_rooms;
    return i < rooms.size() && rooms[i] >= 0 && static_cast<std::size_t>(rooms[i]) == room &&
           (level->preset_units[i].flags & 1) == 0;
  };
  const std::int32_t level_id = level->id;

  for (std::size_t i = 0; i < level->preset_units.size(); ++i) {
    if (!in_this_room(i)) continue;
    const PresetUnit unit = level->preset_units[i];
    if (unit.type == kOtherUnit) {
      game_rng.next();
      continue;
    }
    if (unit.type != kObjectUnit) continue;
    const std::int32_t id = unit.id;
    if ((level_id == 133 || level_id == 135) && id == 397) continue;
    if (level_id == 134) {
      if (id == 402) continue;
      const std::int32_t seen = preset_count_134++;
      if (seen == static_cast<std::int32_t>(game->map_seed % 3) + 2) continue;
    }
    if (level_id == 136 && (id == 26 || id == 268 || id == 269)) continue;
    if (id == 573) continue;
    const std::size_t before = level->units.size();
    place_object(id > 573 ? act_object_variant(id) : id, unit.x, unit.y, false);
    const bool made = level->units.size() > before;
    if (made && id >= kFirstStandIn && id <= 579) {
      UnitGraphics& placed = level->units[before];
      placed.shrine = random_object_variant(id, placed.chest_rng);
    }
    if (made && id == kChestObject) {
      bool set = true;
      if (level_id >= 62 && level_id <= 64) set = object_rng.next() % 100 <= 50;
      if (set) level->units[before].contents_flag = 1;
    }
    switch (object_value(id, "InitFn")) {
      case 49:
        if (!quest_flag(quest_flags, 16, 13)) spawn_at_preset(253, unit, 0, false);
        break;
      case 50:
        if (quest_flag(quest_flags, 16, 13)) spawn_at_preset(253, unit, 0, false);
        break;
      case 52:
        if (!quest_flag(quest_flags, 22, 13)) spawn_at_preset(297, unit, 3, false);
        break;
      case 43: {
        if (skip_initfn43_monster) break;
        const std::int32_t cls = monster_id_class(*game, 368);
        if (cls < 0) break;
        if (spawns != nullptr) group_start = spawns->size();
        last_spawn_rng.reset();
        PresetUnit beside = unit;
        beside.x = moved(unit.x, 7);
        spawn_monster(cls, beside.x, unit.y, 0, -1, 0);
        record_unit(cls, beside, false);
        break;
      }
      case 18: {
        const std::uint32_t s =
            object_quest_state(quest_flags, quest_arg_flag != 0, quest_arg_value);
        if ((s & 0xFFu) != 0) spawn_quest_monster(201, 1, unit.x, unit.y, 2, false);
        break;
      }
      case 19: {
        const std::uint32_t s =
            object_quest_state(quest_flags, quest_arg_flag != 0, quest_arg_value);
        if (((s >> 16) & 0xFFu) != 0)
          spawn_quest_monster(331, 4, moved(unit.x, 1), unit.y, 0, false);
        if (((s >> 8) & 0xFFu) != 0) {
          const std::int32_t f = s < 0x1000000u ? 1 : 0;
          spawn_quest_monster(201, f + 2, moved(unit.x, 25 * f - 10), moved(unit.y, -3), 3, true);
        }
        break;
      }
      case 71: {
        const std::int32_t cls = monster_id_class(*game, 511);
        if (cls < 0) break;
        if (spawns != nullptr) group_start = spawns->size();
        last_spawn_rng.reset();
        if (initfn71_placed) break;
        const auto spot =
            level->find_free_spot(unit.x, unit.y, 2, kFreeSpotMask, kFreeSpotLimit, {});
        if (!spot) break;
        const auto located = locate_in_level({level, room}, spot->x, spot->y);
        if (!located || !place_group_at(cls, *located, spot->x, spot->y, 5)) break;
        initfn71_placed = true;
        record_unit(cls, unit, true);
        break;
      }
      case 68: {
        const std::int32_t cls = monster_id_class(*game, 514);
        if (cls < 0) break;
        if (spawns != nullptr) group_start = spawns->size();
        last_spawn_rng.reset();
        if (place_near_object(cls, unit)) record_unit(cls, unit, true);
        break;
      }
      default:
        break;
    }
  }

  if (level_id != 136) {
    for (std::size_t i = 0; i < level->preset_units.size(); ++i) {
      if (!in_this_room(i)) continue;
      const PresetUnit unit = level->preset_units[i];
      if (unit.type != kMonsterUnit || unit.id < 0) continue;
      if (spawns != nullptr) group_start = spawns->size();
      place_preset_monster(unit);
    }
  }
  in_presets = false;
}

std::int32_t ObjectRooms::variant_for_level(std::int32_t monster_id) const {
  const std::int32_t base = monster_id_class(*game, monster_id);
  if (base < 0) return -1;
  const std::int32_t v = level_monster_variant(*game, *level, base);
  const MonStatsRow* row = row_of(v);
  if (row == nullptr) return v;
  const std::int32_t b = row->base_id;
  const std::int32_t id = level->id;
  if (b >= 0 && b == monster_id_class(*game, 19)) {
    if (id == 6) return monster_id_class(*game, 20);
    if (id == 7 || id == 12 || id == 16) return monster_id_class(*game, 21);
  } else if (b >= 0 && b == monster_id_class(*game, 58)) {
    if (id == 6 || id == 7) return monster_id_class(*game, 59);
    if (id == 12 || id == 16) return monster_id_class(*game, 60);
  }
  return v;
}

void ObjectRooms::place_preset_monster(const PresetUnit& unit) {
  const std::int64_t n_ids = static_cast<std::int64_t>(game->monster_classes.size());
  const std::int64_t n_super = static_cast<std::int64_t>(game->super_uniques.size());
  const std::int32_t x = unit.x;
  const std::int32_t y = unit.y;
  const auto records = [&] { return spawns != nullptr ? spawns->size() : 0; };
  const auto lift_last = [&](std::size_t before) {
    if (records() > before) lift_footprint(spawns->back());
  };
  std::int32_t id = unit.id;
  if (id < n_ids) {
    if (level->id == 110) {
      if (!quest_flag(quest_flags, 31, 15)) {
        if (id == 498) id = 499;
        if (id == 517) id = 518;
      }
      if ((difficulty == 1 || difficulty == 2) && (id == 453 || id == 529)) return;
    }
    const std::int32_t cls = monster_id_class(*game, id);
    const MonStatsRow* row = row_of(cls);
    if (cls < 0 || (row != nullptr && row->critter)) return;
    const std::size_t before = records();
    last_spawn_rng.reset();
    if (id == 434) {
      PresetUnit beside = unit;
      beside.x = moved(x, -1);
      spawn_monster(cls, beside.x, y, 4, -1, 0);
      record_unit(cls, beside, true);
      if (quest_flag(quest_flags, 32, 15)) lift_last(before);
      return;
    }
    spawn_monster(cls, x, y, preset_spot_size(id), -1, 0);
    record_unit(cls, unit, true);
    if (last_spawn_rng && (id == 432 || id == 433)) {
      place_object(id == 432 ? 571 : 572, last_spawn.x, last_spawn.y, false);
    }
    return;
  }
  if (id < n_ids + n_super) {
    const std::size_t before = records();
    spawn_monster(-1, x, y, 0, static_cast<std::int32_t>(id - n_ids), 0);
    if (records() > before) {
      std::vector<SubtilePoint>& path = (*spawns)[before].path;
      for (const PresetPathStep& p : unit.path) {
        path.push_back({moved(x, p.dx), moved(y, p.dy)});
      }
    }
    return;
  }
  const std::int64_t code = id - n_ids - n_super;
  switch (code) {
    case 2:
    case 3: {
      std::int32_t cls = -1;
      if (difficulty == 0) {
        const std::vector<std::int32_t>& umon = level->density.umon;
        if (umon.empty()) return;
        cls = umon[static_cast<std::size_t>(
            below_wide(room_rng, static_cast<std::int64_t>(umon.size())))];
      } else {
        if (std::min<std::uint64_t>(spawn_list.usable, spawn_list.entries.size()) == 0) return;
        cls = pick_spawn_class(0);
      }
      if (row_of(cls) == nullptr) return;
      spawn_monster(cls, x, y, 0, -1, static_cast<std::int32_t>(code));
      return;
    }
    case 5: {
      const std::int32_t cls = monster_id_class(*game, 267);
      if (cls >= 0) spawn_monster(cls, x, y, 0, -1, 0);
      return;
    }
    case 10:
    case 11: {
      std::int32_t cls = monster_id_class(*game, 261);
      if (cls < 0) return;
      const std::int32_t l = level->id;
      const int follow = l >= 76 && l <= 78 ? 1 : l == 92 || l == 93 ? 2 : 0;
      for (int k = 0; k < follow; ++k) {
        const MonStatsRow* row = row_of(cls);
        if (row == nullptr || row_of(row->next_in_class) == nullptr) break;
        cls = row->next_in_class;
      }
      vertical_ring = code == 10;
      spawn_monster(cls, x, y, 0, -1, 0);
      vertical_ring = false;
      return;
    }
    case 17:
    case 18:
    case 22:
    case 23: {
      const std::int32_t monster = code == 17 ? 19 : code == 18 ? 58 : code == 22 ? 141 : 278;
      const std::int32_t v = variant_for_level(monster);
      if (v >= 0) spawn_monster(v, x, y, 4, -1, 0);
      return;
    }
    case 24:
    case 26: {
      const std::int32_t monster = code == 26 ? 453 : level->id == 110 ? 529 : 492;
      const std::int32_t v = variant_for_level(monster);
      const MonStatsRow* row = row_of(v);
      if (difficulty != 0 || row == nullptr || row->min_grp == 0 || row->max_grp == 0 ||
          row->max_grp < row->min_grp) {
        return;
      }
      std::int32_t sx = 0;
      std::int32_t sy = 0;
      if (!spot_near(v, x, y, -1, false, sx, sy)) return;
      rules::Rng g;
      add_spawn(g, v, sx, sy);
      const std::int64_t extra =
          below_wide(g, std::int64_t{row->max_grp} - row->min_grp + 1) + row->min_grp - 1;
      for (std::int64_t k = 0; k < table_rounds(extra); ++k) {
        std::int32_t ex = 0;
        std::int32_t ey = 0;
        if (!spot_near(v, sx, sy, 3, false, ex, ey)) continue;
        rules::Rng g2;
        add_spawn(g2, v, ex, ey);
      }
      return;
    }
    case 29:
    case 30:
    case 31:
    case 32: {
      const std::int32_t monster = code == 29   ? 453
                                   : code == 30 ? (level->id == 110 ? 529 : 492)
                                   : code == 31 ? 522
                                                : 438;
      const std::int32_t v = variant_for_level(monster);
      if (v < 0) return;
      const std::size_t before = records();
      spawn_monster(v, x, y, 4, -1, 0);
      lift_last(before);
      return;
    }
    default:
      return;
  }
}

}  // namespace krv::game
