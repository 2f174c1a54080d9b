// Appending timed sounds.
#include "game/monsters/sound_queue.hpp"

#include <string>

#include "game/data/game_data.hpp"

namespace krv::game {

void SoundQueue::add(std::uint64_t source, std::int32_t sound, std::uint32_t tick, float x, float y,
                     std::int32_t value, std::uint8_t flag) {
  if (sound < 1) return;
  events.push_back({tick, sound, x, y, value, source, flag});
}

void SoundQueue::add_named(std::uint64_t source, std::string_view name, std::uint32_t tick, float x,
                           float y, std::uint8_t flag) {
  if (game == nullptr) return;
  const auto it = game->sound_ids.find(std::string(name));
  if (it == game->sound_ids.end()) return;
  add(source, it->second, tick, x, y, 0, flag);
}

void SoundQueue::add_at(std::int32_t sound, std::uint32_t tick, float x, float y,
                        std::int32_t value) {
  add(0, sound, tick, x, y, value, false);
}

void SoundQueue::add_named_at(std::string_view name, std::uint32_t tick, float x, float y) {
  add_named(0, name, tick, x, y, false);
}

}  // namespace krv::game
