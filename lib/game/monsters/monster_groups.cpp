// Monsters made from spawn records, the stats of the items a spawn record names, and random free
// spots in a room.
#include "game/monsters/monster_groups.hpp"

#include <algorithm>
#include <limits>

#include "game/data/game_data.hpp"
#include "game/data/unique_mods.hpp"
#include "game/items/create_item.hpp"
#include "game/items/item.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/make_monster.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_stats.hpp"
#include "game/monsters/promote.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kModDamageMod = 23;
constexpr std::int32_t kPoisonResist = 5;
constexpr std::int32_t kPoisonResistBonus = 75;
constexpr std::int32_t kRoomSpotTries = 20;

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A boss whose mods hold 23 but who resists little gains a poison resistance.
void apply_boss_mods(const GameData& game, Monster& m, const BossMods& boss) {
  m.rank = MonsterRank::kUnique;
  m.mods = boss.mods;
  m.special_think = boss.special_think;
  if (std::find(boss.mods.begin(), boss.mods.end(), kModDamageMod) == boss.mods.end()) return;
  set_mod_damage(game, m, m.difficulty, true);
  const MonStatsRow& row = game.mon_stats[static_cast<std::size_t>(m.class_id)];
  const auto& block = row.difficulty[static_cast<std::size_t>(std::clamp(m.difficulty, 0, 2))];
  std::int32_t low = 0;
  for (std::size_t i = 0; i < block.resist.size(); ++i)
    if (std::int64_t{block.resist[i]} + m.resist_bonus[i] < 100) ++low;
  if (low >= 5)
    m.resist_bonus[kPoisonResist] =
        clamp32(std::int64_t{m.resist_bonus[kPoisonResist]} + kPoisonResistBonus);
}

UnitShape class_shape(const GameData& game, std::int32_t cls) {
  if (cls >= 0 && static_cast<std::size_t>(cls) < game.monster_looks.size())
    return game.monster_looks[static_cast<std::size_t>(cls)].shape;
  return kDefaultShape;
}

// The room's generator when the room exists and is populated; null otherwise.
rules::Rng* populated_room_rng(const Level& level, Spawning::LevelState* level_state,
                               std::int32_t room) {
  if (room < 0 || level_state == nullptr) return nullptr;
  const auto r = static_cast<std::size_t>(room);
  if (!room_state_of(level, r)) return nullptr;
  if (r >= level_state->populated.size() || !level_state->populated[r]) return nullptr;
  if (r >= level_state->room_rngs.size()) return nullptr;
  return &level_state->room_rngs[r];
}

}  // namespace

void make_monsters(std::vector<Monster>& out, const GameData& game,
                   std::span<const SpawnRecord> records, SpawnList* spawn_list, rules::Rng& parent,
                   std::int32_t difficulty, std::int32_t players, std::int32_t level_id) {
  for (const SpawnRecord& record : records) {
    if (record.cls < 0 || static_cast<std::size_t>(record.cls) >= game.monster_looks.size())
      continue;
    const bool special = record.kind != MonsterRank::kNormal;
    const float x = (static_cast<float>(record.x) + 0.5f) / 5.0f;
    const float y = (static_cast<float>(record.y) + 0.5f) / 5.0f;
    std::optional<Monster> made =
        make_monster(game, record.cls, x, y, parent, difficulty, !special, players, level_id,
                     rules::Rng(record.seed, rules::Rng::kSeedHigh), spawn_list);
    if (!made) continue;
    Monster& m = *made;
    m.order_value = record.order;
    m.final_flag = record.final_flag;
    m.summon_order = record.summon_order;
    m.summoned = record.order < 0;
    const EquipmentStatArray worn = monster_equipment_stats(game, record.equipment, difficulty);
    if (!special) {
      if (!record.equipment.empty()) {
        apply_equipment_to_stats(m.stats, worn);
        apply_equipment_totals(m, worn);
      }
      const MonStatsRow& row = game.mon_stats[static_cast<std::size_t>(record.cls)];
      if (const auto boss = boss_unique_mods(record.cls, row.base_id))
        apply_boss_mods(game, m, *boss);
    } else {
      promote_monster(game, m, record.kind, record.modifiers, record.super_unique, record.extra,
                      m.difficulty, m.rng, players, record.equipment.empty() ? nullptr : &worn);
      roll_monster_properties(game, m);
    }
    m.leader = record.leader;
    if (record.corpse) {
      m.life = 0;
      m.mode = "DD";
    }
    m.route = record.path;
    out.push_back(std::move(m));
  }
}

EquipmentStatArray monster_equipment_stats(const GameData& game,
                                           std::span<const SpawnEquipment> equipment,
                                           std::int32_t difficulty) {
  std::vector<Item> worn;
  for (const SpawnEquipment& e : equipment) {
    if (game.items.find_base_item(e.code) == nullptr) continue;
    rules::Rng first(e.seed, rules::Rng::kSeedHigh);
    rules::Rng second(e.rng.low, rules::Rng::kSeedHigh);
    Item item;
    create_item(item, game.items, e.code, e.level, e.mod, first, &second, nullptr, false,
                difficulty, 0, false);
    item.body_slot = e.loc;
    worn.push_back(std::move(item));
  }
  return equipment_stat_array(game.items, worn);
}

bool random_spot_in_room(const GameData& game, const Level& level, const Crowd& crowd,
                         Spawning::LevelState* level_state, std::int32_t cls, std::int32_t x,
                         std::int32_t y, std::int32_t flag, std::int32_t room, SubtilePoint& out) {
  rules::Rng* rng = populated_room_rng(level, level_state, room);
  if (rng == nullptr) return false;
  const auto state = room_state_of(level, static_cast<std::size_t>(room));
  const SubtileRect rect{clamp32(std::int64_t{state->x} * 5), clamp32(std::int64_t{state->y} * 5),
                         clamp32(std::int64_t{state->width} * 5),
                         clamp32(std::int64_t{state->height} * 5)};
  // The search works on a copy that is written back, as the room keeps one generator.
  rules::Rng search = *rng;
  const auto spot =
      random_ring_spot(rect, search, x, y, flag, class_shape(game, cls), level, &crowd);
  *rng = search;
  if (!spot) return false;
  out = *spot;
  return true;
}

std::optional<SubtilePoint> random_room_spot(const GameData& game, const Level& level,
                                             const Crowd& crowd, Spawning::LevelState* level_state,
                                             std::int32_t cls, std::int32_t room) {
  rules::Rng* rng = populated_room_rng(level, level_state, room);
  if (rng == nullptr) return std::nullopt;
  const auto state = room_state_of(level, static_cast<std::size_t>(room));
  const std::int32_t x0 = clamp32(std::int64_t{state->x} * 5 + 1);
  const std::int32_t y0 = clamp32(std::int64_t{state->y} * 5 + 1);
  const std::int32_t w = clamp32(std::int64_t{state->width} * 5 - 1);
  const std::int32_t h = clamp32(std::int64_t{state->height} * 5 - 1);
  for (std::int32_t t = 0; t < kRoomSpotTries; ++t) {
    const auto dx = static_cast<std::int32_t>(rng->below(w));
    const auto dy = static_cast<std::int32_t>(rng->below(h));
    SubtilePoint spot;
    if (random_spot_in_room(game, level, crowd, level_state, cls, clamp32(std::int64_t{x0} + dx),
                            clamp32(std::int64_t{y0} + dy), -1, room, spot))
      return spot;
  }
  return std::nullopt;
}

}  // namespace krv::game
