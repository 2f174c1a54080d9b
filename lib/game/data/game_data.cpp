#include "game/data/game_data.hpp"

#include "game/data/utilities.hpp"

namespace krv::game {

std::int32_t GameData::sound_length_ms(std::int32_t sound) const {
  if (sound < 0 || static_cast<std::size_t>(sound) >= sounds.size()) return 0;
  if (const auto it = sound_lengths.find(sound); it != sound_lengths.end()) return it->second;
  std::int32_t length = 0;
  const std::string& file = sounds[static_cast<std::size_t>(sound)].file_name;
  for (const char* prefix : {"data\\global\\sfx\\", "data\\local\\sfx\\"}) {
    const auto bytes = stack->read(std::string(prefix) + file);
    if (!bytes) continue;
    // The first file found decides, even when it is no WAV file.
    length = static_cast<std::int32_t>(wav_length_ms(*bytes).value_or(0));
    break;
  }
  sound_lengths.emplace(sound, length);
  return length;
}

}  // namespace krv::game

namespace krv::game {

const PetTypeRow* GameData::pet_type(std::string_view name) const {
  for (const PetTypeRow& row : pet_types)
    if (row.pet_type == name) return &row;
  return nullptr;
}

std::int32_t GameData::overlay_index(std::string_view name) const {
  if (name.empty()) return -1;
  const auto it = overlays.find(std::string(name));
  if (it == overlays.end()) return -1;
  for (std::size_t i = 0; i < overlay_rows.size(); ++i)
    if (overlay_rows[i] == &it->second) return static_cast<std::int32_t>(i);
  return -1;
}

}  // namespace krv::game
