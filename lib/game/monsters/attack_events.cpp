// The action events of a monster's attack.
#include "game/monsters/attack_events.hpp"

#include "game/data/game_data.hpp"
#include "game/monsters/skill_events.hpp"

namespace krv::game {

const std::vector<SequenceFrame>* current_skill_sequence(const GameData&, const Monster&) {
  return nullptr;
}
bool current_skill_is(const GameData&, const Monster&, std::string_view) { return false; }
std::int32_t count_attack_events(const GameData&, Monster&, bool, std::uint32_t) { return 0; }
bool run_attack_event(const EventStep&) { return false; }
bool monster_attack_events(const EventStep&) { return false; }

}  // namespace krv::game
