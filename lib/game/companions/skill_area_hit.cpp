// The skill area hit the companions' timed skills and the hero's area skills share.
#include <algorithm>

#include "game/companions/pet_time.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/missile_common.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

namespace {

// Target flags of an area hit whose row names none.
constexpr std::int32_t kDefaultAreaFilter = 1411;

}  // namespace

void Fight::skill_area_hit(const rules::Skill& skill, std::int32_t level, float x, float y,
                           const rules::Fighter& attacker, bool counted, std::int32_t source,
                           rules::Rng& gen, std::uint32_t tick) {
  const Level* current = this->level();
  if (game == nullptr || (current != nullptr && rules::is_town_level(current->id))) return;
  const rules::CalcEnv env = calc_env();
  std::int32_t radius = rules::eval_calc(game->skills, skill.prgcalc[0], env, skill.id, level, 0);
  if (radius == 0) radius = calc_skill(skill, skill.aurarangecalc, level);
  const std::int32_t lo = game->skills.physical_damage(skill, env, level, rules::kDamageMin, 0);
  const std::int32_t hi = game->skills.physical_damage(skill, env, level, rules::kDamageMax, 0);
  // The roll is made off town even when nothing stands in reach.
  std::int32_t damage = lo;
  if (hi > lo) {
    const auto span = static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo);
    damage = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(lo) +
        gen.below(static_cast<std::int32_t>(std::min<std::uint32_t>(span, 0x7FFFFFFFu))));
  }
  if (radius <= 0) return;
  rules::DamageSpec spec;
  spec.kick = (skill.result_flags & 1) != 0 ? 1 : 0;
  spec.knockback = (skill.result_flags & 8) != 0 ? 1 : 0;
  spec.rating_percent =
      (skill.result_flags & 1) == 0 ? game->skills.attack_rating(skill, env, level, 0) : 0;
  spec.hit_flags = skill.hit_class;
  spec.factor = skill.src_dam;
  spec.extra_min = damage;
  spec.extra_max = damage;
  const std::int32_t filter = skill.aurafilter != 0 ? skill.aurafilter : kDefaultAreaFilter;
  const std::int32_t cx = missile_detail::subtile(x);
  const std::int32_t cy = missile_detail::subtile(y);
  const std::int32_t attacker_level =
      current_hero != nullptr ? saturate_int32(current_hero->character.sheet[12]) : 0;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    Monster& m = monsters[i];
    const auto dx = static_cast<std::int32_t>(static_cast<std::uint32_t>(m.motion.x >> 16) -
                                              static_cast<std::uint32_t>(cx));
    const auto dy = static_cast<std::int32_t>(static_cast<std::uint32_t>(m.motion.y >> 16) -
                                              static_cast<std::uint32_t>(cy));
    if (!rules::within_radius(dx, dy, radius) || !may_target(filter, m, x, y, m.side == 2)) {
      continue;
    }
    const rules::HitResult hit = rules::fighter_attack_result(
        attacker, monster_stats(i, true, tick), attacker_level, gen, spec, nullptr, &m.rng);
    hit_monster(i, hit, counted, tick, source);
  }
}

}  // namespace krv::game
