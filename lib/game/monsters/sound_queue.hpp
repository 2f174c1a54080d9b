// The fight's record of timed sounds: events are only ever appended, in call order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace krv::game {

struct GameData;

// One timed sound.
struct SoundEvent {
  std::uint32_t tick = 0;  // milliseconds; may lie ahead of the current tick
  std::int32_t sound = 0;  // sound id, at least 1 in a queued event
  float x = 0.0f;          // tiles
  float y = 0.0f;
  std::int32_t value = 0;
  std::uint64_t source = 0;  // unit kind in the high word, unit id in the low word; 0 for none
  std::uint8_t flag = 0;     // 1 for the hero's hurt cry, 2 for its voice lines

  friend bool operator==(const SoundEvent&, const SoundEvent&) = default;
};

// The unit reference of a sound's source: (kind index + 1) in the high word (1 hero, 2 monster,
// 4 missile), the hero's, monster's or missile's id in the low word.
constexpr std::uint64_t unit_ref(std::int32_t kind_index, std::uint32_t id) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(kind_index) + 1u) << 32) | id;
}

// Owned by whoever owns the fight; the fight only points at it.
struct SoundQueue {
  // Appends {tick, sound, x, y, value, source, flag}; nothing for a sound below 1.
  void add(std::uint64_t source, std::int32_t sound, std::uint32_t tick, float x, float y,
           std::int32_t value, std::uint8_t flag);
  // The sound of that exact name from the game data's sound index, added with value 0; nothing
  // for an unknown name, a found id below 1 or no game data.
  void add_named(std::uint64_t source, std::string_view name, std::uint32_t tick, float x, float y,
                 std::uint8_t flag);
  // Appends {tick, sound, x, y, value, no source, flag clear}; nothing for a sound below 1.
  void add_at(std::int32_t sound, std::uint32_t tick, float x, float y, std::int32_t value);
  // The sound of that exact name from the game data's sound index, added as add_at with value 0;
  // nothing for an unknown name, a found id below 1 or no game data.
  void add_named_at(std::string_view name, std::uint32_t tick, float x, float y);

  const GameData* game = nullptr;  // read only for its sound index
  std::vector<SoundEvent> events;
};

}  // namespace krv::game
