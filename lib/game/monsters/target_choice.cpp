// Which foe a monster picks: the candidate entries of the target choice and the
// selection over them.
#include "game/monsters/target_choice.hpp"

#include "game/data/game_data.hpp"
#include "game/data/unit_state.hpp"
#include "game/monsters/monster.hpp"

namespace krv::rules {

// Finds none until the target choice itself is built.
SpecialCandidatePick nearest_special_candidate(std::span<const TargetCandidate> /*candidates*/,
                                               std::int32_t bound, bool /*path_check*/) {
  SpecialCandidatePick pick;
  pick.distance = bound;
  return pick;
}

}  // namespace krv::rules

namespace krv::game {

// Only the row's test on the monster's own state so far; the kind flags and the state-38 mark
// come with the target choice.
bool monster_targetable(const GameData& game, const Monster& monster) {
  if (monster.class_id < 0 || static_cast<std::size_t>(monster.class_id) >= game.mon_stats.size()) {
    return false;
  }
  UnitState unit;
  unit.mode = monster.alive() ? 1 : 12;
  unit.present = monster.alive() ? 1 : 0;
  unit.busy = (monster.leaping || monster.attached) ? 1 : 0;
  return game.mon_stats[static_cast<std::size_t>(monster.class_id)].may_switch_side(unit);
}

}  // namespace krv::game
