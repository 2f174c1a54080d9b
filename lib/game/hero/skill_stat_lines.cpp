// The stat lines of a skill slot on a unit.
#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_bonuses.hpp"
#include "game/fight/fight.hpp"

namespace krv::game {

std::vector<rules::StatPair> Fight::skill_stat_lines(const SkillEffect& slot,
                                                     const rules::CalcEnv& env) const {
  std::vector<rules::StatPair> out;
  if (game == nullptr || slot.skill < 0 ||
      static_cast<std::size_t>(slot.skill) >= game->skills.rows.size())
    return out;
  const rules::Skill& row = game->skills.rows[static_cast<std::size_t>(slot.skill)];
  if (row.id != slot.skill) return out;
  if (slot.line == -1) {
    for (std::size_t k = 0; k < row.aurastat.size(); ++k)
      if (row.aurastat[k] >= 0)
        out.push_back({row.aurastat[k], rules::eval_calc(game->skills, row.aurastatcalc[k], env,
                                                         row.id, slot.level, 0)});
    return out;
  }
  for (const auto& [stat, value] : rules::special_aura_stats(slot.line, row.param[6]))
    out.push_back({stat, value});
  return out;
}

}  // namespace krv::game
