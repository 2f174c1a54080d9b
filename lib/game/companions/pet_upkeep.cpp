// Pet upkeep: regeneration and poison, the stat map, the foe entry and the hits on it, the pets'
// fighter values, damage that follows the summoning skill, and carrying pets between levels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/companions/pet_time.hpp"
#include "game/companions/summon_helpers.hpp"
#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/text_table.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/foe_attack_record.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/fighter_values.hpp"
#include "game/monsters/hit_damage.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/unit_points.hpp"

namespace krv::game {

namespace {

using rules::internal::add_sat;
using rules::internal::add32;
using rules::internal::clamp32;
using rules::internal::mul_sat;

constexpr std::int64_t kMaxLifePoints = 8388607;

bool pet_alive(const Monster& m) { return m.life >= 1 && !m.removed; }

// Life in 1/256 from whole points and the missing fraction.
std::int64_t life_256(const Monster& m) { return std::int64_t{m.life} * 256 - m.life_frac; }

// Whole points rounded up, the rest kept as the missing fraction.
void store_life_256(Monster& m, std::int64_t c) {
  const std::int64_t points = (c + 255) / 256;
  m.life = clamp32(points);
  m.life_frac = clamp32(std::int64_t{m.life} * 256 - c);
}

void pet_dies(const GameData& game, Monster& m, std::uint32_t tick) {
  m.life = 0;
  m.life_frac = 0;
  set_mode(game, m, "DT", tick);
}

const MonStatsRow* pet_row(const GameData& game, const Monster& m) {
  return class_row(game, m.class_id);
}

// The monster's stats, scaled for its difficulty and player count when it scales.
MonsterStats scaled_pet_stats(const Monster& m, MonsterStats stats) {
  if (m.player_scaling != 0) rules::scale_monster_values(stats, m.difficulty, m.players);
  return stats;
}

// total + total x percent / 100, held to 32 bits.
std::int32_t plus_percent(std::int32_t total, std::int32_t percent) {
  return clamp32(add_sat(total, mul_sat(total, percent) / 100));
}

std::int32_t grown(std::int32_t value, std::int64_t by) { return clamp32(add_sat(value, by)); }

}  // namespace

void Fight::pets_life_tick(std::uint32_t tick) {
  if (current_hero == nullptr || game == nullptr) return;
  for (Hero::Pet& pet : current_hero->pets) {
    const bool town = pet.level == nullptr || rules::is_town_level(pet.level->id);
    pet_life_step(*game, pet, town, tick);
  }
}

void Fight::pet_life_step(const GameData& game, Hero::Pet& pet, bool town, std::uint32_t tick) {
  Monster& m = pet.monster;
  if (m.regen_resume_tick == 0 || tick < m.regen_resume_tick || m.life <= 0 || m.removed) return;
  std::int64_t c = life_256(m);
  const std::int64_t max = std::int64_t{m.stats.life} * 256 - m.max_life_frac;
  const std::int64_t r = m.stats.regen;
  std::int64_t p = 0;
  std::int64_t d = 0;
  if (tick < m.poison_end && m.poison_rate > 0.0) {
    // Far beyond any life; keeps lround in range.
    constexpr double kLimit = 1e15;
    p = std::lround(std::min(m.poison_rate * 256.0 * 40.0, kLimit));
    d = r;
  }
  const std::int64_t s = r - p;
  const bool heal_blocked = tick < m.regen_pause_until;
  if ((heal_blocked && s >= d) || s == d) {
    m.regen_resume_tick = 0;
  } else if (s >= d || c >= 256 || !town) {
    const std::int64_t next = c + s - d;
    if (next > max) {
      c = max;
      m.regen_resume_tick = 0;
    } else {
      c = std::max<std::int64_t>(next, 0);
    }
  }
  if (c <= 0) {
    pet_dies(game, m, tick);
    return;
  }
  store_life_256(m, c);
}

void Fight::pet_stats_rebuild(Hero::Pet& pet) {
  pet.stat_map.clear();
  if (game == nullptr) return;
  const rules::CalcEnv env = calc_env();
  const auto add = [&](std::int32_t stat, std::int32_t value) {
    std::int32_t& slot = pet.stat_map[stat];
    slot = add32(slot, value);
  };
  for (const TimedSkill& t : pet.timed_skills) {
    const rules::Skill* row = game->skills.get(t.skill);
    if (row == nullptr) continue;
    if (row->srvdofunc == 47) {
      for (std::size_t k = 0; k < row->passivestat.size(); ++k) {
        if (row->passivestat[k] < 0) continue;
        add(row->passivestat[k],
            rules::eval_calc(game->skills, row->passivecalc[k], env, row->id, t.level, 0));
      }
    } else {
      for (std::size_t k = 0; k < row->aurastat.size(); ++k) {
        if (row->aurastat[k] < 0) continue;
        add(row->aurastat[k],
            rules::eval_calc(game->skills, row->aurastatcalc[k], env, row->id, t.level, 0));
      }
    }
  }
  for (const rules::StatPair& line : skill_stat_lines(pet.effect, env)) {
    if (line.stat >= 0) add(line.stat, line.value);
  }

  // The stat-76 share of the maximum life, taken off and put back; the maximum stays within the
  // monster life limit.
  Monster& m = pet.monster;
  const std::int64_t base = std::int64_t{m.stats.life} - pet.life_bonus;
  const std::int64_t wanted = mul_sat(pet.stat(76), base) / 100;
  const std::int64_t max_life = std::clamp<std::int64_t>(
      add_sat(base, wanted), std::numeric_limits<std::int32_t>::min(), kMaxLifePoints);
  const std::int64_t bonus = max_life - base;
  const std::int64_t growth = std::max<std::int64_t>(bonus - pet.life_bonus, 0);
  m.life = clamp32(std::min(max_life, add_sat(m.life, growth)));
  m.stats.life = clamp32(max_life);
  pet.life_bonus = clamp32(bonus);
}

Foe& Fight::pet_foe(Foe& foe, Hero::Pet& pet) const {
  if (game == nullptr) return foe;
  Monster& m = pet.monster;
  const MonStatsRow* row = pet_row(*game, m);
  const MonStatsRow::Difficulty* diff =
      row == nullptr ? nullptr
                     : &row->difficulty[static_cast<std::size_t>(std::clamp(m.difficulty, 0, 2))];
  const auto row_resist = [&](std::size_t i) { return diff == nullptr ? 0 : diff->resist[i]; };

  const MonsterStats stats = scaled_pet_stats(m, m.stats);
  const std::int64_t defence_percent = add_sat(add_sat(100, pet.stat(16)), pet.stat(171));
  rules::Fighter f = rules::make_fighter(stats.a1_min, stats.a1_max, stats.a1_rating,
                                         clamp32(mul_sat(defence_percent, m.stats.defense) / 100));
  constexpr std::array<std::int32_t, 4> kResistStats = {39, 41, 43, 45};
  std::array<std::int32_t, 4> element{};
  for (std::size_t e = 0; e < 4; ++e) {
    element[e] = clamp32(add_sat(pet.stat(kResistStats[e]), pet.resistance_bonuses[e]));
    f.resist_total[e] = element[e];
    f.resist[e] = std::max(element[e], -100);
    f.type_resists[e] = row_resist(e + 2);
  }
  f.has_type_resists = 1;
  const std::int32_t damage_resist = clamp32(add_sat(pet.stat(36), row_resist(0)));
  f.magic_resist = std::max(clamp32(add_sat(pet.stat(37), row_resist(1))), -100);
  f.damage_reduction_percent = std::max(damage_resist, -100);
  foe.fighter = f;

  foe.x = from_subtile_fixed(m.motion.x);
  foe.y = from_subtile_fixed(m.motion.y);
  foe.level = m.stats.level;
  const bool stationary_shooter =
      row != nullptr && row->velocity == 0 && row->run == 0 && pet.missile_skill >= 0;
  foe.alive = pet_alive(m) && m.mode != "DT" && pet.trap_skill < 0 && !stationary_shooter &&
              pet.untargetable == 0 && pet.level != nullptr && pet.level == level();
  foe.moving = m.motion.moving;
  if (row != nullptr) {
    foe.size = row->size_x;
    foe.threat = row->threat;
  }
  foe.foe_id = m.id;
  foe.room_stamp = static_cast<std::int32_t>(m.motion.room_sequence);
  foe.rng = &m.rng;
  foe.life_percent = clamp32(mul_sat(m.life, 100) / std::max(m.stats.life, 1));
  foe_flags_from_monster(*game, m, foe);
  const MonsterStats scaled = m.scaled_stats(*game);
  foe.attack_record = make_foe_attack(
      *game, {damage_resist, row_resist(1), element[0], element[1], element[2]}, pet.aura_skill,
      pet.aura_level, rules::attack_bonus_for_mode(scaled, m.attack_mode));
  return foe;
}

void Fight::hit_pet(Monster& pet, std::int32_t damage, std::uint32_t tick, std::int32_t flags,
                    std::int32_t get_hit, std::int32_t fraction) {
  if (game == nullptr) return;
  if ((damage <= 0 && fraction <= 0 && !pet.no_life) || pet.mode == "DT") return;
  damage_monster(*game, pet, damage, tick, fraction, flags, get_hit != 0, 0, true);
  if (pet_alive(pet) && pet.stats.regen > 0) pet.regen_resume_tick = tick_after_frames(tick, 1);
}

void Fight::drain_pet_life(Hero::Pet& pet, std::int32_t divisor, std::int32_t percent,
                           std::uint32_t tick) {
  Monster& m = pet.monster;
  if (game == nullptr || !pet_alive(m) || m.mode == "DT") return;
  const std::int64_t c = life_256(m);
  const std::int64_t rest =
      std::max<std::int64_t>(c - rules::reduce_damage(c, divisor, percent), 0);
  if (rest >= 256) {
    store_life_256(m, rest);
  } else {
    pet_dies(*game, m, tick);
  }
}

void Fight::poison_pet(Hero::Pet& pet, const Foe& entry, std::uint32_t tick) {
  Monster& m = pet.monster;
  if (!pet_alive(m) || entry.poison_amount <= 0 || entry.poison_frames <= 0) return;
  m.regen_resume_tick = tick_after_frames(tick, 1);
  m.add_poison(entry.poison_amount, entry.poison_frames, tick);
}

rules::Fighter& Fight::pet_fighter(rules::Fighter& out, const Hero::Pet& pet) const {
  const Monster& m = pet.monster;
  const bool skill_damage = pet.base_damage[1] > 0;
  MonsterStats source = m.stats;
  if (skill_damage) {
    source.a1_min = pet.base_damage[0];
    source.a1_max = pet.base_damage[1];
  }
  const MonsterStats stats = scaled_pet_stats(m, source);
  out = rules::make_fighter(stats.a1_min, stats.a1_max, stats.a1_rating, 0);
  const std::int64_t low = mul_sat(stats.a1_min, 256);
  out.min_damage_256 = low >= 1 ? clamp32(low) : 256;
  const std::int64_t high = mul_sat(stats.a1_max, 256);
  out.max_damage_256 = high > out.min_damage_256 ? clamp32(high) : grown(out.min_damage_256, 256);
  const std::int64_t floor = std::int64_t{-90} - pet.damage_percent;
  out.damage_percent = clamp32(
      add_sat(std::max<std::int64_t>(pet.stat(25), floor), skill_damage ? pet.damage_percent : 0));
  return out;
}

rules::Fighter& pet_adjusted_fighter(rules::Fighter& out, const Fight::Hero::Pet& pet,
                                     rules::Fighter other) {
  out = other;
  // Only the damage percent keeps its floor; the total takes stat 25 as it comes.
  out.total_damage_percent = clamp32(add_sat(other.total_damage_percent, pet.stat(25)));
  out.damage_percent =
      clamp32(std::max<std::int64_t>(add_sat(other.damage_percent, pet.stat(25)), -90));
  const std::int32_t length = pet.stat(101);
  if (length > 0) {
    rules::DamagePair& raw = out.raw_element_damage[3];
    raw.min = grown(raw.min, pet.stat(57));
    raw.max = grown(raw.max, pet.stat(58));
    out.poison_length = length;
    const std::int64_t percent = add_sat(out.poison_mastery_percent, 100);
    const auto amount = [&](std::int32_t total) {
      return clamp32(mul_sat(percent, mul_sat(length, total) / 256) / 100);
    };
    out.element_damage[3] = {amount(raw.min), amount(raw.max)};
  }
  return out;
}

void Fight::refresh_pet_skill_damage(Hero::Pet& pet) {
  if (!pet.skill_damage_given || !skill_level_hook || game == nullptr) return;
  const rules::Skill* row = game->skills.get(pet.summoning_skill);
  if (row == nullptr) return;
  const std::int32_t level = skill_level_hook(pet.summoning_skill);
  const rules::CalcEnv env = calc_env();
  const std::int32_t low =
      game->skills.physical_damage(*row, env, level, rules::kDamageMin, 0) >> 8;
  const std::int32_t high =
      std::max(game->skills.physical_damage(*row, env, level, rules::kDamageMax, 0) >> 8, low);
  const std::int32_t rating = game->skills.attack_rating(*row, env, level, 0);
  if (low == pet.skill_damage_low && high == pet.skill_damage_high &&
      rating == pet.skill_attack_rating) {
    return;
  }
  const std::int64_t dmin = std::int64_t{low} - pet.skill_damage_low;
  const std::int64_t dmax = std::int64_t{high} - pet.skill_damage_high;
  const std::int64_t drating = std::int64_t{rating} - pet.skill_attack_rating;
  MonsterStats& s = pet.monster.stats;
  pet.base_damage[0] = grown(pet.base_damage[0], dmin);
  pet.base_damage[1] = grown(pet.base_damage[1], dmax);
  s.a1_min = plus_percent(pet.base_damage[0], pet.damage_percent);
  s.a1_max = plus_percent(pet.base_damage[1], pet.damage_percent);
  s.a2_min = grown(s.a2_min, dmin);
  s.a2_max = grown(s.a2_max, dmax);
  s.s1_min = grown(s.s1_min, dmin);
  s.s1_max = grown(s.s1_max, dmax);
  pet.base_attack_rating = grown(pet.base_attack_rating, drating);
  s.a1_rating = plus_percent(pet.base_attack_rating, pet.attack_rating_percent);
  s.a2_rating = grown(s.a2_rating, drating);
  s.s1_rating = grown(s.s1_rating, drating);
  pet.skill_damage_low = low;
  pet.skill_damage_high = high;
  pet.skill_attack_rating = rating;
}

void Fight::carry_pets(Level* from, Level* to, float offset_x, float offset_y, float ref_x,
                       float ref_y) {
  if (current_hero == nullptr) return;
  const PetFollowPlace place{game, ref_x, ref_y, from};
  std::erase_if(current_hero->pets,
                [&](const Hero::Pet& pet) { return pet_left_behind(place, pet); });
  move_pets_to_level(from, to, offset_x, offset_y, true);
}

void Fight::move_pets_to_level(Level* from, Level* to, float offset_x, float offset_y,
                               bool respect_stay) {
  if (current_hero == nullptr) return;
  const auto fixed_shift = [](float offset) {
    return std::llround(std::clamp(static_cast<double>(offset) * 5.0 * 65536.0, -4e18, 4e18));
  };
  const std::int64_t dx = fixed_shift(offset_x);
  const std::int64_t dy = fixed_shift(offset_y);
  for (Hero::Pet& pet : current_hero->pets) {
    Monster& m = pet.monster;
    if (pet.level != from || !pet_alive(m) || pet.trap_skill >= 0) continue;
    if (respect_stay && pet.stay != 0) continue;
    pet.level = to;
    pet.target = -1;
    m.motion.x = clamp32(std::int64_t{m.motion.x} - dx);
    m.motion.y = clamp32(std::int64_t{m.motion.y} - dy);
    m.motion.wander_x -= offset_x;
    m.motion.wander_y -= offset_y;
    for (TileSpot& p : m.motion.tile_points) {
      p.x -= offset_x;
      p.y -= offset_y;
    }
    m.home_x -= offset_x;
    m.home_y -= offset_y;
  }
}

}  // namespace krv::game
