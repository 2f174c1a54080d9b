// The one rule that says whom an aura, an area effect or a missile's victim search may touch:
// a skill's target flag word ("aurafilter") against a short list of facts about the unit.
#pragma once

#include <cstdint>

namespace krv::game {

// The word a skill with an empty or 0 "aurafilter" uses: living, selectable monsters and player
// units outside town.
inline constexpr std::int32_t kDefaultTargetFlags = 0x583;
// The multi-shot target search's word.
inline constexpr std::int32_t kMultiShotTargetFlags = 0xA783;

// Facts about a possible target, in this order.
struct TargetFacts {
  bool player = false;
  bool corpse = false;
  bool dying = false;
  bool undead = false;
  bool boss = false;
  bool arch_evil = false;
  bool friendly = false;  // on the acting unit's side
  bool npc = false;
  bool selectable = false;
  bool selectable_2 = false;
  bool in_town = false;
  bool spare_a = false;  // no builder sets it
  bool spare_b = false;
  bool in_sight = false;

  friend bool operator==(const TargetFacts&, const TargetFacts&) = default;
};

// The rule with 0 read as the default word; a word with 0x2000 never matches in town.
bool target_flags_match(std::int32_t flags, const TargetFacts& facts);
// The rule itself, step by step; each step that fails answers false.
bool target_rule_check(std::int32_t flags, const TargetFacts& facts);

}  // namespace krv::game
