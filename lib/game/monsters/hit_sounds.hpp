// Which sounds a hit or an attack makes and after how many frames, the cyclic distances the
// monster sound timing uses, and the town units' sound rows.
#pragma once

#include <array>
#include <cstdint>

namespace krv::rules {

// The hit sound of a hit class by its weapon nibble: 398 for 1 to 9, 401 for 10 and 11, else 0.
std::int32_t hit_class_sound(std::int32_t hit_class);

struct WeaponSwing {
  std::int32_t sound = 0;
  std::int32_t frames = 0;
};
// The swing sound of a hit class by its weapon nibble and the frame it sounds at; nibbles 0 and 10
// to 15 have none.
WeaponSwing weapon_swing(std::int32_t hit_class);

struct HitSoundPair {
  std::int32_t weapon = 0;
  std::int32_t impact = 0;

  friend bool operator==(const HitSoundPair&, const HitSoundPair&) = default;
};
// The weapon and impact sounds of a hit class on a struck unit (0: none); death marks a unit
// that dies of the hit.
HitSoundPair hit_class_sound_pair(std::int32_t hit_class, bool death);

// The sound data of one attack, filled by the caller from the monster's sound row.
struct AttackSoundRow {
  std::int32_t sound = 0;
  std::int32_t second_sound = 0;
  std::int32_t alternative_sound = 0;
  std::int32_t second_class = 0;  // the monster class the second sound belongs to
  std::uint8_t delay = 0;
  std::uint8_t weapon_sound = 0;

  friend bool operator==(const AttackSoundRow&, const AttackSoundRow&) = default;
};

struct DelayedSound {
  std::int32_t sound = 0;
  std::int32_t delay = 0;  // frames

  friend bool operator==(const DelayedSound&, const DelayedSound&) = default;
};
// The attack sound (or its alternative), the weapon sound of the hit class and the second sound
// with their delays at a rate (0 counts as 1); all none with skip.
std::array<DelayedSound, 3> attack_sound_events(const AttackSoundRow& row, bool no_second,
                                                std::int32_t monster_class, std::int32_t hit_class,
                                                std::int32_t rate, bool alternative, bool skip);

// The shorter way between a and b around a cycle of c (both reduced modulo c); |b - a| for a
// cycle below 1.
std::int32_t cyclic_distance(std::int32_t a, std::int32_t b, std::int32_t c);
// The cycle of c / d steps is nearer e at a than at a + b and a - b; false for a step, count or
// cycle of 0 or less.
bool cycle_low_point(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                     std::int32_t e);
// 0 for a <= 0; else a (less 24 without the flag) + 4 x (b held to 1..6) + 20.
std::int32_t shifted_event_index(std::int32_t a, std::int32_t b, bool flag);

// The four sounds of a town unit's class (0: none).
struct TownSoundRow {
  std::int32_t monster_class = 0;
  std::array<std::int32_t, 4> sounds{};
};
// The class's row; null for a class without one.
const TownSoundRow* town_sound_row(std::int32_t monster_class);

}  // namespace krv::rules
