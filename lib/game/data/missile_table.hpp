// The missiles the simulation can launch, chosen from the missiles table and linked to their
// sub-missiles, and the missile each weapon shoots.
#pragma once

namespace krv::mpq {
class Stack;
}

namespace krv::game {

struct GameData;

// Fills missiles and weapon_missiles from "Missiles", "Skills", "SkillDesc" and "weapons", with
// mon_stats and sound_ids as they stand. Formula texts are kept uncompiled. Missing tables read
// as empty; nothing is logged.
void load_missiles(GameData& game, mpq::Stack& stack);

}  // namespace krv::game
