// A level of the world: its rooms, tiles, warps, units and collision map, and the queries asked
// of it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/data/records.hpp"
#include "game/data/rng.hpp"
#include "game/data/unit_graphics.hpp"
#include "game/data/world.hpp"
#include "game/vore/ds1.hpp"
#include "game/vore/dt1.hpp"
#include "game/vore/level_layout.hpp"
#include "game/vore/level_tables.hpp"
#include "game/vore/room_records.hpp"

namespace krv::game {

struct GameData;
struct Spawning;

// One tile picked for a cell.
struct PickedTile {
  std::uint8_t kind = 0;  // 0 wall, 1 floor, 2 shadow
  std::uint8_t orientation = 0;
  const Dt1TileImage* tile = nullptr;  // never null in a level's list
  std::uint8_t hidden = 0;
  std::uint8_t extra_flags = 0;                  // collision bits for all 25 sub-tiles of the cell
  const Dt1TileImage* collision_tile = nullptr;  // null when another room owns the cell
  bool flagged = false;
  std::uint8_t frame = 0;
  std::uint8_t frame_count = 0;
};

// A cell where a later room replaced an earlier room's tile; either tile may be null.
struct TileOverride {
  std::int32_t x = 0;
  std::int32_t y = 0;
  const Dt1TileImage* old_tile = nullptr;
  const Dt1TileImage* new_tile = nullptr;
};

// One warp tile of the level with its LvlWarp row's values.
struct LevelWarp {
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t target = 0;
  float exit_walk_x = 0.0f;
  float exit_walk_y = 0.0f;
  float pos_x = 0.0f;
  float pos_y = 0.0f;
  std::int32_t index = 0;
  std::int32_t same_target_index = 0;
  std::int32_t select_x = 0;
  std::int32_t select_y = 0;
  std::int32_t select_dx = 0;
  std::int32_t select_dy = 0;
};

// One entry of a level's critter list; class -1 for none.
struct LevelCritter {
  std::int32_t monster_class = -1;
  std::int32_t percent = 0;
  std::int32_t amount = 0;

  friend bool operator==(const LevelCritter&, const LevelCritter&) = default;
};

// A point in level tiles; -1 while unset.
struct LevelPoint {
  float x = -1.0f;
  float y = -1.0f;

  friend bool operator==(const LevelPoint&, const LevelPoint&) = default;
};

// A floor cell of a room with its tile's flags word.
struct FloorWord {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint16_t word = 0;

  friend bool operator==(const FloorWord&, const FloorWord&) = default;
};

// A point in sub-tiles.
struct SubtilePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const SubtilePoint&, const SubtilePoint&) = default;
};

using TileSet = std::vector<Dt1TileImage>;

struct Level {
  // A built neighbour: a point (x, y) of this level lies at (x - dx, y - dy) in it.
  struct LevelLink {
    Level* level = nullptr;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
  };

  Level();
  Level(Level&&) noexcept = default;
  Level& operator=(Level&&) noexcept = default;
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  std::int32_t width() const { return map.width; }
  std::int32_t height() const { return map.height; }

  // Adds a link to `other`, the offset of its origin from this one's wrapped in 32 bits.
  void link_to(Level& other);

  // Rebuilds the tile index additions, the collision map and its base copy from the level's
  // picked tiles, or from its DS1 map when none were picked.
  void build_collision_map();
  // ORs (on) or clears (off) an object unit's collision flags over its footprint.
  void set_object_collision(const UnitGraphics& unit, bool on);
  // set_object_collision with on taken from the unit's mode.
  void apply_object_collision(const UnitGraphics& unit);
  void apply_object_collisions();
  // Entry positions of a level laid from its DS1 map alone.
  void locate_special_tiles();

  // True when the sub-tile at (x, y) (level tiles) is blocked for the mask; a point outside
  // the level is looked up in the first built neighbour holding it, else blocked.
  bool collides(float x, float y, std::uint16_t mask) const;
  // The same on this level only: blocked outside it.
  bool collides_here(float x, float y, std::uint16_t mask) const;
  // collides with the low 12 bits of the mask at the point and 0.2 tiles around it.
  bool collides_near(float x, float y, std::int32_t mask) const;
  // The nearest point free for mask 0xC09 on rings of 0.2 tiles; the point itself when none.
  LevelPoint nearest_free_spot(float x, float y) const;
  // A free window of (2 * size + 1) sub-tiles around (x, y) (sub-tiles), on rings below limit;
  // `extra` may be empty.
  std::optional<SubtilePoint> find_free_spot(
      std::int32_t x, std::int32_t y, std::int32_t size, std::uint32_t mask, std::int32_t limit,
      const std::function<std::uint16_t(const int& sx, const int& sy)>& extra) const;

  // Lays the rooms again in the order given (layout indices; the rest follow), with the active
  // rooms of the linked levels when both `game` and `spawning` are given; nothing when the
  // order and the populated rooms are those of the last laying.
  void lay_rooms_again(const std::vector<std::uint64_t>& order, const GameData* game,
                       Spawning* spawning);

  // The room takes no density monsters (unpopulated, or flagged so).
  bool room_spawn_excluded(std::size_t room) const;

  // Gives every unbound object unit the next seed of its room's generator.
  void bind_objects_to_rooms();
  // {next draw of the room's own generator, 666}; {1, 666} for a room outside the layout.
  rules::Rng next_room_seed(std::int32_t room);

  std::int32_t id = 0;
  std::string name;
  std::int32_t palette = -1;
  std::int32_t level_type = 1;
  std::int32_t origin_x = 0;
  std::int32_t origin_y = 0;
  std::int32_t layer = 0;
  std::int32_t song = 0;
  std::int32_t day_ambience = 0;
  std::int32_t material_1 = 1;
  std::int32_t night_ambience = 0;
  std::int32_t day_event = 0;
  std::int32_t night_event = 0;
  std::int32_t event_delay = 0;
  std::int32_t light_intensity = -1;
  bool rain = false;
  // The roll every arrow trap of the level shares, -1 until the first trap makes it. The traps'
  // hook writes it on the simulation thread while the level is read-only to the decision.
  mutable std::int32_t arrow_trap_roll = -1;
  bool mud = false;
  // Monsters without a target wander round their home.
  bool wander = true;
  std::array<LevelCritter, 4> critters{};
  std::int32_t teleport = 1;
  std::int32_t relaid_count = 0;
  Ds1 map;
  std::vector<TileSet> tile_sets;
  // Every tile of tile_sets by tile_key; the first tile of a key stays.
  std::unordered_map<std::uint64_t, const Dt1TileImage*> tile_index;
  std::vector<std::vector<PickedTile>> picked;  // width * height lists, row-major
  std::vector<std::vector<PickedTile>> picked_populated;
  std::vector<std::uint64_t> populated_order;
  std::vector<TileOverride> overrides;
  std::vector<std::uint16_t> collision;  // (width * 5) * (height * 5), row-major by sub-tile row
  std::vector<UnitGraphics> units;
  std::vector<LevelLink> links;
  float start_x = -1.0f;
  float start_y = -1.0f;
  float second_x = -1.0f;
  float second_y = -1.0f;
  std::array<LevelPoint, 12> special_tiles{};
  std::vector<LevelWarp> warps;
  std::vector<PresetUnit> preset_units;  // level sub-tiles
  LevelMonsters density{};
  LevelLayout layout;
  std::vector<std::uint32_t> room_seeds;
  std::vector<rules::Rng> room_rngs;
  std::vector<std::uint32_t> room_rng_seeds;
  std::vector<bool> unpopulated;
  std::vector<std::vector<RoomRegion>> room_regions;
  std::vector<std::vector<FloorWord>> room_floor_words;
  std::vector<bool> room_bits;
  std::vector<std::uint32_t> room_flags;
  std::array<std::int32_t, 8> vis{};
  std::array<std::int32_t, 8> warp_ids{-1, -1, -1, -1, -1, -1, -1, -1};
  std::vector<TilePoint> markers;
  std::vector<std::int32_t> preset_unit_rooms;
  std::vector<OutdoorCell> outdoor_cells;
  LevelTypeFiles tile_files{};
  std::unordered_map<const Dt1*, const TileSet*> tile_file_tiles;
  const LevelTables* tables = nullptr;
  LevelLayout town_layout;
  std::vector<std::uint64_t> room_order;
  std::uint64_t room_order_count = 0;
  std::vector<std::uint16_t> base_collision;
  std::uint64_t build_unit_count = 0;
  // Unique in the process, new with every constructed level and carried by moves: state kept
  // about a level elsewhere knows a new level at a freed level's address from the old one.
  std::uint64_t serial = 0;
};

// The tile index key of a tile: (main << 40) | (sub << 16) | (orientation & 0xFFFF).
std::uint64_t tile_key(std::uint32_t main, std::uint32_t sub, std::uint32_t orientation);

}  // namespace krv::game
