// Free monster spots of a room and the spawn records made at them.
#include <algorithm>

#include "game/data/monster_equipment.hpp"
#include "game/data/monster_levels.hpp"
#include "game/data/unique_mods.hpp"
#include "game/level/object_rooms.hpp"
#include "game/level/room_queries.hpp"

namespace krv::game {

namespace {

constexpr std::uint16_t kMonsterBit = 0x0100;
constexpr std::uint16_t kMonsterInnerBit = 0x1000;
constexpr std::uint16_t kSpawnPointMask = 0x1C09;
constexpr std::uint16_t kUsablePoint = 0x2;
constexpr int kSpotTries = 20;
constexpr std::int32_t kMinionsTried = 4096;
constexpr std::int32_t kRingFormationId = 261;

struct Offset {
  std::int32_t x;
  std::int32_t y;
};
constexpr Offset kVerticalRing[6] = {{-1, -4}, {1, 4}, {1, -3}, {-1, 3}, {0, 2}, {0, -2}};
constexpr Offset kFlatRing[6] = {{-3, -1}, {3, 1}, {2, -1}, {-2, 1}, {1, 0}, {-1, 0}};
constexpr Offset kPointSides[4] = {{0, -3}, {3, 0}, {0, 3}, {-3, 0}};

// A spot search area in sub-tiles with its own copy of a generator.
struct SearchArea {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t w = 0;
  std::int64_t h = 0;
  rules::Rng rng;

  bool holds(std::int64_t px, std::int64_t py) const {
    return x <= px && px < x + w && y <= py && py < y + h;
  }
};

SearchArea area_of(const std::array<std::int32_t, 4>& rect, const rules::Rng& rng) {
  return {rect[0], rect[1], rect[2], rect[3], rng};
}

// Rings of radius 3, 6, ... up to 3 * rings around (x, y), only the centre for rings < 0; the
// first point inside the area that passes `test`.
template <typename Test>
std::optional<ObjectRooms::Point> ring_search(SearchArea& area, std::int32_t x, std::int32_t y,
                                              std::int32_t rings, const Test& test) {
  const std::int64_t last = rings < 0 ? 0 : std::int64_t{rings} * 3;
  const std::int64_t first = rings < 0 ? 0 : 3;
  for (std::int64_t r = first; r <= last && (rings < 0 || rings > 0); r += 3) {
    const bool horizontal = (area.rng.next() & 1u) == 0;
    std::int64_t a = 0;
    std::int64_t b = 0;
    const auto below_r = [&]() -> std::int64_t {
      return r >= 1 ? rules::reduce_draw(area.rng.next(), static_cast<std::uint32_t>(r)) : 0;
    };
    if (horizontal) {
      a = below_r();
      b = r;
    } else {
      a = r;
      b = below_r();
    }
    std::int64_t cx = (area.rng.next() & 1u) ? x - a : x + a;
    std::int64_t cy = (area.rng.next() & 1u) ? y - b : y + b;
    std::int64_t dx = horizontal ? 1 : 0;
    std::int64_t dy = horizontal ? 0 : 1;
    const std::int64_t left = x - r;
    const std::int64_t right = x + r;
    const std::int64_t top = y - r;
    const std::int64_t bottom = y + r;
    const std::int64_t steps = r == 0 ? 1 : 8 * r;
    for (std::int64_t k = 0; k < steps; ++k) {
      if (cx == left && cy == top) dx = 1, dy = 0;
      if (cx == right && cy == top) dx = 0, dy = 1;
      if (cx == right && cy == bottom) dx = -1, dy = 0;
      if (cx == left && cy == bottom) dx = 0, dy = -1;
      if (left == right && top == bottom) dx = 0, dy = 0;
      cx += dx;
      cy += dy;
      if (!area.holds(cx, cy)) continue;
      const ObjectRooms::Point p{static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy)};
      if (test(p)) return p;
    }
    if (rings < 0) break;
  }
  return std::nullopt;
}

std::int32_t draw_inside(rules::Rng& rng, std::int64_t start, std::int64_t size) {
  const std::int64_t off =
      size >= 2 ? rules::reduce_draw(rng.next(), static_cast<std::uint32_t>(size - 1)) : 0;
  return static_cast<std::int32_t>(start + 1 + off);
}

}  // namespace

const MonStatsRow* ObjectRooms::row_of(std::int32_t cls) const {
  if (game == nullptr || cls < 0 || static_cast<std::size_t>(cls) >= game->mon_stats.size())
    return nullptr;
  return &game->mon_stats[static_cast<std::size_t>(cls)];
}

std::int32_t ObjectRooms::footprint_of(std::int32_t cls) const {
  const MonStatsRow* row = row_of(cls);
  if (row == nullptr) return 2;
  if (!row->has_size) return 0;
  return row->size_x == 3 ? 3 : 2;
}

std::int32_t ObjectRooms::size_kind(std::int32_t cls) const {
  const MonStatsRow* row = row_of(cls);
  return row == nullptr ? 2 : row->size_x;
}

bool ObjectRooms::spawn_point_class(std::int32_t cls) const {
  const MonStatsRow* row = row_of(cls);
  return row != nullptr && row->spawn_col == 1 && cls != 153 && (cls < 258 || cls > 263);
}

void ObjectRooms::add_spawn(rules::Rng& out, std::int32_t cls, std::int32_t x, std::int32_t y) {
  const std::int32_t f = footprint_of(cls);
  stamp_footprint(x, y, f, kMonsterBit, false);
  stamp_footprint(x, y, f - 1, kMonsterInnerBit, false);
  const MonStatsRow* row = row_of(cls);
  if (row != nullptr && boss_unique_mods(cls, row->base_id)) ++unique_count;
  out = rules::Rng(game_rng.next());
  const std::uint32_t seed = out.low;
  std::vector<LookVariant>* presets =
      game != nullptr ? spawn_list.presets_for(game->mon_stats, cls, out) : nullptr;
  if (row != nullptr) {
    roll_components(presets, row->component_choice_count, out);
    if (cls == 311 || cls == 312) out.next();
  }
  out.next();
  std::vector<SpawnEquipment> equipment;
  if (row != nullptr && static_cast<std::size_t>(cls) < game->mon_equip_first.size()) {
    const std::int32_t area =
        area_monster_level(*game, level != nullptr ? level->id : 0, difficulty);
    const std::int32_t at = row->level_value(difficulty, area);
    const std::vector<MonEquipPick> picks = pick_monster_equipment(
        game->mon_equip, game->mon_equip_first[static_cast<std::size_t>(cls)], cls, at, true, 0,
        BlankRule{}, out);
    for (const MonEquipPick& p : picks) {
      const std::string& item =
          game->mon_equip[static_cast<std::size_t>(p.row)].item[static_cast<std::size_t>(p.slot)];
      if (item == "    ") continue;
      SpawnEquipment e;
      e.code = item.substr(0, item.find(' '));
      e.loc = p.loc;
      e.mod = p.mod;
      e.level = at;
      e.seed = game_rng.next();
      game_rng.next();
      e.rng = game_rng;
      equipment.push_back(std::move(e));
    }
  }
  const bool unit_class =
      game != nullptr && static_cast<std::size_t>(std::max(cls, 0)) < game->monster_is_npc.size() &&
      cls >= 0 && game->monster_is_npc[static_cast<std::size_t>(cls)];
  if (spawns != nullptr && !unit_class) {
    SpawnRecord r;
    r.cls = cls;
    r.x = x;
    r.y = y;
    r.group_start = static_cast<std::int32_t>(group_start);
    r.seed = seed;
    r.equipment = std::move(equipment);
    r.from_preset = in_presets;
    spawns->push_back(std::move(r));
  }
  last_spawn_rng = out;
  last_spawn = {x, y};
}

rules::Rng* ObjectRooms::room_rng_for(std::size_t room) {
  if (room == room_index || level_state == nullptr) return &room_rng;
  Spawning::LevelState& s = *level_state;
  if (room < s.populated.size() && s.populated[room]) {
    if (s.room_rngs.size() <= room) s.room_rngs.resize(room + 1);
    return &s.room_rngs[room];
  }
  if (std::find(s.active_rooms.begin(), s.active_rooms.end(), room) == s.active_rooms.end())
    return nullptr;
  if (s.room_seeds.size() <= room) s.room_seeds.resize(room + 1);
  Spawning::RoomSeed& seed = s.room_seeds[room];
  if (!seed.set) {
    std::uint32_t word = 0;
    if (level != nullptr && room < level->room_seeds.size())
      word = level->room_seeds[room];
    else if (level != nullptr && room < level->layout.size())
      word = level->layout[room].seed;
    seed = {rules::Rng(word), true};
  }
  return &seed.rng;
}

bool ObjectRooms::spawn_point_near(std::size_t room, rules::Rng& g, std::int32_t& x,
                                   std::int32_t& y) const {
  if (level == nullptr || room >= level->room_floor_words.size()) return false;
  const std::vector<FloorWord>& points = level->room_floor_words[room];
  if (points.empty()) return false;
  const std::size_t n = points.size();
  const std::size_t d = rules::reduce_draw(g.next(), static_cast<std::uint32_t>(n));
  const std::size_t stop = d == 0 ? 0 : d - 1;
  std::size_t i = d == 0 ? 1 : d;
  do {
    if (i < n && (points[i].word & kUsablePoint) != 0) {
      const std::int32_t px = static_cast<std::int32_t>(std::int64_t{points[i].x} * 5 + 3);
      const std::int32_t py = static_cast<std::int32_t>(std::int64_t{points[i].y} * 5 + 3);
      const std::uint16_t cell = cell_at(px, py);
      if (cell != kInactiveCell && (cell & kMonsterBit) == 0 &&
          std::any_of(std::begin(kPointSides), std::end(kPointSides), [&](const Offset& o) {
            return !footprint_blocked(px + o.x, py + o.y, 2, kSpawnPointMask);
          })) {
        x = px;
        y = py;
        return true;
      }
    }
    i = (i + 1) % n;
  } while (i != stop);
  return false;
}

std::int32_t ObjectRooms::region_value_at(std::int32_t x, std::int32_t y) const {
  if (level == nullptr || room_index >= level->room_regions.size()) return -1;
  for (const RoomRegion& r : level->room_regions[room_index])
    if (r.x0 <= x / 5 && x / 5 < r.x1 && r.y0 <= y / 5 && y / 5 < r.y1) return r.label;
  return -1;
}

bool ObjectRooms::spot_ok(std::int32_t cls, std::int32_t x, std::int32_t y) const {
  if (spot_filter && !spot_filter(x, y, cls)) return false;
  const MonStatsRow* row = row_of(cls);
  if (row != nullptr) {
    const std::int64_t lx = x;
    const std::int64_t ly = y;
    const auto blocked = [&](std::int64_t px, std::int64_t py, std::uint16_t mask) {
      return footprint_blocked(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py), 2,
                               mask);
    };
    // clang-format off
    switch (row->base_id) {
      case 206: if (blocked(lx, ly + 3, 0x3C01)) return false; break;
      case 228: if (blocked(lx, ly + 2, 0x3C01)) return false; break;
      case 334: if (blocked(lx - 2, ly - 2, 0x01C0)) return false; break;
      case 528: if (blocked(lx + 2, ly + 4, 0x3C01)) return false; break;
      default: break;
    }
    // clang-format on
  }
  const std::int32_t s = size_kind(cls);
  if (s > 3) return false;
  std::uint16_t mask = 0x3C01;
  if (row != nullptr) {
    if (row->spawn_col == 1)
      mask = 0x01C0;
    else if (row->spawn_col == 2)
      mask = 0x3F11;
    else if (row->spawn_col == 3)
      mask = 0;
  }
  return !footprint_blocked(x, y, s, mask);
}

bool ObjectRooms::spot_near(std::int32_t cls, std::int32_t x, std::int32_t y, std::int32_t size,
                            bool in_region, std::int32_t& out_x, std::int32_t& out_y) {
  if (spawn_point_class(cls)) {
    std::size_t room = room_index;
    if (size > 0 && level != nullptr) {
      const std::vector<RoomRect> rects = room_rects(*level);
      for (std::size_t r = 0; r < rects.size(); ++r) {
        const std::array<std::int64_t, 4> a = subtiles_of(rects[r]);
        if (a[0] <= x && x < a[0] + a[2] && a[1] <= y && y < a[1] + a[3]) room = r;
      }
    }
    rules::Rng* g = room_rng_for(room);
    return g != nullptr && spawn_point_near(room, *g, out_x, out_y);
  }
  const std::size_t room = alt_room.value_or(room_index);
  rules::Rng* g = room_rng_for(room);
  if (g == nullptr) return false;
  const bool current = room == room_index;
  const bool by_region = in_region && region[2] > 0 && current;
  SearchArea area;
  if (by_region) {
    area = area_of(region, *g);
  } else if (current) {
    area = area_of(room_rect, *g);
  } else {
    const std::vector<RoomRect> rects =
        level != nullptr ? room_rects(*level) : std::vector<RoomRect>{};
    if (room >= rects.size()) return false;
    const std::array<std::int64_t, 4> a = subtiles_of(rects[room]);
    area = {a[0], a[1], a[2], a[3], *g};
  }
  const auto found = ring_search(area, x, y, size, [&](const Point& p) {
    return (!by_region || region_value_at(p.x, p.y) == region_value) && spot_ok(cls, p.x, p.y);
  });
  *g = area.rng;
  if (!found) return false;
  out_x = found->x;
  out_y = found->y;
  return true;
}

bool ObjectRooms::find_spawn_spot(std::int32_t cls, bool keep_warp_dist, std::int32_t& x,
                                  std::int32_t& y) {
  const bool by_region = region[2] > 0;
  SearchArea area = area_of(by_region ? region : room_rect, room_rng);
  const auto near_warp = [&](std::int64_t px, std::int64_t py) {
    if (!keep_warp_dist) return false;
    return std::any_of(warp_points.begin(), warp_points.end(), [&](const Point& p) {
      const std::int64_t dx = px - p.x;
      const std::int64_t dy = py - p.y;
      return dy * dy + dx * dx < warp_dist;
    });
  };
  if (spawn_point_class(cls)) {
    for (int t = 0; t < kSpotTries; ++t) {
      const std::int32_t px = draw_inside(room_rng, area.x, area.w);
      const std::int32_t py = draw_inside(room_rng, area.y, area.h);
      if (near_warp(px, py)) continue;
      if (by_region && region_value_at(px, py) != region_value) continue;
      std::int32_t sx = 0;
      std::int32_t sy = 0;
      if (!spawn_point_near(room_index, room_rng, sx, sy)) continue;
      x = px;
      y = py;
      return true;
    }
    return false;
  }
  bool found = false;
  for (int t = 0; t < kSpotTries && !found; ++t) {
    const std::int32_t px = draw_inside(area.rng, area.x, area.w);
    const std::int32_t py = draw_inside(area.rng, area.y, area.h);
    if (near_warp(px, py)) continue;
    const auto hit = ring_search(area, px, py, -1, [&](const Point& p) {
      return (!by_region || region_value_at(p.x, p.y) == region_value) && spot_ok(cls, p.x, p.y);
    });
    if (hit) {
      x = hit->x;
      y = hit->y;
      found = true;
    }
  }
  room_rng = area.rng;
  return found;
}

void ObjectRooms::place_minions(std::int32_t cls, rules::Rng& leader, std::int32_t x,
                                std::int32_t y) {
  const MonStatsRow* row = row_of(cls);
  if (row == nullptr || row->minion1 < 0) return;
  const std::int32_t n = std::min(leader.between(row->party_min, row->party_max), kMinionsTried);
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  rules::Rng out;
  const bool ring = game->monster_classes.size() > kRingFormationId &&
                    row->base_id == static_cast<std::int32_t>(static_cast<std::uint32_t>(
                                        game->monster_classes[kRingFormationId]));
  if (ring) {
    std::uint32_t i = leader.next() % 6u;
    for (std::int32_t k = 0; k < n; ++k) {
      const Offset o = (vertical_ring ? kVerticalRing : kFlatRing)[i];
      if (spot_near(row->minion1, x + o.x, y + o.y, -1, false, sx, sy))
        add_spawn(out, row->minion1, sx, sy);
      i = (i + 5) % 6u;
    }
    return;
  }
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t c = row->minion2 >= 0 && (k % 2) == 1 ? row->minion2 : row->minion1;
    if (spot_near(c, x, y, 4, false, sx, sy)) add_spawn(out, c, sx, sy);
  }
}

void ObjectRooms::set_spawn_kind(std::size_t index, MonsterRank kind,
                                 std::vector<std::int32_t> modifiers, std::int32_t extra) {
  if (spawns == nullptr || index >= spawns->size()) return;
  SpawnRecord& r = (*spawns)[index];
  r.kind = kind;
  r.modifiers = std::move(modifiers);
  r.extra = extra;
}

void ObjectRooms::lift_footprint(SpawnRecord& record) {
  record.footprint_lifted = true;
  const std::int32_t f = footprint_of(record.cls);
  stamp_footprint(record.x, record.y, f, kMonsterBit, true);
  stamp_footprint(record.x, record.y, f - 1, kMonsterInnerBit, true);
}

}  // namespace krv::game
