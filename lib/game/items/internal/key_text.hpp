// The texts of string keys as the item texts read them.
#pragma once

#include <string>
#include <string_view>

#include "game/data/game_data.hpp"

namespace krv::game::internal {

// The text of a key from the patch, expansion and main tables, the key itself when none holds
// it; empty for an empty key.
std::string key_text(const GameData& game, std::string_view key);

// key_text without the line feeds and blanks at its end, as property texts take it.
std::string trimmed_key_text(const GameData& game, std::string_view key);

}  // namespace krv::game::internal
