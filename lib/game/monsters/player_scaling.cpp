// Bonus percents by player count and the 1/4096 fraction of a life in 1/256 units.
#include "game/monsters/player_scaling.hpp"

#include <array>

namespace krv::rules {

namespace {

constexpr std::array<std::int32_t, 9> kBonusByPlayers = {0, 0, 50, 100, 150, 200, 250, 300, 350};

}  // namespace

std::int32_t player_count_bonus(std::int32_t players) {
  if (players < 0) return 0;
  if (players <= 8) return kBonusByPlayers[static_cast<std::size_t>(players)];
  return static_cast<std::int32_t>(std::int64_t{50} * players - 100);
}

std::int32_t player_count_exp_bonus(std::int32_t players) {
  if (players <= 8) return player_count_bonus(players);
  return static_cast<std::int32_t>(std::int64_t{10} * players + 260);
}

std::int32_t mul_fraction_4096(std::int32_t a, std::int32_t b) {
  if (b < 1 || b > 4095) return 0;
  // a x 256 wraps in 32 bits; the product is formed unsigned so the wrap stays defined.
  const auto c = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << 8);
  const auto ub = static_cast<std::uint32_t>(b);
  if (static_cast<std::int64_t>(0x7FFFFFFFu / ub) >= c) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(c) * ub) >> 12;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(c >> 12) * ub);
}

}  // namespace krv::rules
