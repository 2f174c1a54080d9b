// The mercenary's hireling values and skills, its reset when hired anew, and the seeding of the
// hero's and the mercenary's generators from the play generator.
#include "game/fight/mercenary.hpp"

#include <algorithm>
#include <cmath>

#include "game/fight/fight.hpp"

#include "game/companions/summon_helpers.hpp"
#include "game/data/game_data.hpp"
#include "game/data/utilities.hpp"
#include "game/fight/potions.hpp"
#include "game/monsters/make_monster.hpp"

namespace krv::game {

std::array<std::int32_t, 6> merc_skill_levels(const Skills& skills, const HirelingRow& row,
                                              const std::array<std::int32_t, 6>& ids,
                                              std::int32_t level) {
  std::array<std::int32_t, 6> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const HirelingSkill& column = row.skills[i];
    if (ids[i] < 1 || column.mode > 15) break;
    const rules::Skill* skill = skills.get(ids[i]);
    const std::int32_t required = skill == nullptr ? 32767 : skill->reqlevel;
    if (level < required) continue;
    // The product may be negative: the shift floors it, as a division would not.
    const std::int64_t v =
        ((std::int64_t{level} - row.level) * column.level_per_level >> 5) + column.level;
    if (v >= 1) out[i] = static_cast<std::int32_t>(std::min<std::int64_t>(v, 32));
  }
  return out;
}

void Fight::apply_hireling_row() {
  if (game == nullptr || current_hero == nullptr) return;
  Hero& h = *current_hero;
  Hero::HirelingValues& values = h.hireling_values;
  values.stats = hireling_stats(game->items, h.hireling.id, h.hireling.experience);
  values.skills.fill(0);
  values.skill_levels.fill(0);
  if (const HirelingRow* row = find_hireling_row(game->items, h.hireling.id, values.stats.level)) {
    for (std::size_t i = 0; i < values.skills.size(); ++i)
      if (const rules::Skill* s = skill_by_name(row->skills[i].skill)) values.skills[i] = s->id;
    values.skill_levels = merc_skill_levels(game->skills, *row, values.skills, values.stats.level);
  }
  if (h.mercenary && h.mercenary->stats.regen > 0)
    h.mercenary->stats.regen = merc_regen_rate(values.stats.life);
}

void Fight::reset_merc(bool keep_generator) {
  if (current_hero == nullptr) return;
  Hero& h = *current_hero;
  h.mercenary_turn = Hero::MercTurn{};
  h.mercenary_poison = 0;
  h.mercenary_poison_slot = {};
  h.mercenary_healing = {};
  h.mercenary_antidote = {};
  h.mercenary_thawing = {};
  apply_hireling_row();
  if (!h.mercenary) return;
  Monster& merc = *h.mercenary;
  merc.life = merc_max_life();
  merc.mode = "NU";
  merc.motion.mode_start_tick = 0;
  merc.mode_end_tick = 0;
  merc.class_id = h.mercenary_row == nullptr || game == nullptr
                      ? -1
                      : find_monstats_row(game->mon_stats_ids, h.mercenary_row->id);
  if (!keep_generator) reseed_merc();
  const std::int64_t sx = subtile_of_tile(from_subtile_fixed(merc.motion.x));
  const std::int64_t sy = subtile_of_tile(from_subtile_fixed(merc.motion.y));
  h.mercenary_turn.position_stamp =
      static_cast<std::uint16_t>(static_cast<std::uint64_t>(sx + sy) & 0xFFFF);
  h.mercenary_turn.near_heroes = {h.unit_id};
}

void Fight::reseed_merc() {
  if (current_hero == nullptr || !current_hero->mercenary) return;
  Monster& merc = *current_hero->mercenary;
  const std::uint32_t d = spawning.rng.next();
  const rules::Rng seed(d, 666);
  if (merc.class_id < 0 || game == nullptr) {
    merc.rng = seed;
    return;
  }
  const Level* here = level();
  const std::int32_t level_id = here == nullptr ? -1 : here->id;
  SpawnList* list =
      level_id >= 0 && static_cast<std::size_t>(level_id) < spawning.spawn_lists.size()
          ? &spawning.spawn_lists[static_cast<std::size_t>(level_id)]
          : nullptr;
  rules::Rng parent(0, 666);
  const std::optional<Monster> made = make_monster(
      *game, merc.class_id, from_subtile_fixed(merc.motion.x), from_subtile_fixed(merc.motion.y),
      parent, merc.difficulty, true, 1, level_id, seed, list);
  // A class the monster rows refuse keeps the seed itself; the draw is taken all the same.
  merc.rng = made ? made->rng : seed;
}

void Fight::reseed_hero(std::int32_t skip_before, std::int32_t skip_after) {
  if (current_hero == nullptr) return;
  current_hero->rng = rules::Rng(spawning.rng.next(), 666);
  for (std::int64_t i = 0; i < 2 * std::int64_t{skip_before}; ++i) spawning.rng.next();
  if (current_hero->mercenary) reseed_merc();
  for (std::int64_t i = 0; i < 2 * std::int64_t{skip_after}; ++i) spawning.rng.next();
}

}  // namespace krv::game
