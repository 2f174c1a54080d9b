// Small integer rules shared by the monster, pet, hero and spawning code.
#include "game/monsters/rules_helpers.hpp"

#include <algorithm>
#include <cstdlib>

#include "game/monsters/internal/fight_math.hpp"

namespace krv::rules {

using internal::add32;
using internal::mul32;
using internal::narrow;

namespace {

constexpr std::array<std::int32_t, 7> kSlopeSteps{13, 26, 39, 53, 68, 85, 105};

std::int64_t sub_abs(std::int32_t from, std::int32_t to) {
  return std::llabs(std::int64_t{to} - from);
}

std::int32_t draw_100(Rng& rng) { return static_cast<std::int32_t>(rng.next() % 100u); }

}  // namespace

std::int32_t direction_to(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // The deltas are 32-bit words as the game forms them.
  const std::int64_t dx = sub_abs(x1, x2);
  const std::int64_t dy = sub_abs(y1, y2);
  const std::int64_t m = std::max(dx, dy);
  const std::int64_t n = std::min(dx, dy);
  std::int32_t g = 0;
  if (m != 0) {
    const std::int32_t top = mul32(n, 0x7F0000);
    const std::int32_t bottom = mul32(m, 65536);
    // A maximum that is a multiple of 65536 wraps the divisor to 0: no slope.
    std::int32_t r = internal::div32(top, bottom);
    r = std::clamp(r, 0, 127);
    for (const std::int32_t step : kSlopeSteps) g += r >= step ? 1 : 0;
  }
  if (dx > dy) g = 15 - g;
  if (y2 < y1) g = 31 - g;
  if (x2 >= x1) g = 63 - g;
  return (g + 8) & 63;
}

bool within_radius(std::int32_t dx, std::int32_t dy, std::int32_t r) {
  return std::int64_t{r} * r >= std::int64_t{dx} * dx + std::int64_t{dy} * dy;
}

bool unit_near_box(std::int32_t dx, std::int32_t dy, std::int32_t s, std::int32_t w,
                   std::int32_t h) {
  if (unit_distance(dx, dy, s, w) == 0) return true;
  const std::int64_t hx = -(w / 2);
  const std::int64_t hy = -(h / 2);
  const std::int64_t x = dx;
  const std::int64_t y = dy;
  if (w < 1 || h < 1) return std::llabs(x - hx) <= 1 && std::llabs(y - hy) <= 1;
  if (x < hx - 2 || x > hx + w + 2 || y < hy - 2 || y > hy + h + 2) return false;
  if (s > 2) return true;
  if (hy - 1 <= y && y <= hy + h + 1) return true;
  return hx - 1 <= x && x <= hx + w + 1;
}

void scale_monster_values(game::MonsterStats& stats, std::int32_t flag, std::int32_t count) {
  if (flag == 0 || count == 1) return;
  for (std::int32_t* v :
       {&stats.a1_min, &stats.a1_max, &stats.a2_min, &stats.a2_max, &stats.s1_min, &stats.s1_max}) {
    *v = narrow(std::int64_t{*v} * 10 / 12);
  }
  for (std::int32_t* v : {&stats.a1_rating, &stats.a2_rating, &stats.s1_rating}) {
    *v = narrow(std::int64_t{*v} * 10 / 15);
  }
}

std::int32_t add_difficulty_step(std::int32_t a, std::int32_t difficulty) {
  static constexpr std::array<std::int32_t, 3> kSteps{0, 3, 7};
  return add32(a, kSteps[static_cast<std::size_t>(std::clamp(difficulty, 0, 2))]);
}

std::int32_t round_up_to_multiple(std::int32_t a, std::int32_t b) {
  if (b <= 0) return a;
  const std::int32_t c = add32(mul32(a, 256), std::int64_t{b} - 1);
  // % keeps the dividend's sign, so c - c % b cannot leave the 32-bit range.
  return (c - c % b) / 256;
}

SteppedValue approach_value(std::int32_t a, std::int32_t cap, std::int32_t c, std::int32_t d,
                            bool use_d, bool stop_when_reached, bool hold) {
  const std::int64_t diff = std::int64_t{c} - (use_d ? d : 0);
  if ((stop_when_reached && diff >= 0) || diff == 0) return {a, false};
  if (diff < 0 && a <= 255 && hold) return {a, true};
  const std::int64_t s = a + diff;
  if (s > cap) return {cap, false};
  return {narrow(std::max<std::int64_t>(s, 0)), true};
}

SteppedValue add_capped(std::int32_t a, std::int32_t cap, std::int32_t c) {
  const std::int64_t s = std::int64_t{a} + c;
  if (s > cap) return {cap, false};
  // Two large negatives stay at the lowest word rather than wrap upwards.
  return {static_cast<std::int32_t>(std::max<std::int64_t>(s, INT32_MIN)), true};
}

NearestPair nearest_candidates(std::span<const Candidate> list) {
  NearestPair out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Candidate& e = list[i];
    if (e.usable == 0 || (e.flag_a != 0 && e.flag_b != 0) || e.distance >= 49) continue;
    if (e.line_blocked != 0) continue;
    std::int32_t& best = e.threat >= 2 ? out.far_distance : out.near_distance;
    std::int32_t& index = e.threat >= 2 ? out.far_index : out.near_index;
    if (e.distance < best) {
      best = e.distance;
      index = static_cast<std::int32_t>(i);
    }
  }
  return out;
}

std::int32_t nearest_other_candidate(std::span<const Candidate> list, std::int32_t excluded,
                                     std::int32_t& best) {
  best = kNoCandidateDistance;
  std::int32_t index = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Candidate& e = list[i];
    if (static_cast<std::int64_t>(i) == excluded) continue;
    if (e.usable == 0 || (e.flag_a != 0 && e.flag_b != 0) || e.distance >= 49) continue;
    if (e.threat < 2 || e.line_blocked != 0) continue;
    if (e.distance < best) {
      best = e.distance;
      index = static_cast<std::int32_t>(i);
    }
  }
  return index;
}

NearestPair nearest_candidates_close(std::span<const WideCandidate> list, std::int32_t mode,
                                     bool release) {
  NearestPair out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const WideCandidate& e = list[i];
    if (e.skip != 0) continue;
    const bool excluded = e.excluded != 0 || e.unusable != 0 || (mode == 0 && e.side == 0) ||
                          (mode == 2 && e.side == 2);
    if (excluded) {
      if (e.keep_flag != 0 && mode == 0 && release && e.release != 0) release = false;
      continue;
    }
    if (e.distance > 35) continue;
    std::int32_t& best = e.threat >= 2 ? out.far_distance : out.near_distance;
    std::int32_t& index = e.threat >= 2 ? out.far_index : out.near_index;
    if (e.distance < best) {
      if (release && e.flagged != 0) continue;
      best = e.distance;
      index = static_cast<std::int32_t>(i);
    }
  }
  return out;
}

std::int32_t nearest_offset_index(std::span<const Offset> list) {
  // Two squares of 32-bit values fit an unsigned 64-bit sum.
  std::uint64_t best = 9;
  std::int32_t index = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto square = [](std::int32_t v) {
      return static_cast<std::uint64_t>(std::int64_t{v} * v);
    };
    const std::uint64_t d = square(list[i].x) + square(list[i].y);
    if (d < best) {
      best = d;
      index = static_cast<std::int32_t>(i);
    }
  }
  return index;
}

Think think_act_or_wait(std::int32_t a, std::int32_t b) {
  return a < b ? make_think(ThinkAction::nothing, 0) : make_think(ThinkAction::idle, 15);
}

Think think_roll_attack(bool attack, Rng& rng) {
  const std::int32_t p = draw_100(rng);
  if (attack) return p > 94 ? make_think(ThinkAction::idle, 10) : make_think(ThinkAction::attack2);
  return p > 88 ? make_think(ThinkAction::idle, 10) : make_think(ThinkAction::approach);
}

std::vector<RolledOption> roll_option_rows(const OptionRow& row,
                                           std::span<const OptionTableRow> table, Rng& rng,
                                           std::int32_t a, std::int32_t b,
                                           std::optional<std::span<const std::int32_t>> allow) {
  const bool force = b > 0 && mul32(a, 128) / b > 96;
  std::vector<RolledOption> out;
  for (std::size_t i = 0; i < 8; ++i) {
    std::int32_t p = draw_100(rng);
    const std::int32_t k = row.options[i];
    if (force) {
      const bool allowed = !allow || (k >= 0 && static_cast<std::size_t>(k) < allow->size() &&
                                      (*allow)[static_cast<std::size_t>(k)] != 0);
      if (allowed) p = 100;
    }
    if (k == 0 || p > row.chances[i] || k < 0 || static_cast<std::size_t>(k) >= table.size()) {
      continue;
    }
    const std::int64_t q = draw_100(rng);
    const OptionTableRow& t = table[static_cast<std::size_t>(k)];
    std::int64_t sum = 0;
    for (std::size_t j = 0; j < 8; ++j) {
      if (t.values[j] == 0) break;
      sum += t.picks[j];
      if (sum > q) {
        out.push_back({t.values[j], t.tags[j]});
        break;
      }
    }
  }
  return out;
}

std::int32_t value_or_minus_one(const std::int32_t* value, bool present) {
  return present && value != nullptr ? *value : -1;
}

}  // namespace krv::rules
