#include "game/items/item_sounds.hpp"

namespace krv::game {

namespace {

// The unique or set row's sounds of the item; null for other items and rows out of range.
const ItemSoundRow* named_sounds(const GameData& game, const Item& item) {
  const std::vector<ItemSoundRow>* rows = nullptr;
  std::int32_t row = -1;
  if (item.quality == kUnique) {
    rows = &game.unique_item_sounds;
    row = item.unique_row;
  } else if (item.quality == kSetQuality) {
    rows = &game.set_item_sounds;
    row = item.set_row;
  }
  if (rows == nullptr || row < 0 || static_cast<std::size_t>(row) >= rows->size()) return nullptr;
  const ItemSoundRow& sounds = (*rows)[static_cast<std::size_t>(row)];
  return sounds.dropsound.empty() ? nullptr : &sounds;
}

}  // namespace

ItemDropSound item_drop_sound(const GameData& game, const Item& item) {
  ItemDropSound out;
  const BaseItem* base = game.items.find_base_item(item.code);
  if (base != nullptr && !base->dropsound.empty()) {
    out.name = base->dropsound;
    if (base->dropsfxframe != 0) out.frame = base->dropsfxframe;
  }
  if (const ItemSoundRow* named = named_sounds(game, item)) {
    out.name = named->dropsound;
    if (named->dropsfxframe != 0) out.frame = named->dropsfxframe;
  }
  return out;
}

std::string item_sound_name(const GameData& game, const Item& item, bool use) {
  std::string name;
  const BaseItem* base = game.items.find_base_item(item.code);
  if (base != nullptr && !base->dropsound.empty()) name = use ? base->usesound : base->dropsound;
  if (const ItemSoundRow* named = named_sounds(game, item))
    name = use ? named->usesound : named->dropsound;
  return name;
}

}  // namespace krv::game
