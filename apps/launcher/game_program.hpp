// Finding the game program beside the launcher and telling Steam's gaming mode.
#pragma once

#include <QString>

namespace krv::launcher {

inline constexpr const char* kGameProgramName = "krv";

// Canonical path of the first executable "krv" among the folders searched relative to the
// launcher's folder; empty when there is none.
QString find_game_program(const QString& launcher_dir);

// True when SteamGamepadUI is set, to any value.
bool is_gaming_mode();

}  // namespace krv::launcher
