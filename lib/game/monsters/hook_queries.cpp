// The nearby-units query of the AI hooks and its pickers.
#include "game/monsters/hook_queries.hpp"

#include <algorithm>

#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/placement.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kFreeKinBase = 492;
constexpr std::int64_t kCorpseReachSq = 100;
constexpr std::int32_t kCloseGap = 25;
constexpr std::int32_t kHoldingFunction = 131;
constexpr std::uint16_t kSpotMask = 0x3C01;

const MonStatsRow* row_of(const GameData& game, const Monster& m) {
  return class_row(game, m.class_id);
}

bool is_self(const ThinkContext& ctx, std::size_t index) { return index == ctx.self_index; }

std::int32_t first_of(const ThinkContext& ctx, const UnitPredicate& pass) {
  const std::vector<std::int32_t> list = nearby_units(ctx, pass);
  return list.empty() ? -1 : list.front();
}

// Side 0 takes side 0, side 2 side 2; a neutral monster matches nobody.
bool same_side(std::int32_t deciding, std::int32_t other) {
  return (deciding == 0 && other == 0) || (deciding == 2 && other == 2);
}

}  // namespace

UnitOffset offset_from_self(const ThinkContext& ctx, std::int32_t x, std::int32_t y) {
  return {std::int64_t{x} - *ctx.own_x, std::int64_t{y} - *ctx.own_y};
}

UnitOffset offset_from_self(const ThinkContext& ctx, const Monster& m) {
  const SubtilePoint p = monster_subtile(m);
  return offset_from_self(ctx, p.x, p.y);
}

SubtilePoint monster_subtile(const Monster& m) {
  return {subtile_of_tile(from_subtile_fixed(m.motion.x)),
          subtile_of_tile(from_subtile_fixed(m.motion.y))};
}

std::vector<std::int32_t> nearby_units(const ThinkContext& ctx, const UnitPredicate& pass) {
  const Monster& self = *ctx.monster;
  const TileSpot at = spot_from_fixed(self.motion.x, self.motion.y);
  std::vector<std::int32_t> rooms;
  for (const auto& [room_level, room] : rooms_around(*ctx.data, *ctx.level, at.x, at.y)) {
    if (room_level == ctx.level) rooms.push_back(room);
  }

  std::vector<StampedRoomEntry> entries(ctx.monsters.size());
  for (std::size_t i = 0; i < ctx.monsters.size(); ++i) {
    const Monster& m = ctx.monsters[i];
    // A monster kept for another level stands in that level's coordinates.
    if (m.level_id >= 0 && m.level_id != ctx.level->id) continue;
    const TileSpot p = spot_from_fixed(m.motion.x, m.motion.y);
    entries[i] = {room_index_at(*ctx.level, p.x, p.y), pass(i, m), m.motion.room_sequence};
  }
  return units_in_rooms(rooms, entries);
}

std::int32_t think_pick_free_kin(const ThinkContext& ctx, std::int32_t r) {
  return first_of(ctx, [&](std::size_t i, const Monster& m) {
    const MonStatsRow* row = row_of(*ctx.data, m);
    return !is_self(ctx, i) && m.alive() && row != nullptr && row->base_id == kFreeKinBase &&
           m.side == 0 && m.ai_var1 == -1 &&
           std::int64_t{r} * r >= offset_from_self(ctx, m).squared();
  });
}

std::int32_t think_pick_corpse(const ThinkContext& ctx) {
  return first_of(ctx, [&](std::size_t, const Monster& m) {
    const MonStatsRow* row = row_of(*ctx.data, m);
    return m.is_raisable_corpse() && row != nullptr && row->corpse_sel &&
           offset_from_self(ctx, m).squared() <= kCorpseReachSq;
  });
}

std::int32_t think_pick_close_unit(const ThinkContext& ctx) {
  return first_of(ctx, [&](std::size_t i, const Monster& m) {
    if (is_self(ctx, i) || !is_hostile_target(*ctx.data, m, NeverHostileClasses{-1, -1})) {
      return false;
    }
    const UnitOffset d = offset_from_self(ctx, m);
    return rules::gap_distance(d.dx, d.dy, row_of(*ctx.data, m)->size_x) <= kCloseGap;
  });
}

bool is_same_kind(const ThinkContext& ctx, std::size_t index, const Monster& m,
                  std::int32_t base_id) {
  const MonStatsRow* row = row_of(*ctx.data, m);
  if (is_self(ctx, index) || row == nullptr || row->base_id != base_id || !m.alive() ||
      !same_side(ctx.monster->side, m.side)) {
    return false;
  }
  const rules::Skill* running = ctx.data->skills.get(m.repeat_skill);
  return running == nullptr || running->srvdofunc != kHoldingFunction || ctx.tick >= m.repeat_end;
}

std::int32_t think_pick_same_kind(const ThinkContext& ctx, std::int32_t base_id) {
  return first_of(
      ctx, [&](std::size_t i, const Monster& m) { return is_same_kind(ctx, i, m, base_id); });
}

bool spot_free_for(const ThinkContext& ctx, const Monster& m) {
  const TileSpot p = spot_from_fixed(m.motion.x, m.motion.y);
  const UnitShape probe{m.motion.shape.shape_kind, m.motion.shape.shape_size, kSpotMask};
  if (walkable(*ctx.level, p.x, p.y, probe)) return false;
  return ctx.crowd == nullptr || !ctx.crowd->walkable(p.x, p.y, &m.motion);
}

}  // namespace krv::game
