// Names of unique and champion monsters, filled into the game's own templates as plain text.
#include "game/monsters/monster_names.hpp"

#include <fmt/format.h>

#include "game/data/rng.hpp"

namespace krv::game {

namespace {

constexpr std::string_view kTwoParts = "%0 %1";
constexpr std::string_view kThreeParts = "%0 %1 %2";

std::string_view or_default(const std::string& format, std::string_view fallback) {
  return format.empty() ? fallback : std::string_view(format);
}

const std::string& draw_word(const std::vector<std::string>& list, rules::Rng& rng) {
  return list[rng.below(static_cast<std::int32_t>(list.size()))];
}

}  // namespace

std::string fill_placeholders(std::string_view text, std::span<const std::string> words) {
  std::string out(text);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string mark = fmt::format("%{}", i);
    const std::size_t at = out.find(mark);
    if (at != std::string::npos) out.replace(at, mark.size(), words[i]);
  }
  return out;
}

std::string unique_name(const std::array<std::vector<std::string>, 3>& parts,
                        const std::array<std::string, 2>& formats, std::uint32_t seed) {
  const auto& prefixes = parts[0];
  const auto& suffixes = parts[1];
  const auto& appellations = parts[2];
  if (prefixes.empty() || suffixes.empty()) return "?";
  rules::Rng rng(seed);
  const std::string& suffix = draw_word(suffixes, rng);
  const std::string& prefix = draw_word(prefixes, rng);
  const std::array<std::string, 2> two = {prefix, suffix};
  std::string name = fill_placeholders(or_default(formats[0], kTwoParts), two);
  if (rng.below(100) >= 50 || appellations.empty()) return name;
  const std::string& appellation = draw_word(appellations, rng);
  const std::string& suffix3 = draw_word(suffixes, rng);
  const std::string& prefix3 = draw_word(prefixes, rng);
  const std::array<std::string, 3> three = {prefix3, suffix3, appellation};
  return fill_placeholders(or_default(formats[1], kThreeParts), three);
}

std::string champion_name(std::string_view format, std::string_view title, std::string_view name) {
  if (format.empty()) format = kTwoParts;
  const std::size_t title_at = format.find("%0");
  const std::size_t name_at = format.find("%1");
  std::string out;
  std::size_t from = 0;
  // Both marks start with '%', so they never overlap; splice them in text order.
  const auto splice = [&](std::size_t at, std::string_view word) {
    out.append(format.substr(from, at - from));
    out.append(word);
    from = at + 2;
  };
  if (title_at != std::string_view::npos &&
      (name_at == std::string_view::npos || title_at < name_at)) {
    splice(title_at, title);
    if (name_at != std::string_view::npos) splice(name_at, name);
  } else {
    if (name_at != std::string_view::npos) splice(name_at, name);
    if (title_at != std::string_view::npos) splice(title_at, title);
  }
  out.append(format.substr(from));
  return out;
}

}  // namespace krv::game
