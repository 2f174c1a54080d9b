// The items a monster class carries, picked from its MonEquip rows.
#include "game/data/monster_equipment.hpp"

namespace krv::game {

namespace {

constexpr const char* kBlankItem = "    ";

bool body_location(std::int32_t loc) { return loc >= 1 && loc <= 10; }

}  // namespace

std::vector<MonEquipPick> pick_monster_equipment(const std::vector<MonEquipRow>& rows,
                                                 std::int32_t start, std::int32_t cls,
                                                 std::int32_t level, bool only_on_init,
                                                 std::uint32_t used, const BlankRule& blanks,
                                                 rules::Rng& rng) {
  std::vector<MonEquipPick> out;
  if (start < 0 || static_cast<std::size_t>(start) >= rows.size()) return out;
  auto i = static_cast<std::size_t>(start);
  if (only_on_init && !rows[i].oninit) return out;
  while (i < rows.size() && rows[i].monster == cls && rows[i].level > level) ++i;
  for (; i < rows.size() && rows[i].monster == cls; ++i) {
    const MonEquipRow& row = rows[i];
    std::int32_t j = 0;
    while (j < 3 && body_location(row.loc[static_cast<std::size_t>(j)])) ++j;
    if (j == 0) continue;
    const auto f = static_cast<std::size_t>(rng.below(j));
    const std::int32_t loc = row.loc[f];
    const std::uint32_t bit = 1u << loc;
    if ((used & bit) != 0) continue;
    const bool four_blanks = row.item[f] == kBlankItem;
    bool blank = false;
    if (four_blanks && blanks.check) {
      if ((blanks.locations & bit) == 0) continue;
      blank = true;
    }
    const std::int32_t mod = row.mod[f] >= 0 && row.mod[f] <= 7 ? row.mod[f] : 0;
    out.push_back({static_cast<std::int32_t>(i), static_cast<std::int32_t>(f), loc, mod, blank});
    if (!four_blanks || blank) used |= bit;
  }
  return out;
}

}  // namespace krv::game
