// Small tests the minion thinks use to judge skills, targets and neighbours.
#pragma once

#include <cstdint>

namespace krv::game {

// Whether a minion may use a skill now. level_and_source packs the skill level in its low 32 bits
// and the from-aura flag in the byte above.
bool pet_may_act(bool fits, std::int32_t aitype, bool in_reach, bool foe_present, bool state_held,
                 bool target_carries, bool progressive, std::uint64_t level_and_source);

// Whether a monster is worth singling out: a live, killable, non-NPC boss, arch evil or ranked one.
bool is_special_target(bool base, bool dead, bool npc, bool killable, bool boss, bool archevil,
                       bool ranked);

}  // namespace krv::game
