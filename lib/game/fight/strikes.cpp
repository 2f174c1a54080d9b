// The hero's strikes on its target, the sequence skills' steps, the skill strikes on chosen
// monsters, conversions and the leap's landing spot.
#include <algorithm>
#include <cmath>
#include <memory>

#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"
#include "game/items/item_requirements.hpp"
#include "game/items/merc_items.hpp"
#include "game/level/collision.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/placement.hpp"
#include "game/monsters/skill_states.hpp"
#include "game/monsters/target_choice.hpp"
#include "game/monsters/think_mode.hpp"
#include "game/monsters/unit_overlays.hpp"

namespace krv::game {

namespace {

constexpr std::size_t kLife = 6;

std::uint32_t ticks_of(std::int32_t frames) { return static_cast<std::uint32_t>(frames) * 40u; }

std::int32_t clamp_count(std::int64_t n) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, INT32_MAX));
}

float tile_x(const Monster& m) { return from_subtile_fixed(m.motion.x); }
float tile_y(const Monster& m) { return from_subtile_fixed(m.motion.y); }

// The pending record of the pair, or the end.
std::vector<Fight::Hero::PendingAttack>::iterator find_pending(Fight::Hero& h,
                                                               const Monster& target) {
  return std::find_if(h.pending_attacks.begin(), h.pending_attacks.end(),
                      [&](const Fight::Hero::PendingAttack& p) {
                        return p.hero.id == h.unit_id && p.monster.id == target.id;
                      });
}

// A state of the skill list: refreshed in place when one of the same skill (by the test) is
// there, else appended.
template <typename Same>
void refresh_state(Monster& m, const Same& same, const SkillEffect& fresh) {
  for (SkillEffect& e : m.states) {
    if (same(e)) {
      e.end_tick = fresh.end_tick;
      return;
    }
  }
  m.states.push_back(fresh);
}

}  // namespace

std::uint32_t Fight::hero_sequence_index(std::uint32_t tick) const {
  if (current_hero == nullptr || current_hero->sequence.empty()) return 0;
  const Hero& h = *current_hero;
  const std::uint32_t length = static_cast<std::uint32_t>(h.sequence.size());
  const std::uint32_t e =
      (tick - h.motion.mode_start_tick) / std::max<std::uint32_t>(h.frame_length, 1);
  return h.loop ? e % length : std::min(e, length - 1);
}

std::int32_t Fight::convert_monster(Monster& m, std::int32_t level) {
  m.side = 2;
  m.assist_state = 0;
  m.target_foe = -1;
  std::uint32_t counter = 0;
  if (current_hero != nullptr) counter = ++current_hero->conversions;
  m.conversion_number = counter;
  if (m.stats.level <= level || m.saved_level != 0) return static_cast<std::int32_t>(counter);
  m.saved_level = m.stats.level;
  m.saved_max_life = m.stats.life;
  m.saved_max_life_frac = m.max_life_frac;
  const std::int32_t whole_max =
      static_cast<std::int32_t>((std::int64_t{m.stats.life} * 256 - m.max_life_frac) >> 8);
  const std::int32_t top = std::max(rules::mul_div(whole_max, level, m.saved_level), 1);
  m.stats.life = top;
  const std::int32_t before = m.life_frac > 0 ? std::max(m.life, INT32_MIN + 1) - 1 : m.life;
  const std::int32_t life = rules::mul_div(before, level, m.saved_level);
  m.life = std::clamp(life, 1, top);
  m.life_frac = 0;
  m.max_life_frac = 0;
  m.stats.level = level;
  return m.life;
}

void Fight::hero_follow_up_missiles(const rules::Skill& s, std::size_t monster,
                                    std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr || monster >= monsters.size()) return;
  const auto found = game->missiles.find(s.srvmissilea);
  if (s.srvmissilea.empty() || found == game->missiles.end()) return;
  const MissilesRow& row = found->second;
  const std::int32_t level = skill_level_hook ? skill_level_hook(s.id) : 1;
  const float x = tile_x(monsters[monster]);
  const float y = tile_y(monsters[monster]);
  if (s.srvdofunc == 11) {
    const std::int64_t mx = monsters[monster].motion.x >> 16;
    const std::int64_t my = monsters[monster].motion.y >> 16;
    const std::int64_t hx = current_hero->motion.x >> 16;
    const std::int64_t hy = current_hero->motion.y >> 16;
    const float ax = (static_cast<float>(2 * mx - hx) + 0.5f) / 5.0f;
    const float ay = (static_cast<float>(2 * my - hy) + 0.5f) / 5.0f;
    const std::int32_t range = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(row.range) +
        static_cast<std::uint32_t>(level) * static_cast<std::uint32_t>(row.lev_range));
    // The count is read anew before every launch; a runaway formula stops at 255.
    for (std::int32_t i = 0; i < 255 && i < calc_skill(s, s.calc[0], level); ++i) {
      Missile* missile = launch_missile(row, s, level, x, y, ax - x, ay - y, range, tick);
      if (missile == nullptr) continue;
      missile->aim_point = {ax, ay};
      missile->volley_index = i;
      if (!missile->units_hit) missile->units_hit = std::make_shared<std::vector<std::int32_t>>();
      missile->units_hit->push_back(monsters[monster].id);
    }
    return;
  }
  const std::int32_t r = calc_skill(s, s.calc[0], level);
  float best = 1e9f;
  std::int32_t pick = -1;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    if (i == monster || !monster_hittable(i)) continue;
    if (!skill_may_target(s, monsters[i], x, y, false)) continue;
    const float d = std::hypot(tile_x(monsters[i]) - x, tile_y(monsters[i]) - y);
    if (static_cast<float>(r) >= d * 5.0f && d < best) {
      best = d;
      pick = static_cast<std::int32_t>(i);
    }
  }
  if (pick < 0) return;
  const Monster& t = monsters[static_cast<std::size_t>(pick)];
  Missile* missile =
      launch_missile(row, s, level, x, y, tile_x(t) - x, tile_y(t) - y, row.range, tick);
  if (missile != nullptr) missile->skill_value = calc_skill(s, s.calc[1], level);
}

SkillCaster Fight::hero_caster(std::int32_t skill) const {
  SkillCaster c;
  if (current_hero == nullptr) return c;
  const Hero& h = *current_hero;
  c.x = from_subtile_fixed(h.motion.x);
  c.y = from_subtile_fixed(h.motion.y);
  c.level = skill_level_hook ? skill_level_hook(skill) : 1;
  c.target = h.target_index;
  c.target_x = h.target_point[0];
  c.target_y = h.target_point[1];
  return c;
}

void Fight::hero_shoot(const rules::Skill& skill, std::uint32_t tick) {
  if (skill_uses_ammo(skill)) consume_ammo(-1);
  shoot(skill, tick, hero_caster(skill.id));
}

rules::Fighter Fight::hero_attack_fighter(const rules::Skill* s) const {
  const Hero& h = *current_hero;
  if (!h.dual) return h.fighter;
  if (h.hand_selector == 0) return h.first_hand;
  if (h.hand_selector == 1) return h.second_hand;
  const bool second =
      s != nullptr &&
      (s->weapsel == 1 || (s->weapsel == 3 && h.event_count % 2 == 0 && !h.sequence.empty()));
  return second ? h.second_hand : h.first_hand;
}

Fight::Hero::PendingAttack Fight::hero_attack_roll(std::size_t monster) {
  Hero& h = *current_hero;
  rules::DamageSpec values;
  hero_skill_hit_values(values);
  const rules::Skill* s = hero_skill();
  const std::int32_t level = s == nullptr ? 1 : (skill_level_hook ? skill_level_hook(s->id) : 1);
  if (s != nullptr && s->srvdofunc == 42 && h.repeats == 0) {
    values.never_miss = roll_skill_chance(*s, level, monster, true, h.rng) ? 1 : 0;
  }
  rules::Fighter fighter = values.skill ? h.base_fighter : hero_attack_fighter(s);
  if (s != nullptr && rules::skill_takes_charge_bonuses(s)) {
    sum_charge_bonuses(h.charges, fighter, values, true);
  }
  if (s != nullptr) {
    static constexpr std::array<std::int32_t, 14> kElementDo = {2,  13, 64, 7,  46, 9,  70,
                                                                76, 67, 78, 32, 11, 14, 121};
    if (s->srvstfunc != 35 &&
        std::find(kElementDo.begin(), kElementDo.end(), s->srvdofunc) != kElementDo.end()) {
      add_skill_element_damage(fighter, *s);
    }
    if (s->srvdofunc == 122) {
      auto add = [](std::int32_t& a, std::int32_t b) {
        a = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) +
                                      static_cast<std::uint32_t>(b));
      };
      add(values.rating_percent, calc_skill(*s, s->calc[0], level));
      add(fighter.life_steal_percent, calc_skill(*s, s->calc[1], level));
      add(fighter.mana_steal_percent, calc_skill(*s, s->calc[2], level));
    }
  }
  Hero::PendingAttack out;
  out.hero = {0, h.unit_id};
  if (monster < monsters.size()) {
    out.monster = {1, monsters[monster].id};
    const rules::DefenseValues stats = monster_stats_for_hit(monster);
    out.record = rules::fighter_attack_result(fighter, stats,
                                              static_cast<std::int32_t>(h.character.sheet[12]),
                                              h.rng, values, nullptr, &monsters[monster].rng);
  }
  out.extra = values.do_param;
  return out;
}

void Fight::hero_strike(std::uint32_t tick, float reach) {
  if (game == nullptr || current_hero == nullptr) return;
  Hero& h = *current_hero;
  // An index past the list is no target either.
  if (h.target_index < 0 || static_cast<std::size_t>(h.target_index) >= monsters.size()) return;
  const std::size_t t = static_cast<std::size_t>(h.target_index);
  const rules::Skill* s = hero_skill();
  const rules::Skill* special = s != nullptr && s->id != 0 ? s : nullptr;
  std::optional<Hero::PendingAttack> taken;

  if (special != nullptr && special->srvdofunc == 2) {
    const auto it = find_pending(h, monsters[t]);
    if (it == h.pending_attacks.end()) return;
    taken = *it;
    h.pending_attacks.erase(it);
    const std::int32_t overlay = game->overlay_index(special->srvoverlay);
    if (taken->record.hit && overlay > 0) {
      rules::add_overlay(monsters[t].overlays, overlay, tick);
    }
  } else if (special != nullptr && special->srvdofunc == 79) {
    Monster& m = monsters[t];
    const auto it = find_pending(h, m);
    if (!m.alive() || it == h.pending_attacks.end()) return;
    const std::int32_t level = skill_level_hook ? skill_level_hook(special->id) : 1;
    bool converts = false;
    if (m.side == 0 && monster_targetable(*game, m)) {
      const std::uint32_t r = h.rng.next();
      converts = static_cast<std::int64_t>(r % 100) < calc_skill(*special, special->calc[0], level);
    }
    const std::string& state = special->auratargetstate;
    const bool state_exists =
        !state.empty() && (game->states.empty() || game->states.count(state) != 0);
    if (converts && state_exists) {
      const std::uint32_t end =
          tick + ticks_of(std::max(calc_skill(*special, special->auralencalc, level), 1));
      const GameData& data = *game;
      refresh_state(
          m,
          [&](const SkillEffect& e) {
            const rules::Skill* row = data.skills.get(e.skill);
            return row != nullptr && row->auratargetstate == state;
          },
          SkillEffect{special->id, level, end, 0});
      convert_monster(m, static_cast<std::int32_t>(h.character.sheet[12]));
      h.target_index = -1;
      return;
    }
    taken = *it;
    h.pending_attacks.erase(it);
  } else if (special != nullptr && special->srvdofunc == 64) {
    const auto it = find_pending(h, monsters[t]);
    if (!monsters[t].alive() || it == h.pending_attacks.end()) return;
    // A copy: the hero's death below empties the list.
    const Hero::PendingAttack record = *it;
    const std::int32_t level = skill_level_hook ? skill_level_hook(special->id) : 1;
    const Monster& m = monsters[t];
    std::int64_t d = record.record.hit ? record.record.physical_256 : 0;
    d = std::min(d, std::int64_t{m.life} * 256 - m.life_frac);
    if (d > 0) {
      const std::int32_t e =
          rules::mul_div(static_cast<std::int32_t>(std::min<std::int64_t>(d, INT32_MAX)),
                         calc_skill(*special, special->calc[1], level), 100);
      if (e > 0 && !hero_dead()) {
        h.character.sheet[kLife] -= e;
        if (h.character.sheet[kLife] < 256) {
          h.killer = {-1, -1};
          hero_dies(tick);
        }
      }
    }
    auto drop = [&] {
      const auto at = find_pending(h, monsters[t]);
      if (at != h.pending_attacks.end()) h.pending_attacks.erase(at);
    };
    const bool reached =
        reach >= 0.0f ? std::hypot(tile_x(monsters[t]) - from_subtile_fixed(h.motion.x),
                                   tile_y(monsters[t]) - from_subtile_fixed(h.motion.y)) <= reach
                      : hero_can_reach(t, true, true);
    if (!reached) {
      drop();
      return;
    }
    if (hero_dead()) {
      if (!record.record.hit) drop();
      return;
    }
    drop();
    taken = record;
  }

  if (!monster_hittable(t)) return;
  const bool reached =
      reach >= 0.0f ? std::hypot(tile_x(monsters[t]) - from_subtile_fixed(h.motion.x),
                                 tile_y(monsters[t]) - from_subtile_fixed(h.motion.y)) <= reach
                    : hero_can_reach(t, true, special != nullptr);
  if (!reached) return;
  std::erase_if(h.charges, [tick](const SkillCharge& c) { return c.end_tick <= tick; });
  const Hero::PendingAttack record = taken ? *taken : hero_attack_roll(t);
  rules::HitResult hit = record.record;
  const rules::DefenseValues stats = monster_stats_for_hit(t);
  const std::int32_t cold = monster_cold_length(t, stats, hit, hit.cold_length).first;
  if (hit_monster(t, hit, true, tick, hero_source())) hero_gain_exp(t, hit);
  chill_monster(t, cold, tick);
  if (hit.hit && s != nullptr) {
    if (s->srvstfunc == 23) hero_add_charge(*s, tick);
    if (rules::skill_takes_charge_bonuses(s)) release_charges(h.charges, t, tick, true, h.rng);
    if (s->srvdofunc == 50) blast_around_monster(*s, t, record.extra, tick);
    if (s->srvdofunc == 9 || s->srvdofunc == 120) stack_timed_skill(*s, tick);
    if (s->srvstfunc == 7) wear_hand_items(*s, tick);
  }
  if (hit.hit) {
    wear_weapon(tick);
    if (s != nullptr && (s->srvdofunc == 11 || s->srvdofunc == 14)) {
      hero_follow_up_missiles(*s, t, tick);
    }
  }
  if (t < monsters.size() && (monsters[t].life < 1 || monsters[t].removed)) h.target_index = -1;
}

void Fight::hero_sequence_step(const rules::Skill& s, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  Hero& h = *current_hero;
  if (s.srvdofunc == 76) {
    if (tick < h.spin_next) return;
    const Item* first = hand_item(4);
    const Item* second = hand_item(5);
    const bool both_melee = has_both_hand_entries(worn_weapons(game->items, h.character.items));
    const std::int32_t n = both_melee ? 1 : 0;
    std::int32_t strikes = 1;
    if (!h.spin_started) {
      h.spin_started = 1;
      h.spin_next = tick + 160;
    } else {
      const bool alternate = h.character.hero_class == 4 || h.character.hero_class == 6;
      const Item* weapon = alternate ? (h.hand_toggle ? second : first) : first;
      std::int32_t frames = 10;
      if (weapon != nullptr) {
        const std::int32_t a = attack_frames(*game, *weapon, h.character.hero_class);
        frames = a < 12    ? 4
                 : a < 15  ? 6
                 : a < 18  ? 8
                 : a < 20  ? 10
                 : a <= 22 ? 12
                 : a < 26  ? 14
                           : 16;
      }
      const std::uint32_t step = ticks_of(frames);
      const std::uint32_t base = h.spin_next + step < tick ? tick : h.spin_next;
      h.spin_next = base + step;
      strikes = n + 1;
    }
    bool ran_out = false;
    for (std::int32_t k = 0; k < strikes; ++k) {
      std::vector<std::int32_t> near;
      const float hx = from_subtile_fixed(h.motion.x);
      const float hy = from_subtile_fixed(h.motion.y);
      for (std::size_t i = 0; i < monsters.size(); ++i) {
        if (monster_hittable(i) &&
            std::hypot(tile_x(monsters[i]) - hx, tile_y(monsters[i]) - hy) <= 5.0f) {
          near.push_back(static_cast<std::int32_t>(i));
        }
      }
      if (near.empty()) {
        ran_out = true;
        break;
      }
      const auto above = std::find_if(near.begin(), near.end(),
                                      [&](std::int32_t i) { return i > h.target_index; });
      h.target_index = above != near.end() ? *above : near.front();
      // Looked up again each time: a strike may wear an item out of the inventory.
      const Item* main_hand = hand_item(4);
      const Item* off_hand = hand_item(5);
      const bool alternate = h.character.hero_class == 4 || h.character.hero_class == 6;
      const Item* weapon = alternate ? (h.hand_toggle ? off_hand : main_hand) : main_hand;
      h.hand_selector = weapon == nullptr ? -1 : (weapon->body_slot == 5 ? 1 : 0);
      hero_strike(tick, 5.0f);
      h.hand_selector = -1;
      h.hand_toggle ^= 1;
    }
    if (ran_out) h.hand_toggle ^= 1;
    return;
  }
  if (s.srvdofunc == 67) {
    const std::uint32_t k = hero_sequence_index(tick);
    std::uint32_t c = 0;
    while (c < h.sequence.size() && h.sequence[c].event == 3) ++c;
    if (k < c) {
      if (h.target_index >= 0 && static_cast<std::size_t>(h.target_index) < monsters.size()) {
        const Monster& m = monsters[static_cast<std::size_t>(h.target_index)];
        const float d = std::hypot(tile_x(m) - from_subtile_fixed(h.motion.x),
                                   tile_y(m) - from_subtile_fixed(h.motion.y));
        if (d <= 1.4000001f) {
          h.sequence_flags = {0, 0};
          h.motion.mode_start_tick = tick - c * h.frame_length;
          // The counters catch up with the frames the jump skipped.
          h.event_count = clamp_count(hero_sequence_events(tick, 1));
          h.sound_count = clamp_count(hero_sequence_events(tick, 3));
          h.mode_end = tick + (static_cast<std::uint32_t>(h.sequence.size()) - c) * h.frame_length;
        }
      }
    } else {
      hero_strike(tick, 1.6f);
    }
    return;
  }
  // The event counter picks the step: move, land, then strikes.
  if (h.event_count == 1) {
    // Move toward the target monster, or the stored skill point when it is free.
    const float hx = from_subtile_fixed(h.motion.x);
    const float hy = from_subtile_fixed(h.motion.y);
    float gx = 0.0f;
    float gy = 0.0f;
    const bool has_target =
        h.target_index >= 0 && static_cast<std::size_t>(h.target_index) < monsters.size();
    if (has_target) {
      gx = tile_x(monsters[static_cast<std::size_t>(h.target_index)]);
      gy = tile_y(monsters[static_cast<std::size_t>(h.target_index)]);
    } else {
      const Level* here = level();
      if (!h.move.to_skill_point || here == nullptr ||
          here->collides_near(h.skill_point[0], h.skill_point[1], 3081)) {
        return;
      }
      gx = h.skill_point[0];
      gy = h.skill_point[1];
    }
    const float d = std::max(std::hypot(gx - hx, gy - hy), 0.01f);
    const float m = has_target ? std::max(0.0f, d - 0.88f) : d;
    std::uint32_t frames = 0;
    const std::uint32_t next = hero_sequence_index(tick) + 1;
    for (std::uint32_t k = next; k < h.sequence.size(); ++k) {
      ++frames;
      if (h.sequence[k].event == 1) break;
    }
    const float duration = static_cast<float>(std::max<std::uint32_t>(frames, 1) * h.frame_length);
    h.move.target_x = hx + (gx - hx) / d * m;
    h.move.target_y = hy + (gy - hy) / d * m;
    h.move.speed = m / (duration / 1000.0f);
    h.move.moving = m > 0.0f ? 1 : 0;
    h.move.direct = 1;
    h.move.path.clear();
    h.motion.set_direction(facing_of(gx - hx, gy - hy));
    return;
  }
  if (h.event_count == 2) {
    if (h.move.moving) {
      h.motion.x = to_subtile_fixed(h.move.target_x);
      h.motion.y = to_subtile_fixed(h.move.target_y);
    }
    h.move.speed = 0.0f;
    h.move.moving = 0;
    h.move.direct = 0;
    h.move.path.clear();
    return;
  }
  if (h.event_count > 2) hero_strike(tick, 1.6f);
}

void Fight::apply_skill_state(std::size_t index, const SkillStrike& use) {
  if (game == nullptr || use.skill == nullptr || index >= monsters.size()) return;
  const GameData& data = *game;
  Monster& m = monsters[index];
  const std::int32_t d = use.skill->srvdofunc;
  if ((d == 30 || d == 71) && (!monster_damageable(data, m) || m.side == 2)) return;
  if (d == 71 && (m.side == 1 || !monster_targetable(data, m))) return;
  if (d == 61 && (m.side != 0 || !m.alive() || !monster_targetable(data, m))) return;
  if (use.think_mode != 0 && (m.side == 1 || !monster_targetable(data, m))) return;
  const SkillEffect state{use.skill->id, use.level, use.end_tick, use.think_mode != 0 ? 1 : 0};
  if (!add_skill_state(data, m, state, use.tick)) return;
  if (use.think_mode != 0) set_think_mode(data, m, use.think_mode);
  if (d == 61) {
    m.side = 1;
    const MonStatsRow* row = class_row(data, m.class_id);
    if (row != nullptr && row->switchai) {
      m.assist_state = 3;
      m.assist_target = 0;
      m.assist_end = use.stored;
    }
  }
}

void Fight::convert_strike(std::size_t index, const SkillStrike& use) {
  if (game == nullptr || use.skill == nullptr || index >= monsters.size() || use.rng == nullptr) {
    return;
  }
  Monster& m = monsters[index];
  rules::Rng& gen = *use.rng;
  if (use.conversion != nullptr && m.side == 0 && monster_targetable(*game, m)) {
    const std::uint32_t r = gen.next();
    if (static_cast<std::int64_t>(r % 100) <= use.percent) {
      const std::uint32_t spread = static_cast<std::uint32_t>(std::max(use.skill->param[3], 1));
      const std::uint32_t drawn =
          static_cast<std::uint32_t>(use.skill->param[2]) + gen.below(spread);
      // Frames in unsigned 32 bits; at least one.
      const std::uint32_t frames = static_cast<std::int32_t>(drawn) < 1 ? 1u : drawn;
      const std::uint32_t end = use.tick + frames * 40u;
      const std::int32_t id = use.conversion->id;
      refresh_state(
          m, [id](const SkillEffect& e) { return e.skill == id; },
          SkillEffect{id, use.level, end, 0});
      convert_monster(m, use.convert_level);
      return;
    }
  }
  const rules::DefenseValues stats = monster_stats_for_hit(index);
  rules::HitResult start = rules::landed_hit();
  const rules::HitResult hit =
      rules::roll_hit_damage(use.damage, stats, hero_resist_reductions(), gen, start, nullptr);
  hit_monster(index, hit, true, use.tick, caster_source(use.caster));
}

void Fight::hero_skill_attack(const SkillStrike& use) {
  if (game == nullptr || current_hero == nullptr || use.skill == nullptr || use.target < 0 ||
      static_cast<std::size_t>(use.target) >= monsters.size()) {
    return;
  }
  Hero& h = *current_hero;
  const std::size_t t = static_cast<std::size_t>(use.target);
  rules::DamageSpec values;
  skill_hit_values(values, *use.skill, use.level, use.env, false);
  values.rating_percent =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(values.rating_percent) +
                                static_cast<std::uint32_t>(charge_bonus_total()));
  const rules::DefenseValues stats = monster_stats_for_hit(t);
  const rules::HitResult hit = rules::fighter_attack_result(
      h.base_fighter, stats, static_cast<std::int32_t>(h.character.sheet[12]), h.rng, values,
      nullptr, &monsters[t].rng);
  if (hit_monster(t, hit, true, use.tick, caster_source(use.caster))) hero_gain_exp(t, hit);
  release_charges(h.charges, t, use.tick, true, h.rng);
}

std::optional<SubtilePoint> Fight::leap_landing(std::int32_t from_x, std::int32_t from_y,
                                                std::int32_t to_x, std::int32_t to_y,
                                                std::int32_t max_distance,
                                                const Crowd* crowd) const {
  const Level* here = level();
  if (here == nullptr) return std::nullopt;
  const std::int64_t dx = std::int64_t{to_x} - from_x;
  const std::int64_t dy = std::int64_t{to_y} - from_y;
  const std::int64_t dist = std::max<std::int64_t>(rules::approx_distance(dx, dy), 1);
  std::int64_t tx = to_x;
  std::int64_t ty = to_y;
  if (max_distance < dist) {
    tx = from_x + dx * max_distance / dist;
    ty = from_y + dy * max_distance / dist;
  }
  const std::int64_t gx = std::clamp<std::int64_t>(ty - from_y, -2, 2);
  const std::int64_t gy = std::clamp<std::int64_t>(from_x - tx, -2, 2);
  const std::array<std::array<std::int64_t, 2>, 3> candidates = {
      {{tx, ty}, {tx + gx, ty + gy}, {tx - gx, ty - gy}}};
  for (const auto& c : candidates) {
    const auto cx = static_cast<std::int32_t>(std::clamp<std::int64_t>(c[0], INT32_MIN, INT32_MAX));
    const auto cy = static_cast<std::int32_t>(std::clamp<std::int64_t>(c[1], INT32_MIN, INT32_MAX));
    const std::optional<SubtilePoint> spot =
        free_spot_near(*here, crowd, nullptr, cx, cy, 2, 0x1C09);
    if (!spot) continue;
    if (skill_line_blocked(from_x, from_y, 0, spot->x, spot->y, 0, *here)) continue;
    if (rules::approx_distance(std::int64_t{spot->x} - from_x, std::int64_t{spot->y} - from_y) >
        max_distance) {
      continue;
    }
    return spot;
  }
  return std::nullopt;
}

bool skill_line_blocked(std::int32_t x1, std::int32_t y1, std::int32_t size1, std::int32_t x2,
                        std::int32_t y2, std::int32_t size2, const Level& level) {
  return line_blocked(x1, y1, size1, x2, y2, size2, level, kLeapLineMask);
}

}  // namespace krv::game
