// The skill effects of hero-side missiles when they hit or end.
#include <algorithm>
#include <cmath>
#include <memory>

#include "game/data/game_data.hpp"
#include "game/fight/calc_env.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/missile_common.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/fighter_values.hpp"
#include "game/monsters/hit_damage.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/missile_patterns.hpp"
#include "game/monsters/mode_helpers.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/monster_stats.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

using namespace missile_detail;

namespace {

// The row value when at least 1, else the formula at the level, at least 1.
std::int32_t row_or(const Fight& f, std::int32_t value, const rules::Skill& s,
                    const rules::CalcProgram& formula, std::int32_t level) {
  if (value >= 1) return value;
  return std::max(1, f.calc_skill(s, formula, level));
}

}  // namespace

void Fight::missile_area_hit(Missile& m, float x, float y, std::int32_t radius, std::uint32_t tick,
                             std::int32_t base_cold_length, bool shared_roll) {
  SharedRolls rolls;
  const float r = static_cast<float>(std::max(1, radius));
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Monster& mon = monsters[i];
    if (!living_selectable(mon)) continue;
    if (std::hypot(unit_x(mon) - x, unit_y(mon) - y) * 5.0f > r) continue;
    missile_hit_monster(m, i, tick, base_cold_length, shared_roll ? &rolls : nullptr, false);
  }
}

void Fight::missile_hit_monster(Missile& m, std::size_t i, std::uint32_t tick,
                                std::int32_t base_cold_length, SharedRolls* shared,
                                bool with_extras) {
  if (game == nullptr || current_hero == nullptr || i >= monsters.size() || m.row == nullptr)
    return;
  const rules::Skill* sk = skill_row_of(*game, m.skill);
  if (sk == nullptr || !monsters[i].alive()) return;
  Hero& h = *current_hero;
  const MissilesRow& row = *m.row;
  const bool merc = m.by_mercenary && h.mercenary.has_value();
  const rules::DefenseValues defender = merc ? monster_stats_for_hit(i) : monster_stats(i, true, 0);
  rules::Fighter attacker = merc ? merc_fighter() : h.fighter;
  const std::int32_t attacker_level =
      merc ? h.hireling_values.stats.level
           : static_cast<std::int32_t>(std::clamp<std::int64_t>(h.stats[12], INT32_MIN, INT32_MAX));
  if (m.target_id == static_cast<std::int32_t>(0x80000000u)) {
    attacker.crushing_blow_chance = 0;
    attacker.bleed_chance = 0;
    attacker.slow_percent = 0;
    attacker.knockback = 0;
  }
  rules::CalcEnv env = merc ? merc_calc_env() : calc_env();
  rules::SkillDamage record;
  if (m.fixed_damage >= 0) {
    record.element_type = std::max(0, row.e_type);
    record.element_min = m.fixed_damage;
    record.element_max = m.fixed_damage;
  } else if (const rules::Skill* ds = missile_damage_skill(m)) {
    record = rules::skill_damage(game->skills, *ds, env, m.level);
  } else {
    record = missile_row_damage(row, m.level, env, m.skill);
  }
  rules::scaled_damage_range(record, m.concentration_bonus);
  if (row.p_srv_dmg_func == 5) {
    record.extra1 = row.d_param1;
    record.extra2 = row.d_param2;
  }
  // The do kind of the row, only for hits that ask for it.
  const std::int32_t kind = with_extras && row.p_srv_dmg_func > 0 ? row.p_srv_dmg_func : 0;
  if (kind != 0 && record.element_type == 2 && record.src_dam <= 0) {
    const rules::LowHigh lengths =
        rules::value_pair_by_kind(kind, row.d_param1, record.element_length);
    record.element_length = lengths.high;
    base_cold_length = std::max(base_cold_length, lengths.low);
  }
  rules::Rng& main = missile_shooter_rng(m);
  rules::Rng& damage = m.own_rng ? *m.own_rng : *rng;
  rules::HitResult hit;
  bool landed = true;
  if (record.src_dam <= 0) {
    // Element-only damage: with "ToHit" one shooter draw decides whether it lands.
    if (row.to_hit) {
      const rules::RatingDefense rd =
          rules::attack_rating_vs(attacker, defender, m.hit_rating_percent);
      landed = static_cast<std::int32_t>(main.next() % 100u) <
               rules::hit_chance(rd.rating, rd.defense, attacker_level, monsters[i].stats.level);
    }
    if (!landed) return;
    rules::HitResult running = rules::landed_hit();
    hit = rules::roll_hit_damage(record, defender, hero_resist_reductions(), damage, running,
                                 nullptr);
    hit.prevent_heal = attacker.prevent_heal;
  } else {
    rules::DamageSpec spec;
    spec.rating_percent = m.hit_rating_percent;
    spec.damage_percent = m.skill_value;
    spec.factor = record.src_dam;
    spec.skill = 1;
    spec.halve_two_handed = row.half_2h_src;
    spec.given_critical = m.double_damage;
    spec.critical_is_given = m.first_tick_done;
    spec.added_min = line_walk::wrap_add(spec.added_min, record.min);
    spec.added_max = line_walk::wrap_add(spec.added_max, record.max);
    if (shared != nullptr) {
      if (shared->physical < 0) {
        const rules::FighterDamageRange range =
            rules::fighter_damage_range(attacker, defender, spec);
        std::int64_t roll = range.min;
        if (range.max > range.min) {
          roll += damage.below(
              static_cast<std::int32_t>(std::min<std::int64_t>(range.max - range.min, INT32_MAX)));
        }
        shared->physical = static_cast<std::int32_t>(std::clamp<std::int64_t>(roll, 0, INT32_MAX));
      }
      spec.fixed_physical = shared->physical;
      spec.use_fixed_physical = 1;
      spec.recorded_rolls = &shared->elements;
    }
    const bool element_carried = record.element_type >= 0 && record.element_type <= 4 &&
                                 record.extra1 == 0 && record.extra2 == 0;
    if (element_carried) {
      spec.element_part = {record.element_type, record.element_min, record.element_max,
                           record.element_length};
    }
    spec.pierce = hero_resist_reductions();
    spec.never_miss = !row.to_hit;
    if (kind != 0) {
      spec.do_kind = kind;
      spec.do_param = row.d_param1;
      spec.skill_convert_element = row.e_type;
      spec.skill_convert_percent =
          row.dmg_calc1_index >= 0
              ? missile_param(*game, env, m.skill, row.id, row.dmg_calc1_index, m.level)
              : 0;
    }
    hit = rules::fighter_attack_result(attacker, defender, attacker_level, main, spec, &damage,
                                       &monsters[i].rng);
    landed = hit.hit != 0;
    if (landed && !element_carried) {
      // The physical pair is already in the damage description; what is left of the record is
      // an element part it could not carry (a stun, or one with undead and demon bonuses).
      rules::SkillDamage rest = record;
      rest.min = 0;
      rest.max = 0;
      const rules::DefenseValues bypassed =
          rules::drop_resistances_by_kind(defender, attacker.bypass_flags);
      std::array<std::int32_t, 2> rolls = {-1, -1};
      const bool shared_slot =
          shared != nullptr && rest.element_type >= 0 && rest.element_type <= 4;
      if (shared_slot) rolls[1] = shared->elements[static_cast<std::size_t>(rest.element_type)];
      hit = rules::roll_hit_damage(rest, bypassed, hero_resist_reductions(), damage, hit, &rolls);
      if (shared_slot) shared->elements[static_cast<std::size_t>(rest.element_type)] = rolls[1];
    }
  }
  hit.hit_flags |= row.hit_class | sk->hit_class;
  if (kind != 0 && landed) {
    const rules::OptionalLength stun =
        rules::optional_length_by_type(kind, row.d_param1, m.level, sk->param[0], sk->param[1]);
    if (stun.present) {
      hit.stun_length = stun.length;
      hit.hit_flags |= 0x60;
    }
    if (kind == 8) {
      const std::int32_t o = game->overlay_index(row.prog_overlay);
      if (o > 0) Monster::add_overlay(monsters[i].overlays, o, tick);
    }
    if (kind == 14) {
      const MonStatsRow* type = class_row(*game, monsters[i].class_id);
      const std::int32_t chance =
          rules::multiplied_by_kind(row.d_param1, row.d_param2, false,
                                    type != nullptr && type->small, type != nullptr && type->large);
      if (rules::roll_chance(chance, damage)) hit.knockback = 1;
    }
  }
  // The freeze word the do kind gave the hit, never less than the caller's base.
  const auto [frames, special] =
      monster_cold_length(i, defender, hit, std::max(base_cold_length, hit.freeze_length));
  (void)special;
  const std::int32_t source = m.shooter_pet >= 0 ? m.shooter_pet
                              : m.by_mercenary   ? merc_source()
                                                 : hero_source();
  hit_monster(i, hit, false, tick, source);
  if (m.shooter_pet < 0) monster_chilling_armor(i, m, m.by_mercenary, tick);
  chill_monster(i, frames, tick);
}

void Fight::missile_hit_effect(Missile& m, std::uint32_t tick, std::int32_t monster) {
  if (game == nullptr || m.row == nullptr || m.frame_stamp >= 0) return;
  const rules::Skill* sk = skill_row_of(*game, m.skill);
  if (sk == nullptr) return;
  m.frame_stamp = static_cast<std::int32_t>(tick / 40u);
  const rules::Skill& s = *sk;
  const MissilesRow& row = *m.row;
  const MissilesRow* sub = row.hit_sub_missile1_row != nullptr
                               ? row.hit_sub_missile1_row
                               : missile_row(*game, row.hit_sub_missile1);
  const std::int32_t lv = m.level;
  const std::int32_t usual = sub != nullptr ? level_range(sub->range, lv, sub->lev_range) : 0;
  const auto sub_at = [&](float px, float py, std::int32_t range) {
    return launch_missile(*sub, s, lv, px, py, 0.0f, 0.0f, range, tick);
  };
  const bool valid_target = monster >= 0 && static_cast<std::size_t>(monster) < monsters.size();
  switch (row.p_srv_hit_func) {
    case 1:
      missile_area_hit(m, m.x, m.y, row_or(*this, row.s_hit_par1, s, s.calc[0], lv), tick, 0, true);
      break;
    case 2:
      if (sub != nullptr) {
        const float px = valid_target ? unit_x(monsters[static_cast<std::size_t>(monster)]) : m.x;
        const float py = valid_target ? unit_y(monsters[static_cast<std::size_t>(monster)]) : m.y;
        const std::int64_t extra =
            row.s_hit_par3 > 0 && sub->sub_loop != 0
                ? std::int64_t{row.s_hit_par3} * (std::int64_t{sub->sub_stop} - sub->sub_start)
                : 0;
        launch_sub_missiles(*sub, s, lv, px, py, row.s_hit_par1, row.s_hit_par2,
                            static_cast<std::int32_t>(
                                std::clamp<std::int64_t>(usual + extra, INT32_MIN, INT32_MAX)),
                            tick);
      }
      break;
    case 3:
      missile_area_hit(m, m.x, m.y, row_or(*this, row.s_hit_par1, s, s.aurarangecalc, lv), tick, 0,
                       false);
      break;
    case 4:
    case 36:
    case 51:
      if (sub != nullptr) sub_at(m.x, m.y, usual);
      break;
    case 9: {
      const std::int32_t r = std::min(row_or(*this, row.s_hit_par1, s, s.calc[0], lv), 36);
      missile_area_hit(m, m.x, m.y, r, tick, 0, false);
      if (sub == nullptr) break;
      std::int32_t range = usual;
      if (!row.s_hit_calc1.program.empty()) {
        const std::int32_t v = calc_skill(s, row.s_hit_calc1.program, lv);
        if (v >= 1) range = v;
      }
      // At most kMaxMissilesPerCall cells: r is held to 36 (r^2 near 4,096 cells).
      for (std::int32_t i = -r; i <= r; ++i) {
        for (std::int32_t j = -r; j <= r; ++j) {
          if (i * i + j * j > r * r) continue;
          sub_at(m.x + static_cast<float>(j) / 5.0f, m.y + static_cast<float>(i) / 5.0f, range);
        }
      }
      break;
    }
    case 13:
      missile_area_hit(m, m.x, m.y, row_or(*this, row.s_hit_par1, s, s.aurarangecalc, lv), tick,
                       row_or(*this, row.s_hit_par2, s, s.auralencalc, lv), true);
      break;
    case 14:
    case 47: {
      const std::int32_t r = row_or(*this, row.s_hit_par1, s, s.aurarangecalc, lv);
      missile_area_hit(m, m.x, m.y, r, tick, 0, false);
      if (sub == nullptr) break;
      std::int64_t w = r;
      if (row.p_srv_hit_func == 14) w = (std::int64_t{lv} - 1) * s.param[3] + s.param[2];
      const std::int32_t range =
          w < 1 ? usual : static_cast<std::int32_t>(std::min<std::int64_t>(w, INT32_MAX));
      for (std::int32_t k = 0; k < 18; k += std::max(1, row.s_hit_par2)) {
        const SubtilePoint o = kRing18[static_cast<std::size_t>(k)];
        Missile* p = sub_at(m.x + static_cast<float>(o.x) / 5.0f,
                            m.y + static_cast<float>(o.y) / 5.0f, range);
        if (row.p_srv_hit_func == 47) p->fixed_damage = sub->e_min >= 1 ? sub->e_min : -1;
      }
      break;
    }
    case 20:
    case 22: {
      Hero* owner = hero_by_id(m.owner_hero);
      const Level* level_now = level();
      if (sub == nullptr || owner == nullptr || level_now == nullptr) break;
      const bool chain = row.p_srv_hit_func == 22;
      if (chain && m.target_index >= 0 &&
          static_cast<std::size_t>(m.target_index) < monsters.size() &&
          living_selectable(monsters[static_cast<std::size_t>(m.target_index)]) &&
          monsters[static_cast<std::size_t>(m.target_index)].side != 2) {
        missile_hit_monster(m, static_cast<std::size_t>(m.target_index), tick, 0, nullptr, true);
      }
      const std::int32_t r = row_or(*this, row.s_hit_par1, s, s.aurarangecalc, lv);
      std::int32_t n = std::min(row_or(*this, row.s_hit_par2, s, chain ? s.calc[3] : s.calc[0], lv),
                                kMaxMissilesPerCall);
      const bool at_merc = m.by_mercenary && owner->mercenary.has_value();
      const float sx = at_merc ? unit_x(*owner->mercenary) : from_subtile_fixed(owner->motion.x);
      const float sy = at_merc ? unit_y(*owner->mercenary) : from_subtile_fixed(owner->motion.y);
      const std::vector<LevelRoomIndex> rooms = rooms_around(*game, *level_now, sx, sy);
      std::vector<std::int32_t> room_list;
      for (const LevelRoomIndex& k : rooms) {
        if (k.first == level_now) room_list.push_back(k.second);
      }
      std::vector<UnitRoomEntry> entries;
      for (const Monster& mon : monsters) {
        const bool ok = chain ? mon.alive() : living_selectable(mon);
        entries.push_back({room_index_at(*level_now, unit_x(mon), unit_y(mon)), ok});
      }
      const std::int32_t flags = s.aurafilter != 0 ? s.aurafilter : (chain ? 0xA683 : 0xA783);
      for (const std::int32_t c : units_in_rooms(room_list, entries)) {
        if (n <= 0) break;
        const Monster& mon = monsters[static_cast<std::size_t>(c)];
        const float tx = unit_x(mon);
        const float ty = unit_y(mon);
        bool near = false;
        if (chain) {
          const std::int64_t dx = std::int64_t{subtile(tx)} - subtile(m.x);
          const std::int64_t dy = std::int64_t{subtile(ty)} - subtile(m.y);
          near = dx * dx + dy * dy <= std::int64_t{r} * r;
        } else {
          near = std::hypot(tx - m.x, ty - m.y) * 5.0f <= static_cast<float>(r);
        }
        if (!near || !may_target(flags, mon, sx, sy, chain ? mon.side == 2 : false)) continue;
        if (!chain) {
          const MonStatsRow* type = class_row(*game, mon.class_id);
          if (type != nullptr && type->noaura) continue;
        }
        launch_missile(*sub, s, lv, m.x, m.y, tx - m.x, ty - m.y, usual, tick);
        --n;
      }
      break;
    }
    case 26:
      if (sub != nullptr)
        sub_at(m.x, m.y,
               row.s_hit_par1 >= 1 ? row.s_hit_par1 : std::max(5, calc_skill(s, s.calc[0], lv)));
      break;
    case 29:
      if (sub != nullptr) {
        for (std::int32_t k = 0; k < 64; k += std::max(1, row.s_hit_par1)) {
          const SubtilePoint o = kRing64[static_cast<std::size_t>(k)];
          Missile* p = launch_missile(*sub, s, lv, m.x, m.y, static_cast<float>(o.x),
                                      static_cast<float>(o.y), usual, tick);
          p->aim_point = subtile_center(m.x, m.y, o.x, o.y);
        }
      }
      break;
    case 48:
      if (sub != nullptr) {
        launch_missile(*sub, s, lv, m.x, m.y, m.target_point.x - m.x, m.target_point.y - m.y, usual,
                       tick);
      }
      break;
    case 56:
      missile_area_hit(m, m.x, m.y, row_or(*this, row.s_hit_par1, s, s.aurarangecalc, lv), tick, 0,
                       false);
      if (sub != nullptr) sub_at(m.x, m.y, usual)->fixed_damage = sub->e_min >= 1 ? sub->e_min : -1;
      break;
    default:
      break;
  }
}

void Fight::trap_missile(const Monster& unit, std::int32_t id, float x, float y, float tx, float ty,
                         std::uint32_t tick) {
  if (game == nullptr) return;
  const MonStatsRow* type = class_row(*game, unit.class_id);
  if (type == nullptr) return;
  const MissilesRow* row = missile_row(*game, type->miss_a1);
  if (row == nullptr) return;
  const std::int32_t h = 1 + std::array<std::int32_t, 3>{
                                 0, 3, 7}[static_cast<std::size_t>(std::clamp(difficulty, 0, 2))];
  Missile m;
  m.row = row;
  m.x = x;
  m.y = y;
  const float speed =
      static_cast<float>(velocity_at_level(row->vel, row->vel_lev, h, -1)) * 5.0f / 4096.0f;
  const float d = std::max(0.01f, std::hypot(tx - x, ty - y));
  m.vx = (tx - x) / d * speed;
  m.vy = (ty - y) / d * speed;
  m.direction = direction_toward(x, y, tx - x, ty - y);
  m.start_tick = tick;
  m.end_tick = after_frames(tick, row->range);
  m.level = h;
  m.aim_point = TileSpot{tx, ty};
  m.shooter_id = static_cast<std::int32_t>(static_cast<std::uint32_t>(id) + 0x40000000u);
  m.shooter_side = type->align == 1 ? 2 : type->align == 2 ? 1 : 0;
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  // The unit's values at the fight's difficulty and its own level; a copy of its generator takes
  // the life draw, so no generator of the fight moves. The shot is the class's first attack.
  rules::Rng draw = unit.rng;
  const MonsterStats values = monster_stats_at(*game, unit.class_id, difficulty, draw, 0,
                                               party_counts().first, unit.stats.level);
  m.stats = monster_hit_damage(*row, values, true, false, false, h);
  missiles.push_back(std::move(m));
  init_missiles_from(missiles.size() - 1);
}

}  // namespace krv::game
