// What a hero's worn items and active charms add up to: the combined stat list, the totals the
// fight reads, the set bonuses that are on, the equip order and the charged skills.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/items/hero_stats.hpp"
#include "game/items/item.hpp"

namespace krv::game {

struct GameData;

inline constexpr std::int32_t kStatDefencePerLevel = 214;

struct EquipmentTotals {
  std::int64_t experience = -1;
  std::int64_t defence = 0;
  std::int64_t fire_resistance = 0;
  std::int64_t cold_resistance = 0;
  std::int64_t lightning_resistance = 0;
  std::int64_t poison_resistance = 0;
  std::int64_t max_fire_resistance = 75;
  std::int64_t max_cold_resistance = 75;
  std::int64_t max_lightning_resistance = 75;
  std::int64_t max_poison_resistance = 75;
  std::int64_t raw_fire_resistance = 0;
  std::int64_t raw_cold_resistance = 0;
  std::int64_t raw_lightning_resistance = 0;
  std::int64_t raw_poison_resistance = 0;
  std::int64_t strength = 0;
  std::int64_t energy = 0;
  std::int64_t dexterity = 0;
  std::int64_t vitality = 0;
  std::int64_t stat4 = 0;
  std::int64_t stat5 = 0;
  std::int64_t life = 0;
  std::int64_t max_life = 0;
  std::int64_t mana = 0;
  std::int64_t max_mana = 0;
  std::int64_t stamina = 0;
  std::int64_t max_stamina = 0;
  std::int64_t life_percent = 0;
  std::int64_t mana_percent = 0;
  std::int64_t item_max_life = 0;
  std::int64_t item_max_mana = 0;
  std::int64_t item_max_stamina = 0;
  // Filled by the fight; cleared here.
  std::int64_t fight_record_a = 0;
  std::int64_t fight_record_b = 0;
  std::int32_t fight_value = 0;
  std::int16_t fight_word = 0;

  bool operator==(const EquipmentTotals&) const = default;
};

// One skill or state bonus of the fight; it counts only while `off` is 0.
struct ExtraStat {
  std::int32_t stat = 0;
  std::int32_t value = 0;
  std::uint32_t off = 0;
};

// One charged skill an item offers.
struct ChargedSkill {
  std::int32_t item_id = -1;
  std::int32_t skill = 0;
  std::int32_t level = 0;
  std::int32_t charges = 0;
  std::int32_t max_charges = 0;

  bool operator==(const ChargedSkill&) const = default;
};

// Every active item's own stats, its socketed items' stats and its partial set bonuses, then the
// whole-set bonuses; not merged.
std::vector<StatEntry> equipment_stats(const GameData& game, std::span<const Item> items);

// The totals of the active items and the extra stats for the hero; base stats are the hero's
// values by stat id (dexterity 2, level 12). Without extras pass an empty span.
EquipmentTotals equipment_totals(const GameData& game, const CharacterRecord& hero,
                                 std::span<const Item> items, const HeroStatRecord& base_stats,
                                 std::span<const ExtraStat> extra_stats);

// Bits 0 to 4: the partial set bonuses of a worn set item that the worn members turn on; -1 for
// an item that is not a worn set item of a known set.
std::int32_t set_bonus_mask(const GameData& game, std::span<const Item> items, const Item& item);

// Records every item's worn state and stores the mask of each usable item that has one.
void refresh_set_bonus_masks(const GameData& game, std::vector<Item>& items);
// Stores the masks of the worn items not yet recorded as worn.
void refresh_new_set_bonus_masks(const GameData& game, std::vector<Item>& items);

// The partial set bonuses of one set item that are on (the stored mask for an unusable item).
std::vector<StatEntry> set_item_bonus_stats(const GameData& game, std::span<const Item> items,
                                            const Item& item);

// The whole-set bonuses of every worn set, or of the one set index (-1 for all); all properties
// roll on one generator {0, 666} made per call.
std::vector<StatEntry> set_bonus_stats(const GameData& game, std::span<const Item> items,
                                       std::int32_t set_index);

// Marks every set item of the item's set, wherever it lies.
void mark_same_set_items(const ItemTables& tables, std::vector<Item>& items, std::size_t index);
// Gives the item the next equip stamp (the highest + 1) and clears its mark; returns the stamp.
std::int32_t stamp_equip_order(std::vector<Item>& items, std::size_t index);
// Stamps the worn usable set items again in body slot order.
void restamp_worn_set_items(std::vector<Item>& items);

// What a socketed item gives its parent (the item tables' rule).
std::vector<StatEntry> socketed_item_stats(const GameData& game, const Item& parent,
                                           const Item& socketed);

// The charged skills with charges left of the active items and their socketed items, one per
// item id and skill.
std::vector<ChargedSkill> collect_charged_skills(std::span<const Item> items);
// Spends one charge of the skill and level on the item's own stats; false when none is left.
bool use_skill_charge(const ChargedSkill& charge, Item& item);
// Spends the charge on the item of the charge's id or one of its socketed items.
bool use_item_charge(std::vector<Item>& items, const ChargedSkill& charge);
// Spends the charge on the first item of the list that has it.
bool use_charge_in_list(std::vector<Item>& items, const ChargedSkill& charge);

// An armour's speed column; 0 for other items.
std::int32_t armor_speed_penalty(const GameData& game, const Item& item);

}  // namespace krv::game
