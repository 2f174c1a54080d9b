// The monster record, the movement and combat parts of a unit, the foe entry, and the 16.16
// fixed-point sub-tile positions.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/data/rng.hpp"
#include "game/data/unique_mods.hpp"
#include "game/data/unit_graphics.hpp"
#include "game/level/level.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/fighter.hpp"
#include "game/monsters/foe_attack.hpp"
#include "game/monsters/skill_effect.hpp"
#include "game/monsters/unit_overlays.hpp"

namespace krv::rules {
struct HitRoll;
}  // namespace krv::rules

namespace krv::game {

// Every unit without a shape of its own walks with this one.
inline constexpr UnitShape kDefaultShape{1, 2, 0x1C09};

// A point in level tiles.
struct TileSpot {
  float x = 0.0f;
  float y = 0.0f;

  friend bool operator==(const TileSpot&, const TileSpot&) = default;
};

// round(x * 5 * 65536) with halves away from zero, in double precision; past int32 it saturates,
// and NaN gives 0.
std::int32_t to_subtile_fixed(float x);
// A tile coordinate whose floor(r * 5) is the fixed value's sub-tile (v >> 16).
float from_subtile_fixed(std::int32_t v);
TileSpot spot_from_fixed(std::int32_t x, std::int32_t y);
void set_spot_from_fixed(std::optional<TileSpot>& out, std::int32_t x, std::int32_t y);
std::array<std::int32_t, 2> fixed_from_spot(TileSpot spot);
// The fixed value of a sub-tile's centre: s * 65536 + 32768.
std::int32_t fixed_from_subtile(std::int32_t s);
std::array<std::int32_t, 2> fixed_from_subtile(SubtilePoint p);
// The sub-tile of a fixed value.
constexpr std::int32_t subtile_of_fixed(std::int32_t v) { return v >> 16; }
// floor(v * 5): the sub-tile of a tile coordinate; NaN and values past int32 give INT32_MIN or
// INT32_MAX, which every level test counts as outside.
std::int32_t subtile_of_tile(float v);

struct DoorAwareTest;
struct MonStatsRow;
struct GameData;
struct Foe;

// A curse queued on a foe: skill -1 none; line -1 for all of its stat lines.
struct QueuedCurse {
  std::int32_t skill = -1;
  std::int32_t level = 0;
  std::int32_t frames = 0;
  std::int32_t line = -1;
};

// The movement part of a unit; town NPCs carry one too.
struct Motion {
  // Stores the direction and both facings (0 for a direction outside 0..15).
  void set_direction(std::int32_t d);
  // Waits two frames: wander_tick = tick + 80 and the waiting flag.
  void wait_two_frames(std::uint32_t tick);
  // Wants to face the centre of sub-tile (sx, sy).
  void face(std::int32_t sx, std::int32_t sy);
  // One frame of turning; a 16-step direction out of step with the facing is taken back first.
  void turn();
  // Moves the 16.16 position (x, y) one step of `speed` along the path from `index`, testing
  // every sub-tile entered. True while the unit keeps moving; false when it arrived, had no
  // point left or was stopped (then it stands on a sub-tile centre and index is the path's
  // length). `blocked`, when given, tells whether a blocked sub-tile stopped it.
  static bool step_along(std::int32_t& x, std::int32_t& y, std::span<const SubtilePoint> path,
                         std::uint64_t& index, std::int32_t speed, DoorAwareTest& test,
                         bool* blocked = nullptr);

  std::int32_t x = 0;  // 16.16 fixed-point sub-tiles
  std::int32_t y = 0;
  UnitShape shape = kDefaultShape;
  std::int32_t direction = 0;  // 16 steps
  std::uint8_t facing = 0;     // 64 steps
  std::uint8_t wanted_facing = 0;
  std::int8_t turn_step = 0;  // cached step from facing towards wanted_facing
  std::uint8_t updated = 0;   // the unit was updated in this step
  bool moving = false;
  std::int16_t walk_kind = 0;  // the near flag of the motion's own walks
  // Cell bits met while stepping; 0x800: the unit stands in a door. Cleared when a walk is planned.
  std::uint16_t step_flags = 0;
  std::int32_t reserved_value_1 = 0;
  std::uint32_t wander_tick = 0;
  bool waiting = false;
  std::uint32_t mode_start_tick = 0;
  std::array<std::int32_t, 2> reserved_values_2{};
  float wander_x = 0.0f;
  float wander_y = 0.0f;
  std::int32_t reserved_value_3 = -2;
  std::array<std::int32_t, 7> reserved_values_4{};
  rules::Rng rng;
  std::array<std::uint8_t, 2> reserved_bytes_5{};
  std::array<std::int64_t, 2> reserved_values_6{};
  std::array<std::uint8_t, 2> reserved_bytes_7{};
  std::vector<TileSpot> tile_points;
  std::uint8_t reserved_flag_8 = 0;
  std::array<std::int32_t, 4> reserved_values_9{};
  std::uint8_t reserved_flag_10 = 0;
  std::int32_t reserved_value_11 = -1;
  // The walk of a unit on its own path: points planned, and re-plans left.
  std::int32_t path_count = 0;
  std::int32_t path_retries = 0;
  // Set by the fight step each time the unit enters a room; larger means more recent.
  std::uint32_t room_sequence = 0;
  // The room and level the fight last saw the unit in, and the stamp of its first room.
  std::int32_t room = -1;
  const Level* room_level = nullptr;
  std::uint32_t first_room_sequence = 0;

  friend bool operator==(const Motion&, const Motion&) = default;
};

// One elemental attack of a monster: kind -1 for none.
struct MonsterElement {
  std::int32_t kind = -1;
  std::int32_t chance = 0;
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t length = 0;  // frames
  std::string_view type;

  friend bool operator==(const MonsterElement&, const MonsterElement&) = default;
};

struct DamageRange {
  std::int32_t min = 0;
  std::int32_t max = 0;

  friend bool operator==(const DamageRange&, const DamageRange&) = default;
};

// A flat damage bonus that counts toward the A1 and A2 attacks while active.
struct MonsterBonus {
  std::int32_t value = 0;
  std::uint8_t active = 0;

  friend bool operator==(const MonsterBonus&, const MonsterBonus&) = default;
};

// A monster's combat values.
struct MonsterStats {
  std::int32_t level = 1;
  std::int32_t life = 1;  // maximum life, at most 8388607
  std::int32_t defense = 0;
  std::int32_t a1_rating = 0;
  std::int32_t a1_min = 0;
  std::int32_t a1_max = 0;
  std::int32_t a2_min = 0;
  std::int32_t a2_max = 0;
  std::int32_t experience = 0;
  std::int32_t s1_min = 0;
  std::int32_t s1_max = 0;
  std::int32_t a2_rating = 0;
  std::int32_t s1_rating = 0;
  // Set on an attack record: the attack skips the hit roll, the attack deals no physical damage
  // (a missile's: it cannot be blocked), the defender's damage-taken percent applies.
  bool always_hits = false;
  bool no_physical_damage = false;
  bool damage_taken = false;
  // In 1/10240 life point per millisecond.
  std::int32_t regen = 0;
  std::array<MonsterElement, 3> elem{};  // A1, A2, S1
  std::int32_t extra_min = 0;
  std::int32_t extra_max = 0;
  std::int32_t extra_length = 0;
  std::array<std::optional<DamageRange>, 5> elem_bonus{};
  std::int32_t mod_effect_value = 0;
  std::uint8_t arch_evil = 0;
  std::array<MonsterBonus, 5> bonus_entries{};

  friend bool operator==(const MonsterStats&, const MonsterStats&) = default;
};

// One monster of the fight; monsters point at each other and at foes only by index.
struct Monster {
  // Life above 0 and not removed.
  bool alive() const { return life > 0 && !removed; }
  // The fight code's name for rules::add_overlay on an overlay list.
  static void add_overlay(std::vector<rules::RunningOverlay>& list, std::int32_t id,
                          std::uint32_t tick) {
    rules::add_overlay(list, id, tick);
  }
  // The hero may not pick the monster off town levels: its row has "noSel", or it is an ally,
  // unless the row has "alSel".
  bool hero_cannot_select(std::span<const MonStatsRow> rows, std::int32_t level_here) const;
  // The weight of the monster's hits: 10 for five heavy classes, else 8 for a boss row or a super
  // unique and 4 otherwise, raised by the player-count percent.
  std::int32_t hit_weight(const GameData& game) const;
  // After a hit on the foe: the knock-back roll, then the pending-weight roll (k + 1 times the
  // foe's hit weight); a chance of 0 takes no draw.
  void hit_side_effects(Foe& foe, std::uint8_t weight_factor);
  // Adds whole points of life up to the maximum; a living monster only.
  void heal(std::int32_t amount);
  // Poison of amount over frames (rate amount / 10240 per ms, no source).
  void add_poison(std::int32_t amount, std::int32_t frames, std::uint32_t tick);
  // Replaces an ended or weaker poison; a rate of 0 or less changes nothing.
  void set_poison(double rate, std::int32_t frames, std::uint32_t tick, std::int32_t source);
  // One frame of the knock-back slide from the leap start point to its end point at 0.2 tiles
  // per 40 ms; true while the mode has not ended.
  bool knockback_step(std::uint32_t tick);
  // The curse slot followed by the timed states.
  std::vector<SkillEffect> effect_list() const;
  // A dead monster's unused corpse in "DD" within 40 sub-tiles of the delta.
  bool free_corpse_within(std::int32_t dx, std::int32_t dy) const;
  // The monster revives into its hit recovery mode.
  bool revives_in_hit_mode() const { return revive_mode == "GH" || revive_mode == "hit"; }
  // Raises both cold end ticks to at least end; answers the second.
  std::uint32_t extend_cold(std::uint32_t end) {
    chilled_until = std::max(chilled_until, end);
    cold_until = std::max(cold_until, end);
    return cold_until;
  }
  // Life from an amount in 1/256 points: rounded up, the rest kept as the missing fraction.
  void set_life(std::int32_t amount);
  // Any of the three busy flags is set.
  bool busy() const { return busy_flags[0] || busy_flags[1] || busy_flags[2]; }
  // The pet code's name for busy(): a sequence, charge or leap runs.
  bool is_busy() const { return busy(); }
  // Alive, selectable and on its own: not riding, leaping, attached or hidden.
  bool is_active() const {
    return life > 0 && !removed && selectable && !riding && !leaping && !attached && !hidden_flag;
  }
  // A dead or removed monster lying in "DD" whose corpse was neither raised nor consumed.
  bool corpse_settled() const {
    return (life <= 0 || removed) && mode == "DD" && !corpse_raised && !corpse_used;
  }
  // The hook code's name for corpse_settled.
  bool is_raisable_corpse() const { return corpse_settled(); }
  // The monster's combat values with its modifiers, player scaling and armed element slots.
  MonsterStats scaled_stats(const GameData& game) const;
  // What a hit on the monster is measured against.
  rules::DefenseValues defense_values(const GameData& game) const;
  // The damage left after the absorb pool takes up to cap of it.
  std::int32_t absorb(std::int32_t cap, std::int32_t damage);

  std::int32_t id = -1;
  std::int32_t class_id = -1;
  std::uint8_t mark_flag = 0;  // set by the hook of a boss that marks itself
  bool reserved_flag = false;
  bool reflected_hit = false;
  // Last lightning discharge, poison-cloud release, next lightning discharge, sequence check.
  std::array<std::uint32_t, 4> death_ticks{};
  std::int32_t trait_percent = 0;
  std::uint32_t revive_check_tick = 0;
  bool untouchable = false;
  bool death_processed = false;
  // Set once a pet's death burst has run.
  std::uint8_t burst_done = 0;
  std::array<std::int64_t, 2> step_values{};
  std::int16_t think_value = 0;
  bool elem_attack_set = false;
  std::array<std::int32_t, 3> step_values_2{};
  std::string_view last_seen_mode = "NU";
  std::vector<std::uint32_t> bug_lightning_ticks;
  std::int32_t on_hit_min = 0;
  std::int32_t on_hit_max = 0;
  MonsterRank rank = MonsterRank::kNormal;
  std::vector<std::int32_t> mods;
  std::int32_t super_unique = -1;
  std::int32_t name_seed = 0;
  // Added to the row's ResDm, ResMa, ResFi, ResLi, ResCo, ResPo.
  std::array<std::int32_t, 6> resist_bonus{};
  std::array<std::int32_t, 6> resist_bonus_2{};
  std::array<std::int32_t, 6> resist_bonus_3{};
  std::int32_t speed_add = 0;

  UnitGraphics graphics;
  Motion motion;
  MonsterStats stats;
  std::int32_t life = 1;
  std::int32_t max_life_frac = 0;  // the 1/256 part missing from the maximum
  std::int32_t life_frac = 0;      // the 1/256 part missing from the current life
  std::int32_t group_id = -1;
  bool group_flag = false;
  // The index in the batch of monsters spawned with it whose unit id becomes its group id once
  // the batch joins the fight; -1 none.
  std::int32_t batch_index = -1;
  // Group and AI-hook state: the group's leader (an index in the monster span; its own index for
  // a leader, -1 none), whether a minion gave up following it, the latch that lets a Fallen cry
  // out once while a comrade lies dying, the flee-sound request the monster sounds play and clear,
  // the unit id of the monster that called it to its side, and the burrowed state the hooks read
  // as airborne.
  std::int32_t leader = -1;
  bool leader_lost = false;
  bool fallen_latch = false;
  std::uint8_t flee_sound_request = 0;
  std::uint32_t call_unit_id = 0;
  // How long a call lasts (a frame), and the index of the unit this one is linked to (a rider or
  // its mount; -1 none).
  std::int32_t call_value = 0;
  std::int32_t linked_unit = -1;
  std::uint8_t burrowed = 0;
  std::array<std::int32_t, 2> pet_death_indexes = {-1, -1};
  std::int32_t difficulty = 0;
  float home_x = 0.0f;
  float home_y = 0.0f;
  std::string_view mode = "NU";
  std::string_view sound_mode = "NU";  // the last mode the sounds saw
  std::int32_t repeat_sound = 0;       // played repeat_sound_count times at the next sound pass
  bool flee_request = false;
  bool taunt_request = false;
  std::int32_t sound_skill = -1;  // the skill whose start sounds are asked for, -1 none
  bool unlinked = true;
  std::int32_t link_value = 0;
  std::uint32_t sound_mode_start = 0;  // tick the seen mode began
  std::uint32_t idle_sound_tick = 0;
  std::uint32_t idle_check_frame = 0;
  std::uint32_t footstep_tick = 0;
  std::array<std::int32_t, 3> sound_fight_values{};
  // The rest of the sound state: the fixed-sound request, the first-seen byte, the repeat count
  // and the hit class of the last hit taken.
  bool cry_request = false;
  bool first_seen = false;
  std::int32_t repeat_sound_count = 0;
  std::int32_t last_hit_class = 0;
  std::int32_t hit_value = -1;
  std::uint32_t mode_end_tick = 0;
  std::optional<std::uint32_t> action_tick;
  std::optional<std::int32_t> anim_pos;  // 1/256 frames
  std::uint32_t anim_pos_tick = 0;
  std::optional<std::uint32_t> rethink_tick;
  bool no_life = false;
  std::uint32_t pet_hit_tick = 0;
  // The tick before which a missile that hits once per delay may not hit it again.
  std::uint32_t next_hit_tick = 0;
  std::uint32_t next_action_tick = 0;
  std::uint32_t last_action_tick = 0;
  bool action_done = false;
  bool has_target = false;
  // Set once a pet that cannot step aside or wander has decided to stop doing either.
  bool alert = false;
  bool region_a = false;
  bool region_b = false;
  std::int32_t region = -2;
  std::vector<SubtilePoint> path;
  std::int32_t path_index = 0;
  std::int32_t path_retry = 0;
  std::int32_t path_goal_x = 0;
  std::int32_t path_goal_y = 0;
  std::int32_t path_kind = 0;
  std::int32_t walk_kind = 0;
  std::int32_t path_limit = 5;
  std::int32_t target_foe = -1;
  std::int32_t target_hint = -1;
  bool corpse_used = false;
  bool corpse_blocked = false;  // set by a corpse-eating pulse's roll
  std::int32_t revive_owner = -1;
  std::int32_t revive_index = -1;
  std::int32_t revive_value = 0;
  std::array<bool, 2> revive_flags{};
  std::int32_t spawn_link = -1;
  bool spawn_flag = false;
  double poison_rate = 0.0;  // life per millisecond
  double dot_rate = 0.0;
  double life_carry = 0.0;
  std::uint32_t poison_end = 0;
  std::uint32_t dot_end = 0;
  std::uint32_t chilled_until = 0;
  std::int32_t poison_source = 0;
  std::int32_t dot_source = 0;
  bool state_flag = false;
  std::uint32_t regen_pause_until = 0;
  // The tick a pet's regeneration runs again from; 0 while it does not regenerate.
  std::uint32_t regen_resume_tick = 0;
  // The source id of the last hit's attacker, that hit's flag word, and the chill's cold-death
  // roll (the monster shatters when it dies chilled).
  std::int32_t last_attacker = -1;
  std::int32_t last_hit_flags = 0;
  bool cold_death = false;
  std::uint32_t stun_window = 0;
  std::uint32_t frozen_until = 0;
  std::uint32_t stun_until = 0;
  std::array<std::uint8_t, 4> step_bytes{};
  std::int32_t aura_skill = 0;
  std::int32_t aura_level = 0;
  std::uint32_t next_aura_pulse = 0;  // the tick the aura's damage pulses next
  // A pet's periodic missile skill: its row (-1 none), end tick, next shot tick and active flag.
  std::int32_t periodic_skill = -1;
  std::uint32_t periodic_end_tick = 0;
  std::uint32_t periodic_next_shot = 0;
  bool periodic_active = false;
  std::vector<rules::RunningOverlay> overlays;  // newest first
  std::uint8_t overlay_flag = 0;
  std::vector<std::int32_t> skill_slots;
  std::int32_t reserved_value = 0;
  std::int32_t aura_damage_pct = 0;
  std::int32_t aura_rating_pct = 0;
  std::int32_t aura_attack_rate = 0;
  std::int32_t curse_skill = -1;
  std::int32_t curse_level = 0;
  std::uint32_t curse_end = 0;
  bool curse_flag = false;  // the curse slot's resets_think
  std::vector<SkillEffect> states;
  std::int32_t charge_skill = -1;
  std::int32_t charge_count = 0;
  std::uint32_t charge_end = 0;
  bool charge_flag = false;
  std::int32_t timed_state = -1;
  std::int32_t timed_value = 0;
  std::uint32_t timed_end = 0;
  std::array<std::uint8_t, 4> timed_flags{};
  std::int32_t damage_bonus = 0;
  std::int32_t velocity_bonus = 0;
  std::int32_t reflect_percent = 0;
  std::int32_t state_anim_rate = 0;
  std::int32_t state_attack_rate = 0;
  std::int32_t slow_amount = 0;
  std::int32_t slow_rate = 0;
  std::uint32_t slowed_until = 0;
  std::int32_t move_speed = 75;
  bool terrorized = false;
  std::array<std::int32_t, 3> state_values{};
  std::int32_t side = 0;  // 0 enemy, 1 neutral, 2 ally
  std::int32_t assist_state = 0;
  std::int32_t assist_target = 0;
  std::uint32_t assist_end = 0;
  bool assist_flag = false;
  std::int32_t skill = -1;
  std::int32_t spray_step = 0;
  std::int32_t skill_target_x = 0;
  std::int32_t skill_target_y = 0;
  bool skill_target_set = false;
  bool skill_flag = false;
  std::string_view revive_mode = "NU";
  std::int32_t ai_var1 = 0;
  std::int32_t ai_var2 = 0;
  std::int32_t ai_var3 = 0;
  std::int32_t ai_var4 = 0;
  // A wanderer's chosen spot (sub-tiles), fixed once the flag is set.
  std::int32_t wander_spot_x = 0;
  std::int32_t wander_spot_y = 0;
  bool wander_spot_set = false;
  // The point a boss keeps returning to (sub-tiles), once the flag is set.
  bool anchor_set = false;
  std::int32_t anchor_x = 0;
  std::int32_t anchor_y = 0;
  // Set by the fight's driver: the Wussie's flee order, its order to leave at once, its two cues
  // and the sub-tile it runs to; and the marks it leaves (cue A seen, cue B seen, vanished).
  bool wussie_flee = false;
  bool wussie_vanish_now = false;
  bool wussie_cue_a = false;
  bool wussie_cue_b = false;
  std::int32_t wussie_flee_x = 0;
  std::int32_t wussie_flee_y = 0;
  std::array<bool, 3> wussie_marks{};
  // Set by the driver: an Ancient waits while its wait flag or one of its hold flags is set.
  bool ancient_wait = false;
  std::array<bool, 3> ancient_holds{};
  // The throne's wave value and its done flag.
  std::int32_t throne_wave = 0;
  bool throne_done = false;
  // The stairs point the driver gives, and whether the monster left by them.
  std::optional<SubtilePoint> stairs_point;
  bool left_by_stairs = false;
  // An allied monster that target choice counts as fighting on the heroes' side.
  bool hero_side = false;
  // The last planned walk found no path.
  bool walk_failed = false;
  std::int32_t skill_target_monster = -1;
  std::int32_t help_foe = -1;
  std::int32_t help_end_frame = 0;
  std::int32_t lifetime_end_frame = 0;  // the frame a summoned minion leaves at; 0 for none
  std::int32_t help_value = -1;
  bool impregnated = false;
  // Set by the fight step each tick: inside some hero's aura, and what the hero side's curses,
  // states and auras take off the six resistances (damage, magic, fire, lightning, cold, poison).
  bool in_hero_aura = false;
  std::array<std::int32_t, 6> resist_reductions{};
  std::int32_t seq_event = 0;
  bool seq_event_done = false;
  std::string_view seq_mode;
  std::int32_t seq_frame = -1;
  std::int32_t seq_value = -1;
  std::int32_t charge_state = 0;
  std::uint32_t charge_start = 0;
  bool leaping = false;
  bool leap_flag = false;
  bool attached_flag = false;
  bool hidden_flag = false;
  std::int32_t host = -1;
  bool attached = false;
  bool removed = false;
  bool killable = true;
  float leap_from_x = 0.0f;
  float leap_from_y = 0.0f;
  float leap_to_x = 0.0f;
  float leap_to_y = 0.0f;
  std::uint32_t leap_land_tick = 0;
  std::uint32_t leap_start_tick = 0;
  std::int32_t leap_foe = -1;
  std::int32_t leap_frames = -1;
  std::int32_t leap_offset = 0;
  float leap_speed = 0.0f;  // tiles per frame
  Motion leap_motion;
  bool seq_skill_running = false;
  std::uint32_t seq_start = 0;
  std::int32_t seq_counter = 0;
  std::int32_t last_hit_foe = -1;
  std::int32_t speed_bonus_extra = 0;
  std::int32_t repeat_skill = -1;
  std::uint32_t repeat_end = 0;
  std::uint32_t next_repeat = 0;
  std::array<bool, 2> event_flags{};
  bool absorb_active = false;
  std::int32_t absorb_pool = 0;
  std::optional<std::int32_t> think_once;
  bool think_flag = false;
  std::array<std::uint8_t, 16> think_state{};
  std::array<std::uint8_t, 3> think_bytes{};
  bool think_flag_2 = false;
  std::int32_t think_index = -1;
  std::array<bool, 2> think_flags{};
  std::optional<std::array<std::int32_t, 2>> think_pair;
  std::array<std::int32_t, 2> think_ticks{};
  std::uint32_t slow_end = 0;
  std::array<std::uint8_t, 16> components{};
  rules::Rng rng;
  std::int32_t think_mode = 0;
  bool wait_flag = false;
  std::vector<SubtilePoint> route;
  bool special_think = false;
  std::int32_t variant = -1;
  // Sums of stats 93, 105, 99, 136, 81, 78, 113, 329, 181.
  std::array<std::int32_t, 9> property_totals{};
  std::int32_t players = 1;
  std::uint8_t player_scaling = 1;  // the monster scales with the player count
  std::int32_t align = 0;
  bool stats_by_align = false;
  std::int32_t level_id = -1;
  // Set by the fight from the monster's states: the chance of a knock-back roll on a hit, and the
  // percent chance of a pending weight on the struck foe.
  std::int32_t knock_back_chance = 0;
  std::int32_t pending_weight_percent = 0;
  // A state of a skill whose "srvdofunc" is 71 was put on the monster.
  bool srvdofunc_71 = false;
  // Level, maximum life and its 1/256 deficit before a conversion; 0 while none runs.
  std::int32_t saved_level = 0;
  std::int32_t saved_max_life = 0;
  std::int32_t saved_max_life_frac = 0;
  // The hero's conversion count when this monster was turned.
  std::uint32_t conversion_number = 0;
  std::int32_t timed_mark = 0;
  std::uint32_t timed_mark_end = 0;
  std::uint8_t chill_overlay = 0;
  // The second cold end tick that chilling raises with chilled_until.
  std::uint32_t cold_until = 0;
  // Element damage not yet taken off the life, in whole points.
  double pending_damage = 0.0;
  bool damaged_this_tick = false;
  std::string_view pending_event;  // the animation event a hit asks for
  bool get_hit_request = false;
  // No-freeze, no-poison and the third exclusion mark: any of them keeps cold off the monster.
  std::array<std::uint8_t, 3> exclusion_marks{};
  // Mode changes: the element slots armed for the current attack, the element a random slot
  // rolled (1..5), and the attack mode they were armed for.
  std::array<std::uint8_t, 3> elem_armed{};
  std::int32_t random_element = 0;
  std::string_view attack_mode;
  std::uint32_t death_effect_tick = 0;
  std::int32_t pending_mode_a = -1;
  std::int32_t pending_mode_b = -1;
  std::int32_t mode_aux = 0;
  // A held attack animation: its action is due at s1_hold_until.
  std::uint32_t s1_hold_until = 0;
  bool s1_hold = false;
  std::int32_t s1_count = 0;
  bool s1_started = false;
  std::uint32_t s1_start = 0;
  std::array<bool, 3> busy_flags{};
  bool selectable = true;
  bool riding = false;
  // The side a mounted rider sits on (random_side: 2, 4 or 0).
  std::int32_t ride_side = 0;
  bool corpse_raised = false;
  // A fixed attack rating (> 0) replaces the three ratings of the scaled values.
  std::int32_t fixed_rating = 0;
  // The decision's walk: why it walks (path_kind keeps the last reason), and whether it walks to
  // a point rather than after a foe.
  std::int32_t walk_reason = 0;
  bool walk_to_point = false;
  // The decision's state kept from tick to tick: the attack a walk ends with (-1 none), the first
  // sight stand, the locked target, the armed skill, the think's flag bits, the mummy mark, the
  // laying end tick, the think's speed bonus and the life regeneration (stat 74) think effects
  // set.
  std::int32_t pending_attack = -1;
  bool first_sight = false;
  bool first_sight_sound = false;
  std::int32_t locked_target = 0;
  std::int32_t armed_skill = 0;
  std::int32_t armed_skill_level = 0;
  std::uint8_t flag_bits = 0;
  bool mummy_flag = false;
  std::uint32_t lay_until = 0;
  std::int32_t speed_bonus = 0;
  std::int32_t life_regen = 0;
  // The path option the next planned walk takes.
  std::int32_t next_walk_path_option = 0;
  std::int32_t action_foe = -1;  // the foe of the running action, -1 none
  std::int32_t last_skill = -1;
  // A timed skill of do-function 59 runs before this tick while the flag is set.
  std::uint32_t timed_skill_until = 0;
  bool timed_skill_on = false;
  // The row's second skill was used once already.
  bool second_skill_used = false;
  // Timed skills the monster runs: the skill id and the tick at which it ends.
  struct TimedSkill {
    std::int32_t skill = -1;
    std::uint32_t end = 0;
    friend bool operator==(const TimedSkill&, const TimedSkill&) = default;
  };
  std::vector<TimedSkill> timed_skills;
  // Summoned by a skill; its order among the summons of its owner.
  bool summoned = false;
  std::int32_t summon_order = 0;
  // The spawn record's order value and final flag.
  std::int32_t order_value = 0;
  bool final_flag = false;
  // Killing the monster gives no experience and drops nothing (clones, revived monsters).
  bool no_experience = false;
  bool no_loot = false;
  // Deaths: how often it rose again, the unit flags word (0xA0 once it shattered) and whether a
  // hit landed on it this tick (the death pass clears it).
  std::int32_t revive_count = 0;
  std::uint16_t unit_flags = 0;
  bool hit_this_tick = false;

  friend bool operator==(const Monster&, const Monster&) = default;
};

// An entry of the targets the monsters see: a hero, a mercenary, a pet or a monster.
struct Foe {
  // 2 while the foe runs, else 1 in its stance, else 0.
  std::int32_t attack_kind() const { return running ? 2 : (stance ? 1 : 0); }
  // Records a monster attack's result: counts, totals and, for a landed hit, its queued entry
  // with the foe's own reductions; attacker is the attacking monster's index (-1 none).
  void receive_hit(const rules::HitRoll& hit, std::int32_t attacker);
  // The foe's hit value, and that of its last queued hit.
  void set_hit_value(std::int32_t value);

  float x = 0.0f;  // tiles
  float y = 0.0f;
  std::int32_t reserved_one = 1;
  bool alive = true;
  bool reserved_flag = false;
  rules::Fighter fighter;
  std::array<std::int64_t, 4> reserved_totals{};
  std::array<bool, 2> reserved_flags{};
  // A knock-back roll below this (of 128) pushes the foe: 32 large, 64, 128 small.
  std::int32_t push_back_chance = 64;
  std::int32_t hit_weight = 10;
  std::int32_t reserved_zero = 0;
  std::array<std::uint8_t, 2> reserved_pair = {0, 1};
  std::int32_t reserved_zero_2 = 0;
  std::int32_t curse_skill = -1;
  std::int32_t curse_level = 0;
  std::int32_t curse_end = -1;    // -1 lasts until cleared
  std::int32_t curse_index = -1;  // which of the random curses, -1 a named one
  std::int32_t reserved_minus_1 = -1;
  std::int32_t reserved_zero_3 = 0;
  std::array<std::int32_t, 2> reserved_minus_2 = {-1, -1};
  std::int32_t size = 2;  // sub-tiles; 2 for a hero
  std::int32_t threat = 14;
  std::int32_t life_percent = 100;
  Monster* monster = nullptr;  // null for a hero
  std::int32_t reserved_minus_3 = -1;
  std::int32_t reserved_zero_4 = 0;
  std::int32_t reserved_minus_4 = -1;
  std::int32_t foe_id = -1;
  std::int32_t reserved_minus_5 = -1;
  rules::Rng* rng = nullptr;  // the generator of the monster this foe stands for
  bool running = false;
  bool stance = false;  // standing: a hero without mode walking slowly, a unit in "NU"
  bool pet = false;
  bool mercenary = false;
  bool act3_quest_mark = false;  // marked by the act 3 quest
  // The names of the states the foe carries, and the record the bosses rate it by.
  std::vector<std::string_view> state_names;
  FoeAttack attack_record;
  // Where a monster's hit pushes the foe away from; none when no push is queued.
  std::optional<TileSpot> knock_back_from;
  std::int32_t order = 0;  // the target choice's order key of a pet
  std::vector<std::int32_t> pending_weights;
  // Monster hits taken and waiting to be applied.
  bool hit_flag = false;
  std::int32_t hit_count = 0;
  std::int32_t last_attacker = -1;
  std::vector<rules::QueuedHit> queued_hits;
  // Poison waiting to be applied with the hits, and whether they knock the monster back.
  std::int32_t poison_amount = 0;
  std::int32_t poison_frames = 0;
  bool knock = false;
  // Total, physical, element and poison damage of the hits taken.
  std::array<std::int64_t, 4> damage_totals{};
  std::int32_t stun_length = 0;
  std::int32_t stun_source = -1;
  std::int32_t freeze_length = 0;
  std::int32_t hit_value = 0;
  // The overlay a monster's cry for help left on a foe that stands for no monster; -1 none.
  std::int32_t overlay_value = -1;
  // What decisions read of the foe: its mark value (set by think effects), and a hero's maximum
  // life and mana (0 for other foes).
  std::int32_t mark = 0;
  std::int32_t max_life = 0;
  std::int32_t max_mana = 0;
  // What a monster's melee hit reads and leaves on the foe: whether it can be attacked, its
  // level, the knock-back strength asked for, the mana burnt (16.16, wrapping), and the monsters
  // that attacked it, hit it and damaged it, by unit id.
  bool can_be_attacked = true;
  std::int32_t level = 1;
  std::int32_t knock_back_value = 0;
  std::uint32_t drain_total = 0;
  std::vector<std::int32_t> attackers;
  std::vector<std::int32_t> hitters;
  std::vector<std::int32_t> damaged;

  // The queued curse as one record: curse_skill, curse_level, curse_end (frames), curse_index.
  QueuedCurse queued_curse() const { return {curse_skill, curse_level, curse_end, curse_index}; }

  // What the fight's entry builders set beside the fields above: the moving flag, the room
  // stamp, the find bonus, the chilled flag and the mercenary's target weight.
  bool moving = false;
  std::int32_t room_stamp = 0;
  std::int32_t find_bonus = 0;
  bool chilled = false;
  std::int32_t target_weight = 0;
  // Damage queued this tick: whole points, their 1/256 rest, and a second whole-point counter.
  // hit_count counts the hits landed and hit_value holds the last one's hit class.
  std::int32_t pending_damage = 0;
  std::int32_t damage_fraction = 0;
  std::int32_t second_damage = 0;
  std::int32_t second_hit_count = 0;
  bool blocked = false;
  std::vector<std::int32_t> crushing_blows;  // one divisor each
  // A marking skill to start (skill -1 none), and an overlay to show (-1 none).
  std::int32_t mark_skill = -1;
  std::int32_t mark_level = 0;
  std::int32_t overlay = -1;
  // The shooters (unit ids) of return-fire missiles that hit the foe.
  std::vector<std::int32_t> return_fire_shooters;
};

}  // namespace krv::game
