// A monster's fighting numbers as a fight uses them.
#include "game/monsters/combat_values.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/modes.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kSlowMissilesStat = 161;
constexpr std::array<std::int32_t, 5> kFixedClasses{271, 338, 359, 560, 561};

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::size_t difficulty_index(std::int32_t d) {
  return static_cast<std::size_t>(std::clamp(d, 0, 2));
}

// v + v x a / 128, the product in 64 bits.
void grow_by_128ths(std::int32_t& v, std::int32_t a) {
  v = clamp32(std::int64_t{v} + std::int64_t{v} * a / 128);
}

rules::CalcEnv level_env(std::int32_t level) {
  rules::CalcEnv env;
  env.unit_level = level;
  return env;
}

}  // namespace

void Monster::set_life(std::int32_t amount) {
  // Rounded up towards plus infinity for negative amounts too.
  const std::int64_t a = amount;
  const std::int64_t whole = a >= 0 ? (a + 255) / 256 : -((-a) / 256);
  life = static_cast<std::int32_t>(whole);
  life_frac = static_cast<std::int32_t>(whole * 256 - a);
}

MonsterStats Monster::scaled_stats(const GameData& game) const {
  (void)game;
  MonsterStats s = stats;
  // The modifiers' values were set on the record when the monster was promoted.
  if (mods.empty() && side == 0 && difficulty > 0) {
    const std::int32_t a = rules::bonus_8_per_level(players);
    if (a > 0) {
      for (std::int32_t* v : {&s.a1_min, &s.a1_max, &s.a2_min, &s.a2_max, &s.s1_min, &s.s1_max,
                              &s.a1_rating, &s.a2_rating, &s.s1_rating}) {
        grow_by_128ths(*v, a);
      }
      for (MonsterElement& e : s.elem) {
        grow_by_128ths(e.min, a);
        grow_by_128ths(e.max, a);
        grow_by_128ths(e.length, a);
      }
    }
  }
  for (std::size_t i = 0; i < s.elem.size(); ++i) {
    MonsterElement& e = s.elem[i];
    if (e.type != attack_mode) continue;
    if (elem_armed[i] != 0) {
      e.chance = 100;
      if (e.kind == -3) {
        e.kind = random_element;
        if (e.kind == 2 && e.length == 0) e.length = 25;
      }
    } else {
      e = MonsterElement{};
    }
  }
  if (fixed_rating > 0) {
    s.a1_rating = fixed_rating;
    s.a2_rating = fixed_rating;
    s.s1_rating = fixed_rating;
  }
  return s;
}

rules::DefenseValues Monster::defense_values(const GameData& game) const {
  rules::DefenseValues v;
  v.life = life;
  v.max_life = stats.life;
  v.defense = stats.defense;
  v.level = stats.level;
  const std::size_t d = difficulty_index(difficulty);
  const MonStatsRow* row = class_row(game, class_id);
  for (std::size_t i = 0; i < v.resist.size(); ++i) {
    const std::int64_t table = row != nullptr ? row->difficulty[d].resist[i] : 0;
    v.resist[i] = clamp32(std::int64_t{resist_bonus[i]} + resist_bonus_2[i] + table);
  }
  if (row != nullptr) {
    v.block_chance = row->m_bl ? row->difficulty[d].to_block : 0;
    v.steal_factor = row->difficulty[d].drain;
    v.undead = (row->undead || row->l_undead) ? 1 : 0;
    v.demon = row->demon ? 1 : 0;
    v.boss = row->boss ? 1 : 0;
  }
  // No rule sets the crushing-blow divisor of a monster: it stays 0.
  v.crushing_divisor = 0;
  v.life_256 = clamp32(std::int64_t{life} * 256 - life_frac);
  v.life_steal_divisor = game.life_steal_divisor[d];
  v.mana_steal_divisor = game.mana_steal_divisor[d];
  v.damage_taken_percent = 100;
  v.special = (rank != MonsterRank::kNormal && rank != MonsterRank::kMinion) ? 1 : 0;
  v.target_kind = 1;
  v.minion = rank == MonsterRank::kSuperUnique ? 1 : 0;
  v.hireling =
      std::find(kFixedClasses.begin(), kFixedClasses.end(), class_id) != kFixedClasses.end() ? 1
                                                                                             : 0;
  return v;
}

std::int32_t Monster::absorb(std::int32_t cap, std::int32_t damage) {
  if (absorb_pool <= 0 || cap <= 0 || damage <= 0) return damage;
  const std::int32_t absorbed = std::min({absorb_pool, cap, damage});
  absorb_pool -= absorbed;
  if (absorb_pool <= 0) absorb_active = false;
  return damage - absorbed;
}

void Foe::receive_hit(const rules::HitRoll& hit, std::int32_t attacker) {
  if (hit.done != 0) hit_flag = true;
  if (hit.landed != 0) {
    hit_count = clamp32(std::int64_t{hit_count} + 1);
    if (attacker >= 0) last_attacker = attacker;
    rules::QueuedHit q;
    q.damage = hit.total_damage;
    q.pending_effects = (hit.element_damage > 0 || hit.poison_amount > 0) ? 1 : 0;
    q.physical_damage = hit.physical_damage;
    q.element_damage = hit.element_damage;
    q.poisoned = hit.poison_amount > 0 ? 1 : 0;
    q.fraction = hit.fraction;
    q.rolled_physical = hit.rolled_physical;
    q.damage_reduction_percent = fighter.damage_reduction_percent;
    q.flat_damage_reduction = fighter.flat_damage_reduction;
    // Fire, lightning, cold and magic; the poison part stays cleared.
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{4}}) {
      rules::QueuedHitPart& p = q.parts[i];
      p.raw = hit.raw_element[i];
      p.reduced = hit.element_whole[i];
      p.resistance = i < fighter.resist.size() ? fighter.resist[i] : fighter.magic_resist;
      p.reduced_fine = hit.raw_element[i] == 0 ? rules::kNoReduced : hit.element_256[i];
      p.absorb_percent = fighter.absorb_percent[i];
      p.flat_absorb = fighter.flat_absorb[i];
      p.absorbed = hit.absorbed_256[i];
    }
    q.flat_magic_reduction = fighter.flat_magic_reduction;
    q.exact_amount = hit.total_256;
    q.attacker = attacker;
    queued_hits.push_back(q);
  }
  pending_damage = clamp32(std::int64_t{pending_damage} + hit.total_damage);
  damage_fraction = clamp32(std::int64_t{damage_fraction} + hit.fraction);
  damage_totals[0] += hit.total_damage;
  damage_totals[1] += hit.physical_damage;
  damage_totals[2] += hit.element_damage;
  damage_totals[3] += hit.poison_amount;
  // The hit record carries no stun; the longest freeze is kept.
  freeze_length = std::max(freeze_length, hit.cold_length);
}

void Foe::set_hit_value(std::int32_t value) {
  hit_value = value;
  if (!queued_hits.empty()) queued_hits.back().kind = value;
}

std::int32_t skill_id(const GameData& game, std::string_view name) {
  if (name.empty()) return -1;
  const auto it = game.skills.name_index.find(std::string(name));
  if (it == game.skills.name_index.end() || game.skills.get(it->second) == nullptr) return -1;
  return it->second;
}

MonsterStats skill_stats(const GameData& game, const Monster& monster, const rules::Skill& skill,
                         std::int32_t level) {
  MonsterStats s = monster.scaled_stats(game);
  const rules::CalcEnv env = level_env(monster.stats.level);
  const std::int64_t p = rules::eval_calc(game.skills, skill.calc[0], env, skill.id, level, 0);
  const std::int64_t percent = std::int64_t{monster.damage_bonus} + p + 100;
  for (std::int32_t* v : {&s.a1_min, &s.a1_max}) {
    const std::int32_t r = clamp32(percent * *v / 100);
    // A result with bit 25 set is taken as none.
    *v = (static_cast<std::uint32_t>(r) & 0x2000000u) != 0 ? 0 : r;
  }
  s.a1_rating =
      clamp32(std::int64_t{s.a1_rating} + game.skills.attack_rating(skill, env, level, 0));
  const rules::SkillDamage dmg = rules::skill_damage(game.skills, skill, env, level);
  if (dmg.element_type >= 0) {
    const auto free = std::find_if(s.elem.begin(), s.elem.end(),
                                   [](const MonsterElement& e) { return e.kind == -1; });
    if (free != s.elem.end()) {
      *free = {dmg.element_type,   100, dmg.element_min >> 8, dmg.element_max >> 8,
               dmg.element_length, "A1"};
    }
  }
  return s;
}

void stats_for_s1_attack(MonsterStats& stats, const Skills& skills, const rules::Skill& skill,
                         std::int32_t level) {
  stats.a1_min = stats.s1_min;
  stats.a1_max = stats.s1_max;
  const rules::CalcEnv env = level_env(stats.level);
  stats.a1_rating =
      clamp32(std::int64_t{skills.attack_rating(skill, env, level, 0)} + stats.s1_rating);
  for (MonsterElement& e : stats.elem) e.type = e.type == "S1" ? "A1" : std::string_view{};
}

void set_element_slot(MonsterStats& stats, const rules::SkillDamage& element) {
  if (element.element_type == 3) {
    stats.extra_min = element.element_min;
    stats.extra_max = element.element_max;
    stats.extra_length = element.element_length;
  } else if (element.element_type >= 0) {
    stats.elem[0] = {element.element_type,     100,
                     element.element_min >> 8, element.element_max >> 8,
                     element.element_length,   "A2"};
  }
}

std::int32_t slow_missiles_value(const GameData& game, const Monster& monster,
                                 const MissilesRow& row, std::uint32_t tick) {
  (void)row;
  for (const SkillEffect& state : monster.states) {
    // A state naming no skill is passed over.
    const rules::Skill* skill = game.skills.get(state.skill);
    if (skill == nullptr || skill->auratargetstate != "slowmissiles") continue;
    if (state.end_tick <= tick) continue;
    for (std::size_t j = 0; j < skill->aurastat.size(); ++j) {
      if (skill->aurastat[j] != kSlowMissilesStat) continue;
      return rules::eval_calc(game.skills, skill->aurastatcalc[j], level_env(monster.stats.level),
                              skill->id, state.level, 0);
    }
  }
  return -1;
}

}  // namespace krv::game

namespace krv::rules {

std::int32_t bonus_8_per_level(std::int32_t count) {
  if (count < 2) return 0;
  if (count <= 8) return 8 * (count - 1);
  return internal::narrow(std::int64_t{count} * 8 - 16);
}

std::int32_t reduce_percent(std::int32_t value, std::int32_t percent) {
  if (percent >= 100) return 0;
  return game::clamp32((100 - std::int64_t{percent}) * value / 100);
}

std::int64_t reduce_damage(std::int64_t amount, std::int32_t divisor, std::int32_t percent) {
  const std::int64_t q = amount / std::max(1, divisor);
  if (percent <= 0) return q;
  const std::int64_t p = std::min(percent, 100);
  // q x p / 100 without a product past 64 bits.
  return q - (q / 100 * p + q % 100 * p / 100);
}

}  // namespace krv::rules
