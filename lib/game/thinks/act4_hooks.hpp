// The AI hooks of the act 4 AIs, and the unit searches they share.
#pragma once

#include <cstdint>

#include "game/monsters/think_context.hpp"

namespace krv::rules {

void vile_mother_think_inputs(game::ThinkContext ctx);
void finger_mage_think_inputs(game::ThinkContext ctx);
void regurgitator_think_inputs(game::ThinkContext ctx);
void abyss_knight_think_inputs(game::ThinkContext ctx);
bool abyss_knight_execute(game::ThinkContext ctx);
void oblivion_knight_think_inputs(game::ThinkContext ctx);
void uber_rozir_think_inputs(game::ThinkContext ctx);

// A monster of the span and its squared sub-tile distance from the deciding one.
struct UnitPick {
  std::int32_t index = -1;  // -1: none found
  std::int32_t distance_sq = kLargestValue;

  friend bool operator==(const UnitPick&, const UnitPick&) = default;
};

// Writes `effect_active`: whether the target carries the state of the row's skill in slot n (0 to
// 7). Nothing is written for a slot naming no skill row; false for a skill without a target state.
void target_has_skill_state(const game::ThinkContext& ctx, std::int32_t n);
// The nearest other living monster of class 310 within the squared radius; the lower index on
// ties.
UnitPick nearest_class_unit(const game::ThinkContext& ctx, std::int64_t radius_sq);
// The nearest other monster whose corpse may be raised, of any class, within the squared radius.
UnitPick nearest_corpse_unit(const game::ThinkContext& ctx, std::int64_t radius_sq);
// The picked point, unit id and squared distance of a found monster; nothing for none.
void set_picked_point(const game::ThinkContext& ctx, const UnitPick& pick);

}  // namespace krv::rules
