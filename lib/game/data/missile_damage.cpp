#include "game/data/missile_damage.hpp"

#include <array>

#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"

namespace krv::game {
namespace {

std::int32_t wrap32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

std::int32_t missile_damage(const GameData& game, const MissilesRow& row, const rules::CalcEnv& env,
                            std::int32_t skill, std::int32_t level, std::int32_t base,
                            const std::array<std::int32_t, 5>& steps,
                            const MissileFormula& formula) {
  std::int32_t d = wrap32(std::int64_t{base} + rules::LevelSteps{steps}.total(level));
  if (!formula.program.empty()) {
    const std::int32_t e = rules::eval_calc(game.skills, formula.program, env, skill, level, 0);
    if (e != 0) d = wrap32(std::int64_t{d} + std::int64_t{e} * d / 100);
  }
  return rules::shift_left_wrapped(d, row.hit_shift);
}

}  // namespace

std::int32_t missile_physical_damage(const GameData& game, const MissilesRow& row,
                                     const rules::CalcEnv& env, std::int32_t skill,
                                     std::int32_t level, int which) {
  const bool low = which == rules::kDamageMin;
  return missile_damage(game, row, env, skill, level, low ? row.min_damage : row.max_damage,
                        low ? row.min_lev_dam : row.max_lev_dam, row.dmg_sym_per_calc);
}

std::int32_t missile_elemental_damage(const GameData& game, const MissilesRow& row,
                                      const rules::CalcEnv& env, std::int32_t skill,
                                      std::int32_t level, int which) {
  const bool low = which == rules::kDamageMin;
  return missile_damage(game, row, env, skill, level, low ? row.e_min : row.e_max,
                        low ? row.min_e_lev : row.max_e_lev, row.e_dmg_sym_per_calc);
}

}  // namespace krv::game
