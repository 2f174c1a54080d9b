// Damage descriptions of skills, the generators behind sources and the small services of hits.
#include <algorithm>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_damage.hpp"

namespace krv::game {

namespace {}  // namespace

rules::DamageSpec& Fight::skill_hit_values(rules::DamageSpec& out, const rules::Skill& s,
                                           std::int32_t level, const rules::CalcEnv& env,
                                           bool running_skills) const {
  out = rules::DamageSpec{};
  if (game == nullptr) return out;
  const Skills& skills = game->skills;
  auto calc = [&](std::size_t n) {
    return rules::eval_calc(skills, s.calc[n - 1], env, s.id, level, 0);
  };
  const std::int32_t st = s.srvstfunc;
  const std::int32_t dofunc = s.srvdofunc;
  const bool knocks = (s.result_flags & 8) != 0;
  out.rating_percent = skills.attack_rating(s, env, level, 0);
  out.hit_flags = s.hit_class;
  if (st == 23) return out;
  if (st == 27) {
    out.skill = 1;
    return out;
  }
  if (st == 24 || dofunc == 52) {
    out.skill = 1;
    out.damage_percent =
        level <= 0 ? 0
                   : static_cast<std::int32_t>(static_cast<std::uint32_t>(s.param[0]) +
                                               (static_cast<std::uint32_t>(level) - 1u) *
                                                   static_cast<std::uint32_t>(s.param[1]));
    out.extra_min = skills.physical_damage(s, env, level, rules::kDamageMin, 0);
    out.extra_max = skills.physical_damage(s, env, level, rules::kDamageMax, 0);
    return out;
  }
  if (dofunc == 150) {
    out.rating_percent = 0;
    out.timed_own_damage = 1;
    if (running_skills && current_hero != nullptr) {
      for (const TimedSkill& t : current_hero->timed_skills) {
        const rules::Skill* row = game->skills.get(t.skill);
        if (row == nullptr || !row->deals_own_damage()) continue;
        out.extra_min = skills.physical_damage(*row, env, t.level, rules::kDamageMin, 0);
        out.extra_max = skills.physical_damage(*row, env, t.level, rules::kDamageMax, 0);
      }
    }
    out.damage_percent = calc(1);
    out.element_part.length = calc(2);
    out.knockback = knocks ? 1 : 0;
    return out;
  }
  bool element = false;
  if (dofunc == 13) {
    out.damage_percent = calc(2);
    if (s.e_type > 4 || s.e_type < 0) return out;
    element = true;
  } else if (st == 29) {
    out.damage_percent = calc(1);
    out.factor = s.src_dam;
    out.knockback = knocks ? 1 : 0;
    return out;
  } else if (st == 35) {
    out.stance_values = {calc(1), calc(2), calc(3), skills.element_length(s, env, level, 0)};
    return out;
  }
  if (!element) {
    if (st == 6) out.rating_percent = 0;
    out.damage_percent = calc(1);
    if (st == 32 || dofunc == 70) out.flat_physical = calc(2);
    out.factor = s.src_dam;
    out.knockback = ((st != 6 && knocks) || dofunc == 67 || dofunc == 78) ? 1 : 0;
    if (s.e_type == 5) {
      out.element_part.length = skills.element_length(s, env, level, 0);
      return out;
    }
    if (s.e_type < 0) return out;
  }
  const std::int32_t a = calc(4);
  if (a > 0) {
    out.element_part.type = s.e_type;
    out.element_part.min = a;
    out.element_part.max = a;
  }
  return out;
}

rules::DamageSpec& Fight::hero_skill_hit_values(rules::DamageSpec& out) const {
  const rules::Skill* s = hero_skill();
  if (s == nullptr || s->id == 0) {
    out = rules::DamageSpec{};
    return out;
  }
  const std::int32_t level = skill_level_hook ? skill_level_hook(s->id) : 1;
  return skill_hit_values(out, *s, level, calc_env(), true);
}

rules::Rng& Fight::unit_rng(std::int32_t source) {
  Hero& h = *current_hero;
  if (source == merc_source() && h.mercenary) return h.mercenary->rng;
  for (Hero::Pet& pet : h.pets) {
    if (pet.monster.id == source) return pet.monster.rng;
  }
  const std::int32_t index = monster_index(source);
  if (index >= 0 && static_cast<std::size_t>(index) < monsters.size()) {
    return monsters[static_cast<std::size_t>(index)].rng;
  }
  return h.rng;
}

std::int32_t Fight::caster_source(const SkillCaster& caster) const {
  if (caster.pet_id >= 0) return caster.pet_id;
  return caster.mercenary ? merc_source() : hero_source();
}

void Fight::request_hit_recovery(Monster& monster, bool knocked) const {
  if (monster.life <= 0 || monster.removed || monster.mode == "GH") return;
  if (knocked && game != nullptr) {
    const MonStatsRow* row = class_row(*game, monster.class_id);
    if (row != nullptr && row->m_gh && row->m_kb) return;
  }
  monster.get_hit_request = true;
}

bool Fight::apply_foe_damage(Monster& monster, const Foe& foe, std::uint32_t tick) {
  monster.add_poison(foe.poison_amount, foe.poison_frames, tick);
  if (game == nullptr) return false;
  for (const rules::QueuedHit& q : foe.queued_hits) {
    // The absorbable part is the hit's element damage; parts and totals in 1/256 widen first.
    const auto part = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{q.element_damage} * 256, INT32_MIN, INT32_MAX));
    const auto total = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{q.damage} * 256, INT32_MIN, INT32_MAX));
    const std::int32_t rest = monster.absorb(part, total);
    if (damage_monster(*game, monster, rest >> 8, tick, rest & 255, q.kind, q.pending_effects != 0,
                       0, true)) {
      return true;
    }
    request_hit_recovery(monster, foe.knock);
  }
  return false;
}

std::int32_t class_weapon_value(std::int32_t hero_class, std::string_view weapon_class) {
  if (hero_class < 0 || hero_class > 6) return 0;
  const bool first_two = hero_class <= 1;
  for (std::string_view code : {"1hs", "1ht", "stf", "2hs", "2ht"}) {
    if (weapon_class == code) return first_two ? 2 : 0;
  }
  for (std::string_view code : {"bow", "xbw", "ht1"}) {
    if (weapon_class == code) return 0;
  }
  return first_two ? 1 : 0;
}

}  // namespace krv::game
