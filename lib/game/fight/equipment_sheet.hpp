// The equipment totals kept on a hero's character sheet.
#pragma once

#include "game/fight/fight.hpp"
#include "game/items/equipment_totals.hpp"

namespace krv::game {

// Writes the totals into the sheet's equipment slots (41 on) and clears the slots after them.
void store_totals(HeroCharacter& c, const EquipmentTotals& t);

}  // namespace krv::game
