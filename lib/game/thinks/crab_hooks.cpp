// The AI hooks of Korvan and the Rovo crabs. None of them draws from the monster's generator.
#include "game/thinks/crab_hooks.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "game/data/distances.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/direct_walks.hpp"
#include "game/monsters/hook_queries.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_groups.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::rules {

namespace {

using game::Foe;
using game::Monster;
using game::SubtilePoint;
using game::ThinkContext;

constexpr std::int32_t kKorvanRange = 85;
constexpr std::int32_t kRovoRange = 75;
constexpr std::int32_t kHeroNear = 1020;
constexpr std::int32_t kSpecialNear = 5;
constexpr std::int32_t kPathSteps = 5;
constexpr std::int32_t kBossLevel = 108;
constexpr std::array<std::int32_t, 5> kTownLevels = {1, 40, 75, 103, 109};
constexpr std::int32_t kFirstSpotClass = 340;
constexpr std::array<std::array<std::int32_t, 2>, 4> kSpotOffsets = {
    {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}};
constexpr game::UnitShape kOwnSpotProbe{2, 3, 0x40};
constexpr std::string_view kRovoCrabAi = "RovoCrab";

SubtilePoint foe_subtile(const Foe& f) {
  return {game::subtile_of_tile(f.x), game::subtile_of_tile(f.y)};
}

SubtilePoint own_subtile(const ThinkContext& ctx) { return {*ctx.own_x, *ctx.own_y}; }

std::int32_t approx_between(SubtilePoint a, SubtilePoint b) {
  return approx_distance(std::int64_t{a.x} - b.x, std::int64_t{a.y} - b.y);
}

// The anchor: the stored point once set, else the own sub-tile.
SubtilePoint anchor_of(const ThinkContext& ctx) {
  const Monster& m = *ctx.monster;
  return m.anchor_set ? SubtilePoint{m.anchor_x, m.anchor_y} : own_subtile(ctx);
}

// The monster has left its anchor range while a unit of size `size` at p stands inside it.
bool far_from_anchor(const ThinkContext& ctx, SubtilePoint p, std::int32_t size,
                     std::int32_t range) {
  const SubtilePoint a = anchor_of(ctx);
  const SubtilePoint own = own_subtile(ctx);
  return gap_distance(std::int64_t{own.x} - a.x, std::int64_t{own.y} - a.y,
                      (ctx.row->size_x >> 1) + 1) > range &&
         gap_distance(std::int64_t{p.x} - a.x, std::int64_t{p.y} - a.y, (size >> 1) + 1) < range;
}

bool foe_in_reach(const ThinkContext& ctx, const Foe& f) {
  const SubtilePoint p = foe_subtile(f);
  const SubtilePoint own = own_subtile(ctx);
  // Deltas past int32 are far out of reach; unit_distance takes int32 deltas.
  const std::int64_t dx = std::int64_t{p.x} - own.x;
  const std::int64_t dy = std::int64_t{p.y} - own.y;
  if (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX) return false;
  return std::int64_t{unit_distance(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy),
                                    ctx.row->size_x, f.size)} <=
         std::int64_t{ctx.row->melee_rng} + 1;
}

// The rating of a foe as the bosses weigh it, at least 1.
std::int32_t foe_rating(const ThinkContext& ctx, const Foe& f, std::int32_t range) {
  const SubtilePoint p = foe_subtile(f);
  const bool reach = foe_in_reach(ctx, f);
  const bool clear = !game::line_blocked(*ctx.own_x, *ctx.own_y, ctx.row->size_x, p.x, p.y,
                                         f.size, *ctx.level, game::kTargetLineMask);
  const bool far = far_from_anchor(ctx, p, f.size, range);
  return std::max(1, game::weighted_rating(f.attack_record, f.life_percent, reach, clear, far,
                                           range != kRovoRange));
}

bool is_hero(const Foe& f) { return !f.mercenary && !f.pet; }

// The Rovo crab test, then the inputs of the clone.
void clone_inputs(ThinkContext ctx) {
  rating_think_inputs(ctx, kRovoRange);
  ctx.input->partner_found = rovo_crab_in_play(ctx);
}

}  // namespace

bool rovo_crab_in_play(const ThinkContext& ctx) {
  return std::any_of(ctx.monsters.begin(), ctx.monsters.end(), [&](const Monster& m) {
    if (!m.alive()) return false;
    const game::MonStatsRow* row = game::class_row(*ctx.data, m.class_id);
    return row != nullptr && row->ai == kRovoCrabAi;
  });
}

void retarget_by_rating(ThinkContext ctx, std::int32_t range) {
  if (ctx.target == nullptr || *ctx.target == nullptr) return;
  const SubtilePoint own = own_subtile(ctx);
  const bool hero_near = std::any_of(ctx.foes.begin(), ctx.foes.end(), [&](const Foe& f) {
    return is_hero(f) && approx_between(foe_subtile(f), own) < kHeroNear;
  });
  Foe* best = nullptr;
  std::int32_t best_rating = 0;
  Foe* special = nullptr;
  std::int32_t special_rating = 0;
  for (Foe& f : ctx.foes) {
    bool is_special = false;
    if (f.pet) {
      if (f.monster == nullptr || !f.alive) continue;
      if (f.monster->side == 1) {
        is_special = true;
      } else if (f.monster->side != 2) {
        continue;
      }
    } else {
      if (!hero_near) continue;
      if (f.mercenary && !f.alive) continue;
    }
    const std::int32_t rating = (is_hero(f) && !f.alive) ? 0 : foe_rating(ctx, f, range);
    if (is_special) {
      if (rating > special_rating) {
        special = &f;
        special_rating = rating;
      }
    } else if (rating > best_rating) {
      best = &f;
      best_rating = rating;
    }
  }
  if (special == nullptr || approx_between(foe_subtile(*special), own) >= kSpecialNear) {
    if (best != nullptr) *ctx.target = best;
    return;
  }
  if (best == nullptr) {
    *ctx.target = special;
    return;
  }
  if (foe_in_reach(ctx, *best)) {
    *ctx.target = best;
    return;
  }
  const game::WalkTest test{ctx.level, ctx.crowd, ctx.motion};
  const game::SubtilePath path =
      game::short_walk_path(own, foe_subtile(*best), true, test, kPathSteps);
  *ctx.target = path.empty() ? special : best;
}

void rating_think_inputs(ThinkContext ctx, std::int32_t range) {
  ThinkIn& in = *ctx.input;
  const Monster& m = *ctx.monster;
  const Foe& t = **ctx.target;
  const SubtilePoint tp{*ctx.target_x, *ctx.target_y};
  in.anchor_set = m.anchor_set;
  in.anchor_x = m.anchor_x;
  in.anchor_y = m.anchor_y;
  in.has_real_target = true;

  in.target_is_hero = is_hero(t) ? 1 : 0;
  in.target_skill1 = t.attack_record.skill_a.id;
  in.target_skill1_level = t.attack_record.skill_a.level;
  in.target_skill2 = t.attack_record.skill_b.id;
  in.target_skill2_level = t.attack_record.skill_b.level;
  in.target_marked = t.attack_record.flag != 0;
  if (in.target_is_hero > 0) {
    const bool far = far_from_anchor(ctx, tp, t.size, range);
    in.target_rating = game::weighted_rating(t.attack_record, t.life_percent, in.in_reach,
                                             in.clear_line, far, range != kRovoRange);
  }

  const game::TileSpot at = game::spot_from_fixed(m.motion.x, m.motion.y);
  in.own_spot_blocked = game::walkable(*ctx.level, at.x, at.y, kOwnSpotProbe);
  in.difficulty_step = add_difficulty_step(0, in.difficulty);
  in.boss_level = ctx.level->id == kBossLevel;
  in.target_lightning_resist = t.fighter.resist[1];
  in.target_not_merc = !t.mercenary;
  in.ai_var4_is_1 = in.target_not_merc;
  in.picked_x = tp.x;
  in.picked_y = tp.y;
  in.own_size = ctx.row->size_x;
  in.target_size = t.size;

  if (std::find(kTownLevels.begin(), kTownLevels.end(), ctx.level->id) != kTownLevels.end()) {
    in.way_clear = false;
    return;
  }
  const std::int32_t room = game::room_index_at(*ctx.level, t.x, t.y);
  const game::Crowd no_units;
  const game::Crowd& crowd = ctx.crowd != nullptr ? *ctx.crowd : no_units;
  bool clear = true;
  for (std::size_t i = 0; i < kSpotOffsets.size() && clear; ++i) {
    SubtilePoint spot;
    const auto x = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{tp.x} + kSpotOffsets[i][0], INT32_MIN, INT32_MAX));
    const auto y = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{tp.y} + kSpotOffsets[i][1], INT32_MIN, INT32_MAX));
    clear = game::random_spot_in_room(*ctx.data, *ctx.level, crowd, ctx.level_state,
                                      kFirstSpotClass + static_cast<std::int32_t>(i), x, y, -1,
                                      room, spot);
  }
  in.way_clear = clear;
}

void korvan_after_target(ThinkContext ctx) { retarget_by_rating(ctx, kKorvanRange); }
void korvan_think_inputs(ThinkContext ctx) { rating_think_inputs(ctx, kKorvanRange); }
void rovo_crab_after_target(ThinkContext ctx) { retarget_by_rating(ctx, kRovoRange); }
void rovo_crab_think_inputs(ThinkContext ctx) { rating_think_inputs(ctx, kRovoRange); }
void rovo_crab_clone_think_inputs(ThinkContext ctx) { clone_inputs(ctx); }
void rovo_tentacle_think_inputs(ThinkContext ctx) {
  ctx.input->partner_found = rovo_crab_in_play(ctx);
}

}  // namespace krv::rules
