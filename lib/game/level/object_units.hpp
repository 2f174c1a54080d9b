// Objects of a level made from their objects-table rows: looks, starting mode, random state and
// collision bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "game/data/game_data.hpp"
#include "game/data/rng.hpp"
#include "game/data/text_table.hpp"
#include "game/data/unit_graphics.hpp"

namespace krv::game {

struct Level;

// Objects "Id" text to row number, the first row of a text keeping it.
using ObjectIndex = std::unordered_map<std::string, std::size_t>;

// Appends the object's unit at sub-tile (x, y) to the level's units; nothing for id 0, an id
// without a row, or a row without a token. Every roll draws from rng in a fixed order, also for
// an object that is not added.
void make_object_unit(const GameData& game, const rules::TextTable& objects,
                      const ObjectIndex& index, Level& level, std::int32_t object_id,
                      std::int32_t x, std::int32_t y, rules::Rng& rng);

// make_object_unit at (0, 0) in a fresh level (id 0); the unit made, if any, goes to out, which
// keeps its value otherwise.
void make_object_look(const GameData& game, const rules::TextTable& objects,
                      const ObjectIndex& index, std::int32_t object_id, rules::Rng& rng,
                      UnitGraphics& out);

// The object id of an act-1 DS1 object preset id; 0 (no object) for ids outside 0 to 149 and for
// 113 to 149.
std::uint16_t object_presets_act1(std::int32_t preset_id);

}  // namespace krv::game
