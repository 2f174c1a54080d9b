// The missiles the mercenary's plain and arrow attacks launch.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/data/records.hpp"

namespace krv::game {

struct GameData;

// The missiles row of a name with the level; none for a name not in the table.
std::pair<const MissilesRow*, std::int32_t> missile_by_name(const GameData& game,
                                                            std::string_view name,
                                                            std::int32_t level);
// The arrow of an arrow attack: the magic arrow at level m above 0, else the exploding arrow at
// level e above 0, else the skill's own missile at the skill level (none when it names none).
std::pair<const MissilesRow*, std::int32_t> merc_arrow_missile(const GameData& game,
                                                               const rules::Skill& skill,
                                                               std::int32_t m, std::int32_t e,
                                                               std::int32_t level);

}  // namespace krv::game
