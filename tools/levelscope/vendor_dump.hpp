// The vendor and hireling dumps: the stock of every vendor for six hero situations ("store"),
// the two hireling offer lists ("hirelist") and single hirelings ("hire"), per map seed.
#pragma once

#include <cstdint>
#include <string>

#include "game/data/game_data.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/rng.hpp"

namespace krv::game {

// A vendor's list stops after this many entries of one row's kind.
inline constexpr std::int64_t kMaxStoreEntries = 4096;

// Appends the vendor's entries " code:quality@level" (permanent "cqv" and "aqv" add " =7") to
// text, drawing from rng; a vendor above 16 appends nothing. Sets *capped (when given) when a
// row's count was cut at kMaxStoreEntries.
void roll_store(const ItemTables& items, std::int32_t vendor, std::int32_t item_level,
                bool expansion, rules::Rng& rng, std::string& text, bool* capped = nullptr);

// The map seed's mix: seed * 0x9E3779B1 modulo 2^32.
constexpr std::uint32_t vendor_seed(std::uint32_t seed) { return seed * 0x9E3779B1u; }

// 17 vendors by six rows, one line each. Sets *capped as roll_store does.
std::string store_text(const ItemTables& items, std::uint32_t seed, bool* capped = nullptr);
// 41 then 21 slot lines, each list ended by its "game" line.
std::string hirelist_text(std::uint32_t seed);
// 36 lines: acts 0-2, difficulties 0-2, hero levels 1, 9, 30 and 75.
std::string hire_text(const ItemTables& items, std::uint32_t seed);

}  // namespace krv::game
