// A game data record with a few monster classes, round MonLvl percents, unique-mod constants,
// name parts and champion strings, for the monster creation and promotion rules.
#pragma once

#include <cstdint>

#include <string_view>

#include "game/data/game_data.hpp"
#include "game/data/unit_graphics.hpp"

namespace krv::test {

// Class 0: life 10 (a range of one), level 5/10/15, two look slots with choices, two property
// entries, one equipment row; its look is named "Brute" with shape {3, 4, 0x0C01}.
inline constexpr std::int32_t kPlainClass = 0;
// Class 1: Velocity 12 (a fast mod gives 2048 / 12 - 128 = 42), resistances that reach 100 in
// two elements with a +40 each (fire 60, cold 70).
inline constexpr std::int32_t kWalkerClass = 1;
// Class 2: base class 118 (tall), already immune to fire and cold.
inline constexpr std::int32_t kTallClass = 2;
// Classes 311 and 312 draw a variant; class 326 carries trait 14.
inline constexpr std::int32_t kVariantClassA = 311;
inline constexpr std::int32_t kVariantClassB = 312;
inline constexpr std::int32_t kTraitClass = 326;
// Level 3's monster level is 12, 13, 14 by difficulty.
inline constexpr std::int32_t kLevelId = 3;

// MonLvl row L (0..30), every difficulty: AC, TH and DM 100 + 10 L, HP and XP 100 L percent.
// Unique-mod constants: C[1..3] 10 20 30, C[4..6] 100 150 200, C[7..9] 200 250 300, C[10] 50,
// C[11] 40, C[12] 20, C[13] 30, C[14] 25, C[15] 35, C[16 + d] 4 + d, C[19 + d] 8 + d,
// C[22 + d] 12 + d, C[25 + d] 16 + d, C[28 + d] 20 + d, C[31 + d] 40 + d.
// Strings: 11072 "%1 the %0 (%s)", 11087 "Champion", 11084 "Wraith", 3220 "Ghostly"; name
// parts "Grim"/"Vile", "Maw"/"Fang", "the Hungry".
game::GameData make_monster_game();

// Sets the cached COF summary of a unit's mode (a game without archives caches defaults), so
// mode timing reads these values: speed, frame count and action frame (-1 none).
void set_unit_cof(const game::GameData& game, const game::UnitGraphics& unit, std::string_view mode,
                  std::int32_t speed, std::int32_t frames, std::int32_t action_frame);

}  // namespace krv::test
