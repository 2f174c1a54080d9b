// The spawning state of one game: the generators room population carries from room to room, the
// spawn list of every level and what it keeps per level (spawn records, populated and active
// rooms, rooms laid again, room generators, the object population state).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/data/quest_flags.hpp"
#include "game/data/rng.hpp"
#include "game/data/unique_mods.hpp"
#include "game/level/level.hpp"
#include "game/level/spawn_list.hpp"

namespace krv::game {

// A level as state kept about it names it: by id, then by serial, so walks go by level id and a
// new level at a freed level's address is not taken for the old one.
struct LevelKey {
  std::int32_t id = 0;
  std::uint64_t serial = 0;

  static LevelKey of(const Level& level) { return {level.id, level.serial}; }

  friend auto operator<=>(const LevelKey&, const LevelKey&) = default;
};

// One room of one level. The pointer is only followed while the level is known to live; two
// references are equal when they name the same room of the same level (by serial).
struct RoomRef {
  const Level* level = nullptr;
  std::uint64_t room = 0;
  std::uint64_t serial = 0;

  static RoomRef of(const Level& level, std::uint64_t room) { return {&level, room, level.serial}; }

  friend bool operator==(const RoomRef& a, const RoomRef& b) {
    return a.serial == b.serial && a.room == b.room;
  }
};

struct GameData;
// The object population state of one level; completed with the object rooms.
struct ObjectRooms;

// One item a spawn record carries.
struct SpawnEquipment {
  std::string code;  // the MonEquip item text up to its first blank
  std::int32_t loc = 0;
  std::int32_t mod = 0;
  std::int32_t level = 0;  // the monster level the pick was made for
  std::uint32_t seed = 0;  // low word of the first draw
  rules::Rng rng;          // the state after the second draw

  friend bool operator==(const SpawnEquipment&, const SpawnEquipment&) = default;
};

// One monster room population placed; the simulation makes its monster from it.
struct SpawnRecord {
  std::int32_t cls = 0;
  std::int32_t x = 0;  // level sub-tiles
  std::int32_t y = 0;
  std::int32_t group_start = 0;  // first record of the same placement
  std::int32_t super_unique = -1;
  MonsterRank kind = MonsterRank::kNormal;
  std::vector<std::int32_t> modifiers;
  std::int32_t extra = 0;  // a champion's name value or a unique's last pack draw (low 16 bits)
  std::uint32_t seed = 0;  // low word of the monster's generator; its high word is 666
  std::vector<SubtilePoint> path;
  bool footprint_lifted = false;
  std::int32_t guard_index = -1;
  std::vector<SpawnEquipment> equipment;
  bool from_preset = false;
  // What the simulation reads when it makes the monster: its leader's index (-1 none), the order
  // value (below 0: summoned), whether it starts as a corpse, its summon order and final flag.
  std::int32_t leader = -1;
  std::int32_t order = 0;
  bool corpse = false;
  std::int32_t summon_order = 0;
  bool final_flag = false;

  friend bool operator==(const SpawnRecord&, const SpawnRecord&) = default;
};

struct PlacedObject {
  std::int32_t id = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const PlacedObject&, const PlacedObject&) = default;
};

// The objects one room's population placed, in placement order.
struct RoomObjects {
  std::uint32_t seed = 0;
  std::uint32_t post = 0;
  std::uint32_t rgn = 0;
  std::vector<PlacedObject> objects;

  friend bool operator==(const RoomObjects&, const RoomObjects&) = default;
};

struct GuardSpot {
  std::int32_t level_id = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const GuardSpot&, const GuardSpot&) = default;
};

struct Spawning {
  struct RoomSeed {
    rules::Rng rng;
    bool set = false;
  };

  struct GoldPile {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t amount = 0;
  };

  struct LevelState {
    std::vector<SpawnRecord> spawns;          // in the order made
    std::vector<std::int32_t> spawn_units;    // per record: the simulation's monster, -1 none
    std::vector<bool> populated;              // per room
    std::vector<bool> active_mask;            // per room: near a hero
    std::vector<std::uint8_t> idle_counts;    // per room: release passes in a row not near
    std::vector<std::uint64_t> active_rooms;  // in the order they became active
    std::vector<std::uint64_t> relaid_rooms;  // scheduled for laying again
    std::shared_ptr<ObjectRooms> object_rooms;
    std::vector<RoomObjects> room_objects;  // per room
    std::vector<rules::Rng> room_rngs;      // per room
    std::vector<bool> seeded_rooms;         // room_rngs entries set from the town layout
    std::vector<RoomSeed> room_seeds;       // per room: a generator to populate it with
    std::vector<GoldPile> gold_piles;

    // One release pass of an active room; true when it was released (eleven passes in a row
    // not near).
    bool bump_cell_counter(std::uint64_t room, bool near);
  };

  struct ActRooms {
    std::vector<RoomRef> ring;
    RoomRef cursor;
    bool has_cursor = false;
    std::uint8_t countdown = 5;
    std::uint8_t pending = 0;
  };

  // The level's state, made empty when missing.
  LevelState& state_of(const Level& level) { return levels[LevelKey::of(level)]; }
  // The level's state; null when it has none.
  const LevelState* find_state(const Level& level) const {
    const auto it = levels.find(LevelKey::of(level));
    return it == levels.end() ? nullptr : &it->second;
  }

  std::int32_t difficulty = 0;
  rules::Rng rng;
  rules::Rng object_rng;
  std::array<rules::Rng, 2> extra_rngs{};
  std::vector<SpawnList> spawn_lists;  // by level id
  std::map<LevelKey, LevelState> levels;
  std::vector<RoomRef> active_rooms;      // every activation of every level, in order
  std::vector<bool> placed_superuniques;  // by SuperUniques row
  std::vector<GuardSpot> guard_spots;     // at most three
  std::int32_t tomb_object_count = 0;
  QuestFlags quest_flags;
  std::uint8_t quest_arg_flag = 0;
  std::int32_t quest_arg_value = 0;
  std::uint8_t upkeep_count = 0;
  bool objects_start_on = false;
  bool skip_initfn43_monster = false;
  bool initfn71_placed = false;
  const Level* last_level = nullptr;
  std::uint64_t last_level_serial = 0;  // a new level at a freed one's address is another level
  std::int32_t last_room = -1;
  std::array<ActRooms, 5> act_rooms{};
};

// A fresh spawning state for the game's map seed: its generators and every level's spawn list.
Spawning make_spawning(const GameData& game, std::int32_t difficulty);

// The spawning state's map of level states, of which a room filter reads the active rooms.
using RoomFilter = std::map<LevelKey, Spawning::LevelState>;

}  // namespace krv::game
