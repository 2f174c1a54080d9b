// The act layout solver: built-in link tables and the backtracking search that places a chain.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/data/constant_tables.hpp"
#include "game/data/rng.hpp"
#include "game/vore/level_cells.hpp"

namespace krv::game {

// Level id to sizes and offsets, as read_level_dims makes it from the Levels table.
using LevelDimsMap = std::unordered_map<std::int32_t, LevelDims>;

// One placed level in an act's world plane, in tiles.
struct ActPlacement {
  std::int32_t level = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t dir = -1;  // -1 when not placed or for a root
  std::int32_t flip = 0;
  std::int32_t flags = 0;

  std::int32_t right() const { return x + width; }
  std::int32_t bottom() const { return y + height; }

  friend bool operator==(const ActPlacement&, const ActPlacement&) = default;
};

// The placements of one act's outdoor levels, in chain order.
struct ActLayout : std::vector<ActPlacement> {
  using std::vector<ActPlacement>::vector;

  // For the first level-6 placement with dir 1 or 3: 2 - p or 1 - p, p the low bit of the
  // generator's next draw (the generator is not stepped); -1 without such a placement.
  static std::int32_t level6_side_variant(const ActLayout& act1, rules::Rng rng);
};

// One entry of a link table: the built-in level link row; `rule` is the link kind.
using ActLink = LevelLink;

// The nine built-in link tables under the names the search uses.
inline const std::vector<ActLink>& kLinks1A = act1_links_1;
inline const std::vector<ActLink>& kLinks1B = act1_links_2;
inline const std::vector<ActLink>& kLinks2A = act2_links_1;
inline const std::vector<ActLink>& kLinks2B = act2_links_2;
inline const std::vector<ActLink>& kLinks4A = act4_links_1;
inline const std::vector<ActLink>& kLinks4B = act4_links_2;
inline const std::vector<ActLink>& kLinks5A = act5_links_1;
inline const std::vector<ActLink>& kLinks5B = act5_links_2;
inline const std::vector<ActLink>& kLinks5C = act5_links_3;

// The search gives up after this many placement steps and warns.
inline constexpr std::int64_t kMaxChainSteps = 1 << 20;

// Switches of one chain search.
struct ChainRules {
  bool link_rules = false;  // the town pairing of level 1 and the distinct dir of level 17
  bool mark_flags = false;  // the flag pass after the search
  bool no_overlap = false;  // placements apart from every earlier one but their parent
  bool keep_out = false;    // placements outside the band above the first one
};

// The working state of one chain search; run() leaves the result in placements.
struct ChainSearch {
  ChainSearch(const std::vector<ActLink>& links, const LevelDimsMap& dims, rules::Rng rng,
              ChainRules rules);

  // Runs the search and the flag pass; false when it hit the step cap (a "vore: " warning).
  bool run();
  // One try of entry i at its next choice; false when its choices are used up.
  bool place_link(std::size_t i);
  // The next direction (and flip) of entry i; false when every choice has been tried.
  bool choose_link_dir(std::size_t i, bool with_flip, std::int32_t choices);

  const std::vector<ActLink>& links;
  const LevelDimsMap& dims;
  rules::Rng rng;
  ChainRules rules;
  ActLayout placements;
  std::vector<std::int32_t> first_dir;
  std::vector<std::int32_t> first_flip;
  std::int64_t steps = 0;
  std::int64_t max_steps = kMaxChainSteps;

 private:
  bool accepted(std::size_t i) const;
  void mark_flags();
};

// One placement per link, in link order; the caller's generator does not move.
ActLayout lay_level_chain(const std::vector<ActLink>& links, const LevelDimsMap& dims,
                          rules::Rng rng, bool link_rules, bool mark_flags, bool no_overlap,
                          bool keep_out);

// True when the horizontal or the vertical gap between the rectangles is at least gap.
bool rects_apart(const ActPlacement& a, const ActPlacement& b, std::int32_t gap);

// The level's entry, or all fields 0 when the level is absent.
LevelDims find_level_dims(const LevelDimsMap& dims, std::int32_t level);

}  // namespace krv::game
