// The name test of the boss AIs that the think mode switch and the special choice share.
#include "game/monsters/think_records.hpp"

#include <algorithm>
#include <array>

namespace krv::rules {

bool is_special_boss_ai(std::string_view name) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "Korvan", "UberKorvan", "RovoCrab", "RovoCrabClone", "UberRovo", "Hireable", "Riderevaz"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

}  // namespace krv::rules
