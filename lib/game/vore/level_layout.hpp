// The rooms a level generator lays out, and the rooms cut from one LvlPrest preset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/rng.hpp"
#include "game/vore/ds1.hpp"
#include "game/vore/level_tables.hpp"

namespace krv::game {

// The low 32 bits of a sum, as the game's unit positions keep them.
constexpr std::int32_t wrap32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// Adds the text unless the list already holds it.
void add_warning_once(std::vector<std::string>& warnings, std::string text);

struct PresetPathStep {
  std::int32_t dx = 0;
  std::int32_t dy = 0;

  friend bool operator==(const PresetPathStep&, const PresetPathStep&) = default;
};

// One unit a DS1 preset places: 1 monster or NPC, 2 object.
struct PresetUnit {
  std::int32_t type = 0;
  std::int32_t id = 0;
  std::int32_t mode = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t flags = 0;
  std::vector<PresetPathStep> path;  // each point minus the unit's own position
  std::vector<std::int32_t> path_actions;

  friend bool operator==(const PresetUnit&, const PresetUnit&) = default;
};

inline constexpr std::int32_t kPlainRoom = 1;
inline constexpr std::int32_t kPresetRoom = 2;

// One room in level tiles; its generator is {seed, seed_high}.
struct LayoutRoom {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t seed = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t kind = kPlainRoom;
  std::int32_t def = 0;
  std::int32_t file = 0;
  std::int32_t origin_x = 0;
  std::int32_t origin_y = 0;
  bool has_units = false;
  std::vector<PresetUnit> units;
  std::uint32_t seed_high = rules::Rng::kSeedHigh;

  friend bool operator==(const LayoutRoom&, const LayoutRoom&) = default;
};

// Rooms in the order the generator appended them; later stages walk it front to back.
using LevelLayout = std::vector<LayoutRoom>;

// The object id of a DS1 (version 6 and later) object id below 150, by act index 0..4.
std::uint16_t act_object_id(int act_index, int ds1_id);

// The preset's units in reverse file order, with monster presets and object ids resolved.
std::vector<PresetUnit> preset_units(const Ds1& ds1, const LevelTables& tables);
// Whether the unit's presence is drawn.
bool is_random_preset_unit(const PresetUnit& unit, const LevelTables& tables);
// Steps the generator once exactly when the unit is a random one.
bool keep_preset_unit(const PresetUnit& unit, const LevelTables& tables, rules::Rng& rng);

// The seed words {low, high} of a room drawn from a generator: Rng(next draw) stepped once.
void draw_room_seed(rules::Rng& rng, std::uint32_t& seed, std::uint32_t& seed_high);

// Appends the rooms of one preset file placed at (x, y): one room up to 12 x 12 tiles, else
// 8 x 8 chunks row by row, one draw each.
void add_preset_rooms(const LevelTables& tables, const LvlPrestDef& def_row, int def, int file,
                      int x, int y, int width, int height, rules::Rng& rng, LevelLayout& out);

}  // namespace krv::game
