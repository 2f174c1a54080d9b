#include "game/monsters/mode_helpers.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>

#include "game/data/game_data.hpp"
#include "game/data/utilities.hpp"

namespace krv::game {

namespace {

constexpr std::array<std::string_view, 16> kModeTokens = {
    "DT", "NU", "WL", "GH", "A1", "A2", "BL", "SC", "S1", "S2", "S3", "S4", "DD", "KB", "SQ", "RN"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::int32_t mode_index(std::string_view mode) {
  for (std::size_t i = 0; i < kModeTokens.size(); ++i) {
    if (kModeTokens[i] == mode) return static_cast<std::int32_t>(i);
  }
  return 1;
}

std::string_view static_mode_token(std::string_view text) {
  for (std::string_view token : kModeTokens) {
    if (token == text) return token;
  }
  return {};
}

bool is_npc_class(const GameData& game, const Monster& monster) {
  const std::int32_t id = monster.class_id;
  return id >= 0 && static_cast<std::size_t>(id) < game.monster_is_npc.size() &&
         game.monster_is_npc[static_cast<std::size_t>(id)];
}

bool mode_runs_by_rate(const GameData& game, const Monster& monster, std::string_view mode) {
  const bool npc = is_npc_class(game, monster);
  const bool charging = monster.charge_state >= 2;
  switch (mode_index(mode)) {
    case 0:   // DT
    case 2:   // WL
    case 6:   // BL
    case 12:  // DD
    case 13:  // KB
    case 15:  // RN
      return true;
    case 8:
    case 9:
    case 10:
    case 11:  // S1 to S4
      return !npc && ((monster.class_id >= 0 && monster.class_id <= 409) || charging);
    case 14:  // SQ
      return !npc && charging;
    default:
      return false;
  }
}

TileSpot subtile_center(float x, float y, std::int32_t dx, std::int32_t dy) {
  const auto centre = [](float v, std::int32_t d) {
    return (std::floor(v * 5.0f) + static_cast<float>(d) + 0.5f) / 5.0f;
  };
  return {centre(x, dx), centre(y, dy)};
}

std::string shifted_name_text(const GameData& game, std::string_view key, std::int32_t shift) {
  if (key.size() <= 1) return std::string(key);
  const char high = key[key.size() - 2];
  const char low = key[key.size() - 1];
  // A key that does not end in a number names no shifted entry; its own text is
  // the best answer.
  if (!is_digit(high) || !is_digit(low)) return display_text(game, key);
  const std::int64_t n = (high - '0') * 10 + (low - '0') + static_cast<std::int64_t>(shift);
  const std::string shifted = fmt::format("{}{:02}", key.substr(0, key.size() - 2), n);
  return display_text(game, shifted);
}

std::int32_t cof_frame_ms(const CofInfo& cof) {
  std::int32_t rate = cof.anim_speed != 0 ? cof.anim_speed : cof.cof_speed;
  if (rate == 0) rate = 1;
  return 10240 / rate;
}

std::int64_t percent_256(std::int32_t a, std::int32_t b) {
  return static_cast<std::int64_t>(a) * 256 * b / 100;
}

std::int32_t missile_speed_factor(std::int32_t v) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(v) * 5 / 4096);
}

}  // namespace krv::game
