// Which chains each act lays, with which switches, and act 3's stack above the jungle.
#include "game/vore/act_layouts.hpp"

#include "game/vore/jungle.hpp"

namespace krv::game {

namespace {

void append(ActLayout& to, const ActLayout& from) { to.insert(to.end(), from.begin(), from.end()); }

}  // namespace

const ActPlacement* find_placement(const ActLayout& layout, std::int32_t level) {
  for (const ActPlacement& p : layout) {
    if (p.level == level) return &p;
  }
  return nullptr;
}

ActLayout lay_act1(const LevelDimsMap& dims, rules::Rng rng) {
  ActLayout layout = lay_level_chain(kLinks1A, dims, rng, true, true, true, false);
  append(layout, lay_level_chain(kLinks1B, dims, rng, false, true, true, true));
  return layout;
}

ActLayout lay_act2(const LevelDimsMap& dims, rules::Rng rng) {
  // The game draws the tomb pair here and drops it; the chains start after those draws.
  pick_tomb_levels(rng);
  ActLayout layout = lay_level_chain(kLinks2A, dims, rng, false, false, true, false);
  append(layout, lay_level_chain(kLinks2B, dims, rng, false, false, true, false));
  return layout;
}

Act3Layout lay_act3(const LevelDimsMap& dims, rules::Rng rng) {
  Act3Layout act3 = lay_jungle(dims, rng);
  const ActPlacement* p78 = find_placement(act3.placements, 78);
  if (p78 == nullptr) return act3;
  const ActPlacement base = *p78;
  std::int32_t t = 0;
  for (std::int32_t level = 79; level <= 83; ++level) {
    const LevelDims d = find_level_dims(dims, level);
    t -= d.size_y;
    ActPlacement p;
    p.level = level;
    p.x = base.x + base.width / 2 - d.size_x / 2;
    p.y = base.y + t;
    p.width = d.size_x;
    p.height = d.size_y;
    act3.placements.push_back(p);
  }
  return act3;
}

ActLayout lay_act4(const LevelDimsMap& dims, rules::Rng rng) {
  ActLayout layout = lay_level_chain(kLinks4A, dims, rng, false, false, true, false);
  append(layout, lay_level_chain(kLinks4B, dims, rng, false, false, true, false));
  return layout;
}

ActLayout lay_act5(const LevelDimsMap& dims, rules::Rng rng) {
  ActLayout layout = lay_level_chain(kLinks5A, dims, rng, false, false, false, false);
  append(layout, lay_level_chain(kLinks5B, dims, rng, false, false, false, false));
  append(layout, lay_level_chain(kLinks5C, dims, rng, false, false, true, false));
  return layout;
}

std::pair<std::int32_t, std::int32_t> pick_tomb_levels(rules::Rng& rng) {
  std::int32_t a = 0;
  std::int32_t b = 0;
  do {
    a = static_cast<std::int32_t>(rng.next() % 7) + 66;
    b = static_cast<std::int32_t>(rng.next() % 7) + 66;
  } while (a == b);
  return {a, b};
}

std::int32_t act1_town_file(const ActLayout& act1) {
  const ActPlacement* p = find_placement(act1, 1);
  return p == nullptr ? -1 : p->dir;
}

std::int32_t act2_town_file(const ActLayout& act2) {
  const ActPlacement* p = find_placement(act2, 41);
  return p == nullptr ? -1 : p->dir;
}

std::int32_t ActLayout::level6_side_variant(const ActLayout& act1, rules::Rng rng) {
  for (const ActPlacement& p : act1) {
    if (p.level != 6 || (p.dir != 1 && p.dir != 3)) continue;
    const std::int32_t parity = static_cast<std::int32_t>((rng.low + rng.high) & 1);
    return p.dir == 1 ? 2 - parity : 1 - parity;
  }
  return -1;
}

}  // namespace krv::game
