// The store, hirelist and hire dumps. Every roll starts from its own generator {h, 666}, so a
// divergence shows in the line it happens in.
#include "levelscope/vendor_dump.hpp"

#include <algorithm>
#include <array>
#include <iterator>

#include <fmt/format.h>

#include "game/items/hirelings.hpp"
#include "game/items/vendor_rules.hpp"

namespace krv::game {

namespace {

struct StoreRow {
  std::int32_t act = 0;
  std::int32_t difficulty = 0;
  std::int32_t level = 0;
};

constexpr std::array<StoreRow, 6> kStoreRows = {
    {{0, 0, 1}, {1, 0, 18}, {2, 0, 40}, {1, 1, 30}, {3, 2, 70}, {4, 2, 90}}};

constexpr std::array<std::int32_t, 4> kHireLevels = {1, 9, 30, 75};

// Appends one row's entries; false once the row has reached the cap.
class RowEntries {
 public:
  RowEntries(std::string& text, const std::string& code, std::int32_t level)
      : text_(text), code_(code), level_(level) {}

  bool add(std::int32_t quality) {
    if (count_ >= kMaxStoreEntries) return false;
    fmt::format_to(std::back_inserter(text_), " {}:{}@{}", code_, quality, level_);
    ++count_;
    return true;
  }
  bool full() const { return count_ >= kMaxStoreEntries; }

 private:
  std::string& text_;
  const std::string& code_;
  std::int32_t level_;
  std::int64_t count_ = 0;
};

}  // namespace

void roll_store(const ItemTables& items, std::int32_t vendor, std::int32_t item_level,
                bool expansion, rules::Rng& rng, std::string& text, bool* capped) {
  if (vendor < 0 || vendor > 16) return;
  const std::vector<VendorItem>& list = items.vendor_items[static_cast<std::size_t>(vendor)];
  const auto note_cap = [capped](std::int64_t wanted) {
    if (capped != nullptr && wanted > kMaxStoreEntries) *capped = true;
  };
  for (const VendorItem& row : list) {
    if (row.perm_store_item || row.level > item_level) continue;
    std::int64_t n = 0;
    if (item_level <= 24) {
      n = row.min;
      if (row.min <= row.max) n += draw_below_wide(rng, std::int64_t{row.max} - row.min + 1);
    }
    if (row.version >= 100 && !expansion) continue;
    RowEntries entries(text, row.code, item_level);
    note_cap(n);
    for (std::int64_t i = 0; i < n && !entries.full(); ++i)
      entries.add(vendor_item_quality(rng, item_level));
    if (entries.full() || !row.bitfield1_low || item_level < row.magic_lvl) continue;
    const std::int64_t k = item_level <= 24 ? 1 : 2 + (rng.next() & 1);
    const std::int64_t hi = std::int64_t{row.magic_max} + k;
    std::int64_t m = row.magic_min;
    if (row.magic_min < hi) m += draw_below_wide(rng, hi - row.magic_min);
    note_cap(std::max<std::int64_t>(n, 0) + m);
    for (std::int64_t i = 0; i < m && entries.add(kMagic); ++i) {
    }
  }
  for (const VendorItem& row : list) {
    if (!row.perm_store_item) continue;
    fmt::format_to(std::back_inserter(text), " {}:{}@{}", row.code, kNormal, item_level);
    if (row.code == "cqv" || row.code == "aqv") text += " =7";
  }
}

std::string store_text(const ItemTables& items, std::uint32_t seed, bool* capped) {
  const std::uint32_t h = vendor_seed(seed);
  std::string out;
  for (std::int32_t v = 0; v <= 16; ++v) {
    for (const StoreRow& row : kStoreRows) {
      rules::Rng rng(h, rules::Rng::kSeedHigh);
      std::string line =
          fmt::format("{:08x} {} {} {} {}:", h, v, row.act, row.difficulty, row.level);
      roll_store(items, v, vendor_item_level(row.level, row.act, row.difficulty), true, rng, line,
                 capped);
      fmt::format_to(std::back_inserter(out), "{} | {:08x}\n", line, rng.low);
    }
  }
  return out;
}

std::string hirelist_text(std::uint32_t seed) {
  const std::uint32_t h = vendor_seed(seed);
  std::string out;
  for (const std::int32_t count : {41, 21}) {
    rules::Rng rng(h, rules::Rng::kSeedHigh);
    for (const HirelingSlot& slot : roll_hireling_list(count, rng))
      fmt::format_to(std::back_inserter(out), "{} {:08x} {}\n", slot.index, slot.seed,
                     slot.marked != 0 ? 1 : 0);
    fmt::format_to(std::back_inserter(out), "game {:08x}\n", rng.low);
  }
  return out;
}

std::string hire_text(const ItemTables& items, std::uint32_t seed) {
  const std::uint32_t h = vendor_seed(seed);
  std::string out;
  for (std::int32_t act = 0; act < 3; ++act) {
    for (std::int32_t difficulty = 0; difficulty < 3; ++difficulty) {
      for (const std::int32_t level : kHireLevels) {
        fmt::format_to(std::back_inserter(out), "{:08x} {} {} {}: ", h, act, difficulty, level);
        const HirelingSlot slot{0, h, 0, 0};
        const auto hired = roll_hireling(items, true, act, difficulty, level, slot);
        if (!hired) {
          out += "none\n";
          continue;
        }
        fmt::format_to(std::back_inserter(out), "{} {} {} {} {} {} {} {} {} {}\n", hired->id,
                       hired->level, hired->life, hired->strength, hired->dexterity, hired->price,
                       hired->experience, hired->defence, hired->damage_min, hired->damage_max);
      }
    }
  }
  return out;
}

}  // namespace krv::game
