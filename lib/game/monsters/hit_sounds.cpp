// Which sounds a hit or an attack makes and after how many frames, the cyclic distances the
// monster sound timing uses, and the town units' sound rows.
#include "game/monsters/hit_sounds.hpp"

#include <algorithm>

#include "game/monsters/internal/fight_math.hpp"

namespace krv::rules {

using internal::add32;
using internal::narrow;

namespace {

// By weapon nibble; 14 and 15 use row 0.
constexpr std::array<WeaponSwing, 14> kWeaponSounds = {{{0, 0},
                                                        {251, 6},
                                                        {262, 6},
                                                        {268, 6},
                                                        {274, 8},
                                                        {280, 8},
                                                        {286, 6},
                                                        {292, 8},
                                                        {268, 6},
                                                        {298, 6},
                                                        {0, 0},
                                                        {0, 0},
                                                        {0, 0},
                                                        {0, 0}}};

constexpr std::array<TownSoundRow, 35> kTownSounds = {{
    {146, {3644, 3647, 3649, 3644}}, {147, {3910, 3913, 3917, 3916}},
    {148, {3480, 3482, 3485, 3484}}, {150, {4077, 4079, 4082, 4081}},
    {154, {3737, 3739, 3743, 3742}}, {155, {0, 4320, 4324, 4323}},
    {175, {0, 4320, 4324, 4323}},    {176, {3613, 3615, 3618, 3617}},
    {177, {3776, 3779, 3782, 3781}}, {178, {3844, 3847, 3850, 3849}},
    {198, {3949, 3951, 3954, 3953}}, {199, {3811, 3814, 3816, 3811}},
    {200, {3877, 3880, 3883, 3882}}, {201, {4049, 4051, 4054, 4053}},
    {202, {4118, 4120, 4123, 4122}}, {210, {4150, 4152, 4155, 4154}},
    {244, {3644, 3647, 3649, 3644}}, {245, {3644, 3647, 3649, 3644}},
    {246, {3644, 3647, 3649, 3644}}, {251, {4303, 4305, 4306, 4303}},
    {252, {3571, 3573, 3576, 3575}}, {253, {3992, 3993, 3995, 3994}},
    {254, {3523, 3525, 3528, 3527}}, {255, {4248, 4250, 4252, 4251}},
    {257, {3989, 3991, 0, 3989}},    {265, {3644, 3647, 3649, 3644}},
    {297, {4217, 4219, 4221, 4220}}, {405, {4043, 4045, 0, 4043}},
    {511, {0, 4449, 4453, 4452}},    {512, {0, 4382, 4386, 4385}},
    {513, {0, 4489, 4493, 4492}},    {514, {0, 4533, 4537, 4536}},
    {515, {0, 4563, 4567, 4566}},    {520, {3644, 3647, 3649, 3644}},
    {521, {4303, 4305, 4306, 4303}},
}};

std::int32_t weapon_sound(std::int32_t nibble) {
  switch (nibble) {
    case 1:
      return 321;
    case 2:
    case 3:
    case 4:
    case 5:
      return 341;
    case 6:
    case 7:
      return 335;
    case 8:
    case 9:
      return 329;
    case 10:
    case 11:
      return 347;
    case 12:
      return 325;
    default:
      return 0;
  }
}

std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

std::int32_t hit_class_sound(std::int32_t hit_class) {
  const std::int32_t nibble = hit_class & 0xF;
  if (nibble >= 1 && nibble <= 9) return 398;
  if (nibble == 10 || nibble == 11) return 401;
  return 0;
}

HitSoundPair hit_class_sound_pair(std::int32_t hit_class, bool death) {
  const std::int32_t ws = weapon_sound(hit_class & 0xF);
  const bool weapon = ws != 0;
  std::int32_t impact = 0;
  switch (hit_class & 0xF0) {
    case 0x10:
      impact = weapon ? 379 : 0;
      break;
    case 0x20:
      impact = weapon ? 356 : 353;
      break;
    case 0x30:
      impact = !weapon ? 359 : (death ? 0 : 362);
      break;
    case 0x40:
      impact = weapon ? 372 : 368;
      break;
    case 0x50:
      impact = !weapon || !death ? 376 : 0;
      break;
    case 0x60:
      impact = 382;
      break;
    case 0x70:
      impact = 395;
      break;
    case 0x80:
      impact = 2390;
      break;
    case 0xB0:
      impact = 391;
      break;
    default:
      break;
  }
  return {ws, impact};
}

WeaponSwing weapon_swing(std::int32_t hit_class) {
  const std::int32_t nibble = hit_class & 0xF;
  return kWeaponSounds[static_cast<std::size_t>(nibble < 14 ? nibble : 0)];
}

std::array<DelayedSound, 3> attack_sound_events(const AttackSoundRow& row, bool no_second,
                                                std::int32_t monster_class, std::int32_t hit_class,
                                                std::int32_t rate, bool alternative, bool skip) {
  std::array<DelayedSound, 3> out{};
  if (skip) return out;
  const WeaponSwing w = weapon_swing(hit_class);
  const std::int64_t r = rate == 0 ? 1 : rate;
  const std::int32_t g = narrow((std::int64_t{w.frames} * 256 + 128) / r);
  const std::int32_t shorter = row.delay != 0 ? narrow(std::int64_t{g} - 3) : 0;
  bool took_alternative = false;
  if (alternative && row.alternative_sound > 0) {
    out[0] = {row.alternative_sound, shorter};
    took_alternative = true;
  } else if (row.sound > 0) {
    out[0] = {row.sound, shorter};
  }
  if (row.weapon_sound != 0 && w.sound != 0) out[1] = {w.sound, g};
  if (!took_alternative && row.second_sound > 0 && !no_second &&
      monster_class == row.second_class) {
    out[2] = {row.second_sound, shorter};
  }
  return out;
}

std::int32_t cyclic_distance(std::int32_t a, std::int32_t b, std::int32_t c) {
  // A cycle below 1 has no remainder to take (and -1 would mask as a power of two).
  if (c < 1) return narrow(magnitude(std::int64_t{b} - a));
  const bool power_of_two = (c & (c - 1)) == 0;
  const std::int64_t ra = power_of_two ? (a & (c - 1)) : a % c;
  const std::int64_t rb = power_of_two ? (b & (c - 1)) : b % c;
  const std::int64_t d = rb - ra;
  return narrow(std::min({magnitude(d), magnitude(c - d), magnitude(c + d)}));
}

bool cycle_low_point(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                     std::int32_t e) {
  if (b <= 0 || d <= 0) return false;
  const std::int32_t n = c / d;
  if (n <= 0) return false;
  const std::int32_t here = cyclic_distance(a, e, n);
  return here < cyclic_distance(add32(a, b), e, n) &&
         here < cyclic_distance(internal::sub32(a, b), e, n);
}

std::int32_t shifted_event_index(std::int32_t a, std::int32_t b, bool flag) {
  if (a <= 0) return 0;
  const std::int64_t start = flag ? a : std::int64_t{a} - 24;
  return narrow(start + 4 * std::int64_t{std::clamp(b, 1, 6)} + 20);
}

const TownSoundRow* town_sound_row(std::int32_t monster_class) {
  for (const TownSoundRow& row : kTownSounds) {
    if (row.monster_class == monster_class) return &row;
  }
  return nullptr;
}

}  // namespace krv::rules
