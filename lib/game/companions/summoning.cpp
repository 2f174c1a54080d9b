// Summoning: the skill lookup by name.
#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"

namespace krv::game {

const rules::Skill* Fight::skill_by_name(std::string_view name) const {
  if (game == nullptr || name.empty()) return nullptr;
  // An exact key first; else, among keys equal ignoring ASCII case, the lowest row, so the answer
  // does not hang on the hash index's order.
  const std::int32_t row = rules::find_name_id(game->skills.name_index, name);
  if (row < 0 || static_cast<std::size_t>(row) >= game->skills.rows.size()) return nullptr;
  return &game->skills.rows[static_cast<std::size_t>(row)];
}

// Least bodies until the pets' own rules land: a skill summons when it names a monster to
// summon, and the summoning itself makes nothing yet.
bool Fight::skill_summons(const rules::Skill& skill) const { return !skill.summon.empty(); }

void Fight::summon(const rules::Skill& /*skill*/, std::int32_t /*level*/, float /*x*/,
                   float /*y*/, std::uint32_t /*tick*/) {}

}  // namespace krv::game
