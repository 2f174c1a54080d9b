// Animation frames at a rate and speed bonus, and whether a hit interrupts its
// target.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/data/rng.hpp"
#include "game/monsters/damage_reduction.hpp"

namespace krv::rules {

// A speed bonus with diminishing returns: v x k / (v + k), truncating; 0 and -k
// stay as they are (nothing to gain, and no division by zero).
constexpr std::int64_t diminished(std::int64_t v, std::int64_t k = 120) {
  if (v == 0 || v == -k) return v;
  return v * k / (v + k);
}

// Frames to play the rest of an animation at a rate: ceil((frames - done) * 256
// / rate), at least 1. A rate below 1 counts as 1.
std::int32_t frames_left(std::int32_t frames, std::int32_t done, std::int32_t rate);

// The effective speed of an animation at a recovery rate: speed * (diminished
// rate + 50) / 100 in unsigned 32 bits, capped at 32767.
std::int32_t speed_rate(std::int32_t speed, std::int32_t rate);

// Frames of an animation at a speed and recovery rate: 1 for no effective
// speed, 2 for no frames, else max(1, (frames * 256 - 1) / effective speed)
// + 1.
std::int32_t frames_for_speed(std::int32_t frames, std::int32_t speed, std::int32_t rate);

// The rate raised by the diminished bonus plus added less removed (held to
// -85..75 percent); at least 1.
std::int32_t anim_rate(std::int32_t rate, std::int32_t bonus, std::int32_t removed,
                       std::int32_t added);
// frames_left of the rest of an animation at anim_rate.
std::int32_t mode_frames_left(std::int32_t length, std::int32_t rate, std::int32_t bonus,
                              std::int32_t removed, std::int32_t added, std::int32_t done);
// The rate at full or half speed raised by the diminished bonus; at least 1.
std::int32_t half_or_full_rate(std::int32_t rate, std::int32_t bonus, bool full);
// Frames of an animation at half_or_full_rate: 2 for no length, else at
// least 2.
std::int32_t frames_at_half_or_full_rate(std::int32_t length, std::int32_t rate, std::int32_t bonus,
                                         bool full);
// The rate raised by the diminished bonus up to 175 percent, held to 0..32767.
std::int32_t capped_rate(std::int32_t rate, std::int32_t bonus);
// Frames to run the length at capped_rate (1 when that is not above 0),
// rounding up; 0 or more.
std::int32_t frames_at_rate(std::int32_t length, std::int32_t rate, std::int32_t bonus);
// Frames to reach the length at capped_rate; 0 for no length.
std::int32_t frames_to_reach(std::int32_t length, std::int32_t rate, std::int32_t bonus);
// One frame less than frames_to_reach, at least 1; 0 for no length.
std::int32_t frames_before(std::int32_t length, std::int32_t rate, std::int32_t bonus);
// rate x min(frames at the rate, limit) / 256 in unsigned arithmetic; 0 when
// any input is 0 or less.
std::int32_t scaled_frame_count(std::int32_t length, std::int32_t rate, std::int32_t limit);
// scaled_frame_count when limit + 1 is before end; -1 otherwise.
std::int32_t frame_count_if_before(std::int32_t length, std::int32_t rate, std::int32_t limit,
                                   std::int32_t end);
// At least 25, raised to 101 percent with the flag or 213 percent without; held
// to 0..32767.
std::int32_t boosted_rate(bool flag, std::int32_t value);
// The length shortened by a positive speed bonus, rounding up; the length (at
// least 0) without.
std::int32_t duration_at_rate(std::int32_t length, std::int32_t bonus);
// a x ((b / 10) x 2 + 2) less c percent of it; at least 1.
std::int32_t scaled_down_value(std::int32_t a, std::int32_t b, std::int32_t c);
// -30 when the flag is set and the mode is not "SC"; else 0.
std::int32_t cast_frame_offset(bool flag, std::string_view mode);

// The life divisor of a unit kind's hit recovery: 8, 16, 32 or 64.
std::int32_t hit_recovery_divisor(std::int32_t kind);
// Whether a hit of damage (1/256) interrupts a unit of life (1/256): never
// below one point or below life / d; chance 3/8 up to life / (d / 2) (two
// draws), 3/4 up to life / (d / 4) (one draw), always above. A player takes d
// = 16.
bool hit_recovery_roll(std::int32_t life, std::int32_t damage, std::int32_t kind, bool is_player,
                       Rng& rng);
// hit_recovery_roll for every queued hit that landed, in order and without
// stopping early; true when any interrupts. The entry's pending-effects byte
// stands for the player flag.
bool any_hit_recovers(std::span<const QueuedHit> hits, std::int32_t life, Rng& rng);

}  // namespace krv::rules
