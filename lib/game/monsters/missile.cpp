// A missile's touch test, its own roll and its units-hit list.
#include "game/monsters/missile.hpp"

#include <algorithm>

#include "game/monsters/directions.hpp"

namespace krv::game {

bool Missile::touches(float px, float py, std::int32_t size_class) const {
  if (row != nullptr && row->size >= 1 && row->size <= 3) {
    return in_melee_reach(subtile_of_tile(x), subtile_of_tile(y), subtile_of_tile(px),
                          subtile_of_tile(py), size_class, row->size);
  }
  const double dx = double{x} - double{px};
  const double dy = double{y} - double{py};
  return dx * dx + dy * dy <= 0.25;
}

bool Missile::chance_roll(rules::Rng& rng) {
  if (row == nullptr || row->p_srv_dmg_func != 3) return false;
  if (!own_rng) own_rng = rules::Rng(rng.next(), rules::Rng::kSeedHigh);
  return static_cast<std::int32_t>(own_rng->next() & 0x7Fu) < row->d_param1;
}

bool Missile::was_hit(std::int32_t entry) const {
  return units_hit != nullptr &&
         std::find(units_hit->begin(), units_hit->end(), entry) != units_hit->end();
}

void Missile::note_hit(std::int32_t entry) {
  if (units_hit == nullptr) units_hit = std::make_shared<std::vector<std::int32_t>>();
  units_hit->push_back(entry);
}

}  // namespace krv::game
