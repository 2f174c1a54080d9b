// The AI hooks of the act 4 AIs: kin counts and spawn points, target states, corpses to eat and
// kin to hide behind. None of them draws.
#include "game/thinks/act4_hooks.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/hook_queries.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/skill_states.hpp"
#include "game/monsters/walk_helpers.hpp"

namespace krv::rules {

namespace {

using game::Foe;
using game::Monster;
using game::SubtilePoint;
using game::ThinkContext;

constexpr std::int32_t kKinReach = 25;
constexpr std::int32_t kSpawnStep = 3;
constexpr std::int32_t kHideClass = 310;
constexpr std::int64_t kHideRadiusSq = 2500;
constexpr std::uint16_t kUberLineMask = 0x6;
constexpr std::int32_t kOwnSkillSlot = 3;  // the row's Skill4
constexpr std::int32_t kRegurgitatorDeadMode = 12;

// The direction each octant towards the target tries first, and the unit steps of the eight
// directions.
constexpr std::array<std::int32_t, 8> kOctantDirection = {6, 4, 2, 2, 2, 0, 6, 6};
constexpr std::array<std::int32_t, 8> kStepX = {0, -1, -1, -1, 0, 1, 1, 1};
constexpr std::array<std::int32_t, 8> kStepY = {-1, -1, 0, 1, 1, 1, 0, -1};

// The squared distance of a monster from the deciding one. Each axis is capped at 2^30, far
// beyond every radius, so the squares and their sum stay within 64 bits.
constexpr std::int64_t kAxisCap = std::int64_t{1} << 30;

std::int64_t squared_offset(const ThinkContext& ctx, const Monster& m) {
  const auto axis = [](std::int64_t d) { return std::min(d < 0 ? -d : d, kAxisCap); };
  const game::UnitOffset o = game::offset_from_self(ctx, m);
  return axis(o.dx) * axis(o.dx) + axis(o.dy) * axis(o.dy);
}

Foe* target_of(const ThinkContext& ctx) { return ctx.target != nullptr ? *ctx.target : nullptr; }

std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The nearest monster other than the deciding one that passes, within the squared radius.
template <typename Pass>
UnitPick nearest_unit(const ThinkContext& ctx, std::int64_t radius_sq, Pass pass) {
  UnitPick best;
  std::int64_t best_sq = kLargestValue;
  for (std::size_t i = 0; i < ctx.monsters.size(); ++i) {
    const Monster& m = ctx.monsters[i];
    if (i == ctx.self_index || !pass(m)) continue;
    const std::int64_t s = squared_offset(ctx, m);
    if (s <= radius_sq && s < best_sq) {
      best_sq = s;
      best.index = static_cast<std::int32_t>(i);
    }
  }
  best.distance_sq = static_cast<std::int32_t>(best_sq);
  return best;
}

}  // namespace

void target_has_skill_state(const ThinkContext& ctx, std::int32_t n) {
  if (n < 0 || n >= static_cast<std::int32_t>(ctx.row->skill.size())) return;
  const std::int32_t sk = game::skill_id(*ctx.data, ctx.row->skill[static_cast<std::size_t>(n)]);
  const Skill* skill = sk < 0 ? nullptr : ctx.data->skills.get(sk);
  if (skill == nullptr) return;
  const Foe* target = target_of(ctx);
  if (skill->auratargetstate.empty() || target == nullptr) {
    ctx.input->effect_active = false;
    return;
  }
  const std::string_view state = skill->auratargetstate;
  ctx.input->effect_active = std::find(target->state_names.begin(), target->state_names.end(),
                                       state) != target->state_names.end();
}

UnitPick nearest_class_unit(const ThinkContext& ctx, std::int64_t radius_sq) {
  return nearest_unit(ctx, radius_sq,
                      [](const Monster& m) { return m.alive() && m.class_id == kHideClass; });
}

UnitPick nearest_corpse_unit(const ThinkContext& ctx, std::int64_t radius_sq) {
  return nearest_unit(ctx, radius_sq, [](const Monster& m) { return m.is_raisable_corpse(); });
}

void set_picked_point(const ThinkContext& ctx, const UnitPick& pick) {
  if (pick.index < 0) return;
  const Monster& m = ctx.monsters[static_cast<std::size_t>(pick.index)];
  const SubtilePoint p = game::monster_subtile(m);
  ctx.input->picked_x = p.x;
  ctx.input->picked_y = p.y;
  ctx.input->picked_id = m.id;
  ctx.input->picked_distance_sq = pick.distance_sq;
}

void vile_mother_think_inputs(ThinkContext ctx) {
  ThinkIn& in = *ctx.input;
  const std::int32_t x = *ctx.own_x;
  const std::int32_t y = *ctx.own_y;
  const auto spawn = ctx.data->mon_stats_ids.find(ctx.row->spawn);
  if (spawn != ctx.data->mon_stats_ids.end()) {
    for (const Monster& m : ctx.monsters) {
      if (!m.alive() || m.class_id != spawn->second) continue;
      const SubtilePoint p = game::monster_subtile(m);
      if (approx_distance(std::int64_t{p.x} - x, std::int64_t{p.y} - y) <= kKinReach) {
        ++in.kin_count;
      }
    }
  }
  const std::int32_t o = (direction_to(x, y, *ctx.target_x, *ctx.target_y) + 4) >> 3;
  for (std::int32_t i = 0; i < 8 && !in.spawn_point_found; ++i) {
    const auto k = static_cast<std::size_t>(kOctantDirection[static_cast<std::size_t>((i + o) & 7)]);
    const std::int32_t px = saturate(std::int64_t{x} + kSpawnStep * kStepX[k]);
    const std::int32_t py = saturate(std::int64_t{y} + kSpawnStep * kStepY[k]);
    *ctx.skill_x = px;
    *ctx.skill_y = py;
    in.spawn_point_found = in.has_skill1 && game::monster_fits_at(*ctx.data, *ctx.level, ctx.crowd,
                                                                  ctx.monster->class_id, px, py,
                                                                  false);
  }
}

void finger_mage_think_inputs(ThinkContext ctx) { target_has_skill_state(ctx, 0); }

void regurgitator_think_inputs(ThinkContext ctx) {
  ThinkIn& in = *ctx.input;
  // The squared radius in 64 bits: any AI parameter squares without overflow.
  const std::int64_t r = in.aip[5];
  const UnitPick corpse = nearest_corpse_unit(ctx, r * r);
  *ctx.picked2 = corpse.index;
  in.corpse_found = corpse.index >= 0;
  set_picked_point(ctx, corpse);

  const auto linked = std::find_if(ctx.monsters.begin(), ctx.monsters.end(), [&](const Monster& m) {
    return m.id == ctx.monster->ai_var2;
  });
  const bool found = linked != ctx.monsters.end();
  in.ai_var4_is_1 = found && !linked->corpse_raised;
  in.linked_mode = found && linked->mode == "DD" ? kRegurgitatorDeadMode : 0;
  if (found) {
    const SubtilePoint p = game::monster_subtile(*linked);
    in.picked_x = p.x;
    in.picked_y = p.y;
  }
}

void abyss_knight_think_inputs(ThinkContext ctx) {
  ctx.input->effect_active = ctx.monster->second_skill_used;
}

bool abyss_knight_execute(ThinkContext ctx) {
  const Think& t = *ctx.think;
  if (t.action == static_cast<std::uint8_t>(ThinkAction::use_skill) && t.arg == 1) {
    ctx.monster->second_skill_used = true;
  }
  return false;
}

void oblivion_knight_think_inputs(ThinkContext ctx) {
  const UnitPick kin = nearest_class_unit(ctx, kHideRadiusSq);
  *ctx.picked = kin.index;
  ctx.input->picked_found = kin.index >= 0;
  set_picked_point(ctx, kin);
  target_has_skill_state(ctx, kOwnSkillSlot);
}

void uber_rozir_think_inputs(ThinkContext ctx) {
  const Foe* target = target_of(ctx);
  const std::int32_t target_size = target != nullptr ? target->size : 2;
  ctx.input->clear_line = !game::line_blocked(*ctx.own_x, *ctx.own_y, ctx.row->size_x,
                                              *ctx.target_x, *ctx.target_y, target_size,
                                              *ctx.level, kUberLineMask);
  const game::SkillEffect timed = game::extra_slot(*ctx.monster, 1);
  ctx.input->effect_active = timed.skill >= 0 && ctx.tick < timed.end_tick;
}

}  // namespace krv::rules
