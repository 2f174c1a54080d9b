// The working state of one level's room population: its footprint grid merged with the level's
// collision map, the generators and game state carried from room to room, the current room.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/level/room_queries.hpp"
#include "game/level/spawning.hpp"

namespace krv::game {

struct PackMods;

// Merged cell of a sub-tile outside every active room.
inline constexpr std::uint16_t kInactiveCell = 39;

// The level of a state key when it is still the current level or the built level of that id and
// serial; null for a stale key.
Level* level_of_key(const GameData& game, const LevelKey& key);
// The level a room reference names while it lives (by serial); null once it is gone, so a
// stale reference is never followed.
Level* level_of_room(const GameData& game, const RoomRef& ref);

struct ObjectRooms {
  struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const Point&, const Point&) = default;
  };

  struct OtherLevel {
    ObjectRooms* rooms = nullptr;
    Point offset;
  };

  const GameData* game = nullptr;
  GameData::LevelBuilder* builder = nullptr;
  Level* level = nullptr;
  rules::Rng object_rng;
  std::int32_t width = 0;  // sub-tiles
  std::int32_t height = 0;
  std::vector<std::uint16_t> grid;  // width * height, row-major
  std::vector<bool> active_tiles;   // per level tile: inside an active room
  // The active rooms active_tiles was marked from, in order, with their rectangles (none past
  // the level's rooms), and the level size it was made for.
  std::vector<std::pair<std::uint64_t, std::optional<RoomRect>>> marked_rooms;
  std::int64_t marked_width = -1;
  std::int64_t marked_height = -1;
  std::vector<ObjectRooms*> neighbours;
  std::int32_t themes = 0;
  std::int32_t theme_rooms = 0;
  std::int32_t eligible_rooms = 2147483647;
  std::int32_t marked_objects = 0;
  std::vector<Point> spread_points;
  std::vector<Point> spaced_points;
  std::array<std::int32_t, 4> room_rect{};  // x, y, width, height in sub-tiles
  rules::Rng room_rng;
  rules::Rng game_rng;
  QuestFlags quest_flags;
  std::uint8_t quest_arg_flag = 0;
  std::int32_t quest_arg_value = 0;
  bool objects_start_on = false;
  bool skip_initfn43_monster = false;
  std::vector<bool> placed_superuniques;
  std::vector<GuardSpot> guard_spots;
  std::int32_t tomb_object_count = 0;
  std::int32_t preset_count_134 = 0;
  SpawnList spawn_list;
  RoomObjects* room_record = nullptr;
  std::vector<Point> warp_points;
  std::int32_t warp_dist = 2025;  // squared sub-tiles
  std::array<std::int32_t, 4> region{};
  std::int32_t region_value = 0;
  std::size_t room_index = 0;
  std::vector<SpawnRecord>* spawns = nullptr;
  bool in_presets = false;
  std::function<bool(std::int32_t x, std::int32_t y, std::int32_t cls)> spot_filter;
  Spawning::LevelState* level_state = nullptr;
  Spawning* spawning = nullptr;
  std::size_t group_start = 0;
  std::int32_t monster_rooms_seen = 0;
  std::int32_t monster_rooms = 0;
  std::int32_t unique_count = 0;
  std::int32_t unique_min = 0;
  std::int32_t unique_max = 0;
  std::int32_t difficulty = 0;
  const std::vector<MonUModRow>* modifier_table = nullptr;
  std::int32_t wanderer_count = 0;
  std::optional<std::size_t> alt_room;
  bool initfn71_placed = false;
  std::optional<rules::Rng> last_spawn_rng;
  Point last_spawn;
  bool vertical_ring = false;
  std::optional<OtherLevel> other_level;

  // The merged cell of this level; 39 outside the active tiles or the grid.
  std::uint16_t own_cell(std::int32_t x, std::int32_t y) const;
  // The merged cell of any point, through the neighbours outside this grid; 39 where none holds it.
  std::uint16_t cell_at(std::int32_t x, std::int32_t y) const;
  // The w x h area around (x, y) holds a cell that is 39 or has a bit of the mask.
  bool area_blocked(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    std::uint16_t mask) const;
  // area_blocked for a size kind; size 2 is a plus of five cells.
  bool footprint_blocked(std::int32_t x, std::int32_t y, std::int32_t size,
                         std::uint16_t mask) const;
  // Sets (or clears) bits over the part of the w x h area inside this grid.
  void stamp_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::uint16_t bits, bool clear);
  void stamp_footprint(std::int32_t x, std::int32_t y, std::int32_t size, std::uint16_t bits,
                       bool clear);
  void mark_active_tiles(const Spawning& spawning);
  // Active tiles here and in every other level's object rooms (by ascending level id), which
  // become the neighbours.
  void collect_neighbours(Spawning& spawning);
  // An objects column of an object id as a number; 0 without the row.
  std::int32_t object_value(std::int32_t object_id, std::string_view column) const;

  // Takes the spawning state's carried and copied-in values and the level's spawn list over,
  // collects the neighbours and makes `room` the current room; no draw.
  void begin_room(Spawning& spawning_state, std::size_t room);
  // Gives the carried values and the spawn list back; the quest values stay the spawning's.
  void end_room(Spawning& spawning_state);

  bool in_room(std::int32_t x, std::int32_t y) const;
  bool in_room_inner(std::int32_t x, std::int32_t y) const;

  // Object placement.
  struct PlacedSpot {
    Point spot;
    bool placed = false;
  };

  // One object at (x, y) with its footprint, seed and placement-time effects (a monster, guards,
  // nest packs, gold piles); with `record` it joins the room's object list, also without a
  // unit. Returns the unit's shrine kind; 0 when no unit was made.
  std::int32_t place_object(std::int32_t id, std::int32_t x, std::int32_t y, bool record);
  // The object groups' placement rules by PopulateFn: 1 clusters, 3 and 6 free spots, 4 a
  // scatter of objects 7 and 11, 7 draws only, 8 spaced, 9 one object.
  void populate_clusters(std::int32_t id, std::int32_t density, std::int32_t chance);
  PlacedSpot populate_free(std::int32_t id, std::int32_t density, std::int32_t chance);
  void populate_scatter(std::int32_t density, std::int32_t chance);
  void populate_probe(std::int32_t id, std::int32_t chance);
  void populate_spaced(std::int32_t id, std::int32_t chance);
  void populate_one(std::int32_t id, std::int32_t density, std::int32_t chance);
  // One object in a free spot of the room; not placed when five tries find none.
  PlacedSpot place_in_room(std::int32_t id, std::int32_t size_x, std::int32_t size_y);
  // Up to five guards around an object, for at most three spots a game.
  void place_guards(std::int32_t x, std::int32_t y);
  // Packs of monsters 403 and 404 in the room; the monster ids and spots spawned.
  std::vector<PlacedObject> place_nest_packs(std::int32_t x, std::int32_t y);
  // One to nine gold piles around (x, y) from a copy of the object generator as it was before
  // the object was made.
  void scatter_gold(rules::Rng saved, std::int32_t x, std::int32_t y);

  // Preset pass.
  // The room's preset objects (with their monsters), then its preset monsters, super-uniques
  // and place codes.
  void place_room_presets(std::size_t room);
  // The object that stands for preset objects 574 and above in this level.
  std::int32_t act_object_variant(std::int32_t id);
  // A monster by id at a preset unit, with its unit graphics for a unit class.
  void spawn_at_preset(std::int32_t monster_id, const PresetUnit& unit, std::int32_t size,
                       bool with_path);
  // A quest monster near (x, y); the level's units tagged `key` move to its spot.
  void spawn_quest_monster(std::int32_t monster_id, std::int32_t key, std::int32_t x,
                           std::int32_t y, std::int32_t radius, bool retry);
  // The monster group an InitFn-68 object brings, near it, maybe in a neighbouring level.
  bool place_near_object(std::int32_t cls, const PresetUnit& unit);

  // One spawn record at (x, y) (none for a unit class); `out` gets the monster's generator.
  void add_spawn(rules::Rng& out, std::int32_t cls, std::int32_t x, std::int32_t y);
  // A free spot for the class near (x, y): a spawn point of the room for spawn-point classes,
  // else the first passing point of `size` rings of 3 sub-tiles (the point itself below 0).
  bool spot_near(std::int32_t cls, std::int32_t x, std::int32_t y, std::int32_t size,
                 bool in_region, std::int32_t& out_x, std::int32_t& out_y);
  // A random spot in the spawn region (or the room), twenty tries.
  bool find_spawn_spot(std::int32_t cls, bool keep_warp_dist, std::int32_t& x, std::int32_t& y);
  // The generator that draws for spots in a room; null for a room neither current, populated
  // nor active.
  rules::Rng* room_rng_for(std::size_t room);
  // A usable spawn point of the room; fails without a draw when it has none.
  bool spawn_point_near(std::size_t room, rules::Rng& g, std::int32_t& x, std::int32_t& y) const;
  bool spot_ok(std::int32_t cls, std::int32_t x, std::int32_t y) const;
  // The label of the current room's first spawn region holding the point; -1 for none.
  std::int32_t region_value_at(std::int32_t x, std::int32_t y) const;
  // SizeX; 2 for an unknown class.
  std::int32_t size_kind(std::int32_t cls) const;
  // A leader's minions around (x, y); at most 4,096 tried.
  void place_minions(std::int32_t cls, rules::Rng& leader, std::int32_t x, std::int32_t y);
  void set_spawn_kind(std::size_t index, MonsterRank kind, std::vector<std::int32_t> modifiers,
                      std::int32_t extra);
  void lift_footprint(SpawnRecord& record);

  // The level's eight object group slots for the current room.
  void place_object_groups();

  // Room monsters.
  // A place that may lie in another level: a room of that level.
  struct Place {
    Level* level = nullptr;
    std::size_t room = 0;

    friend bool operator==(const Place&, const Place&) = default;
  };

  // The density pass of the current room over its spawn regions.
  void place_room_monsters(bool excluded);
  // A normal group of the class (with extras and minions) in the current region.
  void place_monster_group(std::int32_t cls);
  // A unique or champion pack in the current region.
  void place_unique_group();
  // A class of the level's spawn list, or its "placespawn" class unless kept; -1 for none.
  std::int32_t pick_spawn_class(std::int32_t keep_percent);
  // A monster a preset or an object asks for; a super-unique row >= 0 names the class itself.
  void spawn_monster(std::int32_t cls, std::int32_t x, std::int32_t y, std::int32_t size,
                     std::int32_t super_unique, std::int32_t type);
  // A pack of the class anywhere in the current room.
  void place_class_group(std::int32_t cls);
  void place_wanderer();
  // A monster with minions at a place of this level or of another one.
  bool place_group_at(std::int32_t cls, Place place, std::int32_t x, std::int32_t y,
                      std::int32_t size);
  // The place of a sub-tile of this level (x, y) seen from a room of another one; none when no
  // room of a level with object rooms in this game holds it.
  std::optional<Place> locate_in_level(Place place, std::int32_t x, std::int32_t y) const;
  // A free spot around (x, y) and its place; false when none.
  bool free_spot_any_level(Place& place, std::int32_t& x, std::int32_t& y) const;
  // Unit graphics for a preset monster of a unit class, in the level of the last spawn.
  void record_unit(std::int32_t cls, const PresetUnit& unit, bool with_path);

 private:
  // A unique leader's three to six minions of its pack class around (x, y), then the leader's
  // kind with the closing name draw.
  void place_unique_minions(const MonStatsRow& row, std::int32_t cls, std::int32_t x,
                            std::int32_t y, bool near, rules::Rng& g, PackMods&& m,
                            std::size_t leader);
  // A room rectangle (world tiles) in this level's sub-tiles: x, y, width, height.
  std::array<std::int64_t, 4> subtiles_of(const RoomRect& rect) const;
  // A preset monster unit: a monster id, a super-unique row or a place code.
  void place_preset_monster(const PresetUnit& unit);
  // The level's variant of a monster id's class, with the act-1 levels' own classes; -1 for an
  // id past the table.
  std::int32_t variant_for_level(std::int32_t monster_id) const;
  const MonStatsRow* row_of(std::int32_t cls) const;
  // The footprint a monster stamps: 2 unknown, 0 without a size, 3 for SizeX 3, else 2.
  std::int32_t footprint_of(std::int32_t cls) const;
  bool spawn_point_class(std::int32_t cls) const;
};

// The class a monster id names; -1 for an id outside the id table.
std::int32_t monster_id_class(const GameData& game, std::int32_t monster_id);

// place_group_at in another level's object rooms, on this one's game generator.
bool place_group_in_level(ObjectRooms& rooms, std::int32_t cls, ObjectRooms::Place place,
                          std::int32_t x, std::int32_t y, std::int32_t size);

// PopulateFn 2: an object spread over the level, at least 50 sub-tiles from the others on both
// axes; forced late in a level that has no marked object yet.
void populate_spread(ObjectRooms& rooms, std::int32_t id, std::int32_t chance);

// The level's object rooms, made on first use; no draw.
ObjectRooms* object_rooms_for(const GameData& game, Spawning& spawning, Level& level);

// The merged grid of a populated level, row by row; empty for a level never populated.
std::vector<std::uint16_t> collision_grid(const Spawning& spawning, const Level& level);

}  // namespace krv::game
