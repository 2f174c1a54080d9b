// The AI hooks of the act 3 AIs: what the jungle and temple thinks need to know of the monsters
// and the ground around them, the skill point of the casters and the whole of the wanderer's AI.
// None of them draws.
#include "game/thinks/act3_hooks.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "game/data/distances.hpp"
#include "game/data/utilities.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/hook_queries.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/modes.hpp"
#include "game/thinks/act_thinks.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::rules {

namespace {

using game::Foe;
using game::Monster;
using game::MonsterRank;
using game::ThinkContext;

constexpr std::uint16_t kFrogSpotMask = 0xC01;
constexpr std::uint16_t kZealotSpotMask = 0x40;
constexpr std::uint16_t kWanderLineMask = 0x3C01;
constexpr std::int32_t kRaisedFetishClass = 141;
constexpr std::int32_t kShamanKinClass = 396;
constexpr std::array<std::int32_t, 2> kZealotClasses = {235, 238};
constexpr std::int32_t kWispClass = 118;
constexpr std::int32_t kQuestLevelFirst = 75;
constexpr std::uint32_t kQuestLevelSpan = 27;
constexpr std::int32_t kNoMode = 16;
constexpr std::int32_t kWispInset = 32;

const Monster* monster_at(const ThinkContext& ctx, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= ctx.monsters.size()) return nullptr;
  return &ctx.monsters[static_cast<std::size_t>(index)];
}

std::int32_t base_id_of(const ThinkContext& ctx, const Monster& m) {
  const game::MonStatsRow* row = game::class_row(*ctx.data, m.class_id);
  return row != nullptr ? row->base_id : -1;
}

// The monster's position in level tiles.
float tile_x(const Monster& m) { return game::from_subtile_fixed(m.motion.x); }
float tile_y(const Monster& m) { return game::from_subtile_fixed(m.motion.y); }

const Foe* target_of(const ThinkContext& ctx) {
  return ctx.target != nullptr ? *ctx.target : nullptr;
}

// The kin a priest may heal: hurt monsters on its own side, itself only for the high priest.
void hurt_kin_inputs(const ThinkContext& ctx, bool zealots_only) {
  const Monster& self = *ctx.monster;
  const auto same_side = [&self](const Monster& m) {
    if (self.side == 1) return false;
    return m.side == self.side;
  };
  const std::vector<std::int32_t> list =
      game::nearby_units(ctx, [&](std::size_t i, const Monster& m) {
        if (!m.alive() || !same_side(m)) return false;
        if (!zealots_only) return m.side == 0;
        return i != ctx.self_index && m.side != 2;
      });
  const std::int64_t reach = ctx.input->aip[5];
  std::int64_t lowest = 75;
  for (const std::int32_t index : list) {
    const Monster* m = monster_at(ctx, index);
    if (m == nullptr) continue;
    const std::int64_t s = game::offset_from_self(ctx, *m).squared();
    const std::int64_t p = std::int64_t{m->life} * 100 / std::max(m->stats.life, 1);
    if (zealots_only) {
      const std::int32_t base = base_id_of(ctx, *m);
      if (std::find(kZealotClasses.begin(), kZealotClasses.end(), base) != kZealotClasses.end() &&
          s <= reach * reach && p <= 60) {
        *ctx.skill_unit = index;
        ctx.input->picked_distance_sq = ActThinks::saturate(s);
      }
    } else if (s <= 2500 && p < lowest) {
      *ctx.skill_unit = index;
      ctx.input->picked_distance_sq = ActThinks::saturate(s);
      lowest = p;
    }
  }
  ctx.input->hurt_kin_found = *ctx.skill_unit >= 0;
}

// Walks to the centre of the wanderer's spot.
void walk_to_spot(const ThinkContext& ctx) {
  const Monster& m = *ctx.monster;
  ctx.motion->wander_x = (static_cast<float>(m.wander_spot_x) + 0.5f) / 5.0f;
  ctx.motion->wander_y = (static_cast<float>(m.wander_spot_y) + 0.5f) / 5.0f;
  ctx.walk_to(false, nullptr, false, 5);
}

}  // namespace

void thorn_hulk_think_inputs(ThinkContext ctx) {
  const game::MonStatsRow* row = game::class_row(*ctx.data, ctx.monster->class_id);
  if (row == nullptr) return;
  const std::uint32_t end = game::mode_end_frame(*ctx.data, *ctx.monster, row->skill_mode[0],
                                                 static_cast<std::uint32_t>(ctx.frame));
  ctx.input->mode_end_frame = ActThinks::saturate(std::int64_t{end});
}

void tentacle_think_inputs(ThinkContext ctx) {
  const Monster& self = *ctx.monster;
  const Monster* leader = monster_at(ctx, self.leader);
  if (static_cast<std::size_t>(self.leader) == ctx.self_index) leader = nullptr;
  const Monster& linked = leader != nullptr ? *leader : self;
  ctx.input->has_leader = leader != nullptr && (leader->alive() || leader->mode == "DD");
  ctx.input->linked_mode = game::monster_mode_of(linked.mode, kNoMode);
}

void fetish_shaman_think_inputs(ThinkContext ctx) {
  const std::int32_t kind_rule = ctx.input->aip[1];
  const std::int64_t reach = ctx.input->aip[4];
  const std::vector<std::int32_t> list =
      game::nearby_units(ctx, [&ctx](std::size_t i, const Monster& m) {
        return i != ctx.self_index && m.is_raisable_corpse();
      });
  std::int64_t best = kLargestValue;
  for (const std::int32_t index : list) {
    const Monster* m = monster_at(ctx, index);
    if (m == nullptr) continue;
    const std::int32_t base = base_id_of(ctx, *m);
    if (base != kRaisedFetishClass && (base != kShamanKinClass || kind_rule == 1)) continue;
    if (m->side == 1) continue;
    if (kind_rule <= 2) {
      if (m->rank != MonsterRank::kNormal && m->rank != MonsterRank::kMinion) continue;
      const bool own_group =
          m->leader >= 0 && static_cast<std::size_t>(m->leader) == ctx.self_index;
      if (kind_rule == 0 && !own_group) continue;
    }
    const std::int64_t s = game::offset_from_self(ctx, *m).squared();
    if (s <= reach * reach && s < best) {
      best = s;
      *ctx.picked2 = index;
    }
  }
  ctx.input->picked_distance_sq = ActThinks::saturate(best);
  ctx.input->corpse_found = *ctx.picked2 >= 0;
  if (const Monster* corpse = monster_at(ctx, *ctx.picked2)) {
    ctx.input->way_clear = game::spot_free_for(ctx, *corpse);
  }
}

void frog_demon_think_inputs(ThinkContext ctx) {
  const Monster& m = *ctx.monster;
  ctx.input->own_spot_clear = !ctx.level->collides(tile_x(m), tile_y(m), kFrogSpotMask);
}

void vessoran_zealot_think_inputs(ThinkContext ctx) {
  const Monster& m = *ctx.monster;
  ctx.input->own_spot_clear = !ctx.level->collides(tile_x(m), tile_y(m), kZealotSpotMask);
  const Foe* target = target_of(ctx);
  const std::uint32_t level_step =
      static_cast<std::uint32_t>(ctx.level->id) - static_cast<std::uint32_t>(kQuestLevelFirst);
  ctx.input->target_quest_marked =
      target != nullptr && target->act3_quest_mark && level_step <= kQuestLevelSpan;
}

void vessoran_priest_think_inputs(ThinkContext ctx) { hurt_kin_inputs(ctx, true); }

void high_priest_think_inputs(ThinkContext ctx) { hurt_kin_inputs(ctx, false); }

void skill_point_after_execute(ThinkContext ctx) {
  const Think& t = *ctx.think;
  if (t.x == 0 && t.y == 0) return;
  ctx.monster->skill_target_x = t.x;
  ctx.monster->skill_target_y = t.y;
}

void will_o_wisp_think_inputs(ThinkContext ctx) {
  const Monster& self = *ctx.monster;
  const game::RoomFilter* filter = ctx.spawning != nullptr ? &ctx.spawning->levels : nullptr;
  std::vector<game::RoomRect> rects =
      game::subtile_rects_around(*ctx.data, *ctx.level, tile_x(self), tile_y(self), filter);
  if (!rects.empty()) {
    const game::RoomRect& own = rects.front();
    const std::int64_t x = *ctx.own_x;
    const std::int64_t y = *ctx.own_y;
    const bool deep_inside = own.x < x - kWispInset && own.y < y - kWispInset &&
                             x + kWispInset < std::int64_t{own.x} + own.w &&
                             y + kWispInset < std::int64_t{own.y} + own.h;
    if (deep_inside) {
      rects.resize(1);
    } else {
      // The rooms around in their order, the own room among them once: the list above holds
      // the own room only at its head.
      const std::int32_t own_room = game::room_index_at(*ctx.level, tile_x(self), tile_y(self));
      rects.clear();
      for (const game::RoomEntry& e :
           game::room_rects_around(*ctx.data, *ctx.level, tile_x(self), tile_y(self))) {
        const bool own_entry = e.level == ctx.level && e.index == own_room;
        if (own_entry || game::room_allowed(filter, *ctx.level, e)) {
          rects.push_back({ActThinks::saturate(std::int64_t{e.rect.x} * 5),
                           ActThinks::saturate(std::int64_t{e.rect.y} * 5),
                           ActThinks::saturate(std::int64_t{e.rect.w} * 5),
                           ActThinks::saturate(std::int64_t{e.rect.h} * 5)});
        }
      }
    }
  }
  std::vector<std::int32_t> spare;
  std::vector<std::int32_t>& units = ctx.unit_list != nullptr ? *ctx.unit_list : spare;
  for (const game::RoomRect& rect : rects) {
    for (std::size_t i = ctx.monsters.size(); i-- > 0;) {
      const Monster& m = ctx.monsters[i];
      const game::SubtilePoint p = game::monster_subtile(m);
      if (!rect.holds(p.x, p.y) || !m.alive() || m.mode == "DT" || m.mode == "DD") continue;
      if (base_id_of(ctx, m) != kWispClass) continue;
      const auto index = static_cast<std::int32_t>(i);
      if (std::find(units.begin(), units.end(), index) == units.end()) units.push_back(index);
    }
  }
  ctx.input->wisp_count = static_cast<std::int32_t>(units.size());
  const Foe* target = target_of(ctx);
  ctx.input->target_present_hero = target != nullptr && !target->mercenary && !target->pet;
}

bool dark_wanderer_think(ThinkContext ctx) {
  Monster& m = *ctx.monster;
  if (!m.wander_spot_set) {
    const std::int32_t hx = game::subtile_of_tile(m.home_x);
    const std::int32_t hy = game::subtile_of_tile(m.home_y);
    const game::MonStatsRow* row = game::class_row(*ctx.data, m.class_id);
    const std::int32_t size = row != nullptr ? row->size_x : 2;
    const std::array<std::array<std::int64_t, 2>, 5> offsets = {
        {{0, -20}, {0, -11}, {2, -11}, {-2, -11}, {0, -8}}};
    std::int32_t sx = ActThinks::saturate(std::int64_t{hx});
    std::int32_t sy = ActThinks::saturate(std::int64_t{hy} - 3);
    for (const auto& [ox, oy] : offsets) {
      const std::int32_t cx = ActThinks::saturate(hx + ox);
      const std::int32_t cy = ActThinks::saturate(hy + oy);
      if (!game::line_blocked(*ctx.own_x, *ctx.own_y, size, cx, cy, 2, *ctx.level,
                              kWanderLineMask)) {
        sx = cx;
        sy = cy;
        break;
      }
    }
    m.wander_spot_x = sx;
    m.wander_spot_y = sy;
    m.wander_spot_set = true;
  }
  if (m.ai_var1 == 0) {
    m.ai_var1 = 1;
    m.ai_var2 = 0;
  }
  if (*ctx.distance >= 20) {
    ctx.idle(40);
    return true;
  }
  if (m.ai_var1 == 1) {
    walk_to_spot(ctx);
    m.ai_var1 = 2;
    return true;
  }
  const std::int64_t dx = std::int64_t{m.wander_spot_x} - *ctx.own_x;
  const std::int64_t dy = std::int64_t{m.wander_spot_y} - *ctx.own_y;
  if (approx_distance(dx, dy) >= 2 && m.ai_var2 < 3) {
    m.ai_var2 += 1;
    m.next_walk_path_option = 7;
    walk_to_spot(ctx);
    return true;
  }
  m.removed = true;
  return true;
}

}  // namespace krv::rules
