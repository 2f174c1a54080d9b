// Skills that last longer than one animation: repeating breaths, the spray, sequence strikes,
// charges and leaps, carried on frame by frame.
#pragma once

#include <cstdint>

#include "game/monsters/attack_events.hpp"

namespace krv::game {

// Carries a repeating skill on: ends it at its repeat end (or when a frozen monster misses its
// next repeat), else fires its next missile when due.
void run_repeating_skill(const EventStep& step);

// The spray of the casting mode: one missile per animation frame for counts 4 to 12. True when
// the frame update goes on (the mode ended or the monster is ready), false when it returns.
bool run_spray(const EventStep& step, bool has_think);

// What a running sequence skill leaves to the frame update.
enum class SequenceOutcome : std::uint8_t {
  hand_over,  // the skill stopped: the update goes on with the decision
  returned,   // the update returns
};

// Strikes at the sequence's event frames and walks the skill's path.
SequenceOutcome run_sequence_skill(const EventStep& step);

// One frame of a charge: run-up, rush, strike, then back to none.
void run_charge(const EventStep& step);

// Moves a leaping monster along its leap, extending it once or landing it.
void run_leap(const EventStep& step);

// The part of the leap done at the tick, 0 to 1.
float leap_fraction(const Monster& monster, std::uint32_t tick);

// Lengthens the leap by t ms once; frames is the new leap frame count.
void extend_leap(Monster& monster, std::uint32_t t, std::int32_t frames);

}  // namespace krv::game
