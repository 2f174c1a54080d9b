// The AI hooks of the act 1 and act 2 AIs: facts about the monsters and foes around the deciding
// monster that its think cannot see in the plain input. None of them draws.
#include "game/thinks/act1_act2_hooks.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "game/data/distances.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/hook_queries.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/placement.hpp"

namespace krv::rules {

namespace {

using game::Foe;
using game::Monster;
using game::MonsterRank;
using game::SubtilePoint;
using game::ThinkContext;

constexpr std::uint16_t kLeapSpotMask = 0x3C01;
constexpr std::uint16_t kLeapLineMask = 0xC01;
constexpr std::uint16_t kLandingMask = 0xFFFF;
constexpr std::int32_t kHighMummyClass = 229;
constexpr std::int64_t kWeakReachSq = 121;

using game::offset_from_self;
using Offset = game::UnitOffset;

Offset offset_to(const ThinkContext& ctx, const Foe& f) {
  return offset_from_self(ctx, game::subtile_of_tile(f.x), game::subtile_of_tile(f.y));
}

std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

bool is_unique_kind(const Monster& m) {
  return m.rank == MonsterRank::kUnique || m.rank == MonsterRank::kSuperUnique;
}

const game::MonStatsRow* row_of(const ThinkContext& ctx, const Monster& m) {
  return game::class_row(*ctx.data, m.class_id);
}

const Monster* monster_at(const ThinkContext& ctx, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= ctx.monsters.size()) return nullptr;
  return &ctx.monsters[static_cast<std::size_t>(index)];
}

bool is_self(const ThinkContext& ctx, std::size_t index) { return index == ctx.self_index; }

// The own sub-tile and the target's, as the context holds them.
std::int32_t target_x(const ThinkContext& ctx) {
  return ctx.target_x != nullptr ? *ctx.target_x : *ctx.own_x;
}
std::int32_t target_y(const ThinkContext& ctx) {
  return ctx.target_y != nullptr ? *ctx.target_y : *ctx.own_y;
}

// The nearest other living monster (of the same class unless any class goes) into `picked`.
void nearest_kin_inputs(const ThinkContext& ctx, bool any_class) {
  const std::vector<std::int32_t> list =
      game::nearby_units(ctx, [&](std::size_t i, const Monster&) { return !is_self(ctx, i); });
  std::int64_t best = kLargestValue;
  for (const std::int32_t index : list) {
    const Monster* m = monster_at(ctx, index);
    if (m == nullptr || !m->alive()) continue;
    if (!any_class && m->class_id != ctx.monster->class_id) continue;
    const std::int64_t s = offset_from_self(ctx, *m).squared();
    if (s < best) {
      best = s;
      *ctx.picked = index;
    }
  }
  ctx.input->picked_found = *ctx.picked >= 0;
  ctx.input->picked_distance_sq = static_cast<std::int32_t>(best);
}

}  // namespace

void fallen_think_inputs(ThinkContext ctx) {
  Monster& m = *ctx.monster;
  if (!ctx.input->dying_near) {
    m.fallen_latch = false;
    return;
  }
  // One cry per dying comrade seen, not one per decision.
  if (!m.fallen_latch) {
    m.fallen_latch = true;
    m.flee_sound_request = 1;
  }
}

void fallen_shaman_think_inputs(ThinkContext ctx) {
  const Monster& self = *ctx.monster;
  const std::int32_t reach = ctx.input->aip[3];
  if (is_unique_kind(self)) {
    const std::vector<std::int32_t> list =
        game::nearby_units(ctx, [&](std::size_t, const Monster& m) {
          const game::MonStatsRow* row = row_of(ctx, m);
          if (!m.is_raisable_corpse() || row == nullptr) return false;
          const Offset d = offset_from_self(ctx, m);
          return game::skill_in_range(row->base_id, m.rank == MonsterRank::kChampion,
                                      is_unique_kind(m), saturate(d.dx), saturate(d.dy), reach);
        });
    if (!list.empty()) *ctx.picked2 = list.back();
  } else {
    // An ordinary shaman raises only the dead of its own group.
    const std::int64_t reach_sq = std::int64_t{reach} * reach;
    for (std::size_t i = 0; i < ctx.monsters.size() && *ctx.picked2 < 0; ++i) {
      const Monster& m = ctx.monsters[i];
      if (m.is_raisable_corpse() && std::int64_t{m.leader} == std::int64_t(ctx.self_index) &&
          reach_sq >= offset_from_self(ctx, m).squared()) {
        *ctx.picked2 = static_cast<std::int32_t>(i);
      }
    }
  }
  ctx.input->corpse_found = *ctx.picked2 >= 0;
  if (const Monster* corpse = monster_at(ctx, *ctx.picked2)) {
    ctx.input->way_clear = game::spot_free_for(ctx, *corpse);
  }
}

void start_frame_think_inputs(ThinkContext ctx) {
  if (ctx.monster->ai_var1 == 0) ctx.monster->ai_var1 = ctx.frame;
}

void dodov_aviro_think_inputs(ThinkContext ctx) {
  const Monster& m = *ctx.monster;
  const std::int64_t home_x = game::subtile_of_tile(m.home_x);
  const std::int64_t home_y = game::subtile_of_tile(m.home_y);
  const std::int32_t own_size = ctx.row != nullptr ? ctx.row->size_x : 2;
  const Foe* target = ctx.target != nullptr ? *ctx.target : nullptr;
  const std::int32_t target_size = target != nullptr ? target->size : 2;
  ctx.input->home_distance =
      gap_distance(home_x - *ctx.own_x, home_y - *ctx.own_y, (own_size >> 1) + 1);
  ctx.input->target_home_distance =
      gap_distance(home_x - target_x(ctx), home_y - target_y(ctx), (target_size >> 1) + 1);
}

void gargoyle_trap_after_execute(ThinkContext ctx) {
  const std::int32_t x = *ctx.own_x;
  const std::int32_t y = *ctx.own_y;
  const std::int32_t tx = target_x(ctx);
  const std::int32_t ty = target_y(ctx);
  // The trap aims along its own column or row only; a tie goes along the row.
  const bool column = std::llabs(std::int64_t{tx} - x) < std::llabs(std::int64_t{ty} - y);
  const std::int32_t px = column ? x : tx;
  const std::int32_t py = column ? ty : y;
  Monster& m = *ctx.monster;
  m.skill_target_x = px;
  m.skill_target_y = py;
  if (px != x || py != y) m.motion.face(px, py);
}

void fetish_think_inputs(ThinkContext ctx) {
  const Monster& self = *ctx.monster;
  if (self.ai_var4 != 14) return;
  for (std::size_t i = 0; i < ctx.monsters.size(); ++i) {
    const Monster& m = ctx.monsters[i];
    if (static_cast<std::uint32_t>(m.id) == self.call_unit_id && !m.removed) {
      ctx.input->ai_var4_is_1 = true;
      *ctx.picked = static_cast<std::int32_t>(i);
      return;
    }
  }
}

bool duzezave_execute(ThinkContext ctx) {
  if (ctx.think == nullptr ||
      ctx.think->action != static_cast<std::uint8_t>(ThinkAction::use_skill)) {
    return false;
  }
  const std::int32_t skill = ctx.think->arg;
  ctx.use_skill(skill == 164 ? "SC" : "A1", skill);
  return true;
}

void good_npc_ranged_after_target(ThinkContext ctx) {
  if (ctx.target != nullptr) *ctx.target = nullptr;
  if (ctx.has_target != nullptr) *ctx.has_target = false;
  ctx.monster->has_target = false;
}

void sand_leaper_think_inputs(ThinkContext ctx) {
  const std::int32_t x = *ctx.own_x;
  const std::int32_t y = *ctx.own_y;
  // As far beyond the target as the leaper stands before it.
  const std::int32_t lx = saturate(std::int64_t{target_x(ctx)} * 2 - x);
  const std::int32_t ly = saturate(std::int64_t{target_y(ctx)} * 2 - y);
  const Monster& m = *ctx.monster;
  const std::optional<SubtilePoint> spot = game::free_spot_near(
      *ctx.level, ctx.crowd, &m.motion, lx, ly, m.motion.shape.shape_size, kLeapSpotMask);
  ctx.input->way_clear = spot.has_value() && !game::line_blocked(x, y, 0, spot->x, spot->y, 0,
                                                                 *ctx.level, kLeapLineMask);
}

void claw_viper_think_inputs(ThinkContext ctx) {
  ctx.input->way_clear = !game::line_blocked(*ctx.own_x, *ctx.own_y, 0, target_x(ctx),
                                             target_y(ctx), 0, *ctx.level, kLeapLineMask);
}

void panther_think_inputs(ThinkContext ctx) { nearest_kin_inputs(ctx, false); }

void sand_raider_think_inputs(ThinkContext ctx) { nearest_kin_inputs(ctx, true); }

void greater_mummy_think_inputs(ThinkContext ctx) {
  const Monster& self = *ctx.monster;
  const bool high = self.class_id == kHighMummyClass;
  const std::int64_t r = std::int64_t{ctx.input->aip[4]} + (high ? 10 : 0);
  const std::vector<std::int32_t> list =
      game::nearby_units(ctx, [&](std::size_t i, const Monster&) { return !is_self(ctx, i); });
  for (const std::int32_t index : list) {
    const Monster* m = monster_at(ctx, index);
    const game::MonStatsRow* row = m != nullptr ? row_of(ctx, *m) : nullptr;
    if (row == nullptr) continue;
    const bool undead = high && self.difficulty == 0 ? row->undead || row->l_undead : row->l_undead;
    if (!undead) continue;
    if (!high && is_unique_kind(*m)) continue;
    if (offset_from_self(ctx, *m).squared() > r * r) continue;
    ctx.input->undead_near =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(ctx.input->undead_near) + 1u);
    // Later qualifying monsters win: both slots end with the last of the list.
    if (!m->alive()) {
      if (m->is_raisable_corpse()) *ctx.picked2 = index;
      continue;
    }
    if (m->life < m->stats.life) *ctx.skill_unit = index;
  }
  ctx.input->corpse_found = *ctx.picked2 >= 0;
  ctx.input->hurt_kin_found = *ctx.skill_unit >= 0;
  if (const Monster* corpse = monster_at(ctx, *ctx.picked2)) {
    ctx.input->way_clear = game::spot_free_for(ctx, *corpse);
  }
}

void vulture_think_inputs(ThinkContext ctx) {
  const Monster& self = *ctx.monster;
  ThinkIn& in = *ctx.input;
  const game::TileSpot own = game::spot_from_fixed(self.motion.x, self.motion.y);
  const Foe* target = ctx.target != nullptr ? *ctx.target : nullptr;
  in.same_room_as_target =
      target != nullptr && game::room_index_at(*ctx.level, own.x, own.y) ==
                               game::room_index_at(*ctx.level, target->x, target->y);
  in.airborne = self.burrowed != 0;
  in.has_leader = self.rank == MonsterRank::kMinion;

  const std::int32_t p = in.aip[2];
  for (const Foe& f : ctx.foes) {
    if (f.alive && offset_to(ctx, f).squared() <= kWeakReachSq && f.life_percent <= p) {
      in.weak_unit_near = true;
    }
  }
  for (std::size_t i = 0; i < ctx.monsters.size(); ++i) {
    const Monster& m = ctx.monsters[i];
    if (is_self(ctx, i) || !m.alive()) continue;
    // Division first, as the game does; the product in 64 bits.
    const std::int64_t weak = std::int64_t{m.stats.life / 100} * p;
    if (offset_from_self(ctx, m).squared() <= kWeakReachSq && m.life <= weak)
      in.weak_unit_near = true;
  }

  if (self.ai_var2 != 0 && self.ai_var3 != 0) {
    const std::int32_t px = self.ai_var2;
    const std::int32_t py = self.ai_var3;
    const std::optional<SubtilePoint> spot = game::free_spot_near(
        *ctx.level, ctx.crowd, &self.motion, px, py, self.motion.shape.shape_size, kLandingMask);
    if (spot.has_value()) {
      in.landing_point = IntPair{spot->x, spot->y};
    } else {
      in.landing_point.reset();
      const float fx = (static_cast<float>(px) + 0.5f) / 5.0f;
      const float fy = (static_cast<float>(py) + 0.5f) / 5.0f;
      if (game::room_index_at(*ctx.level, fx, fy) >= 0) in.landing_point = IntPair{px, py};
    }
  }
}

void sand_maggot_queen_after_target(ThinkContext ctx) {
  if (ctx.target == nullptr || *ctx.target != nullptr) return;
  for (Foe& f : ctx.foes) {
    if (f.alive) {
      *ctx.target = &f;
      return;
    }
  }
}

}  // namespace krv::rules
