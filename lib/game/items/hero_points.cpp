// Hero points and small item services.
#include "game/items/hero_points.hpp"

#include <algorithm>

#include "game/items/internal/arith.hpp"
#include "game/items/item_queries.hpp"

namespace krv::game {

namespace {

using internal::wrap_add64;
using internal::wrap_mul64;

// Points in 1/256 per gain unit: the gains are whole points over four levels.
constexpr std::int64_t kGainScale = 64;

void add_gain(HeroStatRecord& record, std::size_t current, std::size_t maximum, std::int64_t n,
              std::int32_t gain) {
  const std::int64_t add = wrap_mul64(wrap_mul64(n, gain), kGainScale);
  record[current] = wrap_add64(record[current], add);
  record[maximum] = wrap_add64(record[maximum], add);
}

const ClassSkill* tree_entry(const ClassSkillTree& tree, std::int32_t class_index,
                             std::int32_t position) {
  if (class_index < 0 || class_index > 6 || position < 0) return nullptr;
  const auto& list = tree[static_cast<std::size_t>(class_index)];
  if (static_cast<std::size_t>(position) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(position)];
}

}  // namespace

std::int64_t spend_stat_points(HeroStatRecord& record, std::int32_t attribute, std::int64_t amount,
                               const ClassStats& gains) {
  const std::int64_t n = std::min(record[kHeroStatPoints], amount);
  if (n <= 0 || attribute < 0 || attribute > 3) return 0;
  const auto a = static_cast<std::size_t>(attribute);
  record[a] = wrap_add64(record[a], n);
  record[kHeroStatPoints] -= n;
  if (a == kHeroVitality) {
    add_gain(record, kHeroLife, kHeroMaxLife, n, gains.life_per_vitality);
    add_gain(record, kHeroStamina, kHeroMaxStamina, n, gains.stamina_per_vitality);
  } else if (a == kHeroEnergy) {
    add_gain(record, kHeroMana, kHeroMaxMana, n, gains.mana_per_magic);
  }
  return n;
}

void refill_life_and_mana(HeroStatRecord& record) {
  record[kHeroLife] = std::max(record[kHeroLife], record[kHeroMaxLife]);
  record[kHeroMana] = std::max(record[kHeroMana], record[kHeroMaxMana]);
}

bool can_raise_skill(const ClassSkillTree& tree, std::int32_t class_index, std::int32_t position,
                     std::span<const std::uint8_t> levels, std::int32_t hero_level) {
  const ClassSkill* skill = tree_entry(tree, class_index, position);
  if (skill == nullptr) return false;
  // A level list shorter than the tree has no byte to raise.
  const auto at = [&](std::int32_t p) -> std::int32_t {
    return static_cast<std::size_t>(p) < levels.size() ? levels[static_cast<std::size_t>(p)] : -1;
  };
  const std::int32_t level = at(position);
  if (level < 0 || level >= skill->maxlvl || hero_level < skill->reqlevel) return false;
  for (const std::int32_t p : skill->prerequisite) {
    if (p >= 0 && at(p) <= 0) return false;
  }
  return true;
}

bool spend_skill_point(const ClassSkillTree& tree, std::int32_t class_index, std::int32_t position,
                       std::span<std::uint8_t> levels, HeroStatRecord& record) {
  if (record[kHeroSkillPoints] <= 0) return false;
  // The skill rules read the low 32 bits of the level.
  const auto hero_level =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(record[kHeroLevel]));
  if (!can_raise_skill(tree, class_index, position, levels, hero_level)) return false;
  auto& level = levels[static_cast<std::size_t>(position)];
  level = static_cast<std::uint8_t>(level + 1);
  record[kHeroSkillPoints] -= 1;
  return true;
}

std::int32_t identify_all(std::vector<Item>& inventory) {
  std::int32_t n = 0;
  for (Item& item : inventory) {
    if (!item.needs_identify()) continue;
    item.identified = true;
    ++n;
  }
  return n;
}

bool can_personalize(const ItemTables& items, const Item& item) {
  if (item.code == "gld" || item.code == "ear") return false;
  if ((item.flags & (kItemBroken | kItemNoPersonalize)) != 0) return false;
  const BaseItemStats* stats = find_base_stats(items, item.code);
  const BaseItem* base = items.find_base_item(item.code);
  if (stats == nullptr || base == nullptr) return false;
  if (base->type == "bowq" || base->type == "xboq") return false;
  return stats->wclass.size() >= 2 && !item.personalized && !item.no_personalize;
}

bool not_quest_item(const ItemTables& items, const Item& item) {
  if ((item.flags & kItemNoPersonalize) != 0) return false;
  if (const BaseItemStats* stats = find_base_stats(items, item.code); stats != nullptr && stats->quest) {
    return false;
  }
  const BaseItem* base = items.find_base_item(item.code);
  return base == nullptr || base->type != "ques";
}

}  // namespace krv::game
