// Timed skill states on monsters: the curse slot, the state list and the two extra slots (the
// charge slot and the timed skill slot), how a state is put on and ended, and the timed slow.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/monsters/monster.hpp"
#include "game/monsters/skill_effect.hpp"

namespace krv::rules {
struct Skill;
}

namespace krv::game {

struct GameData;

// A skill's state name: its "auratargetstate", else its "aurastate"; empty for no skill row.
std::string_view skill_state_name(const GameData& game, std::int32_t skill);

// The curse slot and the two extra slots as effects, and their stores.
SkillEffect curse_slot(const Monster& monster);
void store_curse_slot(Monster& monster, const SkillEffect& effect);
// Slot 0 is the charge slot, slot 1 the timed skill slot.
SkillEffect extra_slot(const Monster& monster, std::int32_t which);
void store_extra_slot(Monster& monster, std::int32_t which, const SkillEffect& effect);

// Puts the effect on the monster: a curse goes to the curse slot, any other state to the entry of
// the same skill or state name, else to the end of the state list. False when refused (a running
// "attract" curse, or the same skill running at a higher level).
bool add_skill_state(const GameData& game, Monster& monster, const SkillEffect& effect,
                     std::uint32_t tick);
// Ends the effect in the slot (think mode back to 0 when it had changed it; a conversion undone)
// and empties the slot.
void clear_skill_effect(const GameData& game, Monster& monster, SkillEffect& slot);
// A state put on by a hero skill; a targetable monster that takes it goes to think mode 10.
void inflict_skill_state(const GameData& game, Monster& monster, std::int32_t skill,
                         std::int32_t level, std::uint32_t end_tick, std::uint32_t tick);
// A 30,000 ms slow of an attacking, non-npc monster; a refresh keeps the movement amount.
void slow_monster(const GameData& game, Monster& monster, std::int32_t amount, std::uint32_t tick);

}  // namespace krv::game
