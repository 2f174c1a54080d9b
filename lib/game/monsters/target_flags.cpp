// The target flag rule.
#include "game/monsters/target_flags.hpp"

namespace krv::game {

namespace {

bool has(std::int32_t flags, std::int32_t bit) { return (flags & bit) != 0; }

}  // namespace

bool target_flags_match(std::int32_t flags, const TargetFacts& facts) {
  const std::int32_t word = flags == 0 ? kDefaultTargetFlags : flags;
  if (has(word, 0x2000) && facts.in_town) return false;
  return target_rule_check(word, facts);
}

bool target_rule_check(std::int32_t flags, const TargetFacts& f) {
  if (f.player ? !has(flags, 0x1) : !has(flags, 0x2)) return false;
  if (has(flags, 0x1000)) {
    if (!f.corpse) return false;
  } else if (f.corpse || f.dying) {
    return false;
  }
  if (!f.player) {
    if (has(flags, 0x4) && !f.undead) return false;
    if (has(flags, 0x4000) && f.boss) return false;
    if (has(flags, 0x40000) && f.arch_evil) return false;
  }
  if (has(flags, 0x80) && !f.selectable) return false;
  if (has(flags, 0x400) && !f.selectable_2) return false;
  if (has(flags, 0x100) && f.in_town) return false;
  if (has(flags, 0x10000) && (!f.friendly || (!f.player && f.npc))) return false;
  if (has(flags, 0x8000) && f.friendly) return false;
  if (has(flags, 0x20000) && !f.spare_a) return false;
  if (has(flags, 0x80000) && f.spare_b) return false;
  if (has(flags, 0x200)) return f.in_sight;
  return true;
}

}  // namespace krv::game
