// Whether a skill may touch a monster or a player-side unit, and the sight test it may ask for.
#include "game/data/game_data.hpp"
#include "game/data/text_table.hpp"
#include "game/fight/fight.hpp"
#include "game/monsters/line_tests.hpp"
#include "game/monsters/target_flags.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kSightBit = 0x200;

const Level* current_level(const Level* const* holder) {
  return holder == nullptr ? nullptr : *holder;
}

bool fight_in_town(const Level* level) {
  return level != nullptr && rules::is_town_level(level->id);
}

}  // namespace

bool Fight::target_in_sight(std::int32_t flags, float ax, float ay, float bx, float by) const {
  const Level* level = current_level(level_holder);
  if ((flags & kSightBit) == 0 || level == nullptr) return true;
  return !line_blocked(subtile_of_tile(ax), subtile_of_tile(ay), 0, subtile_of_tile(bx),
                       subtile_of_tile(by), 0, *level, kTargetLineMask);
}

bool Fight::may_target(std::int32_t flags, const Monster& m, float x, float y,
                       bool friendly) const {
  if (game == nullptr || m.class_id < 0 ||
      static_cast<std::size_t>(m.class_id) >= game->mon_stats.size()) {
    return false;
  }
  const auto cls = static_cast<std::size_t>(m.class_id);
  const MonStatsRow& row = game->mon_stats[cls];
  const bool alive = m.alive();
  // The four marks that take a monster out of reach of skills.
  const bool untargetable = !m.selectable || m.attached || m.attached_flag || m.hidden_flag;
  TargetFacts f;
  f.corpse = !alive && m.mode == "DD";
  f.dying = !alive && m.mode != "DD";
  f.undead = row.undead || row.l_undead;
  f.boss = row.boss;
  f.arch_evil = row.archevil;
  f.friendly = friendly;
  f.npc = cls < game->monster_is_npc.size() && game->monster_is_npc[cls];
  f.selectable = alive && m.killable && !untargetable;
  f.selectable_2 = f.selectable;
  f.in_town = fight_in_town(current_level(level_holder));
  f.in_sight =
      target_in_sight(flags, x, y, from_subtile_fixed(m.motion.x), from_subtile_fixed(m.motion.y));
  return target_flags_match(flags, f);
}

bool Fight::skill_may_target(const rules::Skill& row, const Monster& monster, float x, float y,
                             bool friendly) const {
  return may_target(row.aurafilter, monster, x, y, friendly);
}

bool Fight::may_target_spot(std::int32_t flags, float ux, float uy, bool corpse, bool friendly,
                            float ax, float ay) const {
  TargetFacts f;
  f.player = true;
  f.corpse = corpse;
  f.friendly = friendly;
  f.selectable = true;
  f.selectable_2 = true;
  f.in_town = fight_in_town(current_level(level_holder));
  f.in_sight = target_in_sight(flags, ax, ay, ux, uy);
  return target_flags_match(flags, f);
}

}  // namespace krv::game
