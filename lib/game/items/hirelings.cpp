// Hireling rolls: offers from the caller's generator, each hireling from its offer's own seed.
#include "game/items/hirelings.hpp"

#include <algorithm>
#include <limits>

#include "game/items/internal/arith.hpp"

namespace krv::game {

namespace {

using internal::wrap_add;
using internal::wrap_mul;
using internal::wrap_sub;

constexpr std::int32_t kExpansionRows = 100;

// Wrapping 64-bit product of the experience formula.
std::int64_t wrap_mul64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// An arithmetic shift right (C++20 defines it), rounding toward minus infinity.
constexpr std::int32_t shift_down(std::int32_t v, int bits) { return v >> bits; }

}  // namespace

std::int64_t total_gold(const HeroStatRecord& hero) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(hero[kHeroGoldCarried], hero[kHeroGoldStash], &sum))
    return hero[kHeroGoldCarried] < 0 ? std::numeric_limits<std::int64_t>::min()
                                      : std::numeric_limits<std::int64_t>::max();
  return sum;
}

std::int64_t gold_carry_limit(const HeroStatRecord& hero) {
  std::int64_t limit = 0;
  if (__builtin_mul_overflow(hero[kHeroLevel], std::int64_t{10000}, &limit)) {
    return hero[kHeroLevel] < 0 ? std::numeric_limits<std::int64_t>::min()
                                : std::numeric_limits<std::int64_t>::max();
  }
  return limit;
}

std::int64_t gold_room(const HeroStatRecord& hero) {
  std::int64_t room = 0;
  if (__builtin_sub_overflow(gold_carry_limit(hero), hero[kHeroGoldCarried], &room)) {
    return hero[kHeroGoldCarried] < 0 ? std::numeric_limits<std::int64_t>::max() : 0;
  }
  return std::max<std::int64_t>(room, 0);
}

void pay_from_gold(HeroStatRecord& hero, std::int64_t amount) {
  const std::int64_t take = std::min(amount, hero[kHeroGoldCarried]);
  std::int64_t rest = 0;
  if (__builtin_sub_overflow(amount, take, &rest)) rest = std::numeric_limits<std::int64_t>::max();
  // Only reached after the total covered the amount, so these stay in range for sane gold.
  if (__builtin_sub_overflow(hero[kHeroGoldCarried], take, &hero[kHeroGoldCarried]))
    hero[kHeroGoldCarried] = std::numeric_limits<std::int64_t>::max();
  if (__builtin_sub_overflow(hero[kHeroGoldStash], rest, &hero[kHeroGoldStash]))
    hero[kHeroGoldStash] = std::numeric_limits<std::int64_t>::min();
}

std::vector<HirelingSlot> roll_hireling_list(std::int32_t count, rules::Rng& rng) {
  std::vector<HirelingSlot> slots;
  if (count <= 0) return slots;
  slots.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) slots.push_back({i, rng.next(), 0, 0});
  const auto n = static_cast<std::uint32_t>(count);
  for (int round = 0; round < 10; ++round) {
    const std::uint32_t start = rules::reduce_draw(rng.next(), n);
    std::uint32_t j = start;
    while (slots[j].marked != 0 || slots[j].blocked != 0) {
      j = (j + 1) % n;
      if (j == start) return slots;
    }
    slots[j].marked = 1;
  }
  return slots;
}

std::optional<Hireling> roll_hireling(const ItemTables& items, bool expansion, std::int32_t act,
                                      std::int32_t difficulty, std::int32_t hero_level,
                                      const HirelingSlot& slot) {
  const std::int32_t version = expansion ? kExpansionRows : 0;
  std::vector<const HirelingRow*> candidates;
  for (const HirelingRow& row : items.hirelings) {
    if (row.version != version || row.act != wrap_add(act, 1) ||
        row.difficulty != wrap_add(difficulty, 1))
      continue;
    if (!candidates.empty() && row.level != candidates.front()->level) continue;
    candidates.push_back(&row);
  }
  if (candidates.empty()) return std::nullopt;
  rules::Rng rng(slot.seed, rules::Rng::kSeedHigh);
  const HirelingRow& row =
      *candidates[internal::draw_below(rng, static_cast<std::int64_t>(candidates.size()))];
  const auto d = static_cast<std::int32_t>(rng.next() % 5);
  std::int32_t level = wrap_sub(wrap_add(hero_level, d), 5);
  if (level <= 2) level = 2;
  const std::int32_t m = wrap_sub(level, row.level);

  Hireling h;
  h.id = row.id;
  h.level = level;
  h.life = std::max(40, wrap_add(row.life, wrap_mul(m, row.life_per_level)));
  h.strength =
      std::max(10, wrap_add(row.strength, shift_down(wrap_mul(m, row.strength_per_level), 3)));
  h.dexterity =
      std::max(10, wrap_add(row.dexterity, shift_down(wrap_mul(m, row.dexterity_per_level), 3)));
  h.price = std::max(row.gold, wrap_mul(row.gold, wrap_add(wrap_mul(m, 15), 100)) / 100);
  h.defence = std::max(0, wrap_add(row.defense, wrap_mul(m, row.defense_per_level)));
  const std::int32_t k = shift_down(wrap_mul(m, row.damage_per_level), 3);
  h.damage_min = std::max(0, wrap_add(row.damage_min, k));
  h.damage_max = std::max(1, wrap_add(row.damage_max, k));
  const std::int64_t exp =
      wrap_mul64(wrap_mul64(wrap_mul64(std::int64_t{level} + 1, row.exp_per_level), level), level);
  h.experience = exp > 0 ? static_cast<std::uint32_t>(exp) : 0;
  h.seed = slot.seed;
  h.slot_index = slot.index;
  return h;
}

HirelingStats hireling_stats(const ItemTables& items, std::int32_t id, std::uint32_t experience) {
  HirelingStats s;
  const auto is_row = [id](const HirelingRow& r) {
    return r.version == kExpansionRows && r.id == id;
  };
  const auto first = std::find_if(items.hirelings.begin(), items.hirelings.end(), is_row);
  if (first == items.hirelings.end()) return s;
  std::int32_t level = 1;
  for (std::int64_t n = 1; n <= 98; ++n) {
    if (n * n * (n + 1) * first->exp_per_level <= std::int64_t{experience})
      level = static_cast<std::int32_t>(n);
  }
  const HirelingRow* row = &*first;
  for (auto it = std::next(first); it != items.hirelings.end(); ++it) {
    if (!is_row(*it)) continue;
    if (it->level > level) break;
    row = &*it;
  }
  const std::int32_t e = wrap_sub(level, row->level);
  s.level = level;
  s.life = std::max(40, wrap_add(row->life, wrap_mul(e, row->life_per_level)));
  s.defence = std::max(0, wrap_add(row->defense, wrap_mul(e, row->defense_per_level)));
  const std::int32_t k = wrap_mul(e, row->damage_per_level) / 8;
  s.damage_min = std::max(0, wrap_add(row->damage_min, k));
  s.damage_max = std::max(1, wrap_add(row->damage_max, k));
  s.attack_rating =
      std::max(0, wrap_add(row->attack_rating, wrap_mul(e, row->attack_rating_per_level)));
  s.resistance = std::max(0, wrap_add(row->resist, wrap_mul(e, row->resist_per_level) / 4));
  s.strength = std::max(10, wrap_add(row->strength, wrap_mul(e, row->strength_per_level) / 8));
  s.dexterity = std::max(10, wrap_add(row->dexterity, wrap_mul(e, row->dexterity_per_level) / 8));
  return s;
}

std::uint32_t add_merc_experience(std::uint32_t experience, std::int64_t gain, bool full,
                                  std::int32_t level, std::int32_t max_level) {
  // gain * 86 / 256 truncated toward zero without a 64-bit overflow: both parts share the sign.
  if (!full) gain = gain / 256 * 86 + gain % 256 * 86 / 256;
  if (gain <= 0 || level >= max_level || level >= 98) return experience;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  const std::uint64_t doubled = 2 * std::min<std::uint64_t>(static_cast<std::uint64_t>(gain), kMax);
  return static_cast<std::uint32_t>(std::min(kMax, experience + doubled));
}

bool hire_hireling(const Hireling& hireling, HirelingState& state, HeroStatRecord& hero) {
  if (total_gold(hero) < hireling.price) return false;
  pay_from_gold(hero, hireling.price);
  state.dead = 0;
  state.seed = hireling.seed;
  state.experience = hireling.experience;
  state.slot_index = static_cast<std::uint16_t>(hireling.slot_index);
  state.id = static_cast<std::uint16_t>(hireling.id);
  return true;
}

std::int32_t hireling_revive_price(std::int32_t level) {
  const std::int64_t half_square = std::int64_t{level} * level / 2;
  if (half_square > 50000) return 50000;
  return static_cast<std::int32_t>(std::min<std::int64_t>(half_square * 15, 50000));
}

std::uint8_t revive_hireling(std::int32_t level, HirelingState& state, HeroStatRecord& hero) {
  if (state.seed == 0 || state.dead == 0) return kReviveNoDeadHireling;
  const std::int32_t price = hireling_revive_price(level);
  if (total_gold(hero) < price) return kReviveNotEnoughGold;
  pay_from_gold(hero, price);
  state.dead = 0;
  return kReviveDone;
}

std::int32_t hireling_name_count(const ItemTables& items, bool expansion, std::int32_t act) {
  const std::int32_t version = expansion ? kExpansionRows : 0;
  for (const HirelingRow& row : items.hirelings) {
    if (row.version == version && row.act == wrap_add(act, 1) && row.difficulty == 1)
      return row.name_count;
  }
  return 0;
}

}  // namespace krv::game
