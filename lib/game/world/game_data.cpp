// The game data record's lifetime: made here, where the level and the act layouts are complete.
#include "game/data/game_data.hpp"

#include "game/level/level.hpp"
#include "game/vore/act_layouts.hpp"

namespace krv::game {

GameData::GameData()
    : owned_current_level(std::make_unique<Level>()),
      current_level(owned_current_level.get()),
      owned_act_layouts(std::make_unique<ActLayouts>()),
      act_layouts(owned_act_layouts.get()) {}

GameData::GameData(GameData&&) noexcept = default;

GameData::~GameData() = default;

}  // namespace krv::game
