// Straight-line walks, the greedy direct walk, wall-following detours and the short path
// searches built from them.
#include "game/monsters/direct_walks.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "game/data/distances.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kGreedyStep[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                            {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// By (cx + 2) * 5 + (cy + 2); the centre row is never used, as the walk stops at the goal.
constexpr std::uint8_t kCandidates[25][3] = {
    {5, 4, 6}, {4, 5, 6}, {4, 3, 5}, {4, 3, 2}, {3, 4, 2},  // cx -2
    {6, 5, 4}, {5, 4, 6}, {4, 3, 5}, {3, 4, 2}, {2, 3, 4},  // cx -1
    {6, 7, 5}, {6, 7, 5}, {6, 7, 5}, {2, 1, 3}, {2, 1, 3},  // cx 0
    {6, 7, 0}, {7, 0, 6}, {0, 1, 7}, {1, 0, 2}, {2, 1, 0},  // cx 1
    {7, 0, 6}, {0, 7, 6}, {0, 1, 7}, {0, 1, 2}, {1, 0, 2},  // cx 2
};

// Wall followers count directions from north, clockwise.
constexpr std::int32_t kFollowStep[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                            {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
constexpr std::uint8_t kTurnAfterMove[2][8] = {{6, 6, 0, 0, 2, 2, 4, 4}, {2, 2, 4, 4, 6, 6, 0, 0}};
constexpr std::uint8_t kTurnAfterBlocked[2][8] = {{2, 2, 4, 4, 6, 6, 0, 0},
                                                  {6, 0, 0, 2, 2, 4, 4, 6}};

// Past this budget a detour never succeeds once its followers stop, so their trails stop here.
constexpr std::int64_t kDetourBudget = 80;

constexpr std::int32_t kFarAxis = 100;
constexpr std::int64_t kAstarReach = 325;

std::int64_t delta(std::int32_t to, std::int32_t from) { return std::int64_t{to} - from; }
std::int32_t sign_step(std::int64_t d) { return d >= 0 ? 1 : -1; }

bool blocked_at(const WalkTest& test, const std::optional<SubtilePoint>& p) {
  return !p || walk_blocked(test, p->x, p->y);
}

std::int64_t squared_distance(SubtilePoint a, SubtilePoint b) {
  const std::int64_t dx = delta(a.x, b.x);
  const std::int64_t dy = delta(a.y, b.y);
  return dx * dx + dy * dy;
}

bool far_apart(SubtilePoint a, SubtilePoint b) {
  return std::llabs(delta(b.x, a.x)) > kFarAxis || std::llabs(delta(b.y, a.y)) > kFarAxis;
}

void drop_leading(SubtilePath& path, SubtilePoint start) {
  const auto first =
      std::find_if(path.begin(), path.end(), [&](const SubtilePoint& p) { return !(p == start); });
  path.erase(path.begin(), first);
}

std::int32_t near_distance(SubtilePoint p, SubtilePoint goal) {
  const auto clamp32 = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return rules::unit_distance(clamp32(delta(p.x, goal.x)), clamp32(delta(p.y, goal.y)), 1, 1);
}

struct Follower {
  std::uint8_t direction = 0;
  SubtilePoint position;
  SubtilePath trail;
  bool stopped = false;
  std::size_t meeting = 0;
};

enum class Move { go_on, success, failure };

class Detour {
 public:
  Detour(SubtilePath& path, std::size_t& index, SubtilePoint last_free, std::int64_t budget,
         std::int32_t direction_index, const WalkTest& test)
      : path_(path),
        index_(index),
        from_(last_free),
        budget_(budget),
        direction_index_(direction_index),
        test_(test) {
    limit_ = budget - static_cast<std::int64_t>(path.size()) - 1;
    if (budget > kDetourBudget) limit_ = std::min(limit_, kDetourBudget);
  }

  bool run(SubtilePoint goal, SubtilePoint start) {
    const SubtilePoint blocked = path_[index_];
    const std::uint8_t d = follow_code(delta(blocked.x, from_.x), delta(blocked.y, from_.y));
    followers_[0].direction = static_cast<std::uint8_t>((d + 1) & 7);
    followers_[1].direction = static_cast<std::uint8_t>((d + 7) & 7);
    followers_[0].position = from_;
    followers_[1].position = from_;
    std::size_t turn = 0;
    while (!followers_[0].stopped && !followers_[1].stopped) {
      const Move m = move(turn);
      if (m != Move::go_on) return m == Move::success;
      if (followers_[turn].meeting == 0) turn = 1 - turn;
    }
    if (budget_ > kDetourBudget) return false;
    const std::int64_t q1 = squared_distance(end_of(followers_[0]), goal);
    const std::int64_t q2 = squared_distance(end_of(followers_[1]), goal);
    const std::int64_t q0 = squared_distance(start, goal);
    if (q0 < std::min(q1, q2)) return false;
    path_.resize(index_);
    const SubtilePath& trail = (q1 < q2 ? followers_[0] : followers_[1]).trail;
    path_.insert(path_.end(), trail.begin(), trail.end());
    index_ = path_.size();
    return true;
  }

 private:
  static std::uint8_t follow_code(std::int64_t dx, std::int64_t dy) {
    const auto sx = static_cast<std::int32_t>(std::clamp<std::int64_t>(dx, -1, 1));
    const auto sy = static_cast<std::int32_t>(std::clamp<std::int64_t>(dy, -1, 1));
    for (std::uint8_t c = 0; c < 8; ++c) {
      if (kFollowStep[c][0] == sx && kFollowStep[c][1] == sy) return c;
    }
    return 0;
  }

  static SubtilePoint end_of(const Follower& f) {
    if (!f.trail.empty()) return f.trail.back();
    return f.stopped ? SubtilePoint{1, 0} : SubtilePoint{0, 0};
  }

  std::int64_t progress(SubtilePoint q) const {
    switch (direction_index_) {
      case 0:
        return delta(from_.y, q.y);
      case 1:
        return delta(q.x, from_.x);
      case 2:
        return delta(q.y, from_.y);
      default:
        return delta(from_.x, q.x);
    }
  }

  Move move(std::size_t who) {
    Follower& me = followers_[who];
    const Follower& other = followers_[1 - who];
    std::optional<SubtilePoint> q;
    for (int probe = 0; probe < 4 && !q; ++probe) {
      if (probe > 0) me.direction = kTurnAfterBlocked[who][me.direction & 7];
      const auto& s = kFollowStep[me.direction & 7];
      const auto p = offset_point(me.position, s[0], s[1]);
      if (!blocked_at(test_, p)) q = p;
    }
    if (!q) {
      me.stopped = true;
      return Move::go_on;
    }
    if (!me.trail.empty()) {
      const std::int64_t p = progress(*q);
      if (p > 0) {
        const std::uint64_t k = index_ + static_cast<std::uint64_t>(p);
        if (k - 1 < path_.size() && path_[k - 1] == *q) {
          me.trail.push_back(*q);
          SubtilePath spliced(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(index_));
          spliced.insert(spliced.end(), me.trail.begin(), me.trail.end());
          spliced.insert(spliced.end(), path_.begin() + static_cast<std::ptrdiff_t>(k),
                         path_.end());
          path_ = std::move(spliced);
          index_ += me.trail.size();
          return Move::success;
        }
      }
    }
    if (other.trail.size() > 1) {
      // Coming back onto the other's trail where this follower met it: the two go round in
      // circles.
      if (me.meeting != 0 && me.meeting - 2 < other.trail.size() &&
          *q == other.trail[me.meeting - 2]) {
        return Move::failure;
      }
      me.meeting = 0;
      if (*q == other.position) me.meeting = other.trail.size();
    }
    me.trail.push_back(*q);
    me.position = *q;
    me.direction = kTurnAfterMove[who][me.direction & 7];
    if (static_cast<std::int64_t>(me.trail.size()) >= limit_) me.stopped = true;
    return Move::go_on;
  }

  SubtilePath& path_;
  std::size_t& index_;
  SubtilePoint from_;
  std::int64_t budget_;
  std::int32_t direction_index_;
  const WalkTest& test_;
  std::int64_t limit_ = 0;
  Follower followers_[2];
};

SubtilePath grid_line(SubtilePoint start, SubtilePoint goal, std::int64_t limit,
                      std::int32_t& direction_index) {
  const std::int64_t dx = delta(goal.x, start.x);
  const std::int64_t dy = delta(goal.y, start.y);
  const bool x_major = std::llabs(dx) >= std::llabs(dy) && dx != 0;
  const std::int64_t major = x_major ? dx : dy;
  const std::int64_t minor = x_major ? dy : dx;
  direction_index = x_major ? (dx < 0 ? 3 : 1) : (dy < 0 ? 0 : 2);
  const std::int64_t count = std::llabs(major);
  SubtilePath line;
  if (count == 0 || count > limit - 1) return line;
  const std::int32_t step = sign_step(major);
  const std::int32_t minor_step = sign_step(minor);
  std::int64_t err = 0;
  std::int64_t m = x_major ? start.y : start.x;
  line.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 1; i <= count; ++i) {
    err += std::llabs(minor);
    if (err >= count) {
      m += minor_step;
      err -= count;
    }
    const std::int64_t a = (x_major ? start.x : start.y) + i * step;
    // Within int32: |major| < limit, and a line point lies between the start and the goal.
    const auto along = static_cast<std::int32_t>(a);
    const auto across = static_cast<std::int32_t>(m);
    line.push_back(x_major ? SubtilePoint{along, across} : SubtilePoint{across, along});
  }
  return line;
}

SubtilePath line_corners(const SubtilePath& points, SubtilePoint start) {
  SubtilePath kept;
  std::int64_t v = delta(points[0].x, start.x);
  std::int64_t w = delta(points[0].y, start.y);
  std::int32_t run = 0;
  for (std::size_t j = 0; j + 1 < points.size(); ++j) {
    const std::int64_t a = delta(points[j + 1].x, points[j].x);
    const std::int64_t c = delta(points[j + 1].y, points[j].y);
    if (a == v && c == w) {
      ++run;
      v = a;
    } else if (run >= 1 || a == v || c == w) {
      kept.push_back(points[j]);
      run = 0;
      v = a;
    } else {
      // The next step counts as a turn.
      run = 1;
      v = -2;
    }
    w = c;
  }
  kept.push_back(points.back());
  return kept;
}

}  // namespace

bool walk_line_free(SubtilePoint start, SubtilePoint goal, const WalkTest& test,
                    SubtilePoint& last_free) {
  const std::int64_t dx = delta(goal.x, start.x);
  const std::int64_t dy = delta(goal.y, start.y);
  const std::int32_t sx = sign_step(dx);
  const std::int32_t sy = sign_step(dy);
  SubtilePoint c = start;
  if (std::llabs(dx) == std::llabs(dy)) {
    if (dx == 0) return true;
    for (;;) {
      const SubtilePoint remembered = c;
      const auto next = offset_point(c, sx, sy);
      if (blocked_at(test, next)) {
        last_free = remembered;
        return false;
      }
      c = *next;
      if (c.x == goal.x) return true;
    }
  }
  const bool x_major = std::llabs(dx) > std::llabs(dy);
  const std::int64_t major = std::llabs(x_major ? dx : dy);
  const std::int64_t minor = std::llabs(x_major ? dy : dx);
  const std::int32_t mx = x_major ? sx : 0;
  const std::int32_t my = x_major ? 0 : sy;
  const std::int32_t nx = x_major ? 0 : sx;
  const std::int32_t ny = x_major ? sy : 0;
  const auto major_of = [&](SubtilePoint p) { return x_major ? p.x : p.y; };
  const std::int32_t goal_major = major_of(goal);
  SubtilePoint remembered = start;
  auto next = offset_point(c, mx, my);
  if (blocked_at(test, next)) {
    last_free = remembered;
    return false;
  }
  c = *next;
  std::int64_t err = minor + 1;
  for (;;) {
    err += minor + 1;
    if (err >= major + 1) {
      next = offset_point(c, nx, ny);
      err -= major + 1;
      if (!next || (err > 0 && walk_blocked(test, next->x, next->y))) {
        last_free = remembered;
        return false;
      }
      c = *next;
    }
    if (major_of(c) == goal_major) return true;
    remembered = c;
    next = offset_point(c, mx, my);
    if (blocked_at(test, next)) {
      last_free = remembered;
      return false;
    }
    c = *next;
  }
}

std::optional<SubtilePoint> greedy_step(SubtilePoint p, std::uint8_t code) {
  return offset_point(p, kGreedyStep[code & 7][0], kGreedyStep[code & 7][1]);
}

std::array<std::uint8_t, 3> step_candidates(std::int32_t x, std::int32_t y, SubtilePoint goal) {
  std::int64_t dx = delta(goal.x, x);
  std::int64_t dy = delta(goal.y, y);
  if (std::llabs(dx) >= 2 * std::llabs(dy)) {
    dy = dy < 0 ? -1 : (dy & 1);
  } else if (std::llabs(dy) >= 2 * std::llabs(dx)) {
    dx = dx < 0 ? -1 : (dx & 1);
  }
  const std::int64_t cx = std::clamp<std::int64_t>(dx, -2, 2);
  const std::int64_t cy = std::clamp<std::int64_t>(dy, -2, 2);
  const auto& row = kCandidates[(cx + 2) * 5 + (cy + 2)];
  return {row[0], row[1], row[2]};
}

SubtilePath direct_walk_path(SubtilePoint start, SubtilePoint goal, std::int32_t max_steps,
                             std::int32_t near, const WalkTest& test) {
  SubtilePoint stop = start;
  if (walk_line_free(start, goal, test, stop)) return {goal};
  if (near_distance(stop, goal) <= near) return {stop};
  SubtilePath path;
  SubtilePoint c = start;
  if (!(stop == start)) {
    path.push_back(stop);
    c = stop;
  }
  if (max_steps <= 0) return path;
  std::int32_t previous = -1;
  bool moved = false;
  std::int32_t steps = 0;
  bool stuck = false;
  while (steps < max_steps && !(c == goal)) {
    const auto row = step_candidates(c.x, c.y, goal);
    std::int32_t chosen = -1;
    std::optional<SubtilePoint> to;
    for (const std::uint8_t code : row) {
      to = greedy_step(c, code);
      if (!blocked_at(test, to)) {
        chosen = code;
        break;
      }
    }
    // No way on, or only straight back the way it came.
    if (chosen < 0 || (previous >= 0 && chosen == ((previous + 4) & 7))) {
      stuck = true;
      break;
    }
    moved = false;
    const SubtilePoint old = c;
    c = *to;
    if (chosen != previous) {
      if (!(old == start)) path.push_back(old);
      moved = true;
    }
    ++steps;
    previous = chosen;
  }
  if (!stuck && moved) return path;
  if (steps > 0) path.push_back(c);
  return path;
}

bool follow_wall_detour(SubtilePath& path, std::size_t& index, SubtilePoint last_free,
                        std::int64_t budget, std::int32_t direction_index, SubtilePoint goal,
                        SubtilePoint start, const WalkTest& test) {
  if (index >= path.size()) return false;
  return Detour(path, index, last_free, budget, direction_index, test).run(goal, start);
}

SubtilePath line_path_with_detours(SubtilePoint start, SubtilePoint goal, std::int32_t max_length,
                                   bool long_flag, const WalkTest& test) {
  const std::int64_t limit = long_flag ? std::max(max_length, 40) : max_length;
  std::int32_t direction_index = 0;
  SubtilePath points = grid_line(start, goal, limit, direction_index);
  if (points.size() <= 2) return {};
  SubtilePoint last_free = start;
  std::size_t i = 0;
  std::size_t count = points.size();
  while (i < count) {
    if (walk_blocked(test, points[i].x, points[i].y)) {
      if (!follow_wall_detour(points, i, last_free, limit - static_cast<std::int64_t>(i),
                              direction_index, goal, start, test)) {
        count = i;
        break;
      }
      count = points.size();
    }
    // After a detour the point at the new index is taken as free untested.
    if (i < points.size()) last_free = points[i];
    ++i;
  }
  points.resize(std::min(count, points.size()));
  if (points.size() <= 1) return points;
  return line_corners(points, start);
}

SubtilePath find_short_path(SubtilePoint start, SubtilePoint goal, std::int32_t near,
                            bool check_goal, const WalkTest& test, std::int32_t max_steps) {
  SubtilePath direct = direct_walk_path(start, goal, max_steps, near, test);
  if (!direct.empty() && near_distance(direct.back(), goal) <= near && !(direct.back() == start))
    return direct;
  if (squared_distance(start, goal) < kAstarReach) {
    SubtilePath searched = astar_path(start, goal, check_goal, test);
    if (!searched.empty()) return searched;
  }
  return direct;
}

bool has_path(SubtilePoint start, SubtilePoint goal, std::int32_t max_steps, const WalkTest& test) {
  if (start == goal || far_apart(start, goal)) return false;
  const SubtilePath path = direct_walk_path(start, goal, max_steps, 1, test);
  return std::any_of(path.begin(), path.end(),
                     [&](const SubtilePoint& p) { return !(p == start); });
}

SubtilePath short_walk_path(SubtilePoint start, SubtilePoint goal, bool near_flag,
                            const WalkTest& test, std::int32_t max_steps) {
  if (start == goal || far_apart(start, goal)) return {};
  SubtilePath direct = direct_walk_path(start, goal, max_steps, near_flag ? 1 : 0, test);
  drop_leading(direct, start);
  if (!direct.empty()) return direct;
  SubtilePath line = line_path_with_detours(start, goal, max_steps, near_flag, test);
  drop_leading(line, start);
  return line;
}

}  // namespace krv::game
