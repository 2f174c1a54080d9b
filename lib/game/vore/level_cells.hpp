// Small readers of the level tables: cell numbers, rows by id, level sizes and preset offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "game/data/text_table.hpp"

namespace krv::game {

// One entry of the level dimension map that the act layouts start from.
struct LevelDims {
  std::int32_t size_x = 0;
  std::int32_t size_y = 0;
  std::int32_t offset_x = 0;
  std::int32_t offset_y = 0;
  bool outdoor = false;

  friend bool operator==(const LevelDims&, const LevelDims&) = default;
};

// A level's world offset.
struct LevelOffset {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const LevelOffset&, const LevelOffset&) = default;
};

// The first level id of each act, act 1 first.
inline constexpr std::array<std::int32_t, 5> act_first_levels = {1, 40, 75, 103, 109};

// An optional '-' and decimal digits up to the first other character; fallback when there are
// no digits or the value does not fit in int32.
std::int32_t cell_int(std::string_view text, std::int32_t fallback);

// The first row whose "Id" cell reads as id (a missing cell reads as -1); empty when none.
std::optional<std::size_t> find_row_by_id(const rules::TextTable& table, std::int32_t id);

// The largest level or preset side in tiles the generators take.
inline constexpr std::int32_t kMaxLevelTiles = 4096;

// Level id -> sizes clamped to 0..4096 and offsets to -65536..65536; a later row wins.
std::unordered_map<std::int32_t, LevelDims> read_level_dims(const rules::TextTable& levels);

// The row's OffsetX/OffsetY plus those of its "Depend" chain; a chain that comes back to a row
// already added stops there.
LevelOffset level_offset(const rules::TextTable& levels, std::size_t row);

}  // namespace krv::game
