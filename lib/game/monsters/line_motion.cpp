// Straight fixed-point motion, zig-zag paths and the small missile value rules.
#include "game/monsters/line_motion.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

namespace line_walk {

bool aim_along_path(std::int32_t x, std::int32_t y, const std::vector<SubtilePoint>& path,
                    std::uint64_t& index, std::int32_t& sx, std::int32_t& sy) {
  for (std::uint64_t i = index; i < path.size(); ++i) {
    const auto [cx, cy] = fixed_from_subtile(path[i]);
    if (cx == x && cy == y) continue;
    index = i;
    const rules::UnitStep v = rules::direction_step(x, y, cx, cy);
    sx = v.x;
    sy = v.y;
    return true;
  }
  index = path.size();
  return false;
}

}  // namespace line_walk

namespace {

using line_walk::wrap_add;
using line_walk::wrap_mul;

constexpr std::int32_t centre_of_cell(std::int32_t s) {
  return wrap_add(static_cast<std::int32_t>(static_cast<std::uint32_t>(s) << 16), 0x8000);
}

// The eight directions of the wandering path, and the base direction by the clamped delta.
constexpr std::array<std::int32_t, 8> kDx8 = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr std::array<std::int32_t, 8> kDy8 = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr std::int32_t kBaseDirection[5][5] = {
    {5, 4, 4, 4, 3}, {6, 5, 4, 3, 2}, {6, 6, 6, 2, 2}, {6, 7, 0, 1, 2}, {7, 0, 0, 0, 1}};

std::int64_t narrow_axis(std::int64_t v) { return v < 0 ? -1 : (v & 1); }

}  // namespace

LineMotion make_line_motion(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                            std::int32_t speed, std::int32_t top_speed, std::int32_t acceleration) {
  LineMotion m;
  m.x = centre_of_cell(ax);
  m.y = centre_of_cell(ay);
  std::int32_t tx = bx;
  std::int32_t ty = by;
  if (ax == bx && ay == by) {
    tx = wrap_add(bx, 1);
    ty = wrap_add(by, 1);
  }
  const rules::UnitStep s = rules::direction_step(m.x, m.y, centre_of_cell(tx), centre_of_cell(ty));
  m.step_x = s.x;
  m.step_y = s.y;
  m.speed = speed;
  m.top_speed = top_speed;
  m.acceleration = acceleration;
  return m;
}

std::vector<SubtilePoint> line_cells(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                     std::int32_t y1, std::int32_t frames, rules::Rng generator) {
  std::int64_t dx = std::int64_t{x1} - x0;
  std::int64_t dy = std::int64_t{y1} - y0;
  if (std::abs(dx) >= 2 * std::abs(dy)) {
    dy = narrow_axis(dy);
  } else if (2 * std::abs(dx) <= std::abs(dy)) {
    dx = narrow_axis(dx);
  }
  dx = std::clamp<std::int64_t>(dx, -2, 2);
  dy = std::clamp<std::int64_t>(dy, -2, 2);
  const std::int32_t base = kBaseDirection[dx + 2][dy + 2];

  std::vector<SubtilePoint> cells;
  const std::int32_t steps = frames >> 1;
  if (steps > 0) cells.reserve(static_cast<std::size_t>(steps) + 1);
  std::uint32_t x = static_cast<std::uint32_t>(x0);
  std::uint32_t y = static_cast<std::uint32_t>(y0);
  for (std::int32_t i = 0; i < steps; ++i) {
    const std::uint32_t t = generator.next() & 31u;
    const std::int32_t turn = t == 31 ? 1 : static_cast<std::int32_t>(t % 3) - 1;
    cells.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    const std::size_t k = static_cast<std::size_t>((base + turn) & 7);
    x = (x + static_cast<std::uint32_t>(2 * kDx8[k])) & 0xFFFFu;
    y = (y + static_cast<std::uint32_t>(2 * kDy8[k])) & 0xFFFFu;
  }
  cells.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  return cells;
}

std::int32_t periodic_proc_kind(bool active, bool off, bool on, std::int32_t period,
                                std::int32_t count, std::uint32_t n) {
  if (!active || off) return 0;
  const std::int32_t p = period <= 0 ? 5 : period;
  if (on && count % p == 0 && n >= 4 && n <= 24) return 1;
  return 2;
}

std::int32_t velocity_at_level(std::int32_t vel, std::int32_t per_level, std::int32_t level,
                               std::int32_t percent) {
  const std::int32_t a = wrap_add(vel, wrap_mul(per_level, level) / 8);
  const std::int32_t v = percent < 0 ? wrap_mul(a, 256) : wrap_mul(wrap_mul(a, percent), 256) / 100;
  return wrap_mul(v, 75) / 100;
}

std::int32_t clamp_short_sum(std::int32_t a, std::int32_t b, std::int32_t c) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{a} + std::int64_t{b} * c, -32768, 32767));
}

std::int32_t weighted_rating(const FoeAttack& r, std::int32_t life_percent, bool b, bool c, bool d,
                             bool e) {
  const std::int64_t f = (b || !e) ? r.resist[4] : 0;
  const std::int64_t s1 =
      (std::int64_t{r.resist[3]} + 4 * (std::int64_t{r.resist[0]} + 2 * std::int64_t{r.resist[1]}) +
       r.resist[2] + f) /
      15;
  const std::int64_t s2 = (std::int64_t{r.skill_b.level} * r.skill_b.attackrank +
                           std::int64_t{r.skill_a.level} * r.skill_a.attackrank) /
                              4 +
                          (r.flag != 0 ? 200 : 0) + r.attack_value / 2;
  const std::int64_t g = (d ? 100 : 0) + (b ? 100 : (c ? 75 : 0));
  const std::int64_t v = ((life_percent < 20 ? 300 : 0) + 5 * g + s1 + 2 * s2) / 22;
  if (v == 0) return 1;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool skill_in_range(std::int32_t kind, bool f1, bool f2, std::int32_t dx, std::int32_t dy,
                    std::int32_t r) {
  return (kind == 19 || kind == 58) && !f1 && !f2 && rules::within_radius(dx, dy, r);
}

std::int32_t loop_animation_frame(std::int32_t n, std::int32_t a, std::int32_t length,
                                  std::int32_t loop_start, std::int32_t loop_end, bool looping,
                                  std::int32_t step, rules::Rng& generator) {
  // Frames in 1/256, in 64 bits: table values may be anything.
  std::int64_t g = 0;
  const std::int64_t start = loop_start;
  const std::int64_t end = loop_end;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int64_t h = g >> 8;
    const std::int64_t rest = std::int64_t{a} - i;
    if (h == start - 1) {
      const std::int64_t span = end - start;
      if (span >= 1) {
        const std::int32_t bound = static_cast<std::int32_t>(
            std::min<std::int64_t>(span, std::numeric_limits<std::int32_t>::max()));
        g = (h + generator.below(bound)) * 256;
      } else {
        g = h * 256;
      }
    } else if (rest == start) {
      g = std::max<std::int64_t>(0, start - 3) * 256;
    } else if (rest < start) {
      g = std::max<std::int64_t>(0, h - 2) * 256;
    }
    if (looping && rest > std::int64_t{length} - end + 1) {
      const std::int64_t before = g;
      g += step;
      if (before + step >= end * 256) g += (start - end) * 256;
    } else {
      g += step;
      if (g >= std::int64_t{length} * 256) g -= std::int64_t{length} * 256;
    }
  }
  return static_cast<std::int32_t>(g >> 8);
}

float angle512_cos(std::uint32_t a) {
  return static_cast<float>(
      std::sin(static_cast<double>((a + 128u) & 511u) * 2.0 * std::numbers::pi / 512.0));
}

float angle512_sin(std::uint32_t a) {
  return static_cast<float>(
      std::sin(static_cast<double>(a & 511u) * 2.0 * std::numbers::pi / 512.0));
}

}  // namespace krv::game
