// The think executor: turns a monster's decision into a mode, a walk, a skill, a spawn or a
// wait, and the delays a decision asks for afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/data/rng.hpp"
#include "game/level/spawning.hpp"
#include "game/monsters/attack_events.hpp"
#include "game/monsters/crowd.hpp"
#include "game/monsters/monster.hpp"
#include "game/monsters/think_context.hpp"
#include "game/monsters/think_records.hpp"

namespace krv::game {

struct GameData;
struct MonStatsRow;
struct SpawnList;

// One decision on its way to the executor. The working values (target, sub-tiles, deltas,
// distance, the Think) are those of the ThinkContext, so a change made here is what its walks
// and skill uses see. Nothing is owned.
struct DecisionContext {
  // Walks by the sub-tile offset. True when the walk started, or when it failed with no pending
  // continuation left; false after taking the next continuation (the executor starts over).
  bool walk_or_continue(std::int32_t dx, std::int32_t dy);
  // Takes the next pending continuation as the Think, after putting back the next action tick
  // the failed walk replaced; then retargets from it.
  void next_pending_think();
  // A Think that names another foe (target kind 2) makes it the target.
  void retarget_from_think();
  // The target foe's index in the foe span; -1 without a target.
  std::int32_t target_foe_index() const;
  // Walks n sub-tiles away from the reference foe on each axis; false when the step's point or
  // the first 0.2 tiles towards it is blocked.
  bool step_away_from_target(std::int32_t n, bool run) const;

  ThinkContext* context = nullptr;
  const rules::AiHooks* hooks = nullptr;  // may be null
  rules::PendingList* pending = nullptr;  // may be null
  std::size_t next_pending = 0;
  // The target monster of target kinds 3 and 4; null for every other kind.
  Monster* target_monster = nullptr;
  // Hook outputs: -1 (and 0, 0) when unset.
  std::int32_t corpse_index = -1;
  std::int32_t ally_index = -1;
  std::int32_t seq_target_x = 0;
  std::int32_t seq_target_y = 0;
  std::vector<Monster>* new_monsters = nullptr;  // null: nothing is spawned
  rules::Rng* spawn_rng = nullptr;
  SpawnList* spawn_list = nullptr;
  std::int32_t players = 1;
  // The next action tick before the walk that walk_or_continue started.
  std::uint32_t saved_next_action = 0;
};

// Carries out the context's Think, starting over on each replacement; always true. A kind above
// 28 stands the monster for one frame.
bool execute_think(DecisionContext& decision);

// The decision's delays after the executor: a forced delay sets the next decision exactly, an
// at-most delay only when no earlier one stands; both clear the saved re-think tick.
void apply_think_delays(Monster& monster, const rules::Think& decided, std::uint32_t tick);

// The animation length of the sequence at the monster's "SQ" speed, in ms.
std::uint32_t sequence_duration(const GameData& game, const Monster& monster,
                                std::span<const SequenceFrame> sequence);

}  // namespace krv::game
