// The hero's sequence-skill frames, whether its current mode takes a new action, the bit move of
// a dying hero and the minimum step of a move.
#include "game/monsters/hero_sequences.hpp"

#include <algorithm>
#include <cmath>

#include "game/monsters/internal/fight_math.hpp"

namespace krv::rules {

std::span<const game::SkillSequenceFrame> skill_sequence_frames(std::int32_t sequence,
                                                                std::string_view weapon_class) {
  const std::span<const game::SkillSequenceRow> rows = game::sequence_rows();
  const std::span<const game::SkillSequenceFrame> entries = game::sequence_entries();
  for (std::size_t c = 0; c < game::kSequenceWeaponClasses.size(); ++c) {
    if (game::kSequenceWeaponClasses[c] != weapon_class) continue;
    for (const game::SkillSequenceRow& row : rows) {
      if (row.sequence == sequence && row.weapon_class == c) {
        return entries.subspan(row.first, row.count);
      }
    }
  }
  return {};
}

bool hero_mode_accepts_input(const ModeInput& input) {
  if (input.blocked != 0 || input.enabled == 0) return false;
  const std::int32_t mode = input.mode < 0 ? 1 : input.mode;
  const std::int32_t c = input.hero_class;
  switch (mode) {
    case 0:
    case 4:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 17:
    case 19:
      return false;
    case 13:
      return c != 3;
    case 14:
      return c != 6;
    case 15:
    case 16:
      return c != 4 && c != 5 && c != 6;
    case 18:
      if (input.sequence_anim == 0) return true;
      if (input.sequence_input == 0 || input.sequence_input == 255) return false;
      return (input.position >> 8) >= input.sequence_input;
    default:
      return true;
  }
}

void move_bits_outside_mask(std::span<std::uint32_t> bits, std::span<std::uint32_t> out,
                            std::span<const std::uint32_t> mask) {
  const std::size_t n = std::min({bits.size(), out.size(), mask.size()});
  for (std::size_t i = 0; i < n; ++i) {
    out[i] |= bits[i] & ~mask[i];
    bits[i] &= mask[i];
  }
}

std::int32_t approx_length(std::int32_t dx, std::int32_t dy) {
  const auto magnitude = [](std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return v < 0 ? 0u - u : u;
  };
  const std::uint32_t ax = magnitude(dx);
  const std::uint32_t ay = magnitude(dy);
  return static_cast<std::int32_t>((std::max(ax, ay) * 983u + std::min(ax, ay) * 407u) >> 10);
}

std::int32_t min_step_length(std::int32_t flags) {
  if ((flags & 0x4) != 0 && (flags & 0x40) != 0) return 5;
  if ((flags & 0x8) != 0) return (flags & 0x40) != 0 ? 5 : 4;
  if ((flags & 0x10) != 0) return 0;
  return 3;
}

std::optional<game::SubtilePoint> extend_to_min_step(std::int32_t ax, std::int32_t ay,
                                                     std::int32_t bx, std::int32_t by,
                                                     std::int32_t flags) {
  std::int64_t dx = std::int64_t{bx} - ax;
  std::int64_t dy = std::int64_t{by} - ay;
  if (dx <= -256 || dx >= 256 || dy <= -256 || dy >= 256 || (dx == 0 && dy == 0)) {
    return std::nullopt;
  }
  const std::int32_t len =
      std::max(approx_length(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)), 1);
  const std::int32_t need = min_step_length(flags);
  if (len < need) {
    // The factor is kept in single precision, as the game keeps it.
    const auto f = static_cast<float>(static_cast<double>(need) / len);
    dx = static_cast<std::int64_t>(std::trunc(static_cast<double>(dx) * static_cast<double>(f)));
    dy = static_cast<std::int64_t>(std::trunc(static_cast<double>(dy) * static_cast<double>(f)));
  }
  return game::SubtilePoint{internal::add32(ax, dx), internal::add32(ay, dy)};
}

}  // namespace krv::rules
