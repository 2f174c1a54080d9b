// Damage, healing and hit reactions of monsters.
#include "game/monsters/monster_damage.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/data/calc.hpp"
#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/unit_state.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/frame_rates.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/mode_helpers.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/think_context.hpp"

namespace krv::game {

namespace {

using rules::internal::clamp32;
using rules::internal::tick_after_frames;

constexpr std::int32_t kLivingMode = 1;
constexpr std::int32_t kDeadMode = 12;
constexpr std::int32_t kCurseMod = 7;
constexpr std::int32_t kElementMod = 27;
constexpr std::int32_t kKindMod = 38;
constexpr std::int32_t kCurseSkill = 66;
constexpr std::size_t kElementMinConstant = 28;
constexpr std::size_t kElementMaxConstant = 31;

bool has_mod(const Monster& monster, std::int32_t mod) {
  return std::find(monster.mods.begin(), monster.mods.end(), mod) != monster.mods.end();
}

bool is_unique_kind(const Monster& monster) {
  return monster.rank == MonsterRank::kUnique || monster.rank == MonsterRank::kSuperUnique;
}

// The monster can take damage now: alive, killable, not attached, hidden or untouchable.
bool takes_damage(const Monster& m) {
  return m.life >= 1 && !m.removed && m.killable && !m.attached_flag && !m.hidden_flag &&
         !m.attached && !m.untouchable;
}

std::int64_t max_life_256(const Monster& m) {
  return std::int64_t{m.stats.life} * 256 - m.max_life_frac;
}

}  // namespace

bool damage_monster(const GameData& game, Monster& monster, std::int32_t whole, std::uint32_t tick,
                    std::int32_t fraction, std::int32_t hit_class, bool player_hit,
                    std::int32_t reduction, bool hit_recovery) {
  if (!takes_damage(monster)) return false;
  if (whole < 1 && fraction < 1 && !monster.no_life) return false;
  const std::int64_t frac = std::max(fraction, 0);
  const std::int64_t red = std::max(reduction, 0);
  const std::int64_t hit_size =
      std::max<std::int64_t>(0, std::int64_t{std::max(whole, 0)} * 256 - red + frac);

  const std::int64_t u = std::int64_t{monster.life_frac} + frac;
  monster.life_frac = static_cast<std::int32_t>(u & 255);
  monster.life = clamp32(std::int64_t{monster.life} - whole - (u >> 8));

  if (monster.life < 1 || (monster.life == 1 && monster.life_frac != 0) || monster.no_life) {
    monster.life = 0;
    monster.life_frac = 0;
    monster.has_target = true;
    set_mode(game, monster, "DT", tick);
  } else {
    monster.has_target = true;
    if (hit_recovery) {
      bool recover = tick < monster.stun_until;
      if (!recover) {
        const bool rolled = rules::hit_recovery_roll(
            clamp32(max_life_256(monster)), clamp32(hit_size), hit_class, player_hit, monster.rng);
        const MonStatsRow* row = class_row(game, monster.class_id);
        recover = rolled && row != nullptr && row->m_gh;
      }
      if (recover) set_mode(game, monster, "GH", tick);
    }
  }
  return monster.life < 1 || monster.removed;
}

bool monster_take_hit(const GameData& game, Monster& monster, const rules::HitResult& hit,
                      std::uint32_t tick, bool hit_recovery) {
  const std::int32_t amount =
      clamp32(std::int64_t{hit.total_damage} * 256 + std::int64_t{hit.fraction});
  // The pool is asked with the element kind in the place of its cap, as the fight does.
  const std::int32_t a = monster.absorb(hit.element_kind, amount);
  return damage_monster(game, monster, a >> 8, tick, a & 255, hit.hit_class,
                        hit.player_hit[0] != 0 || hit.player_hit[1] != 0, hit.reduction,
                        hit_recovery);
}

void Monster::heal(std::int32_t amount) {
  if (amount <= 0 || !alive()) return;
  const std::int64_t sum = std::int64_t{life} + amount;
  const std::int64_t top = stats.life;
  life = static_cast<std::int32_t>(std::min(sum, top));
  if (sum > top) {
    life_frac = max_life_frac;
  } else if (sum == top) {
    life_frac = std::max(life_frac, max_life_frac);
  }
}

void monster_block(const GameData& game, Monster& monster, std::uint32_t tick) {
  if (!monster.alive() || monster.mode == "A1" || monster.mode == "A2") return;
  // An animation with frames is one the monster has.
  if (cof_frame_field(unit_cof(game, monster.graphics, "BL")) > 0) {
    set_mode(game, monster, "BL", tick);
  }
}

bool monster_damageable(const GameData& game, const Monster& monster) {
  const MonStatsRow* row = class_row(game, monster.class_id);
  if (row == nullptr) return false;
  const bool alive = monster.alive();
  UnitState unit;
  unit.mode = alive ? kLivingMode : kDeadMode;
  unit.kind_flags = static_cast<std::uint32_t>(
      rules::unit_kind_code(static_cast<std::int32_t>(monster.rank), has_mod(monster, kKindMod)));
  unit.present =
      static_cast<std::uint8_t>(alive && monster.killable && !monster.attached_flag &&
                                !monster.hidden_flag && !monster.attached && !monster.untouchable);
  unit.busy =
      static_cast<std::uint8_t>(monster.seq_skill_running || monster.leaping || monster.leap_flag);
  unit.marked = static_cast<std::uint8_t>(monster.attached);
  return row->may_walk_target(unit);
}

void monster_mod_on_hit(const GameData& game, Monster& monster, std::span<Foe> foes,
                        TileSpot point) {
  if (!is_unique_kind(monster) || !has_mod(monster, kCurseMod)) return;
  if ((monster.rng.next() & 3u) == 0) return;
  const std::int32_t level = std::max(monster.stats.level / 5, 0) + 1;
  std::int32_t radius = 1;
  if (const rules::Skill* skill = game.skills.get(kCurseSkill); skill != nullptr) {
    rules::CalcEnv env;
    env.unit_level = monster.stats.level;
    radius = std::clamp(
        rules::eval_calc(game.skills, skill->aurarangecalc, env, skill->id, level, 0), 1, 40);
  }
  for (Foe& foe : foes) {
    if (!foe.alive || foe.monster != nullptr) continue;
    const double dx = double{foe.x} - double{point.x};
    const double dy = double{foe.y} - double{point.y};
    if (std::sqrt(dx * dx + dy * dy) * 5.0 > radius) continue;
    foe.curse_skill = kCurseSkill;
    foe.curse_level = level;
    foe.curse_end = -1;
  }
}

bool Monster::knockback_step(std::uint32_t tick) {
  const float ex = leap_to_x - leap_from_x;
  const float ey = leap_to_y - leap_from_y;
  const float length = std::sqrt(ex * ex + ey * ey);
  float f = 1.0f;
  if (length > 0.0f) {
    const float travelled = static_cast<float>(tick - motion.mode_start_tick) * 0.2f / 40.0f;
    f = std::min(length, travelled) / length;
  }
  motion.x = to_subtile_fixed(leap_from_x + f * ex);
  motion.y = to_subtile_fixed(leap_from_y + f * ey);
  return tick < mode_end_tick;
}

std::vector<SkillEffect> Monster::effect_list() const {
  std::vector<SkillEffect> out;
  out.reserve(states.size() + 1);
  out.push_back(monster_effect(curse_skill, curse_level, curse_end, curse_flag));
  out.insert(out.end(), states.begin(), states.end());
  return out;
}

bool Monster::free_corpse_within(std::int32_t dx, std::int32_t dy) const {
  return !alive() && mode == "DD" && !corpse_used &&
         std::int64_t{dx} * dx + std::int64_t{dy} * dy <= 1600;
}

std::int32_t cold_effect(const GameData& game, const Monster& monster) {
  const MonStatsRow* row = class_row(game, monster.class_id);
  if (row == nullptr) return 0;
  return row->difficulty[static_cast<std::size_t>(std::clamp(monster.difficulty, 0, 2))].coldeffect;
}

void roll_attack_element(const GameData& game, Monster& monster, std::string_view mode) {
  if (!is_unique_kind(monster) || !has_mod(monster, kElementMod) || game.mon_levels.empty()) {
    return;
  }
  const std::size_t last = game.mon_levels.size() - 1;
  const std::size_t index =
      std::min(static_cast<std::size_t>(std::max(monster.stats.level, 0)), last);
  const std::int64_t m =
      game.mon_levels[index].dm[static_cast<std::size_t>(std::clamp(monster.difficulty, 0, 2))];
  constexpr std::array<std::int32_t, 5> kKinds = {0, 1, 4, 2, 3};
  const std::int32_t kind = kKinds[monster.rng.next() % 5u];
  const std::int32_t lo = clamp32(m * game.mon_umod_constants[kElementMinConstant] / 100);
  const std::int32_t hi = clamp32(m * game.mon_umod_constants[kElementMaxConstant] / 100);
  monster.stats.elem[2] = {
      kind, 100, lo, std::max(hi, lo), kind == 2 || kind == 3 ? 40 : 0, static_mode_token(mode)};
  monster.elem_attack_set = true;
}

void margravine_firewall(const GameData& game, const Monster& monster, std::uint32_t tick,
                         std::vector<Missile>& missiles, std::string_view name) {
  const auto maker = game.missiles.find(std::string(name));
  if (maker == game.missiles.end()) return;
  const MissilesRow& m1 = maker->second;
  const auto wall = game.missiles.find(m1.sub_missile1);
  if (wall == game.missiles.end()) return;
  const MissilesRow& m2 = wall->second;

  const std::int32_t level = monster_skill_level(game, monster, monster.skill);
  const TileSpot target{subtile_centre(monster.skill_target_x),
                        subtile_centre(monster.skill_target_y)};
  const TileSpot own = spot_from_fixed(monster.motion.x, monster.motion.y);
  const float ox = own.x - target.x;
  const float oy = own.y - target.y;
  const float d = std::max(0.01f, std::sqrt(ox * ox + oy * oy));
  const float speed = missile_speed_factor(static_cast<float>(velocity_at_level(
      m1.vel, m1.vel_lev, level, slow_missiles_percent(game, monster, m1, tick))));

  Missile base;
  base.row = &m2;
  base.x = target.x;
  base.y = target.y;
  base.start_tick = tick;
  base.stats = monster.stats;
  set_element_slot(base.stats, rules::element_damage_record(
                                   m2.e_type, m2.e_min, m2.e_max, rules::LevelSteps{m2.min_e_lev},
                                   rules::LevelSteps{m2.max_e_lev}, m2.hit_shift, m2.e_len,
                                   rules::LengthSteps{m2.e_lev_len}, level));
  base.end_tick = tick_after_frames(
      tick, std::max<std::int64_t>(1, std::int64_t{level} * m2.lev_range + m2.range));
  base.level = level;
  base.shooter_id = monster.id;
  base.shooter_side = monster.side;
  base.units_hit = std::make_shared<std::vector<std::int32_t>>();

  for (const float f : {1.0f, -1.0f}) {
    const float vx = f * speed * -oy / d;
    const float vy = f * speed * ox / d;
    Missile side = make_missile(base, m1, target.x, target.y, vx, vy, tick);
    side.direction = direction_of_delta(vx, vy);
    side.end_tick = tick_after_frames(tick, std::max(1, m1.range));
    missiles.push_back(std::move(side));
  }
  missiles.push_back(std::move(base));
}

}  // namespace krv::game
