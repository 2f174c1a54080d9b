// The game data record's lifetime: made here, where the level and the act layouts are complete.
#include "game/data/game_data.hpp"

#include "game/level/level.hpp"
#include "game/level/level_builder.hpp"
#include "game/vore/act_layouts.hpp"
#include "game/world/level_cache.hpp"
#include "game/world/room_neighbourhood.hpp"

namespace krv::game {

namespace {

std::optional<std::pair<const Level*, int>> subtile_room_of(const GameData& game,
                                                            const Level& level, std::size_t room,
                                                            int sx, int sy,
                                                            const Spawning* spawning) {
  return room_holding_subtile(game, level, room, sx, sy,
                              spawning != nullptr ? &spawning->levels : nullptr);
}

}  // namespace

PendingBuildsWait::PendingBuildsWait(PendingBuildsWait&& other) noexcept {
  wait_for_pending_builds(static_cast<const GameData&>(other));
}

GameData::BuilderPtr::BuilderPtr(BuilderPtr&& other) noexcept {
  // Builds started by the source read the source record: they end before any of it moves.
  if (other) wait_for_pending_builds(*other);
  std::shared_ptr<LevelBuilder>::operator=(std::move(other));
}

GameData::GameData()
    : owned_current_level(std::make_unique<Level>()),
      current_level(owned_current_level.get()),
      owned_act_layouts(std::make_unique<ActLayouts>()),
      act_layouts(owned_act_layouts.get()),
      subtile_room(&subtile_room_of) {}

GameData::GameData(GameData&&) noexcept = default;

GameData::~GameData() { wait_for_pending_builds(*this); }

}  // namespace krv::game
