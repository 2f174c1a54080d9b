// The minions' movement planner.
#include "game/companions/minion_planner.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "game/companions/movement_paths.hpp"
#include "game/companions/pet_lines.hpp"
#include "game/companions/pet_time.hpp"
#include "game/data/distances.hpp"
#include "game/data/text_table.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/think_context.hpp"
#include "game/thinks/npc_steps.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kNoDistance = std::numeric_limits<std::int32_t>::max();

std::int64_t sign_of(std::int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

std::int64_t magnitude(std::int32_t a, std::int32_t b) {
  const std::int64_t d = std::int64_t{a} - b;
  return d < 0 ? -d : d;
}

// The point `distance` away from (px, py) on each axis, seen from the minion at
// (mx, my).
SubtilePoint away_from(std::int32_t mx, std::int32_t my, std::int32_t px, std::int32_t py,
                       std::int32_t distance) {
  return {saturate_int32(mx + std::int64_t{distance} * sign_of(std::int64_t{mx} - px)),
          saturate_int32(my + std::int64_t{distance} * sign_of(std::int64_t{my} - py))};
}

// The wander draws: d1, below(radius) when radius > 0, s1, s2.
SubtilePoint wander_point(rules::Rng& rng, std::int32_t x, std::int32_t y, std::int32_t radius) {
  const std::uint32_t d1 = rng.next();
  const std::int32_t r = radius > 0 ? static_cast<std::int32_t>(rng.below(radius)) : 0;
  const std::uint32_t s1 = rng.next();
  const std::uint32_t s2 = rng.next();
  const std::int64_t dx = (d1 & 1) != 0 ? radius : r;
  const std::int64_t dy = (d1 & 1) != 0 ? r : radius;
  return {saturate_int32((s1 & 1) != 0 ? x - dx : x + dx),
          saturate_int32((s2 & 1) != 0 ? y - dy : y + dy)};
}

// The point halfway, the sum taken in 32 unsigned bits.
std::int32_t unsigned_half(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)) >> 1);
}

std::int32_t half(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((std::int64_t{a} + b) / 2);
}

// The template with the walk's own values; the template goes back to its start
// values.
MinionWalkRequest take_request(MinionWalkRequest& request, std::int32_t x, std::int32_t y,
                               std::int32_t gait, std::int32_t target_kind) {
  MinionWalkRequest r = request;
  r.x = x;
  r.y = y;
  r.gait = gait;
  r.target_kind = target_kind;
  request = MinionWalkRequest{};
  return r;
}

MinionDecision stop_decision() {
  MinionDecision d;
  d.kind = 3;
  return d;
}

MinionDecision die_decision() {
  MinionDecision d;
  d.kind = 8;
  return d;
}

// The eight neighbour offsets by direction.
constexpr std::int32_t kOffsets[8][2] = {{0, 1},  {-1, 1}, {-1, 0}, {-1, -1},
                                         {0, -1}, {1, -1}, {1, 0},  {1, 1}};

bool out_of_play(const Monster& m) { return m.riding || m.leaping || m.attached || m.hidden_flag; }

}  // namespace

MinionDecision idle_decision(std::int32_t frames) {
  MinionDecision d;
  d.kind = 2;
  d.frames = frames;
  return d;
}

MinionDecision walk_decision(const MinionWalkRequest& r, std::int32_t kind) {
  MinionDecision d;
  d.kind = kind;
  d.x = r.x;
  d.y = r.y;
  d.gait = r.gait;
  d.path_a = r.path_a;
  d.speed_bonus = r.speed_bonus;
  d.path_b = r.path_b;
  d.follow_hero = r.target_kind;
  d.target_slot = r.target_kind;
  return d;
}

std::int32_t MinionThinkIn::gap(std::int32_t j, std::int32_t k) const {
  if (j < 1 || j > 5 || k < 1 || k > 5) return 0;
  return gap_rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(k - 1)];
}

std::int32_t MinionThinkIn::edge(std::int32_t j, std::int32_t k) const {
  if (j < 1 || j > 5 || k < 1 || k > 5) return 0;
  return edge_rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(k - 1)];
}

SubtilePoint MinionThinkIn::point(std::int32_t j) const {
  if (j < 0 || j > 5) return {};
  return points[static_cast<std::size_t>(j)];
}

bool MinionMover::walk_to(const MinionWalkRequest& request) {
  const Level* level = fight.level();
  if (level == nullptr) return false;
  if (request.target_kind == 2) {
    if (fight.current_hero == nullptr) return false;
    const auto at = unit_position(fight.current_hero->motion);
    return plan_walk(*level, motion, at[0], at[1], 1, &crowd);
  }
  if (request.target_kind != 0) {
    if (request.target_kind < 0 || request.target_kind > 5) return false;
    const std::int32_t index = slots[static_cast<std::size_t>(request.target_kind)];
    if (index < 0 || static_cast<std::size_t>(index) >= fight.monsters.size()) return false;
    const auto at = unit_position(fight.monsters[static_cast<std::size_t>(index)].motion);
    if (!plan_walk(*level, motion, at[0], at[1], 1, &crowd)) return false;
    path_target = index;
    return true;
  }
  PathRequest path_request;
  path_request.target_x = request.x;
  path_request.target_y = request.y;
  path_request.mode = request.gait;
  path_request.kind = request.path_a;
  path_request.speed_bonus = request.speed_bonus;
  path_request.budget = request.path_b;
  path = minion_walk_path(*level, motion, x, y, path_request, crowd);
  return !path.empty();
}

std::int32_t region_between(const Fight& fight, std::int32_t ax, std::int32_t ay, std::int32_t bx,
                            std::int32_t by) {
  const Level* level = fight.level();
  if (level == nullptr || fight.game == nullptr) return 0;
  const auto a = subtile_centre({ax, ay});
  const auto b = subtile_centre({bx, by});
  return region_at(*fight.game, *level, a[0], a[1], b[0], b[1]);
}

bool MinionPlan::walk(std::int32_t x, std::int32_t y, std::int32_t gait, std::int32_t target_kind) {
  const MinionWalkRequest r = take_request(request, x, y, gait, target_kind);
  if (!walker || !walker(r)) return false;
  decision = walk_decision(r, target_kind != 0 ? 5 : 0);
  return true;
}

bool MinionPlan::wander(std::int32_t x, std::int32_t y, std::int32_t radius) {
  const SubtilePoint p = wander_point(rng, x, y, radius);
  return walk(p.x, p.y, 2, 0);
}

bool MinionPlan::step_from(std::int32_t x, std::int32_t y, std::int32_t distance) {
  if (distance > 5) request.path_b = std::min(distance, 77);
  const SubtilePoint p = away_from(follow_in.minion_x, follow_in.minion_y, x, y, distance);
  return walk(p.x, p.y, 2, 0);
}

std::int32_t MinionPlan::gap_to_hero() const {
  const MinionFollowIn& f = follow_in;
  return rules::gap_distance(std::int64_t{f.hero_x} - f.minion_x,
                             std::int64_t{f.hero_y} - f.minion_y, f.minion_size);
}

bool MinionPlan::idle_ending() {
  decision = idle_decision(15);
  return true;
}

void MinionPlan::stop() { decision = stop_decision(); }

bool MinionPlan::follow_rule(std::int32_t engaged, bool force, bool no_idle,
                             std::int32_t distance) {
  const MinionFollowIn& f = follow_in;
  const std::int32_t gap = gap_to_hero();
  distance =
      saturate_int32(std::min<std::int64_t>(std::int64_t{distance} + f.live_minions / 2, 36));
  if (gap <= 1 && f.hero_motion == 1 && !force) {
    request.path_a = 7;
    if (wander(f.hero_x, f.hero_y, distance)) return true;
    if (step_from(f.hero_x, f.hero_y, distance)) return true;
    request.path_b = 40;
    return walk(f.walk_target_x, f.walk_target_y, 2, 0);
  }
  if (engaged == 0 || f.in_town != 0) {
    std::int32_t base = f.hero_motion == 2 || f.hero_motion == 3 || f.hero_motion == 6 ? 0 : 2;
    if (f.walk_target_x != f.hero_fx && f.walk_target_y != f.hero_fy) base = 0;
    const bool same = region_between(world, f.hero_x, f.hero_y, f.hero_x, f.hero_y) ==
                      region_between(world, f.minion_x, f.minion_y, f.minion_x, f.minion_y);
    std::int32_t type = gap >= 51 ? 3 : (distance >= gap && same ? base : 1);
    if (rules::approx_distance_between(f.minion_x, f.minion_y, f.gather_x, f.gather_y) < 28 &&
        ((type == 1 && gap < 30) || type == 2))
      type = 4;
    if (no_idle && type == 2) return false;
    return move_rule(type, false, 0, distance);
  }
  if (gap > 80 && (!warp || warp())) {
    stop();
    return true;
  }
  return false;
}

bool MinionPlan::move_rule(std::int32_t type, bool run, std::int32_t speed, std::int32_t distance) {
  const MinionFollowIn& f = follow_in;
  const std::int32_t gait = run && f.decrepified == 0 ? 15 : 2;
  switch (type) {
    case 0: {
      const std::int32_t dir =
          rules::direction_to(f.hero_x, f.hero_y, f.walk_target_x, f.walk_target_y);
      const std::int32_t start = ((dir + 4) >> 3) & 7;
      const std::int32_t own = region_between(world, f.hero_x, f.hero_y, f.hero_x, f.hero_y);
      for (std::int32_t i = 0; i < 8; ++i) {
        const auto& o = kOffsets[(start + i) & 7];
        const std::int32_t cx = saturate_int32(f.walk_target_x + std::int64_t{8} * o[0]);
        const std::int32_t cy = saturate_int32(f.walk_target_y + std::int64_t{8} * o[1]);
        if (region_between(world, f.hero_x, f.hero_y, cx, cy) != own) continue;
        if (speed != 0) request.speed_bonus = speed;
        request.path_b = 40;
        if (walk(cx, cy, gait, 0)) return true;
        if (walk(unsigned_half(f.minion_x, cx), unsigned_half(f.minion_y, cy), gait, 0))
          return true;
      }
      if (wander(f.minion_x, f.minion_y, 4)) return true;
      const std::int32_t mx = half(f.minion_x, f.hero_x);
      const std::int32_t my = half(f.minion_y, f.hero_y);
      if (run && walk(mx, my, 15, 0)) return true;
      if (walk(mx, my, 2, 0)) return true;
      return walk(f.hero_x, f.hero_y, 2, 0);
    }
    case 1: {
      if (f.hero_motion == 2) {
        request.path_b = 77;
        if (walk(f.walk_target_x, f.walk_target_y, 2, 0)) return true;
        if (walk(unsigned_half(f.minion_x, f.walk_target_x),
                 unsigned_half(f.minion_y, f.walk_target_y), 2, 0))
          return true;
      }
      const std::int32_t bonus =
          speed != 0 ? speed : static_cast<std::int32_t>(rng.next() % 40 + 40);
      // The trail's index comes from the driver; keep it inside the ring.
      std::int32_t index = ((f.trail_index % 20) + 20) % 20;
      bool first = true;
      for (std::int32_t step = 0; step < 20; ++step) {
        index = index == 0 ? 19 : index - 1;
        const SubtilePoint e = f.trail[static_cast<std::size_t>(index)];
        if (e.x == 0 || e.y == 0) continue;
        if (rules::approx_distance_between(e.x, e.y, f.minion_x, f.minion_y) <= 5) continue;
        request.speed_bonus = bonus;
        request.path_b = 77;
        if (walk(e.x, e.y, gait, 0)) return true;
        request.speed_bonus = bonus;
        request.path_b = 77;
        request.path_a = 15;
        if (walk(e.x, e.y, gait, 0)) return true;
        if (first) {
          first = false;
          request.speed_bonus = bonus;
          request.path_b = 77;
          request.path_a = 1;
          if (walk(e.x, e.y, gait, 0)) return true;
        }
      }
      request.speed_bonus = 15;
      return wander(f.minion_x, f.minion_y, std::max(gap_to_hero() / 4, 4));
    }
    case 2: {
      const std::uint32_t t = rng.next();
      if (t % 100 <= 9) {
        const std::uint32_t v = rng.next();
        if (wander(f.minion_x, f.minion_y, static_cast<std::int32_t>(v % 3 + 3))) return true;
        request.path_b = 40;
        if (walk(f.walk_target_x, f.walk_target_y, 2, 0)) return true;
      }
      return idle_ending();
    }
    case 3:
      if (warp && !warp()) return false;
      stop();
      return true;
    case 4:
      if (f.crowding < 1) return idle_ending();
      if (step_from(f.hero_x, f.hero_y, distance)) return true;
      if (wander(f.minion_x, f.minion_y, distance)) return true;
      return idle_ending();
    case 5:
      request.path_a = 7;
      if (wander(f.hero_x, f.hero_y, distance)) return true;
      if (step_from(f.hero_x, f.hero_y, distance)) return true;
      request.path_b = 40;
      return walk(f.walk_target_x, f.walk_target_y, 2, 0);
    default:
      return idle_ending();
  }
}

MinionPlan MinionPlanner::plan() {
  return MinionPlan(
      follow_in, rng, world, [this](const MinionWalkRequest& r) { return mover.walk_to(r); }, warp);
}

bool MinionPlanner::follow(std::int32_t engaged, bool force, bool no_idle, std::int32_t distance) {
  MinionPlan p = plan();
  const bool decided = p.follow_rule(engaged, force, no_idle, distance);
  decision = p.decision;
  return decided;
}

bool MinionPlanner::move(std::int32_t type, bool run, std::int32_t speed, std::int32_t distance) {
  MinionPlan p = plan();
  const bool decided = p.move_rule(type, run, speed, distance);
  decision = p.decision;
  return decided;
}

bool MinionThink::walk(std::int32_t x, std::int32_t y, std::int32_t gait,
                       std::int32_t target_kind) {
  const MinionWalkRequest r = take_request(request, x, y, gait, target_kind);
  if (!planner.mover.walk_to(r)) return false;
  decision = walk_decision(r, gait == 4 ? 4 : (target_kind != 0 ? 5 : 0));
  return true;
}

bool MinionThink::follow(std::int32_t engaged, bool force, bool no_idle, std::int32_t distance) {
  if (!planner.follow(engaged, force, no_idle, distance)) return false;
  decision = planner.decision;
  return true;
}

bool MinionThink::move(std::int32_t type, bool run, std::int32_t speed, std::int32_t distance) {
  if (!planner.move(type, run, speed, distance)) return false;
  decision = planner.decision;
  return true;
}

bool MinionThink::step_from_point(std::int32_t slot, std::int32_t distance) {
  if (distance > 5) request.path_b = std::min(distance, 77);
  const SubtilePoint m = in.point(kMinionSlot);
  const SubtilePoint p = in.point(slot);
  const SubtilePoint to = away_from(m.x, m.y, p.x, p.y, distance);
  return walk(to.x, to.y, 2, 0);
}

bool MinionThink::keep_distance(std::int32_t slot, std::int32_t step, std::int32_t wanted) {
  const std::int64_t g = in.gap(kMinionSlot, slot);
  const SubtilePoint m = in.point(kMinionSlot);
  const SubtilePoint p = in.point(slot);
  const std::int64_t want = std::min<std::int64_t>(step, std::llabs(wanted - g));
  const std::int64_t ax = magnitude(m.x, p.x);
  const std::int64_t ay = magnitude(m.y, p.y);
  const std::int64_t most = std::max(ax + ay, want);
  std::int64_t sx = 0;
  std::int64_t sy = 0;
  if (most != 0) {
    sx = want * ax / most;
    sy = want * ay / most;
    // Both grow together until their sum reaches the step: ceil(shortfall / 2)
    // rounds.
    const std::int64_t shortfall = want - (sx + sy);
    if (shortfall > 0) {
      sx += (shortfall + 1) / 2;
      sy += (shortfall + 1) / 2;
    }
  }
  const std::int64_t away = g < wanted ? 1 : -1;
  const std::int64_t tx = m.x + away * sign_of(std::int64_t{m.x} - p.x) * sx;
  const std::int64_t ty = m.y + away * sign_of(std::int64_t{m.y} - p.y) * sy;
  return walk(saturate_int32(tx), saturate_int32(ty), 2, 0);
}

bool MinionThink::approach_fraction(std::int32_t slot, std::int32_t n) {
  const std::int64_t e = in.edge(kMinionSlot, slot);
  if (e == 0) return false;
  const SubtilePoint m = in.point(kMinionSlot);
  const SubtilePoint p = in.point(slot);
  const std::int64_t tx = p.x + std::int64_t{n} * (std::int64_t{m.x} - p.x) / e;
  const std::int64_t ty = p.y + std::int64_t{n} * (std::int64_t{m.y} - p.y) / e;
  return walk(saturate_int32(tx), saturate_int32(ty), 2, 0);
}

bool MinionThink::chase(std::int32_t slot) {
  const bool weak = in.decrepified != 0;
  if (weak) request = MinionWalkRequest{};
  return walk(0, 0, weak ? 2 : 15, slot);
}

bool MinionThink::chase_or_wander(std::int32_t slot, std::int32_t flags) {
  if (walk(0, 0, 2, slot)) return true;
  const std::uint8_t line = (flags & 1) != 0 ? 1 : 0;
  if (line != 0) decision.check_line = 1;
  if ((flags & 2) == 0) return false;
  const std::uint32_t t = rng.next();
  if (t % 100 < 70) {
    wander(kMinionSlot, 4);
    decision.check_line = line;
    return true;
  }
  decision = idle_decision(10);
  decision.check_line = line;
  return false;
}

bool MinionThink::wander(std::int32_t slot, std::int32_t radius) {
  const SubtilePoint c = in.point(slot);
  const SubtilePoint p = wander_point(rng, c.x, c.y, radius);
  return walk(p.x, p.y, 2, 0);
}

void MinionThink::use_skill(std::int32_t mode_index, std::int32_t skill, std::int32_t slot,
                            std::int32_t aim_x, std::int32_t aim_y) {
  decision = MinionDecision{};
  decision.kind = 6;
  decision.target_slot = slot;
  decision.skill = skill;
  decision.mode_index = mode_index;
  decision.target_x = aim_x;
  decision.target_y = aim_y;
}

void MinionThink::use_skill_a1(std::int32_t skill, std::int32_t slot) {
  decision = MinionDecision{};
  decision.kind = 7;
  decision.target_slot = slot;
  decision.skill = skill;
  decision.mode_index = 14;
}

void MinionThink::idle(std::int32_t frames) { decision = idle_decision(frames); }

bool MinionThink::sentry_charge(bool use) {
  std::int32_t& count = memory[1];
  if (in.in_town == 0) {
    if (count < 0) {
      if (in.skill1 > 399) {
        decision = die_decision();
        return true;
      }
      count = in.skill_value;
    }
    if (count > 0) {
      if (use) --count;
      return false;
    }
  }
  decision = die_decision();
  return true;
}

std::pair<std::int32_t, std::int32_t> sentry_target(Fight& fight, const Fight::Hero::Pet& pet,
                                                    std::int32_t size, const Crowd& crowd) {
  const Level* level = fight.level();
  if (level == nullptr || fight.game == nullptr) return {-1, kNoDistance};
  const Motion& motion = pet.monster.motion;
  const std::int32_t mx = motion.x >> 16;
  const std::int32_t my = motion.y >> 16;
  const bool in_town = rules::is_town_level(level->id);
  const auto at = unit_position(motion);
  std::vector<rules::Candidate> list;
  std::vector<SubtilePoint> points;
  std::vector<std::int32_t> index_of;
  for (const LevelRoomIndex& entry : rooms_around(*fight.game, *level, at[0], at[1])) {
    if (entry.first != level) continue;
    for (std::size_t i = fight.monsters.size(); i-- > 0;) {
      const Monster& m = fight.monsters[i];
      const auto mp = unit_position(m.motion);
      if (room_index_at(*level, mp[0], mp[1]) != entry.second) continue;
      const MonStatsRow* row = class_row(*fight.game, m.class_id);
      const std::int32_t radius = row != nullptr ? row->size_x : 0;
      const SubtilePoint p{m.motion.x >> 16, m.motion.y >> 16};
      rules::Candidate c;
      c.distance = rules::gap_distance(std::int64_t{p.x} - mx, std::int64_t{p.y} - my, radius);
      c.threat = row != nullptr ? row->threat : 0;
      const bool usable =
          m.life > 0 && !m.removed && m.killable && !out_of_play(m) && !in_town && m.side != 2;
      c.usable = usable ? 1 : 0;
      c.line_blocked =
          usable && c.distance < 49 && minion_line_blocked(p.x, p.y, radius, mx, my, size, fight)
              ? 1
              : 0;
      list.push_back(c);
      points.push_back(p);
      index_of.push_back(static_cast<std::int32_t>(i));
    }
  }
  PetTargetContext context;
  context.pet = {mx, my};
  context.path_value = pet.monster.path_limit;
  context.candidates = list;
  context.points = points;
  context.planner.level = level;
  context.planner.crowd = &crowd;
  context.planner.unit = &motion;
  const PetTargetPick pick = sentry_pick(rules::nearest_candidates(list), context);
  if (pick.index < 0 || static_cast<std::size_t>(pick.index) >= index_of.size())
    return {-1, kNoDistance};
  return {index_of[static_cast<std::size_t>(pick.index)], pick.value};
}

}  // namespace krv::game
