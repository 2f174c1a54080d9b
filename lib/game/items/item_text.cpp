#include "game/items/item_text.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "game/data/calc.hpp"
#include "game/data/records.hpp"
#include "game/data/skill_values.hpp"
#include "game/data/string_table.hpp"
#include "game/data/weapon_damage.hpp"
#include "game/items/durability.hpp"
#include "game/items/equipment.hpp"
#include "game/items/equipment_totals.hpp"
#include "game/items/internal/arith.hpp"
#include "game/items/internal/key_text.hpp"
#include "game/items/item_queries.hpp"
#include "game/items/item_requirements.hpp"
#include "game/items/properties.hpp"
#include "game/items/property_lines.hpp"

namespace krv::game {

namespace {

using internal::key_text;
using internal::saturate;

constexpr std::int32_t kNoClass = -1;
constexpr std::int32_t kSkillBlockBonus = 117;
constexpr std::int32_t kRunewordFixedId = 2718;
constexpr std::int32_t kRunewordFixedName = 21;
constexpr std::int32_t kRunewordNameOffset = 27;
constexpr std::int32_t kBlockCap = 75;
constexpr std::int32_t kWorn = 1;
constexpr std::int32_t kPoison = 3;

constexpr std::array<std::string_view, 11> kRuneCodes = {"ceh", "bet", "tes", "fed", "toa", "dhn",
                                                         "bey", "mbr", "pk1", "pk2", "pk3"};
constexpr std::array<std::string_view, 4> kLowQualityWords = {"Crude", "Cracked", "Damaged",
                                                              "Low Quality"};

struct WeaponClassName {
  std::string_view type;
  std::uint32_t string;
};
constexpr std::array<WeaponClassName, 15> kWeaponClassNames = {{{"staf", 4085},
                                                                {"axe", 4078},
                                                                {"swor", 4079},
                                                                {"knif", 4080},
                                                                {"tpot", 4081},
                                                                {"jave", 4082},
                                                                {"spea", 4083},
                                                                {"bow", 4084},
                                                                {"pole", 4086},
                                                                {"xbow", 4087},
                                                                {"h2h", 21258},
                                                                {"h2h2", 21258},
                                                                {"orb", 4085},
                                                                {"wand", 4085},
                                                                {"blun", 4077}}};

// Speed categories for attack lengths 10 to 27 by column.
constexpr std::array<std::array<std::uint8_t, 5>, 18> kSpeedCategories = {{
    {1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1},
    {1, 1, 2, 1, 1},
    {2, 1, 2, 2, 1},
    {2, 1, 2, 2, 2},
    {2, 2, 3, 2, 2},
    {3, 2, 3, 3, 2},
    {3, 2, 3, 3, 3},
    {3, 2, 4, 3, 3},
    {4, 3, 4, 4, 3},
    {4, 3, 4, 4, 4},
    {4, 3, 5, 4, 4},
    {5, 4, 5, 5, 4},
    {5, 4, 5, 5, 5},
    {5, 4, 5, 5, 5},
    {5, 5, 5, 5, 5},
    {5, 5, 5, 5, 5},
}};

// The key text of an entry of a name list; empty outside the list.
std::string listed_name(const GameData& game, const std::vector<std::string>& names,
                        std::int64_t index) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= names.size()) return {};
  return key_text(game, names[static_cast<std::size_t>(index)]);
}

std::string joined(std::string a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  a += ' ';
  a += b;
  return a;
}

ItemLine line(std::string text, TextColour colour) { return {std::move(text), text_rgb(colour)}; }

ItemLine value_line(std::string label, const std::string& value, bool highlight) {
  ItemLine out = line(std::move(label), TextColour::kWhite);
  if (highlight) {
    out.split = static_cast<std::int64_t>(out.text.size());
    out.second_colour = text_rgb(TextColour::kBlue);
  }
  out.text += value;
  return out;
}

ItemLine requirement_line(std::string text, bool met) {
  return line(std::move(text), met ? TextColour::kWhite : TextColour::kRed);
}

std::string number(std::int64_t v) { return std::to_string(v); }

// Steps 1 to 7: the name lines.
std::vector<ItemLine> name_lines(const GameData& game, const Item& item, const BaseItem* base) {
  const ItemTables& tables = game.items;
  const std::string base_name =
      key_text(game, base != nullptr && !base->namestr.empty() ? std::string_view(base->namestr)
                                                               : std::string_view(item.code));
  std::vector<ItemLine> lines;
  const auto name_pair = [&](std::string name, TextColour colour) {
    if (!name.empty()) lines.push_back(line(std::move(name), colour));
    lines.push_back(line(base_name, colour));
  };
  if (item.runeword) {
    const std::int64_t index = item.runeword_id == kRunewordFixedId
                                   ? kRunewordFixedName
                                   : std::int64_t{item.runeword_id} - kRunewordNameOffset;
    lines.push_back(line(listed_name(game, game.runeword_names, index), TextColour::kGold));
    lines.push_back(line(base_name, TextColour::kGrey));
  } else {
    switch (item.quality) {
      case kLowQuality: {
        const auto kind = static_cast<std::uint32_t>(item.quality_row);
        const std::string word =
            kind < kLowQualityWords.size() ? key_text(game, kLowQualityWords[kind]) : std::string();
        lines.push_back(line(joined(word, base_name), TextColour::kWhite));
        break;
      }
      case kSuperior:
        lines.push_back(line(joined(key_text(game, "Hiquality"), base_name), TextColour::kWhite));
        break;
      case kMagic:
        lines.push_back(
            line(joined(joined(listed_name(game, game.magic_prefix_names, item.prefix), base_name),
                        listed_name(game, game.magic_suffix_names, item.suffix)),
                 TextColour::kBlue));
        break;
      case kSetQuality:
        name_pair(listed_name(game, game.set_item_names, item.set_row), TextColour::kGreen);
        break;
      case kUnique:
        name_pair(listed_name(game, game.unique_item_names, item.unique_row), TextColour::kGold);
        break;
      case kRare:
      case kCrafted: {
        // Prefix name ids follow every suffix name id, as creation numbers them.
        const std::int64_t prefix =
            std::int64_t{item.rare_prefix_name} - (std::int64_t{tables.rare_suffix_count} + 1);
        const std::string name = joined(
            listed_name(game, game.rare_prefix_names, prefix),
            listed_name(game, game.rare_suffix_names, std::int64_t{item.rare_suffix_name} - 1));
        name_pair(name, item.quality == kRare ? TextColour::kYellow : TextColour::kOrange);
        break;
      }
      default:
        lines.push_back(line(
            base_name, item.ethereal || item.socketed ? TextColour::kGrey : TextColour::kWhite));
        break;
    }
  }

  const bool rune =
      std::find(kRuneCodes.begin(), kRuneCodes.end(), item.code) != kRuneCodes.end() ||
      (base != nullptr && item_is_type(tables, base->type, "rune"));
  if (rune) {
    for (ItemLine& l : lines) l.colour = text_rgb(TextColour::kOrange);
  }
  if (!item.identified && item.quality >= kMagic && !item.runeword) {
    const TextRgb colour = lines.front().colour;
    lines = {ItemLine{base_name, colour}};
  }
  if (item.personalized && !item.owner_name.empty())
    lines.front().text = item.owner_name + "'s " + lines.front().text;

  std::vector<ItemLine> out;
  out.reserve(lines.size());
  for (ItemLine& l : lines) {
    if (l.text.find('\n') == std::string::npos) {
      out.push_back(std::move(l));
      continue;
    }
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = l.text.find('\n', from)) != std::string::npos; from = at + 1)
      pieces.push_back(l.text.substr(from, at - from));
    pieces.push_back(l.text.substr(from));
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) out.push_back({*it, l.colour});
  }
  return out;
}

// The body lines of an item whose base item is known.
class BodyLines {
 public:
  BodyLines(const GameData& game, const Item& item, const BaseItem& base, std::int32_t level,
            const std::optional<ItemViewer>& viewer, std::span<const Item> worn)
      : game_(game), tables_(game.items), item_(item), base_(base), viewer_(viewer), worn_(worn) {
    combined_ = item.stats;
    for (const Item& filler : item.socketed_items) {
      const std::vector<StatEntry> more = socketed_item_stats(tables_, item, filler);
      combined_.insert(combined_.end(), more.begin(), more.end());
    }
    if (const BaseItemStats* stats = find_base_stats(tables_, item.code)) stats_ = *stats;
    if (const auto it = game.base_item_descs.find(item.code); it != game.base_item_descs.end())
      extras_ = it->second;
    weapon_ = is_type("weap");
    armour_ = is_type("armo");
    if (viewer && viewer->class_index >= 0 && viewer->class_index <= 6)
      class_index_ = viewer->class_index;
    level_ = viewer ? viewer->level : level;
    const auto type = tables_.item_types.find(base.type);
    throwable_ = type != tables_.item_types.end() && type->second.throwable;
    separator_ = " " + string_by_id(game, 3464) + " ";
    unidentified_ = !item.identified && item.quality >= kMagic && !item.runeword;
  }

  void add_all(std::vector<ItemLine>& out) {
    out_ = &out;
    rune_letters();
    defence();
    block();
    smite_and_kick();
    damage();
    quantity_or_use();
    if (is_type("char")) add(line(text(20438), TextColour::kWhite));
    socket_filler();
    durability();
    class_restriction();
    requirements();
    level_requirement();
    attack_speed();
    properties();
    ethereal_and_sockets();
    set_lines();
  }

 private:
  bool is_type(std::string_view wanted) const { return item_is_type(tables_, base_.type, wanted); }
  std::string text(std::uint32_t id) const { return string_by_id(game_, id); }
  void add(ItemLine l) { out_->push_back(std::move(l)); }

  // Sums and per-level values are held to 32 bits, so every product of two fits in 64.
  std::int64_t sum(std::int32_t stat) const {
    std::int64_t total = 0;
    for (const StatEntry& e : combined_) {
      if (e.stat == stat) total = saturate(total + e.value);
    }
    return total;
  }
  bool has(std::int32_t stat) const {
    return std::any_of(combined_.begin(), combined_.end(),
                       [&](const StatEntry& e) { return e.stat == stat && e.value != 0; });
  }
  std::int64_t per_level(std::int32_t stat) const { return saturate(sum(stat) * level_ / 8); }

  const rules::Skill* block_skill() const {
    if (!viewer_ || viewer_->skill_117_level <= 0) return nullptr;
    return game_.skills.get(kSkillBlockBonus);
  }

  void add_lines(const std::vector<std::string>& texts, TextColour colour) {
    for (const std::string& t : texts) add(line(t, colour));
  }

  void rune_letters() {
    std::string letters;
    for (const Item& filler : item_.socketed_items) {
      const BaseItem* base = tables_.find_base_item(filler.code);
      if (base == nullptr || !item_is_type(tables_, base->type, "rune")) continue;
      if (const auto it = game_.gem_letters.find(filler.code); it != game_.gem_letters.end())
        letters += it->second;
    }
    if (letters.empty()) return;
    const std::string quote = text(20506);
    add(line(quote + letters + quote, TextColour::kGold));
  }

  void defence() {
    if (!armour_ || item_.defence < 0) return;
    const std::int64_t d =
        saturate(per_level(214) + std::int64_t{item_.defence} * (sum(16) + 100) / 100 + sum(31));
    if (d <= 0) return;
    add(value_line(text(3461) + " ", number(d), d != item_.defence));
  }

  void block() {
    if (!is_type("shld")) return;
    std::int64_t b = std::int64_t{stats_.block} + sum(20);
    if (class_index_ != kNoClass)
      b += game_.class_stats[static_cast<std::size_t>(class_index_)].block_factor;
    if (const rules::Skill* skill = block_skill())
      b += rules::diminishing_value(skill->param[4], skill->param[5], viewer_->skill_117_level);
    b = std::min<std::int64_t>(b, kBlockCap);
    if (b == 0) return;
    add(value_line(text(11018) + " ", number(b) + "%", stats_.block < b));
  }

  void smite_and_kick() {
    const bool shield = is_type("shld");
    bool shown = false;
    if (shield && class_index_ == 3) {
      const std::string c = item_type_class(tables_, base_.type, 0);
      shown = c.empty() || c == "pal";
    } else if (!shield && is_type("boot") && class_index_ == 6) {
      shown = true;
    }
    if (!shown) return;
    std::int64_t min = stats_.mindam;
    std::int64_t max = stats_.maxdam;
    if (shield) {
      if (const rules::Skill* skill = block_skill()) {
        const rules::CalcEnv env;
        const std::int32_t level = viewer_->skill_117_level;
        min += game_.skills.physical_damage(*skill, env, level, rules::kDamageMin, 0) >> 8;
        max += game_.skills.physical_damage(*skill, env, level, rules::kDamageMax, 0) >> 8;
      }
    }
    add(line(text(shield ? 3468 : 21782) + " " + number(min) + separator_ + number(max),
             TextColour::kWhite));
  }

  void damage() {
    if (is_type("tpot")) {
      const auto name = game_.weapon_missiles.find(item_.code);
      if (name != game_.weapon_missiles.end()) {
        if (const auto row = game_.missiles.find(name->second); row != game_.missiles.end())
          potion_line(row->second);
        return;
      }
    }
    if (weapon_) weapon_lines();
  }

  void potion_line(const MissilesRow& row) {
    const rules::SkillDamage e = rules::element_damage_record(
        row.e_type, row.e_min, row.e_max, rules::LevelSteps{row.min_e_lev},
        rules::LevelSteps{row.max_e_lev}, row.hit_shift, row.e_len,
        rules::LengthSteps{row.e_lev_len}, 1);
    std::int64_t element_min = e.element_min;
    std::int64_t element_max = e.element_max;
    if (e.element_type == kPoison) {
      const std::int64_t per = std::max<std::int64_t>(1, e.element_length / 25);
      element_min /= per;
      element_max /= per;
    }
    const std::int64_t min =
        saturate(rules::shift_left_wrapped(row.min_damage, row.hit_shift) + element_min) >> 8;
    std::int64_t max =
        saturate(rules::shift_left_wrapped(row.max_damage, row.hit_shift) + element_max) >> 8;
    max = std::max(max, min);
    ItemLine l = line(text(3467) + " ", TextColour::kWhite);
    l.split = static_cast<std::int64_t>(l.text.size());
    l.text += min == max ? number(min) : number(min) + separator_ + number(max);
    static constexpr std::array<TextColour, 5> kElementColours = {
        TextColour::kRed, TextColour::kGold, TextColour::kBlue, TextColour::kGreen,
        TextColour::kWhite};
    const auto kind = static_cast<std::uint32_t>(e.element_type);
    l.second_colour =
        text_rgb(kind < kElementColours.size() ? kElementColours[kind] : TextColour::kWhite);
    add(std::move(l));
  }

  enum class Pair { kOneHand, kTwoHand, kThrow };

  void weapon_lines() {
    if (throwable_ && extras_.maxmisdam != 0)
      damage_line(Pair::kThrow, 3467, 0, has(17) || has(18) || has(159) || has(160));
    if (class_index_ == 4 && base_.one_or_two_handed) {
      damage_line(Pair::kOneHand, 3465, 0, false);
      damage_line(Pair::kTwoHand, 3466, 0, false);
    } else if (base_.two_handed) {
      damage_line(Pair::kTwoHand, 3466, 1, false);
    } else {
      damage_line(Pair::kOneHand, 3465, 1, false);
    }
  }

  void damage_line(Pair pair, std::uint32_t label, std::int64_t raise, bool forced) {
    std::int32_t min = extras_.mindam;
    std::int32_t max = extras_.maxdam;
    std::int32_t min_stat = 21;
    std::int32_t max_stat = 22;
    if (pair == Pair::kTwoHand) {
      min = extras_.mindam_2h;
      max = extras_.maxdam_2h;
      min_stat = 23;
      max_stat = 24;
    } else if (pair == Pair::kThrow) {
      min = extras_.minmisdam;
      max = extras_.maxmisdam;
      min_stat = 159;
      max_stat = 160;
    }
    const rules::DamagePair base =
        rules::weapon_damage_pair(min, max, item_.quality == kLowQuality, item_.ethereal,
                                  pair == Pair::kThrow, item_.created, throwable_, item_.counter);
    const std::int64_t low =
        saturate(sum(min_stat) + std::int64_t{base.min} * (sum(18) + 100) / 100);
    const std::int64_t max_percent = saturate(per_level(219) + sum(17) + 100);
    std::int64_t high =
        saturate(sum(max_stat) + std::int64_t{base.max} * max_percent / 100 + per_level(218));
    if (high < low + raise) high = low + raise;
    const bool highlight = base.min < low || base.max < high || forced;
    add(value_line(text(label) + " ", number(low) + separator_ + number(high), highlight));
  }

  void quantity_or_use() {
    std::string out;
    if (item_.identified && !item_.socketed && (item_.quantity > 0 || stats_.maxstack > 0))
      out = text(3462) + " " + number(std::max(item_.quantity, 0));
    if (viewer_ && extras_.spelldesc >= 1 && extras_.spelldesc <= 4 &&
        !extras_.spelldescstr.empty()) {
      const std::string t = key_text(game_, extras_.spelldescstr);
      const std::int64_t n = extras_.spelldesc == 2 ? scaled_spell_number(extras_.spelldesccalc)
                                                    : extras_.spelldesccalc;
      switch (extras_.spelldesc) {
        case 1:
          out = t;
          break;
        case 2:
        case 3:
          out = t + " " + number(n);
          break;
        default:
          out = fill_template(t, {n});
          break;
      }
    }
    if (!out.empty()) add(line(std::move(out), TextColour::kWhite));
  }

  // Life and mana of a spell item as the class gains them.
  std::int64_t scaled_spell_number(std::int64_t n) const {
    const bool life = extras_.spell_stat == 6 || extras_.spell_stat == 74;
    const bool mana = extras_.spell_stat == 8 || extras_.spell_stat == 26;
    switch (class_index_) {
      case 0:
      case 3:
      case 6:
        return life || mana ? n + n / 2 : n;
      case 4:
        return life ? 2 * n : n;
      case 1:
      case 2:
      case 5:
        return mana ? 2 * n : n;
      default:
        return n;
    }
  }

  void socket_filler() {
    if (!is_type("sock")) return;
    add(line(text(11080), TextColour::kWhite));
    const auto mods = tables_.gem_mods.find(item_.code);
    if (mods == tables_.gem_mods.end() || !(is_type("gem") || is_type("rune"))) return;
    add(line("", TextColour::kWhite));
    static constexpr std::array<std::pair<std::uint32_t, std::size_t>, 4> kBlocks = {
        {{11075, 0}, {11076, 1}, {11073, 1}, {11074, 2}}};
    for (const auto& [label, list] : kBlocks) {
      std::vector<std::string> texts = property_lines(game_, mods->second[list], level_);
      if (texts.empty()) texts.emplace_back();
      texts.front() = text(label) + " " + texts.front();
      add_lines(texts, TextColour::kWhite);
    }
  }

  void durability() {
    if (stats_.durability == 0 || extras_.nodurability || item_.max_durability <= 0 ||
        is_indestructible(tables_, item_) || throwable_)
      return;
    add(value_line(text(3457) + " " + number(item_.durability) + " " + text(3463) + " ",
                   number(max_durability_total(item_)), has(75)));
  }

  void class_restriction() {
    const std::int32_t restricted = class_code_index(item_type_class(tables_, base_.type, 0));
    if (restricted < 0) return;
    add(requirement_line(text(10917 + static_cast<std::uint32_t>(restricted)),
                         class_index_ == kNoClass || class_index_ == restricted));
  }

  void requirements() {
    if (!weapon_ && !armour_) return;
    const std::int64_t percent = sum(91);
    const auto required = [&](std::int64_t value) {
      if (percent != 0) value += value * percent / 100;
      return item_.ethereal ? value - 10 : value;
    };
    const auto requirement = [&](std::int32_t base_value, std::uint32_t label,
                                 std::int32_t ItemViewer::*attribute) {
      if (base_value == 0) return;
      const std::int64_t r = required(base_value);
      if (r <= 0) return;
      const bool met = !viewer_ || ((*viewer_).*attribute > 0 && (*viewer_).*attribute >= r);
      add(requirement_line(text(label) + " " + number(r), met));
    };
    requirement(base_.reqdex, 3459, &ItemViewer::dexterity);
    requirement(base_.reqstr, 3458, &ItemViewer::strength);
  }

  void level_requirement() {
    if (!item_.identified) return;
    const std::int32_t required = item_required_level(game_, item_, class_index_);
    if (required <= 1) return;
    add(requirement_line(text(3469) + " " + number(required),
                         !viewer_ || viewer_->level >= required));
  }

  void attack_speed() {
    if (!weapon_ || class_index_ == kNoClass) return;
    const std::int32_t frames = attack_frames(game_, item_, class_index_);
    std::int32_t category = 0;
    if (frames <= 9) {
      category = 1;
    } else if (frames >= 28) {
      category = 5;
    } else {
      const bool launcher = is_type("bow") || is_type("xbow");
      const bool caster = class_index_ == 1 || class_index_ == 2 || class_index_ == 5;
      std::size_t column = caster ? 1 : 0;
      if (launcher) column = class_index_ == 0 ? 2 : caster ? 4 : 3;
      category = kSpeedCategories[static_cast<std::size_t>(frames - 10)][column];
    }
    std::string label;
    for (const WeaponClassName& entry : kWeaponClassNames) {
      if (!is_type(entry.type)) continue;
      label = text(entry.string) + " " + text(3996) + " ";
      break;
    }
    add(value_line(std::move(label), text(4088 + static_cast<std::uint32_t>(category)), has(93)));
  }

  void properties() {
    if (unidentified_) {
      add(line(text(3455), TextColour::kRed));
      return;
    }
    add_lines(property_lines(game_, combined_, level_), TextColour::kBlue);
  }

  void ethereal_and_sockets() {
    if (!(weapon_ || armour_) || !(item_.ethereal || item_.socketed)) return;
    std::string out;
    if (item_.ethereal) out = text(22745);
    if (item_.socketed) {
      if (item_.ethereal) out += ", ";
      out += text(3453) + " (" + number(item_.sockets) + ")";
    }
    add(line(std::move(out), TextColour::kBlue));
  }

  void set_lines() {
    if (item_.quality != kSetQuality || unidentified_ || item_.set_row < 0 ||
        static_cast<std::size_t>(item_.set_row) >= tables_.set_items.size())
      return;
    const std::int32_t set = tables_.set_items[static_cast<std::size_t>(item_.set_row)].set;
    if (set < 0) return;
    add_lines(property_lines(game_, set_item_bonus_stats(game_, worn_, item_), level_),
              TextColour::kGreen);
    add(line("", TextColour::kWhite));
    if (item_.storage == kWorn) {
      const std::vector<std::string> full =
          property_lines(game_, set_bonus_stats(game_, worn_, set), level_);
      add_lines(full, TextColour::kGold);
      if (!full.empty()) add(line("", TextColour::kWhite));
    }
    add(line(listed_name(game_, game_.set_names, set), TextColour::kGold));
    for (std::size_t r = tables_.set_items.size(); r-- > 0;) {
      if (tables_.set_items[r].set != set) continue;
      const bool owned = std::any_of(worn_.begin(), worn_.end(), [&](const Item& w) {
        const bool placed =
            w.storage == kWorn || (w.storage == 0 && (w.page == 1 || w.page == 4 || w.page == 5));
        return w.quality == kSetQuality && w.identified &&
               w.set_row == static_cast<std::int32_t>(r) && placed;
      });
      add(line(listed_name(game_, game_.set_item_names, static_cast<std::int64_t>(r)),
               owned ? TextColour::kGreen : TextColour::kRed));
    }
  }

  const GameData& game_;
  const ItemTables& tables_;
  const Item& item_;
  const BaseItem& base_;
  const std::optional<ItemViewer>& viewer_;
  std::span<const Item> worn_;
  std::vector<ItemLine>* out_ = nullptr;
  std::vector<StatEntry> combined_;
  BaseItemStats stats_{};
  BaseItemDesc extras_{};
  bool weapon_ = false;
  bool armour_ = false;
  bool throwable_ = false;
  bool unidentified_ = false;
  std::int32_t class_index_ = kNoClass;
  std::int64_t level_ = 0;
  std::string separator_;
};

}  // namespace

std::vector<ItemLine> describe_item(const GameData& game, const Item& item, std::int32_t level,
                                    const std::optional<ItemViewer>& viewer,
                                    const std::vector<Item>* worn) {
  const BaseItem* base = game.items.find_base_item(item.code);
  std::vector<ItemLine> lines = name_lines(game, item, base);
  if (base == nullptr) return lines;
  static const std::vector<Item> kNoItems;
  BodyLines body(game, item, *base, level, viewer, worn != nullptr ? *worn : kNoItems);
  body.add_all(lines);
  return lines;
}

}  // namespace krv::game
