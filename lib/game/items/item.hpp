// One item of the game world: what made it, where it lies, its rolled values and stat lists.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"

namespace krv::game {

// Item qualities.
inline constexpr std::int32_t kLowQuality = 1;
inline constexpr std::int32_t kNormal = 2;
inline constexpr std::int32_t kSuperior = 3;
inline constexpr std::int32_t kMagic = 4;
inline constexpr std::int32_t kSetQuality = 5;
inline constexpr std::int32_t kRare = 6;
inline constexpr std::int32_t kUnique = 7;
inline constexpr std::int32_t kCrafted = 8;

// Item versions.
inline constexpr std::int32_t kClassicVersion = 0;
inline constexpr std::int32_t kExpansionVersion = 101;

// Bits of Item::flags.
inline constexpr std::int32_t kItemBroken = 0x100;
inline constexpr std::int32_t kItemRepaired = 0x200;
inline constexpr std::int32_t kItemNoPersonalize = 0x1000;
inline constexpr std::int32_t kItemUnusable = 0x4000;

// A value: copies carry every field, the stat lists and the socketed items. An empty item slot
// is a std::optional<Item>, whose assignment already assigns into a held item or constructs one.
struct Item {
  // {seed, 666} for an item never re-rolled, else the generator as the last roll left it.
  rules::Rng saved_rng() const;
  // Worn in hand slot 4 or 5.
  bool in_hand() const;
  // Worn in body slot 1 to 10, or a charm "cm1" to "cm3" in the backpack not switched off; never
  // while broken or switched off by its requirements.
  bool is_active() const;
  // Same code, quality, quality row and ethereal flag, a plain quality, no sockets, and equal
  // damage stats: the two stack.
  bool same_stack_as(const Item& other) const;
  // The broken bit of flags.
  bool is_broken() const { return (flags & kItemBroken) != 0; }
  // Neither broken nor switched off by its requirements.
  bool counts() const { return (flags & (kItemBroken | kItemUnusable)) == 0; }
  // Not identified, and worn or in the backpack or cube grid.
  bool needs_identify() const;

  std::string code;
  // 0 in a grid (see page), 1 worn, 2 in the belt.
  std::int32_t storage = 0;
  std::int32_t body_slot = 0;
  // Grid column, or the belt slot 0 to 15.
  std::int32_t x = 0;
  std::int32_t y = 0;
  // 1 the backpack, 4 the cube.
  std::int32_t page = 0;
  bool identified = false;
  bool socketed = false;
  bool ethereal = false;
  bool personalized = false;
  bool runeword = false;
  bool no_personalize = false;
  std::int32_t quality = kNormal;
  std::int32_t item_level = 0;
  std::int32_t defence = -1;
  std::int32_t quantity = -1;
  std::int32_t sockets = 0;
  std::int32_t durability = 0;
  std::int32_t max_durability = 0;
  std::int32_t set_row = -1;
  std::int32_t unique_row = -1;
  // Low quality: its kind 0 to 3; superior: its QualityItems row; -1 after a quality fallback.
  std::int32_t quality_row = 0;
  std::int32_t picture = -1;
  std::int32_t prefix = 0;
  std::int32_t suffix = 0;
  // Prefix name ids follow every suffix name id; 0 none.
  std::int32_t rare_prefix_name = 0;
  // RareSuffix row + 1; 0 none.
  std::int32_t rare_suffix_name = 0;
  // First prefix, first suffix, second prefix, second suffix, third prefix, third suffix.
  std::array<std::int32_t, 6> rare_affixes{};
  std::int32_t runeword_id = -1;
  std::string owner_name;
  std::uint32_t seed = 0;
  std::vector<StatEntry> stats;
  std::vector<StatEntry> set_bonus_stats;
  std::vector<Item> socketed_items;
  std::int32_t id = -1;
  bool in_use = false;
  bool switched_off = false;
  std::int32_t set_bonus_mask = 0;
  bool worn_recorded = false;
  bool created = false;
  std::int32_t counter = 0;
  std::int32_t equip_stamp = 0;
  bool same_set_mark = false;
  std::int32_t replenish_interval = 0;
  std::uint32_t rng_low_after = 0;
  std::uint32_t rng_high_after = 0;
  // seed, rng_low_after and rng_high_after are valid.
  bool seeded = false;
  std::int32_t flags = 0;
  std::int32_t version = kExpansionVersion;
  // AutoMagic row + 1; below 1 none.
  std::int32_t automagic = -1;
  std::int32_t reserved_a = 0;
  std::int32_t book_kind = -1;
  // Bit k: partial set bonus list k has entries.
  std::int32_t bonus_groups = 0;
  bool reserved_b = false;
  std::int64_t own_stat_count = 0;
  std::vector<std::int64_t> bonus_counts;
  std::int32_t reserved_c = 0;
  std::int32_t reserved_d = 0;
  // Below 0: stat 356 of stats counts.
  std::int32_t quest_difficulty = -1;
  std::vector<std::int32_t> reserved_list;

  bool operator==(const Item&) const = default;
};

// The sum of one stat's values over a stat list, wrapping like the game's 32-bit sums.
std::int32_t stat_sum(const std::vector<StatEntry>& stats, std::int32_t stat);

}  // namespace krv::game
