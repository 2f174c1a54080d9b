// Monster actions that come from fixed rules rather than a think.
#include "game/monsters/special_actions.hpp"

#include <algorithm>
#include <limits>

#include "game/data/calc.hpp"
#include "game/data/game_data.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/make_monster.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_groups.hpp"
#include "game/monsters/monster_missiles.hpp"
#include "game/monsters/skill_states.hpp"

namespace krv::game {

namespace {

constexpr std::int32_t kTeleportMod = 26;
constexpr std::uint32_t kTeleportChance = 40;
constexpr std::uint32_t kTeleportSecondChance = 15;
constexpr std::uint32_t kTeleportHealChance = 25;
constexpr std::int32_t kFarDistance = 10;
constexpr std::uint32_t kAuraMissileFunction = 18;
constexpr std::int32_t kAuraSkillFunction = 68;
constexpr std::uint32_t kFrameMs = 40;

bool near_fighter(const MonStatsRow& row) {
  return row.is_melee || row.base_id == 10 || row.base_id == 345 || row.base_id == 557;
}

std::int32_t size_of(const GameData& game, const Monster& m) {
  const MonStatsRow* row = class_row(game, m.class_id);
  return row != nullptr ? row->size_x : 2;
}

}  // namespace

bool monster_teleport(const GameData& game, const Level& level, Monster& monster,
                      std::int32_t distance, const Crowd& crowd, Spawning::LevelState* level_state,
                      std::uint32_t tick) {
  if (monster.rank != MonsterRank::kUnique && monster.rank != MonsterRank::kSuperUnique)
    return false;
  if (std::find(monster.mods.begin(), monster.mods.end(), kTeleportMod) == monster.mods.end())
    return false;
  const MonStatsRow* row = class_row(game, monster.class_id);
  if (row == nullptr) return false;
  if (monster.rng.next() % 100u >= kTeleportChance) return false;
  const bool low = std::int64_t{monster.life} * 100 < std::int64_t{monster.stats.life} * 30;
  if (!low && (near_fighter(*row) || distance >= kFarDistance)) return false;
  if (monster.rng.next() % 100u >= kTeleportSecondChance) return false;
  const std::int32_t teleport = skill_id(game, "MonTeleport");
  if (teleport < 0) return false;
  const std::int32_t room = room_index_at(level, from_subtile_fixed(monster.motion.x),
                                          from_subtile_fixed(monster.motion.y));
  const auto spot = random_room_spot(game, level, crowd, level_state, monster.class_id, room);
  if (!spot) return false;
  if (low && monster.rng.next() % 100u < kTeleportHealChance && tick >= monster.regen_pause_until)
    monster.heal(monster.stats.level);
  monster.skill_target_x = spot->x;
  monster.skill_target_y = spot->y;
  monster.skill_target_set = true;
  monster.skill = teleport;
  monster.last_skill = teleport;
  monster.skill_flag = true;
  monster.motion.moving = false;
  set_mode(game, monster, "S1", tick);
  monster.action_done = false;
  return true;
}

std::optional<Monster> summon_rovo_clone(const GameData& game, const Level& level, Monster& monster,
                                         std::int32_t x, std::int32_t y, rules::Rng& rng,
                                         std::int32_t players, SpawnList* spawn_list) {
  const auto id = game.mon_stats_ids.find("rovoclone");
  if (id == game.mon_stats_ids.end()) return std::nullopt;
  const std::int64_t r1 = monster.rng.next() % 24u;
  const std::int64_t r2 = monster.rng.next() % 24u;
  const auto cx = static_cast<float>((static_cast<double>(x) + r1 - 12 + 0.5) / 5.0);
  const auto cy = static_cast<float>((static_cast<double>(y) + r2 - 12 + 0.5) / 5.0);
  std::optional<Monster> clone =
      make_monster(game, id->second, cx, cy, rng, monster.difficulty, true, players,
                   monster.level_id, std::nullopt, spawn_list);
  if (!clone) return std::nullopt;
  const LevelPoint free = level.nearest_free_spot(from_subtile_fixed(clone->motion.x),
                                                  from_subtile_fixed(clone->motion.y));
  clone->motion.x = to_subtile_fixed(free.x);
  clone->motion.y = to_subtile_fixed(free.y);
  clone->stats.life = std::max(1, monster.stats.life / 3);
  clone->life = std::max(1, monster.life / 3);
  clone->stats.regen = 0;
  clone->has_target = true;
  clone->no_experience = true;
  clone->no_loot = true;
  return clone;
}

void apply_missile_skill_effects(const GameData& game, const Level& level,
                                 std::span<const Missile> missiles, std::span<Monster> monsters,
                                 std::uint32_t tick) {
  for (const Missile& missile : missiles) {
    if (missile.done_once || missile.row == nullptr) continue;
    if (static_cast<std::uint32_t>(missile.row->p_srv_do_func) != kAuraMissileFunction) continue;
    const rules::Skill* skill = missile.skill >= 0 ? game.skills.get(missile.skill) : nullptr;
    if (skill == nullptr || skill->srvdofunc != kAuraSkillFunction || skill->aurastate.empty())
      continue;
    const auto owner = std::find_if(monsters.begin(), monsters.end(),
                                    [&](const Monster& m) { return m.id == missile.shooter_id; });
    if (owner == monsters.end()) continue;
    const rules::CalcEnv env;
    const std::int32_t frames =
        rules::eval_calc(game.skills, skill->auralencalc, env, missile.skill, missile.level, 0);
    // The length wraps in 32 bits as the game's tick words do.
    const std::uint32_t length =
        std::max<std::uint32_t>(1u, static_cast<std::uint32_t>(frames) & 0x1FFFFFFFu) * kFrameMs;
    const SkillEffect effect{missile.skill, missile.level, tick + length, -1};
    for (Monster& m : monsters) {
      if (&m == &*owner || !m.alive() || m.side != owner->side) continue;
      if (class_row(game, m.class_id) == nullptr) continue;
      if (!missile_path_touches(level, missile, from_subtile_fixed(m.motion.x),
                                from_subtile_fixed(m.motion.y), size_of(game, m)))
        continue;
      add_skill_state(game, m, effect, tick);
    }
  }
}

}  // namespace krv::game
