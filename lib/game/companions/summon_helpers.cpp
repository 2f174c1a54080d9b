#include "game/companions/summon_helpers.hpp"

namespace krv::game {

const HirelingRow* find_hireling_row(const ItemTables& items, std::int32_t id, std::int32_t level) {
  const HirelingRow* found = nullptr;
  for (const HirelingRow& row : items.hirelings) {
    if (row.version != 100 || row.id != id) continue;
    if (found == nullptr) {
      found = &row;
    } else if (row.level > level) {
      break;
    } else {
      found = &row;
    }
  }
  return found;
}

}  // namespace krv::game
