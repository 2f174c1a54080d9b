// Small helpers the hero-missile files share.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "game/data/game_data.hpp"
#include "game/data/item_tables.hpp"
#include "game/items/item.hpp"
#include "game/monsters/monster.hpp"

namespace krv::game::missile_detail {

inline float unit_x(const Monster& m) { return from_subtile_fixed(m.motion.x); }
inline float unit_y(const Monster& m) { return from_subtile_fixed(m.motion.y); }

// Alive, killable and reachable by skills.
inline bool living_selectable(const Monster& m) {
  return m.alive() && m.killable && m.selectable && !m.attached && !m.attached_flag &&
         !m.hidden_flag;
}

// The sub-tile of a tile coordinate, held to 32 bits for hostile positions.
inline std::int32_t subtile(float c) {
  const double s = std::floor(static_cast<double>(c) * 5.0);
  if (!(s > -2147483648.0)) return INT32_MIN;
  if (!(s < 2147483647.0)) return INT32_MAX;
  return static_cast<std::int32_t>(s);
}
inline float subtile_centre(std::int32_t s) { return (static_cast<float>(s) + 0.5f) / 5.0f; }

// The missiles row of a name; null when empty or missing.
inline const MissilesRow* missile_row(const GameData& game, const std::string& name) {
  if (name.empty()) return nullptr;
  const auto found = game.missiles.find(name);
  return found == game.missiles.end() ? nullptr : &found->second;
}

// Frames x 40 added to a tick, wrapping through 32 bits as the game's ticks do.
inline std::uint32_t after_frames(std::uint32_t tick, std::int32_t frames) {
  return tick + static_cast<std::uint32_t>(frames) * 40u;
}

// a + level x b frames, wrapping through 32 bits.
inline std::int32_t level_range(std::int32_t base, std::int32_t level, std::int32_t per_level) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) +
                                   static_cast<std::uint32_t>(level) *
                                       static_cast<std::uint32_t>(per_level));
}

}  // namespace krv::game::missile_detail

namespace krv::game::missile_detail {

// The valid skill row of an id, or null.
inline const rules::Skill* skill_row_of(const GameData& game, std::int32_t id) {
  const auto& rows = game.skills.rows;
  if (id < 0 || static_cast<std::size_t>(id) >= rows.size()) return nullptr;
  const rules::Skill& row = rows[static_cast<std::size_t>(id)];
  return row.id == id ? &row : nullptr;
}

// The base row of an item and whether its type is (a kind of) the wanted one.
inline bool item_of_type(const ItemTables& items, const Item& item, std::string_view wanted) {
  const BaseItem* base = items.find_base_item(item.code);
  return base != nullptr && item_is_type(items, base->type, wanted);
}

inline bool is_hand_item(const Item& item) {
  return item.storage == 1 && (item.body_slot == 4 || item.body_slot == 5);
}

}  // namespace krv::game::missile_detail

namespace krv::game::missile_detail {

// The value columns of the item's base row; null without one.
inline const BaseItemStats* base_values(const ItemTables& items, const Item& item) {
  const auto found = items.base_item_stats.find(item.code);
  return found == items.base_item_stats.end() ? nullptr : &found->second;
}
inline bool base_stackable(const ItemTables& items, const Item& item) {
  const BaseItemStats* v = base_values(items, item);
  return v != nullptr && v->stackable;
}

}  // namespace krv::game::missile_detail

namespace krv::game::missile_detail {

inline bool one_of(std::int32_t v, std::initializer_list<std::int32_t> list) {
  for (const std::int32_t x : list) {
    if (x == v) return true;
  }
  return false;
}

// The speed (tiles per frame) of a ring piece from a row's speed value: v x 96 x 5 / 4096, the
// product in 64 bits.
inline float ring_speed(std::int32_t v) {
  return static_cast<float>(std::int64_t{v} * 96 * 5) / 4096.0f;
}

// The hit functions whose effect also runs when the missile stops or ends without a target.
inline bool ends_with_effect(std::int32_t hit_func) {
  return one_of(hit_func, {1, 2, 3, 4, 9, 13, 14, 20, 22, 26, 29, 36, 47, 48, 51, 56});
}

}  // namespace krv::game::missile_detail
