// What a hero-side missile does to the monsters it touches, and its explosions.
#include <algorithm>
#include <cmath>
#include <memory>

#include "game/companions/merc_values.hpp"
#include "game/data/game_data.hpp"
#include "game/data/missile_damage.hpp"
#include "game/data/text_table.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/missile_common.hpp"
#include "game/items/item_queries.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/fighter_values.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/missile_patterns.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/skill_states.hpp"
#include "game/monsters/target_choice.hpp"
#include "game/monsters/think_mode.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

using namespace missile_detail;

namespace {

constexpr std::array<std::int32_t, 4> kNoPierce{};

// The heal of a healing missile in 1/256 points: calc1 whole points plus a draw of the missile's
// own generator over the span up to calc2.
std::int64_t missile_heal_amount(const Fight& f, Missile& m, const rules::Skill& s) {
  const std::int64_t lo = f.calc_skill(s, s.calc[0], m.level);
  const std::int64_t hi = f.calc_skill(s, s.calc[1], m.level);
  std::int64_t heal = lo * 256;
  if (m.own_rng) {
    heal += m.own_rng->below(
        static_cast<std::int32_t>(std::clamp<std::int64_t>((hi - lo) * 256, 0, INT32_MAX)));
  }
  return heal;
}

// Life and its missing fraction raised by the heal (1/256), never above the maximum.
void heal_monster_life(Monster& mon, std::int64_t heal) {
  const std::int64_t now = std::int64_t{mon.life} * 256 - mon.life_frac;
  const std::int64_t top = std::int64_t{mon.stats.life} * 256 - mon.max_life_frac;
  const std::int64_t after = std::min(top, now + heal);
  mon.set_life(static_cast<std::int32_t>(std::clamp<std::int64_t>(after, INT32_MIN, INT32_MAX)));
}

}  // namespace

bool Fight::shooter_can_pierce(bool mercenary) const {
  if (current_hero == nullptr) return false;
  if (mercenary) {
    const MercItemTotals totals = merc_item_stats(*current_hero);
    return totals.stats[332] != 0 || totals.stats[312] != 0;
  }
  return current_hero->stat_totals[332] != 0 || current_hero->stat_totals[312] != 0;
}

bool Fight::missile_hits_monsters(Missile& m, std::uint32_t tick) {
  if (Hero* h = hero_by_id(m.owner_hero)) set_current_hero(*h);
  if (current_hero == nullptr) return false;
  shooter_mercenary = m.by_mercenary;
  credit_mercenary = m.by_mercenary;
  const bool moving = m.vx != 0.0f || m.vy != 0.0f;
  if (m.skill >= 0 && missile_heal_heroes(m, tick)) return true;
  const Level* lv = level();
  bool explode = false;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Monster& mon = monsters[i];
    if (!living_selectable(mon)) continue;
    if (mon.side == 2 && !(m.row != nullptr && m.row->collide_friend)) continue;
    const MonStatsRow* type =
        game != nullptr && mon.class_id >= 0 &&
                static_cast<std::size_t>(mon.class_id) < game->mon_stats.size()
            ? &game->mon_stats[static_cast<std::size_t>(mon.class_id)]
            : nullptr;
    const std::int32_t size = type != nullptr ? type->size_x : 1;
    const bool touched = moving && lv != nullptr
                             ? missile_path_touches(*lv, m, unit_x(mon), unit_y(mon), size)
                             : m.touches(unit_x(mon), unit_y(mon), size);
    if (!touched) continue;
    const auto index = static_cast<std::int32_t>(i);
    if (m.sweeping) {
      if (!m.was_hit(index) && m.own_damage) {
        m.note_hit(index);
        rules::HitResult running;
        const rules::HitResult hit = rules::roll_hit_damage(
            *m.own_damage, monster_stats(i, true, 0), kNoPierce, *rng, running, nullptr);
        hit_monster(i, hit, true, tick, -1);
      }
      continue;
    }
    if (m.own_damage) {
      explode = true;
      break;
    }
    if (m.skill < 0) {
      if (!m.was_hit(index) && !(m.row != nullptr && m.row->last_collide && index == m.last_hit)) {
        return plain_missile_hit(m, i, tick);
      }
      continue;
    }
    if (m.was_hit(index)) continue;
    if (skill_missile_touch(m, i, tick)) return true;
    if (m.row != nullptr && (m.row->next_hit || last_collide_only(*m.row)) &&
        static_cast<std::int32_t>(tick) == m.last_hit_tick) {
      return false;
    }
  }
  if (explode) {
    missile_explode(m, tick);
    return true;
  }
  return false;
}

bool Fight::plain_missile_hit(Missile& m, std::size_t i, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr || i >= monsters.size()) return true;
  Hero& h = *current_hero;
  if (m.by_mercenary && m.row != nullptr && m.row->p_srv_hit_func == 4) {
    if (const rules::Skill* rogue = skill_by_name("RogueMissile")) {
      Missile copy = m;
      copy.skill = rogue->id;
      missile_hit_effect(copy, tick, static_cast<std::int32_t>(i));
    }
  }
  rules::DamageSpec spec;
  spec.factor = m.row != nullptr ? m.row->src_damage : 128;
  spec.skill = 1;
  spec.given_critical = m.double_damage;
  spec.critical_is_given = m.first_tick_done;
  if (m.by_mercenary && m.row != nullptr) {
    const rules::CalcEnv env = merc_calc_env();
    spec.added_min = missile_physical_damage(*game, *m.row, env, -1, m.level, 0);
    spec.added_max = missile_physical_damage(*game, *m.row, env, -1, m.level, 1);
  }
  rules::DefenseValues target =
      m.by_mercenary ? monster_stats_for_hit(i) : monster_stats(i, true, 0);
  target.life_steal_divisor = 1;
  target.mana_steal_divisor = 1;
  rules::Rng& damage = m.own_rng ? *m.own_rng : *rng;
  rules::Rng& main = missile_shooter_rng(m);
  const std::int32_t hireling_level = h.hireling_values.stats.level;
  rules::Fighter attacker;
  std::int32_t attacker_level = m.level;
  if (m.by_mercenary && h.mercenary) {
    attacker = merc_fighter();
    attacker_level = hireling_level;
  } else {
    attacker = rules::make_fighter(m.shooter_min_damage, m.shooter_max_damage, m.shooter_rating, 0);
    if (m.by_mercenary) attacker_level = hireling_level;
  }
  rules::HitResult hit = rules::fighter_attack_result(attacker, target, attacker_level, main, spec,
                                                      &damage, &monsters[i].rng);
  if (m.row != nullptr) hit.hit_flags = m.row->hit_class;
  hit_monster(i, hit, false, tick, m.by_mercenary ? merc_source() : hero_source());
  monster_chilling_armor(i, m, m.by_mercenary, tick);
  m.last_hit = static_cast<std::int32_t>(i);
  m.note_hit(static_cast<std::int32_t>(i));
  if (m.row != nullptr && m.row->pierce && m.pierces > 0 && shooter_can_pierce(true)) {
    m.pierces -= 1;
    return false;
  }
  return true;
}

bool Fight::skill_missile_touch(Missile& m, std::size_t i, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr || i >= monsters.size()) return true;
  const rules::Skill* sk = skill_row_of(*game, m.skill);
  if (sk == nullptr || m.row == nullptr) return true;
  const rules::Skill& s = *sk;
  const MissilesRow& row = *m.row;
  if (row.p_srv_do_func == 5) return false;
  const std::int32_t c = row.p_srv_hit_func;
  const auto index = static_cast<std::int32_t>(i);
  Monster& mon = monsters[i];
  if (c == 10) {
    const std::int32_t t = m.target_index;
    if (t >= 0 && t != index && static_cast<std::size_t>(t) < monsters.size() &&
        monsters[static_cast<std::size_t>(t)].alive()) {
      return false;
    }
  } else if (c == 14 || c == 22 || c == 29 || c == 36 || c == 48 || c == 18 || c == 26) {
    return false;
  } else if (c == 7) {
    const std::int32_t e = mon.id;
    const auto is_living_pet = [&](const Hero::Pet& p) {
      return p.monster.id == e && p.monster.life > 0 && !p.monster.removed;
    };
    if (row.s_hit_par1 != 0 && m.hero_side && !m.by_mercenary && e >= 0 && s.target_pet &&
        std::any_of(current_hero->pets.begin(), current_hero->pets.end(), is_living_pet)) {
      const std::int64_t heal = missile_heal_amount(*this, m, s);
      const std::int32_t o = game->overlay_index(row.prog_overlay);
      const auto heal_one = [&](Monster& unit) {
        if (o > 0) Monster::add_overlay(unit.overlays, o, tick);
        if (heal > 0) heal_monster_life(unit, heal);
      };
      heal_one(mon);
      for (Hero::Pet& p : current_hero->pets) {
        if (p.monster.id == e && &p.monster != &mon) heal_one(p.monster);
      }
      return true;
    }
    const MonStatsRow* type = class_row(*game, mon.class_id);
    if (row.s_hit_par3 == 1 && !(type != nullptr && (type->undead || type->l_undead))) return false;
    if (row.s_hit_par3 == 2 && !(type != nullptr && type->demon)) return false;
  } else if (c == 21) {
    for (const SkillEffect& st : mon.states) {
      if (st.skill == m.skill && tick < st.end_tick) return false;
    }
    const std::int32_t len = std::max(1, calc_skill(s, s.auralencalc, m.level));
    add_skill_state(*game, mon, SkillEffect{m.skill, m.level, after_frames(tick, len), 0}, tick);
    return false;
  } else if (c == 17) {
    // A weaker monster is taken over for a time.
    const std::int64_t hero_level = current_hero->stats[12];
    if (std::int64_t{mon.stats.level} < std::int64_t{s.param[1]} + m.level + hero_level &&
        mon.alive() && monster_targetable(*game, mon)) {
      const std::int64_t frames = std::max<std::int64_t>(
          1, std::int64_t{s.param[4]} + std::max(0, m.level - 1) * std::int64_t{s.param[5]});
      add_skill_state(
          *game, mon,
          SkillEffect{77, 1,
                      after_frames(tick, static_cast<std::int32_t>(
                                             std::min<std::int64_t>(frames, INT32_MAX))),
                      0},
          tick);
      set_think_mode(*game, mon, 11);
      mon.rethink_tick = tick + 40u;
    }
    m.note_hit(index);
    return false;
  }
  // Hit timing.
  if (row.next_hit) {
    if (mon.next_hit_tick >= tick || (row.last_collide && index == m.last_hit)) return false;
    mon.next_hit_tick = after_frames(tick, std::max(1, row.next_delay));
    m.last_hit_tick = static_cast<std::int32_t>(tick);
    m.last_hit = index;
  } else if (last_collide_only(row)) {
    if (index == m.last_hit) return false;
    m.last_hit_tick = static_cast<std::int32_t>(tick);
    m.last_hit = index;
  }
  const bool counts_once = !row.next_hit && !last_collide_only(row);
  if (c == 1 || c == 13) {
    missile_hit_effect(m, tick, -1);
    return true;
  }
  if (c == 47) {
    const MonStatsRow* type = class_row(*game, mon.class_id);
    if (type != nullptr && type->large) {
      missile_hit_effect(m, tick, index);
      return true;
    }
    missile_hit_monster(m, i, tick, 0, nullptr, true);
    if (counts_once) m.note_hit(index);
    return false;
  }
  missile_hit_monster(m, i, tick, 0, nullptr, true);
  if (counts_once) m.note_hit(index);
  if (c == 12 && m.skill_param > 1) {
    // The chain jumps to the next monster near the hit.
    std::int32_t r = row.s_hit_par1;
    if (r < 1) r = std::max(1, calc_skill(s, s.aurarangecalc, m.level));
    const Level* lv = level();
    if (lv != nullptr && !rules::is_town_level(lv->id)) {
      const float hx = from_subtile_fixed(current_hero->motion.x);
      const float hy = from_subtile_fixed(current_hero->motion.y);
      const std::vector<LevelRoomIndex> rooms = rooms_around(*game, *lv, hx, hy);
      std::vector<std::uint32_t> candidates;
      const std::int32_t mx = subtile(m.x);
      const std::int32_t my = subtile(m.y);
      for (std::size_t j = 0; j < monsters.size(); ++j) {
        const Monster& o = monsters[j];
        if (!living_selectable(o) || o.side == 2) continue;
        const std::int32_t room = room_index_at(*lv, unit_x(o), unit_y(o));
        if (std::none_of(rooms.begin(), rooms.end(), [&](const LevelRoomIndex& k) {
              return k.first == lv && k.second == room;
            })) {
          continue;
        }
        const std::int64_t dx = std::int64_t{subtile(unit_x(o))} - mx;
        const std::int64_t dy = std::int64_t{subtile(unit_y(o))} - my;
        if (dx * dx + dy * dy > std::int64_t{r} * r) continue;
        if (line_blocked(subtile(hx), subtile(hy), 0, subtile(unit_x(o)), subtile(unit_y(o)), 0,
                         *lv, kTargetLineMask)) {
          continue;
        }
        candidates.push_back(static_cast<std::uint32_t>(j));
      }
      const std::uint32_t t = next_breakpoint(candidates, static_cast<std::uint32_t>(i));
      if (!candidates.empty() && t != static_cast<std::uint32_t>(i)) {
        const Monster& target = monsters[t];
        const float tx = unit_x(target);
        const float ty = unit_y(target);
        Missile* n = launch_missile(row, s, m.level, m.x, m.y, tx - m.x, ty - m.y, row.range, tick);
        n->skill_param = std::min(m.skill_param - 1, kMaxMissilesPerCall);
        n->aim_point = TileSpot{tx, ty};
      }
    }
  }
  if (c == 2 || c == 4 || c == 9 || c == 20) {
    m.target_index = index;
    missile_hit_effect(m, tick, index);
    return true;
  }
  if (row.pierce && m.pierces >= 1 && shooter_can_pierce(m.by_mercenary)) {
    m.pierces -= 1;
    return false;
  }
  return row.collide_kill;
}

bool Fight::missile_heal_heroes(Missile& m, std::uint32_t tick) {
  if (game == nullptr || m.row == nullptr) return false;
  const rules::Skill* sk = skill_row_of(*game, m.skill);
  if (sk == nullptr || m.row->p_srv_hit_func != 7 || !sk->target_ally || m.row->s_hit_par1 == 0 ||
      m.by_mercenary || heroes.size() < 2) {
    return false;
  }
  const Level* lv = level();
  if (lv == nullptr) return false;
  for (Hero* other : heroes) {
    if (other == nullptr || other->unit_id == m.owner_hero || other->stats[6] <= 0) continue;
    const float ox = from_subtile_fixed(other->motion.x);
    const float oy = from_subtile_fixed(other->motion.y);
    if (!missile_path_touches(*lv, m, ox, oy, 2)) continue;
    const std::int64_t heal = missile_heal_amount(*this, m, *sk);
    if (heal > 0) other->stats[6] = std::min(other->stats[7], other->stats[6] + heal);
    const std::int32_t o = game->overlay_index(m.row->prog_overlay);
    if (o > 0) Monster::add_overlay(other->overlays, o, tick);
    return true;
  }
  return false;
}

void Fight::missile_explode(Missile& m, std::uint32_t tick) {
  if (game == nullptr || m.row == nullptr || !m.own_damage || m.frame_stamp >= 0) return;
  m.frame_stamp = static_cast<std::int32_t>(tick / 40u);
  const MissilesRow& row = *m.row;
  if (row.p_srv_hit_func == 2) {
    const MissilesRow* s = missile_row(*game, row.hit_sub_missile1);
    if (s == nullptr) return;
    const std::int64_t b =
        row.s_hit_par3 > 0 && s->sub_loop != 0
            ? std::int64_t{row.s_hit_par3} * (std::int64_t{s->sub_stop} - s->sub_start)
            : 0;
    const std::int32_t range = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{m.level} * s->lev_range + s->range + b, INT32_MIN, INT32_MAX));
    const rules::SkillDamage d =
        rules::element_damage_record(s->e_type, s->e_min, s->e_max, rules::LevelSteps{s->min_e_lev},
                                     rules::LevelSteps{s->max_e_lev}, s->hit_shift, s->e_len,
                                     rules::LengthSteps{s->e_lev_len}, m.level);
    const float cx = subtile_centre(subtile(m.x));
    const float cy = subtile_centre(subtile(m.y));
    const auto ring = [&](std::int64_t start, std::int64_t stride, std::int32_t v) {
      const float speed = ring_speed(v);
      for (std::int64_t k = start; k <= 15; k += stride) {
        const SubtilePoint o = kRing16[static_cast<std::size_t>(k)];
        const float ox = static_cast<float>(o.x);
        const float oy = static_cast<float>(o.y);
        Missile p;
        p.row = s;
        p.x = cx;
        p.y = cy;
        const float len = std::hypot(ox, oy);
        p.vx = ox / len * speed;
        p.vy = oy / len * speed;
        p.direction = direction_of_delta(ox, oy);
        p.start_tick = tick;
        p.end_tick = after_frames(tick, std::max(1, range));
        p.hero_side = true;
        p.owner_hero = m.owner_hero;
        p.level = m.level;
        p.own_damage = d;
        p.sweeping = true;
        p.aim_point = TileSpot{cx + ox / 5.0f, cy + oy / 5.0f};
        p.units_hit = std::make_shared<std::vector<std::int32_t>>();
        missile_first_tick(p);
        new_missiles.push_back(std::move(p));
      }
    };
    ring(0, std::max(1, row.s_hit_par2), s->param[0]);
    if (row.s_hit_par1 > 0) ring(1, row.s_hit_par1, s->param[1]);
    return;
  }
  const float radius = static_cast<float>(std::max(1, m.blast_radius));
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Monster& mon = monsters[i];
    if (!living_selectable(mon)) continue;
    if (std::hypot(unit_x(mon) - m.x, unit_y(mon) - m.y) * 5.0f > radius) continue;
    rules::HitResult running;
    const rules::HitResult hit = rules::roll_hit_damage(*m.own_damage, monster_stats(i, true, 0),
                                                        kNoPierce, *rng, running, nullptr);
    hit_monster(i, hit, true, tick, -1);
  }
}

Fight::Hero::Pet* Fight::pet_by_id(std::int32_t id) const {
  for (Hero* h : heroes) {
    if (h == nullptr) continue;
    for (Hero::Pet& pet : h->pets) {
      if (pet.monster.id == id) return &pet;
    }
  }
  return nullptr;
}

rules::Rng* Fight::unit_rng_by_id(std::int32_t id) {
  const std::int32_t i = monster_index(id);
  if (i >= 0) return &monsters[static_cast<std::size_t>(i)].rng;
  if (Hero::Pet* pet = pet_by_id(id)) return &pet->monster.rng;
  return nullptr;
}

bool Fight::unit_alive_by_id(std::int32_t id) const {
  const std::int32_t i = monster_index(id);
  if (i >= 0) return monsters[static_cast<std::size_t>(i)].alive();
  if (const Hero::Pet* pet = pet_by_id(id)) return pet->monster.alive();
  return false;
}

}  // namespace krv::game
