#include "game/monsters/monster_sequences.hpp"

namespace krv::game {

void run_repeating_skill(const EventStep& step) { (void)step; }

bool run_spray(const EventStep& step, bool has_think) {
  (void)step, (void)has_think;
  return true;
}

SequenceOutcome run_sequence_skill(const EventStep& step) {
  (void)step;
  return SequenceOutcome::hand_over;
}

void run_charge(const EventStep& step) { (void)step; }

void run_leap(const EventStep& step) { (void)step; }

float leap_fraction(const Monster& monster, std::uint32_t tick) {
  (void)monster;
  (void)tick;
  return 0.0f;
}

void extend_leap(Monster& monster, std::uint32_t t, std::int32_t frames) {
  monster.leap_land_tick += t;
  monster.mode_end_tick += t;
  monster.leap_frames = frames;
}

}  // namespace krv::game
