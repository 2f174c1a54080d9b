#include "game/items/property_lines.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "game/data/string_table.hpp"
#include "game/data/utilities.hpp"
#include "game/items/internal/arith.hpp"
#include "game/items/internal/key_text.hpp"
#include "game/items/item_queries.hpp"

namespace krv::game {

namespace internal {

std::string key_text(const GameData& game, std::string_view key) {
  if (key.empty()) return {};
  return display_text(game, key);
}

std::string trimmed_key_text(const GameData& game, std::string_view key) {
  std::string text = key_text(game, key);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace internal

namespace {

using internal::saturate;
using internal::trimmed_key_text;

constexpr std::int32_t kStatMaxDamagePercent = 17;
constexpr std::int32_t kStatMinDamagePercent = 18;
constexpr std::int32_t kStatMinDamage = 21;
constexpr std::int32_t kStatMaxDamage = 22;
constexpr std::int32_t kStatColdMin = 54;
constexpr std::int32_t kStatColdLength = 56;
constexpr std::int32_t kEnhancedDamagePriority = 130;
constexpr std::uint32_t kUnknownSkillName = 5382;
constexpr std::int32_t kClassCount = 7;
// Shifts at or past the width of the 32-bit original read as the widest shift of the wide form.
constexpr std::int64_t kWidestShift = 63;

struct DamagePairRow {
  std::int32_t min_stat;
  std::int32_t max_stat;
  std::string_view range_key;
  std::string_view single_key;
  std::int32_t priority;
  std::int32_t length_stat;  // -1 none
};

constexpr std::array<DamagePairRow, 6> kDamagePairs = {{
    {21, 22, "strModMinDamageRange", "", 127, -1},
    {48, 49, "strModFireDamageRange", "strModFireDamage", 102, -1},
    {50, 51, "strModLightningDamageRange", "strModLightningDamage", 99, -1},
    {52, 53, "strModMagicDamageRange", "strModMagicDamage", 104, -1},
    {54, 55, "strModColdDamageRange", "strModColdDamage", 96, -1},
    {57, 58, "strModPoisonDamageRange", "strModPoisonDamage", 92, 59},
}};

const StatDesc* desc_of(const GameData& game, std::int32_t stat) {
  if (stat < 0 || static_cast<std::size_t>(stat) >= game.stat_descs.size()) return nullptr;
  return &game.stat_descs[static_cast<std::size_t>(stat)];
}

std::vector<StatEntry> merged(const std::vector<StatEntry>& stats) {
  std::vector<StatEntry> out;
  out.reserve(stats.size());
  for (const StatEntry& e : stats) {
    auto same = e.stat == kStatCharges
                    ? out.end()
                    : std::find_if(out.begin(), out.end(), [&](const StatEntry& o) {
                        return o.stat == e.stat && o.param == e.param;
                      });
    if (same == out.end()) {
      out.push_back(e);
    } else {
      same->value = internal::wrap_add(same->value, e.value);
    }
  }
  return out;
}

// The value of the first entry of the stat; absent when the list has none.
std::optional<std::int32_t> value_of(const std::vector<StatEntry>& stats, std::int32_t stat) {
  for (const StatEntry& e : stats) {
    if (e.stat == stat) return e.value;
  }
  return std::nullopt;
}

std::string number(std::int64_t v) { return std::to_string(v); }

std::string signed_number(std::int64_t v) { return fill_template("%+d", {v}); }

std::string signed_percent(std::int64_t v) { return fill_template("%+d%%", {v}); }

// The number before or after the text, or the text alone, as descval or dgrpval places it.
std::string placed(std::int32_t place, const std::string& text, const std::string& value) {
  if (place == 0) return text;
  if (place == 2) return text + " " + value;
  return value + " " + text;
}

class LineMaker {
 public:
  LineMaker(const GameData& game, std::int32_t level) : game_(game), level_(level) {}

  std::string skill_name(std::int64_t skill) const {
    if (skill >= 0 && static_cast<std::uint64_t>(skill) < game_.skill_name_keys.size()) {
      const std::string& key = game_.skill_name_keys[static_cast<std::size_t>(skill)];
      if (!key.empty()) return trimmed_key_text(game_, key);
    }
    return string_by_id(game_, kUnknownSkillName);
  }

  std::int32_t skill_class(std::int64_t skill) const {
    if (skill < 0 || static_cast<std::uint64_t>(skill) >= game_.skill_class.size()) return -1;
    return game_.skill_class[static_cast<std::size_t>(skill)];
  }

  const ClassSkillTabKeys* class_keys(std::int64_t class_index) const {
    if (class_index < 0 || class_index >= kClassCount) return nullptr;
    return &game_.class_skill_tab_keys[static_cast<std::size_t>(class_index)];
  }

  std::string group_text(const StatDesc& row, std::int32_t v) const {
    const std::string t = trimmed_key_text(game_, v < 0 ? row.dgrpstrneg : row.dgrpstrpos);
    switch (row.dgrpfunc) {
      case 1:
      case 6:
      case 12:
        return placed_group(row, t, signed_number(v));
      case 3:
      case 9:
        return placed_group(row, t, number(v));
      case 4:
      case 8:
        return placed_group(row, t, signed_percent(v));
      default:
        return fill_template(t, {std::int64_t{v}});
    }
  }

  std::string single_text(const StatDesc& row, const StatEntry& entry) const {
    std::int64_t v = entry.value;
    if (row.op >= 2 && row.op <= 5 && row.op_param > 0) {
      const std::int64_t shift = row.op_param >= 32 ? kWidestShift : row.op_param;
      v = saturate((v * level_) >> shift);
    }
    const std::string t = trimmed_key_text(game_, v < 0 ? row.descstrneg : row.descstrpos);
    const std::string t2 = trimmed_key_text(game_, row.descstr2);
    const std::int64_t p = entry.param;
    const auto place = [&](const std::string& value) { return placed(row.descval, t, value); };
    const auto tail = [&](std::string text) {
      if (!t2.empty()) text += " " + t2;
      return text;
    };
    switch (row.descfunc) {
      case 1:
      case 12:
        return place(signed_number(v));
      case 2:
        return place(number(v) + "%");
      case 3:
        return place(number(v));
      case 4:
        return place(signed_percent(v));
      case 5:
        return place(number(v * 100 / 128) + "%");
      case 6:
        return tail(place(signed_number(v)));
      case 7:
        return tail(place(number(v) + "%"));
      case 8:
        return tail(place(signed_percent(v)));
      case 9:
        return tail(place(number(v)));
      case 10:
        return tail(place(number(v * 100 / 128) + "%"));
      case 11:
        return fill_template(t, {std::int64_t{1}, v == 0 ? std::int64_t{0} : 100 / v});
      case 13: {
        const ClassSkillTabKeys* keys = class_keys(p);
        return signed_number(v) + " " +
               (keys != nullptr ? trimmed_key_text(game_, keys->all_skills) : std::string());
      }
      case 14: {
        if (p < 0 || p > 55 || p % 8 > 2) return {};
        const ClassSkillTabKeys& keys = *class_keys(p / 8);
        return fill_template(
                   trimmed_key_text(game_, keys.skill_tab[static_cast<std::size_t>(p % 8)]), {v}) +
               " " + trimmed_key_text(game_, keys.class_only);
      }
      case 15:
        return fill_template(t, {v, p & 63, skill_name(p >> 6)});
      case 16:
        return fill_template(t, {v, skill_name(p)});
      case 19:
        return fill_template(t, {v});
      case 20:
        return place(number(-v) + "%");
      case 21:
        return place(number(-v));
      case 23: {
        if (p < 0 || static_cast<std::uint64_t>(p) >= game_.monster_looks.size()) return {};
        return place(number(v) + "%") + " " + game_.monster_looks[static_cast<std::size_t>(p)].name;
      }
      case 24:
        return "Level " + number(p & 63) + " " + skill_name(p >> 6) + " " +
               fill_template(t, {v & 0xFF, v >> 8});
      case 27: {
        std::string text = signed_number(v) + " to " + skill_name(p);
        if (const ClassSkillTabKeys* keys = class_keys(skill_class(p)))
          text += " " + trimmed_key_text(game_, keys->class_only);
        return text;
      }
      case 28:
        return signed_number(v) + " to " + skill_name(p);
      default:
        return {};
    }
  }

 private:
  static std::string placed_group(const StatDesc& row, const std::string& t, const std::string& n) {
    return row.dgrpval == 2 ? t + " " + n : n + " " + t;
  }

  const GameData& game_;
  std::int64_t level_;
};

}  // namespace

std::string fill_template(std::string_view text, const std::vector<TemplateArg>& args) {
  std::string out;
  out.reserve(text.size());
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '%' || i + 1 == text.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (text[i + 1] == '%') {
      out.push_back('%');
      i += 2;
      continue;
    }
    std::size_t j = i + 1;
    const bool plus = text[j] == '+';
    if (plus) ++j;
    if (j < text.size() && (text[j] == 'd' || text[j] == 'i' || text[j] == 's')) {
      if (next < args.size()) {
        const TemplateArg& arg = args[next++];
        if (const auto* n = std::get_if<std::int64_t>(&arg)) {
          if (plus && *n >= 0) out.push_back('+');
          out += std::to_string(*n);
        } else {
          out += std::get<std::string>(arg);
        }
      }
      i = j + 1;
      continue;
    }
    out.push_back('%');
    ++i;
  }
  return out;
}

std::vector<std::string> property_lines(const GameData& game, std::vector<StatEntry> stats,
                                        std::int32_t level) {
  const std::vector<StatEntry> list = merged(stats);
  const LineMaker maker(game, level);
  std::vector<PropertyLine> lines;
  std::set<std::int32_t> handled;

  for (std::size_t i = 0; i < kDamagePairs.size(); ++i) {
    const DamagePairRow& pair = kDamagePairs[i];
    const auto min = value_of(list, pair.min_stat);
    const auto max = value_of(list, pair.max_stat);
    if (min && max) {
      std::int64_t lo = *min;
      std::int64_t hi = *max;
      std::optional<std::int64_t> seconds;
      if (pair.length_stat >= 0) {
        handled.insert(pair.length_stat);
        const std::int64_t length = value_of(list, pair.length_stat).value_or(0);
        lo = saturate(lo * length / 256);
        hi = saturate(hi * length / 256);
        seconds = length / 25;
      }
      std::string text;
      if (lo == hi && !pair.single_key.empty()) {
        std::vector<TemplateArg> args = {lo};
        if (seconds) args.emplace_back(*seconds);
        text = fill_template(trimmed_key_text(game, pair.single_key), args);
      } else {
        std::vector<TemplateArg> args = {lo, hi};
        if (seconds) args.emplace_back(*seconds);
        text = fill_template(trimmed_key_text(game, pair.range_key), args);
      }
      lines.push_back({pair.priority, std::move(text)});
      handled.insert(pair.min_stat);
      handled.insert(pair.max_stat);
    }
    if (i == 0) {
      // The one-hand pair also stands for the two-hand and throw pairs.
      if (value_of(list, kStatMinDamage)) handled.insert({23, 159});
      if (value_of(list, kStatMaxDamage)) handled.insert({24, 160});
    }
    if (pair.min_stat == kStatColdMin && handled.contains(kStatColdMin))
      handled.insert(kStatColdLength);
  }

  const auto max_percent = value_of(list, kStatMaxDamagePercent);
  const auto min_percent = value_of(list, kStatMinDamagePercent);
  if (max_percent && min_percent && *max_percent == *min_percent) {
    // "+" even before a negative value, as the game writes it.
    lines.push_back({kEnhancedDamagePriority, "+" + number(*max_percent) + "% " +
                                                  trimmed_key_text(game, "strModEnhancedDamage")});
    handled.insert({kStatMaxDamagePercent, kStatMinDamagePercent});
  }

  // Groups in the order of their lowest stat id: the ids are walked upwards.
  std::map<std::int32_t, std::size_t> group_index;
  std::vector<std::vector<std::int32_t>> groups;
  for (std::size_t id = 0; id < game.stat_descs.size(); ++id) {
    const std::int32_t dgrp = game.stat_descs[id].dgrp;
    if (dgrp == 0) continue;
    const auto [it, added] = group_index.try_emplace(dgrp, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(static_cast<std::int32_t>(id));
  }
  for (const std::vector<std::int32_t>& group : groups) {
    const auto first = value_of(list, group.front());
    if (!first) continue;
    const bool same = std::all_of(group.begin(), group.end(), [&](std::int32_t stat) {
      const auto v = value_of(list, stat);
      return v && *v == *first;
    });
    if (!same) continue;
    const StatDesc& row = *desc_of(game, group.front());
    lines.push_back({row.descpriority, maker.group_text(row, *first)});
    handled.insert(group.begin(), group.end());
  }

  for (const StatEntry& entry : list) {
    if (handled.contains(entry.stat)) continue;
    const StatDesc* row = desc_of(game, entry.stat);
    if (row == nullptr || row->descfunc == 0) continue;
    std::string text = maker.single_text(*row, entry);
    if (!text.empty()) lines.push_back({row->descpriority, std::move(text)});
  }

  std::stable_sort(lines.begin(), lines.end(), [](const PropertyLine& a, const PropertyLine& b) {
    return a.priority > b.priority;
  });
  std::vector<std::string> texts;
  texts.reserve(lines.size());
  for (PropertyLine& line : lines) texts.push_back(std::move(line.text));
  return texts;
}

}  // namespace krv::game
