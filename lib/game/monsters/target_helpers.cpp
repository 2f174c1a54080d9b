#include "game/monsters/target_helpers.hpp"

#include <cstddef>

#include "game/data/game_data.hpp"
#include "game/level/room_queries.hpp"
#include "game/monsters/combat_values.hpp"
#include "game/monsters/modes.hpp"
#include "game/monsters/monster_groups.hpp"

namespace krv::game {
namespace {

constexpr std::int32_t kLowSlotFar = 5;
constexpr std::int32_t kNearOther = 20;

bool entry_reachable(const TargetContext& context, const SecondUnits& list, std::int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= list.foes.size()) return false;
  const Foe* f = list.foes[static_cast<std::size_t>(i)];
  return f != nullptr && context.reachable(*f);
}

}  // namespace

std::int32_t pick_target_candidate(const SecondUnits& list, const rules::NearestPair& slots,
                                   const TargetContext& context, std::int32_t& distance) {
  const bool high = slots.far_index >= 0;
  const bool low = slots.near_index >= 0;
  if (high && low) {
    if (slots.near_distance > kLowSlotFar || entry_reachable(context, list, slots.far_index)) {
      distance = slots.far_distance;
      return slots.far_index;
    }
    std::int32_t d = rules::kNoCandidateDistance;
    const std::int32_t i = rules::nearest_other_candidate(list.entries, slots.far_index, d);
    if (i >= 0 && d < kNearOther) {
      distance = d;
      return i;
    }
    distance = slots.near_distance;
    return slots.near_index;
  }
  if (high) {
    distance = slots.far_distance;
    return slots.far_index;
  }
  distance = low ? slots.near_distance : rules::kNoCandidateDistance;
  return low ? slots.near_index : -1;
}

bool reachable_foe(const TargetContext& context, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= context.foes.size()) return false;
  return context.reachable(context.foes[static_cast<std::size_t>(index)]);
}

bool is_live_crab_clone(const GameData& game, const Monster& monster) {
  if (monster.life <= 0 || monster.removed) return false;
  const MonStatsRow* row = class_row(game, monster.class_id);
  return row != nullptr && row->ai == "RovoCrabClone";
}

bool name_has_flag(const GameData& game, std::string_view name) {
  const auto it = game.name_flags.find(std::string(name));
  return it != game.name_flags.end() && it->second != 0;
}

bool skill_slot_matches(const GameData& game, std::int32_t skill, std::string_view name) {
  return !name.empty() && skill_id(game, name) == skill;
}

std::optional<SubtilePoint> room_spot_for_monster(const GameData& game, const Level& level,
                                                  const Crowd& crowd,
                                                  Spawning::LevelState* room_states,
                                                  const Monster& monster) {
  const TileSpot at = spot_from_fixed(monster.motion.x, monster.motion.y);
  const std::int32_t room = room_index_at(level, at.x, at.y);
  return random_room_spot(game, level, crowd, room_states, monster.class_id, room);
}

std::int32_t room_of_point(const Level& level, float x, float y) {
  return room_index_at(level, x, y);
}

std::int32_t monster_index_entry(const GameData& game, std::int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= game.monster_classes.size()) return -1;
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(game.monster_classes[static_cast<std::size_t>(i)]));
}

std::uint32_t ticks_after_frames(std::uint32_t start, std::int32_t rate, std::int32_t n) {
  const std::uint64_t r = static_cast<std::uint64_t>(rate < 1 ? 1 : rate);
  const std::uint64_t frames = (static_cast<std::uint64_t>(n < 0 ? 0 : n) * 256u + r - 1) / r;
  return start + static_cast<std::uint32_t>(frames) * 40u;
}

}  // namespace krv::game
