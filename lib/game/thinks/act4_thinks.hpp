// The thinks of the act 4 AIs and the endgame bosses: their act-thinks class and one function per
// table row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "game/thinks/act_thinks.hpp"

namespace krv::rules {

// The options Korvan and the Rovo crabs weigh at a decision.
inline constexpr std::size_t kKorvanOptions = 17;
inline constexpr std::size_t kRovoCrabOptions = 16;
using KorvanWeights = std::array<std::int64_t, kKorvanOptions>;
using RovoCrabWeights = std::array<std::int64_t, kRovoCrabOptions>;

// The weights of Korvan's options for a decision with a real target, the anchor at (ax, ay).
KorvanWeights korvan_weights(const ThinkIn& in, std::int32_t ax, std::int32_t ay);
// The weights of the Rovo crab's options for a decision with a real target.
RovoCrabWeights rovo_crab_weights(const ThinkIn& in, std::int32_t ax, std::int32_t ay);

// The first index whose running sum exceeds a draw below the total; one draw only when the total
// is above 0 (else the draw counts as 0). None when no running sum exceeds it.
std::optional<std::int32_t> weighted_option(std::span<const std::int64_t> weights, Rng& rng);

struct Act4Thinks : ActThinks {
  using ActThinks::ActThinks;

  Think vile_mother();
  Think abyss_knight();
  Think oblivion_knight();
  Think megademon();
  Think finger_mage();
  Think regurgitator();
  Think korvan();
  Think rovo_crab();
  Think trapped_soul();
  Think rozir();
  Think uber_rozir();

 private:
  // The anchor point; the own sub-tile, remembered through effect 14, while none is stored.
  std::array<std::int32_t, 2> anchor();
  Think regurgitator_reset();
  Think regurgitator_fetch() const;
  // Steps 2 to 4 of the Rozir decision.
  Think rozir_steps();
  Think korvan_option(std::int32_t option, std::int32_t ax, std::int32_t ay);
  Think rovo_crab_option(std::int32_t option, std::int32_t ax, std::int32_t ay);
};

Think vile_mother_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think vile_dog_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think doom_knight_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think abyss_knight_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think oblivion_knight_think(std::string_view name, const ThinkIn& in, Rng& rng,
                            const FleeHook* flee);
Think megademon_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think finger_mage_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think regurgitator_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think korvan_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think rovo_crab_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think trapped_soul_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think rozir_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think uber_rozir_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);
Think uber_boss_think(std::string_view name, const ThinkIn& in, Rng& rng, const FleeHook* flee);

}  // namespace krv::rules
