// The action events of a monster's attack.
#include "game/monsters/attack_events.hpp"

#include <algorithm>
#include <cmath>

#include "game/data/calc.hpp"
#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/hit_damage.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/mode_helpers.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/skill_events.hpp"
#include "game/monsters/think_context.hpp"

namespace krv::game {

namespace {

using rules::internal::clamp32;
using rules::internal::tick_after_frames;

// Just above 1.4 tiles: the reach of a melee hit.
constexpr float kMeleeReach = 1.4000001f;
constexpr std::int32_t kMultishotMod = 29;
constexpr std::uint32_t kSpiderLayMs = 12000;

rules::CalcEnv monster_env(const Monster& monster) {
  rules::CalcEnv env;
  env.unit_level = monster.stats.level;
  return env;
}

std::int32_t skill_calc(const GameData& game, const Monster& monster, const rules::Skill& skill,
                        const rules::CalcProgram& program, std::int32_t level) {
  return rules::eval_calc(game.skills, program, monster_env(monster), skill.id, level, 0);
}

const rules::Skill* current_skill(const GameData& game, const Monster& monster) {
  return game.skills.get(monster.skill);
}

bool is_elemental_beast(const MonStatsRow* row) {
  return row != nullptr && row->ai == "ElementalBeast";
}

// The animation rate of the mode: the record's speed, else its default speed, else 1.
std::int32_t mode_anim_rate(const GameData& game, const Monster& monster) {
  const CofInfo& cof = unit_cof(game, monster.graphics, monster.mode);
  if (cof.anim_speed != 0) return cof.anim_speed;
  return cof.cof_speed != 0 ? cof.cof_speed : 1;
}

// Milliseconds per sequence frame, at least 1.
std::int64_t sequence_frame_ms(const GameData& game, const Monster& monster,
                               const rules::Skill* skill) {
  if (skill != nullptr && skill->srvdofunc == 136) return 40;
  const std::int64_t rate = mode_anim_rate(game, monster);
  const std::int64_t bonus = 100 + std::int64_t{mode_speed_bonus(game, monster, "SQ")};
  if (bonus == 0) return 1;
  return std::max<std::int64_t>(1, 10240 / rate * 100 / bonus);
}

std::int32_t sequence_events(const GameData& game, Monster& monster,
                             const std::vector<SequenceFrame>& frames, std::uint32_t tick) {
  const rules::Skill* skill = current_skill(game, monster);
  const std::int64_t c = sequence_frame_ms(game, monster, skill);
  const std::int64_t elapsed =
      monster.leap_frames < 0
          ? std::max<std::int64_t>(0, std::int64_t{tick} - monster.leap_offset -
                                          std::int64_t{monster.motion.mode_start_tick})
          : c * monster.leap_frames;
  std::int64_t k =
      std::min<std::int64_t>(static_cast<std::int64_t>(frames.size()) - 1, elapsed / c);
  const SequenceFrame& shown = frames[static_cast<std::size_t>(k)];
  monster.seq_mode = static_mode_token(shown.mode);
  monster.seq_frame = shown.frame;
  if (monster.leap_frames >= 0 && monster.leaping) --k;

  std::int32_t n = 0;
  for (std::int64_t i = std::max(monster.seq_event, 0); i <= k; ++i) {
    const std::int32_t event = frames[static_cast<std::size_t>(i)].event;
    if (event == 4) {
      ++n;
    } else if (event == 1 || event == 2) {
      if (!monster.seq_event_done) ++n;
    } else if (event == 3 && skill != nullptr && skill->cltdofunc == 16) {
      monster.repeat_sound = skill->dosound_b;
      monster.repeat_sound_count = clamp32(std::int64_t{monster.repeat_sound_count} + 1);
    }
  }
  monster.seq_event = std::max(monster.seq_event, clamp32(k + 1));
  return n;
}

// The name of the missile of the attack mode.
const std::string& attack_missile_name(const MonStatsRow& row, std::string_view mode,
                                       bool has_skill) {
  if (mode == "A1") return row.miss_a1;
  if (mode == "SC") return row.miss_c;
  if (mode == "S1" && !has_skill) return row.miss_s1;
  return row.miss_a2;
}

// Aims the missile along the delta from its own position at the speed.
void aim_missile(Missile& m, float dx, float dy, std::int32_t speed) {
  const TileSpot v = missile_velocity(dx, dy, speed);
  m.vx = v.x;
  m.vy = v.y;
  m.direction = direction_toward(m.x, m.y, dx, dy);
  m.target_point = {m.x + dx, m.y + dy};
  m.aim_point = m.target_point;
}

void launch_attack_missile(const EventStep& step, const MissilesRow& row, bool has_skill) {
  const GameData& game = *step.game;
  Monster& monster = *step.monster;
  const std::int32_t level = rules::add_difficulty_step(1, monster.difficulty);
  const TileSpot own = spot_from_fixed(monster.motion.x, monster.motion.y);
  float ax = step.dx;
  float ay = step.dy;
  if (monster.skill_target_set) {
    ax = subtile_centre(monster.skill_target_x) - own.x;
    ay = subtile_centre(monster.skill_target_y) - own.y;
  }
  const std::int32_t slow =
      row.can_slow ? slow_missiles_percent(game, monster, row, step.tick) : -1;
  const std::int32_t speed = velocity_at_level(row.vel, row.vel_lev, level, slow);

  Missile m;
  m.row = &row;
  m.x = own.x;
  m.y = own.y;
  aim_missile(m, ax, ay, speed);
  m.start_tick = step.tick;
  // Range frames as the game counts them: not raised to one, wrapping as its ticks do.
  m.end_tick = step.tick + static_cast<std::uint32_t>(row.range) * 40u;
  m.stats = monster_hit_damage(row, monster.scaled_stats(game), monster.mode == "A1",
                               monster.mode == "SC", monster.mode == "S1" && !has_skill, level);
  m.level = level;
  m.shooter_id = monster.id;
  m.shooter_side = monster.side;
  m.units_hit = std::make_shared<std::vector<std::int32_t>>();
  if (row.p_srv_do_func == 2) {
    if (const auto sub = game.missiles.find(row.sub_missile1); sub != game.missiles.end()) {
      m.cell_x = subtile_of_fixed(monster.motion.x);
      m.cell_y = subtile_of_fixed(monster.motion.y);
      // The formula reads its codes through a skill: the row's, else the current one, else the
      // plain attack's.
      std::int32_t context = skill_id(game, row.skill);
      if (context < 0) context = game.skills.get(monster.skill) != nullptr ? monster.skill : 0;
      const std::int32_t calc = rules::eval_calc(game.skills, row.srv_calc1.program,
                                                 monster_env(monster), context, level, 0);
      if (calc > 0 && sub->second.sub_loop != 0) {
        m.trail_frames = clamp32((std::int64_t{sub->second.sub_stop} - sub->second.sub_start) *
                                 (std::int64_t{level} * 2 - 2));
      }
    }
  }

  std::vector<Missile>& missiles = *step.missiles;
  missiles.push_back(m);
  const bool multishot =
      (monster.rank == MonsterRank::kUnique || monster.rank == MonsterRank::kSuperUnique) &&
      std::find(monster.mods.begin(), monster.mods.end(), kMultishotMod) != monster.mods.end();
  if (!multishot) return;
  const float d = std::max(0.01f, step.distance);
  for (const float o : {0.2f, -0.2f}) {
    Missile copy = m;
    aim_missile(copy, step.dx - step.dy / d * o, step.dy + step.dx / d * o, speed);
    missiles.push_back(std::move(copy));
  }
}

// The attack values of a melee hit: the slot the skill or mode strikes with, the skill's
// percent and element, the monster's bonuses.
MonsterStats melee_values(const GameData& game, const Monster& monster, const rules::Skill* s,
                          bool has_sequence, std::string_view token, std::int32_t level) {
  MonsterStats stats = monster.scaled_stats(game);
  const std::int32_t dofunc = s != nullptr ? s->srvdofunc : 0;
  const std::int32_t stfunc = s != nullptr ? s->srvstfunc : 0;
  if (dofunc == 7) {
    apply_skill_attack(stats, game.skills, *s, level);
  } else if (!(has_sequence && stfunc == 42)) {
    bool moved = false;
    if (is_elemental_beast(class_row(game, monster.class_id)) && monster.mode == "S1") {
      stats.a1_min = stats.s1_min;
      stats.a1_max = stats.s1_max;
      stats.a1_rating = stats.s1_rating;
      moved = true;
    } else if (dofunc == 150 || monster.mode == "A2") {
      stats.a1_min = stats.a2_min;
      stats.a1_max = stats.a2_max;
      stats.a1_rating = stats.a2_rating;
      moved = true;
    }
    if (moved) {
      for (MonsterElement& e : stats.elem) e.type = e.type == token ? "A1" : "";
    }
  }
  if (s != nullptr && (dofunc == 7 || stfunc == 6 || dofunc == 67)) {
    const std::int64_t p = std::int64_t{skill_calc(game, monster, *s, s->calc[0], level)} + 100;
    for (std::int32_t* v : {&stats.a1_min, &stats.a1_max}) {
      *v = std::max(0, clamp32(std::int64_t{*v} * p / 100));
    }
    const rules::SkillDamage element =
        rules::element_damage_record(s->e_type, s->e_min, s->e_max, s->e_min_lev, s->e_max_lev,
                                     s->hit_shift, s->e_len, s->e_lev_len, level);
    if (element.element_type >= 0) {
      for (MonsterElement& e : stats.elem) {
        if (e.kind >= 0) continue;
        e = {element.element_type,   100, element.element_min >> 8, element.element_max >> 8,
             element.element_length, "A1"};
        break;
      }
    }
  }
  const std::int64_t bonus =
      100 + std::int64_t{monster.damage_bonus} + std::int64_t{monster.aura_damage_pct};
  for (std::int32_t* v : {&stats.a1_min, &stats.a1_max}) {
    *v = std::max(0, clamp32(std::int64_t{*v} * bonus / 100));
  }
  stats.a1_rating = clamp32(std::int64_t{stats.a1_rating} +
                            std::int64_t{stats.a1_rating} * monster.aura_rating_pct / 100);
  return stats;
}

// Damage the monster takes back; true when it died of it.
bool take_returned(const GameData& game, Monster& monster, std::int64_t whole,
                   std::int64_t fraction, std::int32_t hit_class, std::uint32_t tick) {
  const bool in_hit_mode = monster.mode == "GH";
  const bool dead =
      damage_monster(game, monster, clamp32(whole), tick, static_cast<std::int32_t>(fraction & 255),
                     hit_class, false, 0, false);
  if (dead) return true;
  if (!in_hit_mode) monster.reflected_hit = true;
  return false;
}

// The damage the target returns for a landed hit; true when it killed the monster.
bool returned_damage(const EventStep& step, const rules::HitRoll& hit) {
  const GameData& game = *step.game;
  Monster& monster = *step.monster;
  Foe& target = *step.target;
  const rules::Fighter& f = target.fighter;
  const std::int64_t dealt =
      hit.total_256 == 0 ? std::int64_t{hit.total_damage} * 256
                         : rules::reduce_flat_then_percent(
                               hit.total_256, f.damage_reduction_percent, f.flat_damage_reduction);

  const rules::Skill* curse = game.skills.get(monster.curse_skill);
  if (curse != nullptr && curse->auratargetstate == "ironmaiden") {
    const bool hero = target.monster == nullptr && !target.pet;
    if (hero) {
      if (!target.queued_hits.empty()) target.queued_hits.back().iron_maiden_mark = 1;
    } else {
      const rules::OptionalValue back = rules::optional_percent(true, false, false, clamp32(dealt),
                                                                monster.reflect_percent, 0, 0);
      if (back.present && back.value > 0) {
        const std::int64_t resist = std::max(-100, monster.defense_values(game).resist[0]);
        const std::int64_t v = std::int64_t{back.value} - std::int64_t{back.value} * resist / 100;
        if (v > 0 && take_returned(game, monster, v >> 8, v & 255, curse->hit_class, step.tick)) {
          return true;
        }
      }
    }
  }

  const MonStatsRow* row = class_row(game, monster.class_id);
  const std::int64_t res_li =
      row != nullptr
          ? row->difficulty[static_cast<std::size_t>(std::clamp(monster.difficulty, 0, 2))]
                .resist[3]
          : 0;
  using rules::internal::add_sat;
  using rules::internal::mul_sat;
  const std::int64_t lightning = res_li < 100 ? (100 - res_li) * f.thorns_lightning / 100 : 0;
  const std::int64_t v =
      add_sat(add_sat(lightning, mul_sat(dealt, f.thorns_percent) / 100), f.thorns_damage);
  return v >= 1 && take_returned(game, monster, v, 0, 0, step.tick);
}

void push_id(std::vector<std::int32_t>& list, std::int32_t id) { list.push_back(id); }

// The melee hit on the target; true when returned damage killed the monster.
bool melee_hit(const EventStep& step, const rules::Skill* s, bool has_sequence) {
  const GameData& game = *step.game;
  Monster& monster = *step.monster;
  Foe& target = *step.target;
  const std::int32_t level = monster_skill_level(game, monster, monster.skill);
  if (monster.leaping) monster.seq_event_done = true;
  const MonsterStats stats = melee_values(game, monster, s, has_sequence, step.attack_token, level);
  const std::int32_t dofunc = s != nullptr ? s->srvdofunc : 0;
  const rules::HitRoll hit = rules::monster_attack_result(
      target.fighter, target.level, static_cast<std::uint8_t>(target.attack_kind()), stats, false,
      monster.rng, false, dofunc == 67, false, target.rng, nullptr);
  const bool landed = hit.landed != 0;
  if (dofunc == 109 && landed) {
    monster.charge_skill = monster.skill;
    monster.charge_count = std::min(level, clamp32(std::int64_t{monster.charge_count} + 1));
    monster.charge_end = tick_after_frames(
        step.tick, std::max(1, skill_calc(game, monster, *s, s->auralencalc, level)));
  }
  target.receive_hit(hit, monster.id);
  if (landed) {
    const MonStatsRow* row = class_row(game, monster.class_id);
    target.set_hit_value(row != nullptr ? row->hit_class : 0);
    monster.hit_side_effects(target, 0);
    if (dofunc == 150) {
      if ((s->result_flags & 8) != 0) {
        target.knock_back_from = spot_from_fixed(monster.motion.x, monster.motion.y);
      }
      target.knock_back_value =
          std::max(target.knock_back_value, skill_calc(game, monster, *s, s->calc[1], level));
    }
    if (monster.on_hit_max > 0) {
      // 16.16 values: the shifts wrap in unsigned 32 bits as the game's words do.
      const std::uint32_t low = static_cast<std::uint32_t>(monster.on_hit_min) << 16;
      std::uint32_t burn = low;
      if (monster.on_hit_max > monster.on_hit_min) {
        const std::uint32_t span = (static_cast<std::uint32_t>(monster.on_hit_max) -
                                    static_cast<std::uint32_t>(monster.on_hit_min))
                                   << 16;
        burn += step.fight_rng->below(static_cast<std::int32_t>(span));
      }
      target.drain_total += burn;
    }
    monster_mod_on_hit(game, monster, step.foes, {target.x, target.y});
  }
  push_id(target.attackers, monster.id);
  if (landed) {
    push_id(target.hitters, monster.id);
    if (hit.total_damage > 0 || hit.total_256 > 0) push_id(target.damaged, monster.id);
    return returned_damage(step, hit);
  }
  return false;
}

}  // namespace

namespace {

// The first slot naming the skill decides; a missing or empty sequence there is none.
const std::vector<SequenceFrame>* find_skill_sequence(const GameData& game, const MonStatsRow& row,
                                                      std::int32_t skill) {
  if (skill < 0) return nullptr;
  for (std::size_t slot = 0; slot < row.skill.size(); ++slot) {
    if (row.skill[slot].empty() || skill_id(game, row.skill[slot]) != skill) continue;
    const auto it = game.monster_sequences.find(row.skill_mode[slot]);
    if (it == game.monster_sequences.end() || it->second.empty()) return nullptr;
    return &it->second;
  }
  return nullptr;
}

}  // namespace

std::span<const SequenceFrame> skill_sequence(const GameData& game, const MonStatsRow& row,
                                              std::int32_t skill) {
  const std::vector<SequenceFrame>* frames = find_skill_sequence(game, row, skill);
  return frames != nullptr ? std::span<const SequenceFrame>(*frames)
                           : std::span<const SequenceFrame>();
}

const std::vector<SequenceFrame>* current_skill_sequence(const GameData& game,
                                                         const Monster& monster) {
  if (current_skill(game, monster) == nullptr) return nullptr;
  const MonStatsRow* row = class_row(game, monster.class_id);
  if (row == nullptr) return nullptr;
  const std::vector<SequenceFrame>* frames = find_skill_sequence(game, *row, monster.skill);
  if (frames == nullptr || frames->front().mode == "WL") return nullptr;
  return frames;
}

bool current_skill_is(const GameData& game, const Monster& monster, std::string_view name) {
  const std::int32_t id = skill_id(game, name);
  return id >= 0 && monster.skill == id && current_skill_sequence(game, monster) != nullptr;
}

std::int32_t count_attack_events(const GameData& game, Monster& monster, bool frozen,
                                 std::uint32_t tick) {
  std::int32_t n = 0;
  if (const std::vector<SequenceFrame>* frames = current_skill_sequence(game, monster)) {
    n = sequence_events(game, monster, *frames, tick);
  } else if (!monster.action_done &&
             (monster.action_tick || mode_has_action_frame(game, monster, monster.mode))) {
    const std::uint32_t due =
        monster.action_tick
            ? *monster.action_tick
            : monster.motion.mode_start_tick + action_frame_delay(game, monster, monster.mode);
    if (tick >= due) {
      monster.action_done = true;
      n = 1;
    }
  }
  return frozen ? 0 : n;
}

bool run_attack_event(const EventStep& step) {
  const GameData& game = *step.game;
  Monster& monster = *step.monster;
  const rules::Skill* s = current_skill(game, monster);
  const bool has_skill = s != nullptr;
  const MonStatsRow* row = class_row(game, monster.class_id);

  if (row != nullptr) {
    const std::string& name = attack_missile_name(*row, monster.mode, has_skill);
    const bool mode_fires =
        step.melee || monster.mode == "SC" || (monster.mode == "S1" && !has_skill);
    const auto found = name.empty() ? game.missiles.end() : game.missiles.find(name);
    if (mode_fires && found != game.missiles.end() &&
        (!has_skill || current_skill_is(game, monster, "Quick Strike"))) {
      launch_attack_missile(step, found->second, has_skill);
      return false;
    }
  }
  if (monster_skill_event(step)) return false;
  if (has_skill && monster.skill == skill_id(game, "SpiderLay")) {
    monster.slowed_until = step.tick + kSpiderLayMs;
    return false;
  }
  if (step.melee && step.target != nullptr && step.target->alive && step.target->can_be_attacked &&
      step.distance <= kMeleeReach) {
    return melee_hit(step, s, current_skill_sequence(game, monster) != nullptr);
  }
  return false;
}

bool monster_attack_events(const EventStep& step) {
  const std::int32_t n = count_attack_events(*step.game, *step.monster, step.frozen, step.tick);
  for (std::int32_t i = 0; i < n; ++i) {
    if (run_attack_event(step)) return true;
  }
  return false;
}

}  // namespace krv::game
