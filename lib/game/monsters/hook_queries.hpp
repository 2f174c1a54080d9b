// What the AI hooks ask about the monsters around the deciding one: the nearby-units query with
// its pickers, the corpse test and the free-spot test. No draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/monsters/think_context.hpp"

namespace krv::game {

// Tests one monster of the context's span (by index).
using UnitPredicate = std::function<bool(std::size_t index, const Monster& m)>;

// Indices of the span's monsters that pass, room by room in the order of the rooms around the
// deciding monster (own level only): within a room the latest to enter first, equal entries the
// higher index first. A monster of another level is never listed.
std::vector<std::int32_t> nearby_units(const ThinkContext& ctx, const UnitPredicate& pass);

// The first nearby live free monster of base class 492 on side 0 whose AI variable 1 is -1,
// within r of the own sub-tile; -1 for none.
std::int32_t think_pick_free_kin(const ThinkContext& ctx, std::int32_t r);
// The first nearby raisable corpse of a corpse-selectable row within 10 sub-tiles; -1 for none.
std::int32_t think_pick_corpse(const ThinkContext& ctx);
// The first nearby other hostile target within a gap of 25; -1 for none.
std::int32_t think_pick_close_unit(const ThinkContext& ctx);
// The first nearby other live monster of the base class on the deciding monster's side, not held
// by a timed skill of do-function 131; -1 for none (always for a neutral monster).
std::int32_t think_pick_same_kind(const ThinkContext& ctx, std::int32_t base_id);
// The test of think_pick_same_kind for one monster of the span.
bool is_same_kind(const ThinkContext& ctx, std::size_t index, const Monster& m,
                  std::int32_t base_id);

// True when the monster's own spot is free of collision mask 0x3C01 for its shape and of units.
bool spot_free_for(const ThinkContext& ctx, const Monster& m);

// The sub-tile of a monster's position.
SubtilePoint monster_subtile(const Monster& m);

// A sub-tile's offset from the deciding monster's own, in 64 bits: far units give the same
// answers inside a level and their squares never overflow.
struct UnitOffset {
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  std::int64_t squared() const { return dx * dx + dy * dy; }
};
UnitOffset offset_from_self(const ThinkContext& ctx, std::int32_t x, std::int32_t y);
UnitOffset offset_from_self(const ThinkContext& ctx, const Monster& m);

}  // namespace krv::game
