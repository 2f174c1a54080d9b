// Skill uses turned into hero-side missiles: the launch patterns, one launch, pierces, the
// first-tick set-up and the volley.
#include <algorithm>
#include <cmath>
#include <memory>

#include "game/companions/merc_values.hpp"
#include "game/data/distances.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/missile_common.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/items/item_queries.hpp"
#include "game/level/collision.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/missile_patterns.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/target_flags.hpp"

namespace krv::game {

using namespace missile_detail;

namespace {

// Resets the fight's shooter fields however a shot returns.
struct ShooterScope {
  Fight& fight;
  ~ShooterScope() {
    fight.shooter_mercenary = 0;
    fight.shooter_pet = -1;
  }
};

std::int32_t capped(std::int64_t n) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, kMaxMissilesPerCall));
}

}  // namespace

const MissilesRow* Fight::skill_missile(const rules::Skill& s, bool any) const {
  if (game == nullptr) return nullptr;
  if (s.srvdofunc == 1) return hero_arrow_missile(nullptr);
  const MissilesRow* row = nullptr;
  if ((s.srvstfunc == 0 || s.srvstfunc == 4) && s.srvdofunc == 0) {
    row = missile_row(*game, s.srvmissile);
  } else {
    if (!one_of(s.srvstfunc, {0, 4, 8, 11, 26, 33})) return nullptr;
    if (!one_of(s.srvdofunc, {8,   17,  22,  10, 12, 26, 28, 24, 19,  73, 80,
                              117, 118, 123, 43, 48, 68, 75, 44, 125, 95})) {
      return nullptr;
    }
    const bool alternate = current_hero != nullptr && current_hero->alternate_missile != 0;
    const bool use_b = one_of(s.srvdofunc, {8, 10, 12}) && !alternate && !s.srvmissileb.empty();
    row = missile_row(*game, use_b ? s.srvmissileb : s.srvmissilea);
  }
  if (row == nullptr) return nullptr;
  if (!one_of(row->p_srv_hit_func, {0,  1,  2,  3,  4,  7,  9,  10, 12, 13, 14, 17,
                                    18, 20, 21, 22, 26, 29, 36, 37, 47, 48, 56})) {
    return nullptr;
  }
  if (any || row->skill.empty() || row->skill == s.skill) return row;
  return nullptr;
}

bool Fight::skill_has_missile(const rules::Skill& s) const { return skill_missile(s, false); }

const MissilesRow* Fight::hero_arrow_missile(std::int32_t* level_out) const {
  if (game == nullptr || current_hero == nullptr) return nullptr;
  const GameData& data = *game;
  const std::vector<Item>& items = current_hero->character.items;
  bool crossbow = false;
  bool bow = false;
  for (const Item& item : items) {
    if (item.storage != 1 || (item.body_slot != 4 && item.body_slot != 5)) continue;
    const BaseItem* base = data.items.find_base_item(item.code);
    if (base == nullptr) continue;
    if (item_is_type(data.items, base->type, "xbow")) {
      crossbow = true;
    } else if (item_is_type(data.items, base->type, "bow")) {
      bow = true;
    }
  }
  if (!crossbow && !bow) return nullptr;
  std::int64_t magic = 0;
  std::int64_t exploding = 0;
  for (const StatEntry& e : equipment_stats(data, items)) {
    if (e.stat == 157) magic += e.value;
    if (e.stat == 158) exploding += e.value;
  }
  const char* name = magic > 0       ? "magicarrow"
                     : exploding > 0 ? "explodingarrow"
                     : crossbow      ? "bolt"
                                     : "arrow";
  if (level_out != nullptr && (magic > 0 || exploding > 0)) {
    *level_out = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(magic > 0 ? magic : exploding, INT32_MIN, INT32_MAX));
  }
  return missile_row(data, name);
}

std::int32_t Fight::pierce_chance(bool mercenary) const {
  if (current_hero == nullptr) return 0;
  std::int64_t sum = 0;
  if (mercenary) {
    const MercItemTotals totals = merc_item_stats(*current_hero);
    sum = totals.stats[312] + totals.stats[332];
  } else {
    sum = current_hero->stat_totals[312] + current_hero->stat_totals[332];
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

void Fight::roll_pierce(Missile& m, bool mercenary) {
  if (m.row == nullptr || !m.row->pierce || current_hero == nullptr) return;
  const std::int32_t chance = pierce_chance(mercenary);
  if (chance == 0) return;
  const std::uint32_t seed = mercenary ? current_hero->mercenary_seed : current_hero->pierce_seed;
  m.pierces = chance_streak(chance, seed);
}

rules::Rng& Fight::missile_shooter_rng(const Missile& m) {
  Hero& h = *current_hero;
  if (m.by_mercenary && h.mercenary) return h.mercenary->rng;
  if (m.shooter_pet >= 0) {
    for (Hero::Pet& pet : h.pets) {
      if (pet.monster.id == m.shooter_pet) return pet.monster.rng;
    }
  }
  return h.rng;
}

void Fight::missile_first_tick(Missile& m) {
  if (!m.own_rng && !m.visual_only && rng != nullptr) m.own_rng = rules::Rng(rng->next());
  if (m.first_tick_done || !m.hero_side || m.visual_only || m.row == nullptr ||
      m.row->src_damage <= 0 || current_hero == nullptr) {
    return;
  }
  rules::Fighter shooter;
  if (m.by_mercenary) {
    shooter = merc_fighter();
  } else if (m.shooter_pet < 0) {
    shooter = current_hero->fighter;
  } else {
    for (const Hero::Pet& pet : current_hero->pets) {
      if (pet.monster.id == m.shooter_pet && pet.shadow) {
        shooter = current_hero->fighter;
        break;
      }
    }
  }
  m.double_damage =
      rules::triple_chance(missile_shooter_rng(m), shooter.critical_strike_chance,
                           shooter.deadly_strike_chance, shooter.mastery_critical_chance);
  m.first_tick_done = true;
}

void Fight::init_missiles_from(std::size_t first) {
  // Indexed: a set-up may not add to this list, but the index form stays valid if it does.
  for (std::size_t i = first; i < missiles.size(); ++i) missile_first_tick(missiles[i]);
}

Missile* Fight::launch_missile(const MissilesRow& row, const rules::Skill& s, std::int32_t level,
                               float x, float y, float dx, float dy, std::int32_t range,
                               std::uint32_t tick) {
  const std::int32_t v = velocity_at_level(row.vel, row.vel_lev, level, -1);
  const float speed = static_cast<float>(v) * 5.0f / 4096.0f;
  const float d = std::max(0.01f, std::hypot(dx, dy));
  Missile m;
  m.row = &row;
  m.x = x;
  m.y = y;
  m.vx = dx / d * speed;
  m.vy = dy / d * speed;
  m.direction = direction_toward(x, y, dx, dy);
  m.start_tick = tick;
  m.end_tick = after_frames(tick, std::max(1, range));
  m.hero_side = true;
  m.owner_hero = current_hero != nullptr ? current_hero->unit_id : 0;
  m.skill = s.id;
  m.level = level;
  m.by_mercenary = shooter_mercenary != 0;
  m.shooter_pet = shooter_pet;
  m.cell_x = subtile(x);
  m.cell_y = subtile(y);
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  roll_pierce(m, m.by_mercenary);
  missile_first_tick(m);
  new_missiles.push_back(std::move(m));
  return &new_missiles.back();
}

std::vector<std::uint32_t> Fight::collect_shot_targets(const rules::Skill& s,
                                                       std::int32_t level) const {
  std::vector<std::uint32_t> out;
  if (current_hero == nullptr) return out;
  const std::int32_t radius = calc_skill(s, s.aurarangecalc, level);
  const float hx = from_subtile_fixed(current_hero->motion.x);
  const float hy = from_subtile_fixed(current_hero->motion.y);
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Monster& m = monsters[i];
    if (!living_selectable(m)) continue;
    const float d = std::hypot(unit_x(m) - hx, unit_y(m) - hy) * 5.0f;
    if (d > static_cast<float>(radius)) continue;
    if (!may_target(kMultiShotTargetFlags, m, hx, hy, false)) continue;
    out.push_back(static_cast<std::uint32_t>(i));
  }
  return out;
}

void Fight::shoot_next_target(const rules::Skill& s, std::uint32_t tick) {
  if (current_hero == nullptr || game == nullptr) return;
  Hero& h = *current_hero;
  if (h.multi_shot <= 0) return;
  const std::int32_t level = skill_level_hook ? skill_level_hook(s.id) : 1;
  const auto living = [&](std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < monsters.size() &&
           monsters[static_cast<std::size_t>(i)].alive();
  };
  std::vector<std::uint32_t> targets;
  bool collected = false;
  if (!living(h.volley_target)) {
    targets = collect_shot_targets(s, level);
    collected = true;
    const std::uint32_t t = next_breakpoint(targets, static_cast<std::uint32_t>(h.volley_target));
    if (targets.empty() || !living(static_cast<std::int32_t>(t))) {
      h.multi_shot = 0;
      return;
    }
    h.volley_target = static_cast<std::int32_t>(t);
  }
  const Monster& t = monsters[static_cast<std::size_t>(h.volley_target)];
  const float hx = from_subtile_fixed(h.motion.x);
  const float hy = from_subtile_fixed(h.motion.y);
  const float tx = unit_x(t);
  const float ty = unit_y(t);
  h.motion.set_direction(facing_of(tx - hx, ty - hy));
  if (const MissilesRow* row = skill_missile(s, false)) {
    Missile* m = launch_missile(*row, s, level, hx, hy, tx - hx, ty - hy,
                                level_range(row->range, level, row->lev_range), tick);
    m->skill_value = calc_skill(s, s.calc[1], level);
    m->aim_point = TileSpot{tx, ty};
  }
  h.multi_shot -= 1;
  if (h.multi_shot <= 0) return;
  if (!collected) targets = collect_shot_targets(s, level);
  const std::uint32_t next = next_breakpoint(targets, static_cast<std::uint32_t>(h.volley_target));
  if (targets.empty()) {
    h.multi_shot = 0;
  } else {
    h.volley_target = static_cast<std::int32_t>(next);
  }
}

void Fight::launch_sub_missiles(const MissilesRow& row, const rules::Skill& s, std::int32_t level,
                                float x, float y, std::int32_t second_stride,
                                std::int32_t first_stride, std::int32_t range, std::uint32_t tick) {
  const float cx = subtile_centre(subtile(x));
  const float cy = subtile_centre(subtile(y));
  const auto ring = [&](std::int32_t start, std::int32_t stride, std::int32_t speed_value) {
    const float speed = ring_speed(speed_value);
    for (std::int32_t i = start; i < 16; i += stride) {
      const SubtilePoint o = kRing16[static_cast<std::size_t>(i)];
      const float ox = static_cast<float>(o.x);
      const float oy = static_cast<float>(o.y);
      Missile* m = launch_missile(row, s, level, cx, cy, ox, oy, range, tick);
      m->aim_point = TileSpot{cx + ox / 5.0f, cy + oy / 5.0f};
      const float len = std::hypot(ox, oy);
      m->vx = ox / len * speed;
      m->vy = oy / len * speed;
    }
  };
  ring(0, std::max(1, first_stride), row.param[0]);
  if (second_stride > 0) ring(1, second_stride, row.param[1]);
}

void Fight::shoot(const rules::Skill& s, std::uint32_t tick, const ShotRequest& request) {
  if (game == nullptr || current_hero == nullptr) return;
  const MissilesRow* row = skill_missile(s, false);
  std::int32_t level = request.level;
  if (s.srvdofunc == 1 && !request.mercenary && !request.pet) hero_arrow_missile(&level);
  shooter_mercenary = request.mercenary;
  shooter_pet = request.pet_id;
  const ShooterScope reset{*this};
  if (row == nullptr) return;
  Hero& h = *current_hero;
  const std::int32_t e = calc_skill(s, s.calc[0], level);
  const std::int32_t range_i = level_range(row->range, level, row->lev_range);
  std::int32_t target = request.target;
  if (target < 0 || static_cast<std::size_t>(target) >= monsters.size() ||
      !monsters[static_cast<std::size_t>(target)].alive()) {
    target = -1;
  }
  const float sx = request.x;
  const float sy = request.y;
  const float ddx = request.target_x - sx;
  const float ddy = request.target_y - sy;
  const std::int32_t ssx = subtile(sx);
  const std::int32_t ssy = subtile(sy);
  const std::int32_t tsx = subtile(request.target_x);
  const std::int32_t tsy = subtile(request.target_y);
  const auto plain_toward = [&](float dx, float dy, std::int32_t range) {
    Missile* m = launch_missile(*row, s, level, sx, sy, dx, dy, range, tick);
    m->target_point = TileSpot{request.target_x, request.target_y};
    m->aim_point = TileSpot{sx + dx, sy + dy};
    return m;
  };
  const auto plain = [&](std::int32_t range) { return plain_toward(ddx, ddy, range); };
  const auto at_target = [&](std::int32_t range) {
    return launch_missile(*row, s, level, request.target_x, request.target_y, 0.0f, 0.0f, range,
                          tick);
  };
  switch (s.srvdofunc) {
    case 8: {
      const std::int32_t p = calc_skill(s, s.calc[2], level);
      for (const LineCell& c : perpendicular_line(ssx, ssy, tsx, tsy, e, p)) {
        const float ax = subtile_centre(c.x);
        const float ay = subtile_centre(c.y);
        const bool own = c.x == ssx && c.y == ssy;
        Missile* m = launch_missile(*row, s, level, sx, sy, own ? 0.2f : ax - sx,
                                    own ? 0.2f : ay - sy, range_i, tick);
        m->target_point = TileSpot{request.target_x, request.target_y};
        m->aim_point = TileSpot{ax, ay};
        m->target_id = c.outer ? static_cast<std::int32_t>(0x80000000u) : -1;
      }
      break;
    }
    case 10: {
      std::int32_t range = range_i;
      if (target < 0) {
        const std::int32_t v = velocity_at_level(row->vel, row->vel_lev, level, -1);
        const std::int64_t n =
            std::max(1, rules::approx_distance(std::int64_t{tsx} - ssx, std::int64_t{tsy} - ssy));
        if (v > 0) {
          range = static_cast<std::int32_t>(
              std::clamp<std::int64_t>((n * 65536) / (std::int64_t{v} * 16), 1, INT32_MAX));
        }
      }
      Missile* m = plain(range);
      m->target_index = target;
      m->skill_value = e;
      break;
    }
    case 12: {
      const std::vector<std::uint32_t> targets = collect_shot_targets(s, level);
      const std::int32_t p = calc_skill(s, s.calc[2], level);
      const auto count = static_cast<std::int32_t>(targets.size());
      h.multi_shot = e < count ? e : std::max(count, std::min(e, p));
      h.volley_target = request.target >= 0
                            ? request.target
                            : static_cast<std::int32_t>(next_breakpoint(targets, 0xFFFFFFFFu));
      shoot_next_target(s, tick);
      break;
    }
    case 17: {
      const std::int32_t n = capped(std::max(1, e));
      for (std::int32_t i = 0; i < n; ++i) plain(range_i)->volley_index = i;
      break;
    }
    case 19:
    case 48:
      if (request.mercenary || request.pet) {
        plain(range_i);
      } else {
        h.channel.skill = s.id;
        if (s.srvdofunc == 19) channel_step(s, tick);
      }
      break;
    case 22:
    case 68: {
      const std::int32_t range = s.srvdofunc == 22 ? level_range(row->range, 1, e) : row->range;
      const auto shared = std::make_shared<std::vector<std::int32_t>>();
      for (const SubtilePoint o : kRing64) {
        Missile* m = launch_missile(*row, s, level, sx, sy, static_cast<float>(o.x),
                                    static_cast<float>(o.y), range, tick);
        m->aim_point = TileSpot{subtile_centre(ssx + o.x), subtile_centre(ssy + o.y)};
        m->units_hit = shared;
      }
      if (s.srvdofunc == 68 && !s.aurastate.empty()) start_timed_skill(s, level, tick);
      break;
    }
    case 24: {
      TileSpot t{request.target_x, request.target_y};
      if (target >= 0) {
        const Monster& tm = monsters[static_cast<std::size_t>(target)];
        t = TileSpot{unit_x(tm), unit_y(tm)};
      }
      const std::int32_t cx = subtile(t.x);
      const std::int32_t cy = subtile(t.y);
      const std::int64_t w = std::int64_t{cy} - ssy;
      const std::int64_t b = std::int64_t{ssx} - cx;
      const float fx = subtile_centre(cx);
      const float fy = subtile_centre(cy);
      for (const std::int64_t side : {1, -1}) {
        const float ax = (static_cast<float>(cx + side * w) + 0.5f) / 5.0f;
        const float ay = (static_cast<float>(cy + side * b) + 0.5f) / 5.0f;
        Missile* m = launch_missile(*row, s, level, fx, fy, ax - fx, ay - fy, range_i, tick);
        m->aim_point = TileSpot{ax, ay};
      }
      if (const MissilesRow* other = missile_row(*game, s.srvmissileb)) {
        launch_missile(*other, s, level, t.x, t.y, 0.0f, 0.0f,
                       level_range(other->range, level, other->lev_range), tick);
      }
      break;
    }
    case 26:
      plain(range_i)->skill_param = e;
      break;
    case 28:
      at_target(range_i);
      break;
    case 43: {
      const std::int32_t n = capped(std::max(1, calc_skill(s, s.prgcalc[0], level)));
      const std::int64_t r = std::max(1, calc_skill(s, s.aurarangecalc, level));
      const std::uint64_t span = static_cast<std::uint64_t>(2 * r + 1);
      rules::Rng& caster = caster_rng(request);
      for (std::int32_t i = 0; i < n; ++i) {
        const std::uint32_t a = caster.next();
        const std::uint32_t b = caster.next();
        const float px =
            request.target_x + static_cast<float>(static_cast<std::int64_t>(a % span) - r) / 5.0f;
        const float py =
            request.target_y + static_cast<float>(static_cast<std::int64_t>(b % span) - r) / 5.0f;
        plain_toward(px - sx, py - sy, missile_frames_to_reach(*row, px - sx, py - sy));
      }
      break;
    }
    case 44:
      summon_walking_to(s, level, sx, sy, request.target_x, request.target_y,
                        h.character.sheet[12] > INT32_MAX
                            ? INT32_MAX
                            : static_cast<std::int32_t>(h.character.sheet[12]),
                        tick);
      break;
    case 73: {
      const bool zero = ddx == 0.0f && ddy == 0.0f;
      Missile* m = launch_missile(*row, s, level, sx, sy, zero ? 0.2f : ddx, zero ? 0.2f : ddy,
                                  range_i, tick);
      m->target_point = TileSpot{request.target_x, request.target_y};
      m->aim_point = TileSpot{sx + ddx, sy + ddy};
      const Level* lv = this->level();
      const std::int32_t ox = lv != nullptr ? lv->origin_x * 5 : 0;
      const std::int32_t oy = lv != nullptr ? lv->origin_y * 5 : 0;
      m->path = spiral_path(ox + m->cell_x, oy + m->cell_y);
      if (!request.mercenary && !request.pet) {
        m->concentration_bonus = concentration_bonus(sx, sy, s.param[0]);
      }
      break;
    }
    case 75:
      at_target(row->range);
      break;
    case 80:
      if (target >= 0) {
        const Monster& tm = monsters[static_cast<std::size_t>(target)];
        launch_missile(*row, s, level, unit_x(tm), unit_y(tm), 0.0f, 0.0f, range_i, tick)
            ->target_index = target;
      }
      break;
    case 117:
      if (e > 0) {
        plain(range_i);
        const std::int32_t n = capped(std::int64_t{e} - 1);
        for (std::int32_t i = 0; i < n; ++i) plain(range_i)->volley_index = i;
      }
      break;
    case 118: {
      const std::int32_t n = capped(e);
      for (std::int32_t i = 0; i < n; ++i) plain(range_i)->volley_index = i;
      break;
    }
    case 123: {
      const std::uint32_t draw = caster_rng(request).next();
      at_target(range_i)->random_byte = static_cast<std::int32_t>(draw & 0xFFu);
      break;
    }
    default:
      plain(row->p_srv_hit_func == 36 ? missile_frames_to_reach(*row, ddx, ddy) : range_i);
      break;
  }
}

}  // namespace krv::game
