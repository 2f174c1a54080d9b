// The skills table with its descriptions, the formula name context, and the compiled formulas
// of the skill and missile rows.
#pragma once

namespace krv::mpq {
class Stack;
}

namespace krv::game {

struct GameData;

// Fills game.skills and compiles the formulas of game.missiles (load_missiles runs first). Logs
// one summary line and one line per formula that does not compile; nothing without Skills rows.
void load_skills(GameData& game, mpq::Stack& stack);

}  // namespace krv::game
