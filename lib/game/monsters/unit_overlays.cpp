#include "game/monsters/unit_overlays.hpp"

#include <algorithm>

namespace krv::rules {

void add_overlay(std::vector<RunningOverlay>& overlays, std::int32_t index, std::uint32_t tick) {
  if (index < 0) return;
  if (index != 140 && index != 141 && index != 142 && index != 158) {
    const auto it = std::find_if(overlays.begin(), overlays.end(),
                                 [&](const RunningOverlay& o) { return o.id == index; });
    if (it != overlays.end()) overlays.erase(it);
  }
  overlays.insert(overlays.begin(), RunningOverlay{index, tick});
}

}  // namespace krv::rules
