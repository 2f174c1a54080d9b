// Small tests the minion thinks use to judge skills, targets and neighbours.
#include "game/companions/minion_tests.hpp"

namespace krv::game {
namespace {

// The aitypes that need a foe: 2, 4, 5, 11, 12 and 13.
constexpr std::uint32_t kNeedsFoe = 0x3834;

}  // namespace

bool pet_may_act(bool fits, std::int32_t aitype, bool in_reach, bool foe_present, bool state_held,
                 bool target_carries, bool progressive, std::uint64_t level_and_source) {
  if (!fits) return false;
  if (in_reach != (aitype == 4 || aitype == 13)) return false;
  if (aitype == 1 && state_held) return false;
  if (foe_present) {
    if (aitype == 2 && (state_held || target_carries)) return false;
  } else if (aitype >= 0 && aitype <= 13 && ((kNeedsFoe >> aitype) & 1u) != 0) {
    // A negative aitype from the table is one of the "other" kinds, never a shift count.
    return false;
  }
  const auto level = static_cast<std::int32_t>(static_cast<std::uint32_t>(level_and_source));
  const bool from_aura = ((level_and_source >> 32) & 0xFFu) != 0;
  if (progressive && state_held && from_aura && level >= 3) return false;
  return true;
}

bool is_special_target(bool base, bool dead, bool npc, bool killable, bool boss, bool archevil,
                       bool ranked) {
  return base && !dead && !npc && killable && (boss || archevil || ranked);
}

}  // namespace krv::game
