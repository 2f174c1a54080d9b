// The mercenary's turn: its slots, death, hit recovery, attacks, walks and decisions.
#include "game/companions/merc_turn.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "common/log/log.hpp"
#include "game/companions/merc_decisions.hpp"
#include "game/companions/merc_values.hpp"
#include "game/companions/summon_helpers.hpp"
#include "game/data/cof.hpp"
#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/data/utilities.hpp"
#include "game/fight/fight.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/foe_choice.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/think_context.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

namespace {

constexpr std::array<std::string_view, 16> kMercModes = {
    "DT", "NU", "WL", "GH", "A1", "A2", "BL", "SC", "S1", "S2", "S3", "S4", "DD", "KB", "SQ", "RN"};
constexpr float kMeleeReach = 1.4000001f;
constexpr std::int32_t kPathRetries = 20;

bool walking_mode(std::string_view mode) { return mode == "WL" || mode == "RN"; }

// The mode's own token when it is one of the list, so the record never points into a table.
std::string_view stored_token(std::string_view mode) {
  for (std::string_view m : kMercModes)
    if (m == mode) return m;
  return mode;
}

// The COF rate animation timing uses: the first rate field that is not 0, else 1.
std::int64_t cof_rate(const CofInfo& cof) {
  if (cof.anim_speed != 0) return cof.anim_speed;
  if (cof.cof_speed != 0) return cof.cof_speed;
  return 1;
}

// One frame of a played sequence in ms: 10240 / rate x 100 / (bonus + 100), divided in that order;
// a divisor of 0 counts as 1.
std::int64_t sequence_frame_time(const CofInfo& cof, std::int32_t bonus) {
  std::int64_t divisor = std::int64_t{bonus} + 100;
  if (divisor == 0) divisor = 1;
  return 10240 / cof_rate(cof) * 100 / divisor;
}

std::uint32_t add_ms(std::uint32_t tick, std::int64_t ms) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(tick) +
                                    static_cast<std::uint64_t>(ms));
}

using rules::internal::clamp32;
using rules::internal::mul_sat;

float tile_distance(const Motion& a, const Motion& b) {
  const float dx = from_subtile_fixed(a.x) - from_subtile_fixed(b.x);
  const float dy = from_subtile_fixed(a.y) - from_subtile_fixed(b.y);
  return std::sqrt(dx * dx + dy * dy);
}

SubtilePoint own_subtile(const Motion& m) {
  return {subtile_of_tile(from_subtile_fixed(m.x)), subtile_of_tile(from_subtile_fixed(m.y))};
}

const MonStatsRow* class_row(const GameData& game, std::int32_t cls) {
  if (cls < 0 || static_cast<std::size_t>(cls) >= game.mon_stats.size()) return nullptr;
  return &game.mon_stats[static_cast<std::size_t>(cls)];
}

std::int32_t row_size(const MonStatsRow* row) {
  return row == nullptr ? 1 : std::max(1, row->size_x);
}

// The sum of the formula values for stat 67 of the aura-stat columns.
std::int64_t stat67_lines(const GameData& game, const rules::Skill& skill, std::int32_t level,
                          const rules::CalcEnv& env) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < skill.aurastat.size(); ++i)
    if (skill.aurastat[i] == 67)
      sum += rules::eval_calc(game.skills, skill.aurastatcalc[i], env, skill.id, level, 0);
  return sum;
}

}  // namespace

std::pair<const MissilesRow*, std::int32_t> missile_by_name(const GameData& game,
                                                            std::string_view name,
                                                            std::int32_t level) {
  const auto it = game.missiles.find(std::string(name));
  if (it == game.missiles.end()) return {nullptr, level};
  return {&it->second, level};
}

std::pair<const MissilesRow*, std::int32_t> merc_arrow_missile(const GameData& game,
                                                               const rules::Skill& skill,
                                                               std::int32_t magic_level,
                                                               std::int32_t exploding_level,
                                                               std::int32_t level) {
  if (magic_level > 0) return missile_by_name(game, "magicarrow", magic_level);
  if (exploding_level > 0) return missile_by_name(game, "explodingarrow", exploding_level);
  if (skill.srvmissilea.empty()) return {nullptr, level};
  return missile_by_name(game, skill.srvmissilea, level);
}

namespace {

// Hits the mercenary's target with the current skill's hit values, or a plain description.
void hit_merc_target(Fight& fight, std::size_t target, std::uint32_t tick) {
  const Fight::Hero::MercTurn& turn = fight.current_hero->mercenary_turn;
  rules::DamageSpec damage;
  if (const rules::Skill* row = fight.game->skills.get(turn.skill))
    fight.skill_hit_values(damage, *row, std::max(1, turn.skill_level), fight.merc_calc_env(),
                           false);
  fight.merc_hit_monster(target, damage, tick);
}

// The target when it is alive and within melee reach of the mercenary.
Monster* target_in_reach(Fight& fight) {
  const Fight::Hero& h = *fight.current_hero;
  const std::int32_t t = h.mercenary_turn.target;
  if (t < 0 || static_cast<std::size_t>(t) >= fight.monsters.size()) return nullptr;
  Monster& target = fight.monsters[static_cast<std::size_t>(t)];
  if (!target.alive() || tile_distance(h.mercenary->motion, target.motion) > kMeleeReach)
    return nullptr;
  return &target;
}

// The attack of an attack mode at its event time: a skill, a missile or a melee hit.
void fire_merc_attack(Fight& fight, std::uint32_t tick) {
  Fight::Hero& h = *fight.current_hero;
  Fight::Hero::MercTurn& turn = h.mercenary_turn;
  const GameData& game = *fight.game;
  Monster& merc = *h.mercenary;
  const std::int32_t level = std::max(1, turn.skill_level);
  SkillCaster caster;
  caster.x = from_subtile_fixed(merc.motion.x);
  caster.y = from_subtile_fixed(merc.motion.y);
  caster.level = level;
  caster.target = turn.target;
  if (turn.target >= 0 && static_cast<std::size_t>(turn.target) < fight.monsters.size()) {
    const Motion& aim = fight.monsters[static_cast<std::size_t>(turn.target)].motion;
    caster.target_x = from_subtile_fixed(aim.x);
    caster.target_y = from_subtile_fixed(aim.y);
  }
  caster.mercenary = 1;
  caster.pet = 0;
  caster.pet_id = -1;
  const rules::Skill* row = game.skills.get(turn.skill);
  if (row != nullptr) {
    if (row->srvdofunc != 1 && fight.skill_has_missile(*row)) {
      fight.shoot(*row, tick, caster);
      return;
    }
    if (row->acts_on_target()) {
      fight.skill_do(*row, tick, caster);
      return;
    }
    if (row->deals_own_damage()) {
      const std::int32_t length =
          rules::eval_calc(game.skills, row->auralencalc, fight.merc_calc_env(), row->id, level, 0);
      const std::uint32_t end = length < 1 ? UINT32_MAX : add_ms(tick, std::int64_t{length} * 40);
      turn.self_skill = {row->id, level, end, -1};
      return;
    }
  }
  std::pair<const MissilesRow*, std::int32_t> arrow{nullptr, level};
  if (row != nullptr && row->srvdofunc == 110) {
    const MercItemTotals totals = fight.merc_item_stats(h);
    arrow = merc_arrow_missile(game, *row, clamp32(totals.stats[157]), clamp32(totals.stats[158]),
                               level);
  }
  if (arrow.first == nullptr) {
    if (Monster* target = target_in_reach(fight))
      hit_merc_target(fight, static_cast<std::size_t>(target - fight.monsters.data()), tick);
    return;
  }
  const MissilesRow& missile_row = *arrow.first;
  Missile m;
  m.row = &missile_row;
  m.x = caster.x;
  m.y = caster.y;
  const float dx = caster.target_x - m.x;
  const float dy = caster.target_y - m.y;
  const float length = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
  const float speed = static_cast<float>(velocity_at_level(missile_row.vel, missile_row.vel_lev,
                                                           arrow.second, -1)) *
                      5.0f / 4096.0f;
  m.vx = dx / length * speed;
  m.vy = dy / length * speed;
  m.direction = direction_toward(m.x, m.y, dx, dy);
  m.start_tick = tick;
  m.end_tick = add_ms(tick, std::int64_t{missile_row.range} * 40);
  m.target_point = {caster.target_x, caster.target_y};
  const rules::Fighter values = fight.merc_fighter();
  m.shooter_min_damage = values.min_damage;
  m.shooter_max_damage = values.max_damage;
  m.shooter_rating = values.attack_rating;
  m.level = arrow.second;
  m.hero_side = true;
  m.owner_hero = h.unit_id;
  m.by_mercenary = true;
  if (const rules::Skill* own = fight.skill_by_name(missile_row.skill)) m.skill = own->id;
  fight.roll_pierce(m, true);
  fight.missile_first_tick(m);
  fight.missiles.push_back(std::move(m));
}

// The decision of a standing mercenary whose decision tick has come, and the attack it chooses.
void merc_decide(Fight& fight, std::uint32_t tick, const Crowd& crowd, bool peaceful,
                 const MonStatsRow* row) {
  const GameData& game = *fight.game;
  const Level& level = *fight.level();
  Fight::Hero& h = *fight.current_hero;
  Fight::Hero::MercTurn& turn = h.mercenary_turn;
  Monster& merc = *h.mercenary;
  const std::int32_t size = row_size(h.mercenary_row);
  const SubtilePoint at = own_subtile(merc.motion);

  std::int32_t distance = INT32_MAX;
  turn.target =
      nearest_monster(game, level, &crowd, merc.motion, size, fight.monsters, peaceful, distance);
  const std::uint32_t enemy = turn.target < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(distance);

  MercIdleInput in;
  in.merc_class = merc.class_id;
  in.x = at.x;
  in.y = at.y;
  in.size = size;
  in.mode = 1;
  const SubtilePoint hero_at = own_subtile(h.motion);
  in.hero_x = hero_at.x;
  in.hero_y = hero_at.y;
  in.hero_mode = h.mode;
  in.walk_target_x = subtile_of_tile(h.move.target_x);
  in.walk_target_y = subtile_of_tile(h.move.target_y);
  in.trail = turn.trail;
  in.trail_index = turn.trail_index;
  in.blocked =
      level.collides(from_subtile_fixed(merc.motion.x), from_subtile_fixed(merc.motion.y), 0x40);
  in.peaceful = peaceful;
  in.enemy_distance = enemy;
  if (const rules::Skill* curse = game.skills.get(h.mercenary_curse.skill))
    in.slowed = curse->auratargetstate == "decrepify" && tick < h.mercenary_curse.end_tick;

  MercPathContext context;
  context.plan = [&](const PathRequest& request) {
    return path_between(level, merc.motion, at.x, at.y, request, crowd);
  };
  context.region = [&](SubtilePoint p, SubtilePoint from) {
    const auto a = subtile_centre(p);
    const auto b = subtile_centre(from);
    return region_at(game, level, a[0], a[1], b[0], b[1]);
  };
  std::vector<std::array<float, 2>> path;
  const MercDecision d = merc_idle_decision(in, merc.rng, context, path);

  const std::int32_t played = merc_difficulty(h.character.difficulty_bytes);
  const std::int32_t aidel =
      row == nullptr ? 0 : row->difficulty[static_cast<std::size_t>(played)].aidel;
  const std::int64_t wait = aidel >= 1 ? aidel : 15;

  turn.chasing = 0;
  switch (d.kind) {
    case 1: {
      fight.set_merc_mode(d.mode == 15 ? "RN" : "WL", tick);
      merc.motion.tile_points.clear();
      for (const auto& p : path) merc.motion.tile_points.push_back({p[0], p[1]});
      const auto centre = subtile_centre({d.x, d.y});
      merc.motion.wander_x = centre[0];
      merc.motion.wander_y = centre[1];
      merc.motion.path_retries = kPathRetries;
      merc.motion.step_flags = 0;
      merc.motion.path_count = clamp32(static_cast<std::int64_t>(path.size()));
      turn.speed_bonus = d.speed_bonus;
      return;
    }
    case 2:
      turn.next_decision = add_ms(tick, wait * 40);
      return;
    case 3:
      turn.next_decision = add_ms(tick, std::int64_t{d.frames} * 40);
      return;
    case 4:
      place_in_current_room(game, level, crowd, fight.spawning, merc.motion);
      turn.next_decision = add_ms(tick, 200);
      return;
    case 5:
      break;
    default:
      return;
  }
  if (turn.target < 0 || row == nullptr) return;
  const Monster& target = fight.monsters[static_cast<std::size_t>(turn.target)];
  const SubtilePoint aim = own_subtile(target.motion);
  const MonStatsRow* target_row = class_row(game, target.class_id);

  MercAttackInput attack;
  attack.merc_class = merc.class_id;
  attack.level = h.hireling_values.stats.level;
  attack.ai_param = row->difficulty[static_cast<std::size_t>(played)].aip[0];
  attack.target_distance =
      rules::gap_distance(std::int64_t{aim.x} - at.x, std::int64_t{aim.y} - at.y, size);
  attack.enemy_distance_plus_one = enemy + 1u;
  attack.melee_reach =
      std::int64_t{row->melee_rng} + 1 >= rules::unit_distance(clamp32(std::int64_t{aim.x} - at.x),
                                                               clamp32(std::int64_t{aim.y} - at.y),
                                                               size, row_size(target_row));
  attack.hireling = find_hireling_row(game.items, h.hireling.id, attack.level);
  attack.skills = h.hireling_values.skills;
  attack.levels = h.hireling_values.skill_levels;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::int32_t id = attack.skills[i];
    const rules::Skill* skill = game.skills.get(id);
    attack.auras[i] = skill != nullptr && skill->aura;
    attack.active[i] = id > 0 && (id == turn.started_aura ||
                                  (id == turn.self_skill.skill && tick < turn.self_skill.end_tick));
  }
  const rules::Skill* first_skill = fight.skill_by_name(row->skill[0]);
  attack.row_skill = first_skill == nullptr ? -1 : first_skill->id;
  attack.row_skill_mode = monster_mode_of(row->skill_mode[0], 4);

  const MercMove move = [&](bool run, SubtilePoint p) {
    return fight.merc_attack_move(crowd, run, p, tick);
  };
  const MercAttackChoice c = merc_attack_decision(attack, turn.skip_count, at, aim, merc.rng, move);
  switch (c.kind) {
    case 1:
      turn.next_decision = add_ms(tick, wait * 40);
      return;
    case 5:
      turn.next_decision = add_ms(tick, std::int64_t{c.frames} * 40);
      return;
    case 3:
      turn.started_aura = c.skill;
      log_info("the merc starts its aura {}", c.skill);
      turn.next_decision = add_ms(tick, 400);
      return;
    case 2:
    case 4:
      break;
    default:
      return;
  }

  // Using a skill or a plain attack.
  turn.skill = c.kind == 2 ? c.skill : -1;
  turn.skill_level = 0;
  for (std::size_t i = 0; i < 6; ++i)
    if (h.hireling_values.skills[i] == turn.skill)
      turn.skill_level = h.hireling_values.skill_levels[i];
  if (first_skill != nullptr && first_skill->id == turn.skill && turn.skill_level == 0)
    turn.skill_level = row->skill_level[0];
  const rules::Skill* skill = game.skills.get(turn.skill);
  if (skill != nullptr) fight.add_cast_overlay(*skill, false, merc.overlays, tick);
  std::string_view token = c.kind == 4 || c.mode < 0 || c.mode > 15
                               ? std::string_view("A1")
                               : kMercModes[static_cast<std::size_t>(c.mode)];
  merc.motion.face(aim.x, aim.y);
  turn.sequence = {};
  turn.sequence_index = 0;
  if (c.kind == 2 && c.mode == 14) {
    for (std::size_t k = 0; k < row->skill.size(); ++k) {
      const rules::Skill* named = fight.skill_by_name(row->skill[k]);
      if (named == nullptr || named->id != turn.skill) continue;
      const auto found = game.monster_sequences.find(row->skill_mode[k]);
      if (found == game.monster_sequences.end() || found->second.empty()) continue;
      turn.sequence = found->second;
      turn.sequence_index = 0;
    }
  }
  if (!turn.sequence.empty()) token = turn.sequence.front().mode;
  if (cof_frame_field(unit_cof(game, merc.graphics, token)) == 0) token = "A1";
  fight.set_merc_mode(token, tick);
  if (!turn.sequence.empty()) {
    merc.speed_bonus = speed_bonus(merc, "SQ", skill != nullptr && skill->use_attack_rate);
    const std::int64_t frame = std::max<std::int64_t>(
        1, sequence_frame_time(unit_cof(game, merc.graphics, merc.mode), merc.speed_bonus));
    turn.mode_end = add_ms(tick, frame * static_cast<std::int64_t>(turn.sequence.size()));
  }
  turn.attack_done = 0;
}

}  // namespace

bool Fight::near_merc(const Hero& hero) const {
  if (current_hero == nullptr || !current_hero->mercenary) return false;
  const Motion& m = current_hero->mercenary->motion;
  const float dx = from_subtile_fixed(hero.motion.x) - from_subtile_fixed(m.x);
  const float dy = from_subtile_fixed(hero.motion.y) - from_subtile_fixed(m.y);
  return std::fabs(dx) < 30.0f && std::fabs(dy) < 30.0f;
}

std::int32_t Fight::count_heroes_near_merc(std::span<Hero* const> list) const {
  std::int32_t n = 0;
  for (const Hero* hero : list)
    if (hero != nullptr && near_merc(*hero)) ++n;
  return n;
}

void Fight::merc_track_heroes() {
  if (current_hero == nullptr || !current_hero->mercenary) return;
  Hero::MercTurn& turn = current_hero->mercenary_turn;
  const SubtilePoint at = own_subtile(current_hero->mercenary->motion);
  for (const Hero* hero : heroes) {
    if (hero == nullptr) continue;
    auto& list = turn.near_heroes;
    const auto found = std::find(list.begin(), list.end(), hero->unit_id);
    if (near_merc(*hero)) {
      if (found != list.end()) continue;
      list.push_back(hero->unit_id);
      turn.position_stamp = static_cast<std::uint16_t>(
          (static_cast<std::uint32_t>(at.x) + static_cast<std::uint32_t>(at.y)) & 0xFFFFu);
    } else if (found != list.end()) {
      list.erase(found);
    }
  }
}

std::uint32_t Fight::merc_mode_duration(std::string_view mode) const {
  if (game == nullptr || current_hero == nullptr || !current_hero->mercenary) return 0;
  const Monster& merc = *current_hero->mercenary;
  const CofInfo& cof = unit_cof(*game, merc.graphics, mode);
  if (cof.anim_frames != 0) {
    const std::int32_t rate = std::max(anim_rate(*game, merc, mode), 1);
    return static_cast<std::uint32_t>(rules::frames_left(cof.anim_frames, 0, rate)) * 40u;
  }
  const std::int64_t frames = cof.cof_frames == 0 ? 1 : cof.cof_frames;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(10240 / cof_rate(cof)) *
                                    static_cast<std::uint64_t>(frames));
}

void Fight::set_merc_mode(std::string_view mode, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr || !current_hero->mercenary) return;
  Hero::MercTurn& turn = current_hero->mercenary_turn;
  Monster& merc = *current_hero->mercenary;
  const std::string_view token = stored_token(mode);
  const bool walking = walking_mode(token);
  merc.mode = token;
  merc.motion.mode_start_tick = tick;
  merc.motion.moving = walking;
  merc.speed_bonus = 0;
  turn.event_time_set = 0;
  rules::Fighter values;
  const bool needs_values = token != "NU" && !walking;
  if (needs_values) values = merc_fighter();
  if (needs_values && token != "GH") {
    merc.skill = turn.skill;
    merc.property_totals[0] = values.attack_speed_bonus;
    merc.property_totals[1] = values.cast_speed_bonus;
    merc.aura_attack_rate =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(values.attack_rate) -
                                  static_cast<std::uint32_t>(values.weapon_speed));
    merc.speed_bonus = mode_speed_bonus(*game, merc, token);
    turn.event_time = add_ms(tick, action_frame_delay(*game, merc, token));
    turn.event_time_set = 1;
  }
  if (token == "NU")
    turn.position_stamp = static_cast<std::uint16_t>(
        turn.position_stamp + static_cast<std::uint16_t>(count_heroes_near_merc(heroes)));
  if (!walking) {
    merc.motion.tile_points.clear();
    merc.motion.path_count = 0;
  }
  if (token == "NU" || walking) {
    turn.mode_end = 0;
  } else if (token == "GH") {
    const CofInfo& cof = unit_cof(*game, merc.graphics, "GH");
    turn.mode_end = add_ms(tick, hit_recovery_time(cof, values.hit_recovery_bonus));
  } else {
    turn.mode_end = add_ms(tick, merc_mode_duration(token));
  }
}

bool Fight::merc_attack_move(const Crowd& crowd, bool run, SubtilePoint point, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr || !current_hero->mercenary) return false;
  const Level* here = level();
  if (here == nullptr) return false;
  Hero::MercTurn& turn = current_hero->mercenary_turn;
  Monster& merc = *current_hero->mercenary;
  if (run) {
    if (turn.target < 0 || static_cast<std::size_t>(turn.target) >= monsters.size()) return false;
    const Motion& aim = monsters[static_cast<std::size_t>(turn.target)].motion;
    if (!plan_walk(*here, merc.motion, from_subtile_fixed(aim.x), from_subtile_fixed(aim.y),
                   merc.motion.walk_kind, &crowd))
      return false;
    // The planned points survive the mode change, which empties only a standing unit's path.
    set_merc_mode("RN", tick);
    turn.speed_bonus = 0;
    turn.chasing = 1;
    return true;
  }
  const SubtilePoint from = own_subtile(merc.motion);
  PathRequest request;
  request.target_x = point.x;
  request.target_y = point.y;
  std::vector<std::array<float, 2>> path =
      path_between(*here, merc.motion, from.x, from.y, request, crowd);
  if (path.empty()) return false;
  set_merc_mode("WL", tick);
  merc.motion.tile_points.clear();
  for (const auto& p : path) merc.motion.tile_points.push_back({p[0], p[1]});
  const auto centre = subtile_centre(point);
  merc.motion.wander_x = centre[0];
  merc.motion.wander_y = centre[1];
  merc.motion.path_retries = kPathRetries;
  merc.motion.step_flags = 0;
  merc.motion.path_count = clamp32(static_cast<std::int64_t>(path.size()));
  turn.speed_bonus = 0;
  return true;
}

void Fight::merc_turn(std::uint32_t tick, float /*time_scale*/, const Crowd& crowd, bool peaceful) {
  if (game == nullptr || current_hero == nullptr || !current_hero->mercenary) return;
  Hero& h = *current_hero;
  Hero::MercTurn& turn = h.mercenary_turn;
  Monster* merc = &*h.mercenary;
  const auto target_monster = [&]() -> Monster* {
    if (turn.target < 0 || static_cast<std::size_t>(turn.target) >= monsters.size()) return nullptr;
    return &monsters[static_cast<std::size_t>(turn.target)];
  };
  const auto stand = [&]() {
    set_merc_mode("NU", tick);
    turn.next_decision = tick;
  };

  // 1. Facing.
  merc->motion.updated = 1;
  if (!merc->motion.moving) merc->motion.turn();
  // 2. The heroes near it.
  merc_track_heroes();
  // 3. A hit drops the sequence.
  if (merc->mode == "GH" || merc->mode == "DT") turn.sequence = {};
  // 4-5. Timed slots.
  if (turn.self_skill.skill >= 0 && tick >= turn.self_skill.end_tick)
    turn.self_skill = {-1, 0, 0, -1};
  if (h.mercenary_cry.skill >= 0 && tick >= h.mercenary_cry.end_tick) {
    h.mercenary_cry = {-1, 0, 0, -1};
    const std::int32_t top = merc_max_life();
    if (merc->life > top) merc->life = top;
  }
  // 6. Death and knock-back.
  if (merc->mode == "DT") {
    if (tick < turn.mode_end) return;
    h.mercenary.reset();
    turn.died = 1;
    log_info("the merc died");
    return;
  }
  if (merc->mode == "KB") {
    if (merc->knockback_step(tick)) return;
    set_merc_mode("GH", tick);
  }
  // 7. Hit recovery.
  if (merc->mode == "GH") {
    if (tick < turn.mode_end) return;
    stand();
  }
  // 8. Engage range.
  const MonStatsRow* graphics = h.mercenary_row;
  const float engage = graphics != nullptr && graphics->id == "roguehire" ? 6.0f : 1.1f;
  const std::string_view mode = merc->mode;
  const bool busy = mode != "NU" && !walking_mode(mode);
  // 9. Sequence playback.
  if (!turn.sequence.empty() && busy) {
    const CofInfo& cof = unit_cof(*game, merc->graphics, mode);
    std::int64_t frame = sequence_frame_time(cof, merc->speed_bonus);
    if (frame == 0) frame = 1;
    const std::int64_t n =
        std::int64_t{static_cast<std::uint32_t>(tick - merc->motion.mode_start_tick)} / frame;
    const std::int64_t last =
        std::min<std::int64_t>(static_cast<std::int64_t>(turn.sequence.size()) - 1, n);
    for (; static_cast<std::int64_t>(turn.sequence_index) <= last; ++turn.sequence_index) {
      if (turn.sequence[turn.sequence_index].event != 1) continue;
      if (Monster* target = target_in_reach(*this))
        hit_merc_target(*this, static_cast<std::size_t>(target - monsters.data()), tick);
    }
    if (tick < turn.mode_end) return;
    turn.sequence = {};
    stand();
    return;
  }
  // 10. The attack event.
  if (busy) {
    if (turn.attack_done == 0 && turn.target >= 0) {
      std::uint32_t event = 0;
      if (turn.event_time_set != 0) {
        event = turn.event_time;
      } else {
        event = add_ms(merc->motion.mode_start_tick,
                       action_time(unit_cof(*game, merc->graphics, mode)));
      }
      if (tick >= event) {
        turn.attack_done = 1;
        fire_merc_attack(*this, tick);
      }
    }
    if (tick < turn.mode_end) return;
    stand();
    return;
  }
  // 11. The mercenary's monster row.
  const MonStatsRow* row = class_row(*game, merc->class_id);
  // 12. A chase ends at the engage range.
  if (walking_mode(merc->mode) && turn.chasing != 0) {
    Monster* target = target_monster();
    if (target == nullptr || target->life < 1 || target->removed ||
        tile_distance(merc->motion, target->motion) <= engage) {
      stand();
      turn.chasing = 0;
    }
  }
  // 13. Walking.
  const Level* here = level();
  if (walking_mode(merc->mode)) {
    std::int64_t sum = 0;
    const float mx = from_subtile_fixed(merc->motion.x);
    const float my = from_subtile_fixed(merc->motion.y);
    for (const AuraOn& aura : auras_near(mx, my))
      if (aura.skill != nullptr) sum += stat67_lines(*game, *aura.skill, aura.level, aura.env);
    if (h.mercenary_curse.skill >= 0 && tick < h.mercenary_curse.end_tick) {
      rules::CalcEnv env = merc_calc_env();
      env.rng = nullptr;  // the slot's formulas draw nothing
      for (const rules::StatPair& p : skill_stat_lines(h.mercenary_curse, env))
        if (p.stat == 67) sum += p.value;
    }
    for (const Item& item : h.mercenary_items)
      if (item.storage == 1) sum -= armor_speed_penalty(*game, item);
    std::int64_t w = merc_item_stats(h).stats[96];
    if (w != 0 && w != -150) w = mul_sat(w, 150) / rules::internal::add_sat(w, 150);
    const std::int64_t percent = std::max<std::int64_t>(25, w + turn.speed_bonus + sum + 75);
    const std::int64_t velocity = row == nullptr ? 6 : row->velocity;
    const std::int64_t speed = mul_sat(percent, velocity * 256) / 100;
    Monster* target = turn.chasing != 0 ? target_monster() : nullptr;
    if (here != nullptr && advance_on_path(*here, merc->motion, clamp32(speed), &crowd,
                                           target == nullptr ? nullptr : &target->motion))
      return;
    stand();
    turn.chasing = 0;
  }
  // 14. The decision.
  if (merc->mode != "NU" || tick < turn.next_decision || here == nullptr) return;
  merc_decide(*this, tick, crowd, peaceful, row);
}

}  // namespace krv::game
