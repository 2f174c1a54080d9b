// Small fight arithmetic: unit kind codes, free-spot probes, percents and caps,
// stat pairs, life and regeneration steps, overlay timing and matching entries.
#include "game/monsters/fight_helpers.hpp"

#include <algorithm>
#include <limits>

#include "game/data/skill_values.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/monster_stats.hpp"

// After the monster records: their rank names would shadow the item qualities.
#include "game/items/item.hpp"

namespace krv::rules {

using internal::add32;
using internal::add_sat;
using internal::mul32;
using internal::mul_sat;
using internal::narrow;

std::int32_t unit_kind_code(std::int32_t type, std::int32_t flag) {
  const std::int32_t c = (flag & 0xFF) * 32;
  switch (type) {
    case 1:
      return c + 13;
    case 2:
      return c + 9;
    case 3:
      return c | 11;
    default:
      return c;
  }
}

std::array<std::optional<game::SubtilePoint>, 3> near_spots(std::int32_t x, std::int32_t y,
                                                            bool skip, const SpotProbe& probe) {
  std::array<std::optional<game::SubtilePoint>, 3> out{};
  if (skip || !probe) return out;
  constexpr std::array<std::array<std::int32_t, 2>, 3> kOffsets = {{{-1, -1}, {0, 0}, {1, -1}}};
  for (std::int32_t i = 0; i < 3; ++i) {
    const auto& o = kOffsets[static_cast<std::size_t>(i)];
    out[static_cast<std::size_t>(i)] = probe(i, add32(x, o[0]), add32(y, o[1]));
  }
  return out;
}

std::int32_t capped_percent_by_kind(std::int32_t p, std::int32_t kind, bool f1, bool f2, bool f3,
                                    bool f4) {
  if (p == 0) return 0;
  if (kind == 0) return std::min(p, 50);
  if (kind != 1) return 0;
  if (f1 || f2 || f3) return std::min(p, 50);
  return std::min(p, f4 ? 75 : 90);
}

std::int32_t add_up_to(std::int32_t& value, std::int32_t limit, std::int32_t a) {
  if (a <= 0) return 0;
  const std::int64_t b = std::int64_t{value} + a;
  value = static_cast<std::int32_t>(std::min<std::int64_t>(limit, b));
  return b > limit ? narrow(std::int64_t{a} + limit - b) : a;
}

std::int32_t capped_sum(std::int32_t a, std::int32_t b, std::int32_t c) {
  const auto s = static_cast<std::uint32_t>(add32(a, b));
  return static_cast<std::int32_t>(std::min(s, static_cast<std::uint32_t>(c)));
}

std::int64_t mul_shift(std::int64_t a, std::int32_t b, std::int32_t s) {
  if (a <= 0 || s < 1 || s > 31) return a;
  const std::int64_t limit = std::int64_t{0x7FFFFFFF} >> ((s + (b >> s)) & 31);
  const auto wide_b = static_cast<std::uint64_t>(std::int64_t{b});
  if (a > limit) return static_cast<std::int64_t>(static_cast<std::uint64_t>(a >> s) * wide_b);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * wide_b) >> s;
}

std::int32_t scale_by_1024(std::int32_t a, std::int32_t b) {
  const std::int32_t a256 = mul32(a, 256);
  if (a <= 0 || b <= 0) return a256;
  return mul_div(a256, b, 1024);
}

OptionalValue optional_percent(bool flag, bool f1, bool f2, std::int32_t amount, std::int32_t p,
                               std::int32_t p1, std::int32_t p2) {
  if (amount <= 0) return {};
  const std::int32_t percent = flag && !f1 ? p : (f2 ? p1 : p2);
  return {mul_div(amount, percent, 100), true};
}

SplitAmount split_by_percent(std::int32_t amount, std::int32_t p, bool flag) {
  const std::int32_t q = std::clamp(p, 0, 100);
  if (q == 0 || !flag) return {amount, 0};
  return {mul_div(amount, 100 - q, 100), mul_div(amount, q, 100)};
}

std::int32_t roll_scaled_range(std::int32_t p, std::int32_t lo, std::int32_t hi, Rng& rng,
                               std::int32_t limit, std::int32_t part) {
  std::int64_t a = mul_div(lo, p, 100);
  const std::int64_t span = std::int64_t{mul_div(hi, p, 100)} - a;
  // The span of two 32-bit words fits an unsigned word once it is positive.
  if (span > 0) a += reduce_draw(rng.next(), static_cast<std::uint32_t>(span));
  const std::int32_t value = narrow(a);
  if (limit != 0 && part < limit) return mul_div(value, part, limit);
  return value;
}

std::int32_t average_of_range(const game::GameData& game, std::int32_t cls, std::int32_t difficulty,
                              std::int32_t level) {
  const game::DamageRange r = game::monster_range_at_level(game, cls, difficulty, level);
  return mul32(std::int64_t{r.min} + r.max, 128);
}

OptionalValue bounded_count_after_add(const CountSlot& slot) {
  if (slot.blocked != 0) return {slot.base, false};
  const auto within = [](std::int32_t i, std::int32_t n) { return i >= 0 && i < n; };
  if (slot.flag != 0 && within(slot.first_index, slot.first_bound) &&
      within(slot.second_index, slot.second_bound) && slot.enabled != 0) {
    return {add32(slot.base, std::clamp(slot.count, 1, 3) - 1), true};
  }
  return {slot.base, true};
}

std::int32_t flag_code(std::int32_t flags) {
  constexpr std::array<std::array<std::int32_t, 2>, 6> kCodes = {
      {{0x20, 1}, {0x8, 2}, {0x10, 3}, {0x40, 4}, {0x80, 6}, {0x400, 5}}};
  for (const auto& [bit, code] : kCodes) {
    if ((flags & bit) != 0) return code;
  }
  return 0;
}

bool entry_matches(std::int32_t id, const MatchEntry& entry) {
  if (entry.id == id) return true;
  return (entry.kind == 4 || entry.kind == 9) && (entry.a == id || entry.b == id);
}

std::span<const MatchEntry>::iterator find_matching_entry(std::span<const MatchEntry> entries,
                                                          std::int32_t id) {
  return std::find_if(entries.begin(), entries.end(),
                      [id](const MatchEntry& e) { return entry_matches(id, e); });
}

void append_stepped_points(std::int32_t& x, std::int32_t& y, std::int32_t dx, std::int32_t dy,
                           std::vector<SteppedPoint>& list, std::int32_t count,
                           std::uint8_t value) {
  for (std::int32_t i = 0; i < count; ++i) {
    list.push_back({x, y, value});
    x = add32(x, dx);
    y = add32(y, dy);
  }
}

std::int32_t sum_of_squares(std::int32_t a, std::int32_t b) {
  const auto ua = static_cast<std::uint32_t>(a);
  const auto ub = static_cast<std::uint32_t>(b);
  return static_cast<std::int32_t>(ua * ua + ub * ub);
}

bool item_has_type(const game::ItemTables& items, const game::Item& item, std::string_view type) {
  const game::BaseItem* base = items.find_base_item(item.code);
  return base != nullptr && game::item_is_type(items, base->type, type);
}

std::vector<StatPair> collect_stat_pairs(std::span<const std::int32_t> ids,
                                         std::span<const std::int32_t> values,
                                         std::int32_t minimum) {
  std::vector<StatPair> out;
  const auto put = [&out](std::int32_t stat, std::int32_t value) {
    const auto it =
        std::find_if(out.begin(), out.end(), [stat](const StatPair& p) { return p.stat == stat; });
    if (it != out.end()) {
      it->value = value;
    } else {
      out.push_back({stat, value});
    }
  };
  const std::size_t n = std::min(ids.size(), values.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t id = ids[i];
    std::int32_t value = values[i];
    if (value == 0 || id <= 0) continue;
    if (id == 67 || id == 68) value = std::max(value, minimum);
    put(id, value);
    if (id == 68) put(69, value);
  }
  return out;
}

std::int32_t percent_life_left(std::int32_t life, std::int32_t max_life, std::int32_t percent,
                               std::int32_t floor, std::int32_t threshold, std::int32_t factor) {
  if (life < 256) return -1;
  const std::int32_t whole = life / 256;
  if (threshold != 0 && mul_div(max_life / 256, threshold, 100) >= whole) return -1;
  const std::int32_t k = mul_div(whole, percent, 100);
  const std::int64_t kept = std::int64_t{whole} - k <= 0 ? whole - 1 : k;
  const std::int32_t x = std::max(mul32(kept, 256), floor);
  if (factor >= 0) return x;
  // 100 - factor passes the 32-bit range for the lowest factor: divide in 64
  // bits then.
  const std::int64_t d = std::int64_t{100} - factor;
  if (d > std::numeric_limits<std::int32_t>::max()) return narrow(mul_div_wide(x, 100, d));
  return mul_div(x, 100, static_cast<std::int32_t>(d));
}

std::int64_t regen_step(std::int64_t current, std::int64_t max, std::int32_t type,
                        std::int32_t percent) {
  if (current >= max) return current;
  std::int64_t step = 0;
  switch (type) {
    case 2:
      if (current < 256) return current;
      step = max >> 9;
      break;
    case 6:
      step = max >> 9;
      break;
    case 1:
    case 5:
      step = max >> 8;
      break;
    default:
      if (percent < 1000) return current;
      step = max >> 8;
      break;
  }
  const std::int64_t raised = add_sat(step, mul_sat(step, percent) / 100);
  return std::min(add_sat(current, raised), max);
}

bool overlay_not_running(std::int32_t id, std::span<const RunningOverlay> overlays,
                         std::uint32_t tick, std::int32_t rate, std::int32_t count) {
  if (id < 1) return false;
  if (count <= 0 || rate < 0) return true;
  for (const RunningOverlay& o : overlays) {
    if (o.id != id) continue;
    const std::uint32_t frames = (tick - o.start_tick) / 40u;
    if (static_cast<std::uint32_t>(rate) * frames / 16u < static_cast<std::uint32_t>(count)) {
      return false;
    }
  }
  return true;
}

std::int32_t overlay_frame(std::int32_t elapsed, std::int32_t rate, std::int32_t count, bool once) {
  if (count <= 0 || rate < 0) return -1;
  const std::int64_t frames = elapsed / 40;
  const std::int64_t e = std::int64_t{rate} * frames / 16;
  if (once) return e >= count ? -1 : narrow(e);
  if (std::int64_t{count} * 16 >= rate) return narrow(e % count);
  const std::int64_t late = frames * (std::int64_t{rate} - std::int64_t{count} * 16) / 16;
  return late < count ? narrow(late) : -1;
}

}  // namespace krv::rules
