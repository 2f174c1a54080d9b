// One flying thing of the fight: an arrow, a bolt, a cloud, a trail segment, an explosion. Every
// missile, whoever shot it, is this one plain record, kept by value in the fight's lists.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/data/records.hpp"
#include "game/data/rng.hpp"
#include "game/data/skill_values.hpp"
#include "game/level/level.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/line_motion.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game {

// Entries of a missile's units-hit list: a monster index for hero-side hits, these two for hits
// on foes. Both wrap through 32 bits as the game's words do.
constexpr std::int32_t foe_hit_entry(std::int32_t foe_index) {
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(foe_index) - 100u);
}
// A cloud's per-frame entry: frame (modulo 262,144) x 4096 + foe index.
constexpr std::int32_t frame_hit_entry(std::uint32_t frame, std::int32_t foe_index) {
  return static_cast<std::int32_t>((frame % 262144u) * 4096u +
                                   static_cast<std::uint32_t>(foe_index));
}
// A units-hit entry that is negative or of another frame than the given one.
constexpr bool stale_cloud_entry(std::int32_t entry, std::int32_t frame) {
  return entry < 0 || (entry >> 12) != frame;
}

struct Missile {
  // Whether the entry is in the units-hit list; a missile without a list has hit nothing.
  bool was_hit(std::int32_t entry) const;
  // Appends the entry, first attaching a list when the missile has none (copies made before
  // then do not share it).
  void note_hit(std::int32_t entry);

  // Within reach of a unit of the given size class at (px, py) tiles: by sub-tiles and size
  // classes for a row of collision size 1 to 3, else within half a tile.
  bool touches(float px, float py, std::int32_t size_class) const;
  // The row's own percent-like roll ("pSrvDmgFunc" 3, chance "dParam1" of 128) on the missile's
  // own generator, seeded once from one draw of the caller's.
  bool chance_roll(rules::Rng& rng);

  const MissilesRow* row = nullptr;  // null for a rowless missile
  float x = 0.0f;                    // tiles
  float y = 0.0f;
  float vx = 0.0f;  // tiles per frame
  float vy = 0.0f;
  std::int32_t direction = 0;
  std::uint32_t start_tick = 0;
  std::uint32_t end_tick = 0;
  MonsterStats stats;
  std::int32_t shooter_id = -1;
  std::int32_t shooter_side = 0;
  std::int32_t shooter_min_damage = 0;
  std::int32_t shooter_max_damage = 0;
  std::int32_t shooter_rating = 0;
  std::int32_t level = 1;
  bool hero_side = false;
  std::int32_t owner_hero = 0;
  bool by_mercenary = false;
  std::int32_t shooter_pet = -1;
  bool visual_only = false;
  std::int32_t launch_sound = 0;
  bool done_once = false;
  std::optional<rules::Rng> own_rng;
  bool double_damage = false;
  bool first_tick_done = false;
  std::int32_t random_byte = 0;
  std::int32_t skill = -1;
  std::optional<rules::SkillDamage> own_damage;
  std::int32_t blast_radius = 0;  // sub-tiles
  bool sweeping = false;
  // Shared by copies: a unit one of them hit is skipped by all. Makers attach a fresh list.
  std::shared_ptr<std::vector<std::int32_t>> units_hit;
  std::int32_t target_index = -1;
  std::int32_t skill_param = 0;
  std::int32_t skill_value = 0;
  std::int32_t hit_rating_percent = 0;
  std::int32_t fixed_damage = -1;
  std::int32_t frame_stamp = -1;
  std::int32_t concentration_bonus = 0;
  std::int32_t target_id = -1;
  TileSpot target_point;
  std::int32_t trail_frames = 0;
  std::int32_t followed_pet = -1;
  std::int32_t turn_counter = 0;
  std::int32_t cell_x = 0;
  std::int32_t cell_y = 0;
  std::int32_t count_a = 0;
  std::int32_t count_b = 0;
  std::int32_t offset_x = 0;
  std::int32_t offset_y = 0;
  std::int32_t pierces = 0;
  std::int32_t last_hit = -1;
  bool blocked = false;
  std::int32_t last_hit_tick = -1;
  const MissilesRow* sub_row = nullptr;
  std::optional<TileSpot> aim_point;
  std::vector<SubtilePoint> path;
  std::optional<TileSpot> new_aim;
  std::int32_t volley_index = -1;
  std::uint8_t pair_flag = 0;  // 0 or 1: which of a pair
  bool wander_chance = false;
  LineMotion motion;
  std::int32_t id = 0;
  std::int32_t last_sound_frame = -1;
  bool motion_started = false;
  bool outside_rooms = true;
  std::vector<RoomRect> rooms;  // sub-tiles
  rules::Rng room_rng;
  bool room_rng_seeded = false;
};

}  // namespace krv::game
