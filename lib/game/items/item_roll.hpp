// The state of one item roll and the picks it makes: rows, affixes, rare names, superior rows,
// class skills, sockets and the automatic affix.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"
#include "game/items/item.hpp"
#include "game/items/properties.hpp"

namespace krv::game {

// Creation flags.
inline constexpr std::int32_t kCreateNeverEthereal = 2;
inline constexpr std::int32_t kCreateAlwaysEthereal = 4;
inline constexpr std::int32_t kCreateNoSockets = 8;
inline constexpr std::int32_t kCreateSurelySockets = 16;

// Wanted first, second and third prefix rows, then suffix rows; 0 none.
using ForcedAffixes = std::array<std::int32_t, 6>;

// One item under construction with everything its picks read.
struct ItemRoll {
  const ItemTables& items;
  rules::Rng& rng;
  rules::Rng* extra_rng = nullptr;
  std::vector<bool>* uniques_made = nullptr;
  bool allow_restricted_set = false;
  std::int32_t difficulty = 0;
  std::int32_t named_row = 0;
  bool classic = false;
  std::int32_t flags = 0;
  const ForcedAffixes* forced_affixes = nullptr;

  Item item{};
  const BaseItem* base = nullptr;
  const BaseItemStats* stats = nullptr;
  const ItemType* type = nullptr;
  // The base item's type code; empty without a base item.
  std::string_view type_code{};
  // The item generator's low word when the quality step began.
  std::uint32_t restart_seed = 0;
  // Affix groups taken so far.
  std::vector<std::int32_t> groups{};

  // Looks up the rows of the item's code; the item keeps its fields.
  void find_rows();
  // The BaseItemStats level, 1 without a row.
  std::int32_t base_level() const;
  // The BaseItemStats magic lvl, 0 without a row.
  std::int32_t magic_level() const;
  std::int32_t affix_level() const;
  // 0 to 6 from the type's Class; 7 without one.
  std::int32_t item_class() const;
  std::int32_t base_kind() const;
  bool sockets_possible() const;
  bool type_is(std::string_view wanted) const;
  // The context that property entries of this item get; absent without a BaseItemStats row.
  std::optional<PropertyContext> context(bool superior = false);
  // The item generator back at {restart seed, 666}.
  void restart();
};

// True when the type is a kind of one of the itypes and of none of the etypes.
bool type_fits_lists(const ItemTables& items, std::string_view type,
                     const std::vector<std::string>& itypes,
                     const std::vector<std::string>& etypes);

// The level affixes are picked for, 1 to 99.
std::int32_t affix_level(std::int32_t item_level, std::int32_t base_level,
                         std::int32_t magic_level);

// A UniqueItems or SetItems row for the item, weighted by rarity; -1 when none is eligible.
std::int32_t pick_named_row(ItemRoll& roll, const std::vector<NamedItemRow>& rows);
// The classic unique or set pick; -1 when none.
std::int32_t pick_classic_named_row(ItemRoll& roll, std::int32_t quality,
                                    const std::vector<NamedItemRow>& rows);
// A SetItems row of a classic set for the item's code; -1 (and the generator back at its low
// word) when none.
std::int32_t pick_classic_set_row(ItemRoll& roll);

// A magic affix for an item with a base row; 0 for none.
std::int32_t pick_affix(ItemRoll& roll, const std::vector<AffixRow>& table, bool forced,
                        std::int32_t forced_id);
// The classic affix pick; 0 for none.
std::int32_t pick_classic_affix(ItemRoll& roll, const std::vector<AffixRow>& table, bool forced);
// An affix for an item without a base row, applied at once; 0 for none.
std::int32_t add_affix_without_base(ItemRoll& roll, bool prefix);
// A weighted affix row from row 1 on; 0 for none.
std::int32_t pick_affix_row(const ItemTables& items, const std::vector<AffixRow>& table,
                            std::string_view type, std::int32_t affix_level, bool rare_only,
                            std::vector<std::int32_t>& groups, rules::Rng& rng, bool by_level);
// Applies every property of affix row id to the item's own stats.
void apply_affix(ItemRoll& roll, const std::vector<AffixRow>& table, std::int32_t id);
// True when the row's first property adds sockets.
bool is_socket_affix(const ItemTables& items, const AffixRow& row);
// A rare name id: offset + candidate row + 1; 0 when no row fits the type.
std::int32_t pick_rare_name(ItemRoll& roll, const std::vector<RareAffixRow>& rows,
                            std::int32_t offset);
// True when a QualityItems row may make an item of the type superior.
bool superior_row_applies(const ItemTables& items, const QualityItemsRow& row,
                          std::string_view type);
bool durability_applies(const ItemRoll& roll);
// The item's automatic affix row; none when no row fits.
std::optional<std::int32_t> pick_automagic(ItemRoll& roll);
// Class skill bonuses of a class-bound type.
void roll_staff_mods(ItemRoll& roll);
void roll_sockets(ItemRoll& roll);

}  // namespace krv::game
