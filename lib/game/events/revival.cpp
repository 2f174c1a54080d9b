// Item revival of corpses and the hits of the hero's companions.
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "common/log/log.hpp"
#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/data/skill_values.hpp"
#include "game/events/deaths.hpp"
#include "game/fight/fight.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/damage_reduction.hpp"
#include "game/monsters/fight_helpers.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/make_monster.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_groups.hpp"
#include "game/monsters/skill_states.hpp"

namespace krv::game {
namespace {

using rules::internal::clamp32;

constexpr std::int32_t kReviveStat = 155;
constexpr std::int32_t kDamageResistStat = 36;
constexpr std::int32_t kLifeStealFunction = 23;
constexpr std::size_t kLifeSlot = 6;
constexpr std::size_t kMaxLifeSlot = 7;
// Where a risen corpse looks for room: rings round its sub-tile.
constexpr std::int32_t kRiseSearch = 4;
constexpr std::uint32_t kRisenWait = 1000;
constexpr std::uint32_t kRisenLifetime = 60000;

// Adds up to the cap; counts only a positive amount (64-bit, so a table cap cannot overflow).
std::int32_t add_capped(std::int32_t& pool, std::int32_t cap, std::int64_t amount) {
  if (amount <= 0) return 0;
  const std::int64_t room = std::max<std::int64_t>(0, std::int64_t{cap} - pool);
  const std::int64_t added = std::min(amount, room);
  pool = clamp32(std::int64_t{pool} + added);
  return static_cast<std::int32_t>(added);
}

}  // namespace

LeechPools leech_life_mana(bool use_drain, std::uint8_t drain, bool allowed, std::int32_t damage,
                           std::int32_t target_life, std::int32_t leech_percent,
                           std::int32_t split_percent, bool split, LeechPools pools,
                           std::int32_t first_cap, std::int32_t second_cap) {
  if ((use_drain && drain == 0) || !allowed) return pools;
  if (use_drain && drain != 100) damage = rules::mul_div(damage, drain, 100);
  damage = std::min(damage, target_life);
  if (leech_percent <= 0) return pools;
  std::int32_t h = rules::mul_div(damage, leech_percent, 100);
  if (h <= 0) return pools;
  if (split) {
    if (split_percent > 0)
      h -= add_capped(pools.first, first_cap, rules::mul_div(h, split_percent, 100));
    const std::int32_t taken = add_capped(pools.second, second_cap, h);
    add_capped(pools.first, first_cap, std::int64_t{h} - taken);
  } else {
    add_capped(pools.second, second_cap, h);
  }
  return pools;
}

void Fight::mark_reanimate(Monster& monster) {
  if (game == nullptr || current_hero == nullptr) return;
  if (monster.rank == MonsterRank::kChampion || monster.rank == MonsterRank::kUnique ||
      monster.rank == MonsterRank::kSuperUnique) {
    return;
  }
  Hero& h = *current_hero;
  const bool by_mercenary = credit_mercenary != 0;
  if (by_mercenary && !h.mercenary) return;
  const std::vector<StatEntry> stats =
      equipment_stats(*game, by_mercenary ? h.mercenary_items : h.character.items);
  // Per monster class in order of first appearance; summed in 64 bits.
  std::vector<std::pair<std::int32_t, std::int64_t>> chances;
  for (const StatEntry& e : stats) {
    if (e.stat != kReviveStat) continue;
    auto it = std::find_if(chances.begin(), chances.end(),
                           [&](const auto& c) { return c.first == e.param; });
    if (it == chances.end()) {
      chances.emplace_back(e.param, e.value);
    } else {
      it->second += e.value;
    }
  }
  rules::Rng& killer = by_mercenary ? h.mercenary->rng : h.rng;
  for (const auto& [cls, sum] : chances) {
    if (clamp32(sum) <= 0) continue;
    const std::uint32_t draw = killer.next();
    if (draw % 100u < static_cast<std::uint64_t>(clamp32(sum)) && monster.revive_index < 0) {
      monster.revive_index = cls;
      monster.revive_owner = h.unit_id;
    }
  }
}

void Fight::revive_corpses(std::uint32_t tick, const Crowd& crowd) {
  if (game == nullptr) return;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    Monster& corpse = monsters[i];
    if (corpse.revive_index < 0 || corpse.mode.size() != 2 || corpse.mode != "DD") continue;
    const std::int32_t cls = corpse.revive_index;
    const std::int32_t owner = corpse.revive_owner;
    corpse.revive_index = -1;
    Hero* hero = hero_by_id(owner);
    if (hero == nullptr) continue;
    if ((corpse.life > 0 && !corpse.removed) || corpse.corpse_used || corpse.cold_death ||
        class_row(*game, cls) == nullptr) {
      continue;
    }
    Level* here = level();
    if (here == nullptr) continue;
    const float x = from_subtile_fixed(corpse.motion.x);
    const float y = from_subtile_fixed(corpse.motion.y);
    SubtilePoint spot;
    if (!random_spot_in_room(*game, *here, crowd, &spawning.state_of(*here), cls,
                             subtile_of_tile(x), subtile_of_tile(y), kRiseSearch,
                             room_index_at(*here, x, y), spot)) {
      continue;
    }
    corpse.corpse_used = true;
    const rules::Rng seed(spawning.rng.next(), 666);
    SpawnList* list =
        here->id >= 0 && static_cast<std::size_t>(here->id) < spawning.spawn_lists.size()
            ? &spawning.spawn_lists[static_cast<std::size_t>(here->id)]
            : nullptr;
    rules::Rng parent(0, 666);
    rules::Rng& from = rng != nullptr ? *rng : parent;
    std::optional<Monster> made =
        make_monster(*game, cls, subtile_centre(spot.x), subtile_centre(spot.y), from,
                     corpse.difficulty, true, player_count(), here->id, seed, list);
    // A class without a look makes no monster: the corpse is spent all the same.
    if (!made) continue;
    Hero::Pet pet;
    pet.monster = std::move(*made);
    pet.monster.id = next_unit_id++;
    pet.monster.next_action_tick = tick + kRisenWait;
    pet.monster.side = 2;
    pet.monster.has_target = true;
    pet.summoning_skill = -1;
    pet.expires = tick + kRisenLifetime;
    pet.level = here;
    pet.lifetime_extension = 1;
    pet.stay = 1;
    hero->pets.push_back(std::move(pet));
    log_info("{} rises for {}", hero->pets.back().monster.graphics.name, hero->name);
  }
}

void Fight::pet_hit_monster(Hero::Pet& pet, std::size_t monster, const rules::HitResult& hit,
                            std::uint32_t tick) {
  if (game == nullptr || current_hero == nullptr || monster >= monsters.size()) return;
  const std::int32_t returned = monsters[monster].property_totals[kReturnedDamageSlot];
  const std::int32_t life_before =
      clamp32(std::int64_t{monsters[monster].life} * 256 - monsters[monster].life_frac);
  const bool landed = hit_monster(monster, hit, true, tick, pet.monster.id);
  const rules::Skill* skill = game->skills.get(pet.summoning_skill);
  if (!landed) return;
  Monster& target = monsters[monster];
  Hero& h = *current_hero;
  if (skill != nullptr && !hero_dead()) {
    const MonStatsRow* row = class_row(*game, target.class_id);
    const auto d = static_cast<std::size_t>(std::clamp(target.difficulty, 0, 2));
    for (std::size_t k = 0; k < skill->auraevent.size(); ++k) {
      if (skill->auraevent[k] != "domeleedamage" || skill->auraeventfunc[k] != kLifeStealFunction) {
        continue;
      }
      const std::int32_t leech =
          rules::diminishing_value(skill->param[0], skill->param[1], pet.summoning_level);
      const std::int32_t damage = clamp32(std::int64_t{hit.total_damage} * 256 + hit.fraction);
      const auto drain = static_cast<std::uint8_t>(row != nullptr ? row->difficulty[d].drain : 0);
      const std::int32_t pet_life =
          clamp32(std::int64_t{pet.monster.life} * 256 - pet.monster.life_frac);
      const std::int32_t pet_max =
          clamp32(std::int64_t{pet.monster.stats.life} * 256 - pet.monster.max_life_frac);
      const LeechPools pools =
          leech_life_mana(true, drain, target.side == 0, damage, life_before, leech,
                          skill->param[2], true, {clamp32(h.character.sheet[kLifeSlot]), pet_life},
                          clamp32(h.character.sheet[kMaxLifeSlot]), pet_max);
      h.character.sheet[kLifeSlot] = pools.first;
      pet.monster.life = static_cast<std::int32_t>((std::int64_t{pools.second} + 255) / 256);
      pet.monster.life_frac = clamp32(std::int64_t{pet.monster.life} * 256 - pools.second);
    }
  }
  if (pet.stat_150 != 0) {
    const rules::DefenseValues values = target.defense_values(*game);
    const MonStatsRow* row = class_row(*game, target.class_id);
    const std::int32_t p = rules::capped_percent_by_kind(pet.stat_150, 1, values.special != 0,
                                                         row != nullptr && row->boss, false,
                                                         target.rank == MonsterRank::kSuperUnique);
    if (p > 0) slow_monster(*game, target, p, tick);
  }
  if (returned >= 1) {
    const std::int64_t percent =
        std::max<std::int64_t>(-100, std::int64_t{pet.stat(kDamageResistStat)} +
                                         pet.monster.defense_values(*game).resist[0]);
    const std::int32_t r = returned_damage(returned, percent, 0);
    hit_pet(pet.monster, r >> 8, tick, 0, 0, r & 0xFF);
  }
}

}  // namespace krv::game
