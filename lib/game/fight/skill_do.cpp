// The skill effects at the action frame: states, strikes, conversions, moves, corpses and
// throws.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/fight/fight.hpp"
#include "game/fight/free_subtile.hpp"
#include "game/fight/loot.hpp"
#include "game/items/equipment.hpp"
#include "game/items/potions.hpp"
#include "game/level/collision.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/target_choice.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

namespace {

// What every do-function of one use shares.
struct SkillUse {
  const rules::Skill& skill;
  std::uint32_t tick;
  const SkillCaster& caster;
  std::int32_t level;
  rules::CalcEnv env;
  rules::SkillDamage damage;
  rules::Rng& rng;
};

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

float tile_x(const Monster& m) { return from_subtile_fixed(m.motion.x); }
float tile_y(const Monster& m) { return from_subtile_fixed(m.motion.y); }

// The distance test on sub-tile deltas; deltas are kept off INT32_MIN so the squares cannot
// overflow.
bool in_radius(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy, std::int32_t r) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  const auto dx =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{x} - cx, -kMax, kMax));
  const auto dy =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{y} - cy, -kMax, kMax));
  return rules::within_radius(dx, dy, r);
}

bool near_centre(const Monster& m, std::int32_t cx, std::int32_t cy, std::int32_t r) {
  return in_radius(subtile_of_fixed(m.motion.x), subtile_of_fixed(m.motion.y), cx, cy, r);
}

// Alive, present, killable, neither held nor busy (a hit could land whatever its side) and
// within r of the centre sub-tile.
bool in_area(const GameData& game, const Monster& m, std::int32_t cx, std::int32_t cy,
             std::int32_t r) {
  if (m.life <= 0 || m.removed) return false;
  const MonStatsRow* row = class_row(game, m.class_id);
  if (row == nullptr || !row->killable) return false;
  if (m.attached_flag || m.hidden_flag || m.attached || m.busy()) return false;
  return near_centre(m, cx, cy, r);
}

// Calls each(index) for the monsters in the area, in list order.
template <typename Each>
void each_in_area(Fight& fight, std::int32_t cx, std::int32_t cy, std::int32_t r, Each each) {
  for (std::size_t i = 0; i < fight.monsters.size(); ++i) {
    if (in_area(*fight.game, fight.monsters[i], cx, cy, r)) each(i);
  }
}

// The hero's target when it is a monster of the list, alive and present; else -1.
std::int32_t living_target(const Fight& fight, std::int32_t t) {
  if (t < 0 || static_cast<std::size_t>(t) >= fight.monsters.size()) return -1;
  const Monster& m = fight.monsters[static_cast<std::size_t>(t)];
  return m.life >= 1 && !m.removed ? t : -1;
}

// A percent roll on a draw already made.
bool below_percent(std::uint32_t draw, std::int32_t percent) {
  return static_cast<std::int64_t>(draw % 100) < percent;
}

// A hit that lands with nothing rolled yet.
rules::HitResult hit_template() {
  rules::HitResult hit;
  hit.hit = 1;
  hit.physical_raw = -1;
  hit.rolled_physical = -1;
  return hit;
}

// Range plus level times its step, wrapping in 32 bits as the frame count does.
std::int32_t launch_range(const MissilesRow& row, std::int32_t level) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(row.range) +
                                   static_cast<std::uint32_t>(level) *
                                       static_cast<std::uint32_t>(row.lev_range));
}

// The missile row an item throws; null when either lookup fails.
const MissilesRow* thrown_missile(const GameData& game, const Item& item) {
  const auto name = game.weapon_missiles.find(item.code);
  if (name == game.weapon_missiles.end()) return nullptr;
  const auto row = game.missiles.find(name->second);
  return row == game.missiles.end() ? nullptr : &row->second;
}

std::int32_t clamped_difficulty(const Fight& fight) { return std::clamp(fight.difficulty, 0, 2); }

bool in_town(const Fight& fight) {
  const Level* here = fight.level();
  return here != nullptr && rules::is_town_level(here->id);
}

// Milliseconds as an int: past its range it saturates.
std::int32_t saturated_ms(float v) {
  if (!(v < 2147483648.0f)) return std::numeric_limits<std::int32_t>::max();
  if (!(v > -2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

void throw_weapon(Fight& fight, const SkillUse& u) {
  const GameData& game = *fight.game;
  Fight::Hero& h = *fight.current_hero;
  bool found = false;
  const std::int32_t w = active_weapon_index(game.items, h.character.items, found);
  if (w < 0 || static_cast<std::size_t>(w) >= h.character.items.size()) return;
  const Item& item = h.character.items[static_cast<std::size_t>(w)];
  if (item.quantity < 1) return;
  const MissilesRow* row = thrown_missile(game, item);
  if (row == nullptr) return;
  const float x = from_subtile_fixed(h.motion.x);
  const float y = from_subtile_fixed(h.motion.y);
  fight.launch_missile(*row, u.skill, u.level, x, y, h.target_point[0] - x, h.target_point[1] - y,
                       launch_range(*row, u.level), u.tick);
  fight.consume_ammo(w);
}

void timed_states(Fight& fight, const SkillUse& u) {
  const GameData& game = *fight.game;
  const rules::Skill& s = u.skill;
  const std::int32_t fn = s.srvdofunc;
  const bool dims = s.auratargetstate == "dimvision";
  const bool terror = s.auratargetstate == "terror";
  std::int64_t d = fight.calc_skill(s, s.auralencalc, u.level);
  const std::int32_t v = game.ai_curse_divisor[static_cast<std::size_t>(clamped_difficulty(fight))];
  if (v != 0 && (fn == 59 || fn == 61 || (fn == 30 && (dims || terror)))) d /= v;
  const std::uint32_t frames = static_cast<std::uint32_t>(clamp32(std::max<std::int64_t>(d, 25)));
  const std::uint32_t end = u.tick + frames * 40u;

  Fight::SkillStrike use;
  use.skill = &s;
  use.think_mode = fn == 30 ? (dims ? 10 : terror ? 11 : 0) : 0;
  use.level = u.level;
  use.end_tick = end;
  use.tick = u.tick;
  use.stored = end;
  use.caster = u.caster;

  if (fn == 59 || fn == 71) {
    const std::int32_t t = fight.current_hero->target_index;
    if (t < 0 || static_cast<std::size_t>(t) >= fight.monsters.size()) return;
    const auto ti = static_cast<std::size_t>(t);
    if (!fight.monsters[ti].alive()) return;
    if (fn == 71) {
      fight.apply_skill_state(ti, use);
      return;
    }
    if (fight.monsters[ti].side != 0 || !monster_targetable(game, fight.monsters[ti])) return;
    fight.apply_skill_state(ti, use);
    Monster& target = fight.monsters[ti];
    target.side = 1;
    const std::int32_t r = fight.calc_skill(s, s.aurarangecalc, u.level);
    const std::int32_t cx = subtile_of_fixed(target.motion.x);
    const std::int32_t cy = subtile_of_fixed(target.motion.y);
    const std::int32_t leader = target.id;
    each_in_area(fight, cx, cy, r, [&](std::size_t i) {
      Monster& m = fight.monsters[i];
      const MonStatsRow* row = class_row(game, m.class_id);
      if (m.side != 0 || row == nullptr || !row->switchai) return;
      m.assist_state = 2;
      m.assist_target = leader;
      m.assist_end = end;
    });
    return;
  }

  const std::int32_t r = fight.calc_skill(s, s.aurarangecalc, u.level);
  if (fn == 6 && r < 1) return;
  const float px = fn == 6 ? u.caster.x : u.caster.target_x;
  const float py = fn == 6 ? u.caster.y : u.caster.target_y;
  const std::int32_t cx = subtile_of_tile(px);
  const std::int32_t cy = subtile_of_tile(py);
  each_in_area(fight, cx, cy, r, [&](std::size_t i) { fight.apply_skill_state(i, use); });
}

void life_share(Fight& fight, const SkillUse& u) {
  const GameData& game = *fight.game;
  const rules::Skill& s = u.skill;
  const Fight::Hero& h = *fight.current_hero;
  const std::int32_t p1 = fight.calc_skill(s, s.calc[0], u.level);
  const std::int32_t p2 = fight.calc_skill(s, s.calc[1], u.level);
  const std::int32_t least =
      (h.character.flags & 0x20) != 0
          ? game.static_field_min[static_cast<std::size_t>(clamped_difficulty(fight))]
          : 0;
  const std::int32_t cut = fight.hero_resist_reductions()[1];
  const std::int32_t r = fight.calc_skill(s, s.aurarangecalc, u.level);
  const std::int32_t cx = subtile_of_tile(u.caster.x);
  const std::int32_t cy = subtile_of_tile(u.caster.y);
  if (r < 1) return;
  for (std::size_t i = 0; i < fight.monsters.size(); ++i) {
    const Monster& m = fight.monsters[i];
    if (!near_centre(m, cx, cy, r)) continue;
    if (!fight.may_target(s.aurafilter, m, u.caster.x, u.caster.y, false)) continue;
    const rules::DefenseValues stats = fight.monster_stats(i, true, 0);
    std::int32_t res = stats.resist[rules::kResistLightning];
    const std::int32_t life = clamp32(std::int64_t{m.life} * 256 - m.life_frac);
    const std::int32_t top = clamp32(std::int64_t{m.stats.life} * 256 - m.max_life_frac);
    const std::int32_t v = rules::percent_life_left(life, top, p1, p2, least, res);
    if (v < 0) continue;
    if (res < 100) res = clamp32(std::max<std::int64_t>(std::int64_t{res} - cut, -100));
    const std::int32_t a = rules::reduce_by_percent(v, res);
    rules::HitResult hit = hit_template();
    hit.total_damage = a >> 8;
    hit.fraction = a & 255;
    hit.counts = a > 0 ? 1 : 0;
    hit.no_recovery = 1;
    hit.hit_mode = 1;
    fight.hit_monster(i, hit, true, u.tick, fight.caster_source(u.caster));
  }
}

// 21 strikes the hero's target and rolls the knock-back first; 33 strikes the caster's target
// and rolls it after the damage.
void target_strike(Fight& fight, const SkillUse& u) {
  const bool hero_target = u.skill.srvdofunc == 21;
  const std::int32_t t =
      living_target(fight, hero_target ? fight.current_hero->target_index : u.caster.target);
  if (t < 0) return;
  const auto ti = static_cast<std::size_t>(t);
  const std::uint32_t r = hero_target ? u.rng.next() : 0;
  rules::HitResult running = hit_template();
  rules::HitResult hit =
      rules::roll_hit_damage(u.damage, fight.monster_stats_for_hit(ti),
                             fight.hero_resist_reductions(), u.rng, running, nullptr);
  if (hero_target) {
    hit.knockback = below_percent(r, u.skill.param[1]) ? 1 : 0;
  } else {
    hit.knockback = fight.roll_skill_chance(u.skill, u.level, ti, false, u.rng) ? 1 : 0;
  }
  fight.hit_monster(ti, hit, true, u.tick, fight.caster_source(u.caster));
}

void conversion(Fight& fight, const SkillUse& u) {
  const GameData& game = *fight.game;
  const rules::Skill& s = u.skill;
  const Fight::Hero& h = *fight.current_hero;
  Fight::SkillStrike use;
  use.skill = &s;
  use.level = u.level;
  use.tick = u.tick;
  use.percent = rules::diminishing_value(s.param[4], s.param[5], u.level);
  const auto conv = game.skills.name_index.find("Conversion");
  if (conv != game.skills.name_index.end() && conv->second >= 0 &&
      static_cast<std::size_t>(conv->second) < game.skills.rows.size()) {
    use.conversion = &game.skills.rows[static_cast<std::size_t>(conv->second)];
  }
  use.convert_level = clamp32(h.character.sheet[12]);
  if (u.caster.pet != 0) {
    for (const Fight::Hero::Pet& pet : h.pets) {
      if (pet.monster.id == u.caster.pet_id) {
        use.convert_level = pet.monster.stats.level;
        break;
      }
    }
  }
  use.rng = &u.rng;
  use.damage = u.damage;
  use.caster = u.caster;
  const std::int32_t r = fight.calc_skill(s, s.aurarangecalc, u.level);
  if (r < 1) return;
  const std::int32_t cx = subtile_of_tile(u.caster.target_x);
  const std::int32_t cy = subtile_of_tile(u.caster.target_y);
  each_in_area(fight, cx, cy, r, [&](std::size_t i) { fight.convert_strike(i, use); });
}

// 27 puts the hero on a spot of its rooms, 52 beside its target (attacking it by the event
// phase), 77 starts a leap.
void move_hero(Fight& fight, const SkillUse& u) {
  const GameData& game = *fight.game;
  const rules::Skill& s = u.skill;
  const std::int32_t fn = s.srvdofunc;
  Fight::Hero& h = *fight.current_hero;
  float x = h.target_point[0];
  float y = h.target_point[1];
  const std::int32_t t = living_target(fight, h.target_index);
  const std::int32_t hx = subtile_of_fixed(h.motion.x);
  const std::int32_t hy = subtile_of_fixed(h.motion.y);
  const float fx = from_subtile_fixed(h.motion.x);
  const float fy = from_subtile_fixed(h.motion.y);

  Fight::SkillStrike attack;
  attack.skill = &s;
  attack.level = u.level;
  attack.env = u.env;
  attack.target = t;
  attack.tick = u.tick;
  attack.caster = u.caster;

  if (fn == 52) {
    const std::int32_t i = h.target_index;
    if (i < 0 || static_cast<std::size_t>(i) >= fight.monsters.size()) return;
    const Monster& target = fight.monsters[static_cast<std::size_t>(i)];
    if (target.removed) return;
    if ((fight.skill_event_phase & 1) == 0) {
      if (t >= 0) fight.hero_skill_attack(attack);
      return;
    }
    const float qx = tile_x(target);
    const float qy = tile_y(target);
    const float gap = std::hypot(fx - qx, fy - qy);
    if (gap * 5.0f > static_cast<float>(fight.calc_skill(s, s.aurarangecalc, u.level))) return;
    const float n = std::max(gap, 0.01f);
    x = qx + (fx - qx) / n * 0.8f;
    y = qy + (fy - qy) / n * 0.8f;
  }

  if (fn == 77) {
    if (in_town(fight)) return;
    const std::int32_t reach = fight.calc_skill(s, s.aurarangecalc, u.level);
    Crowd near;
    fight.collect_units_near_hero(near);
    const std::optional<SubtilePoint> spot =
        fight.leap_landing(hx, hy, subtile_of_tile(x), subtile_of_tile(y), reach, &near);
    if (!spot) return;
    Fight::Hero::Leap leap;
    leap.start_x = fx;
    leap.start_y = fy;
    leap.landing_x = (static_cast<float>(spot->x) + 0.5f) / 5.0f;
    leap.landing_y = (static_cast<float>(spot->y) + 0.5f) / 5.0f;
    leap.start_tick = u.tick;
    const std::int32_t cls = h.character.hero_class;
    const std::size_t row = cls >= 0 && cls < 7 ? static_cast<std::size_t>(cls) : 0;
    const float v = static_cast<float>(game.run_velocity[row]) * 0.0625f * 25.0f / 5.0f;
    const float length = std::hypot(leap.landing_x - fx, leap.landing_y - fy);
    leap.end_tick =
        u.tick + static_cast<std::uint32_t>(saturated_ms(length / std::max(0.1f, v) * 1000.0f));
    leap.skill = s.id;
    leap.level = u.level;
    h.leap = leap;
    h.motion.tile_points.clear();
    h.motion.moving = false;
    return;
  }

  if (in_town(fight)) return;
  const Level* here = fight.level();
  if (here == nullptr) return;
  if (fn == 52 && here->collides_near(x, y, 0xC09)) return;
  if (here->teleport == 0) return;
  const std::int32_t lx = subtile_of_tile(x);
  const std::int32_t ly = subtile_of_tile(y);
  if (here->teleport == 2 && skill_line_blocked(hx, hy, 2, lx, ly, 2, *here)) return;

  if (fn == 27) {
    const std::int64_t wx = std::int64_t{lx} + std::int64_t{here->origin_x} * 5;
    const std::int64_t wy = std::int64_t{ly} + std::int64_t{here->origin_y} * 5;
    const std::vector<RoomRect> rooms =
        subtile_rects_around(game, *here, fx, fy, &fight.spawning.levels);
    if (std::none_of(rooms.begin(), rooms.end(),
                     [&](const RoomRect& r) { return r.holds(wx, wy); })) {
      return;
    }
    const std::optional<SubtilePoint> free = nearest_free_subtile(*here, lx, ly);
    if (!free) return;
    if (free->x != lx || free->y != ly) {
      x = (static_cast<float>(free->x) + 0.5f) / 5.0f;
      y = (static_cast<float>(free->y) + 0.5f) / 5.0f;
    }
  }

  h.motion.x = to_subtile_fixed(x);
  h.motion.y = to_subtile_fixed(y);
  h.motion.tile_points.clear();
  h.motion.moving = false;
  h.motion.wander_x = x;
  h.motion.wander_y = y;
  h.skill_moved = 1;

  if (fn == 52 && (fight.skill_event_phase & 2) != 0 && t >= 0) fight.hero_skill_attack(attack);
}

// 55 blows up a corpse near the hero's target point, 63 bursts missiles out of it.
void corpse_effect(Fight& fight, const SkillUse& u) {
  const GameData& game = *fight.game;
  const rules::Skill& s = u.skill;
  const Fight::Hero& h = *fight.current_hero;
  const std::int32_t k = fight.nearest_corpse(h.target_point[0], h.target_point[1], s.srvstfunc);
  if (k < 0 || static_cast<std::size_t>(k) >= fight.monsters.size()) return;
  const auto ki = static_cast<std::size_t>(k);
  fight.monsters[ki].corpse_used = true;
  if (s.srvdofunc == 63) {
    const auto row = game.missiles.find(s.srvmissilea);
    if (row == game.missiles.end()) return;
    const Monster& corpse = fight.monsters[ki];
    fight.launch_sub_missiles(row->second, s, u.level, tile_x(corpse), tile_y(corpse), 0, 2,
                              launch_range(row->second, u.level), u.tick);
    return;
  }
  fight.skill_corpse_explosion(s, u.level, ki, clamp32(h.character.sheet[12]),
                               fight.hero_resist_reductions()[0], u.tick);
}

// 69 finds a potion on a corpse, 72 rolls its treasure again.
void corpse_loot(Fight& fight, const SkillUse& u) {
  const rules::Skill& s = u.skill;
  const Fight::Hero& h = *fight.current_hero;
  const std::int32_t k = fight.nearest_corpse(h.target_point[0], h.target_point[1], 0);
  if (k < 0 || static_cast<std::size_t>(k) >= fight.monsters.size()) return;
  const auto ki = static_cast<std::size_t>(k);
  fight.monsters[ki].corpse_used = true;
  if (!below_percent(u.rng.next(), fight.calc_skill(s, s.calc[0], u.level))) return;
  if (fight.loot == nullptr) return;
  if (s.srvdofunc == 72) {
    const auto [players, living] = fight.party_counts();
    fight.loot->drop(fight.monsters[ki], fight.spawning.rng, u.tick, players, living, 0, 0);
    return;
  }
  const std::uint32_t r2 = u.rng.next();
  const Level* here = fight.level();
  const std::string_view code =
      potion_code_for(here != nullptr ? here->id : 1, fight.difficulty,
                      static_cast<std::int32_t>(r2 % 100), s.param[2], s.param[3]);
  rules::Drop pick;
  pick.code = std::string(code);
  pick.quality = 2;
  const Monster& corpse = fight.monsters[ki];
  fight.loot->drop_item(pick, tile_x(corpse), tile_y(corpse), corpse.stats.level,
                        fight.spawning.rng, u.tick, false, 0, nullptr);
}

}  // namespace

void Fight::skill_do(const rules::Skill& skill, std::uint32_t tick, const SkillCaster& caster) {
  if (game == nullptr || current_hero == nullptr) return;
  rules::Rng& g = caster_rng(caster);
  rules::CalcEnv env = calc_env();
  const rules::SkillDamage dmg = rules::skill_damage(game->skills, skill, env, caster.level);
  const SkillUse use{skill, tick, caster, caster.level, std::move(env), dmg, g};
  switch (skill.srvdofunc) {
    case 3:
      throw_weapon(*this, use);
      break;
    case 6:
    case 30:
    case 59:
    case 61:
    case 71:
      timed_states(*this, use);
      break;
    case 20:
      life_share(*this, use);
      break;
    case 21:
    case 33:
      target_strike(*this, use);
      break;
    case 51:
      conversion(*this, use);
      break;
    case 27:
    case 52:
    case 77:
      move_hero(*this, use);
      break;
    case 55:
    case 63:
      corpse_effect(*this, use);
      break;
    case 69:
    case 72:
      corpse_loot(*this, use);
      break;
    case 74:
      throw_hand_item(skill, caster.level, 4, tick);
      throw_hand_item(skill, caster.level, 5, tick);
      break;
    default:
      break;
  }
}

void Fight::hero_skill_do(const rules::Skill& skill, std::uint32_t tick) {
  skill_do(skill, tick, hero_caster(skill.id));
}

void Fight::throw_hand_item(const rules::Skill& skill, std::int32_t level, std::int32_t slot,
                            std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  Hero& h = *current_hero;
  const std::vector<Item>& items = h.character.items;
  const auto it = std::find_if(items.begin(), items.end(), [&](const Item& item) {
    return item.storage == 1 && item.body_slot == slot;
  });
  if (it == items.end() || it->quantity < 1) return;
  const MissilesRow* row = thrown_missile(*game, *it);
  if (row == nullptr) return;
  const auto index = static_cast<std::int32_t>(it - items.begin());
  const float x = from_subtile_fixed(h.motion.x);
  const float y = from_subtile_fixed(h.motion.y);
  Missile* missile = launch_missile(*row, skill, level, x, y, h.target_point[0] - x,
                                    h.target_point[1] - y, launch_range(*row, level), tick);
  if (missile != nullptr) {
    missile->skill_value = calc_skill(skill, skill.calc[0], level);
    missile->hit_rating_percent = game->skills.attack_rating(skill, calc_env(), level, 0);
  }
  consume_ammo(index);
}

}  // namespace krv::game
