// Kill credit: the party's and the mercenary's experience, loot and the kill list.
#include <algorithm>
#include <limits>
#include <string>

#include "common/log/log.hpp"
#include "game/companions/merc_values.hpp"
#include "game/companions/summon_helpers.hpp"
#include "game/data/game_data.hpp"
#include "game/events/experience.hpp"
#include "game/fight/equipment_sheet.hpp"
#include "game/fight/fight.hpp"
#include "game/fight/loot.hpp"
#include "game/items/hirelings.hpp"
#include "game/monsters/internal/fight_math.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/sound_queue.hpp"

namespace krv::game {
namespace {

constexpr std::size_t kLevelStat = 12;
constexpr std::size_t kGoldFind = 79;
constexpr std::size_t kMagicFind = 80;
constexpr std::size_t kMercExperienceBonus = 85;
constexpr std::int64_t kShareRange = 6400;  // sub-tiles squared
constexpr std::size_t kMaxMembers = 8;
constexpr std::int32_t kLevelUpSound = 7;

using rules::internal::clamp32;

std::int32_t hero_level(const Fight::Hero& h) { return clamp32(h.character.sheet[kLevelStat]); }

// Squared sub-tile distance between two fixed positions, saturating.
std::int64_t subtile_distance2(const Motion& a, const Motion& b) {
  const std::int64_t dx = std::int64_t{a.x >> 16} - (b.x >> 16);
  const std::int64_t dy = std::int64_t{a.y >> 16} - (b.y >> 16);
  return dx * dx + dy * dy;
}

// Makes the hero current again, or none when none was.
void restore_current(Fight& fight, Fight::Hero* before) {
  if (before != nullptr) {
    fight.set_current_hero(*before);
  } else {
    fight.current_hero = nullptr;
  }
}

}  // namespace

std::pair<std::int32_t, std::int32_t> Fight::party_counts() {
  const std::int32_t players = player_count();
  if (heroes.size() == 1) return {players, 1};
  Hero* const before = current_hero;
  std::int32_t living = 0;
  for (Hero* h : heroes) {
    if (h == nullptr) continue;
    const bool same_party =
        before != nullptr && before->party_id >= 0 && h->party_id == before->party_id;
    if (h != before && !same_party) continue;
    set_current_hero(*h);
    if (!hero_dead()) ++living;
  }
  restore_current(*this, before);
  return {players, std::max(living, 1)};
}

void Fight::kill_line(std::int64_t experience, const Monster& monster, std::uint32_t tick) {
  if (current_hero == nullptr || game == nullptr) return;
  Hero& h = *current_hero;
  auto& sheet = h.character.sheet;
  const std::int64_t x = kill_experience(clamp32(experience), hero_level(h), monster.stats.level,
                                         h.experience_bonus_percent, game->exp_ratio,
                                         game->max_level_exp_ratio, game->max_level);
  const auto cls = static_cast<std::size_t>(std::clamp(h.character.hero_class, 0, 6));
  const std::int32_t levels =
      gain_experience(sheet, x, game->experience, game->class_stats[cls], game->max_level);
  const std::string suffix = levels > 0 ? fmt::format(", level {}", sheet[kLevelStat]) : "";
  log_info("{} killed {} (+{} exp){}", h.name, monster.graphics.name, x, suffix);
  if (levels <= 0) return;
  HeroStatRecord base{};
  std::copy(sheet.begin(), sheet.begin() + static_cast<std::ptrdiff_t>(base.size()), base.begin());
  store_totals(h.character,
               equipment_totals(*game, h.character.class_data, h.character.items, base, {}));
  if (sound_queue != nullptr) {
    sound_queue->events.push_back({tick, kLevelUpSound, from_subtile_fixed(h.motion.x),
                                   from_subtile_fixed(h.motion.y), 0, 0, 0});
  }
}

void Fight::merc_level_up(const Monster& monster) {
  if (current_hero == nullptr || game == nullptr || !current_hero->mercenary) return;
  Hero& h = *current_hero;
  Monster& merc = *h.mercenary;
  if (merc.life <= 0 || merc.removed || monster.stats.experience <= 0) return;
  const std::int32_t level = h.hireling_values.stats.level;
  const std::int32_t bonus = clamp32(merc_item_stats(h).stats[kMercExperienceBonus]);
  std::int64_t x = kill_experience(monster.stats.experience, level, monster.stats.level, bonus,
                                   game->exp_ratio, game->max_level_exp_ratio, game->max_level);
  if (const HirelingRow* row = find_hireling_row(game->items, h.hireling.id, level)) {
    // The game's unsigned 32-bit product.
    const auto l = static_cast<std::uint32_t>(level);
    const std::uint32_t cap = ((l + 1u) * ((l + 1u) * (l + 2u) - l * l) *
                               static_cast<std::uint32_t>(row->exp_per_level)) >>
                              6;
    x = std::min<std::int64_t>(x, cap);
  }
  h.hireling.experience =
      add_merc_experience(h.hireling.experience, x, credit_mercenary != 0, level, hero_level(h));
  apply_hireling_row();
  const std::int32_t reached = h.hireling_values.stats.level;
  if (reached <= level) return;
  merc.life = h.hireling_values.stats.life;
  merc.life_frac = 0;
  log_info("{}'s mercenary reaches level {}", h.name, reached);
}

std::int32_t Fight::kill_monster(std::size_t monster, std::uint32_t tick, bool credit) {
  if (monster >= monsters.size()) return 0;
  const auto [players, living] = party_counts();
  Hero* const killer = credit ? current_hero : nullptr;
  if (killer != nullptr) {
    if (!monsters[monster].no_experience) {
      merc_level_up(monsters[monster]);
      const std::int64_t experience = monsters[monster].stats.experience;
      if (heroes.size() == 1 || killer->party_id < 0) {
        kill_line(experience, monsters[monster], tick);
      } else {
        std::vector<Hero*> members;
        std::vector<std::int32_t> levels;
        for (Hero* h : heroes) {
          if (h == nullptr || members.size() >= kMaxMembers) continue;
          if (h != killer && h->party_id != killer->party_id) continue;
          set_current_hero(*h);
          if (hero_dead() || subtile_distance2(h->motion, monsters[monster].motion) > kShareRange) {
            continue;
          }
          members.push_back(h);
          levels.push_back(hero_level(*h));
        }
        // A lone member in range: the killer takes it all, at that member's level.
        if (members.size() == 1) members.front() = killer;
        const std::vector<std::int64_t> shares = share_experience(experience, levels);
        for (std::size_t i = 0; i < members.size(); ++i) {
          set_current_hero(*members[i]);
          kill_line(shares[i], monsters[monster], tick);
        }
        set_current_hero(*killer);
      }
    }
    mark_reanimate(monsters[monster]);
  }
  Monster& m = monsters[monster];
  if (!m.no_loot && loot != nullptr) {
    std::int32_t gold = 0;
    std::int32_t magic = 0;
    if (killer != nullptr && credit_mercenary != 0) {
      const MercItemTotals t = merc_item_stats(*killer);
      gold = clamp32(t.stats[kGoldFind]);
      magic = clamp32(t.stats[kMagicFind]);
    }
    loot->drop(m, spawning.rng, tick, players, living, magic, gold);
  }
  kills.push_back({m.class_id, from_subtile_fixed(m.motion.x), from_subtile_fixed(m.motion.y),
                   m.stats.level, m.super_unique, m.id, killer != nullptr ? killer->unit_id : 0});
  return m.stats.level;
}

}  // namespace krv::game
