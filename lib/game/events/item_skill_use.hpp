// Whether the current hero could use a skill now, with its ready tick.
#pragma once

#include <cstdint>

namespace krv::game {

struct Fight;

// Fight::skill_use_check's reason, or 8 when the skill is usable but the ready tick has not come.
std::int32_t skill_ready_check(const Fight& fight, std::int32_t skill, std::uint32_t tick,
                               std::uint32_t ready_tick);

}  // namespace krv::game
