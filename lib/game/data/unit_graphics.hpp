// A unit's appearance and animation record, with its footprint.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/data/rng.hpp"

namespace krv::game {

struct UnitShape {
  std::uint8_t shape_kind = 1;
  std::uint8_t shape_size = 2;
  std::uint16_t collision_mask = 0x1C09;

  friend bool operator==(const UnitShape&, const UnitShape&) = default;
};

// Copying copies every field; moving empties the source's texts and vectors only.
struct UnitGraphics {
  // The frame step of a mode with the unit's own variation: frame_deltas[mode], varied by a draw
  // from a copy of the room seed (or of a seed made from the position) unless sync is set; a bound
  // unit in its override mode gives the override value. 0 to 32767; modes from 8 read 0.
  std::int32_t varied_mode_value(std::size_t mode_index) const;

  std::string folder;
  std::string token;
  std::string mode;
  std::string weapon_class;
  bool composite_death = false;
  // Slots HD, TR, LG, RA, LA, RH, LH, SH, S1 to S8.
  std::array<std::string, 16> components;
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t size_x = 0;
  std::int32_t size_y = 0;
  std::string select_name;
  std::string name;
  std::vector<std::pair<float, float>> path_points;
  std::vector<std::int32_t> path_actions;
  float speed = 3.0f;
  std::int32_t npc_kind = 0;
  std::int32_t mode_flags = 0;
  // A town NPC turns to a hero near it; a fighting NPC's reach for the nearest monster.
  bool faces_heroes = false;
  std::uint8_t reach = 0;
  std::int32_t operate_fn = 0;
  std::optional<std::int32_t> name_offset;
  std::int32_t automap = 0;
  bool interact = false;
  UnitShape shape;
  std::int32_t object_id = 0;
  bool is_door = false;
  bool monster_ok = false;
  std::uint16_t object_collision_mask = 0x0400;
  std::uint8_t collision_modes = 0;
  std::uint8_t selectable_modes = 0;
  std::uint8_t cycle_modes = 0xFF;
  std::array<std::uint8_t, 8> frame_counts{};
  std::array<std::uint8_t, 8> start_frames{};
  std::array<std::uint16_t, 8> frame_deltas{};
  bool sync = false;
  std::int32_t hc_idx = -1;
  std::string id;
  std::int32_t npc_state = 0;
  std::int32_t npc_state_extra = 0;
  std::int32_t mode1_frame_count = 0;
  bool mode2_enabled = false;
  std::int32_t shrine = 0;
  std::int32_t object_state = 0;
  bool locked = false;
  bool initfn_57 = false;
  bool env_effect = false;
  std::array<std::int32_t, 8> parms{};
  std::int32_t initfn_58_value = -1;
  // The unit's own generator: the chest roll's, or the one room population gives the unit.
  rules::Rng chest_rng;
  // A second generator, the simulation's.
  rules::Rng unit_rng;
  std::int32_t aux_index = -1;
  std::uint16_t aux_value_16 = 0;
  std::uint8_t aux_value_8 = 0;
  std::int32_t block_index = -1;
  bool aux_flag = false;
  bool pre_operated = false;
  std::int32_t light = 0;
  std::int32_t trans_lvl = 0;
  bool no_unique_shift = false;
  bool dead_col = false;
  std::int32_t height = 0;
  std::array<std::int32_t, 3> utrans{};
  std::int32_t aux_value_32 = 0;
  std::int32_t overlay_height = 0;
  std::int32_t hit_class = 0;
  std::array<std::uint8_t, 8> lights{};
  // Room population's marks: the flag the object's content roll reads, and whether an object
  // group (not a preset) placed the unit.
  std::uint8_t contents_flag = 0;
  bool placed_by_population = false;
  // Set together by binding the unit to its room.
  rules::Rng room_seed;
  bool bound = false;
  // A bound unit in this mode takes the override value as its frame step; -1 for none.
  std::int32_t override_mode = -1;
  std::uint16_t override_value = 0;

  friend bool operator==(const UnitGraphics&, const UnitGraphics&) = default;
};

}  // namespace krv::game
