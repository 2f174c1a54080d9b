// What operating a freshly populated object gives: loot rolls by its operate function, fixed codes,
// and whether it stays shut.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/rng.hpp"
#include "game/data/unit_graphics.hpp"
#include "game/items/treasure.hpp"

namespace krv::game {

struct ObjectContents {
  bool open = true;
  // Set by the operate functions that roll it; the contents do not depend on it.
  bool flag = false;
  // Fixed item codes added besides the treasure-class drops.
  std::vector<std::string> codes;
};

// What every treasure-class roll of one object reads: the rolls draw on the unit's own generator
// (`chest_rng`) and append to `drops`.
struct ObjectRollContext {
  const GameData& game;
  std::string treasure_class;
  UnitGraphics& unit;
  std::vector<rules::Drop>& drops;
};

// Object 397's operate function 4 rolls by its own bands.
inline constexpr std::int32_t kBandedChestObject = 397;

// The contents of an object of operate function 1, 3, 4, 5, 14 or 26; any other function gives the
// start value without a draw. `rng` is the population's region generator; every roll draws on the
// unit's own generator instead.
ObjectContents roll_object_contents(std::int32_t operate_fn, std::int32_t object_id, bool locked,
                                    bool bonus, rules::Rng& rng, const ObjectRollContext& context);

}  // namespace krv::game
