// The mercenary's idle and attack decisions, draw for draw.
#include "game/companions/merc_decisions.hpp"

#include <algorithm>
#include <climits>

#include "game/data/distances.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/thinks/npc_steps.hpp"

namespace krv::game {

namespace {

using rules::internal::add_sat;
using rules::internal::clamp32;
using rules::internal::mul_sat;

SubtilePoint offset(SubtilePoint p, std::int64_t dx, std::int64_t dy) {
  return {clamp32(p.x + dx), clamp32(p.y + dy)};
}

std::int32_t sign(std::int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

bool quick_class(std::int32_t cls) { return cls == 338 || cls == 560 || cls == 561; }

// The idle decision's walk attempts share the pending path parameters and the result.
class IdlePlanner {
 public:
  IdlePlanner(const MercIdleInput& input, rules::Rng& rng, const MercPathContext& context,
              std::vector<std::array<float, 2>>& path)
      : in_(input), rng_(rng), context_(context), path_(path) {}

  MercDecision decide();

 private:
  SubtilePoint merc() const { return {in_.x, in_.y}; }
  SubtilePoint hero() const { return {in_.hero_x, in_.hero_y}; }
  SubtilePoint walk_target() const { return {in_.walk_target_x, in_.walk_target_y}; }
  std::int32_t region_of(SubtilePoint p) const {
    return context_.region ? context_.region(p, p) : 0;
  }
  std::int32_t hero_gap() const {
    return rules::gap_distance(std::int64_t{in_.x} - in_.hero_x, std::int64_t{in_.y} - in_.hero_y,
                               in_.size);
  }
  SubtilePoint ring(SubtilePoint p, std::int32_t n) { return random_ring_point(rng_, p, n); }

  // Plans to the point with the pending parameters, which then return to their defaults.
  bool try_walk_to(SubtilePoint p, std::int32_t mode);
  void follow_trail(std::int32_t mode, std::int32_t bonus);
  void go_beside_hero(std::int32_t bonus);
  MercDecision with_kind(std::int32_t kind, std::int32_t frames) const {
    MercDecision d = result_;
    d.kind = kind;
    d.frames = frames;
    return d;
  }

  const MercIdleInput& in_;
  rules::Rng& rng_;
  const MercPathContext& context_;
  std::vector<std::array<float, 2>>& path_;
  PathRequest pending_;
  MercDecision result_;
};

bool IdlePlanner::try_walk_to(SubtilePoint p, std::int32_t mode) {
  PathRequest request = pending_;
  request.target_x = p.x;
  request.target_y = p.y;
  request.mode = mode;
  pending_ = PathRequest{};
  std::vector<std::array<float, 2>> found;
  if (context_.plan) found = context_.plan(request);
  if (found.empty()) return false;
  path_ = std::move(found);
  result_ = {1, p.x, p.y, mode, request.kind, request.speed_bonus, request.budget, 0, 0};
  return true;
}

void IdlePlanner::follow_trail(std::int32_t mode, std::int32_t bonus) {
  if (in_.hero_mode == 2) {
    set_path_params(pending_, pending_.kind, pending_.speed_bonus, 77);
    try_walk_to(walk_target(), 2);
    return;
  }
  const auto params = [&](std::int32_t kind) {
    set_path_params(pending_, kind, bonus != 0 ? bonus : pending_.speed_bonus, 77);
  };
  std::int32_t index = ((in_.trail_index % 20) + 20) % 20;
  bool first = true;
  for (std::int32_t n = 0; n < 20; ++n) {
    index = index == 0 ? 19 : index - 1;
    const SubtilePoint t = in_.trail[static_cast<std::size_t>(index)];
    if (rules::approx_distance_between(t.x, t.y, in_.x, in_.y) <= 5) continue;
    params(0);
    if (try_walk_to(t, 2)) return;
    params(15);
    if (try_walk_to(t, mode)) return;
    if (first) {
      first = false;
      pending_.kind = 1;
      if (try_walk_to(t, mode)) return;
    }
  }
  set_path_params(pending_, pending_.kind, 15, pending_.budget);
  const std::int32_t n = std::max(4, hero_gap() / 4);
  try_walk_to(ring(merc(), n), 2);
}

void IdlePlanner::go_beside_hero(std::int32_t bonus) {
  static constexpr std::array<std::array<std::int32_t, 2>, 8> kOffsets = {
      {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}}};
  const std::int32_t heading =
      rules::direction_to(in_.hero_x, in_.hero_y, in_.walk_target_x, in_.walk_target_y);
  const std::int32_t start = ((heading + 4) >> 3) & 7;
  const std::int32_t home = region_of(hero());
  for (std::int32_t k = 0; k < 8; ++k) {
    const auto& o = kOffsets[static_cast<std::size_t>((start + k) & 7)];
    const SubtilePoint p = offset(walk_target(), 8 * o[0], 8 * o[1]);
    const std::int32_t here = context_.region ? context_.region(p, hero()) : 0;
    if (here != home) continue;
    set_path_params(pending_, pending_.kind, bonus != 0 ? bonus : pending_.speed_bonus, 40);
    if (try_walk_to(p, 2)) return;
  }
  try_walk_to(ring(merc(), 4), 2);
}

MercDecision IdlePlanner::decide() {
  if (in_.mode == 2 || in_.mode == 15) return with_kind(0, 0);
  const std::int32_t d = hero_gap();
  if (d > 100) return with_kind(4, 0);
  if (d > 24) {
    follow_trail(in_.slowed ? 2 : 15, 60);
    return result_;
  }
  if (d > 16) {
    if (in_.hero_mode == 2 || in_.hero_mode == 6) {
      go_beside_hero(0);
      return result_;
    }
    if (in_.hero_mode == 3) {
      go_beside_hero(60);
      return result_;
    }
  }
  if (in_.mode != 1) return with_kind(3, 5);
  const std::uint32_t c = quick_class(in_.merc_class) ? 6 : 12;
  if (in_.blocked && (rng_.next() & 127u) < c) {
    try_walk_to(ring(merc(), 5), 2);
    return result_;
  }
  if (!in_.peaceful && in_.enemy_distance <= 24) return with_kind(5, 0);
  if (in_.blocked) {
    try_walk_to(ring(merc(), 5), 2);
    return result_;
  }
  if (region_of(merc()) != region_of(hero())) {
    go_beside_hero(60);
    return result_;
  }
  if (d > 1) {
    if (rng_.next() % 100 >= 5) return with_kind(3, 5);
    try_walk_to(ring(hero(), 16), 2);
    return result_;
  }
  pending_.kind = 7;
  if (try_walk_to(ring(hero(), 4), 2)) return result_;
  const SubtilePoint away = offset(merc(), 4 * sign(std::int64_t{in_.x} - in_.hero_x),
                                   4 * sign(std::int64_t{in_.y} - in_.hero_y));
  if (try_walk_to(away, 2)) return result_;
  set_path_params(pending_, pending_.kind, pending_.speed_bonus, 40);
  try_walk_to(walk_target(), 2);
  return result_;
}

}  // namespace

SubtilePoint random_ring_point(rules::Rng& rng, SubtilePoint p, std::int32_t n) {
  std::int64_t ox = 0;
  std::int64_t oy = 0;
  if ((rng.next() & 1u) != 0) {
    ox = n;
    oy = rng.below(n);
  } else {
    ox = rng.below(n);
    oy = n;
  }
  if ((rng.next() & 1u) != 0) ox = -ox;
  if ((rng.next() & 1u) != 0) oy = -oy;
  return offset(p, ox, oy);
}

MercDecision merc_idle_decision(const MercIdleInput& input, rules::Rng& rng,
                                const MercPathContext& context,
                                std::vector<std::array<float, 2>>& path) {
  return IdlePlanner(input, rng, context, path).decide();
}

MercAttackChoice merc_pick_skill(const MercAttackInput& input, rules::Rng& rng) {
  const HirelingRow* row = input.hireling;
  if (row == nullptr) return {5, -1, 0, 0};
  // Table values sum in 64 bits.
  std::int64_t total = row->default_chance;
  std::array<std::int64_t, 6> cumulative{};
  std::size_t visited = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    if (input.skills[i] < 1) break;
    visited = i + 1;
    const std::int32_t level = input.levels[i];
    if (level <= 0 || input.active[i]) continue;
    if (input.skills[i] == 41 &&
        std::int64_t{level} / 2 + 4 < std::int64_t{input.enemy_distance_plus_one})
      continue;
    const HirelingSkill& column = row->skills[i];
    const std::int64_t above = std::max<std::int64_t>(0, std::int64_t{level} - row->level);
    total = add_sat(total, add_sat(mul_sat(above, column.chance_per_level) / 4, column.chance));
    cumulative[i] = total;
  }
  const std::uint32_t r =
      total >= 0 && total < INT32_MAX ? rng.below(static_cast<std::int32_t>(total + 1)) : 0;
  if (std::int64_t{r} >= row->default_chance) {
    for (std::size_t i = 0; i < visited; ++i) {
      if (cumulative[i] < std::int64_t{r}) continue;
      if (input.auras[i]) return {3, input.skills[i], 0, 10};
      return {2, input.skills[i], row->skills[i].mode, 10};
    }
  }
  switch (input.merc_class) {
    case 271:
      return {2, input.row_skill, input.row_skill_mode, 10};
    case 338:
    case 359:
    case 560:
    case 561:
      return {input.melee_reach ? 4 : 5, -1, 0, 10};
    default:
      return {5, -1, 0, 10};
  }
}

MercAttackChoice merc_attack_decision(const MercAttackInput& input, std::int32_t& skip_count,
                                      SubtilePoint merc, SubtilePoint target, rules::Rng& rng,
                                      const MercMove& move) {
  const std::int64_t threshold =
      quick_class(input.merc_class)
          ? 98
          : std::min<std::int64_t>(95,
                                   std::int64_t{skip_count} + 2 * std::int64_t{input.level} + 40);
  const bool skip = rng.next() % 100 >= threshold;
  skip_count = skip ? clamp32(std::int64_t{skip_count} + 10) : 0;
  if (input.ai_param != 0) {
    if (input.target_distance > 2 || !input.melee_reach) {
      const bool ran = move && move(true, target);
      return {ran ? 0 : 1, -1, 0, 10};
    }
  } else if (input.target_distance < 4 && rng.next() % 100 < 50) {
    const std::uint32_t r3 = rng.next();
    const std::uint32_t r4 = rng.next();
    const std::uint32_t r5 = rng.next();
    const std::uint32_t r6 = rng.next();
    std::int64_t ox = (r3 & 1u) != 0 ? 4 : (r4 & 3u);
    std::int64_t oy = (r3 & 1u) != 0 ? (r4 & 3u) : 4;
    if ((r5 & 1u) != 0) ox = -ox;
    if ((r6 & 1u) != 0) oy = -oy;
    const SubtilePoint strafe = offset(target, ox, oy);
    const SubtilePoint back = offset(merc, 4 * sign(std::int64_t{merc.x} - target.x),
                                     4 * sign(std::int64_t{merc.y} - target.y));
    if (move && (move(false, strafe) || move(false, back))) return {0, -1, 0, 10};
    return merc_pick_skill(input, rng);
  }
  if (skip) return {5, -1, 0, 10};
  return merc_pick_skill(input, rng);
}

}  // namespace krv::game
