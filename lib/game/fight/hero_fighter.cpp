// The hero's fighter values from its stats and equipment, its throw values and its hand items.
#include "game/data/game_data.hpp"
#include "game/fight/fight.hpp"

namespace krv::game {

rules::Fighter& Fight::hero_fighter(rules::Fighter& result, rules::Fighter* /*base*/,
                                    const StatBlock* /*input*/,
                                    const std::vector<PassiveStat>* /*passives*/,
                                    StatBlock* /*totals*/, const Item* /*only_hand*/,
                                    bool /*no_throw*/) const {
  return result;
}

Fight::ThrowValues Fight::throw_values(const Item* /*item*/) const { return {}; }

const Item* Fight::hand_item(std::int32_t /*slot*/) const { return nullptr; }

}  // namespace krv::game
