// Animation frames at a rate and speed bonus, and whether a hit interrupts its
// target.
#include "game/monsters/frame_rates.hpp"

#include <algorithm>
#include <limits>

#include "game/monsters/internal/fight_math.hpp"

namespace krv::rules {

using internal::narrow;

namespace {

constexpr std::int64_t kMaxRate = 32767;

// A rate used as a divisor: at least 1.
std::int64_t divisor(std::int64_t r) { return std::max<std::int64_t>(r, 1); }

std::int32_t saturated_frames(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t frames_left(std::int32_t frames, std::int32_t done, std::int32_t rate) {
  const std::int64_t r = std::max(rate, 1);
  const std::int64_t x = (r + (static_cast<std::int64_t>(frames) - done) * 256 - 1) / r;
  return x < 2 ? 1 : saturated_frames(x);
}

std::int32_t speed_rate(std::int32_t speed, std::int32_t rate) {
  const auto percent = static_cast<std::uint32_t>(diminished(rate) + 50);
  const std::uint32_t s = static_cast<std::uint32_t>(speed) * percent / 100u;
  return static_cast<std::int32_t>(std::min<std::uint32_t>(s, 32767u));
}

std::int32_t frames_for_speed(std::int32_t frames, std::int32_t speed, std::int32_t rate) {
  const std::int32_t d = speed_rate(speed, rate);
  if (d <= 0) return 1;
  if (frames <= 0) return 2;
  const std::int64_t x = (static_cast<std::int64_t>(frames) * 256 - 1) / d;
  return x <= 0 ? 2 : saturated_frames(x + 1);
}

std::int32_t anim_rate(std::int32_t rate, std::int32_t bonus, std::int32_t removed,
                       std::int32_t added) {
  const std::int64_t b =
      std::clamp<std::int64_t>(std::int64_t{added} + diminished(bonus) - removed, -85, 75);
  return narrow(std::max<std::int64_t>(std::int64_t{rate} * (b + 100) / 100, 1));
}

std::int32_t mode_frames_left(std::int32_t length, std::int32_t rate, std::int32_t bonus,
                              std::int32_t removed, std::int32_t added, std::int32_t done) {
  return frames_left(length, done, anim_rate(rate, bonus, removed, added));
}

std::int32_t half_or_full_rate(std::int32_t rate, std::int32_t bonus, bool full) {
  const std::int64_t percent = (full ? 100 : 50) + diminished(bonus);
  return narrow(std::max<std::int64_t>(std::int64_t{rate} * percent / 100, 1));
}

std::int32_t frames_at_half_or_full_rate(std::int32_t length, std::int32_t rate, std::int32_t bonus,
                                         bool full) {
  if (length <= 0) return 2;
  // half_or_full_rate may wrap to a negative word; the division stays defined
  // either way.
  const std::int64_t r = half_or_full_rate(rate, bonus, full);
  const std::int64_t x = (std::int64_t{length} * 256 - 1) / r;
  return x <= 0 ? 2 : narrow(x + 1);
}

std::int32_t capped_rate(std::int32_t rate, std::int32_t bonus) {
  const std::int64_t percent = std::min<std::int64_t>(diminished(bonus) + 100, 175);
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{rate} * percent / 100, 0, kMaxRate));
}

std::int32_t frames_at_rate(std::int32_t length, std::int32_t rate, std::int32_t bonus) {
  const std::int64_t r = divisor(capped_rate(rate, bonus));
  return narrow(std::max<std::int64_t>(std::int64_t{length} * 256 + r - 1, 0) / r);
}

std::int32_t frames_to_reach(std::int32_t length, std::int32_t rate, std::int32_t bonus) {
  if (length <= 0) return 0;
  const std::int64_t r = divisor(capped_rate(rate, bonus));
  return narrow((std::int64_t{length} * 256 + r - 1) / r);
}

std::int32_t frames_before(std::int32_t length, std::int32_t rate, std::int32_t bonus) {
  if (length <= 0) return 0;
  const std::int64_t r = divisor(capped_rate(rate, bonus));
  return narrow(std::max<std::int64_t>((std::int64_t{length} * 256 + r - 1) / r - 1, 1));
}

std::int32_t scaled_frame_count(std::int32_t length, std::int32_t rate, std::int32_t limit) {
  if (length <= 0 || rate <= 0 || limit <= 0) return 0;
  const auto r = static_cast<std::uint32_t>(rate);
  const std::uint32_t frames = (static_cast<std::uint32_t>(length) * 256u - 1u) / r;
  return static_cast<std::int32_t>(r * std::min(frames, static_cast<std::uint32_t>(limit)) / 256u);
}

std::int32_t frame_count_if_before(std::int32_t length, std::int32_t rate, std::int32_t limit,
                                   std::int32_t end) {
  if (std::int64_t{limit} + 1 < end) return scaled_frame_count(length, rate, limit);
  return -1;
}

std::int32_t boosted_rate(bool flag, std::int32_t value) {
  const std::int64_t v = std::max<std::int64_t>(value, 25) * (flag ? 101 : 213) / 100;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, kMaxRate));
}

std::int32_t duration_at_rate(std::int32_t length, std::int32_t bonus) {
  if (length <= 0 || bonus <= 0) return std::max(length, 0);
  const std::int64_t b = diminished(bonus) * 256 / 100;
  return narrow((b + std::int64_t{length} * 256 + 255) / (b + 256));
}

std::int32_t scaled_down_value(std::int32_t a, std::int32_t b, std::int32_t c) {
  // The product is the game's 32-bit word; its percent is then taken in 64
  // bits.
  const std::int64_t x = narrow(std::int64_t{a} * ((std::int64_t{b} / 10) * 2 + 2));
  return narrow(std::max<std::int64_t>(x - x * c / 100, 1));
}

std::int32_t cast_frame_offset(bool flag, std::string_view mode) {
  return flag && mode != "SC" ? -30 : 0;
}

std::int32_t hit_recovery_divisor(std::int32_t kind) {
  switch (kind) {
    case 2:
    case 6:
    case 10:
    case 11:
      return 8;
    case 4:
    case 8:
      return 32;
    case 5:
      return 64;
    default:
      return 16;
  }
}

bool hit_recovery_roll(std::int32_t life, std::int32_t damage, std::int32_t kind, bool is_player,
                       Rng& rng) {
  if (damage <= 255) return false;
  const std::int32_t d = is_player ? 16 : hit_recovery_divisor(kind);
  if (damage < life / d) return false;
  if (damage < life / (d / 2) && (rng.next() & 1u) == 0) return false;
  if (damage >= life / (d / 4)) return true;
  return (rng.next() & 3u) != 0;
}

bool any_hit_recovers(std::span<const QueuedHit> hits, std::int32_t life, Rng& rng) {
  bool any = false;
  for (const QueuedHit& hit : hits) {
    if (hit.has_hit == 0) continue;
    const std::int32_t damage = narrow(std::int64_t{hit.damage} * 256 + hit.fraction);
    any = hit_recovery_roll(life, damage, hit.kind, hit.pending_effects != 0, rng) || any;
  }
  return any;
}

}  // namespace krv::rules
