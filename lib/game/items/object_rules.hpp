// Rules of objects when they are made or operated: chest class names and traps, shrine effects,
// the gem shrine and a few small object questions.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/object_rules.hpp"
#include "game/data/records.hpp"
#include "game/data/rng.hpp"
#include "game/items/item.hpp"

namespace krv::game {

// "Act {act}{suffix} Chest {A, B or C}" by where the level lies between the low and high levels.
std::string chest_treasure_class_name(std::int32_t act, std::int32_t difficulty, std::int32_t level,
                                      std::int32_t low, std::int32_t high);

// {stat id, value} pairs of a shrine's effect by its Code.
std::vector<std::pair<std::int32_t, std::int32_t>> shrine_effect_stats(const ShrineRow& row,
                                                                       std::int32_t value);
// The refill and exchange effects of a shrine on life and mana in 1/256 units.
void apply_shrine_effect(const ShrineRow& row, std::int64_t& life, std::int64_t max_life,
                         std::int64_t& mana, std::int64_t max_mana);
// amount when fixed, else amount + base + base * percent / 100.
std::int32_t bonus_amount(std::int32_t base, std::int32_t percent, std::int32_t amount, bool fixed);

struct Pool {
  std::int64_t value = 0;
  std::int64_t max = 0;
};
// Raises each pool below its maximum by half the maximum, capped; true when one was below.
bool refill_pools(std::array<Pool, 3>& pools);

// Upgrades the first backpack gem that has a better one (result empty), else names a new
// chipped gem with one step.
std::string gem_shrine(const ItemTables& items, std::vector<Item>& items_carried, rules::Rng& rng);

std::int32_t object_operate_result(std::int32_t kind, bool a, bool b, bool c);

// True when the cell or its neighbourhood of the shape touches the w by h rectangle centred on
// (cx, cy).
bool object_touches_rect(std::int32_t shape, std::int32_t x, std::int32_t y, std::int32_t cx,
                         std::int32_t cy, std::int32_t w, std::int32_t h);

std::int32_t chance_amount(std::int64_t v, std::int32_t b, std::int32_t c, std::int32_t d,
                           rules::Rng& rng);

std::int32_t level_kind_for(std::int32_t kind, std::int32_t level);

std::int32_t class_group_of(std::span<const std::int32_t> ids, std::int32_t flag);

// A random armour (first list) or weapon (second list) code up to a level; empty when none fits.
// Throws std::out_of_range for a listed code without a BaseItemStats row.
std::string random_code_for_level(const ItemTables& items, bool second_list, std::int32_t value,
                                  rules::Rng& rng);

}  // namespace krv::game
