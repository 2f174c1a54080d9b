// Hits the hero's side deals: the damage a monster returns and the splash around it, and the
// mercenary's hit.
#include <algorithm>
#include <limits>

#include "game/data/game_data.hpp"
#include "game/events/deaths.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/rules_helpers.hpp"

namespace krv::game {

namespace {

using rules::internal::clamp32;

// Who the splash may touch.
constexpr std::int32_t kBlastTargets = 0x8583;

}  // namespace

void Fight::blast_around_monster(const rules::Skill& skill, std::size_t monster,
                                 std::int32_t amount, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr || monster >= monsters.size() || hero_dead()) {
    return;
  }
  const Hero& h = *current_hero;
  const std::int32_t level = skill_level_hook ? skill_level_hook(skill.id) : 1;
  const std::int32_t radius = calc_skill(skill, skill.aurarangecalc, level);
  if (radius <= 0) return;
  const std::int64_t percent = std::clamp<std::int64_t>(
      h.stat_totals[329] + calc_skill(skill, skill.calc[0], level),
      std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  const std::int32_t whole_256 = static_cast<std::int32_t>(
      std::min<std::int64_t>(std::int64_t{amount} * 256, std::numeric_limits<std::int32_t>::max()));
  const std::int32_t blast =
      amount >= 1 ? rules::mul_div(whole_256, static_cast<std::int32_t>(percent), 100) : 0;
  const std::int32_t reduction = hero_resist_reductions()[0];
  const std::int64_t cx = monsters[monster].motion.x >> 16;
  const std::int64_t cy = monsters[monster].motion.y >> 16;
  const float fx = from_subtile_fixed(monsters[monster].motion.x);
  const float fy = from_subtile_fixed(monsters[monster].motion.y);
  // By index: a hit may kill, and no reference is kept across one.
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Monster& m = monsters[i];
    const std::int64_t dx = (m.motion.x >> 16) - cx;
    const std::int64_t dy = (m.motion.y >> 16) - cy;
    if (dx < std::numeric_limits<std::int32_t>::min() ||
        dx > std::numeric_limits<std::int32_t>::max() ||
        dy < std::numeric_limits<std::int32_t>::min() ||
        dy > std::numeric_limits<std::int32_t>::max() ||
        !rules::within_radius(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy),
                              radius)) {
      continue;
    }
    if (!may_target(kBlastTargets, m, fx, fy, m.side == 2)) continue;
    const std::int32_t fire = monster_stats(i, true, tick).resist[rules::kResistFire];
    const std::int32_t resist = fire >= 100 ? fire
                                            : static_cast<std::int32_t>(std::max<std::int64_t>(
                                                  std::int64_t{fire} - reduction, -100));
    const std::int32_t c = blast >= 1 ? rules::reduce_by_percent(blast, resist) : 0;
    rules::HitResult hit = rules::landed_hit();
    hit.total_damage = c >> 8;
    hit.fraction = c & 0xFF;
    hit.counts = c > 0 ? 1 : 0;
    hit_monster(i, hit, true, tick, hero_source());
  }
}

std::int32_t returned_damage(std::int32_t v, std::int64_t percent, std::int64_t flat) {
  const std::int32_t taken = rules::reduce_flat_then_percent(clamp32(std::int64_t{v} * 256),
                                                             clamp32(percent), clamp32(flat * 256));
  return std::max(taken, 0);
}

void Fight::reflect_to_hero(std::size_t monster, const rules::HitResult& hit) {
  if (current_hero == nullptr || monster >= monsters.size() || !hit.hit) return;
  const std::int32_t returned = monsters[monster].property_totals[kReturnedDamageSlot];
  if (returned <= 0) return;
  Hero& h = *current_hero;
  const std::int32_t taken = returned_damage(returned, h.fighter.damage_reduction_percent,
                                             h.fighter.flat_damage_reduction);
  h.pending_self_damage = static_cast<std::int64_t>(
      static_cast<std::uint64_t>(h.pending_self_damage) + static_cast<std::uint64_t>(taken));
}

void Fight::merc_hit_monster(std::size_t monster, const rules::DamageSpec& damage,
                             std::uint32_t tick) {
  if (current_hero == nullptr || monster >= monsters.size()) return;
  Hero& h = *current_hero;
  const rules::Fighter merc = merc_fighter();
  const rules::DefenseValues stats = monster_stats_for_hit(monster);
  rules::Rng fallback;
  rules::Rng& roll = h.mercenary ? h.mercenary->rng : (rng != nullptr ? *rng : fallback);
  const rules::HitResult hit = rules::fighter_attack_result(
      merc, stats, h.hireling_values.stats.level, roll, damage, nullptr, &monsters[monster].rng);
  credit_mercenary = 1;
  hit_monster(monster, hit, true, tick, merc_source());
  credit_mercenary = 0;
  const std::int32_t returned = monsters[monster].property_totals[kReturnedDamageSlot];
  if (!hit.hit || returned <= 0) return;
  const std::int32_t taken =
      returned_damage(returned, merc.damage_reduction_percent, merc.flat_damage_reduction) >> 8;
  h.pending_merc_damage = clamp32(std::int64_t{h.pending_merc_damage} + taken);
}

}  // namespace krv::game
