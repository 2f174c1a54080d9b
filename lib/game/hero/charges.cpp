// Charges on a unit: adding them, releasing them on a hit and folding their bonuses in.
#include "game/hero/charges.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_bonuses.hpp"
#include "game/data/skill_values.hpp"
#include "game/fight/fight.hpp"
#include "game/hero/internal/hero_ticks.hpp"
#include "game/hero/internal/skill_rolls.hpp"
#include "game/hero/missile_common.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/missile_patterns.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/sound_queue.hpp"

namespace krv::game {

namespace {

using missile_detail::after_frames;
using missile_detail::level_range;
using missile_detail::missile_row;
using missile_detail::subtile;
using rules::internal::add32;

// Release loops driven by a formula stop here: 256 missiles, or 65,536 scatter tries.
constexpr std::int32_t kMaxReleaseCount = 256;
// The longest fan range, in frames.
constexpr std::int32_t kMaxFanRange = 77;
constexpr std::int32_t kCurvedMissileId = 568;
constexpr std::size_t kFanParamRow = 280;

const std::string& release_missile_name(const rules::Skill& skill, std::int32_t charge) {
  if (charge == 2) return skill.srvmissileb;
  if (charge == 3) return skill.srvmissilec;
  return skill.srvmissilea;
}

std::size_t charge_slot(std::int32_t charge) {
  return static_cast<std::size_t>(std::clamp(charge, 1, 3) - 1);
}

}  // namespace

void Fight::add_charge(std::vector<SkillCharge>& charges, const rules::Skill& skill,
                       std::int32_t level, std::uint32_t tick, std::uint64_t source, float x,
                       float y) {
  if (game == nullptr) return;
  auto it = std::find_if(charges.begin(), charges.end(),
                         [&](const SkillCharge& c) { return c.skill == skill.id; });
  if (it == charges.end()) {
    charges.push_back({skill.id, 0, 0, 0});
    it = charges.end() - 1;
  }
  SkillCharge& entry = *it;
  entry.level = std::max(entry.level, level);
  entry.charges =
      static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{entry.charges} + 1, 3));
  // The new charge's own level sets the end tick shared by all charges of the entry.
  const std::int32_t frames =
      rules::eval_calc(game->skills, skill.auralencalc, calc_env(), skill.id, level, 0);
  entry.end_tick = after_frames(tick, std::max(frames, 1));

  const std::int32_t n = entry.charges;
  if (n < 1) return;
  const std::int32_t kind = skill.cltprgfunc[static_cast<std::size_t>(n - 1)];
  if (kind != 12 && kind != 13) return;
  std::int32_t sound = skill.prgsound;
  const std::int32_t stat = skill.aurastat[0];
  if (skill.progressive && game->states.contains(skill.aurastate) && stat >= 0 &&
      static_cast<std::size_t>(stat) < game->items.stat_encodings.size()) {
    sound = add32(sound, n - 1);
  }
  if (sound > 0 && sound_queue != nullptr) sound_queue->add(source, sound, tick, x, y, 0, 0);
}

void Fight::hero_add_charge(const rules::Skill& skill, std::uint32_t tick) {
  if (current_hero == nullptr) return;
  Hero& h = *current_hero;
  const std::int32_t level = skill_level_hook ? skill_level_hook(skill.id) : 1;
  add_charge(h.charges, skill, level, tick, h.source_key(), from_subtile_fixed(h.motion.x),
             from_subtile_fixed(h.motion.y));
}

void Fight::release_charges(std::vector<SkillCharge>& charges, std::size_t monster,
                            std::uint32_t tick, bool all, rules::Rng& gen) {
  if (game == nullptr || monster >= monsters.size()) return;
  const float x = from_subtile_fixed(monsters[monster].motion.x);
  const float y = from_subtile_fixed(monsters[monster].motion.y);
  // The releases run on a copy: a release may charge or release again.
  const std::vector<SkillCharge> copy = charges;
  charges.clear();
  for (const SkillCharge& entry : copy) {
    const rules::Skill* row = game->skills.get(entry.skill);
    if (row == nullptr) continue;
    const std::int32_t hooked = all && skill_level_hook ? skill_level_hook(row->id) : 0;
    const std::int32_t level = std::max(entry.level, hooked);
    const std::int32_t n = std::clamp(entry.charges, 1, 3);
    for (std::int32_t c = row->prgstack ? 1 : n; c <= n; ++c) {
      release_charge(*row, row->srvprgfunc[charge_slot(c)], c, level, x, y, tick, gen);
    }
  }
}

void Fight::release_charge(const rules::Skill& skill, std::int32_t function, std::int32_t charge,
                           std::int32_t level, float x, float y, std::uint32_t tick,
                           rules::Rng& gen) {
  if (function < 1 || game == nullptr) return;
  const rules::CalcEnv env = calc_env();
  const auto eval = [&](const rules::CalcProgram& p) {
    return rules::eval_calc(game->skills, p, env, skill.id, level, 0);
  };
  const std::size_t slot = charge_slot(charge);
  const MissilesRow* row = missile_row(*game, release_missile_name(skill, charge));
  std::int32_t b = eval(skill.prgcalc[slot]);
  if (b == 0) b = eval(skill.prgcalc[0]);
  const std::int32_t owner = current_hero != nullptr ? current_hero->unit_id : 0;
  const float hx = current_hero != nullptr ? from_subtile_fixed(current_hero->motion.x) : 0.0f;
  const float hy = current_hero != nullptr ? from_subtile_fixed(current_hero->motion.y) : 0.0f;

  // A missile of the release that goes straight into the live list.
  const auto release_missile = [&](float px, float py, float vx, float vy,
                                   std::int32_t range) -> Missile& {
    Missile m;
    m.row = row;
    m.x = px;
    m.y = py;
    m.vx = vx;
    m.vy = vy;
    m.direction = direction_of_delta(vx, vy);
    m.start_tick = tick;
    m.end_tick = after_frames(tick, std::max(range, 1));
    m.hero_side = true;
    m.owner_hero = owner;
    m.skill = skill.id;
    m.level = level;
    missile_first_tick(m);
    missiles.push_back(std::move(m));
    return missiles.back();
  };

  switch (function) {
    case 38: {
      std::int32_t r = eval(skill.prgcalc[slot]);
      if (r == 0) r = eval(skill.aurarangecalc);
      const rules::SkillDamage damage = rules::skill_damage(game->skills, skill, env, level);
      // Both rolls come first, whether or not any monster is hit.
      std::array<std::int32_t, 2> rolls = shared_rolls(damage, gen);
      if (r <= 0) return;
      const std::int32_t tx = subtile(x);
      const std::int32_t ty = subtile(y);
      const std::array<std::int32_t, 4> pierce = hero_resist_reductions();
      for (std::size_t i = 0; i < monsters.size(); ++i) {
        const Monster& m = monsters[i];
        if (m.side == 2) continue;
        if (!rules::within_radius(wrap_sub(m.motion.x >> 16, tx), wrap_sub(m.motion.y >> 16, ty),
                                  r)) {
          continue;
        }
        if (!skill_may_target(skill, m, hx, hy, false)) continue;
        rules::HitResult running = landed_hit();
        const rules::HitResult hit = rules::roll_hit_damage(damage, monster_stats(i, true, tick),
                                                            pierce, gen, running, &rolls);
        hit_monster(i, hit, true, tick, hero_source());
      }
      return;
    }
    case 39: {
      // The child draw comes before the row is looked at.
      rules::Rng child(gen.next());
      if (row == nullptr || b <= 0) return;
      const std::int32_t n = std::min(b, kMaxReleaseCount);
      const std::int64_t limit = std::int64_t{n} * n;
      const std::int32_t range = level_range(row->range, level, row->lev_range);
      const Level* lv = this->level();
      for (std::int64_t k = 0; k < limit; ++k) {
        const auto [dx, dy] = random_spread(child, n);
        if (std::int64_t{dx} * dx + std::int64_t{dy} * dy > limit) continue;
        const float px = x + static_cast<float>(dx) / 5.0f;
        const float py = y + static_cast<float>(dy) / 5.0f;
        if (lv != nullptr && lv->collides(px, py, 4)) continue;
        release_missile(px, py, 0.0f, 0.0f, range);
      }
      return;
    }
    default:
      break;
  }
  if (row == nullptr) return;
  switch (function) {
    case 36: {
      auto hit_list = std::make_shared<std::vector<std::int32_t>>();
      const float v = missile_speed(*row, level);
      const std::int32_t range = add32(add32(row->range, eval(skill.calc[0])),
                                       rules::internal::mul32(level, row->lev_range));
      const float cx = static_cast<float>(subtile(x));
      const float cy = static_cast<float>(subtile(y));
      for (const SubtilePoint d : kRing64) {
        const float fx = static_cast<float>(d.x);
        const float fy = static_cast<float>(d.y);
        const float h = std::hypot(fx, fy);
        Missile& m = release_missile(x, y, fx / h * v, fy / h * v, range);
        m.units_hit = hit_list;
        m.aim_point = TileSpot{(cx + fx + 0.5f) / 5.0f, (cy + fy + 0.5f) / 5.0f};
      }
      return;
    }
    case 37:
    case 143: {
      if (b < 1) b = eval(skill.aurarangecalc);
      const std::int32_t q = std::min(level_range(row->range, level, row->lev_range), kMaxFanRange);
      const std::int64_t step = std::max(b, 1);
      const auto& rows = game->skills.rows;
      const std::int32_t param =
          rows.size() > kFanParamRow &&
                  rows[kFanParamRow].id == static_cast<std::int32_t>(kFanParamRow)
              ? rows[kFanParamRow].param[1]
              : 0;
      const Level* lv = this->level();
      for (std::int64_t k = 0; k < 64; k += step) {
        const SubtilePoint d = kRing64[static_cast<std::size_t>(k)];
        const float fx = static_cast<float>(d.x);
        const float fy = static_cast<float>(d.y);
        Missile* m = launch_missile(*row, skill, level, x, y, fx / 5.0f, fy / 5.0f, q, tick);
        if (m == nullptr) continue;
        if (function == 37 || row->id == kCurvedMissileId) m->skill_param = add32(param, 1);
        if (function != 143) continue;
        m->aim_point = TileSpot{x + fx / 5.0f, y + fy / 5.0f};
        const std::int32_t ox = lv != nullptr ? lv->origin_x : 0;
        const std::int32_t oy = lv != nullptr ? lv->origin_y : 0;
        const std::int32_t sx = add32(subtile(x), rules::internal::mul32(ox, 5));
        const std::int32_t sy = add32(subtile(y), rules::internal::mul32(oy, 5));
        if (!m->own_rng && this->rng == nullptr) continue;
        rules::Rng& path_rng = m->own_rng ? *m->own_rng : *this->rng;
        m->path = curved_path(sx, sy, add32(sx, d.x), add32(sy, d.y), q, path_rng);
      }
      return;
    }
    case 40:
      launch_missile(*row, skill, level, x, y, 0.0f, 0.0f, row->range, tick);
      return;
    case 41: {
      rules::Rng child(gen.next());
      const std::int32_t n = std::clamp(b, 1, kMaxReleaseCount);
      const std::int32_t range = level_range(row->range, level, row->lev_range);
      for (std::int32_t k = 0; k < n; ++k) {
        const auto [dx, dy] = random_offset_20(child);
        launch_missile(*row, skill, level, x, y, static_cast<float>(dx) / 5.0f,
                       static_cast<float>(dy) / 5.0f, range, tick);
      }
      return;
    }
    default:
      break;
  }
  // Formed in 64 bits; keys of functions past the 32-bit range share the lowest key.
  const std::int32_t key = rules::internal::clamp32(-std::int64_t{function} - 1000);
  if (std::find(reported_skills.begin(), reported_skills.end(), key) != reported_skills.end()) {
    return;
  }
  reported_skills.push_back(key);
  log_info("not implemented: {}'s release srvprgfunc {} ({} charges)", skill.skill, function,
           charge);
}

void Fight::sum_charge_bonuses(const std::vector<SkillCharge>& charges, rules::Fighter& values,
                               rules::DamageSpec& hit, bool all) {
  if (game == nullptr) return;
  const rules::CalcEnv env = calc_env();
  for (const SkillCharge& entry : charges) {
    const rules::Skill* row = game->skills.get(entry.skill);
    if (row == nullptr) continue;
    const std::int32_t hooked = all && skill_level_hook ? skill_level_hook(row->id) : 0;
    const rules::ChargeBonus v = rules::charge_bonus_values(
        game->skills, *row, env, std::max(entry.level, hooked), entry.charges);
    hit.rating_percent = add32(hit.rating_percent, v.stat325_total);
    hit.damage_percent = add32(hit.damage_percent, v.calc1_bonus);
    values.life_steal_percent = add32(values.life_steal_percent, v.linear_first);
    values.mana_steal_percent = add32(values.mana_steal_percent, v.linear_second);
    if (v.element_type >= 0 && v.element_type <= 4) {
      auto& pair = values.element_damage[static_cast<std::size_t>(v.element_type)];
      pair.min = add32(pair.min, v.element_min);
      pair.max = add32(pair.max, v.element_max);
      if (v.element_type == 2) values.cold_length = v.element_length;
    }
    if (v.calc1_value > 0 && hit.convert_element < 0) {
      hit.convert_element = v.element_type;
      hit.convert_percent = v.calc1_value;
    }
  }
}

std::int32_t Fight::charge_bonus_total() const {
  if (game == nullptr || current_hero == nullptr) return 0;
  const rules::CalcEnv env = calc_env();
  std::int32_t total = 0;
  for (const SkillCharge& entry : current_hero->charges) {
    const rules::Skill* row = game->skills.get(entry.skill);
    if (row == nullptr) continue;
    const std::int32_t hooked = skill_level_hook ? skill_level_hook(row->id) : 0;
    total = add32(total, rules::charge_bonus_values(game->skills, *row, env,
                                                    std::max(entry.level, hooked), entry.charges)
                             .stat325_total);
  }
  return total;
}

void Fight::add_skill_element_damage(rules::Fighter& values, const rules::Skill& skill) const {
  if (game == nullptr || skill.e_type < 0 || skill.e_type > 4) return;
  const std::int32_t level = skill_level_hook ? skill_level_hook(skill.id) : 1;
  const rules::CalcEnv env = calc_env();
  const std::int32_t length = game->skills.element_length(skill, env, level, 0);
  const std::int32_t lo =
      game->skills.element_damage(skill, env, level, rules::kDamageMin, 0, true);
  const std::int32_t hi =
      game->skills.element_damage(skill, env, level, rules::kDamageMax, 0, true);
  auto& pair = values.element_damage[static_cast<std::size_t>(skill.e_type)];
  if (skill.e_type == 3) {
    // Poison is given over its length.
    const std::int64_t frames = std::max(length, 1);
    pair.min = add32(pair.min, rules::internal::narrow((lo * frames) >> 8));
    pair.max = add32(pair.max, rules::internal::narrow((hi * frames) >> 8));
    values.poison_length = std::max(values.poison_length, length);
    return;
  }
  pair.min = add32(pair.min, lo >> 8);
  pair.max = add32(pair.max, hi >> 8);
  if (skill.e_type == 2) values.cold_length = std::max(values.cold_length, length);
}

std::pair<std::int32_t, std::int32_t> random_spread(rules::Rng& rng, std::int32_t n) {
  const std::int64_t width = std::int64_t{n} * 2;
  if (width < 1) return {n, n};
  const auto uwidth = static_cast<std::uint64_t>(width);
  const bool power_of_two = (uwidth & (uwidth - 1)) == 0;
  const auto reduce = [&](std::uint32_t draw) -> std::int64_t {
    return static_cast<std::int64_t>(power_of_two ? (draw & (uwidth - 1)) : (draw % uwidth));
  };
  const std::int64_t r1 = reduce(rng.next());
  const std::int64_t r2 = reduce(rng.next());
  return {static_cast<std::int32_t>(n - r1), static_cast<std::int32_t>(n - r2)};
}

std::pair<std::int32_t, std::int32_t> random_offset_20(rules::Rng& rng) {
  const std::uint32_t a = rng.next();
  const std::uint32_t b = rng.next();
  const auto dx = static_cast<std::int32_t>(a % 40) - 20;
  const auto dy = static_cast<std::int32_t>(b % 40) - 20;
  if (dx == 0 && dy == 0) return {20, 0};
  return {dx, dy};
}

std::vector<SubtilePoint> curved_path(std::int32_t x, std::int32_t y, std::int32_t tx,
                                      std::int32_t ty, std::int32_t count, rules::Rng& rng) {
  static constexpr std::array<std::int32_t, 8> kStepX = {2, 2, 0, -2, -2, -2, 0, 2};
  static constexpr std::array<std::int32_t, 8> kStepY = {0, 2, 2, 2, 0, -2, -2, -2};
  // The heading is kept modulo 64 as it turns.
  std::int32_t h = rules::direction_to(x, y, tx, ty) & 63;
  std::int32_t sign = (rng.next() & 1u) != 0 ? 1 : -1;
  std::int32_t turn = static_cast<std::int32_t>(rng.next() % 3) + 2;
  std::vector<SubtilePoint> out;
  if (count > 0) out.reserve(static_cast<std::size_t>(std::min(count, 4096)));
  for (std::int32_t i = 0; i < count; ++i) {
    h = (h + sign * turn) & 63;
    const auto octant = static_cast<std::size_t>(((h + 4) / 8) % 8);
    x = add32(x, kStepX[octant]);
    y = add32(y, kStepY[octant]);
    out.push_back({x, y});
    if (i % 15 == 0) {
      sign = -sign;
      turn = static_cast<std::int32_t>(rng.next() % 3) + 2;
    }
  }
  return out;
}

float missile_speed(const MissilesRow& row, std::int32_t level) {
  return static_cast<float>(velocity_at_level(row.vel, row.vel_lev, level, -1)) * 5.0f / 4096.0f;
}

}  // namespace krv::game
