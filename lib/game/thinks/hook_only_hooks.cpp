// The AI hooks of the AIs that hooks alone run: the Wussie that flees on the driver's word, the
// throne that casts while guarded and calls waves while alone, and the monster that leaves by
// the stairs. They act through the context and draw from the monster's own generator.
#include "game/thinks/hook_only_hooks.hpp"

#include <algorithm>
#include <string_view>

#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/hook_queries.hpp"
#include "game/monsters/modes.hpp"
#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

namespace {

using game::Monster;
using game::ThinkContext;

constexpr std::int32_t kWussieNear = 4;
constexpr std::uint32_t kWussieStay = 70;  // percent that stays put after fleeing
constexpr std::uint32_t kWussieWander = 10;
constexpr std::uint32_t kWussieCry = 100;  // of 1000
constexpr std::int32_t kWussieWalkKind = 5;
constexpr std::int32_t kThroneGuardReach = 64;
constexpr std::int32_t kThroneWaves = 5;
constexpr std::int32_t kThroneWaveBase = 61;
constexpr std::int32_t kThroneWaveWait = 100;
constexpr std::int32_t kThroneExplodeWait = 250;
constexpr std::int32_t kStairsReach = 25;
constexpr std::string_view kCorpseExplode = "Rovo Corpse Explode";
constexpr std::string_view kThroneMode = "S3";

std::int32_t row_aip1(const ThinkContext& ctx) {
  const auto d = static_cast<std::size_t>(std::clamp(ctx.monster->difficulty, 0, 2));
  return ctx.row->difficulty[d].aip[0];
}

std::int32_t distance_from_self(const ThinkContext& ctx, std::int32_t x, std::int32_t y) {
  const game::UnitOffset d = game::offset_from_self(ctx, x, y);
  return approx_distance(d.dx, d.dy);
}

// A random walk of range 4 from the monster's own generator.
void wander(const ThinkContext& ctx) {
  const Think t = random_walk(ctx.monster->rng, 4);
  ctx.walk_by(t.x, t.y, false);
}

void wussie_flee(const ThinkContext& ctx) {
  Monster& m = *ctx.monster;
  if (m.wussie_vanish_now ||
      distance_from_self(ctx, m.wussie_flee_x, m.wussie_flee_y) < kWussieNear) {
    m.wussie_marks[2] = true;
    m.removed = true;
    return;
  }
  if (m.rng.next() % 100u >= kWussieStay) {
    if (m.rng.next() % 100u < kWussieWander) {
      wander(ctx);
    } else {
      ctx.idle(10);
    }
    return;
  }
  m.motion.wander_x = static_cast<float>((static_cast<double>(m.wussie_flee_x) + 0.5) / 5.0);
  m.motion.wander_y = static_cast<float>((static_cast<double>(m.wussie_flee_y) + 0.5) / 5.0);
  if (ctx.walk_to(true, nullptr, false, kWussieWalkKind)) return;
  m.walk_failed = true;
  if (m.rng.next() % 100u < kWussieStay) {
    wander(ctx);
  } else {
    ctx.idle(10);
  }
}

const game::Foe* target_of(const ThinkContext& ctx) {
  if (ctx.has_target == nullptr || !*ctx.has_target || ctx.target == nullptr) return nullptr;
  return *ctx.target;
}

// The first other live side-0 monster close to the throne.
bool throne_guarded(const ThinkContext& ctx) {
  for (std::size_t i = 0; i < ctx.monsters.size(); ++i) {
    const Monster& m = ctx.monsters[i];
    if (i == ctx.self_index || !m.alive() || m.side != 0) continue;
    const game::SubtilePoint p = game::monster_subtile(m);
    if (distance_from_self(ctx, p.x, p.y) < kThroneGuardReach) return true;
  }
  return false;
}

void throne_cast(const ThinkContext& ctx) {
  Monster& m = *ctx.monster;
  const std::int32_t sk = game::skill_id(*ctx.data, ctx.row->skill[0]);
  const Skill* skill = sk >= 0 ? ctx.data->skills.get(sk) : nullptr;
  const game::Foe* target = target_of(ctx);
  if (target == nullptr || skill == nullptr) return ctx.idle(10);
  const auto& states = target->state_names;
  if (!skill->auratargetstate.empty() &&
      std::find(states.begin(), states.end(), skill->auratargetstate) != states.end()) {
    return ctx.idle(10);
  }
  if (static_cast<std::int64_t>(m.rng.next() % 100u) >= row_aip1(ctx)) return ctx.idle(10);
  const std::int32_t tx = game::subtile_of_tile(target->x);
  const std::int32_t ty = game::subtile_of_tile(target->y);
  for (std::size_t i = 0; i < ctx.foes.size(); ++i) {
    if (&ctx.foes[i] == target) m.target_foe = static_cast<std::int32_t>(i);
  }
  m.motion.face(tx, ty);
  m.skill = sk;
  game::set_mode(*ctx.data, m, ctx.row->skill_mode[0], ctx.tick);
  m.skill_target_x = tx;
  m.skill_target_y = ty;
}

void throne_alone(const ThinkContext& ctx) {
  Monster& m = *ctx.monster;
  if ((m.ai_var2 & 1) != 0) {
    if (m.ai_var1 >= kThroneWaves) {
      m.throne_done = true;
      return ctx.idle(5);
    }
    m.throne_wave = m.ai_var1 + kThroneWaveBase;
    game::set_mode(*ctx.data, m, kThroneMode, ctx.tick);
    m.skill = -1;
    m.next_action_tick = m.mode_end_tick;
    m.ai_var1 += 1;
    m.ai_var3 = ActThinks::saturate(std::int64_t{ctx.frame} + kThroneWaveWait);
    m.ai_var2 = (m.ai_var2 & ~1) | 2;
    return;
  }
  game::set_mode(*ctx.data, m, kThroneMode, ctx.tick);
  m.skill = game::skill_id(*ctx.data, kCorpseExplode);
  m.next_action_tick = m.mode_end_tick;
  m.ai_var2 |= 1;
  m.ai_var3 = ActThinks::saturate(std::int64_t{ctx.frame} + kThroneExplodeWait);
  m.taunt_request = true;
}

}  // namespace

bool wussie_decide(ThinkContext ctx) {
  Monster& m = *ctx.monster;
  if (m.wussie_flee) {
    wussie_flee(ctx);
    return true;
  }
  if (m.wussie_cue_a) {
    if (m.wussie_cue_b) {
      m.wussie_marks[1] = true;
      m.hero_side = true;
    } else {
      m.wussie_marks[0] = true;
      if (m.rng.next() % 1000u < kWussieCry) m.cry_request = true;
    }
  }
  ctx.idle(25);
  return true;
}

bool rovo_throne_decide(ThinkContext ctx) {
  const Monster& m = *ctx.monster;
  if (ctx.frame < m.ai_var3) {
    ctx.idle(ActThinks::saturate(std::int64_t{m.ai_var3} - ctx.frame));
    return true;
  }
  if (throne_guarded(ctx)) {
    throne_cast(ctx);
  } else {
    throne_alone(ctx);
  }
  return true;
}

bool rovo_to_stairs_decide(ThinkContext ctx) {
  Monster& m = *ctx.monster;
  if (m.stairs_point.has_value()) {
    const game::UnitOffset d = game::offset_from_self(ctx, m.stairs_point->x, m.stairs_point->y);
    const std::int32_t c = approx_distance(d.dx, d.dy);
    if (c <= kStairsReach) {
      if (c < row_aip1(ctx)) {
        m.left_by_stairs = true;
        m.removed = true;
      } else {
        ctx.walk_by(ActThinks::saturate(d.dx), ActThinks::saturate(d.dy), false);
      }
      return true;
    }
  }
  ctx.idle(25);
  return true;
}

}  // namespace krv::rules
