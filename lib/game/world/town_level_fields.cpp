#include "game/world/town_level_fields.hpp"

#include "game/data/cell_conversions.hpp"
#include "game/data/game_data.hpp"
#include "game/level/level.hpp"

namespace krv::game {

using rules::cell_to_int;

void set_town_level_fields(GameData& game, const rules::TextTable& levels,
                           const rules::TextTable& sound_environ) {
  if (game.current_level == nullptr) return;
  Level& level = *game.current_level;
  for (std::size_t r = 0; r < levels.row_count(); ++r) {
    if (levels.get(r, "Id") == "1") level.level_type = cell_to_int(levels.get(r, "LevelType"));
  }
  for (std::size_t r = 0; r < levels.row_count(); ++r) {
    if (levels.get(r, "Id") != "1") continue;
    const auto num = [&](std::string_view col) { return cell_to_int(levels.get(r, col)); };
    level.name = rules::cell_text(levels.get(r, "LevelName"));
    level.layer = num("Layer");
    const bool dark =
        num("Intensity") == 0 && num("Red") == 0 && num("Green") == 0 && num("Blue") == 0;
    level.light_intensity = dark ? -1 : num("Intensity");
    level.rain = rules::cell_flag(levels.get(r, "Rain"));
    const std::string_view environ = levels.get(r, "SoundEnv");
    for (std::size_t e = 0; e < sound_environ.row_count(); ++e) {
      if (sound_environ.get(e, "Index") != environ) continue;
      const auto env = [&](std::string_view col) { return cell_to_int(sound_environ.get(e, col)); };
      level.song = env("Song");
      level.material_1 = env("Material 1");
      level.day_ambience = env("Day Ambience");
      level.night_ambience = env("Night Ambience");
      level.day_event = env("Day Event");
      level.night_event = env("Night Event");
      level.event_delay = env("Event Delay");
    }
  }
}

}  // namespace krv::game
