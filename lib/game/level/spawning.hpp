// The spawning state of one game: the generators room population carries from room to room and
// what it keeps per level (active rooms, rooms laid again, room generators).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <vector>

#include "game/data/rng.hpp"
#include "game/level/level.hpp"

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

  static RoomRef of(const Level& level, std::uint64_t room) {
    return {&level, room, level.serial};
  }

  friend bool operator==(const RoomRef& a, const RoomRef& b) {
    return a.serial == b.serial && a.room == b.room;
  }
};

struct Spawning {
  struct LevelState {
    std::vector<std::uint64_t> active_rooms;  // in the order they became active
    std::vector<std::uint64_t> relaid_rooms;  // scheduled for laying again
    std::vector<rules::Rng> room_rngs;        // per room
    std::vector<bool> seeded_rooms;           // room_rngs entries set from the town layout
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
  std::map<LevelKey, LevelState> levels;
  std::vector<RoomRef> active_rooms;  // every activation of every level, in order
  std::bitset<128> placed_superuniques;
  std::int32_t tomb_object_count = 0;
  std::uint8_t quest_arg_flag = 0;
  std::int32_t quest_arg_value = 0;
  std::uint8_t upkeep_count = 0;
  bool objects_start_on = false;
  bool skip_initfn43_monster = false;
  bool initfn71_placed = false;
  const Level* last_level = nullptr;
  std::int32_t last_room = -1;
  std::array<ActRooms, 5> act_rooms{};
};

// The spawning state's map of level states, of which a room filter reads the active rooms.
using RoomFilter = std::map<LevelKey, Spawning::LevelState>;

}  // namespace krv::game
