// The headless simulation of one game and the player characters inside it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The monster record first: its rank names are scoped, the item quality names are not, and the
// other order trips the shadowing warning.
// clang-format off
#include "game/monsters/monster.hpp"
// clang-format on

#include "game/data/calc.hpp"
#include "game/data/rng.hpp"
#include "game/data/sequence_table.hpp"
#include "game/data/skill_values.hpp"
#include "game/items/hero_stats.hpp"
#include "game/items/hirelings.hpp"
#include "game/items/item.hpp"
#include "game/level/spawning.hpp"
#include "game/monsters/attack_resolution.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/fighter.hpp"
#include "game/monsters/foe_choice.hpp"
#include "game/monsters/missile.hpp"
#include "game/monsters/skill_effect.hpp"
#include "game/monsters/slot_damage.hpp"

namespace krv::game {

struct GameData;
struct Level;
struct Loot;
struct SoundQueue;
struct CofInfo;
struct MercItemTotals;
struct Crowd;
struct MinionFollowIn;
struct MinionDecision;
struct NecroNearest;
struct MinionThinkIn;
class MinionPlanner;

// A skill running on a unit until a tick.
struct TimedSkill {
  std::int32_t skill = 0;
  std::int32_t level = 0;
  std::uint32_t end_tick = 0;  // runs while tick < end_tick; 0xFFFFFFFF: no end
  std::uint64_t seq = 0;       // sequence number of the start

  friend bool operator==(const TimedSkill&, const TimedSkill&) = default;
};

// A summon a shadow pet asks for: the skill and level, the point it aims at and where the pet
// stood (tiles), and the pet's monster level.
struct SummonRequest {
  std::int32_t skill = 0;
  std::int32_t level = 0;
  float target_x = 0.0f;
  float target_y = 0.0f;
  float caster_x = 0.0f;
  float caster_y = 0.0f;
  std::int32_t caster_level = 0;

  friend bool operator==(const SummonRequest&, const SummonRequest&) = default;
};

// Who uses a skill and at what, built per use.
struct SkillCaster {
  float x = 0.0f;  // tiles
  float y = 0.0f;
  std::int32_t level = 0;
  std::int32_t target = -1;  // monster index
  float target_x = 0.0f;
  float target_y = 0.0f;
  std::uint8_t mercenary = 0;
  std::uint8_t pet = 0;
  std::int32_t pet_id = -1;  // unit id

  friend bool operator==(const SkillCaster&, const SkillCaster&) = default;
};
// What a shot is launched from and at: the same record as a skill's caster.
using ShotRequest = SkillCaster;

// The rolls one blast shares over every monster it hits: the physical roll, then the five
// element rolls; -1 not made yet.
struct SharedRolls {
  std::int32_t physical = -1;
  std::array<std::int32_t, 5> elements = {-1, -1, -1, -1, -1};
};

// One charged skill on a unit.
struct SkillCharge {
  std::int32_t skill = 0;
  std::int32_t level = 0;  // the highest level a charge was added at
  std::int32_t charges = 0;
  std::uint32_t end_tick = 0;

  friend bool operator==(const SkillCharge&, const SkillCharge&) = default;
};

// A passive skill's stat, limited to an item type when it names one.
struct PassiveStat {
  std::int32_t stat = 0;
  std::int32_t value = 0;
  std::string item_type;
};

// The character block of a hero.
struct HeroCharacter {
  static constexpr std::size_t kSheetSlots = 86;
  static constexpr std::size_t kSkillLevelSlot = 31;
  static constexpr std::size_t kSkillLevelCount = 80;

  // The skill-level byte at a position of the class's skill list; 0 at or past the last.
  std::uint8_t skill_level_byte(std::size_t position) const;
  void set_skill_level_byte(std::size_t position, std::uint8_t level);

  std::int32_t hero_class = 0;  // 0 to 6; a negative class counts as 0 where it picks a row
  std::vector<Item> items;
  // Slots 0-30 base stats by stat id, 31-40 the skill-level bytes, 41-85 the equipment totals.
  std::array<std::int64_t, kSheetSlots> sheet{};
  std::uint8_t scaling = 0;
  CharacterRecord class_data;   // handed to equipment_totals
  std::uint8_t flags = 0;       // 0x20: the expansion
  std::uint8_t class_byte = 0;  // 4 and 6 wield two weapons
  // One byte per difficulty; the first negative one is the difficulty played.
  std::array<std::int8_t, 3> difficulty_bytes{};
  std::array<std::int32_t, 2> selected_skills{};

  friend bool operator==(const HeroCharacter&, const HeroCharacter&) = default;
};

// One kill: where and what died, and who made it (0: no hero).
struct KillRecord {
  std::int32_t monster_class = -1;
  float x = 0.0f;  // tiles
  float y = 0.0f;
  std::int32_t level = 0;
  std::int32_t super_unique = -1;
  std::int32_t monster_id = -1;
  std::int32_t killer = 0;

  friend bool operator==(const KillRecord&, const KillRecord&) = default;
};

struct Fight {
  // One aura acting at a place: its skill row, its level and its own formula environment.
  struct AuraOn {
    const rules::Skill* skill = nullptr;
    std::int32_t level = 0;
    rules::CalcEnv env;
  };

  // One player character.
  struct Hero {
    // A minion of the hero: a monster with its pet part.
    struct Pet {
      Monster monster;
      std::int32_t summoning_skill = 0;
      std::int32_t summoning_level = 0;
      std::int32_t target = -1;
      std::int32_t missile_skill = -1;
      std::int32_t missile_skill_level = 0;
      std::int32_t shot_count = 0;
      std::uint32_t pet_id = 0;
      std::int32_t event_skill = -1;
      std::int32_t event_skill_level = 0;
      std::int32_t aura_skill = -1;
      std::int32_t aura_level = 0;
      std::uint32_t next_aura_pulse = 0;
      std::int32_t fire_resistance = 0;
      std::int32_t lightning_resistance = 0;
      std::int32_t cold_resistance = 0;
      std::int32_t poison_resistance = 0;
      std::int32_t stat_131 = 0;
      std::int32_t stat_48 = 0;
      std::int32_t stat_49 = 0;
      std::int32_t walk_speed_bonus = 0;
      std::int32_t stat_150 = 0;
      std::array<std::int32_t, 2> base_damage{};
      std::int32_t base_attack_rating = 0;
      std::int32_t damage_percent = 0;
      std::int32_t attack_rating_percent = 0;
      bool skill_damage_given = false;
      std::int32_t skill_damage_low = 0;
      std::int32_t skill_damage_high = 0;
      std::int32_t skill_attack_rating = 0;
      Level* level = nullptr;
      std::array<std::int32_t, 2> walk_from{};  // sub-tiles
      std::array<std::int32_t, 2> walk_to{};
      bool walk_order = false;
      std::uint32_t expires = 0;  // 0: never
      bool walking = false;
      bool revived = false;
      bool leaving = false;
      std::int32_t look = 0;
      bool kind_flag_114 = false;
      bool timed = false;
      bool shadow = false;
      bool think_flag_1 = false;
      bool think_flag_2 = false;
      std::array<std::int32_t, 3> kind_counters{};
      std::int32_t sequence_skill = -1;
      std::array<float, 2> think_point{};
      std::span<const SequenceFrame> sequence;  // empty: none
      std::int32_t sequence_frame = 0;
      std::int32_t sequence_rate = 256;
      struct PetSkill {
        std::int32_t skill = 0;
        std::int32_t level = 0;
        std::int32_t anim = 0;
        std::int32_t monster_mode = 14;

        friend bool operator==(const PetSkill&, const PetSkill&) = default;
      };
      std::vector<PetSkill> skills;
      std::int32_t skill_cursor = -1;
      std::vector<SkillCharge> charges;
      std::vector<TimedSkill> timed_skills;
      SkillEffect effect;
      std::unordered_map<std::int32_t, std::int32_t> stat_map;
      std::int32_t life_bonus = 0;  // the applied life bonus of stat 76
      std::uint32_t next_periodic_cast = 0;
      // What the pets turn, the upkeep and the minion turns keep: the trap skill (-1 none), the
      // missile variant, the fire, lightning, cold and poison bonuses added to the stat map's
      // resistances, the walking speed bonus percent, the turn's flags, the check-line byte,
      // the skill in use (-1 none) with its aim point, the teleport destination (both tiles),
      // the auras the pet runs and the chosen aura (-1 none).
      struct RunningAura {
        std::int32_t skill = 0;
        std::int32_t level = 0;

        friend bool operator==(const RunningAura&, const RunningAura&) = default;
      };
      std::int32_t trap_skill = -1;
      std::int32_t missile_variant = 0;
      std::array<std::int32_t, 4> resistance_bonuses{};
      std::int32_t speed_bonus = 0;
      std::uint8_t lifetime_extension = 0;
      std::uint8_t stay = 0;
      std::uint8_t idle = 0;
      std::uint8_t hero_fighter = 0;
      std::uint8_t untargetable = 0;
      std::uint8_t chasing = 0;
      std::uint8_t following = 0;
      std::uint8_t check_line = 0;
      std::int32_t skill_in_use = -1;
      std::array<float, 2> aim_point{};
      std::array<float, 2> teleport_point{};
      std::vector<RunningAura> running_auras;
      std::int32_t chosen_aura = -1;

      // The stat map's value of a stat; 0 when absent (stat_map_value of the map).
      std::int32_t stat(std::int32_t id) const {
        const auto it = stat_map.find(id);
        return it == stat_map.end() ? 0 : it->second;
      }

      // The vectors and the stat map move out and leave the source empty.
      Pet() = default;
      Pet(const Pet&) = default;
      Pet(Pet&& other) noexcept;
      Pet& operator=(const Pet&) = default;
      Pet& operator=(Pet&& other) noexcept;
      ~Pet() = default;
    };
    using PetSkill = Pet::PetSkill;

    struct Leap {
      float start_x = 0.0f;
      float start_y = 0.0f;
      float landing_x = 0.0f;
      float landing_y = 0.0f;
      std::uint32_t start_tick = 0;
      std::uint32_t end_tick = 0;
      std::int32_t skill = 0;
      std::int32_t level = 0;
    };
    struct SkillPayment {
      std::int32_t skill = -1;
      std::int32_t amount = 0;
    };
    struct ItemSkillSlot {
      std::int32_t item = -1;  // item index
      std::int32_t skill = -1;
      std::array<std::int32_t, 3> values{};

      friend bool operator==(const ItemSkillSlot&, const ItemSkillSlot&) = default;
    };
    struct Killer {
      std::int32_t kind = -1;
      std::int32_t id = -1;
    };
    struct Move {
      float target_x = 0.0f;
      float target_y = 0.0f;
      float speed = 0.0f;  // tiles per second
      std::uint8_t moving = 0;
      std::uint8_t direct = 0;
      std::vector<std::array<float, 2>> path;
      std::uint8_t to_skill_point = 0;
    };
    struct UnitKey {
      std::int32_t kind = 0;
      std::int32_t id = 0;
    };
    struct PendingAttack {
      UnitKey hero;
      UnitKey monster{1, 0};
      // The hit rolled ahead and the extra amount of its hit values.
      rules::HitResult record;
      std::int32_t extra = 0;
    };
    struct StatValue {
      std::int32_t stat = 0;
      std::int32_t value = 0;
    };
    struct StatSlot {
      std::vector<StatValue> stats;
      std::uint32_t end_tick = 0;
    };
    struct StaminaSlot {
      std::int32_t bonus = 0;
      std::uint32_t end_tick = 0;
    };
    struct PotionEffect {
      double life_per_ms = 0.0;
      double mana_per_ms = 0.0;
      std::uint32_t end_tick = 0;
      std::uint8_t poison = 0;
    };
    struct ShrineSlot {
      std::int32_t shrine = 0;  // row index, 0 none
      std::vector<StatValue> stats;
      std::uint32_t end_tick = 0;
      std::int32_t last_value = 0;
    };
    struct HirelingValues {
      HirelingStats stats;
      std::array<std::int32_t, 6> skills{};  // 0: empty
      std::array<std::int32_t, 6> skill_levels{};
    };
    // A rate per millisecond running until a tick, with the part not yet applied.
    struct TimedRate {
      double rate = 0.0;
      double accumulator = 0.0;
      std::uint32_t end_tick = 0;
    };
    // What the mercenary's own turn keeps between ticks.
    struct MercTurn {
      std::int32_t target = -1;  // monster index
      std::uint8_t chasing = 0;
      std::int32_t skip_count = 0;
      std::int32_t started_aura = -1;
      std::int32_t skill = -1;
      std::int32_t skill_level = 0;
      std::uint32_t next_decision = 0;
      std::uint32_t mode_end = 0;
      std::uint32_t event_time = 0;
      std::uint8_t event_time_set = 0;
      std::uint8_t attack_done = 0;
      std::int32_t speed_bonus = 0;
      std::uint8_t died = 0;
      // The unit ids of the heroes the mercenary keeps near, and a stamp of its sub-tile.
      std::vector<std::int32_t> near_heroes;
      std::uint16_t position_stamp = 0;
      // The self-skill slot, the attack sequence being played and its next frame, and the
      // hero's trail (sub-tiles) with the slot written next.
      SkillEffect self_skill;
      std::span<const SequenceFrame> sequence;
      std::size_t sequence_index = 0;
      std::array<SubtilePoint, 20> trail{};
      std::int32_t trail_index = 0;
    };

    // The source key of the hero in queued sounds.
    std::uint64_t source_key() const;

    std::int32_t unit_id = 0;
    rules::Rng rng;
    std::uint8_t skill_moved = 0;
    HeroCharacter character;
    // The hero's own appearance codes, used while own_look_set is set.
    std::array<std::uint8_t, 16> own_look{};
    std::uint8_t own_look_set = 0;
    std::int32_t a1_start_frame = 0;
    Motion motion;
    std::optional<Monster> mercenary;
    const MonStatsRow* mercenary_row = nullptr;
    std::uint32_t conversions = 0;
    SkillEffect curse;
    SkillEffect mercenary_curse;
    SkillEffect mark;
    SkillEffect mercenary_mark;
    std::vector<rules::RunningOverlay> overlays;  // newest first
    std::uint32_t chill_end = 0;
    std::uint32_t inferno_end = 0;
    std::uint32_t skill_delay_end = 0;
    std::uint32_t start_mana_end = 0;  // grace for the start-mana test
    std::uint32_t charge_overlay_tick = 0;
    std::uint32_t stun_end = 0;
    std::int32_t multi_shot = 0;  // shots left of the volley
    // Missiles: the volley's target, the pierce seed, the mercenary's seed word, the channelled
    // skill, and the marks the hand and arrow rules read.
    struct Channel {
      std::int32_t skill = -1;
      float x = 0.0f;  // tiles
      float y = 0.0f;
      std::uint32_t end_tick = 0;
      std::int64_t frame = -1;  // tick / 40 of the last step
      std::uint8_t started = 0;
    };
    std::int32_t volley_target = -1;  // monster index
    std::uint32_t pierce_seed = 0;
    std::uint32_t mercenary_seed = 0;
    Channel channel;
    std::uint8_t alternate_missile = 0;
    std::uint8_t refill_blocked = 0;
    std::int32_t reequip_item = -1;  // item id, -1 none
    std::int32_t target_index = -1;  // monster index, -1 none
    std::int32_t mode = -1;
    std::uint32_t mode_end = 0;  // 0xFFFFFFFF: never ends
    std::optional<Leap> leap;
    std::uint8_t cast_done = 0;
    // Set when a cast of do-function 113 asks the fight's caller to act.
    std::uint8_t do_113_request = 0;
    // The action counters, the three action-lock flags and the action-started mark.
    std::array<std::int32_t, 2> action_counters{};
    std::array<std::uint8_t, 3> action_locks{};
    std::uint8_t action_started = 0;
    SkillPayment payment;           // {skill, level}
    std::int64_t pending_mana = 0;  // 1/256 points
    std::int32_t action_time = 0;   // ms
    float speed_factor = 1.0f;
    // Increased attack speed, weapon speed modifier, attack speed bonus and velocity bonus are
    // the fighter's attack_speed_bonus (stat 93), weapon_speed, attack_rate (stat 68) and
    // walk_speed_bonus.
    rules::Fighter fighter;
    rules::Fighter base_fighter;
    std::int32_t no_throw_rating_percent = 0;
    rules::Fighter first_hand;
    rules::Fighter second_hand;
    std::uint8_t dual = 0;
    // The hand the dual fighter strikes with: -1 by the skill, 0 or 1 that hand; the spin
    // strike's next tick, started flag and hand toggle.
    std::int32_t hand_selector = -1;
    std::uint32_t spin_next = 0;
    std::uint8_t spin_started = 0;
    std::uint8_t hand_toggle = 0;
    std::vector<PassiveStat> passive_stats;
    std::array<std::int64_t, 512> stat_totals{};
    std::int32_t anim_percent = 100;
    // The state flag bytes of what runs on the hero; bit 0 of the first: holy shield.
    std::array<std::uint8_t, 2> state_flags{};
    // The precomputed lines of the two selected skills and the block value beside them.
    std::array<rules::SkillSlotDamage, 2> skill_values{};
    std::int32_t block_value = 0;
    std::array<float, 2> target_point{};
    std::int32_t aura_skill = 0;
    std::uint8_t no_mana_regen = 0;
    // Life regeneration per frame (1/256 points), the mana regeneration bonus percent and the
    // base mana regeneration.
    std::int32_t life_regen = 0;
    std::int32_t mana_regen_percent = 0;
    std::int32_t mana_regen_base = 0;
    std::vector<Pet> pets;          // oldest first
    std::uint32_t pet_counter = 0;  // the pet id of the last pet made
    // Summons the shadow pets asked for, carried out at the next pets turn.
    std::vector<SummonRequest> summon_requests;
    // The two hero skills its shadows use (-1 none).
    std::array<std::int32_t, 2> shadow_skills{-1, -1};
    // The point (sub-tiles) the driver gathers the minions at; they stop following near it.
    SubtilePoint gathering_point{};
    std::int32_t requested_skill = 0;
    std::int32_t skill = 0;  // 0: the plain attack
    std::int32_t repeats = 0;
    std::uint8_t attack_without_target = 0;
    ItemSkillSlot item_skill;
    ItemSkillSlot requested_item_skill;
    // -1 while the pending skill comes from an item, else 0.
    std::int32_t item_skill_flag = 0;
    std::int32_t last_hit_class = 0;
    std::int32_t blocked_hit_class = 0;
    Killer killer;
    Killer last_killer;
    std::int32_t mercenary_poison = 0;
    std::span<const SkillSequenceFrame> sequence;
    std::uint32_t frame_length = 1;  // ms, at least 1
    std::uint32_t sequence_start = 0;
    std::int32_t step_value = 0;
    std::int32_t event_count = 0;
    std::int32_t sound_count = 0;
    std::uint8_t loop = 0;
    Move move;
    std::array<float, 2> skill_point{};
    std::uint32_t move_start = 0;
    std::array<std::uint8_t, 2> sequence_flags{};
    std::vector<SkillCharge> charges;
    std::vector<TimedSkill> timed_skills;
    std::uint64_t timed_skill_counter = 0;  // the largest value: numbering off
    // The pool shield (whole and 1/256 parts) and its skill, and the second shield value.
    std::int32_t shield_pool = 0;
    std::int32_t shield_pool_fraction = 0;
    std::int32_t shield_skill = 0;
    std::int32_t second_shield_value = 0;
    // The periodic area skills: the cell of the last pass, the period timers (0xFFFFFFFF:
    // stopped), the armageddon seed, the last thunderstorm target (unit id) and the thunder flag.
    std::array<std::int32_t, 2> last_subtile{};
    std::uint32_t armageddon_timer = 0;
    std::uint32_t area_timer = 0;
    std::uint32_t bladeshield_timer = 0;
    std::uint32_t thunderstorm_timer = 0;
    std::uint32_t armageddon_seed = 0;
    std::int32_t last_thunder_target = -1;
    std::uint8_t thunder = 0;
    std::vector<PendingAttack> pending_attacks;     // newest first
    std::array<std::int64_t, 3> percent_bonuses{};  // 1/256 points: life, mana, stamina
    std::array<std::int64_t, 3> flat_additions{};
    HirelingValues hireling_values;
    StaminaSlot stamina;
    StatSlot antidote;
    StatSlot thawing;
    std::vector<PotionEffect> potions;
    ShrineSlot shrine;
    // The find bonus a monster's think grants, until its end tick.
    std::int32_t find_bonus = 0;
    std::uint32_t find_bonus_end = 0;
    // Skill links: a skill of the source unit tied to a target unit (sound-source references).
    struct SkillLink {
      std::uint64_t source = 0;
      std::uint64_t target = 0;
    };
    std::vector<SkillLink> skill_links;
    TimedRate mercenary_healing;
    TimedRate mercenary_poison_slot;
    StatSlot mercenary_antidote;
    StatSlot mercenary_thawing;
    double life_accumulator = 0.0;
    double mana_accumulator = 0.0;
    // What the hero's hits take off a monster's fire, lightning, cold and poison resistance.
    std::array<std::int32_t, 4> enemy_resist_reductions{};

    // What the hits taken and the aura pulses keep: the knock-back under way, damage the hero's
    // own effects queued on itself (1/256) and on its mercenary (whole points), the movement
    // mode (1 walking, 3 running), the selected aura's next pulse and whether the last paying
    // pulse did something, and the next pulse of the mercenary's aura (the one it last started,
    // mercenary_turn.started_aura) and its target weight.
    struct KnockBack {
      std::uint8_t active = 0;
      float from_x = 0.0f;  // tiles
      float from_y = 0.0f;
      float to_x = 0.0f;
      float to_y = 0.0f;
      std::uint32_t end_tick = 0;
    };
    KnockBack knock_back;
    std::int64_t pending_self_damage = 0;
    std::int32_t pending_merc_damage = 0;
    std::int32_t movement_mode = 0;
    std::uint32_t aura_pulse_tick = 0;
    std::uint8_t aura_active = 0;
    std::uint32_t mercenary_aura_pulse = 0;
    std::int32_t mercenary_target_weight = 0;

    // What the item, loot and equipment rules read or write beside the character.
    HeroStatRecord stats{};
    // The mercenary's hireling id and experience.
    HirelingState hireling;
    // Three values a new game sets to 0, 0 and 19.
    std::array<std::int32_t, 3> further_values{0, 0, 19};
    // The mercenary's items (storage 1: worn), its cry slot and its turn.
    std::vector<Item> mercenary_items;
    SkillEffect mercenary_cry;
    // A skill the hero's missiles grant the mercenary for a time.
    TimedSkill mercenary_timed_skill{-1, 0, 0, 0};
    MercTurn mercenary_turn;
    std::optional<Item> cursor;
    // What kill credit reads: the name in the kill lines, the party (negative: none) and the
    // experience bonus percent.
    std::string name;
    std::int32_t party_id = -1;
    std::int32_t experience_bonus_percent = 0;
  };

  struct SpecialMonster {
    std::int32_t unit_id = 0;
    std::int32_t monster_class = 0;
    std::int32_t level_id = 0;
  };

  // The current level through the holder; null for none.
  Level* level() const;
  // Stores every unit's room on the current level; a unit that changed room or level gets the
  // next room-change stamp.
  void update_rooms();
  // The current hero's valid skill row, or null.
  const rules::Skill* hero_skill() const;

  // Sounds.
  void skill_do_sounds(std::uint32_t tick);
  void hero_hurt_sounds(std::uint32_t tick);
  void say_need_mana(std::uint32_t tick);
  void say_impossible(std::uint32_t tick);
  void hero_voice(std::string_view name, std::uint32_t tick);

  // Animation.
  std::span<const std::uint8_t, 16> hero_appearance() const;
  const CofInfo& hero_anim(std::int32_t mode) const;
  std::int32_t hero_action_time() const;
  void add_cast_overlay(const rules::Skill& skill, bool from_item,
                        std::vector<rules::RunningOverlay>& overlays, std::uint32_t tick);
  void show_charge_overlay(const rules::Skill& skill, std::uint32_t tick);
  void set_hero_mode(std::int32_t mode, std::uint32_t tick);
  std::int32_t hero_attack_mode() const;
  std::span<const SkillSequenceFrame> hero_sequence() const;
  // Entries of the kind the current sequence has reached by the tick, counted in 64 bits so a
  // looping sequence left running does not wrap.
  std::int64_t hero_sequence_events(std::uint32_t tick, std::int32_t kind) const;
  // {mode, start tick} of the sequence entry reached at the tick.
  std::pair<std::int32_t, std::uint32_t> hero_sequence_frame(std::uint32_t tick) const;
  bool hero_sequence_takes_input() const;
  // Strikes again at the monster while repeats are left.
  void hero_repeat_attack(std::int32_t monster, std::uint32_t tick);
  // Enters the attack mode again keeping (100 - percent)% of the old mode's progress.
  void hero_restart_attack(std::int32_t percent, std::uint32_t tick);
  // Carries the hero along its move record for dt seconds.
  void hero_move_step(std::uint32_t tick, float dt);
  // The per-tick step of an attack mode: fires the skill's action at its frames.
  void hero_attack_frame(std::uint32_t tick);

  // The hero's turn: one tick of its action. For a dead hero, whether it now lies in mode 17;
  // otherwise false.
  bool hero_turn(bool keep_target, std::uint32_t tick, float dt);

  // Hero skill use. False when no usable skill was found (the target is then dropped).
  bool hero_use_skill(std::uint32_t tick, bool forced);
  // Sets up the frame sequence of the current skill.
  void hero_begin_attack(std::uint32_t tick);
  // Starts the movement of the path walk and the charge.
  void hero_begin_move(const rules::Skill& skill, std::uint32_t tick);
  void hero_summon(const rules::Skill& skill, std::uint32_t tick);
  void release_hero_charges(std::size_t monster, std::uint32_t tick);

  // Formula environments.
  rules::CalcEnv calc_env() const;
  rules::CalcEnv merc_calc_env() const;

  // Potions and regeneration. A code without a potion record drinks nothing and uses nothing up.
  void drink_potion(std::string_view code, std::uint32_t tick);
  void drink_belt_potion(std::int32_t slot, std::uint32_t tick);
  void drink_item_potion(std::int32_t item_id, std::uint32_t tick);
  void merc_drink_potion(std::string_view code, std::uint32_t tick);
  void give_belt_potion_to_merc(std::int32_t slot, std::uint32_t tick);
  // True when the mercenary drank it; no item is used up.
  bool give_potion_to_merc(std::string_view code, std::uint32_t tick);
  // Regeneration from previous to now (ms); a previous after now counts no time.
  void hero_regen(std::uint32_t now, std::uint32_t previous);
  // Clears poison and curses and heals the mercenary and the pets; true when anything changed.
  bool cure_party(std::uint32_t tick, bool quiet);
  // Stats 0 to 34 with the maxima of life, mana and stamina less the hero's adjustments.
  std::array<std::int64_t, 35> hero_base_vitals() const;

  // Death and revival of the current hero.
  bool hero_dead() const;
  void hero_dies(std::uint32_t tick);
  void hero_revive(std::uint32_t tick);

  // The mercenary's hireling values and generators; every draw comes from the play generator.
  void apply_hireling_row();
  void reset_merc(bool keep_generator);
  void reseed_merc();
  void reseed_hero(std::int32_t skip_before, std::int32_t skip_after);

  // The monster list. monster_index prefers a live entry; -1 for none.
  std::int32_t monster_index(std::int32_t id) const;
  // Gives the monster the next unit id; answers its index in the list it went to.
  std::int32_t add_monster(Monster monster, Level* level);
  std::int32_t add_monster_copy(Monster monster);
  // Parks the monsters that follow the travellers (positions in the target's tiles) in the
  // target level's list; the offset is the target's origin from the current level's, in tiles.
  void follow_to_level(Level* target, float offset_x, float offset_y,
                       std::span<const Motion* const> travellers);

  // The sounds of one monster for this tick, drawn from the sound generator.
  void monster_sounds(Monster& monster, std::uint32_t tick);
  // The ground kind 1 to 6 under a point (tiles) of the current level.
  std::int32_t floor_sound_kind(float x, float y) const;

  // A new game at the difficulty: no monsters or missiles, a fresh spawning state.
  void new_game(std::int32_t difficulty);

  // Removes the current hero's pets above their type's limit, oldest first.
  void limit_pets();
  // Pet death bursts. Whether a dead pet's burst is still to come; the burst once it is due (true
  // when it ran); the nova of 64 missiles a pet with modifier 42 goes up in.
  bool pet_bursts_on_death(const Hero::Pet& pet) const;
  bool pet_death_burst(Hero::Pet& pet, std::uint32_t tick);
  void pet_nova(Hero::Pet& pet, std::uint32_t tick);

  // Mercenary values: item totals of a hero's mercenary, what the current hero's cry grants a
  // stat, and the mercenary's maximum life in whole points (at least 1).
  MercItemTotals merc_item_stats(const Hero& hero) const;
  std::int32_t merc_cry_stat(std::int32_t stat) const;
  std::int32_t merc_max_life() const;
  // The current hero's mercenary's fighter values from its hireling values, items, slots and
  // the auras where it stands.
  rules::Fighter merc_fighter() const;
  // The mercenary's behaviour for one tick; the time scale is not read.
  void merc_turn(std::uint32_t tick, float time_scale, const Crowd& crowd, bool peaceful);
  // Starts a mode of the mercenary with its timing.
  void set_merc_mode(std::string_view mode, std::uint32_t tick);
  // The length (ms) of a mode of the mercenary from its animation record.
  std::uint32_t merc_mode_duration(std::string_view mode) const;
  // Keeps the list of heroes near the mercenary up to date.
  void merc_track_heroes();
  // Both axes within 30 tiles of the mercenary; false without one.
  bool near_merc(const Hero& hero) const;
  std::int32_t count_heroes_near_merc(std::span<Hero* const> list) const;
  // Runs at the target (run) or walks to a sub-tile point; true when a path was found and the
  // movement started.
  bool merc_attack_move(const Crowd& crowd, bool run, SubtilePoint point, std::uint32_t tick);
  // The mercenary's hit on a monster with a damage description.
  void merc_hit_monster(std::size_t monster, const rules::DamageSpec& damage, std::uint32_t tick);
  // The skill row of a name: exact first, else the lowest row equal ignoring ASCII case; null
  // for none.
  const rules::Skill* skill_by_name(std::string_view name) const;
  // Whether the skill makes a minion, and the summoning of its minions near (x, y) tiles.
  bool skill_summons(const rules::Skill& skill) const;
  void summon(const rules::Skill& skill, std::int32_t level, float x, float y, std::uint32_t tick);
  // The nearest corpse within 2 tiles of (x, y) that a skill of the start function may use; -1
  // for none.
  std::int32_t nearest_corpse(float x, float y, std::int32_t start_kind) const;
  // Whether a skill of the start function may use the corpse.
  bool corpse_fits_skill(std::int32_t start_kind, const Monster& corpse) const;
  // The ground item of the loot's list a golem is made from near (x, y) tiles; -1 for none.
  std::int32_t nearest_golem_item(float x, float y) const;
  // Starts the current hero's cast of a summoning skill at (x, y) tiles; false when it may not.
  bool hero_cast_summon(std::int32_t skill, float x, float y, std::uint32_t tick);
  // The first "sumskill" row that launches a missile or has do-function 95; -1 for none.
  std::int32_t summon_missile_skill(const rules::Skill& skill) const;
  // Some hero stands less than 30 tiles away on both axes from (x, y) tiles.
  bool near_hero(float x, float y) const;
  // One tick of the whole fight; with fighting off only the pets (the monsters hidden from them)
  // and the mercenaries act.
  void step(bool fighting, std::uint32_t tick, float dt, const Crowd& crowd);
  // Between ticks: moving to another level (change_level drops the missiles and the hero's
  // targets, move_to_level keeps both parked), populating the rooms near a point, and the
  // missiles of a thrown potion or a fire-ball fan.
  void change_level(Level* level);
  void move_to_level(Level* level);
  void populate_near(std::uint32_t word, float x, float y, bool force);
  void potion_burst(std::int32_t kind, float x, float y, std::int32_t strength, std::uint32_t tick);

  // Rebuilds the current hero's derived combat values for the tick.
  void update_fighters(std::uint32_t tick);
  // The {stat, value} pairs a skill slot gives at its level with the environment.
  std::vector<rules::StatPair> skill_stat_lines(const SkillEffect& slot,
                                                const rules::CalcEnv& env) const;

  // Hero skill queries.
  const TimedSkill* find_hero_timed_skill(std::string_view state) const;
  bool is_pending_item_skill(std::int32_t skill) const;
  std::int32_t hero_skill_level(std::int32_t skill) const;
  bool pending_item_skill_available() const;
  // The mana (1/256) one use asks for; 0 for the pending item skill.
  std::int32_t aura_pulse_cost(const rules::Skill& row, std::int32_t level) const;
  bool blood_mana_active() const;
  // 0 usable, 1 mana, 2 weapons, 3 no skill, 4 states, 5 passive, 6 aura, 7 no level, 8 delay.
  std::int32_t skill_use_check(std::int32_t skill, std::uint32_t tick) const;
  // The skill to use (the plain attack standing in where allowed), or -1 with the refusal's sound.
  std::int32_t choose_usable_skill(std::int32_t skill, std::uint32_t tick);
  bool pay_life_cost(std::int64_t cost);
  bool pay_skill_cost(const rules::Skill& row, std::int32_t level);
  void defer_skill_cost(const rules::Skill& row, std::int32_t level);
  void pay_pending_skill();
  void start_skill_delay(std::uint32_t tick);
  // The reach bonus (sub-tiles) of the first plain weapon in the hands.
  std::int32_t hero_weapon_reach() const;
  // The tick a delayed skill may follow at (at most 480 ms after the cast event); 0 without delay.
  std::uint32_t skill_ready_tick(std::int32_t skill, std::uint32_t tick) const;
  bool hero_has_target();
  // Uses the selected skill on the target, or the point (tiles) to walk to when out of reach;
  // none when nothing is left to walk to.
  std::optional<TileSpot> hero_engage_target(std::uint32_t tick);
  // Starts the casting of a skill that deals its own damage; false when the hero may not.
  bool hero_start_cast(std::int32_t skill, std::uint32_t tick);
  // Clears the action fields (not the third lock) and the pending item skill.
  void hero_reset_action();
  bool hero_action_locked() const;
  // The units area skills look at round the current hero, or round (x, y) tiles.
  void collect_units_near_hero(Crowd& crowd) const;
  void collect_units_near(Crowd& crowd, float x, float y) const;

  // Monster rules.
  // The auras of the hero's side reaching (x, y) tiles; an empty filter accepts every aura.
  using AuraFilter = std::function<bool(const rules::Skill& skill, float x, float y)>;
  std::vector<AuraOn> auras_of(const Hero& hero, float x, float y, bool hostile,
                               const AuraFilter& filter) const;
  // The current hero's side; with a unit only the auras that may touch it.
  std::vector<AuraOn> auras_at(float x, float y, bool hostile, const Monster* unit) const;
  // The hostile auras acting on the monster, and the friendly ones at a point (tiles).
  std::vector<AuraOn> auras_at_monster(const Monster& monster) const;
  std::vector<AuraOn> auras_near(float x, float y, const Monster* unit = nullptr) const;
  // The state names of the friendly auras at the point, the skill's own first.
  std::vector<std::string_view> aura_states_near(float x, float y, std::int32_t skill,
                                                 const Monster* unit) const;

  // Hits on monsters. Sources: the current hero -2 id - 2, its mercenary -2 id - 3, a unit its id.
  std::int32_t hero_source() const;
  std::int32_t merc_source() const;
  // Alive, present, killable, not busy and not on the heroes' side.
  bool monster_hittable(std::size_t monster) const;
  // False when the monster cannot be hit or the hit does not land.
  bool hit_monster(std::size_t monster, const rules::HitResult& hit, bool steal, std::uint32_t tick,
                   std::int32_t source);
  // Life tap of a cursed monster for the hit's source.
  void life_tap(std::size_t monster, const rules::HitResult& hit, std::int32_t source);
  // True when the step away from (from_x, from_y) tiles is blocked; false otherwise.
  bool knock_back(Monster& monster, float from_x, float from_y, std::uint32_t tick);
  // Rolls the skill's chance formula for the monster's kind; draws once even when sure.
  bool roll_skill_chance(const rules::Skill& skill, std::int32_t level, std::size_t monster,
                         bool sure, rules::Rng& rng) const;
  rules::Rng& caster_rng(const SkillCaster& caster);
  std::int32_t caster_source(const SkillCaster& caster) const;
  // The generator of the unit behind a source id; the current hero's when none has it.
  rules::Rng& unit_rng(std::int32_t source);
  void skill_corpse_explosion(const rules::Skill& skill, std::int32_t level, std::size_t corpse,
                              std::int32_t caster_level, std::int32_t fire_reduction,
                              std::uint32_t tick);
  // Poison, burning and regeneration of every monster for one step of dt seconds.
  void monster_life_tick(std::uint32_t tick, float dt);
  // Makes the hero current, for the loot too.
  void set_current_hero(Hero& hero);
  void request_hit_recovery(Monster& monster, bool knocked) const;
  // The foe's poison and queued hits on the monster; true when it died.
  bool apply_foe_damage(Monster& monster, const Foe& foe, std::uint32_t tick);
  // The damage description of a skill at a level.
  rules::DamageSpec& skill_hit_values(rules::DamageSpec& out, const rules::Skill& skill,
                                      std::int32_t level, const rules::CalcEnv& env,
                                      bool running_skills) const;
  rules::DamageSpec& hero_skill_hit_values(rules::DamageSpec& out) const;
  // What a landed hit on the monster gives back to the hero: the damage it returns, less the
  // hero's reductions, queued as pending self damage. hero_gain_exp is the hit code's name for it.
  void reflect_to_hero(std::size_t monster, const rules::HitResult& hit);
  void hero_gain_exp(std::size_t monster, const rules::HitResult& hit) {
    reflect_to_hero(monster, hit);
  }

  // The hero's fighter values from its stats and equipment.
  struct ThrowValues {
    std::uint8_t throwable = 0;
    std::uint8_t potion = 0;  // of type "tpot"
    std::int32_t min_damage = 0;
    std::int32_t max_damage = 0;
    std::int32_t best_346 = 0;
    std::int32_t best_345 = 0;
  };
  using StatBlock = std::array<std::int64_t, 512>;
  rules::Fighter& hero_fighter(rules::Fighter& result, rules::Fighter* base, const StatBlock* input,
                               const std::vector<PassiveStat>* passives, StatBlock* totals,
                               const Item* only_hand, bool no_throw) const;
  ThrowValues throw_values(const Item* item) const;
  // The current hero's usable item stored in the body slot, or null.
  const Item* hand_item(std::int32_t slot) const;

  // Hero strikes.
  void hero_strike(std::uint32_t tick, float reach);
  Hero::PendingAttack hero_attack_roll(std::size_t monster);
  rules::Fighter hero_attack_fighter(const rules::Skill* skill) const;
  void hero_sequence_step(const rules::Skill& skill, std::uint32_t tick);
  SkillCaster hero_caster(std::int32_t skill) const;
  void hero_shoot(const rules::Skill& skill, std::uint32_t tick);
  std::uint32_t hero_sequence_index(std::uint32_t tick) const;
  // At most 255 missiles after a landed strike.
  void hero_follow_up_missiles(const rules::Skill& skill, std::size_t monster, std::uint32_t tick);
  // Turns the monster to the hero's side; answers its new life or conversion number.
  std::int32_t convert_monster(Monster& monster, std::int32_t level);

  // Hero skill services the strikes call.
  bool hero_can_reach(std::size_t monster, bool melee, bool special) const;
  void stack_timed_skill(const rules::Skill& skill, std::uint32_t tick);
  void hero_add_charge(const rules::Skill& skill, std::uint32_t tick);
  void release_charges(std::vector<SkillCharge>& charges, std::size_t monster, std::uint32_t tick,
                       bool all, rules::Rng& rng);
  void sum_charge_bonuses(const std::vector<SkillCharge>& charges, rules::Fighter& values,
                          rules::DamageSpec& hit, bool all);
  std::int32_t charge_bonus_total() const;
  void add_skill_element_damage(rules::Fighter& values, const rules::Skill& skill) const;
  void wear_hand_items(const rules::Skill& skill, std::uint32_t tick);
  void wear_weapon(std::uint32_t tick);
  void consume_ammo(std::int32_t item);
  bool skill_uses_ammo(const rules::Skill& skill) const;
  void shoot(const rules::Skill& skill, std::uint32_t tick, const SkillCaster& caster);
  Missile* launch_missile(const MissilesRow& row, const rules::Skill& skill, std::int32_t level,
                          float x, float y, float dx, float dy, std::int32_t range,
                          std::uint32_t tick);

  // Hero shooting. launch_missile's entry lives in new_missiles until that list grows again.
  const MissilesRow* skill_missile(const rules::Skill& skill, bool any) const;
  bool skill_has_missile(const rules::Skill& skill) const;
  const MissilesRow* hero_arrow_missile(std::int32_t* level_out) const;
  void roll_pierce(Missile& missile, bool mercenary);
  std::int32_t pierce_chance(bool mercenary) const;
  void missile_first_tick(Missile& missile);
  // missile_first_tick on every live missile from that index on.
  void init_missiles_from(std::size_t first);
  rules::Rng& missile_shooter_rng(const Missile& missile);
  void launch_sub_missiles(const MissilesRow& row, const rules::Skill& skill, std::int32_t level,
                           float x, float y, std::int32_t second_stride, std::int32_t first_stride,
                           std::int32_t range, std::uint32_t tick);
  std::vector<std::uint32_t> collect_shot_targets(const rules::Skill& skill,
                                                  std::int32_t level) const;
  void shoot_next_target(const rules::Skill& skill, std::uint32_t tick);

  // Ammunition and wear of the current hero's items.
  std::int32_t find_ammo() const;
  void wear_armor(std::uint32_t tick);
  void wear_item(std::size_t index, std::uint32_t tick);
  void hand_item_used_up(std::size_t index);
  bool refill_hand();
  void refresh_equipment(const GameData& data, std::vector<Item>& equipment);
  // Starts a skill toward a point (tiles); false when the hero may not.
  bool hero_skill_at(std::int32_t skill, float x, float y, std::uint32_t tick);

  // Pets that missiles make, feed or follow.
  void summon_walking_to(const rules::Skill& skill, std::int32_t level, float x, float y,
                         float to_x, float to_y, std::int32_t monster_level, std::uint32_t tick);
  // Makes one minion of the current hero at (x, y) tiles and answers its unit id; corpse is the
  // monster index of the corpse a revive copies, or -1.
  std::int32_t make_minion(const rules::Skill& skill, std::int32_t monster_class,
                           std::int32_t level, const rules::CalcEnv& env, float x, float y,
                           std::uint32_t tick, std::int32_t corpse);
  void pet_stats_rebuild(Hero::Pet& pet);

  // Pet missiles. The missiles row of a skill ("srvmissile", else "srvmissilea"; for
  // do-function 149 a name ending in 1 ends in 1 + index, index held to 0..3); null for none.
  const MissilesRow* missile_of_skill(const rules::Skill& skill, std::int32_t index) const;
  // The pet fires its missile skill at a monster (index in monsters), or starts its periodic
  // skill when none runs.
  void pet_cast_missile_skill(Hero::Pet& pet, std::int32_t target, std::uint32_t tick);
  // One step of the pet's periodic missile skill.
  void pet_missile_tick(Hero::Pet& pet, std::uint32_t tick);
  // The pet code's names for the three above.
  const MissilesRow* pet_missile_row(const rules::Skill& skill, std::int32_t variant) const {
    return missile_of_skill(skill, variant);
  }
  void pet_trap_skill(Hero::Pet& pet, std::int32_t target, std::uint32_t tick) {
    pet_cast_missile_skill(pet, target, tick);
  }
  void pet_repeat_skill(Hero::Pet& pet, std::uint32_t tick) { pet_missile_tick(pet, tick); }
  // The pets of the current hero for one tick: bursts, expiry, linked deaths, removal, summon
  // requests, the life tick when asked, then each pet's turn of its kind.
  void pets_turn(std::uint32_t tick, float dt, const Crowd& crowd, bool with_life_tick);
  // Every dead pet with a link kills the other pets of that link; its own link is cleared.
  static void kill_linked_pets(std::vector<Hero::Pet>& pets, const GameData& game,
                               std::uint32_t tick);
  // The steps of one pet's turn after the common ones, by its index in the current hero's pets
  // (its turn may add pets); monsters it spawns go to the list.
  void pet_turn_steps(std::size_t index, std::uint32_t tick, float dt, const Crowd& crowd,
                      std::vector<Monster>& spawned);
  // The action frame of a listed or necro pet's attack or skill; false when the pet's turn ends.
  bool pet_action_frame(std::size_t index, std::uint32_t tick, const Crowd& crowd);
  // The basic attack of a pet at its target: one missile of its missile skill, or a melee hit.
  void pet_basic_missile(Hero::Pet& pet, const MissilesRow& row, std::uint32_t tick);
  void pet_basic_melee(Hero::Pet& pet, std::uint32_t tick);
  // The turn of a pet that is neither a necromancer minion nor a listed kind; monsters its
  // monster update spawns go to the list.
  void plain_pet_turn(Hero::Pet& pet, std::uint32_t tick, float dt, const Crowd& crowd,
                      std::vector<Monster>& spawned);
  // The larger of the configured player count and the extra players plus the heroes.
  std::int32_t player_count() const;

  // Pet upkeep. Regeneration and poison of every pet of the current hero, and of one pet.
  void pets_life_tick(std::uint32_t tick);
  static void pet_life_step(const GameData& game, Hero::Pet& pet, bool town, std::uint32_t tick);
  // The entry through which monsters see and hit the pet; answers the filled foe.
  Foe& pet_foe(Foe& foe, Hero::Pet& pet) const;
  // What monsters queued on a pet's entry: one hit (whole damage, tick, flags word, get-hit
  // byte, 1/256 fraction), one drain and the poison.
  void hit_pet(Monster& pet, std::int32_t damage, std::uint32_t tick, std::int32_t flags,
               std::int32_t get_hit, std::int32_t fraction);
  void drain_pet_life(Hero::Pet& pet, std::int32_t divisor, std::int32_t percent,
                      std::uint32_t tick);
  void poison_pet(Hero::Pet& pet, const Foe& entry, std::uint32_t tick);
  // The minion's slowing on each living monster that hit it in melee, when its summoning skill
  // answers melee damage so.
  void pet_melee_events(Hero::Pet& pet, Foe& entry, std::uint32_t tick);
  // The pet's own fighter values; answers out.
  rules::Fighter& pet_fighter(rules::Fighter& out, const Hero::Pet& pet) const;
  // Damage that follows the summoning skill's level, applied as differences.
  void refresh_pet_skill_damage(Hero::Pet& pet);
  // Carries the pets that follow to the new level; the offset is in tiles between the levels,
  // the reference point in the old level's tiles.
  void carry_pets(Level* from, Level* to, float offset_x, float offset_y, float ref_x, float ref_y);
  void move_pets_to_level(Level* from, Level* to, float offset_x, float offset_y,
                          bool respect_stay);

  // Hero missiles per frame and channelled skills.
  void hero_missiles_frame(std::uint32_t tick);
  bool hero_start_channel(const rules::Skill& skill, float x, float y, std::uint32_t tick);
  void channel_step(const rules::Skill& skill, std::uint32_t tick);
  void hero_channel_skill(std::uint32_t tick);
  const rules::Skill* missile_damage_skill(const Missile& missile) const;
  rules::SkillDamage missile_row_damage(const MissilesRow& row, std::int32_t level,
                                        rules::CalcEnv& env, std::int32_t skill) const;
  // The hero whose unit id it is; null for none.
  Hero* hero_by_id(std::int32_t id) const;

  // Skill effects of hero-side missiles on hit.
  void missile_hit_effect(Missile& missile, std::uint32_t tick, std::int32_t monster);
  void missile_area_hit(Missile& missile, float x, float y, std::int32_t radius, std::uint32_t tick,
                        std::int32_t base_cold_length, bool shared_roll);
  void missile_hit_monster(Missile& missile, std::size_t monster, std::uint32_t tick,
                           std::int32_t base_cold_length, SharedRolls* shared_roll,
                           bool with_extras);
  // A monster-side missile of the unit's class toward (tx, ty), appended to the live list.
  void trap_missile(const Monster& unit, std::int32_t id, float x, float y, float tx, float ty,
                    std::uint32_t tick);

  // Impacts of missiles.
  bool missile_hits_monsters(Missile& missile, std::uint32_t tick);
  bool plain_missile_hit(Missile& missile, std::size_t monster, std::uint32_t tick);
  bool skill_missile_touch(Missile& missile, std::size_t monster, std::uint32_t tick);
  bool missile_heal_heroes(Missile& missile, std::uint32_t tick);
  void missile_explode(Missile& missile, std::uint32_t tick);
  bool shooter_can_pierce(bool mercenary) const;
  Hero::Pet* pet_by_id(std::int32_t id) const;
  rules::Rng* unit_rng_by_id(std::int32_t id);
  bool unit_alive_by_id(std::int32_t id) const;
  // Fire splash of a landed hit around the struck monster, from the hit's damage in whole points.
  void blast_around_monster(const rules::Skill& skill, std::size_t monster, std::int32_t amount,
                            std::uint32_t tick);

  // Skill strikes. The captured values of one skill use on the chosen monsters.
  struct SkillStrike {
    const rules::Skill* skill = nullptr;
    std::int32_t think_mode = 0;  // 0, 10 or 11
    std::int32_t level = 0;
    std::uint32_t end_tick = 0;
    std::uint32_t tick = 0;
    std::uint32_t stored = 0;  // until-tick of the switched AI
    const rules::Skill* conversion = nullptr;
    rules::Rng* rng = nullptr;
    std::int32_t percent = 0;
    std::int32_t convert_level = 0;
    rules::SkillDamage damage;
    SkillCaster caster;
    rules::CalcEnv env;
    std::int32_t target = -1;
  };
  void apply_skill_state(std::size_t monster, const SkillStrike& use);
  void convert_strike(std::size_t monster, const SkillStrike& use);
  void hero_skill_attack(const SkillStrike& use);
  // A free sub-tile to land on near the goal, within max_distance of the start, clear of the
  // crowd's units when one is given.
  std::optional<SubtilePoint> leap_landing(std::int32_t from_x, std::int32_t from_y,
                                           std::int32_t to_x, std::int32_t to_y,
                                           std::int32_t max_distance,
                                           const Crowd* crowd = nullptr) const;
  // A monster's death: credit, experience, loot and what follows; answers the monster's level.
  std::int32_t kill_monster(std::size_t monster, std::uint32_t tick, bool credit);
  // {player count, living heroes of the current hero's party}.
  std::pair<std::int32_t, std::int32_t> party_counts();
  // Deaths. The per-tick pass that turns mode changes into death and hit events.
  void monster_deaths(std::span<Foe> foes, std::uint32_t tick);
  // One monster-side missile of the named row from the monster, offset by (dx, dy) sub-tiles,
  // appended to new_missiles and answered (valid until that list grows); null without the row.
  Missile* monster_missile_burst(const Monster& monster, std::string_view name, float dx, float dy,
                                 const std::shared_ptr<std::vector<std::int32_t>>& units_hit,
                                 std::uint32_t tick, std::int32_t level);
  // The current hero's experience from one kill, and its mercenary's.
  void kill_line(std::int64_t experience, const Monster& monster, std::uint32_t tick);
  void merc_level_up(const Monster& monster);
  // Item revival: the kill's chance to mark the corpse, and the marked corpses rising.
  void mark_reanimate(Monster& monster);
  void revive_corpses(std::uint32_t tick, const Crowd& crowd);
  // A pet's hit on a monster with its life steal, slowing and the damage returned to the pet.
  void pet_hit_monster(Hero::Pet& pet, std::size_t monster, const rules::HitResult& hit,
                       std::uint32_t tick);
  // What follows a death: the fire and suicide explosions on the foes, and a boss's last event.
  void corpse_explode(Monster& monster, std::span<Foe> foes, std::uint32_t tick);
  void suicide_explode(Monster& monster, std::span<Foe> foes, std::uint32_t tick);
  void boss_death(std::size_t boss, std::uint32_t tick);
  // {skill to use, reason} with the record pending as the item skill, packed reason << 32 |
  // skill; reason 8: usable, but the ready tick has not come.
  std::uint64_t check_item_skill_use(std::int32_t skill, const Hero::ItemSkillSlot& record,
                                     bool from_item, std::uint32_t ready_tick, std::uint32_t tick);
  // The monster indexes the hero may pick as its next target.
  std::vector<std::uint32_t> hero_target_candidates() const;

  // The effect of the skill's do-function at its action frame, for the caster at the tick;
  // a missing row, target, corpse or spot stops it quietly.
  void skill_do(const rules::Skill& skill, std::uint32_t tick, const SkillCaster& caster);
  // skill_do for the current hero.
  void hero_skill_do(const rules::Skill& skill, std::uint32_t tick);
  // Throws the item worn in the body slot at the hero's target point and uses one of it.
  void throw_hand_item(const rules::Skill& skill, std::int32_t level, std::int32_t slot,
                       std::uint32_t tick);

  // Whether a skill with the target flag word may touch the monster from (x, y) tiles.
  bool may_target(std::int32_t flags, const Monster& monster, float x, float y,
                  bool friendly) const;
  bool skill_may_target(const rules::Skill& row, const Monster& monster, float x, float y,
                        bool friendly) const;
  // The same for a player-side unit at (ux, uy) seen from (ax, ay).
  bool may_target_spot(std::int32_t flags, float ux, float uy, bool corpse, bool friendly, float ax,
                       float ay) const;
  // True unless the word asks for sight (0x200) and walls of the current level cut the line.
  bool target_in_sight(std::int32_t flags, float ax, float ay, float bx, float by) const;

  // One formula of the row at the level with the current hero's environment.
  std::int32_t calc_skill(const rules::Skill& row, const rules::CalcProgram& formula,
                          std::int32_t level) const;
  // A monster's defence as its curse, states, extra slot and (with_auras) the auras leave it;
  // tick 0 counts every slot, another tick only the running ones.
  rules::DefenseValues monster_stats(std::size_t monster, bool with_auras,
                                     std::uint32_t tick) const;
  // The row's six aura stat lines at the level on the values; resistance cuts on a base of 100
  // or more count a fifth. Without an environment the current hero's is used.
  void apply_aura_stats(const rules::Skill& row, std::int32_t level, rules::DefenseValues& values,
                        const std::array<std::int32_t, 6>& base_resistances,
                        const rules::CalcEnv* env) const;
  // monster_stats with auras as the defender of a hit.
  rules::DefenseValues monster_stats_for_hit(std::size_t monster) const;
  // {chill frames, special length} of a cold hit; raises the hit's cold length to the special.
  std::pair<std::int32_t, std::int32_t> monster_cold_length(std::size_t monster,
                                                            const rules::DefenseValues& values,
                                                            rules::HitResult& hit,
                                                            std::int32_t length) const;
  // Chills the monster for the frames; answers its second cold end tick, or frames when 0 or less.
  std::int32_t chill_monster(std::size_t monster, const std::int32_t& frames, std::uint32_t tick);
  // The current hero's fire, lightning, cold and poison reductions; zeros without a hero.
  std::array<std::int32_t, 4> hero_resist_reductions() const;
  // value x the strongest "concentration" aura's stat-25 line / 8; 0 without one.
  std::int32_t concentration_bonus(float x, float y, std::int32_t value) const;
  // A missile's element damage on the monster, rolled on its own generator.
  void missile_element_hit(std::size_t monster, const rules::SkillDamage& damage,
                           std::uint32_t tick, Missile& missile);
  void element_hit(std::size_t monster, const rules::SkillDamage& damage, std::uint32_t tick,
                   bool interrupt);
  // Element damage (1/256) of type 0..4 after resistance, gathered in whole points.
  void apply_element_damage(std::size_t monster, std::int32_t type, std::int32_t amount,
                            std::uint32_t tick, bool interrupt);
  // The hero's next target among the candidates, turning toward it.
  void hero_pick_target();

  // The per-tick pass over every monster's states and the totals they give.
  void monster_states(std::uint32_t tick);

  // The target list entries: the current hero's, its mercenary's (built without a mercenary
  // too) and a monster's, which need not be one of the fight's.
  Foe hero_foe(std::uint32_t tick);
  Foe merc_foe(std::uint32_t tick);
  Foe monster_foe(Monster& monster, std::uint32_t tick) const;
  // {id, level, "attackrank"} of a valid skill; {-1, 0, 0} otherwise.
  FoeSkillRecord foe_skill_record(std::int32_t skill) const;
  // The state names of unit 0 (the hero) or 1 (its mercenary) at the tick, and the quest mark.
  void foe_state_names(Foe& foe, std::int32_t unit, std::uint32_t tick) const;
  // Quest 21's first flag in the current hero's difficulty.
  bool act3_quest_mark() const;
  // Ends the mercenary's curse and timed stat bonuses that are over at the tick.
  static void expire_hero_timers(std::uint32_t tick, Hero& hero);

  // Hits taken: what monsters queued on the current hero's and its mercenary's entries, in that
  // order; a queued curse as a timed slot (empty for reduce 100 or more); what was queued on a
  // monster's entry, crediting its kill.
  void take_hits(std::span<Foe> entries, std::uint32_t tick);
  SkillEffect queued_skill_effect(const QueuedCurse& curse, std::uint32_t tick,
                                  std::int32_t reduce) const;
  void apply_foe_hits_to_monster(std::size_t monster, Foe& entry, std::uint32_t tick, bool credit);
  // Whether a hit may stop what the hero does (draws once for a keep-acting chance).
  bool hero_hit_interruptible();
  bool hero_in_action_mode() const;
  // The foe's poison and queued hits on the monster: the fight core's one rule under its second
  // name.
  bool poison_cloud_touch(Monster& monster, const Foe& foe, std::uint32_t tick) {
    return apply_foe_damage(monster, foe, tick);
  }

  // Monster auras: bonuses for the owner's side, resistances, defence and pulses on the entries.
  void monster_auras(std::vector<Foe>& foes, std::uint32_t tick);
  // The tick an aura of the skill at the level pulses next after the tick.
  std::uint32_t aura_next_pulse(const rules::Skill& skill, std::int32_t level,
                                std::uint32_t tick) const;
  // The mercenary's aura pulse, then the current hero's selected aura.
  void merc_aura_tick(std::uint32_t tick);
  void aura_heal_pulse(const rules::Skill& skill, std::int32_t level, rules::CalcEnv& env, float x,
                       float y, bool hero_pays);
  void aura_damage_pulse(const rules::Skill& skill, std::int32_t level, rules::CalcEnv& env,
                         float x, float y, const std::array<std::int32_t, 4>& reductions,
                         std::int32_t attacker, std::uint32_t tick);
  bool in_hero_aura(const Monster& monster) const;

  // Timed skills of the current hero. A state's group; 0 for an unknown state or none.
  std::int32_t state_group(std::string_view state) const;
  // Replaces the entries of the skill and of its state group, then appends a numbered entry.
  void add_hero_timed_skill(const rules::Skill& skill, std::int32_t level, std::uint32_t end_tick);
  // The timed entry of a skill started by its start function.
  void add_skill_timer(const rules::Skill& skill, std::uint32_t tick);
  // False when the start is refused (a state of "srvdofunc" 47 still running).
  bool start_timed_skill(const rules::Skill& skill, std::int32_t level, std::uint32_t tick);
  // Switches the skill's state group off; true when an entry was removed.
  bool hero_skill_active(const rules::Skill& skill);

  // Charges. One charge of the skill on the list, with its charge-up sound from the source.
  void add_charge(std::vector<SkillCharge>& charges, const rules::Skill& skill, std::int32_t level,
                  std::uint32_t tick, std::uint64_t source, float x, float y);
  // One release step of charge number 1..3 toward the target point (tiles).
  void release_charge(const rules::Skill& skill, std::int32_t function, std::int32_t charge,
                      std::int32_t level, float x, float y, std::uint32_t tick, rules::Rng& rng);

  // Armour skills. The shields on the hero's entry; answers the new whole pending damage.
  std::int32_t absorb_hero_damage(Foe& hero, std::uint32_t tick);
  void hero_frozen_armor(Foe& hero, std::uint32_t tick);
  void merc_frozen_armor(Foe& mercenary, std::uint32_t tick);
  void freeze_monster(std::size_t monster, std::int32_t frames, std::int32_t pierce,
                      std::uint32_t tick);
  void hero_shiver_armor(Foe& hero, std::uint32_t tick);
  // The running "chillingarmor" entry, or null.
  TimedSkill* hero_chilling_armor(Foe& hero, std::uint32_t tick);
  void monster_chilling_armor(std::size_t monster, const Missile& missile, bool at_merc,
                              std::uint32_t tick);

  // Area skills of the current hero, once per tick.
  void hero_area_skills(std::uint32_t tick);
  // The town rule for the current hero's periodic skills.
  void expire_town_area_skills(std::uint32_t tick);

  // Companion skills: the skill's area hit round (x, y) tiles with the attacker's values.
  void skill_area_hit(const rules::Skill& skill, std::int32_t level, float x, float y,
                      const rules::Fighter& attacker, bool counted, std::int32_t source,
                      rules::Rng& rng, std::uint32_t tick);
  // Pet skill actions: the action frame of the skill in use, a shadow's use of the hero's skills
  // (flags bit 0 moves, bit 1 hits), the periodic elemental pulse and the pet's skill list.
  void pet_skill_action(Hero::Pet& pet, std::uint32_t tick, const Crowd& crowd);
  void shadow_skill_use(Hero::Pet& pet, std::uint32_t tick, const Crowd& crowd, std::int32_t flags);
  void pet_pulse_skill(Hero::Pet& pet, std::uint32_t tick);
  void set_pet_skill(Hero::Pet& pet, std::int32_t skill, std::int32_t level);
  // The summoning rules' name for set_pet_skill.
  void pet_add_skill(Hero::Pet& pet, std::int32_t skill, std::int32_t level) {
    set_pet_skill(pet, skill, level);
  }
  // The minion turns: one walk step (false only when the minion may decide now), the
  // necromancer minion's and the general minion's turn, and how many units crowd the minion.
  bool pet_walk_step(Hero::Pet& pet, std::uint32_t tick, const Crowd& crowd);
  void necropet_turn(Hero::Pet& pet, std::uint32_t tick, float dt, const Crowd& crowd);
  void pet_think_turn(Hero::Pet& pet, std::uint32_t tick, float dt, const Crowd& crowd);
  std::int32_t pet_crowding(const Hero::Pet& pet) const;
  // Minion skill operations: the blade creeper's missile, and the start of a sequence skill
  // (the sequence of the skill's mode with its rate and the mode's end tick).
  void blade_launch(Hero::Pet& pet, std::uint32_t tick);
  void pet_skill_start(Hero::Pet& pet, std::uint32_t tick);
  // The minion's view of its hero, and whether a decrepify curse holds it at the tick.
  MinionFollowIn minion_follow_in(const Hero::Pet& pet, bool in_town, std::uint32_t tick) const;
  bool pet_decrepified(const Hero::Pet& pet, std::uint32_t tick) const;
  // The necromancer minion's decision from its view of the hero and the nearest monster (index,
  // -1 none), planning into the path buffer, and how that decision is carried out.
  MinionDecision necro_decision(Hero::Pet& pet, const MinionFollowIn& in,
                                const NecroNearest& nearest_view, std::int32_t nearest,
                                std::vector<std::array<float, 2>>& planned, const Crowd& crowd,
                                std::uint32_t tick);
  void carry_out_necro_decision(Hero::Pet& pet, const MinionDecision& decision,
                                std::int32_t nearest,
                                const std::vector<std::array<float, 2>>& planned, std::int32_t band,
                                std::uint32_t tick);
  // How a general minion's decision is carried out over the call's target slots (monster
  // indexes, -1 none), the path it planned and the monster that path leads to.
  void carry_out_minion_decision(Hero::Pet& pet, const MinionDecision& decision,
                                 const std::array<std::int32_t, 6>& slots,
                                 const std::vector<std::array<float, 2>>& planned,
                                 std::int32_t path_target, std::int32_t band, std::uint32_t tick,
                                 const Crowd& crowd);
  // The shadow warrior's part of its think input: the hero's shadow skills and the three skill
  // slots it may choose from, seen against the nearest foe (index, -1 none).
  void shadow_warrior_input(const Hero::Pet& pet, MinionThinkIn& in, std::int32_t nearest,
                            std::uint32_t tick) const;
  // The decision of the minion's think (index from minion_think_index) on the call's input.
  MinionDecision minion_decision(Hero::Pet& pet, std::int32_t think, const MinionThinkIn& in,
                                 MinionPlanner& planner, std::uint32_t tick);

  const GameData* game = nullptr;
  // The slot that holds the current level; a null slot or a null level: none.
  Level** level_holder = nullptr;
  rules::Rng* rng = nullptr;
  Loot* loot = nullptr;
  SoundQueue* sound_queue = nullptr;
  std::vector<Monster> monsters;
  std::int32_t next_unit_id = 1;
  std::vector<SpecialMonster> special_monsters;
  Level* own_level = nullptr;
  std::unordered_map<std::int32_t, std::int32_t> lookup;
  std::vector<Hero*> heroes;
  Hero* current_hero = nullptr;
  // Counts the room changes update_rooms saw; each change is stamped with the new count.
  std::uint32_t room_changes = 0;
  std::function<std::int32_t(std::int32_t skill)> base_level_hook;
  std::function<std::int32_t(std::int32_t skill)> skill_level_hook;
  std::function<std::int32_t(const Hero& hero, std::int32_t skill)> any_hero_level_hook;
  std::int32_t difficulty = 0;
  // The configured player count and the players beyond the heroes (player_count).
  std::int32_t configured_players = 1;
  std::int32_t extra_players = 0;
  std::uint8_t no_player_scaling = 0;
  std::uint8_t stay = 0;
  std::unordered_map<const Level*, std::vector<Monster>> parked_monsters;
  std::unordered_map<const Level*, std::vector<Missile>> parked_missiles;
  Spawning spawning;
  std::vector<Missile> missiles;
  // Missiles launched this tick; the fight step moves them to the live list.
  std::vector<Missile> new_missiles;
  std::int64_t last_missile_frame = -1;  // tick / 40
  std::uint32_t last_missile_id = 0;
  // With no_spawn set populated rooms make no monsters.
  std::uint8_t no_spawn = 0;
  // What each level's monsters remember of its regions.
  std::map<LevelKey, RoomMemory> level_memory;
  // Who shoots during one shot: the mercenary, a pet (unit id); and who gets the kill credit.
  std::uint8_t shooter_mercenary = 0;
  std::int32_t shooter_pet = -1;
  std::uint8_t credit_mercenary = 0;
  std::uint32_t idle_sound_tick = 0;
  std::int32_t idle_sound_wait = 30;
  rules::Rng sound_rng;
  // Keys of the "not implemented" lines already logged; a release function f is -f - 1000.
  std::vector<std::int32_t> reported_skills;
  // The frames of every "cloak_of_shadows" start, for the fight's owner.
  std::vector<std::int32_t> cloak_list;
  std::uint8_t skill_event_phase = 3;
  std::vector<std::int32_t> further;
  // Which hero owns a unit: {unit id, hero id} pairs.
  std::vector<std::pair<std::int32_t, std::int32_t>> owners;
  // The revived minions: {unit id, hero id} pairs; and the item the next golem is made from.
  std::vector<std::pair<std::int32_t, std::int32_t>> revived_units;
  std::optional<Item> golem_item;
  // Every kill, in order.
  std::vector<KillRecord> kills;
};

// Another unit's fighter values as a pet that fights with them uses them: its stat 25 and
// poison stats added; answers out.
rules::Fighter& pet_adjusted_fighter(rules::Fighter& out, const Fight::Hero::Pet& pet,
                                     rules::Fighter other);

// The hero's level in a skill by its class's skill list.
std::int32_t class_skill_level(const GameData& game, const HeroCharacter& hero, std::int32_t skill);

// The state names of the auras: the skill's own "aurastate" first, then each other aura's key once.
std::vector<std::string_view> aura_state_names(const GameData& game, std::int32_t skill,
                                               const std::vector<Fight::AuraOn>& auras);

// A small per-class value of the weapon class code.
std::int32_t class_weapon_value(std::int32_t hero_class, std::string_view weapon_class);

// The leap's line test: walls and doors between the two units' edges.
bool skill_line_blocked(std::int32_t x1, std::int32_t y1, std::int32_t size1, std::int32_t x2,
                        std::int32_t y2, std::int32_t size2, const Level& level);

}  // namespace krv::game
