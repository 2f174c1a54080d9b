// The skill area hit the companions' skills and the hero's bladeshield share. The pets' skill
// actions complete it; until then it is the plain rule: nothing in town, else every monster
// within the skill's radius that its target flags accept takes the attacker's hit.
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/missile_common.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

void Fight::skill_area_hit(const rules::Skill& skill, std::int32_t level, float x, float y,
                           const rules::Fighter& attacker, bool counted, std::int32_t source,
                           rules::Rng& gen, std::uint32_t tick) {
  const Level* current = this->level();
  if (game == nullptr || (current != nullptr && rules::is_town_level(current->id))) return;
  const std::int32_t radius = calc_skill(skill, skill.aurarangecalc, level);
  if (radius <= 0) return;
  rules::DamageSpec spec;
  skill_hit_values(spec, skill, level, calc_env(), false);
  const std::int32_t cx = missile_detail::subtile(x);
  const std::int32_t cy = missile_detail::subtile(y);
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Monster& m = monsters[i];
    const auto dx = static_cast<std::int32_t>(static_cast<std::uint32_t>(m.motion.x >> 16) -
                                              static_cast<std::uint32_t>(cx));
    const auto dy = static_cast<std::int32_t>(static_cast<std::uint32_t>(m.motion.y >> 16) -
                                              static_cast<std::uint32_t>(cy));
    if (!rules::within_radius(dx, dy, radius) || !skill_may_target(skill, m, x, y, false)) continue;
    const rules::HitResult hit = rules::fighter_attack_result(
        attacker, monster_stats_for_hit(i), level, gen, spec, nullptr, nullptr);
    hit_monster(i, hit, counted, tick, source);
  }
}

}  // namespace krv::game
