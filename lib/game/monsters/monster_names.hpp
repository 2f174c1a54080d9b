// Names of unique and champion monsters, filled into the game's own templates as plain text.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krv::game {

// For each word i in order, the first "%i" of the text so far becomes word i; a missing
// placeholder leaves the text as it is. Nothing else of the text is read as a format.
std::string fill_placeholders(std::string_view text, std::span<const std::string> words);

// A unique's name from the prefix, suffix and appellation lists and the two- and three-part
// templates (empty: "%0 %1" and "%0 %1 %2"), drawn from {seed, 666}; "?" without prefixes or
// suffixes. Without appellations the two-part name stays.
std::string unique_name(const std::array<std::vector<std::string>, 3>& parts,
                        const std::array<std::string, 2>& formats, std::uint32_t seed);

// The champion template (empty: "%0 %1") with its first "%0" replaced by the title and its
// first "%1" by the name; the inserted words are never searched again.
std::string champion_name(std::string_view format, std::string_view title, std::string_view name);

}  // namespace krv::game
