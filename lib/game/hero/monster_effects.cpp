// A monster's defence as its curse, states and auras leave it, and the hit helpers that hits on
// monsters share: one skill formula, cold lengths and chills, resistance reductions, the
// concentration bonus, element hits and the hero's next target.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/items/item_queries.hpp"
#include "game/level/collision.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/skill_states.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, kInt32Min, kInt32Max));
}

std::size_t difficulty_index(std::int32_t d) {
  return static_cast<std::size_t>(std::clamp(d, 0, 2));
}

const MonStatsRow* row_of(const GameData* game, std::int32_t cls) {
  if (game == nullptr || cls < 0 || static_cast<std::size_t>(cls) >= game->mon_stats.size()) {
    return nullptr;
  }
  return &game->mon_stats[static_cast<std::size_t>(cls)];
}

// The resistance word an aura stat id changes; -1 for none.
std::int32_t resist_word_of_stat(std::int32_t stat) {
  // clang-format off
  switch (stat) {
    case 36: return 0;
    case 37: return 1;
    case 39: return 2;
    case 41: return 3;
    case 43: return 4;
    case 45: return 5;
    default: return -1;
  }
  // clang-format on
}

}  // namespace

std::int32_t Fight::calc_skill(const rules::Skill& row, const rules::CalcProgram& formula,
                               std::int32_t level) const {
  if (game == nullptr) return 0;
  return rules::eval_calc(game->skills, formula, calc_env(), row.id, level, 0);
}

void Fight::apply_aura_stats(const rules::Skill& row, std::int32_t level,
                             rules::DefenseValues& values,
                             const std::array<std::int32_t, 6>& base_resistances,
                             const rules::CalcEnv* env) const {
  if (game == nullptr) return;
  const rules::CalcEnv own = env != nullptr ? rules::CalcEnv{} : calc_env();
  const rules::CalcEnv& e = env != nullptr ? *env : own;
  for (std::size_t k = 0; k < row.aurastat.size(); ++k) {
    std::int32_t a = rules::eval_calc(game->skills, row.aurastatcalc[k], e, row.id, level, 0);
    const std::int32_t stat = row.aurastat[k];
    if (stat == 31) {
      values.defense = clamp32(std::max<std::int64_t>(0, std::int64_t{values.defense} + a));
    } else if (stat == 171) {
      values.defense =
          clamp32(std::int64_t{values.defense} + std::int64_t{a} * values.defense / 100);
    } else if (const std::int32_t w = resist_word_of_stat(stat); w >= 0) {
      const auto i = static_cast<std::size_t>(w);
      // A cut on a resistance that stood at 100 or more before any line counts a fifth.
      if (a < 0 && base_resistances[i] >= 100) a /= 5;
      values.resist[i] = clamp32(std::int64_t{values.resist[i]} + a);
    }
  }
}

rules::DefenseValues Fight::monster_stats(std::size_t monster, bool with_auras,
                                          std::uint32_t tick) const {
  if (game == nullptr || monster >= monsters.size()) return {};
  const Monster& m = monsters[monster];
  rules::DefenseValues values = m.defense_values(*game);
  const std::array<std::int32_t, 6> base = values.resist;
  const auto apply = [&](const SkillEffect& slot) {
    if (slot.skill < 0 || (tick != 0 && slot.end_tick <= tick)) return;
    if (const rules::Skill* row = game->skills.get(slot.skill)) {
      apply_aura_stats(*row, slot.level, values, base, nullptr);
    }
  };
  apply(curse_slot(m));
  for (const SkillEffect& s : m.states) apply(s);
  apply(extra_slot(m, 1));
  if (with_auras) {
    for (const AuraOn& aura : auras_at_monster(m)) {
      if (aura.skill != nullptr) apply_aura_stats(*aura.skill, aura.level, values, base, &aura.env);
    }
  }
  return values;
}

rules::DefenseValues Fight::monster_stats_for_hit(std::size_t monster) const {
  rules::DefenseValues values = monster_stats(monster, true, 0);
  values.life_steal_divisor = 1;
  values.mana_steal_divisor = 1;
  if (monster < monsters.size()) {
    const MonStatsRow* row = row_of(game, monsters[monster].class_id);
    if (row != nullptr && row->boss) {
      values.damage_taken_percent =
          game->hireable_boss_damage_percent[difficulty_index(difficulty)];
    }
  }
  return values;
}

std::array<std::int32_t, 4> Fight::hero_resist_reductions() const {
  if (current_hero == nullptr) return {};
  return current_hero->enemy_resist_reductions;
}

std::pair<std::int32_t, std::int32_t> Fight::monster_cold_length(std::size_t monster,
                                                                 const rules::DefenseValues& values,
                                                                 rules::HitResult& hit,
                                                                 std::int32_t length) const {
  if (hit.hit == 0 || length <= 0 || monster >= monsters.size()) return {0, 0};
  const Monster& m = monsters[monster];
  const MonStatsRow* row = row_of(game, m.class_id);
  if (row == nullptr) return {0, 0};
  if (std::any_of(m.exclusion_marks.begin(), m.exclusion_marks.end(),
                  [](std::uint8_t mark) { return mark != 0; })) {
    return {0, 0};
  }
  const bool special =
      row->boss || (m.rank != MonsterRank::kNormal && m.rank != MonsterRank::kMinion);
  const std::size_t d = difficulty_index(m.difficulty);
  const std::int64_t packed =
      rules::resisted_cold_length(length, values, hero_resist_reductions()[2], special,
                                  row->difficulty[d].coldeffect, game->monster_cold_divisor[d]);
  const auto frames = static_cast<std::int32_t>(static_cast<std::uint32_t>(packed));
  const auto special_length = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(packed) >> 32));
  hit.cold_length = std::max(hit.cold_length, special_length);
  return {frames, special_length};
}

std::int32_t Fight::chill_monster(std::size_t monster, const std::int32_t& frames,
                                  std::uint32_t tick) {
  if (frames <= 0 || monster >= monsters.size()) return frames;
  const std::uint32_t end = tick + static_cast<std::uint32_t>(frames) * 40u;
  return static_cast<std::int32_t>(monsters[monster].extend_cold(end));
}

std::int32_t Fight::concentration_bonus(float x, float y, std::int32_t value) const {
  if (game == nullptr) return 0;
  const std::vector<AuraOn> auras = auras_near(x, y);
  const AuraOn* best = nullptr;
  for (const AuraOn& aura : auras) {
    if (aura.skill == nullptr || aura.skill->aurastate != "concentration") continue;
    if (best == nullptr || aura.level > best->level) best = &aura;
  }
  if (best == nullptr) return 0;
  const rules::Skill& row = *best->skill;
  for (std::size_t k = 0; k < row.aurastat.size(); ++k) {
    if (row.aurastat[k] != 25) continue;
    const std::int32_t r =
        rules::eval_calc(game->skills, row.aurastatcalc[k], best->env, row.id, best->level, 0);
    return clamp32(std::int64_t{value} * r / 8);
  }
  return 0;
}

namespace {

// lo + one draw below hi - lo of the generator, lo and hi being the ordered element range; 0
// for a range that starts at 0 or below.
std::int32_t element_amount(const rules::SkillDamage& damage, rules::Rng* generator) {
  const std::int32_t lo = std::min(damage.element_min, damage.element_max);
  const std::int32_t hi = std::max(damage.element_min, damage.element_max);
  if (lo <= 0) return 0;
  const std::int64_t span = std::int64_t{hi} - lo;
  if (span <= 0 || generator == nullptr) return lo;
  return clamp32(std::int64_t{lo} + generator->below(clamp32(span)));
}

std::int32_t element_type_of(const rules::SkillDamage& damage) {
  return damage.element_max > 0 ? damage.element_type : -1;
}

}  // namespace

void Fight::missile_element_hit(std::size_t monster, const rules::SkillDamage& damage,
                                std::uint32_t tick, Missile& missile) {
  const std::int32_t amount = element_amount(damage, missile.own_rng ? &*missile.own_rng : rng);
  rules::Rng unused;
  const bool interrupt = missile.chance_roll(rng != nullptr ? *rng : unused);
  apply_element_damage(monster, element_type_of(damage), amount, tick, interrupt);
}

void Fight::element_hit(std::size_t monster, const rules::SkillDamage& damage, std::uint32_t tick,
                        bool interrupt) {
  apply_element_damage(monster, element_type_of(damage), element_amount(damage, rng), tick,
                       interrupt);
}

void Fight::apply_element_damage(std::size_t monster, std::int32_t type, std::int32_t amount,
                                 std::uint32_t tick, bool interrupt) {
  if (type < 0 || type > 4 || game == nullptr || monster >= monsters.size()) return;
  std::int64_t r = monster_stats(monster, true, 0).element_resist(type);
  if (type <= 3 && r < 100) {
    r = std::max<std::int64_t>(r - hero_resist_reductions()[static_cast<std::size_t>(type)], -100);
  }
  const std::int64_t d = r < 100 ? (100 - r) * amount / 100 : 0;
  Monster& m = monsters[monster];
  m.pending_damage += static_cast<double>(d) / 256.0;
  if (interrupt) {
    m.pending_event = "hit";
    if (m.mode != "GH") m.get_hit_request = true;
  }
  const double whole = std::floor(m.pending_damage);
  if (whole <= 0.0) return;
  const double taken = std::min(whole, 4294967296.0);
  m.life = clamp32(std::int64_t{m.life} - static_cast<std::int64_t>(taken));
  m.damaged_this_tick = true;
  m.pending_damage -= whole;
  if (m.life <= 0 || m.removed) {
    set_mode(*game, m, "DT", tick);
    kill_monster(monster, tick, true);
  }
}

void Fight::hero_pick_target() {
  if (current_hero == nullptr) return;
  Hero& hero = *current_hero;
  const std::vector<std::uint32_t> candidates = hero_target_candidates();
  if (candidates.empty()) {
    hero.target_index = -1;
    return;
  }
  hero.target_index = static_cast<std::int32_t>(
      next_breakpoint(candidates, static_cast<std::uint32_t>(hero.target_index)));
  if (hero.target_index < 0 || static_cast<std::size_t>(hero.target_index) >= monsters.size()) {
    return;
  }
  const Monster& target = monsters[static_cast<std::size_t>(hero.target_index)];
  hero.motion.set_direction(
      facing_of(from_subtile_fixed(target.motion.x) - from_subtile_fixed(hero.motion.x),
                from_subtile_fixed(target.motion.y) - from_subtile_fixed(hero.motion.y)));
}

}  // namespace krv::game
