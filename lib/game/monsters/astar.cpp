// The walk test and the bounded A* search over sub-tiles.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/monsters/walk_test.hpp"

namespace krv::game {

bool walk_blocked(const WalkTest& test, std::int32_t x, std::int32_t y) {
  const float cx = subtile_centre(x);
  const float cy = subtile_centre(y);
  if (test.level == nullptr || walkable(*test.level, cx, cy, test.shape())) return true;
  return test.crowd != nullptr && test.crowd->walkable(cx, cy, test.unit);
}

std::optional<SubtilePoint> offset_point(SubtilePoint p, std::int64_t dx, std::int64_t dy) {
  const std::int64_t x = p.x + dx;
  const std::int64_t y = p.y + dy;
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return std::nullopt;
  return SubtilePoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

bool walk_free(const WalkTest& test, std::int32_t x, std::int32_t y, UnitShape shape) {
  const float cx = subtile_centre(x);
  const float cy = subtile_centre(y);
  if (test.level == nullptr || walkable(*test.level, cx, cy, shape)) return false;
  return test.crowd == nullptr || !test.crowd->walkable_shape(cx, cy, shape, test.unit);
}

namespace {

struct Node {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t f = 0;
  std::int32_t h = 0;
  std::int32_t g = 0;
  std::int32_t parent = -1;
  std::array<std::int32_t, 8> links = {-1, -1, -1, -1, -1, -1, -1, -1};
  bool closed = false;
};

std::int32_t heuristic(std::int64_t dx, std::int64_t dy) {
  const std::int64_t a = std::llabs(dx);
  const std::int64_t b = std::llabs(dy);
  const std::int64_t h = 2 * std::max(a, b) + std::min(a, b);
  return static_cast<std::int32_t>(std::min<std::int64_t>(h, 0x3FFFFFFF));
}

std::int32_t step_cost(const Node& a, std::int32_t x, std::int32_t y) {
  return a.x == x || a.y == y ? 2 : 3;
}

void link(Node& from, std::int32_t to) {
  for (std::int32_t& slot : from.links) {
    if (slot == -1) {
      slot = to;
      return;
    }
  }
}

class Search {
 public:
  Search(SubtilePoint goal, const WalkTest& test) : goal_(goal), test_(test) {
    pool_.reserve(kAstarNodes);
  }

  SubtilePath run(SubtilePoint start) {
    add_node(start.x, start.y, 0, -1);
    std::int32_t best = -1;
    static constexpr std::int32_t kOffsets[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1},
                                                    {-1, 0},  {0, -1}, {1, 0},  {0, 1}};
    while (!open_.empty()) {
      const std::int32_t n = open_.front();
      open_.erase(open_.begin());
      pool_[n].closed = true;
      if (best == -1 || pool_[n].h < pool_[best].h ||
          (pool_[n].h == pool_[best].h && pool_[n].g > pool_[best].g + 5)) {
        best = n;
      }
      if (pool_[n].h == 0) break;
      bool full = false;
      for (const auto& o : kOffsets) {
        const auto q = offset_point({pool_[n].x, pool_[n].y}, o[0], o[1]);
        if (!q || walk_blocked(test_, q->x, q->y)) continue;
        if (!expand(n, q->x, q->y)) {
          full = true;
          break;
        }
      }
      if (full) break;
    }
    return corners(best);
  }

 private:
  std::int32_t add_node(std::int32_t x, std::int32_t y, std::int32_t g, std::int32_t parent) {
    Node node;
    node.x = x;
    node.y = y;
    node.g = g;
    node.h = heuristic(std::int64_t{goal_.x} - x, std::int64_t{goal_.y} - y);
    node.f = g + node.h;
    node.parent = parent;
    const auto index = static_cast<std::int32_t>(pool_.size());
    pool_.push_back(node);
    // Before the first entry of equal or greater f, so the newest of equal f comes first.
    const auto at = std::find_if(open_.begin(), open_.end(),
                                 [&](std::int32_t i) { return pool_[i].f >= node.f; });
    open_.insert(at, index);
    return index;
  }

  // False when the pool is full.
  bool expand(std::int32_t n, std::int32_t qx, std::int32_t qy) {
    const std::int32_t g = pool_[n].g + step_cost(pool_[n], qx, qy);
    const auto found = std::find_if(pool_.begin(), pool_.end(),
                                    [&](const Node& m) { return m.x == qx && m.y == qy; });
    if (found == pool_.end()) {
      if (pool_.size() >= kAstarNodes) return false;
      const std::int32_t m = add_node(qx, qy, g, n);
      link(pool_[n], m);
      return true;
    }
    const auto m = static_cast<std::int32_t>(found - pool_.begin());
    link(pool_[n], m);
    if (g < pool_[m].g) {
      // An open node keeps its place in the open list.
      reparent(m, n, g);
      if (pool_[m].closed) propagate(m);
    }
    return true;
  }

  void reparent(std::int32_t m, std::int32_t parent, std::int32_t g) {
    pool_[m].parent = parent;
    pool_[m].g = g;
    pool_[m].f = g + pool_[m].h;
  }

  // Pushes a lower cost on through the nodes reached from m.
  void propagate(std::int32_t m) {
    std::vector<std::int32_t> stack{m};
    while (!stack.empty()) {
      const std::int32_t j = stack.back();
      stack.pop_back();
      for (const std::int32_t k : pool_[j].links) {
        if (k == -1) break;
        const std::int32_t g = pool_[j].g + step_cost(pool_[j], pool_[k].x, pool_[k].y);
        if (g < pool_[k].g) {
          reparent(k, j, g);
          stack.push_back(k);
        }
      }
    }
  }

  SubtilePath corners(std::int32_t best) const {
    if (best == -1) return {};
    SubtilePath recorded;
    std::int32_t last_dx = 0;
    std::int32_t last_dy = 0;
    for (std::int32_t j = best; pool_[j].parent != -1 && recorded.size() <= kAstarCorners;
         j = pool_[j].parent) {
      const Node& node = pool_[j];
      const Node& parent = pool_[node.parent];
      const std::int32_t dx = node.x - parent.x;
      const std::int32_t dy = node.y - parent.y;
      if (recorded.empty() || dx != last_dx || dy != last_dy) {
        recorded.push_back({node.x, node.y});
        last_dx = dx;
        last_dy = dy;
      }
    }
    if (recorded.empty() || recorded.size() > kAstarCorners) return {};
    std::reverse(recorded.begin(), recorded.end());
    return recorded;
  }

  SubtilePoint goal_;
  const WalkTest& test_;
  std::vector<Node> pool_;
  std::vector<std::int32_t> open_;
};

bool goal_enclosed(SubtilePoint goal, const WalkTest& test) {
  static constexpr std::int32_t kRing[8][2] = {{-2, -2}, {-2, 2}, {2, -2}, {2, 2},
                                               {-2, 0},  {0, -2}, {2, 0},  {0, 2}};
  return std::all_of(std::begin(kRing), std::end(kRing), [&](const auto& o) {
    const auto q = offset_point(goal, o[0], o[1]);
    return !q || walk_blocked(test, q->x, q->y);
  });
}

}  // namespace

SubtilePath astar_path(SubtilePoint start, SubtilePoint goal, bool check_goal,
                       const WalkTest& test) {
  if (check_goal && goal_enclosed(goal, test)) return {};
  return Search(goal, test).run(start);
}

}  // namespace krv::game
