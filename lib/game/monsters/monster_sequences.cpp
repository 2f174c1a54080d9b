#include "game/monsters/monster_sequences.hpp"

namespace krv::game {

void run_repeating_skill(FrameContext& frame) { (void)frame; }

bool run_spray(FrameContext& frame) {
  (void)frame;
  return true;
}

SequenceOutcome run_sequence_skill(FrameContext& frame) {
  (void)frame;
  return SequenceOutcome::hand_over;
}

void run_charge(FrameContext& frame) { (void)frame; }

void run_leap(FrameContext& frame) { (void)frame; }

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
