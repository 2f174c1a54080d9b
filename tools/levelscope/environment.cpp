#include "levelscope/environment.hpp"

#include <cstdlib>
#include <string>

#include "common/platform/error.hpp"
#include "game/data/cell_conversions.hpp"
#include "game/data/text_table.hpp"

namespace krv::game {

std::vector<std::int32_t> parse_level_list(std::string_view text) {
  std::vector<std::int32_t> ids;
  for (std::size_t at = 0;;) {
    const std::size_t comma = text.find(',', at);
    const std::string_view piece =
        text.substr(at, comma == std::string_view::npos ? comma : comma - at);
    // The table conversion reads an empty cell as 0; stoi finds no digits there.
    if (piece.empty()) throw Error(std::string(rules::kStrictNotANumber));
    ids.push_back(rules::cell_strict_int(piece));
    if (comma == std::string_view::npos) return ids;
    at = comma + 1;
  }
}

std::vector<std::int32_t> env_levels() {
  const char* text = std::getenv("LEVELS");
  return parse_level_list(text != nullptr ? std::string_view(text) : kDefaultLevels);
}

std::int32_t env_thinks() {
  const char* text = std::getenv("THINKS");
  return text != nullptr ? rules::cell_to_int(text) : kDefaultThinks;
}

std::optional<std::int32_t> env_area_level() {
  const char* text = std::getenv("AREA_IDS");
  if (text == nullptr) return std::nullopt;
  return rules::cell_to_int(text);
}

}  // namespace krv::game
