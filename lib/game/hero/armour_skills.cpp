// The hero's shields and the armour skills that answer its attackers.
#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include "game/companions/merc_values.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/internal/hero_ticks.hpp"
#include "game/hero/internal/skill_rolls.hpp"
#include "game/hero/missile_common.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/skill_states.hpp"
#include "game/monsters/sound_queue.hpp"

namespace krv::game {

namespace {

constexpr std::size_t kManaSlot = 8;
constexpr std::int32_t kMercColdPierceStat = 335;
constexpr std::array<std::string_view, 5> kShieldHitSounds = {
    "sorceress_energyshield_hit_1", "sorceress_energyshield_hit_2", "sorceress_energyshield_hit_3",
    "sorceress_energyshield_hit_4", "sorceress_energyshield_hit_5"};

// The queued part of the pending damage (1/256).
std::int64_t queued_total(const Foe& foe) {
  std::int64_t sum = 0;
  for (const rules::QueuedHit& q : foe.queued_hits) {
    sum += std::int64_t{q.damage} * 256 + q.fraction;
  }
  return sum;
}

// The position of the first entry whose skill row has the state; -1 for none.
std::int64_t state_position(const GameData& game, const std::vector<TimedSkill>& list,
                            std::string_view state) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const rules::Skill* row = game.skills.get(list[i].skill);
    if (row != nullptr && row->aurastate == state) return static_cast<std::int64_t>(i);
  }
  return -1;
}

bool contains(const std::vector<std::int32_t>& ids, std::int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool alive_present(const Monster& m) { return m.life > 0 && !m.removed; }

}  // namespace

std::int32_t Fight::absorb_hero_damage(Foe& foe, std::uint32_t tick) {
  std::int64_t pending = std::int64_t{foe.pending_damage} * 256 + foe.damage_fraction;
  if (current_hero == nullptr || game == nullptr) return foe.pending_damage;
  if (pending <= 0 && foe.queued_hits.empty()) return 0;
  Hero& h = *current_hero;

  const auto pool_shield = [&] {
    if (h.shield_pool < 1 && h.shield_pool_fraction < 1) return;
    const auto runs = [&](const TimedSkill& t) { return t.skill == h.shield_skill; };
    if (std::none_of(h.timed_skills.begin(), h.timed_skills.end(), runs)) return;
    const std::int64_t before = queued_total(foe);
    std::int32_t pool =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(h.shield_pool) * 256u +
                                  static_cast<std::uint32_t>(h.shield_pool_fraction));
    const rules::Skill* row = game->skills.get(h.shield_skill);
    const bool elemental = row != nullptr && row->aurastate == "cyclonearmor";
    rules::absorb_damage_pool(foe.queued_hits, pool, elemental);
    h.shield_pool = pool >> 8;
    h.shield_pool_fraction = pool & 255;
    if (pool <= 0) std::erase_if(h.timed_skills, runs);
    pending += queued_total(foe) - before;
  };

  const auto energy_shield = [&] {
    const TimedSkill* entry = find_hero_timed_skill("energyshield");
    if (entry == nullptr) return;
    const std::int64_t before = queued_total(foe);
    const std::int64_t loose = pending - before;
    const rules::Skill& row = *game->skills.get(entry->skill);
    rules::EnergyShield shield;
    shield.absorb_percent = calc_skill(row, row.calc[0], entry->level);
    const std::int32_t ratio = calc_skill(row, row.calc[1], entry->level);
    shield.mana_ratio = ratio > 0 ? ratio : 1;
    shield.mana = h.character.sheet[kManaSlot];
    rules::energy_shield_absorb(foe.queued_hits, shield);
    pending += queued_total(foe) - before;
    if (loose > 0) {
      pending -= shield.absorb_loose(static_cast<std::int32_t>(
          std::min<std::int64_t>(loose, std::numeric_limits<std::int32_t>::max())));
    }
    h.character.sheet[kManaSlot] = shield.mana;
    if (shield.total_absorbed > 0 && h.character.hero_class == 1 && sound_queue != nullptr) {
      const std::string_view name = kShieldHitSounds[sound_rng.next() % 5];
      const auto found = game->sound_ids.find(std::string(name));
      if (found != game->sound_ids.end()) {
        sound_queue->add(h.source_key(), found->second, tick, from_subtile_fixed(h.motion.x),
                         from_subtile_fixed(h.motion.y), 0, 0);
      }
    }
  };

  const std::int64_t e = state_position(*game, h.timed_skills, "energyshield");
  std::int64_t s = static_cast<std::int64_t>(h.timed_skills.size());
  for (std::size_t i = 0; i < h.timed_skills.size(); ++i) {
    if (h.timed_skills[i].skill == h.shield_skill) {
      s = static_cast<std::int64_t>(i);
      break;
    }
  }
  if (e > s) {
    energy_shield();
    pool_shield();
  } else {
    pool_shield();
    energy_shield();
  }

  // An attacker none of whose hits still carries physical damage is no longer a damaging one.
  std::erase_if(foe.damaged, [&](std::int32_t id) {
    return std::none_of(
        foe.queued_hits.begin(), foe.queued_hits.end(),
        [&](const rules::QueuedHit& q) { return q.attacker == id && q.physical_now() > 0; });
  });
  foe.damage_fraction = static_cast<std::int32_t>(pending & 255);
  return rules::internal::clamp32(pending >> 8);
}

void Fight::freeze_monster(std::size_t monster, std::int32_t frames, std::int32_t pierce,
                           std::uint32_t tick) {
  if (game == nullptr || monster >= monsters.size()) return;
  Monster& m = monsters[monster];
  if (m.class_id < 0 || static_cast<std::size_t>(m.class_id) >= game->mon_stats.size()) return;
  if (std::any_of(m.exclusion_marks.begin(), m.exclusion_marks.end(),
                  [](std::uint8_t mark) { return mark != 0; })) {
    return;
  }
  const MonStatsRow& row = game->mon_stats[static_cast<std::size_t>(m.class_id)];
  const auto diff = static_cast<std::size_t>(std::clamp(m.difficulty, 0, 2));
  const std::int32_t effect = row.difficulty[diff].coldeffect;
  // Every kind bit but the minion's makes the monster special.
  const bool special = row.boss || (static_cast<std::uint8_t>(m.rank) & ~4u) != 0;
  const rules::DefenseValues values = monster_stats(monster, true, 0);
  const std::int64_t r = rules::resisted_cold_length(frames, values, pierce, special, effect,
                                                     game->monster_freeze_divisor[diff]);
  const auto high = static_cast<std::uint32_t>(static_cast<std::uint64_t>(r) >> 32);
  if (high > 0 && effect != 0) {
    std::int64_t g = high;
    const std::int32_t divisor = game->monster_cold_divisor[diff];
    if (effect < 0 && divisor != 0) g /= divisor;
    const std::uint32_t until =
        tick + static_cast<std::uint32_t>(std::max<std::int64_t>(g, 1)) * 40u;
    m.chilled_until = std::max(m.chilled_until, until);
    m.chill_overlay = (m.rng.next() % 100 < 20 && !m.graphics.dead_col) ? 1 : 0;
  }
  chill_monster(monster, static_cast<std::int32_t>(static_cast<std::uint32_t>(r)), tick);
}

void Fight::hero_frozen_armor(Foe& foe, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  const TimedSkill* entry = find_hero_timed_skill("frozenarmor");
  if (entry == nullptr) return;
  const rules::Skill& row = *game->skills.get(entry->skill);
  const std::int32_t frames = calc_skill(row, row.calc[0], entry->level);
  const std::int32_t pierce = hero_resist_reductions()[2];
  for (const std::int32_t id : foe.attackers) {
    const std::int32_t i = monster_index(id);
    if (i < 0 || !alive_present(monsters[static_cast<std::size_t>(i)])) continue;
    // Only an attacker whose hit still did damage after the shields.
    if (!contains(foe.damaged, id)) continue;
    freeze_monster(static_cast<std::size_t>(i), frames, pierce, tick);
  }
}

void Fight::merc_frozen_armor(Foe& foe, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  const SkillEffect& slot = current_hero->mercenary_turn.self_skill;
  if (slot.skill < 0 || tick >= slot.end_tick) return;
  const rules::Skill* row = game->skills.get(slot.skill);
  if (row == nullptr || row->aurastate != "frozenarmor") return;
  const std::int32_t frames =
      rules::eval_calc(game->skills, row->calc[0], merc_calc_env(), row->id, slot.level, 0);
  const std::int64_t stat = merc_item_stats(*current_hero).stats[kMercColdPierceStat];
  const auto pierce = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      stat, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  for (const std::int32_t id : foe.damaged) {
    const std::int32_t i = monster_index(id);
    if (i < 0 || !alive_present(monsters[static_cast<std::size_t>(i)])) continue;
    freeze_monster(static_cast<std::size_t>(i), frames, pierce, tick);
  }
}

void Fight::hero_shiver_armor(Foe& foe, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  for (const std::int32_t id : foe.attackers) {
    const std::int32_t i = monster_index(id);
    if (i < 0 || !alive_present(monsters[static_cast<std::size_t>(i)])) continue;
    const TimedSkill* entry = find_hero_timed_skill("shiverarmor");
    if (entry == nullptr) return;
    const rules::Skill& row = *game->skills.get(entry->skill);
    const rules::SkillDamage damage =
        rules::skill_damage(game->skills, row, calc_env(), entry->level);
    rules::HitResult running = landed_hit();
    const auto index = static_cast<std::size_t>(i);
    const rules::HitResult hit =
        rules::roll_hit_damage(damage, monster_stats(index, true, 0), hero_resist_reductions(),
                               current_hero->rng, running, nullptr);
    hit_monster(index, hit, true, tick, hero_source());
  }
}

TimedSkill* Fight::hero_chilling_armor(Foe& foe, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return nullptr;
  const TimedSkill* found = find_hero_timed_skill("chillingarmor");
  if (found == nullptr) return nullptr;
  Hero& h = *current_hero;
  const auto at = static_cast<std::size_t>(found - h.timed_skills.data());
  const TimedSkill entry = *found;
  const rules::Skill& row = *game->skills.get(entry.skill);
  const MissilesRow* missile = missile_detail::missile_row(*game, row.srvmissilea);
  const float hx = from_subtile_fixed(h.motion.x);
  const float hy = from_subtile_fixed(h.motion.y);
  for (const std::int32_t id : foe.return_fire_shooters) {
    const std::int32_t i = monster_index(id);
    if (i < 0 || missile == nullptr) continue;
    const Monster& m = monsters[static_cast<std::size_t>(i)];
    if (!alive_present(m)) continue;
    launch_missile(*missile, row, entry.level, hx, hy, from_subtile_fixed(m.motion.x) - hx,
                   from_subtile_fixed(m.motion.y) - hy, missile->range, tick);
  }
  return at < h.timed_skills.size() ? &h.timed_skills[at] : nullptr;
}

void Fight::monster_chilling_armor(std::size_t monster, const Missile& missile, bool at_merc,
                                   std::uint32_t tick) {
  if (game == nullptr || monster >= monsters.size()) return;
  const Monster& m = monsters[monster];
  const SkillEffect slot = extra_slot(m, 1);
  const rules::Skill* row = game->skills.get(slot.skill);
  if (row == nullptr || missile.row == nullptr || !missile.row->return_fire) return;
  if (!alive_present(m) || row->aurastate != "chillingarmor" || current_hero == nullptr) return;
  const Motion& target =
      at_merc && current_hero->mercenary ? current_hero->mercenary->motion : current_hero->motion;
  const float tx = from_subtile_fixed(target.x);
  const float ty = from_subtile_fixed(target.y);
  fire_missile(*game, m, row->srvmissilea, tx - from_subtile_fixed(m.motion.x),
               ty - from_subtile_fixed(m.motion.y), tick, new_missiles, slot.level, row);
}

}  // namespace krv::game
