// Monster auras: the strongest aura of each kind on every target, then its stats and pulses.
#include <map>
#include <string>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/text_table.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/internal/hero_rules.hpp"
#include "game/level/level.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/fighter_values.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/target_flags.hpp"

namespace krv::game {

namespace {

using internal::clamp32;

struct BestAura {
  std::int32_t level = 0;
  std::uint64_t owner = 0;
};
using AuraTable = std::map<std::string, BestAura>;

// A new kind goes in; a known one only for a higher level, so ties keep the earlier owner.
void record(AuraTable& table, const std::string& kind, std::int32_t level, std::uint64_t owner) {
  const auto [it, added] = table.try_emplace(kind, BestAura{level, owner});
  if (!added && it->second.level < level) it->second = {level, owner};
}

// The aura's kind seen from its owner, and seen from any other target.
std::string own_kind(const rules::Skill& row) {
  return row.aurastate.empty() ? std::to_string(row.id) : row.aurastate;
}
std::string other_kind(const rules::Skill& row) {
  if (!row.auratargetstate.empty()) return row.auratargetstate;
  if (row.srvdofunc == 65 && !row.aurastate.empty()) return row.aurastate;
  return std::to_string(row.id);
}

bool holds(const AuraTable& table, const std::string& kind, std::uint64_t owner) {
  const auto it = table.find(kind);
  return it != table.end() && it->second.owner == owner;
}

std::int32_t subtile(std::int32_t fixed) { return fixed >> 16; }

}  // namespace

void Fight::monster_auras(std::vector<Foe>& foes, std::uint32_t tick) {
  if (game == nullptr) return;
  for (Monster& m : monsters) {
    m.aura_damage_pct = 0;
    m.aura_rating_pct = 0;
    m.aura_attack_rate = 0;
  }
  const Level* here = level();
  const bool town = here != nullptr && rules::is_town_level(here->id);
  const auto env_of = [&](const Monster& m) {
    rules::CalcEnv env;
    env.unit_level = m.stats.level;
    env.rng = rng;
    return env;
  };

  // Owners and their radii.
  std::vector<std::size_t> owners_here;
  std::vector<std::int32_t> radius(monsters.size(), 0);
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Monster& m = monsters[i];
    if (m.life <= 0 || m.removed || m.aura_skill == 0 || m.aura_level <= 0) continue;
    if (!near_hero(from_subtile_fixed(m.motion.x), from_subtile_fixed(m.motion.y))) continue;
    const rules::Skill* row = game->skills.get(m.aura_skill);
    if (row == nullptr) continue;
    owners_here.push_back(i);
    radius[i] =
        rules::eval_calc(game->skills, row->aurarangecalc, env_of(m), row->id, m.aura_level, 0);
  }

  // Whether an entry lies within the owner's radius and the owner's filter takes it.
  const auto entry_counts = [&](const Monster& owner, const rules::Skill& row, std::int32_t r,
                                const Foe& foe) {
    const std::int64_t dx = std::int64_t{subtile_of_tile(foe.x)} - subtile(owner.motion.x);
    const std::int64_t dy = std::int64_t{subtile_of_tile(foe.y)} - subtile(owner.motion.y);
    if (!rules::within_radius(clamp32(dx), clamp32(dy), r)) return false;
    TargetFacts facts;
    facts.player = !foe.pet;
    facts.friendly = owner.side == 2;
    facts.selectable = true;
    facts.selectable_2 = true;
    facts.in_town = town;
    facts.in_sight = target_in_sight(row.aurafilter, from_subtile_fixed(owner.motion.x),
                                     from_subtile_fixed(owner.motion.y), foe.x, foe.y);
    return target_flags_match(row.aurafilter, facts);
  };

  // The best aura of every kind on every target.
  std::vector<AuraTable> on_monster(monsters.size());
  std::vector<AuraTable> on_foe(foes.size());
  for (const std::size_t i : owners_here) {
    const Monster& owner = monsters[i];
    const rules::Skill& row = *game->skills.get(owner.aura_skill);
    if (row.srvdofunc == 65) {
      const float ox = from_subtile_fixed(owner.motion.x);
      const float oy = from_subtile_fixed(owner.motion.y);
      for (std::size_t j = 0; j < monsters.size(); ++j) {
        const Monster& m = monsters[j];
        if (m.life <= 0 || m.removed) continue;
        if (j != i) {
          if (radius[i] < 1) continue;
          const std::int64_t dx = std::int64_t{subtile(m.motion.x)} - subtile(owner.motion.x);
          const std::int64_t dy = std::int64_t{subtile(m.motion.y)} - subtile(owner.motion.y);
          if (!rules::within_radius(clamp32(dx), clamp32(dy), radius[i])) continue;
          const bool same_side =
              (owner.side == 0 && m.side == 0) || (owner.side == 2 && m.side == 2);
          if (!may_target(row.aurafilter, m, ox, oy, same_side)) continue;
          if (m.class_id >= 0 && static_cast<std::size_t>(m.class_id) < game->mon_stats.size() &&
              game->mon_stats[static_cast<std::size_t>(m.class_id)].noaura) {
            continue;
          }
        }
        record(on_monster[j], j == i ? own_kind(row) : other_kind(row), owner.aura_level, i);
      }
    } else if (radius[i] > 0) {
      for (std::size_t k = 0; k < foes.size(); ++k) {
        if (foes[k].alive && entry_counts(owner, row, radius[i], foes[k])) {
          record(on_foe[k], other_kind(row), owner.aura_level, i);
        }
      }
    }
  }

  // The winners' stats and pulses.
  for (const std::size_t n : owners_here) {
    Monster& owner = monsters[n];
    const rules::Skill& row = *game->skills.get(owner.aura_skill);
    const rules::CalcEnv env = env_of(owner);
    const std::int32_t level = owner.aura_level;
    const auto stat_value = [&](std::size_t k) {
      return rules::eval_calc(game->skills, row.aurastatcalc[k], env, row.id, level, 0);
    };
    if (row.srvdofunc == 65) {
      for (std::size_t j = 0; j < monsters.size(); ++j) {
        if (!holds(on_monster[j], j == n ? own_kind(row) : other_kind(row), n)) continue;
        Monster& m = monsters[j];
        for (std::size_t k = 0; k < row.aurastat.size(); ++k) {
          std::int32_t* bonus = row.aurastat[k] == 25    ? &m.aura_damage_pct
                                : row.aurastat[k] == 119 ? &m.aura_rating_pct
                                : row.aurastat[k] == 68  ? &m.aura_attack_rate
                                                         : nullptr;
          if (bonus != nullptr) *bonus = clamp32(std::int64_t{*bonus} + stat_value(k));
        }
      }
      continue;
    }
    if (radius[n] <= 0) continue;
    const std::string kind = other_kind(row);
    for (std::size_t e = 0; e < foes.size(); ++e) {
      if (!holds(on_foe[e], kind, n)) continue;
      rules::Fighter& f = foes[e].fighter;
      for (std::size_t k = 0; k < row.aurastat.size(); ++k) {
        const std::int32_t stat = row.aurastat[k];
        if (stat != 39 && stat != 41 && stat != 43 && stat != 171) continue;
        const std::int32_t v = stat_value(k);
        if (stat == 171) {
          f.defense = clamp32(std::int64_t{v} * f.defense / 100 + f.defense);
        } else {
          rules::add_resistance(f, (stat - 39) / 2, v);
        }
      }
    }
    if (row.e_type < 0 || row.e_type > 2 || tick < owner.next_aura_pulse) continue;
    owner.next_aura_pulse = aura_next_pulse(row, level, tick);
    const std::int32_t high =
        game->skills.element_damage(row, env, level, rules::kDamageMax, 0, false);
    const std::int32_t low =
        game->skills.element_damage(row, env, level, rules::kDamageMin, 0, false);
    const std::int32_t rolled = rules::roll_range(low, high, owner.rng);
    const auto el = static_cast<std::size_t>(row.e_type);
    for (Foe& foe : foes) {
      if (!foe.alive || !entry_counts(owner, row, radius[n], foe)) continue;
      const rules::Fighter& f = foe.fighter;
      std::int32_t d = rolled;
      if (owner.stats.damage_taken && f.damage_taken_percent != 100 && d > 0) {
        d = rules::mul_div(d, f.damage_taken_percent, 100);
      }
      const std::int32_t flat = clamp32(std::int64_t{f.flat_magic_reduction} * 256);
      const std::int32_t r = rules::damage_after_reduction(d, flat, f.resist[el], true,
                                                           f.absorb_percent[el], f.flat_absorb[el]);
      const std::int32_t absorbed = rules::damage_absorbed(d, flat, f.resist[el], true,
                                                           f.absorb_percent[el], f.flat_absorb[el]);
      const std::int32_t kept = std::max(r, 0);
      foe.pending_damage = clamp32(std::int64_t{foe.pending_damage} + kept / 256);
      foe.second_damage = clamp32(std::int64_t{foe.second_damage} + kept / 256);
      foe.damage_fraction = clamp32(std::int64_t{foe.damage_fraction} + kept % 256);
      rules::QueuedHit q;
      q.damage = kept / 256;
      q.kind = 0;
      q.pending_effects = r > 0 ? 1 : 0;
      q.physical_damage = 0;
      q.element_damage = kept / 256;
      q.poisoned = 0;
      q.fraction = kept % 256;
      q.rolled_physical = 0;
      q.damage_reduction_percent = 0;
      q.flat_damage_reduction = 0;
      for (rules::QueuedHitPart& p : q.parts) p = {0, 0, 0, 0, 0, 0, 0};
      q.parts[el] = {d / 256,           kept / 256, f.resist[el], r, f.absorb_percent[el],
                     f.flat_absorb[el], absorbed};
      q.flat_magic_reduction = f.flat_magic_reduction;
      q.exact_amount = r;
      q.exact = 1;
      q.has_hit = 1;
      q.attacker = owner.id;
      foe.queued_hits.push_back(q);
      foe.last_attacker = owner.id;
    }
  }
}

std::uint32_t Fight::aura_next_pulse(const rules::Skill& skill, std::int32_t level,
                                     std::uint32_t tick) const {
  std::int64_t p = calc_skill(skill, skill.perdelay_calc, level);
  if (p < 6) p = 5;
  // In 64 bits: a large period would overflow 32; the tick wraps as end ticks do.
  const std::int64_t f = std::int64_t{tick / 40} + p - 1;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>((f - f % p) * 40 + 40));
}

}  // namespace krv::game
