#include "game/monsters/frame_context.hpp"

#include <algorithm>

#include "game/level/spawn_list.hpp"
#include "game/monsters/hit_damage.hpp"
#include "game/monsters/make_monster.hpp"
#include "game/monsters/modes.hpp"

namespace krv::game {

void end_mode(const GameData& game, Monster& monster, std::uint32_t tick, std::int32_t aidel) {
  set_mode(game, monster, "NU", tick);
  const bool earlier_stands = monster.last_action_tick < monster.next_action_tick &&
                              (tick < monster.next_action_tick || monster.untouchable);
  if (earlier_stands) return;
  const std::int32_t d = tick < monster.stun_window ? 45 : (aidel > 0 ? aidel : 15);
  monster.next_action_tick = tick + static_cast<std::uint32_t>(d) * 40u;
}

std::int32_t index_in(std::span<const Monster> monsters, const Monster& monster) {
  if (monsters.empty()) return -1;
  const Monster* first = monsters.data();
  if (&monster < first || &monster >= first + monsters.size()) return -1;
  return static_cast<std::int32_t>(&monster - first);
}

bool target_attackable(const EventStep& step) {
  return step.target != nullptr && step.target->can_be_attacked;
}

SpawnList* step_spawn_list(const EventStep& step) {
  if (step.spawning == nullptr || step.level == nullptr || step.level->id < 0) return nullptr;
  const auto id = static_cast<std::size_t>(step.level->id);
  if (id >= step.spawning->spawn_lists.size()) return nullptr;
  return &step.spawning->spawn_lists[id];
}

std::int32_t spawn_players(std::span<const Foe> foes, std::int32_t players) {
  const auto heroes = static_cast<std::int32_t>(
      std::min<std::size_t>(count_hero_foes(foes), static_cast<std::size_t>(INT32_MAX)));
  return std::max(heroes, players);
}

std::optional<Monster> spawn_skill_monster(const GameData& game, const Level& level,
                                           std::int32_t cls, std::int32_t x, std::int32_t y,
                                           rules::Rng& fight_rng, rules::Rng& spawn_rng,
                                           std::int32_t difficulty, std::span<const Foe> foes,
                                           std::int32_t players, SpawnList* spawn_list) {
  const std::uint32_t seed = spawn_rng.next();
  const float cx = (static_cast<float>(x) + 0.5f) / 5.0f;
  const float cy = (static_cast<float>(y) + 0.5f) / 5.0f;
  return make_monster(game, cls, cx, cy, fight_rng, difficulty, true, spawn_players(foes, players),
                      level.id, rules::Rng{seed, rules::Rng::kSeedHigh}, spawn_list);
}

std::optional<Monster> spawn_for_skill(const EventStep& step, std::int32_t cls, std::int32_t x,
                                       std::int32_t y) {
  if (step.new_monsters == nullptr) return std::nullopt;
  rules::Rng& spawn = step.spawn_rng != nullptr ? *step.spawn_rng : *step.fight_rng;
  return spawn_skill_monster(*step.game, *step.level, cls, x, y, *step.fight_rng, spawn,
                             step.monster->difficulty, step.foes, step.players,
                             step_spawn_list(step));
}

}  // namespace krv::game
