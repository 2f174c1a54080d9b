// What a pet's skill does when it fires: the action frame of its skill in use, a shadow's use of
// the hero's skills, the periodic elemental pulse and the pet's skill list.
#include <algorithm>
#include <cmath>

#include "game/companions/movement_paths.hpp"
#include "game/companions/pet_time.hpp"
#include "game/companions/summon_helpers.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/data/utilities.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/missile_common.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/skill_states.hpp"
#include "game/monsters/sound_queue.hpp"

namespace krv::game {

namespace {

constexpr std::uint32_t kNever = 0xFFFFFFFFu;
// The float just above 1.4 tiles: the reach of a pet's melee blow.
constexpr float kMeleeReach = 1.4000001f;
// A volley from a formula is held to this many missiles.
constexpr std::int32_t kMaxVolley = 256;

bool alive(const Monster& m) { return m.life >= 1 && !m.removed; }

float tile_x(const Monster& m) { return from_subtile_fixed(m.motion.x); }
float tile_y(const Monster& m) { return from_subtile_fixed(m.motion.y); }

float tile_distance(const Monster& a, const Monster& b) {
  return std::hypot(tile_x(a) - tile_x(b), tile_y(a) - tile_y(b));
}

std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The end of a timed skill E frames from the tick; E below 1 never ends.
std::uint32_t timed_end(std::uint32_t tick, std::int32_t frames) {
  return frames < 1 ? kNever : tick_after_frames(tick, frames);
}

// The pet's level in its skill list, 1 when the skill is not listed; at least 1.
std::int32_t listed_level(const Fight::Hero::Pet& pet, std::int32_t skill) {
  for (const Fight::Hero::PetSkill& entry : pet.skills) {
    if (entry.skill == skill) return std::max(entry.level, 1);
  }
  return 1;
}

// The level of a sub-skill in the summoning skill's minion skills; 0 when it is not one.
std::int32_t sub_skill_level(const Skills& skills, const rules::Skill& summoning,
                             const rules::CalcEnv& env, std::int32_t level, std::int32_t skill) {
  for (const SkillAtLevel& entry : minion_skills(skills, summoning, env, level)) {
    if (entry.skill == skill) return entry.level;
  }
  return 0;
}

}  // namespace

void stop_pet_walk(Fight::Hero::Pet& pet) {
  pet.monster.motion.tile_points.clear();
  pet.monster.motion.moving = false;
  pet.walking = false;
}

void Fight::pet_skill_action(Hero::Pet& pet, std::uint32_t tick, const Crowd& crowd) {
  if (game == nullptr || current_hero == nullptr) return;
  if (pet.hero_fighter != 0) {
    shadow_skill_use(pet, tick, crowd, 3);
    return;
  }
  const rules::Skill* s = game->skills.get(pet.skill_in_use);
  Monster* t = pet.target >= 0 && static_cast<std::size_t>(pet.target) < monsters.size()
                   ? &monsters[static_cast<std::size_t>(pet.target)]
                   : nullptr;
  const auto ti = static_cast<std::size_t>(pet.target);
  const bool t_alive = t != nullptr && alive(*t);

  if (s != nullptr && s->skill.size() > 7 && s->skill.starts_with("Teleport")) {
    if (const Level* here = level(); here != nullptr) {
      teleport_motion(*here, crowd, pet.monster.motion, pet.teleport_point[0],
                      pet.teleport_point[1]);
    }
    return;
  }
  if (pet.trap_skill >= 0 && t_alive && (s == nullptr || s->srvdofunc != 55)) {
    pet_trap_skill(pet, pet.target, tick);
    return;
  }
  if (pet.missile_skill >= 0 && t_alive) {
    const rules::Skill* ms = game->skills.get(pet.missile_skill);
    const MissilesRow* row = ms != nullptr ? pet_missile_row(*ms, pet.missile_variant) : nullptr;
    if (row != nullptr) pet_basic_missile(pet, *row, tick);
    return;
  }
  if (t == nullptr) return;
  const rules::Skill* u = game->skills.get(pet.summoning_skill);

  // Corpse explosion by the summoning skill's sub-skill.
  if ((s != nullptr && s->srvdofunc == 55) ||
      (u != nullptr && u->skill == "Death Sentry" && !t_alive)) {
    if (u == nullptr || t->corpse_used) return;
    for (const std::string& name : u->sumskill) {
      const rules::Skill* sub = skill_by_name(name);
      if (sub == nullptr || sub->srvdofunc != 55) continue;
      skill_corpse_explosion(*sub, pet.summoning_level, ti, pet.monster.stats.level, 0, tick);
      if (sub->cltdofunc == 78 && sound_queue != nullptr && ti < monsters.size()) {
        const Monster& corpse = monsters[ti];
        sound_queue->add_at(sub->prgsound, tick, tile_x(corpse), tile_y(corpse), 0);
      }
      break;
    }
    return;
  }

  if (u == nullptr || u->srvdofunc != 115) {
    if (s != nullptr && s->srvdofunc == 137) {
      if (t_alive || t->mode != "DD" || t->corpse_used || t->cold_death) return;
      t->corpse_used = true;
      const std::int32_t e = calc_skill(*s, s->auralencalc, 1);
      std::erase_if(pet.timed_skills, [&](const TimedSkill& ts) { return ts.skill == s->id; });
      pet.timed_skills.push_back({s->id, 1, timed_end(tick, e), 0});
      pet_stats_rebuild(pet);
      return;
    }
    if (t_alive) {
      if (tile_distance(pet.monster, *t) > kMeleeReach) return;
      rules::Fighter fighter;
      pet_fighter(fighter, pet);
      const rules::DamageSpec spec;
      const rules::HitResult hit =
          rules::fighter_attack_result(fighter, monster_stats_for_hit(ti), pet.monster.stats.level,
                                       pet.monster.rng, spec, nullptr, &t->rng);
      pet_hit_monster(pet, ti, hit, tick);
    } else {
      t->corpse_used = true;
    }
    return;
  }

  // Sentry-type summons.
  if (s == nullptr || (s->srvdofunc != 130 && t_alive)) return;
  const std::int32_t b = sub_skill_level(game->skills, *u, calc_env(), pet.summoning_level, s->id);
  const MissilesRow* row = missile_detail::missile_row(*game, s->srvmissilea);
  if (t_alive) {
    const std::int32_t n = std::min(calc_skill(*s, s->calc[0], b), kMaxVolley);
    if (row == nullptr || n < 1) return;
    static constexpr std::array<std::array<float, 2>, 4> kDirections = {
        {{0.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}}};
    shooter_pet = pet.monster.id;
    for (std::int32_t i = 0; i < n; ++i) {
      const auto& d = kDirections[static_cast<std::size_t>(i % 4)];
      Missile* m =
          launch_missile(*row, *s, b, tile_x(*t), tile_y(*t), d[0], d[1], row->range, tick);
      if (m != nullptr) m->volley_index = i;
    }
    shooter_pet = -1;
    return;
  }
  if (t->corpse_used || s->srvstfunc != 63 || row == nullptr) return;
  t->corpse_used = true;
  shooter_pet = pet.monster.id;
  launch_missile(*row, *s, b, tile_x(*t), tile_y(*t), 0.0f, 0.0f, row->range, tick);
  shooter_pet = -1;
}

void Fight::shadow_skill_use(Hero::Pet& pet, std::uint32_t tick, const Crowd& crowd,
                             std::int32_t flags) {
  if (game == nullptr || current_hero == nullptr) return;
  const rules::Skill* b = game->skills.get(pet.skill_in_use);
  if (b == nullptr) return;
  Hero& hero = *current_hero;
  const std::int32_t lvl = listed_level(pet, b->id);
  const bool has_target = pet.target >= 0 && static_cast<std::size_t>(pet.target) < monsters.size();
  const auto vi = static_cast<std::size_t>(pet.target);
  const std::int32_t v = has_target && alive(monsters[vi]) ? pet.target : -1;
  const Monster& aim = v >= 0 ? monsters[vi] : pet.monster;
  const float px = tile_x(pet.monster);
  const float py = tile_y(pet.monster);

  SkillCaster use;
  use.x = px;
  use.y = py;
  use.level = lvl;
  use.target = v;
  use.target_x = tile_x(aim);
  use.target_y = tile_y(aim);
  use.mercenary = 0;
  use.pet = 1;
  use.pet_id = pet.monster.id;

  const std::int32_t dofunc = b->srvdofunc;
  if (dofunc == 44 || dofunc == 45) {
    SummonRequest request;
    request.skill = b->id;
    request.level = lvl;
    request.target_x = use.target_x;
    request.target_y = use.target_y;
    request.caster_x = px;
    request.caster_y = py;
    request.caster_level = pet.monster.stats.level;
    hero.summon_requests.push_back(request);
    return;
  }
  if (dofunc == 47 || dofunc == 18 || dofunc == 54) {
    if (dofunc == 47) {
      const bool running =
          std::any_of(pet.timed_skills.begin(), pet.timed_skills.end(), [&](const TimedSkill& ts) {
            if (tick >= ts.end_tick) return false;
            if (b->aurastate.empty()) return ts.skill == b->id;
            const rules::Skill* other = game->skills.get(ts.skill);
            return other != nullptr && other->aurastate == b->aurastate;
          });
      if (running) return;
    }
    const std::int32_t e = calc_skill(*b, b->auralencalc, lvl);
    const std::uint32_t end = timed_end(tick, e);
    std::erase_if(pet.timed_skills, [&](const TimedSkill& ts) { return ts.skill == b->id; });
    pet.timed_skills.push_back({b->id, lvl, end, 0});
    pet_stats_rebuild(pet);
    if (b->aurastate == "cloak_of_shadows") cloak_list.push_back(e);
    if (dofunc != 47) return;
    const std::int32_t radius = calc_skill(*b, b->aurarangecalc, lvl);
    if (radius <= 0) return;
    const std::int32_t sx = pet.monster.motion.x >> 16;
    const std::int32_t sy = pet.monster.motion.y >> 16;
    for (Monster& m : monsters) {
      if (m.life <= 0 || m.removed) continue;
      if (!rules::within_radius(wrap_sub(m.motion.x >> 16, sx), wrap_sub(m.motion.y >> 16, sy),
                                radius)) {
        continue;
      }
      if (!may_target(b->aurafilter, m, px, py, m.side == 2)) continue;
      inflict_skill_state(*game, m, b->id, lvl, end, tick);
    }
    return;
  }
  if (skill_has_missile(*b)) {
    shoot(*b, tick, use);
    return;
  }
  if (dofunc == 33 || dofunc == 51) {
    skill_do(*b, tick, use);
    return;
  }
  std::erase_if(pet.charges, [tick](const SkillCharge& c) { return tick >= c.end_tick; });

  // The blow itself: the hit roll, its poison and cold, the pet's hit and the chill.
  const auto strike = [&](rules::Fighter fighter, rules::DamageSpec& spec) {
    const rules::DefenseValues stats = monster_stats_for_hit(vi);
    rules::HitResult hit = rules::fighter_attack_result(
        fighter, stats, pet.monster.stats.level, pet.monster.rng, spec, nullptr, &monsters[vi].rng);
    const std::int32_t cold = monster_cold_length(vi, stats, hit, hit.cold_length).first;
    pet_hit_monster(pet, vi, hit, tick);
    chill_monster(vi, cold, tick);
    return hit.hit != 0;
  };

  if (dofunc == 52) {
    if ((flags & 1) != 0 && has_target && !monsters[vi].removed) {
      const Level* here = level();
      if (here == nullptr || rules::is_town_level(here->id)) return;
      teleport_motion(*here, crowd, pet.monster.motion, tile_x(monsters[vi]), tile_y(monsters[vi]));
      stop_pet_walk(pet);
    }
    if ((flags & 2) != 0 && v >= 0) {
      rules::Fighter fighter;
      pet_adjusted_fighter(fighter, pet, hero.base_fighter);
      rules::DamageSpec spec;
      skill_hit_values(spec, *b, lvl, calc_env(), false);
      sum_charge_bonuses(pet.charges, fighter, spec, false);
      strike(fighter, spec);
      release_charges(pet.charges, vi, tick, false, pet.monster.rng);
    }
    return;
  }

  if (v < 0) return;
  if (b->id != 0 &&
      b->range_kind(game->hand_is_bow(hero_appearance(), hero.character.hero_class)) != 1) {
    return;
  }
  if (tile_distance(pet.monster, monsters[vi]) > kMeleeReach) return;
  rules::DamageSpec spec;
  if (b->id != 0) skill_hit_values(spec, *b, lvl, calc_env(), false);
  if (dofunc == 42) {
    spec.never_miss = roll_skill_chance(*b, lvl, vi, true, pet.monster.rng) ? 1 : 0;
  }
  rules::Fighter fighter;
  pet_adjusted_fighter(fighter, pet, spec.skill != 0 ? hero.base_fighter : hero.fighter);
  const bool charged = rules::skill_takes_charge_bonuses(b);
  if (charged) sum_charge_bonuses(pet.charges, fighter, spec, false);
  if (!strike(fighter, spec)) return;
  if (b->srvstfunc == 23) {
    add_charge(pet.charges, *b, lvl, tick, static_cast<std::uint64_t>(pet.monster.id), px, py);
  }
  if (charged) release_charges(pet.charges, vi, tick, false, pet.monster.rng);
}

void Fight::pet_pulse_skill(Hero::Pet& pet, std::uint32_t tick) {
  if (game == nullptr) return;
  const rules::Skill* p = game->skills.get(pet.aura_skill);
  if (p == nullptr || p->srvdofunc != 66 || p->e_type < 0 || p->e_type > 4) return;
  if (tick < pet.next_aura_pulse) return;
  const std::int32_t lvl = pet.aura_level;
  const std::int64_t period = std::max(calc_skill(*p, p->perdelay_calc, lvl), 5);
  const std::int64_t frame = tick / 40;
  const std::int64_t next_multiple = (frame + period - 1) / period * period;
  pet.next_aura_pulse = tick_after_frames(0, next_multiple + 1);

  const std::int32_t radius = calc_skill(*p, p->aurarangecalc, lvl);
  const rules::CalcEnv env = calc_env();
  const std::int32_t lo = game->skills.element_damage(*p, env, lvl, rules::kDamageMin, 0, false);
  const std::int32_t hi = game->skills.element_damage(*p, env, lvl, rules::kDamageMax, 0, false);
  std::array<std::int32_t, 2> rolls = {-1, rules::roll_range(lo, hi, pet.monster.rng)};
  rules::SkillDamage element;
  element.element_type = p->e_type;
  element.element_min = lo;
  element.element_max = hi;
  const std::array<std::int32_t, 4> pierce{};
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Monster& m = monsters[i];
    if (!m.is_active()) continue;
    const double d = std::hypot(static_cast<double>(tile_x(m) - tile_x(pet.monster)),
                                static_cast<double>(tile_y(m) - tile_y(pet.monster)));
    if (d * 5.0 > static_cast<double>(radius)) continue;
    rules::HitResult hit = rules::landed_hit();
    hit = rules::roll_hit_damage(element, monster_stats(i, true, tick), pierce, pet.monster.rng,
                                 hit, &rolls);
    hit_monster(i, hit, false, tick, pet.monster.id);
  }
}

void Fight::set_pet_skill(Hero::Pet& pet, std::int32_t skill, std::int32_t level) {
  if (game == nullptr) return;
  const rules::Skill* row = game->skills.get(skill);
  if (row == nullptr) return;
  for (Hero::PetSkill& entry : pet.skills) {
    if (entry.skill == skill) {
      entry.level = level;
      return;
    }
  }
  const std::int32_t cls = current_hero != nullptr ? current_hero->character.hero_class : 0;
  const bool bow = current_hero != nullptr && game->hand_is_bow(hero_appearance(), cls);
  pet.skills.push_back({skill, level, row->range_kind(bow), monster_mode_of(row->monanim, 14)});
}

}  // namespace krv::game
