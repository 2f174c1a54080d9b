#include "game/thinks/monster_frame.hpp"

#include "game/thinks/internal/monster_think.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

#include "game/data/cof.hpp"
#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/direct_walks.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/special_actions.hpp"
#include "game/monsters/target_helpers.hpp"
#include "game/monsters/terror_think.hpp"
#include "game/monsters/think_context.hpp"
#include "game/monsters/think_executor.hpp"
#include "game/monsters/think_helpers.hpp"
#include "game/monsters/think_mode.hpp"
#include "game/monsters/unit_points.hpp"
#include "game/monsters/walk_helpers.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/thinks/built_in_thinks.hpp"
#include "game/thinks/hook_tables.hpp"
#include "game/thinks/think_registry.hpp"

namespace krv::game {

namespace {

constexpr std::uint32_t kFrameMs = 40;
constexpr float kWalkEndReach = 1.4000001f;
constexpr std::int32_t kFirstSightRange = 20;
constexpr std::int32_t kFirstSightFrames = 20;
constexpr std::int32_t kDoorWaitFrames = 5;
constexpr std::int32_t kNearerFoeStart = 49;
constexpr std::uint32_t kCloneFirstDecision = 600;
constexpr std::int32_t kLeaderRange = 19;
constexpr std::int32_t kLeaderWalkReason = 7;
constexpr std::int32_t kLeaderWalkKind = 40;
constexpr std::int32_t kFleeMask = 0xC09;
constexpr std::uint16_t kWanderBlockMask = 64;
constexpr std::int32_t kFirstSightLine = 250;
constexpr std::int32_t kMummyClass = 229;

std::int32_t sat32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

bool cof_has_frames(const GameData& data, const Monster& m, std::string_view mode) {
  return cof_frame_field(unit_cof(data, m.graphics, mode)) > 0;
}

bool just_hit(const Monster& m) { return m.revive_mode == "GH" || m.revive_mode == "hit"; }

// The side rule of the nearer-foe search: side 0 and side 2 skip foes of their own side.
bool same_side(const Monster& m, const Foe& f) {
  const std::int32_t side = f.monster != nullptr ? f.monster->side : 2;
  if (m.side == 0) return side == 0;
  if (m.side == 2) return side == 2;
  return false;
}

bool foe_cursed(const GameData& data, const Foe& f) {
  for (const std::string_view name : f.state_names) {
    const auto it = data.states.find(std::string(name));
    if (it != data.states.end() && it->second.curse) return true;
  }
  return false;
}

// A float just past v towards the next representable value until floor(5 x v) is s.
float settle_on_subtile(float v, std::int32_t s) {
  for (int i = 0; i < 64 && subtile_of_tile(v) != s; ++i)
    v = std::nextafter(v, subtile_of_tile(v) < s ? INFINITY : -INFINITY);
  return v;
}

bool in_span(std::int32_t index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// The state of one decision: its working values, with the context the hooks and the executor
// see pointing into it.
struct Decision {
  Decision(const GameData& game, const Level& lvl, Monster& m, std::span<Foe> f,
           std::span<Monster> all, const Crowd& units, std::uint32_t now, const MonStatsRow& r,
           const MonStatsRow::Difficulty& b)
      : data(game), level(lvl), monster(m), foes(f), monsters(all), crowd(units), tick(now), row(r),
        block(b) {}

  const GameData& data;
  const Level& level;
  Monster& monster;
  std::span<Foe> foes;
  std::span<Monster> monsters;
  const Crowd& crowd;
  std::uint32_t tick;
  const MonStatsRow& row;
  const MonStatsRow::Difficulty& block;

  std::int32_t own_x = 0;
  std::int32_t own_y = 0;
  Foe* target = nullptr;
  std::int32_t distance = 0;
  bool has_real_target = false;
  std::int32_t target_x = 0;
  std::int32_t target_y = 0;
  float target_dx = 0.0f;
  float target_dy = 0.0f;
  rules::Think decided = rules::make_think(rules::ThinkAction::idle);
  Foe* second = nullptr;
  std::int32_t picked2 = -1;
  std::int32_t picked = -1;
  std::int32_t skill_unit = -1;
  std::int32_t tag_unit = -1;
  std::int32_t skill_x = 0;
  std::int32_t skill_y = 0;
  std::vector<std::int32_t> unit_list;
  bool rally = false;
  std::uint8_t flee_ref = 0;
  std::int32_t speed_bonus = 0;
  std::int32_t s1_frames = 0;
  Foe self_foe;
  std::vector<rules::ThinkEffect> effects;
  rules::PendingList pending;
  rules::ThinkIn in;
  ThinkContext ctx;

  float own_fx() const { return from_subtile_fixed(monster.motion.x); }
  float own_fy() const { return from_subtile_fixed(monster.motion.y); }

  void aim_at_target() {
    if (target == nullptr) return;
    target_x = subtile_of_tile(target->x);
    target_y = subtile_of_tile(target->y);
    target_dx = target->x - own_fx();
    target_dy = target->y - own_fy();
  }

  bool path_to(std::int32_t x, std::int32_t y) const {
    return has_path({own_x, own_y}, {x, y}, monster.path_limit,
                    WalkTest{&level, &crowd, &monster.motion});
  }

  bool flee(std::int32_t step, bool run) const;
  void fill_inputs(Spawning::LevelState* level_state);
  void pick_second_unit();
  void apply_effects(std::vector<Monster>* new_monsters, rules::Rng& summon_rng,
                     std::int32_t players, SpawnList* summon_entry);
};

bool Decision::flee(std::int32_t step, bool run) const {
  std::int32_t rx = target_x;
  std::int32_t ry = target_y;
  if (flee_ref == 2 && second != nullptr) {
    rx = subtile_of_tile(second->x);
    ry = subtile_of_tile(second->y);
  }
  const auto offset = [step](std::int32_t own, std::int32_t ref) {
    return own > ref ? step : (own < ref ? -step : 0);
  };
  const std::int32_t ox = offset(own_x, rx);
  const std::int32_t oy = offset(own_y, ry);
  const float px = static_cast<float>((static_cast<double>(own_x) + ox + 0.5) / 5.0);
  const float py = static_cast<float>((static_cast<double>(own_y) + oy + 0.5) / 5.0);
  if (level.collides_near(px, py, kFleeMask)) return false;
  const float fx = own_fx();
  const float fy = own_fy();
  const float d = std::hypot(px - fx, py - fy);
  const float part = std::min(0.2f, std::max(0.01f, d));
  const float scale = d > 0.0f ? part / d : 0.0f;
  if (level.collides_near(fx + (px - fx) * scale, fy + (py - fy) * scale, kFleeMask)) return false;
  return ctx.walk_by(ox, oy, run);
}

void Decision::pick_second_unit() {
  if (monster.locked_target != 0) {
    second = target;
    in.has_second_unit = second != nullptr;
    in.second_distance = distance;
    return;
  }
  const SecondUnits list = list_second_units(data, level, monster, foes, &crowd);
  const rules::NearestPair pair = rules::nearest_candidates(list.entries);
  TargetContext chooser{data, level, monster, foes, &crowd, SubtilePoint{own_x, own_y}};
  chooser.town = rules::is_town_level(level.id);
  std::int32_t d = rules::kLargestValue;
  const std::int32_t index = pick_target_candidate(list, pair, chooser, d);
  if (in_span(index, list.foes.size())) {
    second = list.foes[static_cast<std::size_t>(index)];
    in.has_second_unit = second != nullptr;
    in.second_distance = d;
  }
}

void Decision::fill_inputs(Spawning::LevelState* level_state) {
  in.aip = block.aip;
  in.distance = distance;
  in.difficulty = monster.difficulty;
  in.level_id = level.id;
  const std::int32_t target_size = target != nullptr ? target->size : 2;
  in.in_reach = has_real_target &&
                std::int64_t{rules::unit_distance(sat32(std::int64_t{target_x} - own_x),
                                                  sat32(std::int64_t{target_y} - own_y),
                                                  row.size_x, target_size)} <=
                    std::int64_t{row.melee_rng} + 1;
  in.in_reach_copy = in.in_reach;
  in.just_hit = just_hit(monster);
  in.life_percent =
      sat32(std::int64_t{monster.life} * 100 / std::max<std::int64_t>(1, monster.stats.life));
  in.life_percent_copy = in.life_percent;
  in.has_skill1 = !row.skill[0].empty();
  in.has_skill2 = !row.skill[1].empty();
  in.has_skill3 = !row.skill[2].empty();
  in.has_skill4 = !row.skill[3].empty();
  in.has_skill5 = !row.skill[4].empty();
  in.has_skill6 = !row.skill[5].empty();
  in.has_skill7 = !row.skill[6].empty();
  in.has_skill8 = !row.skill[7].empty();
  in.ai_var1 = &monster.ai_var1;
  in.ai_var2 = &monster.ai_var2;
  in.ai_var3 = &monster.ai_var3;
  in.ai_var4 = &monster.ai_var4;
  in.is_leader = !monsters.empty() && in_span(monster.leader, monsters.size()) &&
                 &monsters[static_cast<std::size_t>(monster.leader)] == &monster;
  for (const Monster& other : monsters) {
    if (&other == &monster || other.mode != "DT") continue;
    if (rules::approx_distance(
            std::int64_t{subtile_of_fixed(other.motion.x)} - own_x,
            std::int64_t{subtile_of_fixed(other.motion.y)} - own_y) < 15) {
      in.dying_near = true;
      break;
    }
  }
  in.rally = &rally;
  in.frame = static_cast<std::int32_t>(tick / kFrameMs);
  in.fits = monster_fits_at(data, level, &crowd, monster.class_id, own_x, own_y, false);
  in.home_distance = rules::approx_distance(std::int64_t{subtile_of_tile(monster.home_x)} - own_x,
                                            std::int64_t{subtile_of_tile(monster.home_y)} - own_y);
  in.target_dx = sat32(std::int64_t{target_x} - own_x);
  in.target_dy = sat32(std::int64_t{target_y} - own_y);
  in.speed_bonus = &speed_bonus;
  if (target != nullptr) {
    in.target_life_percent = target->life_percent;
    in.target_fire_resist = std::max(-100, target->fighter.resist[0]);
    in.target_cold_resist = std::max(-100, target->fighter.resist[2]);
    in.target_cursed = foe_cursed(data, *target);
    in.target_max_life = target->max_life;
    in.target_max_mana = target->max_mana;
  }
  in.laying = tick < monster.lay_until;
  in.velocity = row.velocity;
  in.run = row.run;
  in.aidel = block.aidel == 0 ? 15 : block.aidel;
  in.life_regen = monster.life_regen;
  pick_second_unit();
  in.armed = monster.armed_skill != 0;
  in.flee_selector = &flee_ref;
  in.pending = &pending;
  in.effects = &effects;
  in.own_x = own_x;
  in.own_y = own_y;
  in.target_x = target_x;
  in.target_y = target_y;
  const GameData* game = &data;
  const Level* lvl = &level;
  const Crowd* units = &crowd;
  const Monster* self = &monster;
  in.room_spot = [game, lvl, units, level_state, self]() -> std::optional<rules::IntPair> {
    const auto spot = room_spot_for_monster(*game, *lvl, *units, level_state, *self);
    if (!spot) return std::nullopt;
    return rules::IntPair{spot->x, spot->y};
  };
  in.mode_nu = monster.mode == "NU";
  in.dying = monster.mode == "DT" || monster.mode == "DD";
  in.town = rules::is_town_level(level.id);
  in.skill_level_step = rules::add_difficulty_step(row.skill_level[0], monster.difficulty);
  in.ai_var4_is_1 = monster.ai_var4 == 1;
  in.timed_skill_on = monster.timed_skill_on;
  in.has_real_target = has_real_target;
  in.clear_line = !straight_line_blocked(own_x, own_y, row.size_x, target_x, target_y,
                                         target_size, level);
  if (const auto it = data.missiles.find(row.miss_s1); it != data.missiles.end())
    in.missile_range = it->second.range;
  for (const Foe& f : foes) {
    if (!f.alive) continue;
    const std::int64_t dx = std::int64_t{subtile_of_tile(f.x)} - own_x;
    const std::int64_t dy = std::int64_t{subtile_of_tile(f.y)} - own_y;
    // Both squares stay below 2^63 for any pair of int32 sub-tiles.
    if (static_cast<std::uint64_t>(dx * dx) + static_cast<std::uint64_t>(dy * dy) <= 1024u) {
      in.foe_near = true;
      break;
    }
  }
  in.path_clear = path_to(target_x, target_y);
  if (const std::int32_t s1 = skill_id(data, row.skill[0]); s1 >= 0) {
    if (const rules::Skill* skill = data.skills.get(s1)) in.skill1_param = skill->param[0];
  }
}

void Decision::apply_effects(std::vector<Monster>* new_monsters, rules::Rng& summon_rng,
                             std::int32_t players, SpawnList* summon_entry) {
  monster.speed_bonus = speed_bonus;
  const std::size_t self_index = static_cast<std::size_t>(&monster - monsters.data());
  const bool indexed = !monsters.empty() && &monster >= monsters.data() &&
                       &monster < monsters.data() + monsters.size();
  for (const rules::ThinkEffect& e : effects) {
    switch (e.kind) {
      case 0:
        if (e.a == 90 || e.a == 91) {
          const std::uint8_t bit = e.a == 90 ? 1 : 2;
          monster.flag_bits = static_cast<std::uint8_t>(e.b != 0 ? (monster.flag_bits | bit)
                                                                 : (monster.flag_bits & ~bit));
        } else if (e.a == 12 && e.b == 0) {
          monster.timed_skill_on = false;
        }
        break;
      case 1:
        rules::add_overlay(monster.overlays, e.a, tick);
        break;
      case 2:
        if (e.a == 74) monster.life_regen = e.b;
        break;
      case 3:
        if (!indexed) break;
        if (e.a == 1 || (e.a == 14 && in_span(picked2, monsters.size()))) {
          for (Monster& other : monsters) {
            if (&other == &monster || !other.alive()) continue;
            if (other.leader < 0 || static_cast<std::size_t>(other.leader) != self_index) continue;
            other.ai_var4 = e.a;
            if (e.a == 14)
              other.call_unit_id =
                  static_cast<std::uint32_t>(monsters[static_cast<std::size_t>(picked2)].id);
          }
        }
        break;
      case 4:
        monster.ai_var4 = 0;
        break;
      case 6:
        if (e.a >= 0 && e.a < 8) {
          monster.armed_skill = skill_id(data, row.skill[static_cast<std::size_t>(e.a)]);
        } else {
          monster.armed_skill = -1;
        }
        monster.armed_skill_level = std::max(1, in.aip[0]);
        break;
      case 7: {
        const float x = settle_on_subtile(own_fx(), subtile_of_fixed(monster.motion.x));
        const float y = settle_on_subtile(own_fy(), subtile_of_fixed(monster.motion.y));
        const LevelPoint free = level.nearest_free_spot(x, y);
        monster.motion.x = to_subtile_fixed(free.x);
        monster.motion.y = to_subtile_fixed(free.y);
        monster.burrowed = false;
        monster.motion.shape.shape_kind = 1;
        monster.motion.shape.collision_mask = 0x3C01;
        break;
      }
      case 8:
        monster.burrowed = true;
        monster.motion.shape.shape_kind = 5;
        monster.motion.shape.collision_mask = 0;
        break;
      case 9: {
        const std::int32_t kept = monster.ai_var3;
        set_think_mode(data, monster, e.a);
        if (e.b != 0) monster.ai_var3 = kept;
        break;
      }
      case 10:
        monster.locked_target = 0;
        break;
      case 11: {
        const std::int32_t i = e.a / 4;
        if (!in_span(i, unit_list.size())) break;
        const std::int32_t target_index = unit_list[static_cast<std::size_t>(i)];
        if (!in_span(target_index, monsters.size())) break;
        Monster& other = monsters[static_cast<std::size_t>(target_index)];
        const std::int32_t which = e.a % 4;
        (which == 1 ? other.ai_var1 : (which == 2 ? other.ai_var2 : other.ai_var3)) = e.b;
        break;
      }
      case 12:
        if (target != nullptr) target->mark = e.b;
        break;
      case 13:
        monster.mummy_flag = true;
        break;
      case 14:
        monster.anchor_set = true;
        monster.anchor_x = e.a;
        monster.anchor_y = e.b;
        break;
      case 15:
        if (in_span(tag_unit, monsters.size()))
          monsters[static_cast<std::size_t>(tag_unit)].ai_var1 = monster.id;
        break;
      case 17: {
        if (new_monsters == nullptr) break;
        const bool clone_lives = std::any_of(monsters.begin(), monsters.end(), [&](const Monster& m) {
          return is_live_crab_clone(data, m);
        });
        if (clone_lives) break;
        const std::int32_t x = target != nullptr ? target_x : own_x;
        const std::int32_t y = target != nullptr ? target_y : own_y;
        std::int32_t heroes = 0;
        for (const Foe& f : foes)
          if (!f.pet && f.monster == nullptr) ++heroes;
        std::optional<Monster> clone = summon_rovo_clone(data, level, monster, x, y, summon_rng,
                                                         std::max(players, heroes), summon_entry);
        if (!clone) break;
        clone->next_action_tick = tick + kCloneFirstDecision;
        new_monsters->push_back(std::move(*clone));
        monster.ai_var2 = sat32(std::int64_t{monster.ai_var2} + 1);
        break;
      }
      case 18:
        s1_frames = e.a;
        break;
      default:
        break;
    }
  }
}

}  // namespace

bool think(const GameData& data, const Level& level, Monster& monster, std::span<Foe> foes,
           rules::Rng& rng, std::uint32_t tick, std::int32_t walk_speed, std::int32_t run_speed,
           const Crowd& crowd, std::span<Monster> monsters, RoomMemory* room_memory,
           const DoorHook* door_callback, std::vector<Monster>* new_monsters,
           Spawning::LevelState* level_state, std::int32_t players, Spawning* spawning) {
  // 1. Summons draw from the spawning state when there is one.
  rules::Rng& summon_rng = spawning != nullptr ? spawning->rng : rng;
  SpawnList* summon_entry = spawning != nullptr && in_span(level.id, spawning->spawn_lists.size())
                                ? &spawning->spawn_lists[static_cast<std::size_t>(level.id)]
                                : nullptr;
  // 2. Whether anything decides for this monster.
  const MonStatsRow* row_ptr = class_row(data, monster.class_id);
  if (row_ptr == nullptr) return false;
  const MonStatsRow& row = *row_ptr;
  const bool built_in = monster.think_mode == 10 || monster.think_mode == 11;
  if (!built_in && !rules::has_think(row.ai)) return false;
  // 3. Hooks and the decision's context.
  const rules::AiHooks* hooks = rules::ai_hooks_for(row.ai);
  const bool can_run = cof_has_frames(data, monster, "RN");
  Decision d(data, level, monster, foes, monsters, crowd, tick, row,
             row.difficulty[static_cast<std::size_t>(std::clamp(monster.difficulty, 0, 2))]);
  d.own_x = subtile_of_fixed(monster.motion.x);
  d.own_y = subtile_of_fixed(monster.motion.y);
  ThinkContext& ctx = d.ctx;
  ctx.data = &data;
  ctx.level = &level;
  ctx.monster = &monster;
  ctx.row = &row;
  ctx.block = &d.block;
  ctx.foes = foes;
  ctx.monsters = monsters;
  ctx.crowd = &crowd;
  ctx.level_state = level_state;
  ctx.tick = tick;
  ctx.rng = &rng;
  ctx.can_run = can_run ? 1 : 0;
  ctx.frame = static_cast<std::int32_t>(tick / kFrameMs);
  const bool indexed = !monsters.empty() && &monster >= monsters.data() &&
                       &monster < monsters.data() + monsters.size();
  ctx.self_index = indexed ? static_cast<std::size_t>(&monster - monsters.data()) : monsters.size();
  ctx.motion = &monster.motion;
  ctx.input = &d.in;
  ctx.own_x = &d.own_x;
  ctx.own_y = &d.own_y;
  ctx.target = &d.target;
  ctx.distance = &d.distance;
  ctx.has_target = &d.has_real_target;
  ctx.target_x = &d.target_x;
  ctx.target_y = &d.target_y;
  ctx.target_dx = &d.target_dx;
  ctx.target_dy = &d.target_dy;
  ctx.think = &d.decided;
  ctx.second = &d.second;
  ctx.picked2 = &d.picked2;
  ctx.picked = &d.picked;
  ctx.skill_unit = &d.skill_unit;
  ctx.tag_unit = &d.tag_unit;
  ctx.skill_x = &d.skill_x;
  ctx.skill_y = &d.skill_y;
  ctx.unit_list = &d.unit_list;
  ctx.spawning = spawning;

  // 4. A walk goes on until it is over; its end decides at once.
  bool walk_ended = false;
  if (monster.mode == "WL" || monster.mode == "RN") {
    Foe* walk_foe = nullptr;
    if (in_span(monster.action_foe, foes.size()) &&
        foes[static_cast<std::size_t>(monster.action_foe)].alive)
      walk_foe = &foes[static_cast<std::size_t>(monster.action_foe)];
    const std::int32_t speed = monster.mode == "RN" ? run_speed : walk_speed;
    if (walk_path_step(level, monster, monster.walk_to_point ? nullptr : walk_foe,
                       monster.walk_to_point, row.size_x, speed, &crowd))
      return true;
    set_mode(data, monster, "NU", tick);
    monster.walk_to_point = false;
    const std::int32_t attack = monster.pending_attack;
    monster.pending_attack = -1;
    if (attack >= 0 && walk_foe != nullptr) {
      const float dx = walk_foe->x - d.own_fx();
      const float dy = walk_foe->y - d.own_fy();
      if (std::hypot(dx, dy) <= kWalkEndReach) {
        start_skill_attack(data, monster, TileSpot{walk_foe->x, walk_foe->y}, attack, tick);
        return true;
      }
    }
    walk_ended = true;
    // The walk may have moved the monster.
    d.own_x = subtile_of_fixed(monster.motion.x);
    d.own_y = subtile_of_fixed(monster.motion.y);
  }
  // 5. Decision time.
  if (!walk_ended && tick < monster.next_action_tick) return true;
  monster.last_action_tick = tick;
  // 6. Doors.
  if (row.opendoors && on_door_cell(level, monster.motion, row.velocity != 0) &&
      door_callback != nullptr && *door_callback && (*door_callback)(monster, tick)) {
    ctx.idle(kDoorWaitFrames);
    return true;
  }
  // 7. A minion keeps near its leader.
  if (monster.rank == MonsterRank::kMinion && !monster.leader_lost &&
      in_span(monster.leader, monsters.size())) {
    Monster& leader = monsters[static_cast<std::size_t>(monster.leader)];
    if (&leader != &monster && leader.rank != MonsterRank::kNormal &&
        leader.rank != MonsterRank::kMinion) {
      const std::int32_t lx = subtile_of_fixed(leader.motion.x);
      const std::int32_t ly = subtile_of_fixed(leader.motion.y);
      const std::int32_t g = rules::gap_distance(std::int64_t{lx} - d.own_x,
                                                 std::int64_t{ly} - d.own_y, row.size_x);
      rules::FollowFlags flags;
      rules::think_flags(flags, 0, true, row.m_wl, true, !leader.alive(), g, false);
      if (flags.lose != 0) monster.leader_lost = true;
      if (flags.walk != 0) {
        const SubtilePoint p = rules::random_point_near(monster.rng, lx, ly, kLeaderRange);
        monster.motion.wander_x = static_cast<float>((static_cast<double>(p.x) + 0.5) / 5.0);
        monster.motion.wander_y = static_cast<float>((static_cast<double>(p.y) + 0.5) / 5.0);
        monster.walk_reason = kLeaderWalkReason;
        ctx.walk_to(false, nullptr, false, kLeaderWalkKind);
      }
      if (flags.act != 0) return true;
    }
  }
  // 8. The target.
  if (row.ai == "ReanimatedHorde") monster.hidden_flag = false;
  const TargetChoice choice = choose_target(data, level, monster, foes, room_memory, &crowd);
  d.target = choice.target;
  d.distance = choice.distance;
  monster.has_target = d.target != nullptr;
  if (hooks != nullptr && hooks->after_target != nullptr) hooks->after_target(ctx);
  const auto foe_index = [&](const Foe* f) -> std::int32_t {
    if (f == nullptr || foes.empty() || f < foes.data() || f >= foes.data() + foes.size())
      return -1;
    return static_cast<std::int32_t>(f - foes.data());
  };
  monster.target_foe = foe_index(d.target);
  if (hooks != nullptr && hooks->decide != nullptr) return hooks->decide(ctx);
  d.self_foe.x = d.own_fx();
  d.self_foe.y = d.own_fy();
  d.self_foe.alive = false;
  if (d.target == nullptr) {
    monster.action_foe = -1;
    if (hooks != nullptr && hooks->continue_without_target) {
      d.target = &d.self_foe;
      d.distance = choice.fallback_distance;
    } else {
      UnitShape probe = monster.motion.shape;
      probe.collision_mask = kWanderBlockMask;
      const rules::NamedAiWait wait = rules::named_ai_wait(
          row.ai, cof_has_frames(data, monster, "WL"), just_hit(monster),
          walkable(level, d.own_fx(), d.own_fy(), probe), choice.fallback_distance);
      if (wait.walk) {
        const rules::Think w = rules::random_walk(monster.rng, 5);
        ctx.walk_by(w.x, w.y, false);
      } else if (wait.schedule) {
        monster.next_action_tick =
            tick + static_cast<std::uint32_t>(wait.frames) * kFrameMs;
      } else {
        ctx.idle(wait.frames);
      }
      if (hooks == nullptr || !hooks->continue_after_wander) return true;
      d.target = &d.self_foe;
      d.distance = choice.fallback_distance;
    }
  }
  d.has_real_target = d.target != &d.self_foe;
  // 9. First sight and teleport.
  if (d.has_real_target) {
    const bool special = (monster.rank != MonsterRank::kNormal &&
                          monster.rank != MonsterRank::kMinion) ||
                         row.boss ||
                         monster.class_id == monster_index_entry(data, kFirstSightLine);
    if (special && d.distance < kFirstSightRange && !d.target->pet &&
        d.target->monster == nullptr && !monster.first_sight) {
      monster.first_sight = true;
      monster.first_sight_sound = true;
      ctx.idle(kFirstSightFrames);
      return true;
    }
    if (monster_teleport(data, level, monster, d.distance, crowd, level_state, tick)) return true;
  }
  // 10. A melee walker that finds no way looks for a nearer foe it can reach.
  d.aim_at_target();
  const std::int32_t spc_walk = in_span(level.id, data.level_monsters.size())
                                    ? data.level_monsters[static_cast<std::size_t>(level.id)].mon_spc_walk
                                    : 0;
  if (d.has_real_target && row.is_melee && cof_has_frames(data, monster, "WL") && spc_walk > 0 &&
      d.distance > spc_walk && !d.path_to(d.target_x, d.target_y)) {
    Foe* best = nullptr;
    std::int32_t best_gap = kNearerFoeStart;
    for (Foe& f : foes) {
      if (&f == d.target || !f.alive || f.monster == &monster || f.threat < 2 ||
          same_side(monster, f))
        continue;
      const std::int32_t fx = subtile_of_tile(f.x);
      const std::int32_t fy = subtile_of_tile(f.y);
      const std::int32_t g = rules::gap_distance(std::int64_t{fx} - d.own_x,
                                                 std::int64_t{fy} - d.own_y, row.size_x);
      if (g < best_gap && d.path_to(fx, fy)) {
        best = &f;
        best_gap = g;
      }
    }
    if (best == nullptr) {
      const rules::Think w = rules::random_walk(monster.rng, 4);
      ctx.walk_by(w.x, w.y, false);
      return true;
    }
    d.target = best;
    d.distance = best_gap;
    d.aim_at_target();
  }
  // 11. A hook may decide on its own.
  if (hooks != nullptr && hooks->think_override != nullptr) return hooks->think_override(ctx);
  // 12. The think's inputs.
  d.aim_at_target();
  d.fill_inputs(level_state);
  // 13.
  if (hooks != nullptr && hooks->adjust_inputs != nullptr) hooks->adjust_inputs(ctx);
  // 14. The Think.
  const rules::FleeHook flee = [&d](std::int32_t step, bool run) { return d.flee(step, run); };
  if (built_in) {
    d.in.can_attack = !row.interact && cof_has_frames(data, monster, "A1");
    d.in.can_run = can_run;
    d.in.terrified = monster.terrorized;
    d.decided = monster.think_mode == 10 ? rules::idle_or_wander(d.in, monster.rng)
                                         : rules::follower_think(d.in, monster.rng, flee);
  } else if (monster.special_think) {
    std::int32_t slot = 0;
    d.in.mode_s4 = monster.mode == "S4";
    d.in.special_slot = &slot;
    d.decided = rules::special_think_choice(row.ai, d.in);
  } else if (monster.think_mode == 16) {
    d.decided = rules::think_by_name("ImpRide", d.in, monster.rng, &flee);
  } else if (monster.think_mode == 13) {
    const std::int32_t own_room = room_index_at(level, d.own_fx(), d.own_fy());
    const std::int32_t home_room = room_index_at(level, monster.home_x, monster.home_y);
    const std::int32_t target_room =
        d.target != nullptr ? room_index_at(level, d.target->x, d.target->y) : -1;
    const rules::MargravineIn where{own_room != home_room, target_room != home_room,
                                    d.own_x == subtile_of_tile(monster.home_x) &&
                                        d.own_y == subtile_of_tile(monster.home_y),
                                    false};
    std::vector<rules::IntPair> route;
    route.reserve(monster.route.size());
    for (const SubtilePoint& p : monster.route) route.emplace_back(p.x, p.y);
    d.decided = rules::margravine_think(d.in, where, route, monster.rng);
  } else {
    d.decided = rules::think_by_name(row.ai, d.in, monster.rng, &flee);
    const auto action = static_cast<rules::ThinkAction>(d.decided.action);
    if (monster.class_id == kMummyClass && row.ai == "GreaterMummy" &&
        action != rules::ThinkAction::attack1 && action != rules::ThinkAction::attack2)
      monster.mummy_flag = true;
  }
  // 15. Effects.
  d.apply_effects(new_monsters, summon_rng, players, summon_entry);
  // 16.
  DecisionContext decision;
  decision.context = &ctx;
  decision.hooks = hooks;
  decision.pending = &d.pending;
  decision.new_monsters = new_monsters;
  decision.spawn_rng = &summon_rng;
  decision.spawn_list = summon_entry;
  decision.players = players;
  decision.retarget_from_think();
  // 17. The aimed monster.
  const auto monster_at = [&](std::int32_t i) -> Monster* {
    return in_span(i, monsters.size()) ? &monsters[static_cast<std::size_t>(i)] : nullptr;
  };
  if (d.decided.unit == 3) {
    decision.target_monster = d.picked >= 0 ? monster_at(d.picked) : monster_at(d.picked2);
  } else if (d.decided.unit == 4) {
    decision.target_monster = monster_at(d.skill_unit);
  }
  // 18. Rally.
  if (d.rally && monster.leader >= 0) {
    for (Monster& other : monsters)
      if (other.alive() && other.leader == monster.leader) other.ai_var4 = 1;
  }
  // 19.
  const bool result = execute_think(decision);
  // 20. S1 hold.
  if (result && d.s1_frames > 0 && monster.mode == "S1") {
    monster.s1_hold_until = tick + static_cast<std::uint32_t>(d.s1_frames) * kFrameMs;
    monster.s1_hold = true;
    if (!monster.s1_started) {
      monster.s1_started = true;
      monster.s1_count = 0;
      monster.s1_start = tick;
    }
  }
  // 21. The next decision.
  apply_think_delays(monster, d.decided, tick);
  return result;
}

bool monster_update(const GameData& game, Level& level, Monster& monster, std::span<Foe> foes,
                    rules::Rng& rng, std::uint32_t tick, float time_scale, const Crowd& crowd,
                    std::vector<Missile>& missiles, std::span<Monster> monsters,
                    std::vector<Monster>* new_monsters, RoomMemory* region_states,
                    const DoorHook* door_hook, Spawning::LevelState* room_states,
                    std::int32_t players, Spawning* spawning) {
  (void)game, (void)level, (void)monster, (void)foes, (void)rng, (void)tick, (void)time_scale;
  (void)crowd, (void)missiles, (void)monsters, (void)new_monsters, (void)region_states;
  (void)door_hook, (void)room_states, (void)players, (void)spawning;
  return false;
}

}  // namespace krv::game
