// Single objects placed through a level's object rooms, with the monsters, guards and gold piles
// some of them bring, and the placement rules of the object groups.
#include <algorithm>
#include <limits>
#include <span>

#include "game/data/monster_levels.hpp"
#include "game/data/object_rules.hpp"
#include "game/level/collision.hpp"
#include "game/level/internal/wide_draw.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/object_rooms.hpp"
#include "game/level/object_units.hpp"

namespace krv::game {

namespace {

using internal::below_wide;

constexpr std::uint16_t kObjectMask = 0x3F11;
constexpr std::uint16_t kSpacingMask = 0x0C01;
constexpr std::uint16_t kGoldBit = 0x0200;
constexpr std::int32_t kStartOnMonsterId = 366;
constexpr std::int32_t kGuardMonsterId = 534;
constexpr std::int32_t kNestMonsterId = 403;
constexpr std::size_t kMaxGuardSpots = 3;
constexpr int kGuardsPerSpot = 5;
constexpr int kGuardTries = 25;
constexpr int kNestRounds = 12;
constexpr int kSpotTries = 5;
constexpr int kShrineTries = 8;
constexpr std::size_t kMaxSpreadPoints = 10;
constexpr std::size_t kMaxSpacedPoints = 4;

// The eight neighbour directions of the cluster walk.
struct Direction {
  std::int64_t dx;
  std::int64_t dy;
};
constexpr Direction kDirections[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                      {1, 0},   {-1, 1}, {0, 1},  {1, 1}};

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A percentage gate: one draw, passed unless chance < draw % 100.
bool gate(rules::Rng& rng, std::int32_t chance) {
  return chance >= static_cast<std::int32_t>(rng.next() % 100);
}

// Objects of a room in 64 bits: sizes from the user's tables enter sums and products.
struct Room {
  std::int64_t x0;
  std::int64_t y0;
  std::int64_t w;
  std::int64_t h;

  static Room of(const ObjectRooms& o) {
    return {o.room_rect[0], o.room_rect[1], o.room_rect[2], o.room_rect[3]};
  }
  // Objects of one group member with this density.
  std::int64_t count(std::int32_t density) const { return ((h * w) >> 7) * density >> 8; }
};

bool blocked(const ObjectRooms& o, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
             std::uint16_t mask) {
  return o.area_blocked(clamp32(x), clamp32(y), clamp32(w), clamp32(h), mask);
}

struct Size {
  std::int64_t x;
  std::int64_t y;
};

Size size_of(const ObjectRooms& o, std::int32_t id) {
  return {o.object_value(id, "SizeX"), o.object_value(id, "SizeY")};
}

// After a cluster's first object at (x, y): members while a draw below i / 2 gives 0 and a
// walk of up to `steps` steps finds a spot. `member` places one and answers whether to stop.
template <typename Step, typename Test, typename Member>
void cluster_walk(rules::Rng& rng, std::int64_t x, std::int64_t y, std::int64_t steps,
                  const Step& step, const Test& test, const Member& member) {
  bool walk_failed = false;
  for (std::int64_t i = 1;;) {
    const std::int64_t k = i / 2;
    if (k > 0 && below_wide(rng, k) != 0) return;
    if (walk_failed) return;
    walk_failed = true;
    for (std::int64_t t = 0; t < steps; ++t) {
      step(x, y, kDirections[rng.next() & 7]);
      if (test(x, y)) {
        walk_failed = false;
        break;
      }
    }
    if (walk_failed) continue;
    if (member(x, y)) return;
    ++i;
  }
}

// The members of a PopulateFn-1 group by its first id.
struct ClusterRow {
  std::span<const std::int32_t> members;
  bool modulo;  // the pick is draw % count, else draw & 1
  int rounds;
  bool wide;
};

constexpr std::int32_t kBarrels[] = {79, 53, 1};
constexpr std::int32_t kUrns[] = {3, 28};
constexpr std::int32_t kStones[] = {4, 9, 52, 94, 95};
constexpr std::int32_t kBones[] = {89, 284};
constexpr std::int32_t kSkulls[] = {208, 209};

std::optional<ClusterRow> cluster_row(std::int32_t id) {
  // clang-format off
  switch (id) {
    case 1:
    case 79: return ClusterRow{kBarrels, true, 12, true};
    case 3: return ClusterRow{kUrns, false, 18, true};
    case 4: return ClusterRow{kStones, true, 12, false};
    case 89: return ClusterRow{kBones, false, 12, true};
    case 208:
    case 209: return ClusterRow{kSkulls, false, 12, false};
    default: return std::nullopt;
  }
  // clang-format on
}

std::int32_t pick_member(const ClusterRow& row, rules::Rng& rng) {
  const std::uint32_t d = rng.next();
  const std::size_t n = row.members.size();
  return row.members[row.modulo ? d % n : d & 1];
}

// Five tries for a free spot of the room for an object of this size, positions drawn from rng.
std::optional<ObjectRooms::Point> free_spot(const ObjectRooms& o, rules::Rng& rng,
                                            const Size& size) {
  const Room r = Room::of(o);
  if (r.w <= 1 || r.h <= 1) return std::nullopt;
  for (int t = 0; t < kSpotTries; ++t) {
    const std::int64_t x = r.x0 + below_wide(rng, r.w - size.x - 1);
    const std::int64_t y = r.y0 + below_wide(rng, r.h - size.y - 1);
    if (x < r.x0 + 1 || y < r.y0 + 1 || x >= r.x0 + r.w - 1 || y >= r.y0 + r.h - 1 ||
        blocked(o, x, y, size.x + 6, size.y + 6, kObjectMask)) {
      continue;
    }
    return ObjectRooms::Point{clamp32(x), clamp32(y)};
  }
  return std::nullopt;
}

}  // namespace

std::int32_t ObjectRooms::place_object(std::int32_t id, std::int32_t x, std::int32_t y,
                                       bool record) {
  const std::size_t before = level->units.size();
  const rules::Rng saved = object_rng;
  if (builder != nullptr) {
    make_object_unit(*game, builder->objects, builder->object_rows, *level, id, x, y, object_rng);
  }
  const bool made = level->units.size() > before;
  // Units may move while monsters are recorded, so the new one is found by its index.
  const std::size_t index = level->units.size() - 1;
  if (record && made) level->units[index].placed_by_population = true;

  std::uint16_t bits = 0x0400;
  if (object_value(id, "IsDoor") != 0) {
    if (object_value(id, "BlocksVis") != 0) {
      bits = 0x0806;
    } else if (object_value(id, "BlockMissile") != 0) {
      bits = 0x0808;
    }
  } else if ((static_cast<std::uint32_t>(object_value(id, "SubClass")) & 0x04u) != 0) {
    bits = 0x8000;
  } else if (object_value(id, "BlockMissile") != 0) {
    bits = 0x0404;
  }
  // The unit's second collision column belongs to its "ON" mode.
  bool alternate = made && level->units[index].mode == "ON";
  const std::uint32_t s = game_rng.next();

  const std::int32_t init = object_value(id, "InitFn");
  if (init == 60) {
    if (objects_start_on && made) {
      level->units[index].mode = "ON";
      alternate = true;
    }
    if (spawns != nullptr) group_start = spawns->size();
    const std::int32_t cls = monster_id_class(*game, kStartOnMonsterId);
    if (cls >= 0) spawn_monster(cls, x, y, 0, -1, 0);
  }
  if (init == 62) place_guards(x, y);
  std::vector<PlacedObject> extra;
  if (init == 46) extra = place_nest_packs(x, y);

  if (object_value(id, alternate ? "HasCollision2" : "HasCollision0") != 0) {
    stamp_rect(x, y, object_value(id, "SizeX"), object_value(id, "SizeY"), bits, false);
  }
  if (made) {
    UnitGraphics& unit = level->units[index];
    if (init != 3 && init != 57) unit.chest_rng = rules::Rng(s, rules::Rng::kSeedHigh);
    unit.block_index = static_cast<std::int32_t>(static_cast<std::uint32_t>(room_index));
  }
  if (init == 28) scatter_gold(saved, x, y);
  if (record && room_record != nullptr) {
    room_record->objects.push_back({id, x, y});
    room_record->objects.insert(room_record->objects.end(), extra.begin(), extra.end());
  }
  return made ? level->units[index].shrine : 0;
}

void ObjectRooms::place_guards(std::int32_t x, std::int32_t y) {
  if (quest_flag(quest_flags, 32, 15) || guard_spots.size() >= kMaxGuardSpots) return;
  const GuardSpot spot{level->id, x, y};
  if (std::find(guard_spots.begin(), guard_spots.end(), spot) != guard_spots.end()) return;
  const auto k = static_cast<std::int32_t>(guard_spots.size());
  guard_spots.push_back(spot);
  const std::int32_t cls = monster_id_class(*game, kGuardMonsterId);
  if (cls < 0 || spawns == nullptr) return;
  group_start = spawns->size();
  int placed = 0;
  for (int t = 0; t < kGuardTries && placed < kGuardsPerSpot; ++t) {
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    if (!spot_near(cls, x, y, 5, false, sx, sy)) continue;
    const std::size_t records = spawns->size();
    rules::Rng g;
    add_spawn(g, cls, sx, sy);
    ++placed;
    if (spawns->size() > records) spawns->back().guard_index = k;
  }
}

std::vector<PlacedObject> ObjectRooms::place_nest_packs(std::int32_t x, std::int32_t y) {
  std::vector<PlacedObject> packs;
  const Room r = Room::of(*this);
  std::int64_t m = ((r.h * r.w) >> 7) * 30 >> 8;
  const auto spot_free = [&](std::int64_t px, std::int64_t py) {
    return r.w >= 5 && r.h >= 5 && r.x0 + 1 < px && r.y0 + 1 < py && px < r.x0 + r.w - 5 &&
           py < r.y0 + r.h - 5 && !blocked(*this, px, py, 10, 10, kSpacingMask) &&
           !blocked(*this, px, py, 3, 3, kObjectMask);
  };
  // One monster of id 403 or 404 by a draw; a spawn counts against the budget.
  const auto spawn_one = [&](std::int64_t px, std::int64_t py) {
    const std::int32_t monster_id =
        kNestMonsterId + static_cast<std::int32_t>(object_rng.next() & 1);
    if (spawns != nullptr) group_start = spawns->size();
    last_spawn_rng.reset();
    const std::int32_t cls = monster_id_class(*game, monster_id);
    if (cls >= 0) spawn_monster(cls, clamp32(px), clamp32(py), 0, -1, 0);
    if (last_spawn_rng) {
      --m;
      packs.push_back({monster_id, last_spawn.x, last_spawn.y});
    }
    return false;
  };
  for (int round = 0; round < kNestRounds && m > 0; ++round) {
    const std::int64_t a = below_wide(object_rng, r.w - 4);
    const std::int64_t b = below_wide(object_rng, r.h - 4);
    std::int64_t px = r.x0 + a;
    std::int64_t py = r.y0 + b;
    if (!spot_free(px, py)) continue;
    spawn_one(x, y);
    const auto step = [&](std::int64_t& cx, std::int64_t& cy, Direction d) {
      cx += static_cast<std::int64_t>(object_rng.next() % 5 + 5) * d.dx * 2;
      cy += static_cast<std::int64_t>(object_rng.next() % 5 + 5) * d.dy * 2;
    };
    cluster_walk(object_rng, px, py, std::max<std::int64_t>(m, 4) * 3, step, spot_free, spawn_one);
  }
  return packs;
}

void ObjectRooms::scatter_gold(rules::Rng saved, std::int32_t x, std::int32_t y) {
  rules::Rng r = saved;
  const std::uint32_t piles = r.next() % 9 + 1;
  std::int64_t px = x;
  std::int64_t py = y;
  const auto merged = [this](std::int64_t cx, std::int64_t cy) {
    return cell_at(clamp32(cx), clamp32(cy));
  };
  for (std::uint32_t i = 0; i < piles; ++i) {
    const std::uint32_t m = r.next() & 3;
    const std::uint32_t e = r.next() & 3;
    const std::int64_t cx = std::int64_t{x} + m;
    const std::int64_t cy = std::int64_t{y} + e;
    if (!in_room(clamp32(px + m), clamp32(py + e))) continue;
    const std::uint16_t cell = merged(cx, cy);
    if (cell == kInactiveCell || (cell & kObjectMask) != 0) continue;
    const SubtilePoint spot =
        nearest_walkable_cell(game->expfield, clamp32(cx), clamp32(cy), merged);
    if (spot.x >= 0 && spot.y >= 0 && spot.x < width && spot.y < height) {
      grid[static_cast<std::size_t>(std::int64_t{spot.y} * width + spot.x)] |= kGoldBit;
    }
    rules::Rng gold(game_rng.next(), rules::Rng::kSeedHigh);
    game_rng.next();
    std::int32_t area = area_monster_level(*game, level->id, difficulty);
    if (area > 1) --area;
    const std::int32_t amount = roll_gold_amount(area, 0, gold);
    if (level_state != nullptr) level_state->gold_piles.push_back({spot.x, spot.y, amount});
    px = cx;
    py = cy;
  }
}

void ObjectRooms::populate_clusters(std::int32_t id, std::int32_t density, std::int32_t chance) {
  if (!gate(object_rng, chance)) return;
  const std::optional<ClusterRow> row = cluster_row(id);
  if (!row) return;
  const Size size = size_of(*this, id);
  const Room r = Room::of(*this);
  std::int64_t n = r.count(density);
  if (n < 1) return;
  const auto wide_free = [&](std::int64_t px, std::int64_t py) {
    return size.x + 2 <= r.w && size.y + 2 <= r.h && r.x0 + 1 < px && r.y0 + 1 < py &&
           px < r.x0 + r.w - 2 - size.x && py < r.y0 + r.h - 2 - size.y &&
           !blocked(*this, px, py, size.x + 7, size.y + 7, kSpacingMask) &&
           !blocked(*this, px, py, size.x, size.y, kObjectMask);
  };
  const auto tight_free = [&](std::int64_t px, std::int64_t py) {
    return r.w > 1 && r.h > 1 && r.x0 + 2 < px && r.y0 + 2 < py && px < r.x0 + r.w - size.x &&
           py < r.y0 + r.h - size.y && !blocked(*this, px, py, size.x + 2, size.y + 2, kObjectMask);
  };
  const auto wide_step = [&](std::int64_t& x, std::int64_t& y, Direction d) {
    x += static_cast<std::int64_t>(5 + object_rng.next() % 5) * d.dx * 2;
    y += static_cast<std::int64_t>(5 + object_rng.next() % 5) * d.dy * 2;
  };
  const auto tight_step = [](std::int64_t& x, std::int64_t& y, Direction d) {
    x += 2 * d.dx;
    y += 2 * d.dy;
  };
  const auto member = [&](std::int64_t x, std::int64_t y) {
    place_object(pick_member(*row, object_rng), clamp32(x), clamp32(y), true);
    return false;
  };
  for (int round = 0; round < row->rounds && n >= 1; ++round) {
    const std::int32_t first = pick_member(*row, object_rng);
    const std::int64_t x = r.x0 + below_wide(object_rng, r.w - size.x - 1);
    const std::int64_t y = r.y0 + below_wide(object_rng, r.h - size.y - 1);
    if (!wide_free(x, y)) continue;
    place_object(first, clamp32(x), clamp32(y), true);
    const std::int64_t steps = std::max<std::int64_t>(n, 4) * 3;
    if (row->wide) {
      cluster_walk(object_rng, x, y, steps, wide_step, wide_free, member);
    } else {
      cluster_walk(object_rng, x, y, steps, tight_step, tight_free, member);
    }
    --n;
  }
}

void ObjectRooms::populate_scatter(std::int32_t density, std::int32_t chance) {
  constexpr std::int32_t kScatterObject = 7;
  constexpr std::int32_t kOtherObject = 11;
  constexpr int kMaxObjects = 8;
  if (!gate(object_rng, chance)) return;
  const Size size = size_of(*this, kScatterObject);
  const std::int64_t space_x = object_value(kScatterObject, "Xspace");
  const std::int64_t space_y = object_value(kScatterObject, "Yspace");
  const Room r = Room::of(*this);
  std::int64_t n = r.count(density);
  if (n <= 0) return;
  int placed = 0;
  const auto spot_free = [&](std::int64_t x, std::int64_t y) {
    return r.w > 1 && r.h > 1 && r.x0 + 2 < x && r.y0 + 2 < y && x < r.x0 + r.w - size.x &&
           y < r.y0 + r.h - size.y && !blocked(*this, x, y, size.x + 2, size.y + 2, kObjectMask);
  };
  const auto step = [&](std::int64_t& x, std::int64_t& y, Direction d) {
    x += space_x * d.dx;
    y += space_y * d.dy;
  };
  const auto member = [&](std::int64_t x, std::int64_t y) {
    const std::int32_t id = (object_rng.next() & 3) != 0 ? kScatterObject : kOtherObject;
    place_object(id, clamp32(x), clamp32(y), true);
    return ++placed >= kMaxObjects;
  };
  const std::int64_t rounds = 2 * n;
  for (std::int64_t round = 0; round < rounds && n > 0; ++round) {
    const std::int32_t id = object_rng.next() % 3 != 0 ? kScatterObject : kOtherObject;
    const std::int64_t x = r.x0 + below_wide(object_rng, r.w);
    const std::int64_t y = r.y0 + below_wide(object_rng, r.h);
    if (!spot_free(x, y)) continue;
    place_object(id, clamp32(x), clamp32(y), true);
    if (++placed >= kMaxObjects) return;
    cluster_walk(object_rng, x, y, 15, step, spot_free, member);
    if (placed >= kMaxObjects) return;
    --n;
  }
}

void populate_spread(ObjectRooms& o, std::int32_t id, std::int32_t chance) {
  const Size size = size_of(o, id);
  const std::int32_t orientation = o.object_value(id, "Orientation");
  const std::uint32_t g = o.room_rng.next();
  const bool forced = o.eligible_rooms > 0 &&
                      std::int64_t{o.theme_rooms} * 128 / o.eligible_rooms > 96 &&
                      o.marked_objects == 0;
  if (!forced && chance < static_cast<std::int32_t>(g % 100)) return;
  const int rounds = forced ? 30 : 3;
  const std::size_t points = o.spread_points.size();
  if (points >= kMaxSpreadPoints ||
      static_cast<std::int64_t>(points) > std::int64_t{o.eligible_rooms} / 8) {
    return;
  }
  const Room r = Room::of(o);
  if (size.x + 2 > r.w) return;
  const auto near_spread = [&](std::int64_t x, std::int64_t y) {
    return std::any_of(o.spread_points.begin(), o.spread_points.end(),
                       [&](const ObjectRooms::Point& p) {
                         return std::abs(x - p.x) < 50 || std::abs(y - p.y) < 50;
                       });
  };
  for (int round = 0; round < rounds; ++round) {
    if (size.y + 2 > r.h) return;
    for (int t = 0; t < kSpotTries; ++t) {
      std::int64_t x = 0;
      std::int64_t y = 0;
      if (orientation == 1) {
        x = r.x0 + r.w / 4 + below_wide(o.room_rng, r.w / 2);
        o.room_rng.next();
        y = r.y0 + 1;
      } else if (orientation == 2) {
        o.room_rng.next();
        x = r.x0 + 1;
        y = r.y0 + r.h / 4 + below_wide(o.room_rng, r.h / 2);
      } else {
        x = r.x0 + below_wide(o.room_rng, r.w - size.x - 1);
        y = r.y0 + below_wide(o.room_rng, r.h - size.y - 1);
      }
      if (x < r.x0 + 1 || y < r.y0 + 1 || x >= r.x0 + r.w - 1 || y >= r.y0 + r.h - 1 ||
          blocked(o, x, y, size.x + 6, size.y + 6, kObjectMask) || near_spread(x, y)) {
        continue;
      }
      const std::int32_t px = clamp32(x);
      const std::int32_t py = clamp32(y);
      if (o.place_object(id, px, py, true) == 2) {
        ++o.marked_objects;
      } else if (forced) {
        const std::vector<ShrineRow>& shrines = o.game->shrines;
        std::vector<std::int64_t> of_class;
        for (std::size_t i = 0; i < shrines.size(); ++i) {
          if (shrines[i].effectclass == 2) of_class.push_back(static_cast<std::int64_t>(i));
        }
        if (!of_class.empty()) {
          for (int k = 0; k < kShrineTries; ++k) {
            const auto entry = of_class[static_cast<std::size_t>(
                below_wide(o.object_rng, static_cast<std::int64_t>(of_class.size())))];
            // Row 0 stands for row 1, which a one-row table lacks: such a pick ends nothing.
            const auto row = static_cast<std::size_t>(std::max<std::int64_t>(entry, 1));
            if (row < shrines.size() && shrines[row].level_min <= 1) break;
          }
        }
        if (!o.level->units.empty() && o.level->units.back().object_id == id) {
          o.level->units.back().shrine = 2;
        }
        ++o.marked_objects;
      }
      o.spread_points.push_back({px, py});
      return;
    }
  }
}

ObjectRooms::PlacedSpot ObjectRooms::populate_free(std::int32_t id, std::int32_t density,
                                                   std::int32_t chance) {
  PlacedSpot result;
  if (!gate(object_rng, chance)) return result;
  const Room r = Room::of(*this);
  const std::int64_t n = r.count(density);
  for (std::int64_t round = 0; round < n; ++round) {
    result.placed = false;
    if (const auto spot = free_spot(*this, object_rng, size_of(*this, id))) {
      place_object(id, spot->x, spot->y, true);
      result = {*spot, true};
    }
  }
  return result;
}

void ObjectRooms::populate_one(std::int32_t id, std::int32_t density, std::int32_t chance) {
  if (!gate(room_rng, chance)) return;
  const std::int64_t n = Room::of(*this).count(density);
  for (std::int64_t round = 0; round < n; ++round) {
    if (const auto spot = free_spot(*this, object_rng, size_of(*this, id))) {
      place_object(id, spot->x, spot->y, true);
      return;
    }
  }
}

void ObjectRooms::populate_spaced(std::int32_t id, std::int32_t chance) {
  const std::size_t points = spaced_points.size();
  if (points >= kMaxSpacedPoints ||
      static_cast<std::int64_t>(points) > std::int64_t{eligible_rooms} / 8) {
    return;
  }
  if (!gate(room_rng, chance)) return;
  const Size size = size_of(*this, id);
  const Room r = Room::of(*this);
  if (r.w < 2 || r.h <= 1 || 2 * size.x + 1 >= r.w || 2 * size.y + 1 >= r.h) return;
  for (int t = 0; t < kSpotTries; ++t) {
    const std::int64_t x = r.x0 + below_wide(room_rng, r.w - 2 * size.x - 2);
    const std::int64_t y = r.y0 + below_wide(room_rng, r.h - 2 * size.y - 2);
    if (x < r.x0 + 1 || y < r.y0 + 1 || x >= r.x0 + r.w - 1 || y >= r.y0 + r.h - 1 ||
        blocked(*this, x, y, 2 * size.x + 7, 2 * size.y + 7, kObjectMask)) {
      continue;
    }
    const bool crowded = std::any_of(
        spaced_points.begin(), spaced_points.end(),
        [&](const Point& p) { return std::abs(x - p.x) < 100 || std::abs(y - p.y) < 100; });
    if (crowded) continue;
    place_object(id, clamp32(x), clamp32(y), true);
    spaced_points.push_back({clamp32(x), clamp32(y)});
    return;
  }
}

void ObjectRooms::populate_probe(std::int32_t id, std::int32_t chance) {
  constexpr int kProbeTries = 8;
  if (!gate(object_rng, chance)) return;
  object_rng.next();
  const Size size = size_of(*this, id);
  const Room r = Room::of(*this);
  for (int t = 0; t < kProbeTries; ++t) {
    const std::int64_t x = r.x0 + below_wide(object_rng, r.w - size.x - 1);
    const std::int64_t y = r.y0 + below_wide(object_rng, r.h - size.y - 1);
    if (r.w <= 6 || r.h <= 6) continue;
    if (r.x0 + 1 < x && r.y0 + 1 < y && x < r.x0 + r.w - 7 && y < r.y0 + r.h - 7 &&
        !blocked(*this, x, y, 12, 12, kSpacingMask) && !blocked(*this, x, y, 5, 5, kObjectMask)) {
      return;
    }
  }
}

ObjectRooms::PlacedSpot ObjectRooms::place_in_room(std::int32_t id, std::int32_t size_x,
                                                   std::int32_t size_y) {
  const auto spot = free_spot(*this, object_rng, {size_x, size_y});
  if (!spot) return {};
  place_object(id, spot->x, spot->y, true);
  return {*spot, true};
}

}  // namespace krv::game
