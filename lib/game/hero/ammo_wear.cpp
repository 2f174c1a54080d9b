// Ammunition in the hands, wear of weapons and armour, and a skill started toward a point.
#include <algorithm>
#include <array>
#include <stdexcept>

#include "game/fight/fight.hpp"
#include "game/fight/skill_predicates.hpp"
#include "game/hero/missile_common.hpp"
#include "game/items/durability.hpp"
#include "game/items/equipment.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/items/item_requirements.hpp"
#include "game/items/properties.hpp"
#include "game/items/required_level.hpp"
#include "game/level/collision.hpp"
#include "game/monsters/missile_patterns.hpp"
#include "game/monsters/sound_queue.hpp"

namespace krv::game {

using namespace missile_detail;

namespace {

constexpr std::int32_t kBreakSound = 9;

// The first worn item of a slot in list order; -1 for none.
std::int32_t first_in_slot(const std::vector<Item>& items, std::int32_t slot) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].storage == 1 && items[i].body_slot == slot) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// The first hand item whose base row is a weapon; -1 for none.
std::int32_t first_hand_weapon(const ItemTables& tables, const std::vector<Item>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!is_hand_item(items[i])) continue;
    const BaseItem* base = tables.find_base_item(items[i].code);
    if (base != nullptr && base->kind == 2) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool is_bow(const ItemTables& tables, const Item& item) {
  return item_of_type(tables, item, "bow") || item_of_type(tables, item, "xbow");
}

}  // namespace

bool Fight::skill_uses_ammo(const rules::Skill& s) const {
  if (s.srvdofunc != 1) return s.decquant || s.srvdofunc == 3 || s.srvstfunc == 4;
  if (game == nullptr || current_hero == nullptr) return false;
  bool bow = false;
  for (const Item& item : current_hero->character.items) {
    if (is_hand_item(item) && is_bow(game->items, item)) bow = true;
  }
  if (!bow) return false;
  const auto magic = game->missiles.find("magicarrow");
  // The game data must hold the row; its absence is the standard missing-key failure.
  if (magic == game->missiles.end()) throw std::out_of_range("invalid unordered_map<K, T> key");
  return hero_arrow_missile(nullptr) != &magic->second;
}

std::int32_t Fight::find_ammo() const {
  if (game == nullptr || current_hero == nullptr) return -1;
  const ItemTables& tables = game->items;
  const std::vector<Item>& items = current_hero->character.items;
  const std::int32_t a = first_in_slot(items, 4);
  const std::int32_t b = first_in_slot(items, 5);
  const auto at = [&](std::int32_t i) -> const Item& { return items[static_cast<std::size_t>(i)]; };
  const auto stackable = [&](std::int32_t i) { return is_indexed_stackable(*game, at(i)); };
  std::int32_t supplier = -1;
  if ((a >= 0 && is_bow(tables, at(a))) || (b >= 0 && is_bow(tables, at(b)))) {
    const auto ammo = [&](std::int32_t i) {
      return i >= 0 && (item_of_type(tables, at(i), "misl") || stackable(i)) &&
             !is_bow(tables, at(i));
    };
    supplier = ammo(a) ? a : ammo(b) ? b : -1;
  } else {
    supplier = a >= 0 && stackable(a) ? a : b >= 0 && stackable(b) ? b : -1;
  }
  if (supplier < 0 || !item_in_supply(tables, at(supplier))) return -1;
  return supplier;
}

void Fight::consume_ammo(std::int32_t index) {
  if (game == nullptr || current_hero == nullptr) return;
  if (index < 0) index = find_ammo();
  std::vector<Item>& items = current_hero->character.items;
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
  Item& item = items[static_cast<std::size_t>(index)];
  item.quantity = quantity_step(item.quantity, 0).count;
  item.durability = item.max_durability;
  apply_replenish_stat(game->items, item, 253);
  if (item.quantity <= 0) hand_item_used_up(static_cast<std::size_t>(index));
}

void Fight::wear_hand_items(const rules::Skill& s, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  Hero& h = *current_hero;
  const ItemTables& tables = game->items;
  std::vector<Item>& items = h.character.items;
  const std::int32_t level = skill_level_hook ? skill_level_hook(s.id) : 1;
  const std::int32_t chance = calc_skill(s, s.calc[1], level);
  const std::int32_t index = first_hand_weapon(tables, items);
  if (index < 0) return;
  const auto i = static_cast<std::size_t>(index);
  const bool stackable = base_stackable(tables, items[i]);
  if (stackable ? items[i].quantity <= 0
                : items[i].max_durability <= 0 || is_indestructible(tables, items[i])) {
    return;
  }
  if (static_cast<std::int64_t>(h.rng.next() % 100u) >= chance) return;
  if (stackable) {
    consume_ammo(index);
    return;
  }
  const std::int64_t left = std::int64_t{items[i].durability} - calc_skill(s, s.calc[2], level);
  items[i].durability =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
  if (left > 0) return;
  switch_weapon_hand(tables, items, i);
  items[i].durability = 0;
  items[i].flags |= kItemBroken;
  refresh_equipment(*game, items);
  mark_same_set_items(tables, items, i);
  if (sound_queue != nullptr) {
    sound_queue->add_at(kBreakSound, tick, from_subtile_fixed(h.motion.x),
                        from_subtile_fixed(h.motion.y), 0);
  }
}

void Fight::wear_weapon(std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  const std::int32_t index = first_hand_weapon(game->items, current_hero->character.items);
  if (index >= 0) wear_item(static_cast<std::size_t>(index), tick);
}

void Fight::wear_item(std::size_t index, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  Hero& h = *current_hero;
  const ItemTables& tables = game->items;
  std::vector<Item>& items = h.character.items;
  if (index >= items.size()) return;
  Item& item = items[index];
  const BaseItem* base = tables.find_base_item(item.code);
  if (base == nullptr) return;
  const bool armour = item_is_type(tables, base->type, "armo");
  const bool weapon = !armour && item_is_type(tables, base->type, "weap");
  if ((!armour && !weapon) || item.max_durability <= 0 || is_indestructible(tables, item) ||
      item.is_broken()) {
    return;
  }
  const bool stackable = base_stackable(tables, item);
  const std::uint32_t chance = armour || stackable ? 10 : 4;
  if (h.rng.next() % 100u >= chance) return;
  const auto break_sound = [&] {
    if (sound_queue != nullptr) {
      sound_queue->add_at(kBreakSound, tick, from_subtile_fixed(h.motion.x),
                          from_subtile_fixed(h.motion.y), 0);
    }
  };
  if (std::int64_t{item.durability} - 1 >= 1) {
    item.durability = std::min(item.max_durability, item.durability - 1);
    apply_replenish_stat(tables, item, 252);
    return;
  }
  if (armour) {
    item.flags |= kItemBroken;
    item.durability = 0;
    refresh_equipment(*game, items);
    mark_same_set_items(tables, items, index);
    break_sound();
    return;
  }
  if (stackable) {
    if (required_level(tables, item) > 0) apply_replenish_stat(tables, item, 252);
    if (item.quantity > 1) {
      item.quantity -= 1;
      item.durability = item.max_durability;
    } else {
      hand_item_used_up(index);
    }
    return;
  }
  item.durability = 0;
  break_sound();
}

void Fight::wear_armor(std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return;
  static constexpr std::array<std::int32_t, 7> kSlots = {1, 3, 4, 5, 8, 9, 10};
  static constexpr std::array<std::int32_t, 7> kWeights = {3, 5, 4, 4, 2, 2, 2};
  Hero& h = *current_hero;
  const std::vector<Item>& items = h.character.items;
  std::array<std::int32_t, 7> worn{};
  std::int32_t total = 0;
  for (std::size_t k = 0; k < kSlots.size(); ++k) {
    worn[k] = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].storage == 1 && items[i].body_slot == kSlots[k]) {
        worn[k] = static_cast<std::int32_t>(i);
      }
    }
    if (worn[k] >= 0 &&
        !item_of_type(game->items, items[static_cast<std::size_t>(worn[k])], "armo")) {
      worn[k] = -1;
    }
    if (worn[k] >= 0) total += kWeights[k];
  }
  if (total == 0) return;
  const std::size_t start = h.rng.next() % 7u;
  std::int32_t d = static_cast<std::int32_t>(
      rules::reduce_draw(h.rng.next(), static_cast<std::uint32_t>(total)));
  for (std::size_t step = 0; step < kSlots.size() * 2; ++step) {
    const std::size_t k = (start + step) % kSlots.size();
    if (worn[k] < 0) continue;
    if (d < kWeights[k]) {
      wear_item(static_cast<std::size_t>(worn[k]), tick);
      return;
    }
    d -= kWeights[k];
  }
}

void Fight::hand_item_used_up(std::size_t index) {
  if (game == nullptr || current_hero == nullptr) return;
  Hero& h = *current_hero;
  const ItemTables& tables = game->items;
  std::vector<Item>& items = h.character.items;
  if (index >= items.size()) return;
  Item& item = items[index];
  item.quantity = 0;
  const BaseItem* base = tables.find_base_item(item.code);
  const ItemType* type = nullptr;
  if (base != nullptr) {
    const auto found = tables.item_types.find(base->type);
    if (found != tables.item_types.end()) type = &found->second;
  }
  HandState state;
  state.stackable = base_stackable(tables, item);
  state.throwable = type != nullptr && type->throwable;
  state.has_stat_125 = item_stat_total(tables, item, 125) != 0;
  state.quantity = item.quantity;
  state.weapon = base != nullptr && item_is_type(tables, base->type, "weap");
  state.magic = item.quality >= 4 && item.quality <= 9;
  state.broken = item.is_broken();
  state.reload = type != nullptr && type->reload;
  state.re_equip = type != nullptr && type->re_equip;
  const HandCode code = hand_state_code(state);
  if (code.code == 2) {
    switch_weapon_hand(tables, items, index);
    item.flags |= kItemBroken;
    item.durability = 0;
    refresh_equipment(*game, items);
    mark_same_set_items(tables, items, index);
    return;
  }
  if (code.code != 3) return;
  const bool blocked = h.refill_blocked != 0;
  bool moved = false;
  if (!blocked) {
    const std::string item_code = item.code;
    const std::int32_t slot = item.body_slot;
    switch_weapon_hand(tables, items, index);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    if (code.reload) {
      for (std::size_t i = 0; i < items.size(); ++i) {
        Item& spare = items[i];
        if (spare.storage != 0 || spare.page != 1 || spare.code != item_code || spare.is_broken()) {
          continue;
        }
        const Wearer wearer = requirement_stats(*game, h.character.hero_class, items, h.stats);
        if (can_equip_at(tables, spare, slot, wearer,
                         item_required_level(*game, spare, h.character.hero_class))) {
          spare.storage = 1;
          spare.body_slot = slot;
          spare.page = 0;
          pick_active_weapon(tables, items, i);
          moved = true;
        }
        break;
      }
    }
  }
  bool refilled = false;
  if (!moved && code.re_equip) refilled = refill_hand();
  if (!blocked || refilled) refresh_equipment(*game, items);
}

bool Fight::refill_hand() {
  if (game == nullptr || current_hero == nullptr) return false;
  Hero& h = *current_hero;
  std::vector<Item>& items = h.character.items;
  const std::int32_t id = h.reequip_item;
  h.reequip_item = -1;
  std::int32_t found = -1;
  for (std::size_t i = 0; i < items.size() && id >= 0; ++i) {
    if (items[i].id == id) {
      found = static_cast<std::int32_t>(i);
      break;
    }
  }
  const bool in_backpack = found >= 0 && items[static_cast<std::size_t>(found)].storage == 0 &&
                           items[static_cast<std::size_t>(found)].page == 1;
  std::int32_t location = -1;
  if (in_backpack) {
    const Item& item = items[static_cast<std::size_t>(found)];
    const Wearer wearer = requirement_stats(*game, h.character.hero_class, items, h.stats);
    location = choose_body_location(game->items, items, item, wearer,
                                    item_required_level(*game, item, h.character.hero_class));
  }
  location = active_entry_id(id >= 0, found >= 0, in_backpack, location);
  if (location < 0) return false;
  Item& item = items[static_cast<std::size_t>(found)];
  item.storage = 1;
  item.body_slot = location;
  item.x = 0;
  item.y = 0;
  item.page = 0;
  pick_active_weapon(game->items, items, static_cast<std::size_t>(found));
  return true;
}

void Fight::refresh_equipment(const GameData& data, std::vector<Item>& equipment) {
  if (current_hero == nullptr) return;
  const Hero& h = *current_hero;
  const std::int32_t hero_class = h.character.hero_class;
  check_equipment_requirements(
      data.items, equipment,
      [&](const std::vector<Item>& list) {
        return requirement_stats(data, hero_class, list, h.stats);
      },
      [&](const Item& item) { return item_required_level(data, item, hero_class); });
}

bool Fight::hero_skill_at(std::int32_t skill, float x, float y, std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr) return false;
  const rules::Skill* row = skill_row_of(*game, skill);
  if (row == nullptr) return false;
  const rules::Skill& s = *row;
  Hero& h = *current_hero;
  const bool dead = hero_dead();
  if (!dead && s.srvdofunc == 19 && h.mode >= 0 && h.skill == skill && h.channel.skill == skill &&
      tick < h.channel.end_tick) {
    return hero_start_channel(s, x, y, tick);
  }
  if (dead || h.mode >= 0 || !(skill_has_missile(s) || s.acts_on_target())) return false;
  if (choose_usable_skill(skill, tick) != skill) return false;
  std::vector<Item>& items = h.character.items;
  const ItemTables& tables = game->items;
  if (skill_uses_ammo(s) && find_ammo() < 0) {
    for (const std::int32_t slot : {4, 5}) {
      for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.storage != 1 || item.body_slot != slot) continue;
        if (item.quantity < 1 && base_stackable(tables, item) && !item.is_broken()) {
          hand_item_used_up(i);
        }
        break;
      }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      Item& item = items[i];
      if (item.storage != 1) continue;
      const BaseItem* base = tables.find_base_item(item.code);
      const BaseItemStats* values = base_values(tables, item);
      if (base == nullptr || values == nullptr || !item_is_type(tables, base->type, "weap") ||
          values->nodurability || values->durability <= 0 || item.max_durability == 0 ||
          is_indestructible(tables, item) || item.durability >= 1 || item.is_broken()) {
        continue;
      }
      switch_weapon_hand(tables, items, i);
      item.durability = 0;
      item.flags |= kItemBroken;
      refresh_equipment(*game, items);
      mark_same_set_items(tables, items, i);
      if (sound_queue != nullptr) {
        sound_queue->add_at(kBreakSound, tick, from_subtile_fixed(h.motion.x),
                            from_subtile_fixed(h.motion.y), 0);
      }
    }
    h.target_index = -1;
    return false;
  }
  if (s.srvstfunc == 17 && nearest_corpse(x, y, s.srvstfunc) < 0) return false;
  const std::int32_t level = hero_skill_level(skill);
  if (s.srvstfunc != 0) {
    pay_skill_cost(s, level);
  } else {
    defer_skill_cost(s, level);
  }
  if (s.srvdofunc == 19) {
    h.channel.end_tick = tick + 800u;
    h.channel.started = 0;
  }
  h.skill = skill;
  h.channel.x = x;
  h.channel.y = y;
  h.motion.set_direction(
      facing_of(x - from_subtile_fixed(h.motion.x), y - from_subtile_fixed(h.motion.y)));
  if (s.anim == "SQ" && s.seqtrans != "SC") {
    set_hero_mode(hero_sequence().empty() ? 7 : 18, tick);
    hero_begin_attack(tick);
  } else if (s.anim == "A1" || s.anim == "TH") {
    set_hero_mode(7, tick);
  } else {
    set_hero_mode(10, tick);
  }
  h.action_started = 0;
  return true;
}

}  // namespace krv::game
