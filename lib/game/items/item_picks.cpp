// The picks and rolls of item creation.
#include <algorithm>
#include <limits>
#include <string>

#include "game/items/internal/arith.hpp"
#include "game/items/item_roll.hpp"
#include "game/items/item_types.hpp"

namespace krv::game {

using internal::draw_below;
using internal::multiply_durability;
using internal::saturate;

namespace {

constexpr std::int32_t kRestrictedSet = 29;
constexpr std::int32_t kClassicCandidates = 511;
constexpr std::int32_t kStatSockets = 194;
constexpr std::int32_t kStatSkill = 107;
constexpr std::int32_t kStatIndestructible = 152;
constexpr std::int32_t kSkippedClassicSkill = 73;
constexpr std::int32_t kStaffModTries = 6;
constexpr std::int64_t kWideTotal = 0x7FFFFFFF;

bool rare_only_quality(std::int32_t quality) {
  return quality == kRare || quality == kCrafted || quality == 9;
}

bool named_row_eligible(const ItemRoll& roll, const NamedItemRow& row) {
  return row.enabled && row.code == roll.item.code && roll.item.item_level >= row.lvl &&
         (row.set != kRestrictedSet || roll.allow_restricted_set);
}

std::uint32_t reduce(std::uint32_t x, std::uint64_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) return x;
  return rules::reduce_draw(x, static_cast<std::uint32_t>(n));
}

}  // namespace

void ItemRoll::find_rows() {
  base = items.find_base_item(item.code);
  const auto s = items.base_item_stats.find(item.code);
  stats = s == items.base_item_stats.end() ? nullptr : &s->second;
  type_code = base == nullptr ? std::string_view() : std::string_view(base->type);
  const auto t = items.item_types.find(std::string(type_code));
  type = t == items.item_types.end() ? nullptr : &t->second;
}

std::int32_t ItemRoll::base_level() const { return stats == nullptr ? 1 : stats->level; }

std::int32_t ItemRoll::magic_level() const { return stats == nullptr ? 0 : stats->magic_lvl; }

std::int32_t ItemRoll::affix_level() const {
  return game::affix_level(item.item_level, base_level(), magic_level());
}

std::int32_t ItemRoll::item_class() const {
  if (type == nullptr) return 7;
  const std::int32_t klass = class_code_index(type->class_code);
  return klass < 0 ? 7 : klass;
}

std::int32_t ItemRoll::base_kind() const { return base == nullptr ? 0 : base->kind; }

bool ItemRoll::sockets_possible() const {
  if (stats == nullptr || !stats->hasinv) return false;
  const std::int32_t limit = type == nullptr ? 0 : type_socket_limit(*type, item.item_level);
  return std::min(limit, stats->gemsockets) > 0;
}

bool ItemRoll::type_is(std::string_view wanted) const {
  return item_is_type(items, type_code, wanted);
}

std::optional<PropertyContext> ItemRoll::context(bool superior) {
  if (stats == nullptr) return std::nullopt;
  return PropertyContext{&item, stats, base_kind(), type != nullptr && type->throwable, superior};
}

void ItemRoll::restart() { rng = rules::Rng(restart_seed); }

bool type_fits_lists(const ItemTables& items, std::string_view type,
                     const std::vector<std::string>& itypes,
                     const std::vector<std::string>& etypes) {
  const auto is = [&](const std::string& t) { return item_is_type(items, type, t); };
  return std::any_of(itypes.begin(), itypes.end(), is) &&
         std::none_of(etypes.begin(), etypes.end(), is);
}

std::int32_t affix_level(std::int32_t item_level, std::int32_t base_level,
                         std::int32_t magic_level) {
  const std::int64_t i = std::max(item_level, base_level);
  const std::int64_t b = base_level;
  std::int64_t level = 0;
  if (magic_level != 0)
    level = i + magic_level;
  else if (i < 99 - b / 2)
    level = i - b / 2;
  else
    level = 2 * i - 99;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 1, 99));
}

std::int32_t pick_named_row(ItemRoll& roll, const std::vector<NamedItemRow>& rows) {
  if (rows.empty()) return -1;
  const auto weight = [](const NamedItemRow& r) {
    return static_cast<std::uint64_t>(std::max(1, r.rarity));
  };
  std::uint64_t sum = 0;
  for (const NamedItemRow& r : rows) {
    if (named_row_eligible(roll, r)) sum += weight(r);
  }
  if (sum == 0) return -1;
  if (roll.named_row > 0 && static_cast<std::size_t>(roll.named_row) <= rows.size() &&
      named_row_eligible(roll, rows[static_cast<std::size_t>(roll.named_row) - 1]))
    return roll.named_row - 1;
  std::uint64_t t = reduce(roll.rng.next(), sum);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!named_row_eligible(roll, rows[i])) continue;
    if (t < weight(rows[i])) return static_cast<std::int32_t>(i);
    t -= weight(rows[i]);
  }
  return -1;
}

std::int32_t pick_classic_named_row(ItemRoll& roll, std::int32_t quality,
                                    const std::vector<NamedItemRow>& rows) {
  if (quality == kSetQuality) {
    const std::int32_t row = pick_classic_set_row(roll);
    if (row >= 0) roll.item.identified = false;
    return row;
  }
  if (durability_applies(roll))
    multiply_durability(roll.item.durability, roll.item.max_durability, 5);
  const bool quest = roll.stats != nullptr && roll.stats->quest;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const NamedItemRow& r = rows[i];
    if (!r.enabled || r.version >= 100 || r.code != roll.item.code) continue;
    const bool made =
        roll.uniques_made != nullptr && i < roll.uniques_made->size() && (*roll.uniques_made)[i];
    if (!made || quest) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t pick_classic_set_row(ItemRoll& roll) {
  const std::uint32_t low = roll.rng.low;
  multiply_durability(roll.item.durability, roll.item.max_durability, 2);
  const auto& sets = roll.items.sets;
  std::uint32_t n = 0;
  while (n < sets.size() && sets[n].version <= 99) ++n;
  std::int32_t result = -1;
  if (n >= 1) {
    const std::uint32_t d = rules::reduce_draw(roll.rng.next(), n);
    // The first row of each set for the code, found in one walk.
    std::vector<std::int32_t> first(n, -1);
    const auto& rows = roll.items.set_items;
    for (std::size_t i = rows.size(); i-- > 0;) {
      const NamedItemRow& r = rows[i];
      if (r.set >= 0 && static_cast<std::uint32_t>(r.set) < n && r.set_position >= 0 &&
          r.code == roll.item.code)
        first[static_cast<std::size_t>(r.set)] = static_cast<std::int32_t>(i);
    }
    // A later set that has one replaces an earlier one.
    for (std::uint32_t j = 0; j < n; ++j) {
      const std::int32_t found = first[(d + j) % n];
      if (found >= 0) result = found;
    }
  }
  if (result < 0) roll.rng = rules::Rng(low);
  return result;
}

std::int32_t pick_affix(ItemRoll& roll, const std::vector<AffixRow>& table, bool forced,
                        std::int32_t forced_id) {
  const std::uint32_t gate = roll.rng.next();
  if ((gate & 1) == 0 && !forced) return 0;
  const std::int32_t level = roll.affix_level();
  const std::int32_t klass = roll.item_class();
  const bool sockets = roll.sockets_possible();
  const bool by_level = roll.magic_level() != 0;
  struct Candidate {
    std::int32_t id;
    std::int64_t weight;
  };
  std::vector<Candidate> candidates;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const AffixRow& r = table[i];
    const auto id = static_cast<std::int32_t>(i);
    const bool is_forced = forced_id > 0 && forced_id == id;
    if (!r.spawnable || r.frequency <= 0) continue;
    if (!is_forced && (r.level > level || (r.max_level > 0 && r.max_level < level))) continue;
    if (!r.rare && rare_only_quality(roll.item.quality)) continue;
    if (r.class_index >= 0 && r.class_index <= 6 && klass <= 6 && klass != r.class_index) continue;
    if (!type_fits_lists(roll.items, roll.type_code, r.itypes, r.etypes)) continue;
    if (std::find(roll.groups.begin(), roll.groups.end(), r.group) != roll.groups.end()) continue;
    if (!sockets && is_socket_affix(roll.items, r)) continue;
    if (is_forced) {
      roll.groups.push_back(r.group);
      return id;
    }
    const std::int64_t w = by_level ? std::int64_t{r.frequency} * r.level : r.frequency;
    candidates.push_back({id, w});
    total += w;
  }
  if (candidates.empty()) return 0;
  std::int64_t pick = 0;
  if (total >= 0 && total < kWideTotal)
    pick = rules::reduce_draw(roll.rng.next(), static_cast<std::uint32_t>(total + 1));
  std::int32_t result = candidates.back().id;
  for (const Candidate& c : candidates) {
    pick -= c.weight;
    if (pick < 0) {
      result = c.id;
      break;
    }
  }
  roll.groups.push_back(table[static_cast<std::size_t>(result)].group);
  return result;
}

std::int32_t pick_classic_affix(ItemRoll& roll, const std::vector<AffixRow>& table, bool forced) {
  const std::uint32_t gate = roll.rng.next();
  if ((gate & 1) == 0 && !forced) return 0;
  if ((roll.stats != nullptr && roll.stats->stackable) ||
      (roll.type != nullptr && roll.type->throwable))
    return 0;
  const std::int32_t top = std::min(roll.item.item_level + 2, 99);
  const bool sockets = roll.sockets_possible();
  std::vector<std::int32_t> candidates;
  for (std::size_t i = 0; i < table.size() && candidates.size() < kClassicCandidates; ++i) {
    const AffixRow& r = table[i];
    if (!r.spawnable || r.version >= 100 || r.level > top) continue;
    if (!type_fits_lists(roll.items, roll.type_code, r.itypes, r.etypes)) continue;
    if (!sockets && is_socket_affix(roll.items, r)) continue;
    candidates.push_back(static_cast<std::int32_t>(i));
  }
  if (candidates.empty()) return 0;
  const auto n = static_cast<std::uint32_t>(candidates.size());
  return candidates[rules::reduce_draw(roll.rng.next(), n)];
}

std::int32_t add_affix_without_base(ItemRoll& roll, bool prefix) {
  const auto& table = prefix ? roll.items.magic_prefixes : roll.items.magic_suffixes;
  const std::int32_t r =
      pick_affix_row(roll.items, table, roll.type_code, roll.affix_level(),
                     roll.item.quality == kRare, roll.groups, roll.rng, roll.magic_level() != 0);
  if (r < 1) return 0;
  roll.groups.push_back(table[static_cast<std::size_t>(r)].group);
  apply_affix(roll, table, r);
  return r;
}

std::int32_t pick_affix_row(const ItemTables& items, const std::vector<AffixRow>& table,
                            std::string_view type, std::int32_t affix_level, bool rare_only,
                            std::vector<std::int32_t>& groups, rules::Rng& rng, bool by_level) {
  struct Candidate {
    std::int32_t id;
    std::int64_t weight;
  };
  std::vector<Candidate> candidates;
  std::int64_t total = 0;
  for (std::size_t i = 1; i < table.size(); ++i) {
    const AffixRow& r = table[i];
    if (!r.spawnable || r.frequency <= 0 || r.level > affix_level) continue;
    if (r.max_level > 0 && r.max_level < affix_level) continue;
    if (rare_only && !r.rare) continue;
    if (std::find(groups.begin(), groups.end(), r.group) != groups.end()) continue;
    if (!type_fits_lists(items, type, r.itypes, r.etypes)) continue;
    const std::int64_t w = by_level ? std::int64_t{r.level} * r.frequency : r.frequency;
    candidates.push_back({static_cast<std::int32_t>(i), w});
    total += w;
  }
  if (candidates.empty()) return 0;
  std::int64_t d = total > 0 ? draw_below(rng, total) : 0;
  for (const Candidate& c : candidates) {
    if (d < c.weight) return c.id;
    d -= c.weight;
  }
  return candidates.back().id;
}

void apply_affix(ItemRoll& roll, const std::vector<AffixRow>& table, std::int32_t id) {
  if (id < 0 || static_cast<std::size_t>(id) >= table.size()) return;
  const std::optional<PropertyContext> context = roll.context();
  for (const ItemMod& mod : table[static_cast<std::size_t>(id)].mods)
    apply_property(roll.items, mod, roll.item.stats, roll.rng, context ? &*context : nullptr);
}

bool is_socket_affix(const ItemTables& items, const AffixRow& row) {
  if (row.mods.empty()) return false;
  const auto p = items.properties.find(to_lower_copy(row.mods.front().code));
  return p != items.properties.end() && !p->second.empty() &&
         p->second.front().stat == kStatSockets;
}

std::int32_t pick_rare_name(ItemRoll& roll, const std::vector<RareAffixRow>& rows,
                            std::int32_t offset) {
  std::vector<std::int32_t> candidates;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (type_fits_lists(roll.items, roll.type_code, rows[i].itypes, rows[i].etypes))
      candidates.push_back(static_cast<std::int32_t>(i));
  }
  if (candidates.empty()) return 0;
  const auto n = static_cast<std::uint32_t>(candidates.size());
  return internal::wrap_add(offset, candidates[rules::reduce_draw(roll.rng.next(), n)] + 1);
}

bool superior_row_applies(const ItemTables& items, const QualityItemsRow& row,
                          std::string_view type) {
  enum { kArmor, kWeapon, kShield, kScepter, kWand, kStaff, kBow, kBoots, kGloves, kBelt };
  const auto& a = row.allowed;
  const auto any_of = [&](std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), type) != codes.end();
  };
  if (a[kWeapon] && item_is_type(items, type, "weap") &&
      !any_of({"staf", "bow", "xbow", "scep", "wand"}))
    return true;
  if (a[kArmor] && item_is_type(items, type, "armo") && !any_of({"shie", "boot", "glov", "belt"}))
    return true;
  return (type == "shie" && a[kShield]) || (type == "scep" && a[kScepter]) ||
         (type == "wand" && a[kWand]) || (type == "staf" && a[kStaff]) ||
         ((type == "bow" || type == "xbow") && a[kBow]) || (type == "boot" && a[kBoots]) ||
         (type == "glov" && a[kGloves]) || (type == "belt" && a[kBelt]);
}

bool durability_applies(const ItemRoll& roll) {
  return roll.stats != nullptr && !roll.stats->nodurability && roll.stats->durability >= 1 &&
         roll.item.max_durability >= 1 && stat_sum(roll.item.stats, kStatIndestructible) <= 0;
}

std::optional<std::int32_t> pick_automagic(ItemRoll& roll) {
  const std::int32_t level = roll.affix_level();
  const bool by_level = roll.magic_level() != 0;
  const std::int32_t group = roll.stats == nullptr ? 0 : roll.stats->auto_prefix;
  struct Candidate {
    std::int32_t id;
    std::int64_t weight;
  };
  std::vector<Candidate> candidates;
  std::int64_t total = 0;
  const auto& table = roll.items.auto_magic;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const AffixRow& r = table[i];
    if (!r.spawnable || r.frequency <= 0 || r.group != group || r.level > level) continue;
    if (r.max_level >= 1 && r.max_level < level) continue;
    if (!r.rare && rare_only_quality(roll.item.quality)) continue;
    if (!type_fits_lists(roll.items, roll.type_code, r.itypes, r.etypes)) continue;
    const std::int64_t w = by_level ? std::int64_t{r.frequency} * r.level : r.frequency;
    candidates.push_back({static_cast<std::int32_t>(i), w});
    total += w;
  }
  if (candidates.empty()) return std::nullopt;
  std::int64_t d = draw_below(roll.rng, total + 1);
  for (const Candidate& c : candidates) {
    d -= c.weight;
    if (d < 0) return c.id;
  }
  return candidates.back().id;
}

void roll_staff_mods(ItemRoll& roll) {
  if (roll.type == nullptr || roll.type->staff_mods < 0 || roll.type->staff_mods > 6) return;
  rules::Rng& rng = roll.rng;
  const std::uint32_t p = rng.next() % 100;
  const std::int32_t count = p <= 30 ? 0 : p <= 70 ? 1 : p <= 90 ? 2 : 3;
  const std::int32_t level = roll.item.item_level;
  std::int32_t e = level < 12 ? 1 : 2;
  if (!roll.classic && level >= 37)
    e = 5;
  else if (level > 24)
    e = 4;
  else if (level > 18)
    e = 3;
  const std::int32_t first =
      roll.items.first_class_skill[static_cast<std::size_t>(roll.type->staff_mods)];
  const bool low = roll.item.quality == kLowQuality;
  std::vector<std::int32_t> taken;
  const auto is_taken = [&](std::int32_t t) {
    return std::find(taken.begin(), taken.end(), t) != taken.end();
  };
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint32_t o = rng.next() % 100;
    std::int32_t skill = 0;
    std::int32_t skill_level = 1;
    if (roll.classic) {
      const std::int32_t g = o <= 10 ? e - 2 : o <= 30 ? e - 1 : o <= 80 ? e : e + 1;
      do {
        skill = internal::wrap_add(
            first, static_cast<std::int32_t>(rng.next() % 5) + std::max(1, g) * 5 - 5);
      } while (skill == kSkippedClassicSkill || is_taken(skill));
    } else {
      std::int32_t h = o <= 10 ? e - 2 : o <= 30 ? e - 1 : o > 80 ? e + 1 : e;
      h = std::max(1, h);
      if (low) h = std::min(h, 4);
      for (std::int32_t attempt = 0; attempt < kStaffModTries; ++attempt) {
        skill = internal::wrap_add(first, static_cast<std::int32_t>(rng.next() % 5) + h * 5 - 5);
        const bool known =
            skill >= 0 && static_cast<std::size_t>(skill) < roll.items.skill_itype.size();
        if (known) {
          const std::string& wanted = roll.items.skill_itype[static_cast<std::size_t>(skill)];
          if (!wanted.empty() && !roll.type_is(wanted)) continue;
        }
        if (is_taken(skill)) continue;
        break;
      }
    }
    if (!(low && !roll.classic)) {
      const std::uint32_t a = rng.next() % 100;
      skill_level = a < 60 ? 1 : a < 90 ? 2 : 3;
    }
    taken.push_back(skill);
    auto& stats = roll.item.stats;
    const auto existing = std::find_if(stats.begin(), stats.end(), [&](const StatEntry& s) {
      return s.stat == kStatSkill && s.param == skill;
    });
    if (existing != stats.end())
      existing->value = skill_level;
    else
      stats.push_back({kStatSkill, skill, skill_level});
  }
}

void roll_sockets(ItemRoll& roll) {
  const std::int32_t quality = roll.item.quality;
  if (quality != kNormal && quality != kSuperior) return;
  if (roll.stats == nullptr || !roll.stats->hasinv || roll.stats->stackable) return;
  if (roll.type == nullptr || roll.base == nullptr) return;
  std::int32_t m =
      std::min(type_socket_limit(*roll.type, roll.item.item_level), roll.stats->gemsockets);
  static constexpr std::int32_t kCaps[3] = {3, 4, 6};
  m = std::min(m, kCaps[std::clamp(roll.difficulty, 0, 2)]);
  if (m < 1) return;
  if (roll.classic && roll.type_is("tors")) return;
  const std::uint32_t x = roll.rng.next();
  if ((roll.flags & kCreateNoSockets) != 0 ||
      (x % 100 > 32 && (roll.flags & kCreateSurelySockets) == 0))
    return;
  std::int64_t count = 0;
  if (roll.classic)
    count = std::min(m, roll.type_is("helm") ? 2 : 3);
  else
    count = roll.restart_seed % static_cast<std::uint32_t>(m) + 1;
  const std::int64_t cells = std::int64_t{roll.base->invwidth} * roll.base->invheight;
  roll.item.socketed = true;
  roll.item.sockets = saturate(std::min({count, cells, std::int64_t{6}}));
}

}  // namespace krv::game
