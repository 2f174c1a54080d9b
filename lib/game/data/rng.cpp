#include "game/data/rng.hpp"

namespace krv::rules {

namespace {

// Differences wrap in unsigned arithmetic and are then read as signed, as the game does.
std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t wrap_add(std::int32_t a, std::uint32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + b);
}

}  // namespace

std::uint32_t Rng::below(std::int32_t n) {
  if (n <= 0) return 0;
  return reduce_draw(next(), static_cast<std::uint32_t>(n));
}

std::int32_t Rng::range(std::int32_t lo, std::int32_t hi) {
  if (lo >= hi) return lo;
  return roll_range(lo, hi, *this);
}

std::int32_t Rng::between(std::int32_t lo, std::int32_t hi) {
  if (hi <= lo) return lo;
  const std::int32_t count = wrap_add(wrap_sub(hi, lo), 1);
  if (count < 1) return lo;
  return wrap_add(lo, reduce_draw(next(), static_cast<std::uint32_t>(count)));
}

std::int32_t roll_range(std::int32_t lo, std::int32_t hi, Rng& rng) {
  const std::int32_t span = wrap_sub(hi, lo);
  if (span < 1) return lo;
  return wrap_add(lo, reduce_draw(rng.next(), static_cast<std::uint32_t>(span)));
}

bool roll_chance(std::int32_t percent, Rng& rng) {
  if (percent <= 0) return false;
  return rng.next() % 100 < static_cast<std::uint32_t>(percent);
}

Rng act_rng(std::uint32_t seed) {
  Rng rng(seed);
  rng.next();
  return rng;
}

Rng level_rng(std::uint32_t seed, std::int32_t level) {
  Rng first(seed);
  return Rng(first.next() + static_cast<std::uint32_t>(level));
}

Rng second_draw_rng(std::uint32_t seed) {
  Rng rng(seed);
  rng.next();
  return Rng(rng.next());
}

}  // namespace krv::rules
