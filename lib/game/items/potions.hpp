// The item side of healing: found potion codes, potion amounts, merged effects and regeneration.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/data/rng.hpp"

namespace krv::game {

// The potion an area yields: mana when roll < mana_chance, else rejuvenation when roll <
// mana_chance + rejuvenation_chance, else healing; the row is the act (by level id) + 5 x the
// difficulty clamped to 0..2.
std::string_view potion_code_for(std::int32_t level_id, std::int32_t difficulty, std::int32_t roll,
                                 std::int32_t mana_chance, std::int32_t rejuvenation_chance);

// The amount scaled for the class (-1: a unit without a class, the mercenary).
std::int64_t potion_class_factor(std::int64_t amount, std::int32_t class_index, bool healing);

// The amount in 1/256 points after the class factor, doubled on a roll when double_chance > 0
// (two draws); saturated to 32 bits.
std::int32_t potion_heal_amount(std::int32_t amount, std::int32_t class_index, bool healing,
                                std::int32_t double_chance, rules::Rng& rng);

// The rate of a new effect merged with one still running; 0 when no time is left.
std::int32_t merge_heal_rate(std::int32_t rate, std::int32_t remaining, std::int32_t amount,
                             std::int32_t duration);

// base when off; else base + max(maximum / (period x 25), 1) raised by the bonus percent (period
// 0 divides by 7500). Saturated to 32 bits.
std::int32_t regen_rate(std::int32_t maximum, std::int32_t period, std::int32_t bonus_percent,
                        std::int32_t base, bool off);

}  // namespace krv::game
