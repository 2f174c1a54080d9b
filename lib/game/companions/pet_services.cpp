// Pet services the missile rules call. The pet rules fill in the summons; until then a summons
// makes no pet.
#include "game/fight/fight.hpp"

namespace krv::game {

void Fight::summon_walking_to(const rules::Skill& /*skill*/, std::int32_t /*level*/, float /*x*/,
                              float /*y*/, float /*to_x*/, float /*to_y*/,
                              std::int32_t /*monster_level*/, std::uint32_t /*tick*/) {}

Fight::Hero::Pet* Fight::make_minion(const rules::Skill& /*skill*/, std::int32_t /*monster_class*/,
                                     std::int32_t /*level*/, const rules::CalcEnv& /*env*/,
                                     float /*x*/, float /*y*/, std::uint32_t /*tick*/,
                                     std::int32_t /*slot*/) {
  return nullptr;
}

}  // namespace krv::game
