// The totem's think and the small operations on minion skills.
#pragma once

#include <cstdint>

#include "game/companions/minion_think.hpp"

namespace krv::game {

// The totem: steps back from a near foe, warps or keeps up with a far hero,
// else follows or idles 25 frames.
void think_totem(MinionThink& think);

// The row's "charclass" as 0-6 ("ama" to "ass"); 7 without a row or for any
// other text.
std::int32_t skill_class_index(const rules::Skill* row);

// Whether a skill may be used by the minion: not the skill that summons its own
// type nor one of its summoning skill's pet type. False without a row.
bool skill_meets_pet(const rules::Skill* row, const MonStatsRow* minion_row,
                     const rules::Skill* summoning_row);

// The level a shadow uses a hero skill at: max(1, third think value / 3 + hero
// level / 2).
std::int32_t shadow_skill_level(const Fight& fight, const Fight::Hero::Pet& pet, std::int32_t id);

}  // namespace krv::game
