// Small monster helpers: mode tokens, town NPC classes, sub-tile centres,
// shifted name keys and a few arithmetic conversions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/monsters/monster.hpp"

namespace krv::game {

struct GameData;
struct CofInfo;

// The position of a token in "DT", "NU", "WL", "GH", "A1", "A2", "BL", "SC",
// "S1", "S2", "S3", "S4", "DD", "KB", "SQ", "RN"; an empty or unknown token
// gives 1 ("NU").
std::int32_t mode_index(std::string_view mode);

// The static token equal to the text, so that a record can keep it past the tables; empty for
// any other text.
std::string_view static_mode_token(std::string_view text);

// The monster's class is a town NPC class (its "npc" flag is set).
bool is_npc_class(const GameData& game, const Monster& monster);

// The mode's animation plays at the monster's animation rate (walks, blocks,
// deaths, knock-backs, and the skill modes of ordinary and charging classes).
bool mode_runs_by_rate(const GameData& game, const Monster& monster, std::string_view mode);

// The centre of the sub-tile (dx, dy) away from the one holding (x, y) tiles.
TileSpot subtile_center(float x, float y, std::int32_t dx, std::int32_t dy);

// The text of the key whose last two digits are raised by shift ("{:02}"), or
// that new key when no string table has it. A key of at most one character, or
// one not ending in two digits, gives the key unchanged (the second case
// through the string tables).
std::string shifted_name_text(const GameData& game, std::string_view key, std::int32_t shift);

// Milliseconds of one animation frame at normal speed: 10240 / rate, the rate
// being the animation speed, else the COF's own, else 1.
std::int32_t cof_frame_ms(const CofInfo& cof);

// a * 256 * b / 100, truncated.
std::int64_t percent_256(std::int32_t a, std::int32_t b);

// v * 5 / 4096, truncated.
std::int32_t missile_speed_factor(std::int32_t v);

}  // namespace krv::game
