// The hero's sequence-skill frames, whether its current mode takes a new action, the bit move of
// a dying hero and the minimum step of a move.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "game/data/sequence_table.hpp"
#include "game/level/level.hpp"

namespace krv::rules {

// The frames of a sequence for a weapon class code, compared exactly (callers lower-case it and
// use "hth" for bare hands); empty when the table has no such row.
std::span<const game::SkillSequenceFrame> skill_sequence_frames(std::int32_t sequence,
                                                                std::string_view weapon_class);

// What the hero's mode test reads; the fight core fills it.
struct ModeInput {
  std::uint8_t blocked = 0;
  std::uint8_t enabled = 0;
  std::int32_t mode = 0;  // 18 while a sequence runs
  std::int32_t hero_class = 0;
  std::uint8_t sequence_anim = 0;   // the skill's anim is "SQ"
  std::int32_t sequence_input = 0;  // the skill's "seqinput" frame
  std::int32_t position = 0;        // frames x 256 elapsed in the sequence
};
// The hero's current mode lets a new action start.
bool hero_mode_accepts_input(const ModeInput& input);

// Moves the bits of each word that the mask does not keep into out, over the shortest length.
void move_bits_outside_mask(std::span<std::uint32_t> bits, std::span<std::uint32_t> out,
                            std::span<const std::uint32_t> mask);

// (max(|dx|, |dy|) x 983 + min(|dx|, |dy|) x 407) >> 10 in unsigned 32-bit arithmetic.
std::int32_t approx_length(std::int32_t dx, std::int32_t dy);
// The shortest step a move of the flags takes: 5, 4, 3 or 0.
std::int32_t min_step_length(std::int32_t flags);
// b, or the point on from a through b that is at least the minimum step away; none for a zero
// step or one of 256 or more on an axis.
std::optional<game::SubtilePoint> extend_to_min_step(std::int32_t ax, std::int32_t ay,
                                                     std::int32_t bx, std::int32_t by,
                                                     std::int32_t flags);

}  // namespace krv::rules
