// The fight's loot: items on the ground of every level, drops of killed monsters with their
// sounds, the free spot of a drop, and picking items and gold up.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/fight/fight.hpp"

#include "game/data/rng.hpp"
#include "game/items/item.hpp"
#include "game/items/treasure.hpp"

namespace krv::game {

struct Crowd;
struct GameData;
struct Level;
struct Monster;
struct SoundQueue;

// An item lying on the ground.
struct GroundItem {
  std::int32_t id = -1;  // loot id; -1 until the item is put on the ground
  Item item;
  std::int32_t gold = 0;
  float x = 0.0f;  // tiles of its level
  float y = 0.0f;
  std::uint32_t tick = 0;
  // The first line of the item's description, or the amount followed by " Gold".
  std::string name;
  std::array<std::uint8_t, 3> colour = {255, 255, 255};
  std::int32_t reserved = 0;
  // Not 0: a gold pile is not shared with the party.
  std::int32_t no_share = 0;

  friend bool operator==(const GroundItem&, const GroundItem&) = default;
};

// Where a drop lands; level null and found false when no spot was found.
struct DropSpot {
  const Level* level = nullptr;
  float x = 0.0f;
  float y = 0.0f;
  bool found = false;
};

struct DropPoint {
  float x = 0.0f;
  float y = 0.0f;
};

struct LevelDropPoint {
  const Level* level = nullptr;
  float x = 0.0f;
  float y = 0.0f;
};

struct Loot {
  // Rolls a killed monster's treasure class on its own generator and drops every pick; the items
  // are made from rng. Nothing without game data or a hero.
  void drop(const Monster& monster, rules::Rng& rng, std::uint32_t tick, std::int32_t players,
            std::int32_t party_players, std::int32_t magic_find, std::int32_t gold_find);
  // Makes one pick into a ground item at the free spot near (x, y) of the level (null: the
  // current one); false, without a draw, when no spot is found.
  bool drop_item(const rules::Drop& pick, float x, float y, std::int32_t item_level,
                 rules::Rng& rng, std::uint32_t tick, bool allow_restricted_set,
                 std::int32_t gold_bonus_percent, const Level* level);
  DropSpot drop_spot(float x, float y, const Level* level) const;
  // The drop spot in the given (or current) level's coordinates; (x, y) when none is found.
  DropPoint drop_point(float x, float y, const Level* level) const;
  // The drop spot, or the point itself on the given (or current) level.
  LevelDropPoint drop_spot_or_point(float x, float y, const Level* level) const;
  // Gives the item its id and lays it on its level: another level's list without a sound, else
  // the current list with its two sounds. An item without a "flippyfile" is discarded.
  void put_on_ground(GroundItem ground, std::uint32_t tick, const Level* level);
  void assign_id(GroundItem& ground);
  // Lays an existing item at the nearest free point of the current level.
  void put_item(Item item, float x, float y, std::uint32_t tick);
  // Makes the level's ground items current, keeping the others' lists.
  void set_level(const Level* level);
  // The hero picks up the current list's item at index; value goes to the message hook. An
  // index outside the list does nothing.
  void pick_up(std::int32_t index, std::int32_t value);

  // The level whose items the current list holds: the ground level, or the current level before
  // any was set.
  const Level* list_level() const;
  // The level, or the current level for null.
  const Level* level_or_current(const Level* level) const;

  const GameData* game = nullptr;
  // The fight's slot holding the current level; a null slot or level: none.
  Level* const* current_level = nullptr;
  SoundQueue* sound_queue = nullptr;
  Fight::Hero* hero = nullptr;
  // The hero's 16.16 fixed-point sub-tile position.
  const Motion* hero_position = nullptr;
  const Crowd* crowd = nullptr;
  std::function<std::vector<Fight::Hero*>()> party;
  std::function<void(std::string_view, std::int32_t)> message;
  std::vector<GroundItem> ground_items;
  std::int32_t next_id = 0;
  const Level* ground_level = nullptr;
  std::map<const Level*, std::vector<GroundItem>> other_levels;
  std::vector<bool> uniques_made;
  std::int32_t timed_magic_find = 0;
  std::uint32_t timed_magic_find_end = 0;
};

}  // namespace krv::game
