#include "game/thinks/monster_frame.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string_view>

#include "game/data/cof.hpp"
#include "game/data/distances.hpp"
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/attack_events.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/direct_walks.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_damage.hpp"
#include "game/monsters/monster_sequences.hpp"
#include "game/monsters/rules_helpers.hpp"
#include "game/monsters/special_actions.hpp"
#include "game/monsters/target_helpers.hpp"
#include "game/monsters/terror_think.hpp"
#include "game/monsters/think_context.hpp"
#include "game/monsters/think_executor.hpp"
#include "game/monsters/think_helpers.hpp"
#include "game/monsters/think_mode.hpp"
#include "game/monsters/unit_points.hpp"
#include "game/monsters/walk_helpers.hpp"
#include "game/thinks/built_in_thinks.hpp"
#include "game/thinks/hook_tables.hpp"
#include "game/thinks/internal/monster_think.hpp"
#include "game/thinks/think_registry.hpp"

namespace krv::game {

namespace {

constexpr std::uint32_t kDecisionFrameMs = 40;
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
      : data(game),
        level(lvl),
        monster(m),
        foes(f),
        monsters(all),
        crowd(units),
        tick(now),
        row(r),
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
                                                  sat32(std::int64_t{target_y} - own_y), row.size_x,
                                                  target_size)} <= std::int64_t{row.melee_rng} + 1;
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
    if (rules::approx_distance(std::int64_t{subtile_of_fixed(other.motion.x)} - own_x,
                               std::int64_t{subtile_of_fixed(other.motion.y)} - own_y) < 15) {
      in.dying_near = true;
      break;
    }
  }
  in.rally = &rally;
  in.frame = static_cast<std::int32_t>(tick / kDecisionFrameMs);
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
  in.clear_line =
      !straight_line_blocked(own_x, own_y, row.size_x, target_x, target_y, target_size, level);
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

}  // namespace

std::int32_t apply_think_effects(const GameData& data, const Level& level, Monster& monster,
                                 std::span<const rules::ThinkEffect> effects,
                                 const EffectScope& scope, std::uint32_t tick) {
  const std::span<Monster> monsters = scope.monsters;
  const std::span<Foe> foes = scope.foes;
  const MonStatsRow* row_ptr = class_row(data, monster.class_id);
  std::int32_t s1_frames = 0;
  const bool indexed = !monsters.empty() && &monster >= monsters.data() &&
                       &monster < monsters.data() + monsters.size();
  const std::size_t self_index =
      indexed ? static_cast<std::size_t>(&monster - monsters.data()) : monsters.size();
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
        if (e.a == 1 || (e.a == 14 && in_span(scope.picked2, monsters.size()))) {
          for (Monster& other : monsters) {
            if (&other == &monster || !other.alive()) continue;
            if (other.leader < 0 || static_cast<std::size_t>(other.leader) != self_index) continue;
            other.ai_var4 = e.a;
            if (e.a == 14)
              other.call_unit_id =
                  static_cast<std::uint32_t>(monsters[static_cast<std::size_t>(scope.picked2)].id);
          }
        }
        break;
      case 4:
        monster.ai_var4 = 0;
        break;
      case 6:
        if (e.a >= 0 && e.a < 8 && row_ptr != nullptr) {
          monster.armed_skill = skill_id(data, row_ptr->skill[static_cast<std::size_t>(e.a)]);
        } else {
          monster.armed_skill = -1;
        }
        monster.armed_skill_level = std::max(1, scope.aip1);
        break;
      case 7: {
        const float x = settle_on_subtile(from_subtile_fixed(monster.motion.x),
                                          subtile_of_fixed(monster.motion.x));
        const float y = settle_on_subtile(from_subtile_fixed(monster.motion.y),
                                          subtile_of_fixed(monster.motion.y));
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
        if (scope.unit_list == nullptr || !in_span(i, scope.unit_list->size())) break;
        const std::int32_t target_index = (*scope.unit_list)[static_cast<std::size_t>(i)];
        if (!in_span(target_index, monsters.size())) break;
        Monster& other = monsters[static_cast<std::size_t>(target_index)];
        const std::int32_t which = e.a % 4;
        (which == 1 ? other.ai_var1 : (which == 2 ? other.ai_var2 : other.ai_var3)) = e.b;
        break;
      }
      case 12:
        if (scope.target != nullptr) scope.target->mark = e.b;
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
        if (in_span(scope.tag_unit, monsters.size()))
          monsters[static_cast<std::size_t>(scope.tag_unit)].ai_var1 = monster.id;
        break;
      case 17: {
        if (scope.new_monsters == nullptr || scope.summon_rng == nullptr) break;
        const bool clone_lives =
            std::any_of(monsters.begin(), monsters.end(),
                        [&](const Monster& m) { return is_live_crab_clone(data, m); });
        if (clone_lives) break;
        const std::int32_t x =
            scope.target != nullptr ? scope.target_x : subtile_of_fixed(monster.motion.x);
        const std::int32_t y =
            scope.target != nullptr ? scope.target_y : subtile_of_fixed(monster.motion.y);
        std::int32_t heroes = 0;
        for (const Foe& f : foes)
          if (!f.pet && f.monster == nullptr) ++heroes;
        std::optional<Monster> clone =
            summon_rovo_clone(data, level, monster, x, y, *scope.summon_rng,
                              std::max(scope.players, heroes), scope.summon_entry);
        if (!clone) break;
        clone->next_action_tick = tick + kCloneFirstDecision;
        scope.new_monsters->push_back(std::move(*clone));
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
  return s1_frames;
}

rules::ThinkIn think_inputs(const GameData& data, const Level& level, Monster& monster,
                            std::span<Foe> foes, std::span<Monster> monsters, const Crowd& crowd,
                            std::uint32_t tick, Foe* target, std::int32_t distance,
                            Spawning::LevelState* level_state) {
  const MonStatsRow* row = class_row(data, monster.class_id);
  if (row == nullptr) return {};
  Decision d(data, level, monster, foes, monsters, crowd, tick, *row,
             row->difficulty[static_cast<std::size_t>(std::clamp(monster.difficulty, 0, 2))]);
  d.own_x = subtile_of_fixed(monster.motion.x);
  d.own_y = subtile_of_fixed(monster.motion.y);
  d.target = target;
  d.distance = distance;
  d.has_real_target = target != nullptr;
  d.aim_at_target();
  d.fill_inputs(level_state);
  rules::ThinkIn in = std::move(d.in);
  in.rally = nullptr;
  in.speed_bonus = nullptr;
  in.flee_selector = nullptr;
  in.pending = nullptr;
  in.effects = nullptr;
  return in;
}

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
  ctx.frame = static_cast<std::int32_t>(tick / kDecisionFrameMs);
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
      const std::int32_t g =
          rules::gap_distance(std::int64_t{lx} - d.own_x, std::int64_t{ly} - d.own_y, row.size_x);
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
            tick + static_cast<std::uint32_t>(wait.frames) * kDecisionFrameMs;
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
    const bool special =
        (monster.rank != MonsterRank::kNormal && monster.rank != MonsterRank::kMinion) ||
        row.boss || monster.class_id == monster_index_entry(data, kFirstSightLine);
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
  const std::int32_t spc_walk =
      in_span(level.id, data.level_monsters.size())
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
      const std::int32_t g =
          rules::gap_distance(std::int64_t{fx} - d.own_x, std::int64_t{fy} - d.own_y, row.size_x);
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
    const rules::MargravineIn where{
        own_room != home_room, target_room != home_room,
        d.own_x == subtile_of_tile(monster.home_x) && d.own_y == subtile_of_tile(monster.home_y),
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
  monster.speed_bonus = d.speed_bonus;
  EffectScope scope;
  scope.monsters = monsters;
  scope.foes = foes;
  scope.target = d.target;
  scope.target_x = d.target_x;
  scope.target_y = d.target_y;
  scope.picked2 = d.picked2;
  scope.tag_unit = d.tag_unit;
  scope.unit_list = &d.unit_list;
  scope.aip1 = d.in.aip[0];
  scope.new_monsters = new_monsters;
  scope.summon_rng = &summon_rng;
  scope.players = players;
  scope.summon_entry = summon_entry;
  d.s1_frames = apply_think_effects(data, level, monster, d.effects, scope, tick);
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
    monster.s1_hold_until = tick + static_cast<std::uint32_t>(d.s1_frames) * kDecisionFrameMs;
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

namespace {

constexpr std::uint32_t kFrameMs = 40;
constexpr std::uint32_t kNever = 0xFFFFFFFFu;
constexpr std::int32_t kSpeedBase = 75;
constexpr std::int32_t kSpeedFloor = 25;
constexpr std::int32_t kSlowPenalty = 100;
constexpr std::int32_t kDefaultDelay = 15;
constexpr std::uint32_t kStunStep = 120;
constexpr std::uint32_t kIdleStep = 8000;
constexpr std::uint32_t kDoorWait = 200;
constexpr float kMeleeReach = 1.1f;
constexpr float kA2Reach = 7.0f;
constexpr std::int32_t kSprayCast = 164;
constexpr std::int32_t kSlowKnockBack = 78;

std::uint32_t frames_ms(std::int64_t frames) {
  return static_cast<std::uint32_t>(frames) * kFrameMs;
}

bool reached(std::uint32_t tick, std::uint32_t at) { return tick >= at; }

// One frame update: the arguments and what the steps share.
class Frame {
 public:
  Frame(EventStep& step, Level& level, float time_scale, const Crowd& crowd,
        RoomMemory* region_states, const DoorHook* door_hook, Spawning* spawning)
      : s_(step),
        game_(*step.game),
        level_(level),
        m_(*step.monster),
        time_scale_(time_scale),
        crowd_(crowd),
        region_states_(region_states),
        door_hook_(door_hook),
        spawning_(spawning) {}

  // The whole update; true only for a death by returned damage.
  bool run();

 private:
  std::int32_t aidel() const { return block_ != nullptr ? block_->aidel : 0; }
  bool ready() const {
    return has_think_ && m_.last_action_tick < m_.next_action_tick &&
           reached(s_.tick, m_.next_action_tick) && !m_.seq_skill_running && !m_.leaping &&
           !m_.leap_flag && !s_.frozen;
  }
  void set(std::string_view mode) { set_mode(game_, m_, mode, s_.tick); }
  void set_unless(std::string_view mode) {
    if (m_.mode != mode) set(mode);
  }
  void choose_frame_target();
  void measure_target();
  bool call_think();
  bool rethink(std::uint32_t t);
  void end_mode();
  bool action_part();
  void default_ai();
  void attack_with(std::string_view mode);

  EventStep& s_;
  const GameData& game_;
  Level& level_;
  Monster& m_;
  float time_scale_;
  const Crowd& crowd_;
  RoomMemory* region_states_;
  const DoorHook* door_hook_;
  Spawning* spawning_;
  const MonStatsRow* row_ = nullptr;
  const MonStatsRow::Difficulty* block_ = nullptr;
  bool has_think_ = false;
  bool attack_mode_ = false;
  bool died_ = false;
  std::int32_t walk_speed_ = 0;
};

float hypot_tiles(const Foe& f, TileSpot at) { return std::hypot(f.x - at.x, f.y - at.y); }

void Frame::choose_frame_target() {
  s_.target = nullptr;
  if (s_.foes.empty()) return;
  const TileSpot at = spot_from_fixed(m_.motion.x, m_.motion.y);
  Foe* best = &s_.foes[0];
  for (Foe& f : s_.foes) {
    if (f.monster != nullptr || !f.can_be_attacked) continue;
    if (!best->can_be_attacked || hypot_tiles(f, at) < hypot_tiles(*best, at)) best = &f;
  }
  if (m_.target_foe >= 0 && static_cast<std::size_t>(m_.target_foe) < s_.foes.size() &&
      s_.foes[static_cast<std::size_t>(m_.target_foe)].can_be_attacked) {
    best = &s_.foes[static_cast<std::size_t>(m_.target_foe)];
  }
  s_.target = best;
}

void Frame::measure_target() {
  if (s_.target == nullptr) {
    s_.distance = 0.0f;
    s_.dx = 0.0f;
    s_.dy = 0.0f;
    return;
  }
  const TileSpot at = spot_from_fixed(m_.motion.x, m_.motion.y);
  s_.dx = s_.target->x - at.x;
  s_.dy = s_.target->y - at.y;
  s_.distance = std::hypot(s_.dx, s_.dy);
}

bool Frame::call_think() {
  const std::int32_t velocity = row_ != nullptr ? row_->velocity : 0;
  // Widened: the Velocity column times the speed cannot overflow.
  const std::int64_t speed = std::int64_t{velocity} * 256 * m_.move_speed / 100;
  walk_speed_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      speed, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  Spawning::LevelState* room_states = s_.room_states;
  return think(game_, level_, m_, s_.foes, *s_.fight_rng, s_.tick, walk_speed_, walk_speed_, crowd_,
               s_.monsters, region_states_, door_hook_, s_.new_monsters, room_states, s_.players,
               spawning_);
}

bool Frame::rethink(std::uint32_t t) {
  if (!m_.rethink_tick || t != *m_.rethink_tick || t != m_.next_action_tick) return false;
  if (!reached(s_.tick, m_.stun_until) || !ready()) return false;
  m_.rethink_tick.reset();
  const std::string_view mode = m_.mode;
  const std::uint32_t start = m_.motion.mode_start_tick;
  call_think();
  return m_.mode != mode || m_.motion.mode_start_tick != start;
}

void Frame::end_mode() { game::end_mode(game_, m_, s_.tick, aidel()); }

void Frame::attack_with(std::string_view mode) {
  if (s_.target != nullptr) {
    m_.motion.face(subtile_of_tile(s_.target->x), subtile_of_tile(s_.target->y));
  }
  set(mode);
  m_.action_done = false;
  roll_attack_element(game_, m_, mode);
}

// Steps 18 and on of the action part; true when the update is to hand over to the decision.
bool Frame::action_part() {
  measure_target();
  if (m_.seq_skill_running) {
    return run_sequence_skill(s_) == SequenceOutcome::hand_over;
  }
  const bool spray = m_.mode == "SC" && m_.skill == kSprayCast;
  bool spray_ended = false;
  if (spray) spray_ended = run_spray(s_, has_think_);
  if (attack_mode_ && !(spray && !spray_ended)) {
    if (monster_attack_events(s_)) {
      died_ = true;
      return false;
    }
  }
  if (m_.leaping) run_leap(s_);
  if (spray && !spray_ended) return ready();
  // A mode end of 0 is a mode without one ("NU", "WL", "DD"): it never ends by itself.
  const bool ends = m_.mode_end_tick != 0 && reached(s_.tick, m_.mode_end_tick);
  if (ends && !(s_.frozen && has_think_)) {
    if (m_.leaping) {
      m_.leaping = false;
      m_.leap_land_tick = 0;
      m_.motion.x = to_subtile_fixed(m_.leap_to_x);
      m_.motion.y = to_subtile_fixed(m_.leap_to_y);
    }
    const std::uint32_t old_end = m_.mode_end_tick;
    if (rethink(old_end)) return false;
    if (m_.action_tick && old_end == m_.next_action_tick && reached(s_.tick, m_.stun_until) &&
        ready()) {
      end_mode();
      m_.skill = -1;
      const std::uint32_t kept = m_.next_action_tick;
      m_.next_action_tick = old_end;
      call_think();
      if (m_.next_action_tick == old_end) m_.next_action_tick = kept;
      return false;
    }
    end_mode();
    m_.skill = -1;
    return true;
  }
  if (ends) m_.mode_end_tick = kNever;
  // A monster without a think has only the default AI, which keeps its own timing: in a mode
  // without an end it is handed over every frame (its walk and wander steps are per frame).
  return ready() || (!has_think_ && m_.mode_end_tick == 0);
}

void Frame::default_ai() {
  if (row_ != nullptr && row_->ai == "Idle") {
    if (reached(s_.tick, m_.next_action_tick)) {
      set_unless("NU");
      m_.next_action_tick = s_.tick + kIdleStep;
    }
    return;
  }
  const bool keep =
      s_.tick < m_.next_action_tick || (m_.mode == "WL" && !m_.path.empty() && m_.has_target);
  if (!keep) {
    const bool stored_bits = row_ != nullptr && row_->velocity != 0;
    if (row_ != nullptr && row_->opendoors && on_door_cell(level_, m_.motion, stored_bits) &&
        door_hook_ != nullptr && *door_hook_ && (*door_hook_)(m_, s_.tick)) {
      set_unless("NU");
      m_.next_action_tick = s_.tick + kDoorWait;
      return;
    }
    const TargetChoice choice = choose_target(game_, level_, m_, s_.foes, region_states_, &crowd_);
    m_.has_target = target_attackable(s_) && choice.target != nullptr;
    if (choice.target != nullptr && !s_.foes.empty() && choice.target >= s_.foes.data() &&
        choice.target < s_.foes.data() + s_.foes.size()) {
      m_.target_foe = static_cast<std::int32_t>(choice.target - s_.foes.data());
    }
    if (!m_.has_target) m_.next_action_tick = s_.tick + frames_ms(aidel());
  }
  if (m_.has_target && target_attackable(s_)) {
    const Foe& t = *s_.target;
    if (reached(s_.tick, m_.next_action_tick)) {
      const auto sub = static_cast<std::int32_t>(std::clamp(s_.distance * 5.0f, 0.0f, 2.0e9f));
      if (monster_teleport(game_, level_, m_, sub, crowd_, s_.room_states, s_.tick)) return;
    }
    if (s_.distance <= kMeleeReach) {
      m_.motion.face(subtile_of_tile(t.x), subtile_of_tile(t.y));
      if (reached(s_.tick, m_.next_action_tick)) {
        attack_with("A1");
      } else {
        set_unless("NU");
      }
      return;
    }
    bool attacking = false;
    const bool has_a2 = row_ != nullptr && game_.missiles.contains(row_->miss_a2);
    if (has_a2 && s_.distance < kA2Reach && reached(s_.tick, m_.next_action_tick)) {
      m_.next_action_tick = s_.tick + frames_ms(aidel());
      const std::int32_t aip2 = block_ != nullptr ? block_->aip[1] : 0;
      if (static_cast<std::int64_t>(s_.fight_rng->below(100)) < std::max(aip2, 1)) {
        attack_with("A2");
        attacking = true;
      }
    }
    if (attacking) return;
    if (m_.mode != "WL") {
      if (s_.tick < m_.next_action_tick) return;
      m_.path_retry = 20;
      m_.path_limit = 5;
      if (!plan_walk_path(level_, m_, subtile_of_tile(t.x), subtile_of_tile(t.y), true, &crowd_)) {
        m_.next_action_tick = s_.tick + frames_ms(aidel());
        set_unless("NU");
        return;
      }
      set("WL");
    }
    const std::int32_t size_x = row_ != nullptr ? row_->size_x : 2;
    if (!walk_path_step(level_, m_, &t, false, size_x, walk_speed_, &crowd_)) {
      set("NU");
      m_.next_action_tick = s_.tick;
    }
    return;
  }
  m_.has_target = false;
  if (m_.motion.moving) {
    const float velocity = row_ != nullptr ? static_cast<float>(row_->velocity) : 0.0f;
    const float step = velocity * 0.0625f * 25.0f / 5.0f * time_scale_ *
                       static_cast<float>(m_.move_speed) / 100.0f;
    const TileSpot at = spot_from_fixed(m_.motion.x, m_.motion.y);
    const float left = std::hypot(m_.motion.wander_x - at.x, m_.motion.wander_y - at.y);
    if (step < left) {
      if (step_toward(level_, m_, m_.motion.wander_x, m_.motion.wander_y, step, &crowd_)) return;
    } else {
      m_.motion.x = to_subtile_fixed(m_.motion.wander_x);
      m_.motion.y = to_subtile_fixed(m_.motion.wander_y);
    }
    set("NU");
    m_.motion.wander_tick = s_.fight_rng->below(3000) + s_.tick + 2000;
    return;
  }
  if (reached(s_.tick, m_.motion.wander_tick) && level_.wander) {
    const float angle =
        static_cast<float>(s_.fight_rng->below(360)) * std::numbers::pi_v<float> / 180.0f;
    const float radius = static_cast<float>(s_.fight_rng->below(300)) / 100.0f;
    m_.motion.wander_x = m_.home_x + std::cos(angle) * radius;
    m_.motion.wander_y = m_.home_y + std::sin(angle) * radius;
    set("WL");
  }
}

}  // namespace

namespace {

bool Frame::run() {
  const std::uint32_t tick = s_.tick;
  row_ = class_row(game_, m_.class_id);
  if (row_ != nullptr) {
    block_ = &row_->difficulty[static_cast<std::size_t>(std::clamp(m_.difficulty, 0, 2))];
  }
  m_.motion.updated = 1;
  if (!m_.motion.moving || m_.charge_state == 1) m_.motion.turn();
  choose_frame_target();

  std::int64_t speed = kSpeedBase;
  if (tick < m_.chilled_until && block_ != nullptr) speed += block_->coldeffect;
  speed += std::int64_t{m_.speed_add} + m_.velocity_bonus + m_.speed_bonus_extra;
  if (tick < m_.slow_end) speed -= kSlowPenalty;
  m_.move_speed = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(speed, kSpeedFloor, std::numeric_limits<std::int32_t>::max()));

  s_.frozen = tick < m_.frozen_until;

  if (m_.action_tick && (m_.mode == "A1" || m_.mode == "A2" || m_.mode == "S1")) {
    const std::uint32_t n = (tick - m_.anim_pos_tick) / kFrameMs;
    if (n != 0) {
      const std::int64_t frames = cof_frame_field(unit_cof(game_, m_.graphics, m_.mode));
      if (frames > 0 && !s_.frozen) {
        const std::int64_t rate = std::max(0, anim_rate(game_, m_, m_.mode));
        const std::int64_t before = m_.anim_pos.value_or(0);
        // In 64 bits: n frames at a table rate cannot overflow.
        const std::int64_t pos = (std::int64_t{n} * rate + before) % (frames * 256);
        m_.anim_pos = static_cast<std::int32_t>(pos);
      }
      m_.anim_pos_tick += n * kFrameMs;
    }
  }

  has_think_ =
      m_.think_mode == 10 || m_.think_mode == 11 || (row_ != nullptr && rules::has_think(row_->ai));

  if (m_.life < 1 || m_.removed) {
    if (m_.mode == "DT" && reached(tick, m_.mode_end_tick)) set("DD");
    return false;
  }
  if (m_.frozen_until != 0 && reached(tick, m_.frozen_until)) {
    const std::int32_t a = aidel();
    m_.next_action_tick = m_.frozen_until + frames_ms(a < 1 ? kDefaultDelay : a);
    m_.rethink_tick.reset();
    m_.frozen_until = 0;
  }
  if (m_.stun_until != 0 && reached(tick, m_.stun_until)) {
    m_.stun_window = 0;
    m_.stun_until = 0;
  }
  if (m_.attached && m_.host >= 0 && static_cast<std::size_t>(m_.host) < s_.monsters.size()) {
    const Monster& host = s_.monsters[static_cast<std::size_t>(m_.host)];
    m_.motion.x = host.motion.x;
    m_.motion.y = host.motion.y;
  }
  if (m_.repeat_skill >= 0) {
    measure_target();
    run_repeating_skill(s_);
    return false;
  }
  if (m_.mode == "KB") {
    if (!m_.knockback_step(tick)) {
      if (row_ != nullptr && row_->base_id == kSlowKnockBack) {
        set("NU");
        m_.next_action_tick = tick + (tick < m_.stun_until ? 1800u : 600u);
      } else {
        set("GH");
      }
    }
    return false;
  }
  if (!m_.action_done && m_.action_tick && rethink(*m_.action_tick)) return false;

  const bool elemental = row_ != nullptr && row_->ai == "ElementalBeast";
  s_.attack_token = elemental && m_.mode == "S1" ? "S1" : "A2";
  attack_mode_ = m_.mode == "A1" || m_.mode == "A2" || m_.mode == "S1" || m_.mode == "S2" ||
                 m_.mode == "SC" || ((m_.mode == "S3" || m_.mode == "DT") && m_.skill >= 0);
  s_.melee = attack_mode_;

  const bool recovering = m_.mode == "GH" || m_.mode == "BL";
  if (tick < m_.stun_until && !recovering && !(s_.frozen && attack_mode_)) {
    set_unless("NU");
    if (tick < m_.stun_window && ready()) {
      m_.last_action_tick = tick;
      m_.next_action_tick = tick + kStunStep;
    }
    return false;
  }
  if (recovering) {
    m_.leaping = false;
    bool checks = true;
    if (reached(tick, m_.mode_end_tick)) {
      if (s_.frozen && has_think_) {
        m_.mode_end_tick = kNever;
      } else {
        end_mode();
        checks = false;
      }
    }
    if (checks) {
      if (!ready()) return false;
      if (tick < m_.stun_window) {
        m_.last_action_tick = tick;
        set("NU");
        m_.next_action_tick = tick + kStunStep;
        return false;
      }
    }
  }
  if (m_.charge_state >= 1) {
    measure_target();
    run_charge(s_);
    return false;
  }
  const bool decide = action_part();
  if (died_) return true;
  if (!decide) return false;
  if (call_think()) return false;
  default_ai();
  return false;
}

}  // namespace

bool monster_update(const GameData& game, Level& level, Monster& monster, std::span<Foe> foes,
                    rules::Rng& rng, std::uint32_t tick, float time_scale, const Crowd& crowd,
                    std::vector<Missile>& missiles, std::span<Monster> monsters,
                    std::vector<Monster>* new_monsters, RoomMemory* region_states,
                    const DoorHook* door_hook, Spawning::LevelState* room_states,
                    std::int32_t players, Spawning* spawning) {
  EventStep step;
  step.game = &game;
  step.level = &level;
  step.monster = &monster;
  step.foes = foes;
  step.fight_rng = &rng;
  step.tick = tick;
  step.crowd = &crowd;
  step.missiles = &missiles;
  step.monsters = monsters;
  step.new_monsters = new_monsters;
  step.room_states = room_states;
  step.players = players;
  step.spawning = spawning;
  step.spawn_rng = spawning != nullptr ? &spawning->rng : &rng;
  Frame frame(step, level, time_scale, crowd, region_states, door_hook, spawning);
  return frame.run();
}

}  // namespace krv::game
