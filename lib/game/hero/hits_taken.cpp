// What monsters queued on the hero's, the mercenary's and a monster's entries, applied in the
// order that decides who dies and who gets the kill.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/log/log.hpp"
#include "game/companions/merc_values.hpp"
#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/internal/hero_rules.hpp"
#include "game/hero/internal/hero_ticks.hpp"
#include "game/hero/missile_common.hpp"
#include "game/level/level.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/frame_rates.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/sound_queue.hpp"

namespace krv::game {

namespace {

using internal::clamp32;
using rules::internal::add_sat;
using internal::kLifeSlot;
using internal::kManaSlot;
using internal::kMaxLifeSlot;

constexpr SkillEffect kNoEffect{-1, 0, 0, -1};

bool one_of(std::int32_t v, std::initializer_list<std::int32_t> list) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

std::int32_t sat_add(std::int32_t a, std::int64_t b) { return clamp32(std::int64_t{a} + b); }

// The mercenary's regeneration: base life x 256 / 2000, not below 0.
std::int32_t merc_regen(const Fight::Hero& h) {
  return clamp32(
      std::max<std::int64_t>(0, std::int64_t{h.hireling_values.stats.life} * 256 / 2000));
}

// A skill slot runs at the tick.
bool effect_runs(const GameData& game, std::int32_t skill, std::uint32_t end, std::uint32_t tick) {
  return game.skills.get(skill) != nullptr && tick < end;
}

}  // namespace

SkillEffect Fight::queued_skill_effect(const QueuedCurse& curse, std::uint32_t tick,
                                       std::int32_t reduce) const {
  const rules::Skill* row = game == nullptr ? nullptr : game->skills.get(curse.skill);
  if (row == nullptr) return kNoEffect;
  std::int64_t length = calc_skill(*row, row->auralencalc, curse.level);
  if (row->auratargetstate == "dimvision" || row->auratargetstate == "terror") {
    const std::int32_t divisor =
        game->ai_curse_divisor[static_cast<std::size_t>(std::clamp(difficulty, 0, 2))];
    if (divisor != 0) length /= divisor;
  }
  if (reduce >= 100) return kNoEffect;
  length = std::max<std::int64_t>(length, 25);
  if (reduce != 0) length -= rules::mul_div(clamp32(length), reduce, 100);
  length = std::max<std::int64_t>(length, 0);
  return {curse.skill, curse.level, missile_detail::after_frames(tick, clamp32(length)),
          curse.line};
}

bool Fight::hero_in_action_mode() const {
  return current_hero != nullptr && one_of(current_hero->mode, {7, 8, 10, 11, 12, 13, 15, 16, 18});
}

bool Fight::hero_hit_interruptible() {
  if (current_hero == nullptr || game == nullptr) return false;
  Hero& h = *current_hero;
  if (hero_action_locked()) return false;
  if (!hero_in_action_mode()) return true;
  const rules::Skill* row = game->skills.get(h.skill);
  if (h.mode == 12 && h.skill == 0) row = skill_by_name("Kick");
  if (row == nullptr) return true;
  if (!row->interrupt) return false;
  const std::int64_t keep = h.stat_totals[164];
  if (keep > 0 && static_cast<std::int64_t>(h.rng.next() % 100u) < keep) return false;
  return find_hero_timed_skill("concentrate") == nullptr;
}

void Fight::take_hits(std::span<Foe> entries, std::uint32_t tick) {
  if (current_hero == nullptr || game == nullptr || entries.empty()) return;
  Hero& h = *current_hero;
  Foe spare;
  Foe& H = entries[0];
  Foe& M = entries.size() > 1 ? entries[1] : spare;
  std::int64_t& life = h.character.sheet[kLifeSlot];
  const std::int64_t max_life = h.character.sheet[kMaxLifeSlot];
  const bool engaged = h.mercenary.has_value();
  const auto merc_up = [&] { return h.mercenary && h.mercenary->mode != "DT"; };

  // 1-2. Damage the hero's own effects queued for the mercenary, and the mercenary's poison.
  M.pending_damage = sat_add(M.pending_damage, h.pending_merc_damage);
  h.pending_merc_damage = 0;
  if (M.poison_amount > 0 && M.poison_frames > 0) {
    const double rate = M.poison_amount / 256.0 / 40.0;
    Hero::TimedRate& p = h.mercenary_poison_slot;
    if (tick >= p.end_tick || rate >= p.rate) {
      p.rate = rate;
      p.end_tick = missile_detail::after_frames(tick, M.poison_frames);
    }
    if (engaged && h.mercenary->life > 0) h.mercenary->stats.regen = merc_regen(h);
  }

  // 3-7. The mercenary's life gains, crushing blows, knock-back and damage.
  if (merc_up()) {
    Monster& m = *h.mercenary;
    const std::int64_t merc_max_256 = std::int64_t{merc_max_life()} * 256;
    if (m.life > 0 && !M.queued_hits.empty()) {
      const std::int64_t L = std::int64_t{m.life} * 256 - m.life_frac;
      const std::int64_t T = L + rules::pending_life_gain(M.queued_hits, L, merc_max_256);
      m.life = clamp32((T + 255) / 256);
      m.life_frac = clamp32(std::int64_t{m.life} * 256 - T);
    }
    for (const std::int32_t d : M.crushing_blows) {
      const std::int64_t left = std::max<std::int64_t>(0, std::int64_t{m.life} - M.pending_damage);
      M.pending_damage =
          sat_add(M.pending_damage, rules::reduce_damage(left, d, M.attack_record.resist[0]));
    }
    if (M.knock_back_from && M.pending_damage < m.life) {
      knock_back(m, M.knock_back_from->x, M.knock_back_from->y, tick);
    }
    if (M.damage_fraction > 0) {
      const std::int64_t f = std::int64_t{m.life_frac} + M.damage_fraction;
      M.pending_damage = sat_add(M.pending_damage, f / 256);
      m.life_frac = static_cast<std::int32_t>(f & 255);
    }
    if (M.pending_damage > 0 || M.damage_fraction > 0) {
      m.life = clamp32(std::int64_t{m.life} - M.pending_damage);
      if (m.life == 1 && m.life_frac > 0) m.life = 0;
      if (m.life < 1) {
        m.life_frac = 0;
      } else if (std::int64_t{merc_regen(h)} + merc_item_stats(h).stats[74] != 0) {
        m.stats.regen = merc_regen(h);
      }
      std::string_view mode = m.mode;
      if (m.life < 1) {
        mode = "DT";
      } else if (m.mode != "KB" &&
                 rules::any_hit_recovers(M.queued_hits, clamp32(merc_max_256), m.rng)) {
        mode = "GH";
      }
      if (mode != m.mode) {
        m.mode = mode;
        m.motion.mode_start_tick = tick;
        m.motion.moving = false;
        m.path.clear();
        const CofInfo& cof = unit_cof(*game, m.graphics, mode);
        std::int64_t time = 0;
        if (mode == "GH") {
          time = hit_recovery_time(cof, merc_fighter().hit_recovery_bonus);
        } else {
          const std::int32_t speed =
              cof.anim_speed != 0 ? cof.anim_speed : (cof.cof_speed != 0 ? cof.cof_speed : 1);
          const std::int32_t frames =
              cof.anim_frames != 0 ? cof.anim_frames : (cof.cof_frames != 0 ? cof.cof_frames : 1);
          time = std::int64_t{frames} * (10240 / speed);
        }
        m.mode_end_tick = tick + static_cast<std::uint32_t>(time);
      }
    }
  }

  // 8-11. Hit class, poison, chill and stun of the hero.
  if (H.hit_count > 0 || H.second_hit_count > 0) h.last_hit_class = H.hit_value;
  if (H.poison_amount > 0 && H.poison_frames > 0) {
    const double rate = -H.poison_amount / 40.0;
    const std::uint32_t end = missile_detail::after_frames(tick, H.poison_frames);
    const auto active = std::find_if(h.potions.begin(), h.potions.end(),
                                     [](const Hero::PotionEffect& e) { return e.poison != 0; });
    if (active == h.potions.end()) {
      h.potions.push_back({rate, 0.0, end, 1});
    } else if (rate <= active->life_per_ms) {
      *active = {rate, 0.0, end, 1};
    }
  }
  if (H.freeze_length > 0)
    h.chill_end = std::max(h.chill_end, missile_detail::after_frames(tick, H.freeze_length));
  if (H.stun_length > 0)
    h.stun_end = missile_detail::after_frames(tick, std::min(H.stun_length, 250));

  // 12. The leap carries the hero and lands.
  if (h.leap) {
    const Hero::Leap leap = *h.leap;
    const double span = static_cast<double>(std::int64_t{leap.end_tick} - leap.start_tick);
    const double v = std::clamp(
        static_cast<double>(std::int64_t{tick} - leap.start_tick) / (span == 0.0 ? 1.0 : span), 0.0,
        1.0);
    h.motion.x =
        to_subtile_fixed(static_cast<float>(leap.start_x + (leap.landing_x - leap.start_x) * v));
    h.motion.y =
        to_subtile_fixed(static_cast<float>(leap.start_y + (leap.landing_y - leap.start_y) * v));
    if (tick >= leap.end_tick) {
      const float hx = from_subtile_fixed(h.motion.x);
      const float hy = from_subtile_fixed(h.motion.y);
      if (const rules::Skill* row = game->skills.get(leap.skill); row != nullptr) {
        const std::int32_t radius = calc_skill(*row, row->calc[0], leap.level);
        for (std::size_t i = 0; i < monsters.size(); ++i) {
          const Monster& m = monsters[i];
          if (!internal::targetable_monster(m)) continue;
          const double dx = double{from_subtile_fixed(m.motion.x)} - hx;
          const double dy = double{from_subtile_fixed(m.motion.y)} - hy;
          if (std::sqrt(dx * dx + dy * dy) * 5.0 > radius) continue;
          rules::HitResult hit;
          hit.hit = 1;
          hit_monster(i, hit, false, tick, hero_source());
        }
      }
      if (h.character.hero_class == 4 && sound_queue != nullptr) {
        sound_queue->add_named(h.source_key(), "barbarian_leap_land", tick, hx, hy, 0);
      }
      h.leap.reset();
    }
  }

  // 13. The knock-back under way.
  if (h.knock_back.active != 0) {
    if (h.mode == 4) {
      const Hero::KnockBack& k = h.knock_back;
      const double dx = double{k.to_x} - k.from_x;
      const double dy = double{k.to_y} - k.from_y;
      const double distance = std::sqrt(dx * dx + dy * dy);
      if (distance > 0.0) {
        const double elapsed = static_cast<double>(tick - h.motion.mode_start_tick) / 40.0;
        const double share = std::min(1.0, 0.2 * elapsed / distance);
        h.motion.x = to_subtile_fixed(static_cast<float>(k.from_x + dx * share));
        h.motion.y = to_subtile_fixed(static_cast<float>(k.from_y + dy * share));
      }
    }
    if (h.mode != 4 || tick >= h.knock_back.end_tick) h.knock_back.active = 0;
  }

  // 14. A new knock-back: one tile beyond the hero, away from the point.
  bool knock_started = false;
  if (H.knock_back_from && !one_of(h.mode, {7, 9, 12, 13, 15, 16, 18}) &&
      (h.mode != 4 || h.knock_back.active != 0)) {
    const float hx = from_subtile_fixed(h.motion.x);
    const float hy = from_subtile_fixed(h.motion.y);
    const double dx = double{hx} - H.knock_back_from->x;
    const double dy = double{hy} - H.knock_back_from->y;
    const double d = std::max(std::sqrt(dx * dx + dy * dy), 0.01);
    const float tx = static_cast<float>(hx + dx / d);
    const float ty = static_cast<float>(hy + dy / d);
    const Level* here = level();
    if (here != nullptr && !walkable(*here, tx, ty, h.motion.shape)) {
      h.knock_back = {1, hx, hy, tx, ty, 0};
      set_hero_mode(4, tick);
      const double tx_d = double{tx} - hx;
      const double ty_d = double{ty} - hy;
      const double travel = std::sqrt(tx_d * tx_d + ty_d * ty_d);
      const double steps = std::ceil(travel / 0.2 - 0.0001);
      h.knock_back.end_tick = tick + static_cast<std::uint32_t>(steps) * 40U;
      knock_started = true;
    }
  }

  // 15. Curses, the hero's first.
  for (std::int32_t i = 0; i < 2; ++i) {
    Foe& e = i == 0 ? H : M;
    const std::int32_t reduce = i == 0 ? clamp32(h.stat_totals[109]) : 0;
    const SkillEffect curse = queued_skill_effect(e.queued_curse(), tick, reduce);
    if (curse.skill < 0) continue;
    if (i == 0) {
      const std::int32_t shrine = h.shrine.shrine;
      if (shrine >= 0 && static_cast<std::size_t>(shrine) < game->shrines.size() &&
          game->shrines[static_cast<std::size_t>(shrine)].code == 14) {
        h.character.sheet[internal::kStaminaSlot] = h.character.sheet[internal::kMaxStaminaSlot];
      }
      h.shrine = Hero::ShrineSlot{};
      h.curse = curse;
    } else {
      h.mercenary_curse = curse;
    }
    log_info("{} cursed: skill {} level {}", i == 0 ? "the player" : "the merc", curse.skill,
             curse.level);
  }

  // 16-17. Overlays and marks.
  if (H.overlay >= 0) Monster::add_overlay(h.overlays, H.overlay, tick);
  if (M.overlay >= 0 && engaged) Monster::add_overlay(h.mercenary->overlays, M.overlay, tick);
  for (std::int32_t i = 0; i < 2; ++i) {
    const Foe& e = i == 0 ? H : M;
    SkillEffect& slot = i == 0 ? h.mark : h.mercenary_mark;
    const rules::Skill* row = game->skills.get(e.mark_skill);
    if (row == nullptr) continue;
    if (tick >= slot.end_tick) {
      log_info("{} marked: {}", i == 0 ? "the player" : "the merc", row->auratargetstate);
    }
    const std::int32_t length = std::max(calc_skill(*row, row->auralencalc, e.mark_level), 5);
    slot = {e.mark_skill, e.mark_level, missile_detail::after_frames(tick, length), -1};
  }

  // 18-21. Mana burn, block, armour wear, shields and frozen armour.
  const std::int32_t burn = static_cast<std::int32_t>(H.drain_total);
  if (burn > 0) {
    std::int64_t& mana = h.character.sheet[kManaSlot];
    mana = std::max<std::int64_t>(0, add_sat(mana, -std::int64_t{burn}));
    log_info("mana burn: -{} mana", burn / 256);
  }
  if (H.blocked && h.mode < 0) set_hero_mode(9, tick);
  for (std::int32_t i = 0; i < H.hit_count; ++i) wear_armor(tick);
  H.pending_damage = absorb_hero_damage(H, tick);
  hero_frozen_armor(H, tick);

  // 22. Iron maiden: marked hits return a share of their damage to a cursed attacker.
  for (const rules::QueuedHit& q : H.queued_hits) {
    if (q.iron_maiden_mark == 0 || q.attacker < 0) continue;
    const std::int32_t index = monster_index(q.attacker);
    if (index < 0) continue;
    Monster& m = monsters[static_cast<std::size_t>(index)];
    const rules::Skill* curse = game->skills.get(m.curse_skill);
    if (curse == nullptr || curse->auratargetstate != "ironmaiden" || !m.alive()) continue;
    const std::int64_t damage =
        q.rolled_physical < 0
            ? std::int64_t{q.physical_damage} * 256
            : std::max(0, rules::reduce_flat_then_percent(
                              q.rolled_physical, q.damage_reduction_percent,
                              clamp32(std::int64_t{q.flat_damage_reduction} * 256)));
    const rules::OptionalValue back =
        rules::optional_percent(true, false, false, clamp32(damage), m.reflect_percent, 0, 0);
    if (damage <= 0 || !back.present) continue;
    const MonStatsRow* row =
        m.class_id >= 0 && static_cast<std::size_t>(m.class_id) < game->mon_stats.size()
            ? &game->mon_stats[static_cast<std::size_t>(m.class_id)]
            : nullptr;
    const std::int64_t row_resist =
        row == nullptr
            ? 0
            : row->difficulty[static_cast<std::size_t>(std::clamp(m.difficulty, 0, 2))].resist[0];
    const std::int32_t resist = clamp32(std::max<std::int64_t>(
        -100, std::int64_t{m.resist_bonus[0]} + m.resist_bonus_2[0] + row_resist));
    const std::int32_t amount = rules::reduce_by_percent(back.value, resist);
    const bool was_hit_mode = m.mode == "GH";
    m.last_hit_flags = curse->result_flags | 0x20;
    if (damage_monster(*game, m, amount / 256, tick, amount % 256, curse->hit_class, false, 0,
                       false)) {
      kill_monster(static_cast<std::size_t>(index), tick, true);
    } else if (!was_hit_mode) {
      m.reflected_hit = true;
    }
  }

  // 23-28. Self damage, death by cause 2, the killer, life gains, damage and crushing blows.
  H.pending_damage = sat_add(H.pending_damage, h.pending_self_damage >> 8);
  h.pending_self_damage &= 255;
  bool died = false;
  if (!hero_dead() && h.killer.kind == 2 && life < 256) {
    hero_dies(tick);
    died = true;
  }
  if (H.last_attacker != -1) h.killer = {1, H.last_attacker};
  if (!H.queued_hits.empty() && !hero_dead()) {
    life = add_sat(life, rules::pending_life_gain(H.queued_hits, life, max_life));
  }
  if ((H.pending_damage > 0 || H.damage_fraction > 0) && !hero_dead()) {
    const std::int64_t total = std::int64_t{H.pending_damage} * 256 + H.damage_fraction;
    if (add_sat(life, -total) < 256) {
      std::int64_t left = life;
      for (const rules::QueuedHit& q : H.queued_hits) {
        left = add_sat(left, -(std::int64_t{q.damage} * 256 + q.fraction));
        if (left < 256 && q.attacker >= 0) {
          h.killer = {1, q.attacker};
          break;
        }
      }
    }
    life = add_sat(life, -total);
    if (life < 256) {
      life = 0;
      hero_dies(tick);
      died = true;
    }
  }
  for (const std::int32_t d : H.crushing_blows) {
    if (hero_dead()) break;
    const std::int64_t amount = rules::reduce_damage(life, d, H.attack_record.resist[0]);
    life = std::max<std::int64_t>(0, add_sat(life, -amount));
    log_info("crushing blow: -{} life", amount / 256);
    if (life < 1) {
      hero_dies(tick);
      died = true;
    }
  }

  // 29-30. Hit recovery, else the hurt sounds.
  const bool recovers = rules::any_hit_recovers(H.queued_hits, clamp32(max_life), h.rng);
  if (died || hero_dead()) return;
  if (recovers || (H.hit_count > 0 && tick < h.stun_end)) {
    const bool held = h.mode == 9 || (h.mode == 4 && h.knock_back.active == 0) || knock_started;
    if (!held && hero_hit_interruptible()) {
      if (hero_in_action_mode()) hero_reset_action();
      h.knock_back.active = 0;
      set_hero_mode(4, tick);
      return;
    }
  }
  if ((H.hit_count > 0 || H.second_hit_count > 0) && !one_of(h.mode, {0, 4, 17})) {
    hero_hurt_sounds(tick);
  }
}

void Fight::apply_foe_hits_to_monster(std::size_t i, Foe& entry, std::uint32_t tick, bool credit) {
  if (game == nullptr || i >= monsters.size()) return;
  bool died = false;
  const bool was_alive = monsters[i].life >= 1 && !monsters[i].removed;
  if (was_alive) died = poison_cloud_touch(monsters[i], entry, tick);
  for (const std::int32_t d : entry.crushing_blows) {
    Monster& m = monsters[i];
    if (died || m.life < 1 || m.removed) break;
    const std::int64_t amount = rules::reduce_damage(m.life, d, m.defense_values(*game).resist[0]);
    died = damage_monster(*game, m, clamp32(amount), tick, 0, 0, false, 0, false);
  }
  if (!died && was_alive && entry.knock_back_from) {
    knock_back(monsters[i], entry.knock_back_from->x, entry.knock_back_from->y, tick);
  }
  Hero* owner = nullptr;
  for (const std::int32_t id : entry.hitters) {
    const auto match =
        std::find_if(owners.begin(), owners.end(), [&](const auto& p) { return p.first == id; });
    if (match == owners.end()) continue;
    const auto hero = std::find_if(heroes.begin(), heroes.end(), [&](const Hero* x) {
      return x != nullptr && x->unit_id == match->second;
    });
    if (hero != heroes.end()) owner = *hero;
    break;
  }
  if (!died) return;
  bool c = credit || owner != nullptr;
  if (!c) {
    const Monster& m = monsters[i];
    c = effect_runs(*game, m.curse_skill, m.curse_end, tick);
    for (std::size_t k = 0; !c && k < entry.attackers.size(); ++k) {
      const std::int32_t index = monster_index(entry.attackers[k]);
      if (index < 0) continue;
      const Monster& a = monsters[static_cast<std::size_t>(index)];
      c = effect_runs(*game, a.curse_skill, a.curse_end, tick);
    }
  }
  if (owner == nullptr) {
    kill_monster(i, tick, c);
    return;
  }
  Hero* previous = current_hero;
  set_current_hero(*owner);
  kill_monster(i, tick, c);
  if (previous != nullptr) set_current_hero(*previous);
}

}  // namespace krv::game
