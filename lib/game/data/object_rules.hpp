// The random state an object is made with: a chest's trap, lock and seed, a shrine's row, the
// variant of objects 574 to 579 and the amount of a gold pile.
#pragma once

#include <cstdint>
#include <span>

#include "game/data/records.hpp"
#include "game/data/rng.hpp"

namespace krv::game {

struct ChestState {
  std::int32_t trap = 0;  // 0 none, 1 to 8 the trap kind
  bool locked = false;
  std::int32_t seed = 1;  // 1 to 65534

  friend bool operator==(const ChestState&, const ChestState&) = default;
};

// One draw for the trap and one more when trapped, one for the lock when lockable, one for the
// seed. The chances grow with the level: level / 8 + 5 percent trapped, level / 2 + 8 locked.
ChestState roll_chest_state(std::int32_t level, bool lockable, rules::Rng& rng);

// The trap draw of roll_chest_state alone: 0, or 1 to 8.
std::int32_t roll_chest_trap(std::int32_t level, rules::Rng& rng);

// A row index of the shrine rows for an object's shrine type in a level; 0 with fewer than two
// rows or when no row has the type's effect class.
std::int32_t pick_shrine(std::span<const ShrineRow> rows, std::int32_t type, std::int32_t level,
                         rules::Rng& rng);

// The variant of objects 574 to 579 (a result of 4 or 5 reads 2); -1 without a draw for other
// objects, and no draw where the id's range is empty.
std::int32_t random_object_variant(std::int32_t object_id, rules::Rng& rng);

// A gold pile for a level: a + a draw below 5a (a = level, at least 1; no draw when 5a wraps
// below 1), at least 1, scaled by a multiplier in 1/256 when it is not 0. Wraps in 32 bits.
std::int32_t roll_gold_amount(std::int32_t level, std::int32_t multiplier, rules::Rng& rng);

}  // namespace krv::game
