// The corpse a skill uses near a point.
#include <cmath>

#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/data/unit_state.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/fight_helpers.hpp"

namespace krv::game {

// The nearest dead monster lying in "DD" whose corpse is still whole and fits the start kind,
// strictly within 2 tiles, the first in list order on ties.
std::int32_t Fight::nearest_corpse(float x, float y, std::int32_t start_kind) const {
  std::int32_t best = -1;
  float best_distance = 2.0f;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Monster& m = monsters[i];
    if (m.life >= 1 || m.corpse_used || m.corpse_raised || m.mode != "DD") continue;
    if (!corpse_fits_skill(start_kind, m)) continue;
    const float d =
        std::hypot(from_subtile_fixed(m.motion.x) - x, from_subtile_fixed(m.motion.y) - y);
    if (d < best_distance) {
      best = static_cast<std::int32_t>(i);
      best_distance = d;
    }
  }
  return best;
}

bool Fight::corpse_fits_skill(std::int32_t start_kind, const Monster& corpse) const {
  if (start_kind != 15 && start_kind != 17 && start_kind != 21) return true;
  if (game == nullptr || corpse.class_id < 0 ||
      static_cast<std::size_t>(corpse.class_id) >= game->mon_stats.size())
    return false;
  const MonStatsRow& row = game->mon_stats[static_cast<std::size_t>(corpse.class_id)];
  const bool special = corpse.rank != MonsterRank::kNormal;
  const Level* here = level();
  UnitState unit;
  unit.mode = 12;
  unit.kind_flags =
      static_cast<std::uint32_t>(rules::unit_kind_code(static_cast<std::int32_t>(corpse.rank), 0));
  unit.present = special ? 1 : 0;
  unit.listed = corpse.corpse_blocked ? 1 : 0;
  unit.used = here != nullptr && rules::is_town_level(here->id) ? 1 : 0;
  if (start_kind == 15) return row.corpse_usable(unit);
  if (start_kind == 17) return row.corpse_selectable(unit);
  return row.may_revive(unit);
}

}  // namespace krv::game
