// Monster creation from a class row and a spot, and the in-place change of a monster's class.
#include "game/monsters/make_monster.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "game/data/game_data.hpp"
#include "game/data/monster_equipment.hpp"
#include "game/data/monster_levels.hpp"
#include "game/data/unique_mods.hpp"
#include "game/level/spawn_list.hpp"
#include "game/monsters/monster_stats.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kTrait14LevelAdjust = 14;
constexpr std::int32_t kVariantClassA = 311;
constexpr std::int32_t kVariantClassB = 312;
constexpr std::size_t kVariantSlot = 10;

bool has_class(const GameData& game, std::int32_t cls) {
  return cls >= 0 && static_cast<std::size_t>(cls) < game.mon_stats.size() &&
         static_cast<std::size_t>(cls) < game.monster_looks.size();
}

// Align 1 fights beside the heroes, Align 2 stands aside.
std::int32_t side_of_align(std::int32_t align) {
  if (align == 1) return 2;
  if (align == 2) return 1;
  return 0;
}

}  // namespace

std::optional<Monster> make_monster(const GameData& game, std::int32_t cls, float x, float y,
                                    rules::Rng& parent, std::int32_t difficulty, bool with_stats,
                                    std::int32_t players, std::int32_t level_id,
                                    std::optional<rules::Rng> seed, SpawnList* spawn_list) {
  if (!has_class(game, cls)) return std::nullopt;
  const auto index = static_cast<std::size_t>(cls);
  const MonStatsRow& row = game.mon_stats[index];

  std::optional<Monster> made(std::in_place);
  Monster& m = *made;
  m.class_id = cls;
  m.level_id = level_id;
  m.players = players;
  m.killable = row.killable;
  m.align = row.align;
  m.side = side_of_align(row.align);
  m.graphics = game.monster_looks[index];
  m.rng = seed ? *seed : rules::Rng(parent.next());

  const std::vector<LookVariant>* presets =
      spawn_list != nullptr ? spawn_list->presets_for(game.mon_stats, cls, m.rng) : nullptr;
  LookVariant look = roll_components(presets, row.component_choice_count, m.rng);
  if (cls == kVariantClassA || cls == kVariantClassB) {
    m.variant = static_cast<std::int32_t>(m.rng.next() & 3u);
    look[kVariantSlot] = static_cast<std::uint8_t>(m.variant);
    if (cls == kVariantClassB) look[kVariantSlot + 1] = static_cast<std::uint8_t>(m.variant);
  }
  m.components = look;
  for (std::size_t slot = 0; slot < look.size(); ++slot) {
    const auto& codes = row.component_choices[slot];
    if (look[slot] < codes.size()) m.graphics.components[slot] = codes[look[slot]];
  }

  m.home_x = x;
  m.home_y = y;
  m.motion.x = to_subtile_fixed(x);
  m.motion.y = to_subtile_fixed(y);
  m.motion.set_direction(static_cast<std::int32_t>(parent.next() & 15u));
  m.motion.shape = m.graphics.shape;
  m.motion.wander_tick = parent.next() % 4000u;

  if (with_stats) {
    const std::int32_t lvl = area_monster_level(game, level_id, difficulty);
    std::int32_t level_offset = 0;
    if (level_id >= 0) {
      const auto traits = monster_traits(row.base_id);
      if (std::find(traits.begin(), traits.end(), kTrait14LevelAdjust) != traits.end()) {
        const TraitSetup setup = trait_level_setup(row.base_id, lvl);
        m.trait_percent = setup.percent;
        const std::int64_t offset =
            std::int64_t{setup.level} - row.level_value(std::clamp(difficulty, 0, 2), lvl);
        level_offset = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(offset, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
      }
    }
    m.stats = monster_stats_at(game, cls, difficulty, m.rng, level_offset, players, lvl);
  }
  if (m.stats.life < 1) {
    m.no_life = true;
    m.stats.life = 1;
  }
  m.life = m.stats.life;
  m.difficulty = std::clamp(difficulty, 0, 2);
  if (with_stats) roll_monster_properties(game, m);
  return made;
}

void roll_monster_properties(const GameData& game, Monster& monster) {
  const std::int32_t cls = monster.class_id;
  if (cls < 0 || static_cast<std::size_t>(cls) >= game.mon_stats.size()) return;
  const auto index = static_cast<std::size_t>(cls);
  const MonStatsRow& row = game.mon_stats[index];
  monster.property_totals = roll_listed_entries(game.items, row, monster.difficulty, monster.rng);
  if (index >= game.mon_equip_first.size()) return;
  const std::int32_t lvl = area_monster_level(game, monster.level_id, monster.difficulty);
  const std::int32_t level = row.level_value(monster.difficulty, lvl);
  // Only the draws matter here; the items are made by the spawning that owns them.
  (void)pick_monster_equipment(game.mon_equip, game.mon_equip_first[index], cls, level, true, 0,
                               BlankRule{}, monster.rng);
}

bool transform_monster(const GameData& game, Monster& monster, std::int32_t cls,
                       rules::Rng& fight_rng, std::int32_t players, SpawnList* spawn_list) {
  const TileSpot at = spot_from_fixed(monster.motion.x, monster.motion.y);
  std::optional<Monster> made =
      make_monster(game, cls, at.x, at.y, fight_rng, monster.difficulty, true, players,
                   monster.level_id, monster.rng, spawn_list);
  if (!made) return false;
  made->id = monster.id;
  made->group_id = monster.group_id;
  made->revive_flags[0] = monster.revive_flags[0];
  made->home_x = monster.home_x;
  made->home_y = monster.home_y;
  monster = std::move(*made);
  return true;
}

}  // namespace krv::game
