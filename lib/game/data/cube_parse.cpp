// The token lists of cubemain's input and output cells.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/text.hpp"
#include "game/data/item_tables.hpp"
#include "game/data/text_table.hpp"

namespace krv::game {

namespace {

struct Modifier {
  std::string_view name;
  std::int32_t value = 0;
};

struct Word {
  std::string_view word;
  std::int32_t bit;
};

constexpr std::array<std::string_view, 9> kQualityWords = {"low", "nor", "hiq", "mag", "set",
                                                           "rar", "uni", "crf", "tmp"};
constexpr std::array<Word, 9> kInputWords = {{{"nos", kCubeInNoSockets},
                                              {"sock", kCubeInSockets},
                                              {"eth", kCubeInEthereal},
                                              {"noe", kCubeInNotEthereal},
                                              {"upg", kCubeInUpgrade},
                                              {"bas", kCubeInBasic},
                                              {"exc", kCubeInExceptional},
                                              {"eli", kCubeInElite},
                                              {"nru", kCubeInNoRuneword}}};
constexpr std::array<Word, 8> kOutputWords = {{{"eth", kCubeOutEthereal},
                                               {"mod", kCubeOutMod},
                                               {"uns", kCubeOutUnsocket},
                                               {"rem", kCubeOutRemove},
                                               {"exc", kCubeOutExceptional},
                                               {"eli", kCubeOutElite},
                                               {"rep", kCubeOutRepair},
                                               {"rch", kCubeOutRecharge}}};
constexpr std::array<std::string_view, 3> kPortals = {"Cow Portal", "Tumult Portal",
                                                      "Tumult Finale Portal"};
constexpr std::size_t kShortToken = 4;
constexpr std::size_t kMaxAffixIds = 3;
constexpr std::int32_t kUniqueQuality = 7;
constexpr std::int32_t kSetQuality = 5;

// The cell without its quotes, cut at every comma; an empty cell gives one empty token.
std::vector<std::string> tokens_of(std::string_view cell) {
  std::vector<std::string> out(1);
  for (const char c : cell) {
    if (c == '"') continue;
    if (c == ',') {
      out.emplace_back();
    } else {
      out.back().push_back(c);
    }
  }
  return out;
}

Modifier modifier_of(std::string_view token) {
  const auto eq = token.find('=');
  if (eq == std::string_view::npos) return {token, 0};
  return {token.substr(0, eq), rules::cell_to_int(token.substr(eq + 1))};
}

// 1 to 9 for a quality word, 0 otherwise.
std::int32_t quality_of(std::string_view word) {
  for (std::size_t i = 0; i < kQualityWords.size(); ++i) {
    if (kQualityWords[i] == word) return static_cast<std::int32_t>(i) + 1;
  }
  return 0;
}

template <std::size_t N>
std::int32_t bit_of(const std::array<Word, N>& words, std::string_view word) {
  for (const Word& w : words) {
    if (w.word == word) return w.bit;
  }
  return 0;
}

// A unique row, else a set row, whose index equals the name ignoring case.
struct NamedMatch {
  const NamedItemRow* row = nullptr;
  std::int32_t position = 0;
  std::int32_t quality = 0;
};

NamedMatch find_named(const ItemTables& items, std::string_view name) {
  for (const auto& [rows, quality] :
       {std::pair{&items.unique_items, kUniqueQuality}, std::pair{&items.set_items, kSetQuality}}) {
    for (std::size_t i = 0; i < rows->size(); ++i) {
      if (krv::ascii_iequals((*rows)[i].index, name))
        return {&(*rows)[i], static_cast<std::int32_t>(i), quality};
    }
  }
  return {};
}

}  // namespace

CubeInput parse_cube_inputs(const ItemTables& items, std::string_view cell) {
  const std::vector<std::string> tokens = tokens_of(cell);
  const std::string& first = tokens.front();
  CubeInput in;
  if (first.empty()) return in;
  const bool is_short = first.size() <= kShortToken;
  if (is_short && krv::ascii_iequals(first, "any")) {
    in.flags = kCubeInCode;
  } else if (is_short && items.item_types.contains(first)) {
    in.flags = kCubeInType;
    in.code = first;
  } else if (is_short && items.base_item_stats.contains(first)) {
    in.flags = kCubeInCode;
    in.code = first;
  } else {
    const NamedMatch named = find_named(items, first);
    if (named.row == nullptr) return {};
    in.flags = kCubeInCode | kCubeInNamed;
    in.code = named.row->code;
    in.named_row = named.position + 1;
    in.quality = named.quality;
  }
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const Modifier mod = modifier_of(tokens[i]);
    if (mod.name == "qty") {
      in.quantity = mod.value;
    } else if (const std::int32_t quality = quality_of(mod.name); quality != 0) {
      in.quality = quality;
    } else if (const std::int32_t bit = bit_of(kInputWords, mod.name); bit != 0) {
      in.flags |= bit;
    } else {
      break;
    }
  }
  return in;
}

CubeOutput parse_cube_output(const ItemTables& items, std::string_view cell) {
  const std::vector<std::string> tokens = tokens_of(cell);
  const std::string& first = tokens.front();
  CubeOutput out;
  if (first.empty()) return out;
  const bool is_short = first.size() <= kShortToken;
  std::int32_t portal = 0;
  for (std::size_t i = 0; i < kPortals.size(); ++i) {
    if (krv::ascii_iequals(first, kPortals[i])) portal = static_cast<std::int32_t>(i) + 1;
  }
  if (portal != 0) {
    out.kind = portal;
  } else if (first == "usetype") {
    out.kind = kCubeKindUseType;
  } else if (first == "useitem") {
    out.kind = kCubeKindUseItem;
  } else if (is_short && items.base_item_stats.contains(first)) {
    out.kind = kCubeKindItemCode;
    out.code = first;
  } else if (is_short && items.item_types.contains(first)) {
    out.kind = kCubeKindItemType;
    out.code = first;
  } else {
    const NamedMatch named = find_named(items, first);
    if (named.row == nullptr) return {};
    out.flags = kCubeOutNamed;
    out.kind = kCubeKindItemCode;
    out.code = named.row->code;
    out.named_row = named.position + 1;
    out.quality = named.quality;
    out.ilvl = named.row->lvl;
  }
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const Modifier mod = modifier_of(tokens[i]);
    if (mod.name == "qty") {
      out.count = mod.value;
    } else if (mod.name == "pre") {
      if (out.prefix_ids.size() < kMaxAffixIds) out.prefix_ids.push_back(mod.value);
    } else if (mod.name == "suf") {
      if (out.suffix_ids.size() < kMaxAffixIds) out.suffix_ids.push_back(mod.value);
    } else if (const std::int32_t quality = quality_of(mod.name); quality != 0) {
      out.quality = quality;
    } else if (mod.name == "sock") {
      out.flags |= kCubeOutSockets;
      out.count = mod.value;
    } else if (mod.name == "reg") {
      out.flags |= kCubeOutRegular;
      out.kind = kCubeKindUseType;
    } else if (const std::int32_t bit = bit_of(kOutputWords, mod.name); bit != 0) {
      out.flags |= bit;
    } else {
      break;
    }
  }
  return out;
}

}  // namespace krv::game
