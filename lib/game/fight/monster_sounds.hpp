// The sounds of the monsters: requests, mode changes, idle pacing and footsteps.
#pragma once

#include <cstdint>

namespace krv::game {

struct GameData;
struct Monster;
struct MonSoundsRow;
struct SoundQueue;

// The monster's sound row: the monster-type row's "MonSound" for a normal monster; else the
// super-unique row's "MonSound", then "UMonSound", then "MonSound". Null without a row.
const MonSoundsRow* sound_name_for_kind(const GameData& game, const Monster& monster);

// Appends {tick, sound, the monster's position, 0, its key, flag clear}; nothing below 1.
void queue_monster_sound(SoundQueue& queue, const Monster& monster, std::int32_t sound,
                         std::uint32_t tick);

}  // namespace krv::game
