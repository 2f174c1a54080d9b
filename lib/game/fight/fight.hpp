// The headless simulation of one game and the player characters inside it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The monster record first: its rank names are scoped, the item quality names are not, and the
// other order trips the shadowing warning.
#include "game/monsters/monster.hpp"

#include "game/data/rng.hpp"
#include "game/items/hero_stats.hpp"
#include "game/items/hirelings.hpp"
#include "game/items/item.hpp"

namespace krv::game {

struct GameData;
struct Level;
struct Loot;
struct SoundQueue;

struct Fight {
  // One player character: what the item, loot and equipment rules read or write.
  struct Hero {
    std::int32_t class_index = 0;
    CharacterRecord character;
    HeroStatRecord stats{};
    HirelingState hireling;
    std::vector<Item> items;
    std::optional<Item> cursor;
    // Only the position (16.16 fixed-point sub-tiles) is the hero's own so far.
    Motion motion;
  };

  const GameData* game = nullptr;
  // The slot that holds the current level; a null slot or a null level: none.
  Level** level_holder = nullptr;
  rules::Rng* rng = nullptr;
  Loot* loot = nullptr;
  SoundQueue* sound_queue = nullptr;
  std::vector<Hero*> heroes;
  Hero* current_hero = nullptr;
};

}  // namespace krv::game
