#include "game/fight/skill_predicates.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/items/equipment.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/items/required_level.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kNotCountingFlags = 0x4100;

bool has_stat(const Item& item, std::int32_t stat, bool positive) {
  return std::any_of(item.stats.begin(), item.stats.end(), [&](const StatEntry& e) {
    return e.stat == stat && (positive ? e.value > 0 : e.value != 0);
  });
}

std::string_view type_of(const GameData& game, const Item* item) {
  if (item == nullptr) return {};
  const BaseItem* base = game.items.find_base_item(item->code);
  return base == nullptr ? std::string_view{} : std::string_view(base->type);
}

}  // namespace

std::int32_t character_skill_level(const GameData& game, const HeroCharacter& hero,
                                   std::int32_t skill, std::span<const StatEntry> stats) {
  const std::int32_t base = class_skill_level(game, hero, skill);
  const rules::Skill* s = game.skills.get(skill);
  if (s == nullptr || s->charclass.empty()) return base;
  std::vector<StatEntry> all(stats.begin(), stats.end());
  const std::vector<StatEntry> worn = equipment_stats(game, hero.items);
  all.insert(all.end(), worn.begin(), worn.end());
  const std::int32_t k = std::max(hero.hero_class, 0);
  if (base == 0 && !s->granted_by_stats(k, all)) return 0;
  const std::int64_t total = std::int64_t{base} + s->stat_bonus_levels(k, all);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, 0, INT32_MAX));
}

bool skill_blocked_by_weapons(const GameData& game, const HeroCharacter& hero, std::int32_t skill) {
  const rules::Skill* s = game.skills.get(skill);
  if (s == nullptr) return false;
  if (s->srvdofunc == 3) return !weapon_supports_skill(game, hero);
  return !hands_fit_skill(game, hero, *s);
}

bool weapon_supports_skill(const GameData& game, const HeroCharacter& hero) {
  bool found = false;
  const std::int32_t i = active_weapon_index(game.items, hero.items, found);
  if (i < 0) return false;
  if (!found && hero.class_byte != 4 && hero.class_byte != 6) return false;
  const Item& item = hero.items[static_cast<std::size_t>(i)];
  return is_indexed_stackable(game, item) || has_stat(item, 125, true);
}

bool is_indexed_stackable(const GameData& game, const Item& item) {
  if (game.items.find_base_item(item.code) == nullptr) return false;
  const auto it = game.items.base_item_stats.find(item.code);
  return it != game.items.base_item_stats.end() && it->second.stackable;
}

bool hands_fit_skill(const GameData& game, const HeroCharacter& hero, const rules::Skill& skill) {
  if (skill.itypea[0].empty() && skill.etypea[0].empty()) return true;
  std::array<const Item*, 2> hands{};
  for (const Item& item : hero.items) {
    if (item.storage != 1 || (item.body_slot != 4 && item.body_slot != 5)) continue;
    if (game.items.find_base_item(item.code) == nullptr) continue;
    hands[item.body_slot == 4 ? 0 : 1] = &item;
  }
  if (skill.id == 4 || skill.id == 5) {
    if (const Item* weapon = active_weapon(game.items, hero.items))
      hands[weapon->body_slot == 4 ? 0 : 1] = nullptr;
  }
  const bool armed = item_is_type(game.items, type_of(game, hands[0]), "weap") ||
                     item_is_type(game.items, type_of(game, hands[1]), "weap");
  const std::string& first = skill.itypea[0];
  const bool bare =
      (first == "weap" || first == "mele" || first == "h2h") && skill.itypeb[0].empty() && !armed;
  const auto a = [&](const Item* x, const Item* y) {
    return item_codes_in_lists(game, x, y, skill, skill.itypea, skill.etypea, bare);
  };
  const auto b = [&](const Item* x, const Item* y) {
    return item_codes_in_lists(game, x, y, skill, skill.itypeb, skill.etypeb, bare);
  };
  return (a(hands[0], hands[1]) && b(hands[1], hands[0])) ||
         (b(hands[0], hands[1]) && a(hands[1], hands[0]));
}

bool item_codes_in_lists(const GameData& game, const Item* x, const Item* y,
                         const rules::Skill& skill, std::span<const std::string, 3> types,
                         std::span<const std::string, 2> exclusions, bool bare) {
  const std::string_view t = type_of(game, x);
  if (t.empty()) return (types[0].empty() && exclusions[0].empty()) || bare;
  for (const std::string& e : exclusions)
    if (!e.empty() && item_is_type(game.items, t, e)) return false;
  if (types[0].empty()) return true;
  const bool matched = std::any_of(types.begin(), types.end(), [&](const std::string& type) {
    return !type.empty() && item_is_type(game.items, t, type);
  });
  if (!matched) return false;
  if ((x->flags & kNotCountingFlags) != 0) return skill.id == 0;
  const auto row = game.items.item_types.find(std::string(t));
  const std::string_view shoots = row == game.items.item_types.end()
                                      ? std::string_view{}
                                      : std::string_view(row->second.shoots);
  if (shoots.empty() || skill.noammo) return true;
  if (skill.id == 0 && has_stat(*x, 157, false)) return true;
  if (y == nullptr || !item_is_type(game.items, type_of(game, y), shoots)) return false;
  if (skill.id == 0 && has_stat(*y, 157, false)) return true;
  return required_level(game.items, *y) == 0 || y->quantity > 0;
}

}  // namespace krv::game
