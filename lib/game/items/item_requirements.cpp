// Item level requirements, wearer values, the worn-item re-check, attack lengths, replenishing
// and the quest items.
#include "game/items/item_requirements.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "game/data/game_data.hpp"
#include "game/data/quest_flags.hpp"
#include "game/items/durability.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/items/internal/arith.hpp"
#include "game/items/item_queries.hpp"
#include "game/items/properties.hpp"

namespace krv::game {

namespace {

using internal::saturate;
using internal::wrap_add;

constexpr std::int32_t kStatSkillBonus = 107;
constexpr std::int32_t kStatOtherClassSkill = 97;
constexpr std::int32_t kStatLevelRequirement = 92;
constexpr std::int32_t kStatAttackSpeed = 93;
constexpr std::int32_t kStatReplenishDurability = 252;
constexpr std::int32_t kStatReplenishQuantity = 253;
constexpr std::int32_t kOtherClassSkillExtra = 6;
constexpr std::int32_t kCraftedCap = 98;
constexpr std::int32_t kDefaultAttackFrames = 45;
constexpr std::array<std::string_view, 7> kClassTokens = {"AM", "SO", "NE", "PA", "BA", "DZ", "AI"};

// Row r's requirement for the class: its override when the class matches, else the plain value.
std::int32_t row_requirement(const std::vector<std::int32_t>& plain,
                             const std::vector<ClassLevelReq>& overrides, std::int32_t row,
                             std::int32_t class_index) {
  if (row < 0) return 0;
  const auto r = static_cast<std::size_t>(row);
  if (class_index >= 0 && r < overrides.size() && overrides[r].class_index == class_index)
    return overrides[r].class_level_req;
  return r < plain.size() ? plain[r] : 0;
}

std::int32_t listed_requirement(const std::vector<std::int32_t>& list, std::int32_t row) {
  if (row < 0 || static_cast<std::size_t>(row) >= list.size()) return 0;
  return list[static_cast<std::size_t>(row)];
}

// One pool step of a replenish stat.
struct PoolStep {
  bool done = false;
  bool repaired = false;
  std::int32_t interval = 0;
};

// False when the total is 0 (the step does not apply); a counter at its limit applies unchanged.
bool step_pool(std::int32_t total, std::int32_t& counter, std::int32_t limit, bool repair,
               bool broken, PoolStep& step) {
  if (total == 0) return false;
  if (std::int64_t{counter} + 1 > limit) return true;
  ++counter;
  step.interval = std::max(125, saturate(std::int64_t{2500} / total + 1));
  step.done = true;
  if (repair && broken) step.repaired = true;
  return true;
}

}  // namespace

std::int32_t item_required_level(const GameData& game, const Item& item, std::int32_t class_index) {
  const auto prefix_req = [&](std::int32_t row) {
    return row_requirement(game.magic_prefix_level_reqs, game.magic_prefix_class_reqs, row,
                           class_index);
  };
  const auto suffix_req = [&](std::int32_t row) {
    return row_requirement(game.magic_suffix_level_reqs, game.magic_suffix_class_reqs, row,
                           class_index);
  };
  const std::int32_t a =
      item.automagic >= 1 ? row_requirement(game.auto_magic_level_reqs, game.auto_magic_class_reqs,
                                            item.automagic - 1, class_index)
                          : 0;
  std::int32_t result = 0;
  switch (item.quality) {
    case kMagic:
      result = std::max({prefix_req(item.prefix), suffix_req(item.suffix), a});
      break;
    case kSetQuality:
      result = listed_requirement(game.set_item_level_reqs, item.set_row);
      break;
    case kUnique:
      result = listed_requirement(game.unique_item_level_reqs, item.unique_row);
      break;
    case kRare:
    case kCrafted: {
      std::int32_t r = 0;
      std::int32_t k = 0;
      for (std::size_t i = 0; i < item.rare_affixes.size(); ++i) {
        const std::int32_t affix = item.rare_affixes[i];
        if (affix <= 0) continue;
        ++k;
        r = std::max(r, i % 2 == 0 ? prefix_req(affix) : suffix_req(affix));
      }
      result = item.quality == kCrafted
                   ? saturate(std::min<std::int64_t>(kCraftedCap, std::int64_t{r} + 3 * k + 10))
                   : std::max(r, a);
      break;
    }
    default:
      break;
  }
  if (const BaseItem* base = game.items.find_base_item(item.code))
    result = std::max(result, base->levelreq);
  for (const Item& filler : item.socketed_items)
    result = std::max(result, item_required_level(game, filler, class_index));
  for (const StatEntry& e : item.stats) {
    if (e.stat != kStatSkillBonus && e.stat != kStatOtherClassSkill) continue;
    const rules::Skill* skill = game.skills.get(e.param);
    if (skill == nullptr) continue;
    const bool own = class_index >= 0 && class_index < 7 &&
                     skill->charclass == kClassCodes[static_cast<std::size_t>(class_index)];
    std::int32_t need = skill->reqlevel;
    if (e.stat == kStatOtherClassSkill && !own) need = wrap_add(need, kOtherClassSkillExtra);
    result = std::max(result, need);
  }
  result = wrap_add(result, stat_sum(item.stats, kStatLevelRequirement));
  return std::max(0, result);
}

Wearer requirement_stats(const GameData& game, std::int32_t class_index,
                         std::span<const Item> items, const HeroStatRecord& base_stats) {
  const std::vector<StatEntry> stats = equipment_stats(game, items);
  std::int64_t strength = base_stats[kHeroStrength];
  std::int64_t dexterity = base_stats[kHeroDexterity];
  for (const StatEntry& e : stats) {
    if (e.stat == 0) strength = internal::wrap_add64(strength, e.value);
    if (e.stat == 2) dexterity = internal::wrap_add64(dexterity, e.value);
  }
  return {class_index, saturate(strength), saturate(dexterity), saturate(base_stats[kHeroLevel]),
          0};
}

void check_equipment_requirements(const ItemTables& items, std::vector<Item>& list,
                                  const WearerSource& wearer,
                                  const RequiredLevelSource& required_level) {
  const auto usable = [&](std::size_t i) {
    const Wearer w = wearer(list);
    return can_use(items, list[i], w, required_level(list[i]));
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    const bool off = is_active_charm(items, list[i]) && !usable(i);
    list[i].switched_off = off;
  }
  for (std::int32_t slot = 1; slot <= 10; ++slot) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      Item& item = list[i];
      if (!worn_in_slot(item, slot) || !item_counts(item)) continue;
      if (usable(i)) continue;
      list[i].flags |= kItemUnusable;
      switch_weapon_hand(items, list, i);
    }
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (std::int32_t slot = 1; slot <= 10; ++slot) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        const Item& item = list[i];
        if (!worn_in_slot(item, slot) || (item.flags & kItemUnusable) == 0 ||
            (item.flags & kItemBroken) != 0)
          continue;
        // Tested with the flag still set, as the wearer values are computed without the item.
        if (!usable(i)) continue;
        list[i].flags &= ~kItemUnusable;
        pick_active_weapon(items, list, i);
        changed = true;
      }
    }
  }
  restamp_worn_set_items(list);
}

std::int32_t attack_frames(const GameData& game, const Item& item, std::int32_t class_index) {
  if (class_index < 0 || class_index > 6) return kDefaultAttackFrames;
  const BaseItemStats* stats = find_base_stats(game.items, item.code);
  std::string name(kClassTokens[static_cast<std::size_t>(class_index)]);
  name += "A1";
  if (stats != nullptr)
    for (const char c : stats->wclass)
      name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  const auto anim = game.anim_data.find(name);
  if (anim == game.anim_data.end()) return kDefaultAttackFrames;
  std::int32_t speed_bonus = stat_sum(item.stats, kStatAttackSpeed);
  for (const Item& filler : item.socketed_items)
    speed_bonus =
        wrap_add(speed_bonus, stat_sum(socketed_item_stats(game, item, filler), kStatAttackSpeed));
  const std::int64_t factor =
      std::int64_t{speed_bonus} - (stats != nullptr ? stats->speed : 0) + 100;
  std::int64_t product = 0;
  if (__builtin_mul_overflow(factor, static_cast<std::int64_t>(anim->second.speed), &product))
    product = factor > 0 ? std::numeric_limits<std::int64_t>::max()
                         : std::numeric_limits<std::int64_t>::min();
  const std::int64_t g = product / 100;
  if (g <= 0) return kDefaultAttackFrames;
  return saturate(static_cast<std::int64_t>(anim->second.frames) * 256 / g);
}

bool replenish_step(const ItemTables& items, Item& item, bool repair) {
  const std::int32_t d = item_stat_total(items, item, kStatReplenishDurability);
  const std::int32_t q = item_stat_total(items, item, kStatReplenishQuantity);
  std::int32_t durability = item.durability;
  const std::int32_t max_durability = max_durability_total(item);
  std::int32_t quantity = std::max(0, item.quantity);
  const std::int32_t stack_limit = max_stack(items, item);
  const BaseItemStats* stats = find_base_stats(items, item.code);
  const bool stackable = stats != nullptr && stats->stackable;
  const bool broken = (item.flags & kItemBroken) != 0;

  PoolStep step;
  bool applied = false;
  if (!broken && has_durability(items, item))
    applied = step_pool(d, durability, max_durability, repair, broken, step);
  if (!applied && stackable) step_pool(q, quantity, stack_limit, repair, broken, step);

  item.replenish_interval = step.done ? step.interval : 0;
  if (durability != item.durability) item.durability = durability;
  if (quantity != std::max(0, item.quantity)) item.quantity = quantity;
  if (step.repaired) {
    item.flags &= ~kItemBroken;
    item.flags |= kItemRepaired;
    if (max_durability > 0) item.durability = max_durability;
  }
  return step.repaired;
}

bool quest_item_usable(const CharacterRecord& hero, std::string_view code) {
  const std::int32_t d = current_difficulty(hero.quests);
  const auto flag = [&](std::int32_t quest, std::int32_t f) {
    return quest_flag_set(hero.quests, d, quest, f);
  };
  if (code == "ass") return !flag(9, 5);
  if (code == "xyz") return !flag(20, 5);
  if (code == "tr2") return !flag(37, 8) || flag(37, 7);
  return false;
}

}  // namespace krv::game
