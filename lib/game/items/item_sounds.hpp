// The drop and use sounds of an item, from its base row or its unique or set row.
#pragma once

#include <cstdint>
#include <string>

#include "game/data/game_data.hpp"
#include "game/items/item.hpp"

namespace krv::game {

struct ItemDropSound {
  std::string name;
  std::int32_t frame = 12;
};

// The drop sound and the flippy frame it plays at; an empty name when the item has none.
ItemDropSound item_drop_sound(const GameData& game, const Item& item);

// The drop sound, or the use sound when use is set; empty when the item has none.
std::string item_sound_name(const GameData& game, const Item& item, bool use);

}  // namespace krv::game
