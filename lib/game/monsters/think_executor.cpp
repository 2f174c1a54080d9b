#include "game/monsters/think_executor.hpp"

#include <algorithm>

#include "game/data/cof.hpp"
#include "game/data/game_data.hpp"
#include "game/monsters/anim_timing.hpp"
#include "game/monsters/combat_values.hpp"

namespace krv::game {
namespace {

constexpr std::uint32_t kFrameMs = 40;

std::uint32_t frames_ms(std::int32_t frames) {
  return static_cast<std::uint32_t>(frames) * kFrameMs;
}

}  // namespace

bool execute_think(DecisionContext& decision) {
  (void)decision;
  return true;
}

void apply_think_delays(Monster& monster, const rules::Think& decided, std::uint32_t tick) {
  if (decided.wait > 0) {
    monster.next_action_tick = tick + frames_ms(decided.wait);
    monster.rethink_tick.reset();
    return;
  }
  if (decided.wait_max <= 0) return;
  const std::uint32_t latest = tick + frames_ms(decided.wait_max);
  // An earlier decision that already stands is kept.
  if (monster.last_action_tick < monster.next_action_tick && monster.next_action_tick < latest) {
    return;
  }
  monster.next_action_tick = latest;
  monster.rethink_tick.reset();
}

std::span<const SequenceFrame> skill_sequence(const GameData& game, const MonStatsRow& row,
                                              std::int32_t skill) {
  if (skill < 0) return {};
  for (std::size_t slot = 0; slot < row.skill.size(); ++slot) {
    if (row.skill[slot].empty() || skill_id(game, row.skill[slot]) != skill) continue;
    const auto it = game.monster_sequences.find(row.skill_mode[slot]);
    if (it == game.monster_sequences.end()) return {};
    return it->second;
  }
  return {};
}

std::uint32_t sequence_duration(const GameData& game, const Monster& monster,
                                std::span<const SequenceFrame> sequence) {
  if (sequence.empty()) return 0;
  const CofInfo& cof = unit_cof(game, monster.graphics, sequence.front().mode);
  const std::uint32_t rate = static_cast<std::uint32_t>(std::max(1, cof_speed_field(cof)));
  const std::int32_t bonus = mode_speed_bonus(game, monster, "SQ");
  const std::uint64_t per = 10240u / rate * static_cast<std::uint64_t>(sequence.size()) * 100u;
  const std::int64_t divisor = std::max<std::int64_t>(1, std::int64_t{bonus} + 100);
  return static_cast<std::uint32_t>(per / static_cast<std::uint64_t>(divisor));
}

}  // namespace krv::game
