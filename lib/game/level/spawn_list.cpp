// The monster classes a level may show in one game, their weights and look variants.
#include "game/level/spawn_list.hpp"

#include <algorithm>
#include <limits>

#include "game/data/game_data.hpp"
#include "game/level/level.hpp"

namespace krv::game {

namespace {

constexpr std::size_t kMaxEntries = 13;
constexpr std::int32_t kMaxPicks = 13;
constexpr int kRangedRedraws = 20;
constexpr std::int64_t kMaxWeight = std::numeric_limits<std::int32_t>::max();

const MonStatsRow* row_of(const std::vector<MonStatsRow>& rows, std::int32_t cls) {
  if (cls < 0 || static_cast<std::size_t>(cls) >= rows.size()) return nullptr;
  return &rows[static_cast<std::size_t>(cls)];
}

std::uint32_t draw_below(rules::Rng& rng, std::size_t n) {
  return rules::reduce_draw(rng.next(), static_cast<std::uint32_t>(n));
}

}  // namespace

SpawnList make_spawn_list(const std::vector<MonStatsRow>& rows, const LevelMonsters& level,
                          std::int32_t difficulty, rules::Rng& rng) {
  SpawnList list;
  std::vector<std::int32_t> candidates = difficulty == 0 ? level.mon : level.nmon;
  const std::int64_t limit = std::min<std::int64_t>(std::min(level.num_mon, kMaxPicks),
                                                    static_cast<std::int64_t>(candidates.size()));
  for (std::int64_t i = 0; i < limit && !candidates.empty(); ++i) {
    const std::size_t n = candidates.size();
    std::uint32_t d = draw_below(rng, n);
    if (i == 0 && level.ranged_spawn) {
      for (int k = 0; k < kRangedRedraws; ++k) {
        const MonStatsRow* row = row_of(rows, candidates[d]);
        if (row != nullptr && row->rangedtype) break;
        d = draw_below(rng, n);
      }
    }
    const std::int32_t c = candidates[d];
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(d));
    const MonStatsRow* row = row_of(rows, c);
    if (row == nullptr || !row->is_spawn) continue;
    list.entries.push_back({c, row->rarity});
    list.total_weight += row->rarity;
    ++list.usable;
  }
  for (const SpawnList::Entry& e : list.entries)
    list.presets.push_back(
        roll_component_variants(row_of(rows, e.cls)->component_choice_count, rng));
  return list;
}

std::int32_t SpawnList::pick(rules::Rng& rng) const {
  const std::size_t count = std::min<std::uint64_t>(usable, entries.size());
  if (count == 0) return -1;
  // Weights past 32 bits pick nothing (the walk below would wrap).
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += entries[i].weight;
  if (sum > kMaxWeight || total_weight > kMaxWeight) return -1;
  std::int64_t c = 1;
  if (total_weight >= 1) c += draw_below(rng, static_cast<std::size_t>(total_weight));
  for (std::size_t i = 0; i < count; ++i) {
    c -= entries[i].weight;
    if (c < 1) return entries[i].cls;
  }
  return entries[count - 1].cls;
}

std::vector<LookVariant>* SpawnList::presets_for(const std::vector<MonStatsRow>& rows,
                                                 std::int32_t cls, rules::Rng& rng) {
  if (cls == 195 || cls == 196 || cls == 294 || cls == 296) return nullptr;
  for (std::size_t i = 0; i < entries.size() && i < presets.size(); ++i)
    if (entries[i].cls == cls) return &presets[i];
  const MonStatsRow* row = row_of(rows, cls);
  if (entries.size() >= kMaxEntries || row == nullptr || row->total_pieces <= 2) return nullptr;
  entries.push_back({cls, 0});
  // Presets stay parallel to the entries even when a copy arrived with fewer lists.
  presets.resize(entries.size() - 1);
  presets.push_back(roll_component_variants(row->component_choice_count, rng));
  return &presets.back();
}

LookVariant roll_components(const std::vector<LookVariant>* presets,
                            const std::array<std::uint8_t, 16>& counts, rules::Rng& rng) {
  if (presets != nullptr && !presets->empty()) return (*presets)[draw_below(rng, presets->size())];
  LookVariant out{};
  for (std::size_t k = 0; k < counts.size(); ++k)
    if (counts[k] >= 1) out[k] = static_cast<std::uint8_t>(draw_below(rng, counts[k]));
  return out;
}

std::int32_t level_monster_variant(const GameData& game, const Level& level, std::int32_t cls) {
  const std::vector<MonStatsRow>& rows = game.mon_stats;
  const MonStatsRow* row = row_of(rows, cls);
  if (row == nullptr) return cls;
  const std::vector<std::int32_t>& list = level.density.mon;
  if (std::none_of(list.begin(), list.end(), [](std::int32_t e) { return e >= 0; })) return cls;
  for (const std::int32_t e : list) {
    const MonStatsRow* r = row_of(rows, e);
    if (r != nullptr && r->base_id == row->base_id) return e;
  }
  std::int64_t area = 0;
  if (level.id >= 0 && static_cast<std::size_t>(level.id) < game.level_monster_levels.size())
    area =
        std::int64_t{game.level_monster_levels[static_cast<std::size_t>(level.id)].mon_lvl1_ex} + 1;
  // A chain that comes back to a row met before stops there.
  std::vector<bool> seen(rows.size(), false);
  seen[static_cast<std::size_t>(cls)] = true;
  for (std::int32_t n = row->next_in_class; row_of(rows, n) != nullptr;) {
    const MonStatsRow& next = rows[static_cast<std::size_t>(n)];
    if (next.level[0] > area || seen[static_cast<std::size_t>(n)]) break;
    seen[static_cast<std::size_t>(n)] = true;
    cls = n;
    n = next.next_in_class;
  }
  return cls;
}

}  // namespace krv::game
