// The environment words of the game-data modes beyond DIFFICULTY and ORDER: the game mode's level
// list and area level, the npcs mode's step count.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace krv::game {

inline constexpr std::string_view kDefaultLevels = "2,8,4,9";
inline constexpr std::int32_t kDefaultThinks = 40;

// The ids between the commas of the text, each read as the standard stoi reads it in base 10
// (leading blanks, a sign, digits up to the first other character); an empty piece has no
// digits. Throws krv::Error "invalid stoi argument" or "stoi argument out of range".
std::vector<std::int32_t> parse_level_list(std::string_view text);

// LEVELS, or the default list when unset.
std::vector<std::int32_t> env_levels();

// `atoi` of THINKS; 40 when unset.
std::int32_t env_thinks();

// `atoi` of AREA_IDS; none when unset.
std::optional<std::int32_t> env_area_level();

}  // namespace krv::game
