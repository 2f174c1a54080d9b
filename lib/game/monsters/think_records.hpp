// A monster's decision for one frame: what the executor carries out and what every think returns.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/rng.hpp"
#include "game/monsters/unit_points.hpp"

namespace krv::rules {

// The action kinds a think can produce; no other value exists.
enum class ThinkAction : std::uint8_t {
  idle = 0,
  attack1 = 1,
  attack2 = 2,
  skill2 = 3,
  use_skill = 4,
  approach = 5,
  run_to = 6,
  approach_plain = 7,
  keep_distance = 8,
  sidestep = 9,
  walk_by = 10,
  nothing = 11,
  die = 12,
  walk_near_target = 13,
  walk_home = 14,
  skill1_at = 15,
  none = 16,
  skill3 = 17,
  skill4 = 18,
  use_skill2 = 19,
  walk_to_point = 20,
  vanish = 21,
  skill1 = 22,
  cast = 23,
  cast_at = 24,
  walk_to_point2 = 25,
  spawn = 26,
  walk_to_target = 27,
  teleport = 28,
};

// One frame's decision; every field a think leaves alone is 0. The empty Think is action `none`.
struct Think {
  std::uint8_t action = static_cast<std::uint8_t>(ThinkAction::none);
  std::int32_t arg = 0;
  std::int32_t x = 0;  // sub-tiles; a point or an offset by action
  std::int32_t y = 0;
  std::uint8_t unit = 0;
  std::int32_t wait = 0;      // > 0: the next decision exactly this many frames on
  std::int32_t wait_max = 0;  // > 0 (and wait 0): the next decision at the latest this many on
  std::uint8_t at_target = 0;

  friend bool operator==(const Think&, const Think&) = default;
};

// A Think of the given action and argument, every other field 0.
constexpr Think make_think(ThinkAction action, std::int32_t arg = 0) {
  Think t;
  t.action = static_cast<std::uint8_t>(action);
  t.arg = arg;
  return t;
}

// A walk by a random offset on the edge of the square of half-width n: the point
// random_point_near gives around (0, 0), so four draws for n >= 1 and three for n <= 0.
inline Think random_walk(Rng& rng, std::int32_t n) {
  const game::SubtilePoint p = random_point_near(rng, 0, 0, n);
  Think t = make_think(ThinkAction::walk_by, n);
  t.x = p.x;
  t.y = p.y;
  return t;
}

}  // namespace krv::rules

namespace krv::game {
struct ThinkContext;
}  // namespace krv::game

namespace krv::rules {

// One entry of a decision's effect list; `think` applies the list after the think.
struct ThinkEffect {
  std::uint8_t kind = 0;
  std::int32_t a = 0;
  std::int32_t b = 0;

  friend bool operator==(const ThinkEffect&, const ThinkEffect&) = default;
};

// Fallback decisions a think leaves for walks that find no path, taken in order by the executor.
using PendingList = std::vector<std::function<Think()>>;

// Walks the monster `step` sub-tiles away from its reference unit; true when the walk started.
using FleeHook = std::function<bool(std::int32_t step, bool run)>;

using IntPair = std::pair<std::int32_t, std::int32_t>;

inline constexpr std::int32_t kLargestValue = std::numeric_limits<std::int32_t>::max();

// The input of one decision. Pointers lead into the deciding monster or into `think`'s locals.
struct ThinkIn {
  std::array<std::int32_t, 8> aip{};
  bool in_reach = false;
  bool just_hit = false;
  std::int32_t distance = 0;
  std::int32_t difficulty = 0;
  std::int32_t level_id = 0;
  std::int32_t life_percent = 100;
  bool has_skill1 = false;
  bool has_skill2 = false;
  bool has_skill3 = false;
  std::int32_t* ai_var1 = nullptr;
  bool is_leader = false;
  bool dying_near = false;
  bool corpse_found = false;
  std::int32_t* ai_var4 = nullptr;
  bool* rally = nullptr;
  std::int32_t frame = 0;
  std::int32_t* ai_var2 = nullptr;
  bool fits = true;
  std::int32_t home_distance = 0;
  std::int32_t target_home_distance = 0;
  std::int32_t target_dx = 0;
  std::int32_t target_dy = 0;
  std::int32_t* speed_bonus = nullptr;
  std::int32_t* ai_var3 = nullptr;
  std::int32_t target_life_percent = 100;
  bool laying = false;
  std::int32_t velocity = 0;
  std::int32_t run = 0;
  std::int32_t aidel = 15;
  bool has_skill4 = false;
  bool has_skill5 = false;
  std::int32_t life_regen = 0;
  std::int32_t target_fire_resist = 0;
  std::int32_t target_cold_resist = 0;
  bool has_second_unit = false;
  bool picked_found = false;
  bool hurt_kin_found = false;
  bool way_clear = true;
  bool armed = true;
  std::int32_t second_distance = kLargestValue;
  std::int32_t picked_distance_sq = kLargestValue;
  std::int32_t undead_near = 0;
  std::uint8_t* flee_selector = nullptr;
  PendingList* pending = nullptr;
  std::vector<ThinkEffect>* effects = nullptr;
  std::int32_t* approach_hint = nullptr;
  std::int32_t own_x = 0;
  std::int32_t own_y = 0;
  std::int32_t target_x = 0;
  std::int32_t target_y = 0;
  bool same_room_as_target = true;
  bool airborne = false;
  bool weak_unit_near = false;
  bool has_leader = false;
  std::optional<IntPair> landing_point;
  std::optional<IntPair> fallback_landing_point;
  std::function<std::optional<IntPair>()> room_spot = [] { return std::optional<IntPair>{}; };
  bool can_attack = true;
  bool can_run = false;
  bool terrified = true;
  bool mode_s4 = false;
  bool mode_nu = true;
  bool town = false;
  std::int32_t* special_slot = nullptr;
  std::int32_t mode_end_frame = 0;
  std::int32_t linked_mode = 0;
  std::int32_t skill_level_step = 1;
  bool ai_var4_is_1 = false;
  bool timed_skill_on = false;
  bool own_spot_clear = true;
  bool has_real_target = true;
  bool target_quest_marked = false;
  bool clear_line = true;
  bool target_flag = false;
  std::int32_t missile_range = -1;
  bool has_skill6 = false;
  bool has_skill7 = false;
  bool has_skill8 = false;
  bool foe_near = false;
  bool foe_in_range = false;
  std::int32_t wisp_count = 0;
  bool target_present_hero = false;
  bool effect_active = false;
  bool spawn_point_found = false;
  std::int32_t kin_count = 0;
  std::int32_t picked_x = 0;
  std::int32_t picked_y = 0;
  std::int32_t picked_id = 0;
  std::int32_t target_rating = 0;
  std::int32_t target_is_hero = 0;
  std::int32_t anchor_x = 0;
  std::int32_t anchor_y = 0;
  std::int32_t target_skill1 = -1;
  std::int32_t target_skill2 = -1;
  std::int32_t difficulty_step = 0;
  std::int32_t target_lightning_resist = 0;
  std::int32_t target_skill1_level = 0;
  std::int32_t target_skill2_level = 0;
  bool anchor_set = false;
  bool own_spot_blocked = false;
  bool in_reach_copy = false;
  bool target_marked = false;
  bool target_not_merc = false;
  bool boss_level = false;
  std::int32_t own_size = 2;
  std::int32_t target_size = 2;
  bool path_clear = true;
  bool partner_found = false;
  bool dying = false;
  bool allied = false;
  bool free_kin_found = false;
  bool target_cursed = false;
  bool partner_dead = false;
  std::int32_t skill1_param = 0;
  std::int32_t target_max_life = 0;
  std::int32_t target_max_mana = 0;
  std::int32_t life_percent_copy = 100;
  std::int32_t call_until = 0;
  bool attacker_hostile = false;
  bool hurt_minion_near = false;
  bool minion_near = false;
  std::array<std::array<std::int32_t, 8>, 4> extra_aip{};
  bool riding = false;
  bool may_die = false;
  bool may_fire = true;
  bool spawn_stop = false;
  bool spawn_ok = true;
  bool spawn_allowed = true;
  bool picked_close = false;
  std::int32_t ancient_index = 0;
  bool ancient_busy = false;
  bool ancient_held = false;
  bool ancient_engaged = false;
  std::int32_t trap_roll = 0;
  std::array<bool, 8> fire_lines{};
  std::int32_t own_mode = 1;
  std::int32_t master_mode = 0;
  std::int32_t master_x = 0;
  std::int32_t master_y = 0;
  std::int32_t follow_x = 0;
  std::int32_t follow_y = 0;
  bool can_spawn = true;
  bool spawn_overlay = false;
  bool has_master = true;
  bool follow_wander = false;
  bool follow_alarm = false;
  bool follow_foe = false;
  bool follow_foe_close = false;
};

// Where a home-room guard and its target stand relative to the home room.
struct MargravineIn {
  bool left_home_room = false;
  bool target_left_home_room = false;
  bool at_home = false;
  bool resumed = false;  // set when its own continuation decides again

  friend bool operator==(const MargravineIn&, const MargravineIn&) = default;
};

// The hook row of one AI name; every hook gets its own copy of the decision's context.
struct AiHooks {
  using Step = void (*)(game::ThinkContext);
  using Answer = bool (*)(game::ThinkContext);

  std::string_view name;
  bool continue_without_target = false;
  bool continue_after_wander = false;
  Step after_target = nullptr;
  Answer decide = nullptr;
  Answer think_override = nullptr;
  Step adjust_inputs = nullptr;
  Answer execute_override = nullptr;
  Step after_execute = nullptr;
};

// The seven boss AIs whose think mode 0 is kept once and that the special choice ends at once.
bool is_special_boss_ai(std::string_view name);

}  // namespace krv::rules
