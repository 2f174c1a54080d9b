// What hero-side missiles do frame by frame, and the hero's channelled skills.
#include <algorithm>
#include <cmath>

#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/data/missile_damage.hpp"
#include "game/data/text_table.hpp"
#include "game/data/utilities.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/missile_common.hpp"
#include "game/items/hero_stats.hpp"
#include "game/level/collision.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/missile_patterns.hpp"
#include "game/monsters/mode_helpers.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

using namespace missile_detail;

Fight::Hero* Fight::hero_by_id(std::int32_t id) const {
  for (Hero* h : heroes) {
    if (h != nullptr && h->unit_id == id) return h;
  }
  return nullptr;
}

const rules::Skill* Fight::missile_damage_skill(const Missile& m) const {
  if (game == nullptr || m.row == nullptr || m.row->skill.empty()) return nullptr;
  const rules::Skill* own = skill_row_of(*game, m.skill);
  if (m.row->missile_skill && m.skill > 0) return own;
  if (const rules::Skill* named = skill_by_name(m.row->skill)) return named;
  return own;
}

rules::SkillDamage Fight::missile_row_damage(const MissilesRow& row, std::int32_t level,
                                             rules::CalcEnv& env, std::int32_t skill) const {
  rules::SkillDamage d = rules::element_damage_record(
      row.e_type, row.e_min, row.e_max, rules::LevelSteps{row.min_e_lev},
      rules::LevelSteps{row.max_e_lev}, row.hit_shift, row.e_len, rules::LengthSteps{row.e_lev_len},
      level);
  if (game == nullptr) return d;
  if (d.element_type >= 0 && level > 0 && !row.e_dmg_sym_per_calc.text.empty()) {
    d.element_min = missile_elemental_damage(*game, row, env, skill, level, 0);
    d.element_max =
        std::max(d.element_min, missile_elemental_damage(*game, row, env, skill, level, 1));
  }
  d.min = missile_physical_damage(*game, row, env, skill, level, 0);
  d.max = std::max(d.min, missile_physical_damage(*game, row, env, skill, level, 1));
  d.src_dam = row.src_damage;
  return d;
}

void Fight::hero_missiles_frame(std::uint32_t tick) {
  if (game == nullptr) return;
  const std::int64_t frame = tick / 40u;
  if (frame == last_missile_frame) return;
  last_missile_frame = frame;
  init_missiles_from(0);
  const Level* lv = level();
  // By index: launches may add to the live list while it is visited.
  for (std::size_t i = 0; i < missiles.size(); ++i) {
    if (!missiles[i].hero_side) continue;
    {
      Missile& m = missiles[i];
      if (m.own_damage && !m.sweeping && m.frame_stamp < 0 && m.end_tick <= tick + 40u) {
        if (Hero* h = hero_by_id(m.owner_hero)) set_current_hero(*h);
        missile_explode(m, tick);
        continue;
      }
      if (m.skill < 0 || m.row == nullptr) continue;
      if (Hero* h = hero_by_id(m.owner_hero)) set_current_hero(*h);
    }
    if (current_hero == nullptr) continue;
    shooter_mercenary = missiles[i].by_mercenary;
    credit_mercenary = missiles[i].by_mercenary;
    const rules::Skill* sk = skill_row_of(*game, missiles[i].skill);
    if (sk == nullptr) continue;
    const rules::Skill& s = *sk;
    const MissilesRow& row = *missiles[i].row;
    const MissilesRow* sub = row.sub_missile1_row != nullptr ? row.sub_missile1_row
                                                             : missile_row(*game, row.sub_missile1);
    Hero& h = *current_hero;
    const std::int32_t lv_m = missiles[i].level;
    const std::int32_t u =
        static_cast<std::int32_t>((static_cast<std::int64_t>(tick) - missiles[i].start_tick) / 40);
    const auto every = [&](std::int32_t p) { return u % std::max(1, p) == 0; };
    // Launching may move the list: read the missile anew after each launch.
    const auto at_missile = [&](const MissilesRow& r, std::int32_t range,
                                const rules::Skill* by = nullptr) {
      const Missile& m = missiles[i];
      launch_missile(r, by != nullptr ? *by : s, lv_m, subtile_centre(subtile(m.x)),
                     subtile_centre(subtile(m.y)), 0.0f, 0.0f, range, tick);
    };
    const std::int32_t dof = row.p_srv_do_func;
    // Aura grant: the mercenary and the pets the missile passes get the skill as a timed skill.
    if (row.p_srv_hit_func == 18 && s.srvdofunc == 68 && !s.aurastate.empty() && lv != nullptr) {
      const std::int32_t d = calc_skill(s, s.auralencalc, lv_m);
      const std::uint32_t end = d > 0 ? after_frames(tick, d) : 0xFFFFFFFFu;
      if (h.mercenary && h.mercenary->mode != "DT" && h.mercenary_row != nullptr &&
          missile_path_touches(*lv, missiles[i], unit_x(*h.mercenary), unit_y(*h.mercenary),
                               h.mercenary_row->size_x)) {
        const std::int32_t before = merc_max_life();
        h.mercenary_timed_skill = TimedSkill{s.id, lv_m, end, 0};
        const std::int32_t rise = merc_max_life() - before;
        if (rise > 0) h.mercenary->life = line_walk::wrap_add(h.mercenary->life, rise);
      }
      for (Hero::Pet& pet : h.pets) {
        const MonStatsRow* type = class_row(*game, pet.monster.class_id);
        if (!pet.monster.alive() || type == nullptr ||
            !missile_path_touches(*lv, missiles[i], unit_x(pet.monster), unit_y(pet.monster),
                                  type->size_x)) {
          continue;
        }
        std::erase_if(pet.timed_skills, [&](const TimedSkill& t) { return t.skill == s.id; });
        pet.timed_skills.push_back(TimedSkill{s.id, lv_m, end, 0});
        pet_stats_rebuild(pet);
      }
    }
    // Life and mana.
    if ((dof == 29 || dof == 33) && !missiles[i].done_once && u >= row.param[0] && !hero_dead()) {
      missiles[i].done_once = true;
      const std::size_t cur = dof == 29 ? kHeroLife : kHeroMana;
      const std::size_t max = cur + 1;
      const std::int64_t whole_max = h.stats[max] >> 8;
      if ((h.stats[cur] >> 8) < whole_max) {
        const std::int64_t add =
            rules::mul_div_wide(whole_max, calc_skill(s, s.calc[0], lv_m), 100);
        h.stats[cur] = std::min(whole_max, (h.stats[cur] >> 8) + add) << 8;
        const std::int32_t o = game->overlay_index(row.prog_overlay);
        if (o > 0) Monster::add_overlay(h.overlays, o, tick);
      }
    }
    // Guided.
    if (dof == 7) {
      Missile& m = missiles[i];
      const std::int32_t t = m.target_index;
      const Monster* target = t >= 0 && static_cast<std::size_t>(t) < monsters.size()
                                  ? &monsters[static_cast<std::size_t>(t)]
                                  : nullptr;
      std::int32_t n = 0;
      if (target != nullptr) {
        const MonStatsRow* type = class_row(*game, target->class_id);
        n = rules::unit_gap_distance(subtile(unit_x(*target)) - subtile(m.x),
                                     subtile(unit_y(*target)) - subtile(m.y), 0,
                                     type != nullptr ? type->size_x : 1);
      }
      const bool alive =
          m.by_mercenary ? h.mercenary.has_value() && h.mercenary->alive() : !hero_dead();
      const std::int32_t left =
          static_cast<std::int32_t>((m.end_tick - m.start_tick) / 40u) - u + 1;
      const std::int32_t k = periodic_proc_kind(
          alive, lv != nullptr && rules::is_town_level(lv->id),
          target != nullptr && target->alive(), row.param[0], left, static_cast<std::uint32_t>(n));
      if (k == 0) {
        m.visual_only = true;
        continue;
      }
      if (k == 1) {
        const float speed = std::hypot(m.vx, m.vy);
        const float dx = unit_x(*target) - m.x;
        const float dy = unit_y(*target) - m.y;
        const float d = std::max(0.01f, std::hypot(dx, dy));
        m.vx = dx / d * speed;
        m.vy = dy / d * speed;
        m.direction = direction_toward(m.x, m.y, dx, dy);
        m.new_aim = TileSpot{unit_x(*target), unit_y(*target)};
      }
    }
    // Trails.
    if ((dof == 6 || dof == 23 || dof == 2) && sub != nullptr) {
      Missile& m = missiles[i];
      const std::int32_t cx = subtile(m.x);
      const std::int32_t cy = subtile(m.y);
      if (cx != m.cell_x || cy != m.cell_y) {
        m.cell_x = cx;
        m.cell_y = cy;
        std::int64_t range = sub->range;
        if (dof == 6 || dof == 2) range += std::int64_t{lv_m} * sub->lev_range;
        if (dof == 2 && sub->sub_loop != 0 && !row.srv_calc1.text.empty() &&
            calc_skill(s, row.srv_calc1.program, lv_m) > 0) {
          range += (std::int64_t{sub->sub_stop} - sub->sub_start) * (2 * std::int64_t{lv_m} - 2);
        }
        at_missile(
            *sub, static_cast<std::int32_t>(std::clamp<std::int64_t>(range, INT32_MIN, INT32_MAX)));
      }
    }
    // Periodic sub-missile.
    if (dof == 26 && sub != nullptr && every(row.param[0])) {
      // The sub-row's own skill launches it when it names one.
      at_missile(*sub, level_range(sub->range, lv_m, sub->lev_range), skill_by_name(sub->skill));
    }
    // Spray.
    if ((dof == 10 || dof == 25) && sub != nullptr) {
      const std::int32_t p = std::max(1, calc_skill(s, s.calc[1], lv_m));
      const std::int64_t n = std::max(1, calc_skill(s, s.calc[0], lv_m));
      if (every(p)) {
        Missile& m = missiles[i];
        const std::uint32_t seed =
            static_cast<std::uint32_t>(subtile(m.x)) + static_cast<std::uint32_t>(u) +
            5u * static_cast<std::uint32_t>(lv != nullptr ? lv->origin_x : 0);
        m.own_rng = rules::Rng(seed, rules::Rng::kSeedHigh);
        std::int64_t dx = 0;
        std::int64_t dy = 0;
        const std::int64_t span = 2 * n - 2;
        if (span >= 1) {
          const std::int32_t c = static_cast<std::int32_t>(std::min<std::int64_t>(span, INT32_MAX));
          dx = static_cast<std::int64_t>(m.own_rng->below(c)) - (n - 1);
          dy = static_cast<std::int64_t>(m.own_rng->below(c)) - (n - 1);
        }
        launch_missile(*sub, s, lv_m, m.x + static_cast<float>(dx) / 5.0f,
                       m.y + static_cast<float>(dy) / 5.0f, 0.0f, 0.0f, sub->range, tick);
      }
    }
    // Contact damage: the first hittable monster of the rooms round the missile, room by room.
    if (dof == 5 && lv != nullptr) {
      const Missile& m = missiles[i];
      rules::SkillDamage record;
      if (m.fixed_damage >= 0) {
        record.element_type = 0;
        record.element_min = m.fixed_damage;
        record.element_max = m.fixed_damage;
      } else if (const rules::Skill* ds = missile_damage_skill(m)) {
        record = rules::skill_damage(game->skills, *ds, calc_env(), lv_m);
      } else {
        rules::CalcEnv env = calc_env();
        record = missile_row_damage(row, lv_m, env, m.skill);
      }
      std::vector<std::int32_t> rooms;
      for (const LevelRoomIndex& k : rooms_around(*game, *lv, m.x, m.y)) {
        if (k.first == lv) rooms.push_back(k.second);
      }
      update_rooms();
      std::vector<UnitRoomEntry> entries;
      entries.reserve(monsters.size());
      for (const Monster& mon : monsters) {
        const MonStatsRow* type = class_row(*game, mon.class_id);
        const bool hittable =
            living_selectable(mon) && !(!row.collide_friend && mon.side == 2) &&
            !(row.next_hit && mon.next_hit_tick >= tick) &&
            m.touches(unit_x(mon), unit_y(mon), type != nullptr ? type->size_x : 1);
        entries.push_back({room_index_at(*lv, unit_x(mon), unit_y(mon)), hittable});
      }
      const std::vector<std::int32_t> picked = units_in_rooms(rooms, entries);
      if (!picked.empty()) {
        missile_element_hit(static_cast<std::size_t>(picked.front()), record, tick, missiles[i]);
      }
    }
    // Summons along the path.
    if (dof == 13 && missiles[i].skill_param >= 1) {
      Missile& m = missiles[i];
      const std::int32_t cx = subtile(m.x);
      const std::int32_t cy = subtile(m.y);
      const bool pet_alive = std::any_of(h.pets.begin(), h.pets.end(), [&](const Hero::Pet& p) {
        return p.monster.id == m.target_id && p.monster.alive();
      });
      if ((cx != m.cell_x || cy != m.cell_y) && pet_alive) {
        m.cell_x = cx;
        m.cell_y = cy;
        const std::int32_t cls = find_monstats_row(game->mon_stats_ids, s.summon);
        if (cls >= 0) {
          const float px = subtile_centre(cx);
          const float py = subtile_centre(cy);
          make_minion(s, cls, lv_m, calc_env(), px, py, tick, -1);
          missiles[i].skill_param -= 1;
        }
      }
    }
    // End effect.
    {
      Missile& m = missiles[i];
      if (tick + 40u >= m.end_tick && m.frame_stamp < 0 && ends_with_effect(row.p_srv_hit_func)) {
        missile_hit_effect(m, tick, -1);
      }
    }
    // Rotating spray.
    if (dof == 15 && sub != nullptr && every(row.param[0])) {
      const Missile& m = missiles[i];
      const SubtilePoint o = kRing64[static_cast<std::size_t>(m.turn_counter & 63)];
      const float mx = m.x;
      const float my = m.y;
      Missile* p = launch_missile(*sub, s, lv_m, mx, my, static_cast<float>(o.x),
                                  static_cast<float>(o.y), sub->range, tick);
      p->aim_point = subtile_center(mx, my, o.x, o.y);
      missiles[i].turn_counter = line_walk::wrap_add(missiles[i].turn_counter, row.param[1]);
    }
    // Do-function pulse.
    if (dof == 14 && every(row.param[0]) && row.param[1] == 30) {
      rules::Skill copy = s;
      copy.srvdofunc = 30;
      ShotRequest r;
      r.x = missiles[i].x;
      r.y = missiles[i].y;
      r.target_x = r.x;
      r.target_y = r.y;
      r.level = lv_m;
      skill_do(copy, tick, r);
    }
    // Follow a pet.
    if (dof == 20 && missiles[i].followed_pet >= 0) {
      Missile& m = missiles[i];
      const Hero::Pet* pet = nullptr;
      for (const Hero::Pet& p : h.pets) {
        if (p.monster.id == m.followed_pet) pet = &p;
        if (pet != nullptr) break;
      }
      if (pet != nullptr && pet->monster.alive() && pet->monster.mode != "DT" &&
          pet->monster.mode != "DD") {
        const std::int32_t px = subtile_of_fixed(pet->monster.motion.x);
        const std::int32_t py = subtile_of_fixed(pet->monster.motion.y);
        m.x = subtile_centre(px);
        m.y = subtile_centre(py);
        if (m.motion_started && lv != nullptr) {
          m.motion.x = fixed_from_subtile(lv->origin_x * 5 + px);
          m.motion.y = fixed_from_subtile(lv->origin_y * 5 + py);
        }
        m.end_tick = tick + 400u;
      } else {
        m.end_tick = tick;
      }
    }
    // Echo.
    if (dof == 31 && sub != nullptr) {
      const Missile& m = missiles[i];
      launch_missile(*sub, s, lv_m, m.x, m.y, m.vx, m.vy, sub->range, tick);
    }
    // Area pulse and spread burst.
    if (dof == 27 || (dof == 28 && sub != nullptr && row.param[2] < u && u < row.param[3])) {
      const std::int32_t l = row.param[0] >= 1 ? row.param[0] : calc_skill(s, s.calc[3], lv_m);
      const std::int32_t r =
          row.param[1] >= 1 ? row.param[1] : calc_skill(s, s.aurarangecalc, lv_m);
      if (every(l)) {
        Missile& m = missiles[i];
        if (dof == 27) {
          missile_area_hit(m, m.x, m.y, r, tick, 0, false);
        } else {
          std::uint32_t seed = static_cast<std::uint32_t>(m.random_byte);
          const SpreadOffset o = seeded_spread(seed, std::max(1, r));
          m.random_byte = static_cast<std::int32_t>(seed);
          m.own_rng = o.state;
          const float dx = static_cast<float>(o.offset.x) / 5.0f;
          const float dy = static_cast<float>(o.offset.y) / 5.0f;
          const float mx = m.x;
          const float my = m.y;
          launch_missile(*sub, s, lv_m, mx, my, dx, dy, frames_to_reach(*sub, dx, dy), tick);
        }
      }
    }
  }
  shooter_mercenary = 0;
  credit_mercenary = 0;
}

bool Fight::hero_start_channel(const rules::Skill& s, float x, float y, std::uint32_t tick) {
  if (current_hero == nullptr) return false;
  if (choose_usable_skill(s.id, tick) != s.id) return false;
  Hero& h = *current_hero;
  if (s.cltstfunc == 15) show_charge_overlay(s, tick);
  h.channel.x = x;
  h.channel.y = y;
  h.motion.set_direction(
      facing_of(x - from_subtile_fixed(h.motion.x), y - from_subtile_fixed(h.motion.y)));
  h.channel.end_tick = tick + 240u;
  h.action_started = 1;
  h.action_counters[0] = line_walk::wrap_add(h.action_counters[0], 40);
  h.action_counters[1] = line_walk::wrap_add(h.action_counters[1], 40);
  channel_step(s, tick);
  pay_skill_cost(s, hero_skill_level(s.id));
  return true;
}

void Fight::channel_step(const rules::Skill& s, std::uint32_t tick) {
  if (current_hero == nullptr) return;
  Hero& h = *current_hero;
  h.channel.frame = tick / 40u;
  h.action_counters[0] = line_walk::wrap_add(h.action_counters[0], 40);
  h.action_counters[1] = line_walk::wrap_add(h.action_counters[1], 40);
  const bool was_started = h.channel.started != 0;
  h.channel.started = 1;
  if (!was_started) return;
  const MissilesRow* row = skill_missile(s, false);
  if (row == nullptr) return;
  const std::int32_t level = skill_level_hook ? skill_level_hook(s.id) : 1;
  const float hx = from_subtile_fixed(h.motion.x);
  const float hy = from_subtile_fixed(h.motion.y);
  launch_missile(*row, s, level, hx, hy, h.channel.x - hx, h.channel.y - hy,
                 std::max(1, calc_skill(s, s.calc[0], level)), tick);
}

void Fight::hero_channel_skill(std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  Hero& h = *current_hero;
  const std::int64_t frame = tick / 40u;
  if (frame == h.channel.frame) return;
  h.channel.frame = frame;
  const rules::Skill* s = skill_row_of(*game, h.channel.skill);
  static constexpr std::array<std::int32_t, 7> kModes = {7, 10, 12, 13, 15, 16, 18};
  const bool in_mode = std::find(kModes.begin(), kModes.end(), h.mode) != kModes.end();
  if (s == nullptr || !in_mode || h.skill != h.channel.skill) {
    h.channel.skill = -1;
    return;
  }
  if (s->srvdofunc == 19) {
    if (tick < h.channel.end_tick) {
      channel_step(*s, tick);
    } else {
      h.channel.skill = -1;
    }
    return;
  }
  if (frame % 3 != 0) return;
  const MissilesRow* row = skill_missile(*s, false);
  if (row == nullptr) return;
  const std::int32_t level = skill_level_hook ? skill_level_hook(s->id) : 1;
  const float hx = from_subtile_fixed(h.motion.x);
  const float hy = from_subtile_fixed(h.motion.y);
  launch_missile(*row, *s, level, hx, hy, h.channel.x - hx, h.channel.y - hy, row->range, tick);
}

}  // namespace krv::game
