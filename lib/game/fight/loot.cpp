// Loot: treasure class choice, drops with their spots and sounds, ground lists
// and pick-ups.
#include "game/fight/loot.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "common/log/log.hpp"
#include "game/data/game_data.hpp"
#include "game/data/object_rules.hpp"
#include "game/data/quest_flags.hpp"
#include "game/items/create_item.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/items/inventory.hpp"
#include "game/items/item_requirements.hpp"
#include "game/items/item_sounds.hpp"
#include "game/items/item_text.hpp"
#include "game/items/properties.hpp"
#include "game/level/collision.hpp"
#include "game/level/level.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/sound_queue.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kMaxDrops = 6;
constexpr std::int32_t kRestrictedSetClass = 391;
constexpr std::int32_t kStatGoldFind = 79;
constexpr std::int32_t kStatMagicFind = 80;
constexpr std::int32_t kSubtiles = 5;
constexpr std::uint16_t kGroundItemBit = 512;
constexpr std::uint16_t kUnitBitA = 0x1000;
constexpr std::uint16_t kUnitBitB = 0x2000;
// The rings reach 49 cells around a centre 2 and 3 cells off the start.
constexpr std::int64_t kItemWindow = 53;
constexpr std::int64_t kItemWindowSide = 2 * kItemWindow + 1;
constexpr std::int32_t kBeltBody = 8;
constexpr std::int32_t kDefaultBelt = 2;
constexpr std::int32_t kDefaultGridWidth = 10;
constexpr std::int32_t kDefaultGridHeight = 4;

constexpr std::array<std::string_view, 7> kCantCarry = {
    "amazon_cantcarry_1",  "sorceress_cantcarry_1", "necromancer_cantcarry_1",
    "paladin_cantcarry_1", "barbarian_cantcarry_1", "druid_cantcarry_1",
    "assassin_cant_carry"};

std::int32_t saturate32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string gold_name(std::int64_t amount) { return fmt::format("{} Gold", amount); }

// Bit quest x 16 + flag of the difficulty's block; a bit outside 0..767 is not
// set.
bool quest_bit(const HeroQuestFlags& quests, std::int32_t difficulty, std::int64_t bit) {
  if (bit < 0 || bit > 767 || difficulty < 0 || difficulty > 2) return false;
  return quest_flag(quests.difficulties[static_cast<std::size_t>(difficulty)],
                    static_cast<std::int32_t>(bit / 16), static_cast<std::int32_t>(bit % 16));
}

std::int32_t hero_difficulty(const Fight::Hero& hero) {
  return std::clamp(current_difficulty(hero.character.class_data.quests), 0, 2);
}

bool expansion_hero(const Fight::Hero& hero) {
  return (hero.character.class_data.status & kExpansionHero) != 0;
}

std::int32_t hero_level(const Fight::Hero& hero) { return saturate32(hero.stats[kHeroLevel]); }

// The monster's treasure class before its upgrade.
std::string chosen_class(const GameData& game, const MonStatsRow& row, const Monster& monster,
                         const Fight::Hero& hero, std::int32_t d) {
  const auto du = static_cast<std::size_t>(d);
  const std::string* super_tc = nullptr;
  if (monster.super_unique >= 0 &&
      static_cast<std::size_t>(monster.super_unique) < game.super_uniques.size()) {
    super_tc = &game.super_uniques[static_cast<std::size_t>(monster.super_unique)].tc[du];
  }
  std::string name;
  if (super_tc != nullptr && !super_tc->empty()) {
    name = *super_tc;
  } else if (monster.rank == MonsterRank::kChampion && !row.treasure_class2[du].empty()) {
    name = row.treasure_class2[du];
  } else if (monster.rank == MonsterRank::kUnique && !row.treasure_class3[du].empty()) {
    name = row.treasure_class3[du];
  } else {
    name = row.difficulty[du].treasure_class1;
  }
  // The quest class overrides a super-unique's own class too.
  const std::int64_t q = row.tc_quest_id;
  if (q != 0 && !row.treasure_class4[du].empty()) {
    const auto& quests = hero.character.class_data.quests;
    const bool done = quest_bit(quests, d, q * 16 + 15) || quest_bit(quests, d, q * 16 + 1) ||
                      quest_bit(quests, d, q * 16 + row.tc_quest_cp);
    if (!done) name = row.treasure_class4[du];
  }
  return name;
}

}  // namespace

const Level* Loot::level_or_current(const Level* level) const {
  if (level != nullptr) return level;
  return current_level == nullptr ? nullptr : *current_level;
}

const Level* Loot::list_level() const {
  return ground_level != nullptr ? ground_level : level_or_current(nullptr);
}

void Loot::drop(Monster& monster, rules::Rng& rng, std::uint32_t tick, std::int32_t players,
                std::int32_t party_players, std::int32_t magic_find, std::int32_t gold_find) {
  if (game == nullptr || hero == nullptr || monster.class_id < 0 ||
      static_cast<std::size_t>(monster.class_id) >= game->mon_stats.size()) {
    return;
  }
  const std::int32_t d = hero_difficulty(*hero);
  const MonStatsRow& row = game->mon_stats[static_cast<std::size_t>(monster.class_id)];
  std::string name = chosen_class(*game, row, monster, *hero, d);
  const bool upgrade = d > 0 && !row.no_ratio && !row.boss;
  name = upgrade_treasure_class(game->items, name, upgrade ? monster.stats.level : 0);

  std::int64_t mf = magic_find;
  std::int64_t gf = gold_find;
  for (const StatEntry& e : equipment_stats(*game, hero->character.items)) {
    if (e.stat == kStatMagicFind) mf += e.value;
    if (e.stat == kStatGoldFind) gf += e.value;
  }
  if (tick < timed_magic_find_end) mf += timed_magic_find;
  const std::int32_t gold_bonus = saturate32(gf);

  const float x = from_subtile_fixed(monster.motion.x);
  const float y = from_subtile_fixed(monster.motion.y);
  const bool restricted = monster.class_id == kRestrictedSetClass;
  std::vector<rules::Drop> picks;
  roll_treasure_class(game->items, name, monster.stats.level, monster.rng, picks, players,
                      saturate32(mf), kMaxDrops, 0, party_players, std::max(1, monster.players),
                      [&](const rules::Drop& pick, std::int32_t n) {
                        return drop_item(pick, x, y, monster.stats.level, rng, tick, restricted,
                                         n + 1 < kMaxDrops ? gold_bonus : 0, nullptr);
                      });
}

bool Loot::drop_item(const rules::Drop& pick, float x, float y, std::int32_t item_level,
                     rules::Rng& rng, std::uint32_t tick, bool allow_restricted_set,
                     std::int32_t gold_bonus_percent, const Level* level) {
  if (game == nullptr) return false;
  const DropSpot spot = drop_spot(x, y, level);
  if (!spot.found) return false;
  GroundItem ground;
  ground.x = spot.x;
  ground.y = spot.y;
  ground.tick = tick;
  const Level* target = spot.level == level_or_current(level) ? level : spot.level;

  if (pick.code == "gld") {
    ground.item.code = "gld";
    rules::Rng gold_rng(rng.next());
    rng.next();
    std::int64_t amount = pick.gold_amount;
    if (amount == 0) {
      // Table multipliers and bonuses may be large: the product is taken in 64
      // bits.
      const std::int64_t base = roll_gold_amount(item_level, pick.gold_multiplier, gold_rng);
      amount = saturate32(base * (std::int64_t{gold_bonus_percent} + 100) / 100);
    }
    ground.gold = saturate32(amount);
    ground.name = gold_name(ground.gold);
  } else {
    rules::Rng seed_rng(rng.next());
    rules::Rng roll_rng(rng.next());
    const bool classic = hero == nullptr || !expansion_hero(*hero);
    const std::int32_t d = hero == nullptr ? 0 : hero_difficulty(*hero);
    std::int32_t quality = pick.quality;
    if (pick.quality == 0 || classic) {
      const std::int32_t rolled =
          roll_quality(game->items, pick.code, item_level, roll_rng, classic, true);
      if (quality == 0) quality = rolled;
    }
    create_item(ground.item, game->items, pick.code, item_level, quality, roll_rng, &seed_rng,
                &uniques_made, allow_restricted_set, d, pick.named_index, classic);
    ground.item.identified = quality <= kSuperior;
    set_replenish_interval(game->items, ground.item);
    const auto lines = describe_item(*game, ground.item, hero == nullptr ? 1 : hero_level(*hero));
    if (!lines.empty()) {
      ground.name = lines.front().text;
      ground.colour = {lines.front().colour.red, lines.front().colour.green,
                       lines.front().colour.blue};
    }
  }
  put_on_ground(std::move(ground), tick, target);
  return true;
}

DropSpot Loot::drop_spot(float x, float y, const Level* level) const {
  const Level* here = level_or_current(level);
  if (here == nullptr || game == nullptr) return {};
  if (room_count(*here) <= 0) return {here, x, y, true};
  const std::vector<RoomEntry> rooms = room_rects_around(*game, *here, x, y);
  const Level* current = level_or_current(nullptr);
  const std::int64_t ox = std::int64_t{here->origin_x} * kSubtiles;
  const std::int64_t oy = std::int64_t{here->origin_y} * kSubtiles;

  // The cells that hold ground items, per level, marked when a cell of that
  // level is first read: a bitmap over the window the search can reach around
  // the start, a scan of the list beyond.
  const std::int32_t start_x = subtile_of_tile(x);
  const std::int32_t start_y = subtile_of_tile(y);
  struct ItemCells {
    const std::vector<GroundItem>* list = nullptr;
    std::int64_t left = 0;  // window origin in the level's own sub-tiles
    std::int64_t top = 0;
    std::vector<bool> marks;
  };
  std::map<const Level*, ItemCells> item_cells;
  const auto items_at = [&](const Level& l, std::int64_t lx, std::int64_t ly) {
    auto [it, fresh] = item_cells.try_emplace(&l);
    ItemCells& cells = it->second;
    if (fresh) {
      if (&l == list_level()) {
        cells.list = &ground_items;
      } else if (const auto o = other_levels.find(&l); o != other_levels.end()) {
        cells.list = &o->second;
      }
      cells.left = std::int64_t{start_x} + (std::int64_t{here->origin_x} - l.origin_x) * kSubtiles -
                   kItemWindow;
      cells.top = std::int64_t{start_y} + (std::int64_t{here->origin_y} - l.origin_y) * kSubtiles -
                  kItemWindow;
      cells.marks.assign(static_cast<std::size_t>(kItemWindowSide * kItemWindowSide), false);
      if (cells.list != nullptr) {
        for (const GroundItem& g : *cells.list) {
          const std::int64_t wx = std::int64_t{subtile_of_tile(g.x)} - cells.left;
          const std::int64_t wy = std::int64_t{subtile_of_tile(g.y)} - cells.top;
          if (wx < 0 || wy < 0 || wx >= kItemWindowSide || wy >= kItemWindowSide) continue;
          cells.marks[static_cast<std::size_t>(wy * kItemWindowSide + wx)] = true;
        }
      }
    }
    if (cells.list == nullptr) return false;
    const std::int64_t wx = lx - cells.left;
    const std::int64_t wy = ly - cells.top;
    if (wx >= 0 && wy >= 0 && wx < kItemWindowSide && wy < kItemWindowSide) {
      return static_cast<bool>(cells.marks[static_cast<std::size_t>(wy * kItemWindowSide + wx)]);
    }
    return std::any_of(cells.list->begin(), cells.list->end(), [&](const GroundItem& g) {
      return subtile_of_tile(g.x) == lx && subtile_of_tile(g.y) == ly;
    });
  };
  const auto room_of = [&](std::int64_t cx, std::int64_t cy) -> const RoomEntry* {
    const std::int64_t wx = cx + ox;
    const std::int64_t wy = cy + oy;
    for (const RoomEntry& r : rooms) {
      const std::int64_t left = std::int64_t{r.rect.x} * kSubtiles;
      const std::int64_t top = std::int64_t{r.rect.y} * kSubtiles;
      if (wx >= left && wx < left + std::int64_t{r.rect.w} * kSubtiles && wy >= top &&
          wy < top + std::int64_t{r.rect.h} * kSubtiles) {
        return &r;
      }
    }
    return nullptr;
  };
  const auto code = [&](std::int64_t cx, std::int64_t cy) -> std::uint16_t {
    const RoomEntry* room = room_of(cx, cy);
    if (room == nullptr || room->level == nullptr) return kOutsideCell;
    const Level& l = *room->level;
    const std::int64_t lx = cx + (std::int64_t{here->origin_x} - l.origin_x) * kSubtiles;
    const std::int64_t ly = cy + (std::int64_t{here->origin_y} - l.origin_y) * kSubtiles;
    const std::int64_t w = std::int64_t{l.width()} * kSubtiles;
    if (lx < 0 || ly < 0 || lx >= w) return kOutsideCell;
    const std::int64_t i = ly * w + lx;
    if (i >= static_cast<std::int64_t>(l.collision.size())) return kOutsideCell;
    std::uint16_t v = l.collision[static_cast<std::size_t>(i)] & 1u;
    if (items_at(l, lx, ly)) v |= kGroundItemBit;
    if (&l == current && crowd != nullptr) {
      const float px = (static_cast<float>(lx) + 0.5f) / kSubtiles;
      const float py = (static_cast<float>(ly) + 0.5f) / kSubtiles;
      if (crowd->walkable_shape(px, py, UnitShape{0, 0, kUnitBitA}, nullptr)) v |= kUnitBitA;
      if (crowd->walkable_shape(px, py, UnitShape{0, 0, kUnitBitB}, nullptr)) v |= kUnitBitB;
    }
    return v;
  };
  const auto cell = nearest_drop_cell(game->expfield, start_x, start_y, code);
  if (!cell) return {};
  const RoomEntry* room = room_of(cell->x, cell->y);
  const Level* at = room != nullptr && room->level != nullptr ? room->level : here;
  const auto dx = static_cast<float>(std::int64_t{here->origin_x} - at->origin_x);
  const auto dy = static_cast<float>(std::int64_t{here->origin_y} - at->origin_y);
  return {at, dx + (static_cast<float>(cell->x) + 0.5f) / kSubtiles,
          dy + (static_cast<float>(cell->y) + 0.5f) / kSubtiles, true};
}

DropPoint Loot::drop_point(float x, float y, const Level* level) const {
  const DropSpot spot = drop_spot(x, y, level);
  const Level* here = level_or_current(level);
  if (!spot.found || here == nullptr) return {x, y};
  return {spot.x + static_cast<float>(std::int64_t{spot.level->origin_x} - here->origin_x),
          spot.y + static_cast<float>(std::int64_t{spot.level->origin_y} - here->origin_y)};
}

LevelDropPoint Loot::drop_spot_or_point(float x, float y, const Level* level) const {
  const DropSpot spot = drop_spot(x, y, level);
  if (spot.found) return {spot.level, spot.x, spot.y};
  return {level_or_current(level), x, y};
}

void Loot::assign_id(GroundItem& ground) {
  if (ground.item.id < 0) {
    ground.item.id = next_id;
    ground.id = next_id;
    ++next_id;
  } else {
    ground.id = ground.item.id;
  }
}

void Loot::put_on_ground(GroundItem ground, std::uint32_t tick, const Level* level) {
  if (game == nullptr) return;
  const BaseItem* base = game->items.find_base_item(ground.item.code);
  if (base == nullptr || base->flippyfile.empty()) return;
  assign_id(ground);
  if (level != nullptr && level != list_level()) {
    other_levels[level].push_back(std::move(ground));
    return;
  }
  if (sound_queue != nullptr) {
    sound_queue->add_named_at("item_flippy", tick, ground.x, ground.y);
    const ItemDropSound sound = item_drop_sound(*game, ground.item);
    const std::uint32_t delay = static_cast<std::uint32_t>(sound.frame) * 40u;
    sound_queue->add_named_at(sound.name, tick + delay, ground.x, ground.y);
  }
  ground_items.push_back(std::move(ground));
}

void Loot::put_item(Item item, float x, float y, std::uint32_t tick) {
  if (game == nullptr) return;
  GroundItem ground;
  ground.x = x;
  ground.y = y;
  if (const Level* here = level_or_current(nullptr); here != nullptr) {
    const LevelPoint p = here->nearest_free_spot(x, y);
    ground.x = p.x;
    ground.y = p.y;
  }
  ground.tick = tick;
  const auto lines = describe_item(*game, item, hero == nullptr ? 1 : hero_level(*hero));
  if (!lines.empty()) {
    ground.name = lines.front().text;
    ground.colour = {lines.front().colour.red, lines.front().colour.green,
                     lines.front().colour.blue};
  }
  item.storage = 3;
  ground.item = std::move(item);
  put_on_ground(std::move(ground), tick, nullptr);
}

void Loot::set_level(const Level* level) {
  const Level* old = list_level();
  if (level == old) {
    ground_level = level;
    return;
  }
  if (old != nullptr) other_levels[old] = std::move(ground_items);
  ground_items.clear();
  if (const auto it = other_levels.find(level); it != other_levels.end()) {
    ground_items = std::move(it->second);
    other_levels.erase(it);
  }
  ground_level = level;
}

void Loot::pick_up(std::int32_t index, std::int32_t value) {
  if (game == nullptr || hero == nullptr || index < 0 ||
      static_cast<std::size_t>(index) >= ground_items.size()) {
    return;
  }
  const auto at = static_cast<std::size_t>(index);
  const float hx = hero_position == nullptr ? 0.0f : from_subtile_fixed(hero_position->x);
  const float hy = hero_position == nullptr ? 0.0f : from_subtile_fixed(hero_position->y);
  GroundItem& ground = ground_items[at];

  if (ground.item.code == "gld") {
    const std::int64_t a = ground.gold;
    std::int64_t r = a;
    if (party && ground.no_share == 0) {
      const std::vector<Fight::Hero*> members = party();
      const std::int64_t share = a / (static_cast<std::int64_t>(members.size()) + 1);
      for (Fight::Hero* member : members) {
        if (member == nullptr) continue;
        // take fits under the member's limit, so the sum cannot overflow.
        const std::int64_t take = std::min(share, gold_room(member->stats));
        member->stats[kHeroGoldCarried] += take;
        r -= take;
      }
    }
    const std::int64_t t = std::min(r, gold_room(hero->stats));
    if (r == a && t <= 0) return;
    hero->stats[kHeroGoldCarried] += t;
    if (sound_queue != nullptr) sound_queue->add_named_at("item_gold", 0, hx, hy);
    const std::int64_t left = r - t;
    if (left > 0) {
      ground.gold = saturate32(left);
      ground.name = gold_name(left);
    } else {
      ground_items.erase(ground_items.begin() + index);
    }
    return;
  }

  const ItemTables& tables = game->items;
  std::int32_t belt = kDefaultBelt;
  for (const Item& worn : hero->character.items) {
    if (worn.storage != 1 || worn.body_slot != kBeltBody) continue;
    const BaseItem* base = tables.find_base_item(worn.code);
    if (base != nullptr && base->belt >= 0 && base->belt <= 6) {
      belt = base->belt;
      break;
    }
  }
  const std::int32_t boxes = game->belts[static_cast<std::size_t>(belt)].numboxes;
  const std::int32_t class_byte = hero->character.class_data.class_byte;
  const Wearer wearer = requirement_stats(*game, class_byte, hero->character.items, hero->stats);
  const std::int32_t required = item_required_level(*game, ground.item, class_byte);
  std::int32_t grid_w = 0;
  std::int32_t grid_h = 0;
  if (hero->character.hero_class >= 0 &&
      static_cast<std::size_t>(hero->character.hero_class) < game->inventory_layouts.size()) {
    const InventoryLayout& layout =
        game->inventory_layouts[static_cast<std::size_t>(hero->character.hero_class)];
    grid_w = layout.grid_x;
    grid_h = layout.grid_y;
  }
  if (grid_w == 0) grid_w = kDefaultGridWidth;
  if (grid_h == 0) grid_h = kDefaultGridHeight;

  Item offered = ground.item;
  const std::int32_t result = put_in_inventory(tables, hero->character.items, offered, grid_w,
                                               grid_h, boxes, &wearer, required);
  if (result != kPutPlaced) {
    // What merged into stacks is in the inventory now; the ground keeps only
    // the rest.
    ground.item.quantity = offered.quantity;
    if (result == kPutNoRoom) {
      log_info("no room for {}", ground.name);
      if (message) {
        message(kCantCarry[static_cast<std::size_t>(std::clamp(hero->character.hero_class, 0, 6))],
                value);
      }
    }
    return;
  }
  refresh_new_set_bonus_masks(*game, hero->character.items);
  check_equipment_requirements(
      tables, hero->character.items,
      [&](const std::vector<Item>& list) {
        return requirement_stats(*game, class_byte, list, hero->stats);
      },
      [&](const Item& item) { return item_required_level(*game, item, class_byte); });
  refresh_set_bonus_masks(*game, hero->character.items);
  if (sound_queue != nullptr) sound_queue->add_named_at("item_pickup", 0, hx, hy);
  ground_items.erase(ground_items.begin() + index);
}

}  // namespace krv::game
