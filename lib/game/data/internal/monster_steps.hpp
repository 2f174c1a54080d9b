// The steps of the monster tables loader, shared by its source files only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/cell_conversions.hpp"
#include "game/data/text_table.hpp"

namespace krv::mpq {
class Stack;
}

namespace krv::game {

struct GameData;

namespace internal {

// Column suffixes of the three difficulties: MonStats, MonLvl, Levels and SuperUniques put the
// bracket right after the name; MonProp and MonUMod put a blank before it.
inline constexpr std::array<std::string_view, 3> kDifficultySuffix = {"", "(N)", "(H)"};
inline constexpr std::array<std::string_view, 3> kSpacedDifficultySuffix = {"", " (N)", " (H)"};

// The component slots in order; each names its flag column, and with "v" its list column.
inline constexpr std::array<std::string_view, 16> kComponentSlots = {
    "HD", "TR", "LG", "RA", "LA", "RH", "LH", "SH", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"};

// The cell conversions of the monster tables over one row.
struct Cells {
  const rules::TextTable& table;
  std::size_t row;

  std::string_view text(std::string_view column) const { return table.get(row, column); }
  std::string owned(std::string_view column) const { return rules::cell_text(text(column)); }
  std::int32_t integer(std::string_view column) const { return rules::cell_to_int(text(column)); }
  // True only for the exact text "1".
  bool flag(std::string_view column) const { return rules::cell_flag(text(column)); }
  // True when the integer value is 1.
  bool number_flag(std::string_view column) const { return integer(column) == 1; }
  bool nonzero(std::string_view column) const { return rules::cell_nonzero(text(column)); }
  // A MonStats Id to a monster class; -1 when empty or unknown.
  std::int32_t monster_class(const GameData& game, std::string_view column) const;

  // The normal, nightmare and hell columns of a name.
  std::array<std::int32_t, 3> integers3(
      std::string_view name,
      const std::array<std::string_view, 3>& suffix = kDifficultySuffix) const;
  std::array<std::string, 3> texts3(std::string_view name) const;
};

// The entry of an id in a vector indexed by id, grown to hold it; null for an id outside
// [lowest, highest], which neither grows nor fills the vector.
template <typename T>
T* id_entry(std::vector<T>& by_id, std::int32_t id, std::int32_t lowest, std::int32_t highest) {
  if (id < lowest || id > highest) return nullptr;
  const auto i = static_cast<std::size_t>(id);
  if (i >= by_id.size()) by_id.resize(i + 1);
  return &by_id[i];
}

std::string with_suffix(std::string_view name, std::string_view suffix);
std::string numbered(std::string_view prefix, int n, std::string_view suffix = {});

// The step's table members; each says which member it fills.
void load_expfield(GameData& game, mpq::Stack& stack);
void load_object_groups(GameData& game, const rules::TextTable& objgroup);
void load_mon_levels(GameData& game, const rules::TextTable& mon_lvl);
void load_mon_sounds(GameData& game, const rules::TextTable& mon_sounds);
void load_unique_tables(GameData& game, mpq::Stack& stack);
void load_mon_equip(GameData& game, const rules::TextTable& mon_equip);
void load_movement_rates(GameData& game);

}  // namespace internal
}  // namespace krv::game
