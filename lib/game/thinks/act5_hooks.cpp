// The AI hooks of the act 5 AIs: linked siege units and riders, called minions, the Overseer's
// kin, the Ancients' gates, the shared arrow-trap roll and the turret's lines of fire. Only the
// arrow traps draw, from the trap's own generator.
#include "game/thinks/act5_hooks.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/level/level.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/hook_queries.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/modes.hpp"
#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

namespace {

using game::Foe;
using game::Monster;
using game::MonStatsRow;
using game::SubtilePoint;
using game::ThinkContext;

constexpr std::int32_t kRidingMode = 16;
constexpr std::int32_t kSiegeTowerRadius = 20;
constexpr std::int32_t kHurtPercent = 50;
constexpr std::int32_t kTrapRollLevel = 40;
constexpr std::uint32_t kTrapRolls = 3;
constexpr std::string_view kSecondAncient = "ancientbarb2";
constexpr std::string_view kThirdAncient = "ancientbarb3";

Foe* target_of(const ThinkContext& ctx) { return ctx.target != nullptr ? *ctx.target : nullptr; }

// The unit id a foe answers to: its monster's, or its own.
std::int64_t foe_unit_id(const Foe& f) {
  return f.monster != nullptr ? std::int64_t{f.monster->id} : std::int64_t{f.foe_id};
}

Foe* present_foe_with_id(const ThinkContext& ctx, std::int64_t id) {
  for (Foe& f : ctx.foes) {
    if (foe_unit_id(f) == id) return f.alive ? &f : nullptr;
  }
  return nullptr;
}

// The call target id, read as the signed word the call code stores.
std::int64_t call_target(const Monster& m) { return static_cast<std::int32_t>(m.call_unit_id); }

bool called(const Monster& m) { return m.ai_var4 == 1 && call_target(m) >= 0; }

std::int64_t life_percent(const Monster& m) {
  return std::int64_t{m.life} * 100 / std::max(m.stats.life, 1);
}

Monster* monster_at(const ThinkContext& ctx, std::int64_t index) {
  if (index < 0 || index >= static_cast<std::int64_t>(ctx.monsters.size())) return nullptr;
  return &ctx.monsters[static_cast<std::size_t>(index)];
}

void set_slot(std::int32_t* slot, std::int32_t value) {
  if (slot != nullptr) *slot = value;
}

std::int32_t slot_value(const std::int32_t* slot) { return slot != nullptr ? *slot : -1; }

// The monster in slot `picked` turns to face it.
void face_picked(const ThinkContext& ctx) {
  Monster& self = *ctx.monster;
  self.skill_target_monster = slot_value(ctx.picked);
  if (const Monster* m = monster_at(ctx, self.skill_target_monster)) {
    self.motion.face(game::subtile_of_fixed(m->motion.x), game::subtile_of_fixed(m->motion.y));
  }
}

bool minion_base(const game::GameData& data, std::int32_t base_id) {
  return std::any_of(data.minion_base_ids.begin(), data.minion_base_ids.end(),
                     [&](const std::optional<std::int32_t>& id) { return id == base_id; });
}

}  // namespace

void siege_beast_think_inputs(ThinkContext ctx) {
  ctx.input->allied = ctx.monster->side != 0;
  siege_think_inputs(ctx, ctx.input->aip[0]);
}

void siege_tower_think_inputs(ThinkContext ctx) { siege_think_inputs(ctx, kSiegeTowerRadius); }

void siege_think_inputs(ThinkContext ctx, std::int32_t r) {
  const Monster* linked = monster_at(ctx, ctx.monster->linked_unit);
  ctx.input->partner_found = linked != nullptr;
  ctx.input->partner_dead = linked != nullptr && !linked->alive();
  const std::int32_t kin = game::think_pick_free_kin(ctx, r);
  set_slot(ctx.tag_unit, kin);
  ctx.input->free_kin_found = kin >= 0;
}

void minion_after_target(ThinkContext ctx) {
  const Monster& self = *ctx.monster;
  if (!called(self)) return;
  Foe* f = present_foe_with_id(ctx, call_target(self));
  if (f == nullptr) return;
  if (ctx.target != nullptr) *ctx.target = f;
  if (ctx.distance != nullptr) {
    const game::UnitOffset d =
        game::offset_from_self(ctx, game::subtile_of_tile(f->x), game::subtile_of_tile(f->y));
    *ctx.distance = approx_distance(d.dx, d.dy);
  }
  if (ctx.has_target != nullptr) *ctx.has_target = true;
}

void minion_think_inputs(ThinkContext ctx) {
  const Monster& self = *ctx.monster;
  if (!called(self)) return;
  ctx.input->ai_var4_is_1 = present_foe_with_id(ctx, call_target(self)) != nullptr;
  ctx.input->call_until = self.call_value;
}

void succubus_think_inputs(ThinkContext ctx) {
  const Foe* f = target_of(ctx);
  ctx.input->target_not_merc = f != nullptr && !f->mercenary && !f->pet;
}

void overseer_think_inputs(ThinkContext ctx, std::int64_t hurt_r2, std::int64_t free_r2) {
  const std::optional<std::int32_t> base = ctx.data->minion_base_ids[0];
  std::vector<std::int32_t> list;
  if (base.has_value()) {
    list = game::nearby_units(
        ctx, [&](std::size_t i, const Monster& m) { return game::is_same_kind(ctx, i, m, *base); });
  }
  for (const std::int32_t index : list) {
    const Monster& m = ctx.monsters[static_cast<std::size_t>(index)];
    ctx.input->kin_count = ActThinks::saturate(std::int64_t{ctx.input->kin_count} + 1);
    const std::int64_t s = game::offset_from_self(ctx, m).squared();
    if (slot_value(ctx.picked) == -1 && s <= hurt_r2 && life_percent(m) < kHurtPercent) {
      set_slot(ctx.picked, index);
    }
    if (slot_value(ctx.skill_unit) == -1 && s <= free_r2 &&
        (m.rank == game::MonsterRank::kNormal || m.rank == game::MonsterRank::kMinion)) {
      set_slot(ctx.skill_unit, index);
    }
  }
  ctx.input->hurt_minion_near = slot_value(ctx.picked) >= 0;
  ctx.input->minion_near = slot_value(ctx.skill_unit) >= 0;
}

void overseer_attacker_inputs(ThinkContext ctx) {
  overseer_think_inputs(ctx, 576, 400);
  const Monster& self = *ctx.monster;
  if (self.last_attacker == -1) return;
  Foe* f = present_foe_with_id(ctx, self.last_attacker);
  if (f == nullptr) return;
  const std::int32_t side = f->monster != nullptr ? f->monster->side : 2;
  const bool hostile =
      (self.side == 0 && side != 0) || (self.side == 2 && side != 2) || self.side == 1;
  if (!hostile) return;
  ctx.input->attacker_hostile = true;
  if (ctx.second != nullptr) *ctx.second = f;
}

void minion_spawner_think_inputs(ThinkContext ctx) {
  std::int32_t count = 0;
  for (std::size_t i = 0; i < ctx.monsters.size(); ++i) {
    const Monster& m = ctx.monsters[i];
    if (i == ctx.self_index || !m.alive() || m.side != 0) continue;
    const MonStatsRow* row = game::class_row(*ctx.data, m.class_id);
    if (row != nullptr && minion_base(*ctx.data, row->base_id)) ++count;
  }
  ctx.input->kin_count = count;
}

void imp_think_inputs(ThinkContext ctx) {
  Monster& self = *ctx.monster;
  ThinkIn& in = *ctx.input;
  const bool riding_mode = self.think_mode == kRidingMode;
  if (self.ai_var1 == 0 && !riding_mode) self.ai_var1 = -1;
  const auto dd = static_cast<std::size_t>(std::clamp(self.difficulty, 0, 2));
  for (std::size_t b = 0; b < in.extra_aip.size(); ++b) {
    const std::optional<std::int32_t> cls = ctx.data->imp_companion_classes[b];
    const MonStatsRow* row = cls.has_value() ? game::class_row(*ctx.data, *cls) : nullptr;
    in.extra_aip[b] = row != nullptr ? row->difficulty[dd].aip : std::array<std::int32_t, 8>{};
  }
  std::int64_t linked = -1;
  if (riding_mode) {
    linked = self.linked_unit;
  } else if (self.ai_var1 != -1) {
    for (std::size_t i = 0; i < ctx.monsters.size(); ++i) {
      if (ctx.monsters[i].id == self.ai_var1) {
        linked = static_cast<std::int64_t>(i);
        break;
      }
    }
  }
  if (const Monster* u = monster_at(ctx, linked)) {
    in.ai_var4_is_1 = true;
    in.partner_dead = !u->alive() || u->side != 0;
    in.partner_found = riding_mode || u->linked_unit >= 0;
    set_slot(ctx.picked, static_cast<std::int32_t>(linked));
    const SubtilePoint p = game::monster_subtile(*u);
    in.picked_x = p.x;
    in.picked_y = p.y;
  }
  in.riding = self.riding;
  in.allied = !riding_mode && self.side != 0;
}

void imp_after_execute(ThinkContext ctx) {
  const Think& t = *ctx.think;
  if (t.x != 0 || t.y != 0) {
    ctx.monster->skill_target_x = t.x;
    ctx.monster->skill_target_y = t.y;
  }
  putrid_defiler_after_execute(ctx);
}

void putrid_defiler_after_execute(ThinkContext ctx) {
  if (ctx.think->unit == 3) face_picked(ctx);
}

void putrid_defiler_think_inputs(ThinkContext ctx) {
  const std::int32_t picked = game::think_pick_close_unit(ctx);
  set_slot(ctx.picked, picked);
  ctx.input->picked_close = picked >= 0;
  const Monster* m = monster_at(ctx, picked);
  if (m == nullptr) return;
  const MonStatsRow* other = game::class_row(*ctx.data, m->class_id);
  const game::UnitOffset d = game::offset_from_self(ctx, *m);
  const auto axis = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  ctx.input->in_reach_copy = std::int64_t{unit_distance(axis(d.dx), axis(d.dy), ctx.row->size_x,
                                                        other != nullptr ? other->size_x : 0)} <=
                             std::int64_t{ctx.row->melee_rng} + 1;
}

void rovo_taunt_think_inputs(ThinkContext ctx) {
  const Foe* f = target_of(ctx);
  ctx.input->target_flag = f != nullptr && f->stance;
}

void ancient_think_inputs(ThinkContext ctx) {
  const Monster& self = *ctx.monster;
  ThinkIn& in = *ctx.input;
  const std::int32_t sk = game::skill_id(*ctx.data, ctx.row->skill[0]);
  in.effect_active = std::any_of(self.timed_skills.begin(), self.timed_skills.end(),
                                 [&](const Monster::TimedSkill& s) {
                                   return s.skill >= 0 && s.skill == sk && s.end > ctx.tick;
                                 });
  in.ancient_busy = self.ancient_wait;
  in.ancient_held = std::any_of(self.ancient_holds.begin(), self.ancient_holds.end(),
                                [](bool held) { return held; });
  in.ancient_index = ctx.row->id == kSecondAncient ? 1 : ctx.row->id == kThirdAncient ? 2 : 0;
  in.ancient_engaged = ctx.has_target != nullptr && *ctx.has_target;
  in.own_size = ctx.row->size_x;
  const Foe* f = target_of(ctx);
  in.target_size = f != nullptr ? f->size : in.target_size;
}

void riderevaz_think_inputs(ThinkContext ctx) {
  ctx.monster->mark_flag = 1;
  overseer_think_inputs(ctx, 0, 625);
  const std::int32_t corpse = game::think_pick_corpse(ctx);
  set_slot(ctx.picked2, corpse);
  ctx.input->corpse_found = corpse >= 0;
}

void arrow_trap_think_inputs(ThinkContext ctx, std::int64_t a) {
  const game::Level& level = *ctx.level;
  const ThinkIn& in = *ctx.input;
  const std::int32_t distance = ctx.distance != nullptr ? *ctx.distance : in.distance;
  if (level.arrow_trap_roll < 0 && in.aip[0] <= distance && distance <= in.aip[1] &&
      (a < 0 ? -a : a) < 3 && ctx.monster->ai_var1 < ctx.frame) {
    level.arrow_trap_roll = level.id < kTrapRollLevel
                                ? 0
                                : static_cast<std::int32_t>(ctx.monster->rng.next() % kTrapRolls);
  }
  ctx.input->trap_roll = level.arrow_trap_roll;
}

void right_arrow_trap_think_inputs(ThinkContext ctx) {
  arrow_trap_think_inputs(ctx, std::int64_t{*ctx.target_x} - *ctx.own_x);
}

void left_arrow_trap_think_inputs(ThinkContext ctx) {
  arrow_trap_think_inputs(ctx, std::int64_t{*ctx.target_y} - *ctx.own_y);
}

void turret_think_inputs(ThinkContext ctx) {
  const std::int32_t x = *ctx.own_x;
  const std::int32_t y = *ctx.own_y;
  const std::int64_t c = ctx.input->aip[4];
  const std::array<std::array<std::int64_t, 2>, 8> points = {{{x + c, y + c},
                                                              {x, y + c},
                                                              {x - c, y + c},
                                                              {x - c, y},
                                                              {x - c, y - c},
                                                              {x, y - c},
                                                              {x + c, y - c},
                                                              {x + c, y}}};
  for (std::size_t k = 0; k < points.size(); ++k) {
    ctx.input->fire_lines[k] =
        !game::line_blocked(x, y, 0, ActThinks::saturate(points[k][0]),
                            ActThinks::saturate(points[k][1]), 0, *ctx.level, game::kShotLineMask);
  }
  ctx.input->way_clear = !game::line_blocked(x, y, 0, *ctx.target_x, *ctx.target_y, 0, *ctx.level,
                                             game::kShotLineMask);
}

void turret_after_execute(ThinkContext ctx) {
  const Think& t = *ctx.think;
  if (t.unit != 1) return;
  Monster& self = *ctx.monster;
  const bool none = t.x == 0 && t.y == 0;
  self.skill_target_x = none ? *ctx.own_x : t.x;
  self.skill_target_y = none ? *ctx.own_y : t.y;
  self.skill_target_set = true;
}

bool catapult_spotter_execute(ThinkContext ctx) {
  const Think& t = *ctx.think;
  if (t.action != static_cast<std::uint8_t>(ThinkAction::use_skill)) return false;
  ctx.use_skill("A1", t.arg);
  ctx.monster->skill_target_x = t.x;
  ctx.monster->skill_target_y = t.y;
  ctx.monster->skill_target_set = true;
  return true;
}

}  // namespace krv::rules
