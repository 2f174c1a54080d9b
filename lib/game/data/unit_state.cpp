// What a unit of a monster row may be targeted for in its present state.
#include "game/data/unit_state.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kNoMode = 0;
constexpr std::int32_t kDead = 12;

// Base class whose marked units never switch sides.
constexpr std::int32_t kMarkSensitiveBase = 492;

bool no_mode_or_dead(const UnitState& u) { return u.mode == kNoMode || u.mode == kDead; }

}  // namespace

bool MonStatsRow::may_walk_target(const UnitState& unit) const {
  return m_wl && unit.present != 0 && unit.listed == 0 && !no_mode_or_dead(unit) &&
         (unit.kind_flags & 0x20u) == 0;
}

bool MonStatsRow::may_switch_side(const UnitState& unit) const {
  const bool open = unit.listed != 0 || no_mode_or_dead(unit);
  return unit.busy == 0 && m_wl && !boss && switchai && (unit.present != 0 || open) &&
         (unit.kind_flags & 0xAu) == 0 && (base_id != kMarkSensitiveBase || unit.marked == 0);
}

bool MonStatsRow::corpse_selectable(const UnitState& unit) const {
  return unit.mode == kDead && unit.corpse_excluded == 0 && unit.used == 0 && corpse_sel;
}

bool MonStatsRow::corpse_flag_test(const UnitState& unit) const {
  return unit.mode == kDead && unit.used == 0 && corpse_sel && corpse_mark;
}

bool MonStatsRow::corpse_usable(const UnitState& unit) const {
  return unit.corpse_excluded == 0 && corpse_flag_test(unit);
}

bool MonStatsRow::may_revive(const UnitState& unit) const {
  if (!revive) return false;
  if (unit.listed == 0 && !no_mode_or_dead(unit)) return false;
  return corpse_flag_test(unit) && may_switch_side(unit);
}

}  // namespace krv::game
