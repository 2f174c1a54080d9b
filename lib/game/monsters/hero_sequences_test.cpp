#include "game/monsters/hero_sequences.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace krv::rules {
namespace {

using game::SkillSequenceFrame;

TEST(SkillSequenceFrames, ExactCodesOnly) {
  EXPECT_EQ(skill_sequence_frames(1, "hth").size(), 13u);
  EXPECT_TRUE(skill_sequence_frames(1, "HTH").empty());
  EXPECT_TRUE(skill_sequence_frames(2, "bow").empty());
  EXPECT_TRUE(skill_sequence_frames(0, "hth").empty());
  EXPECT_TRUE(skill_sequence_frames(24, "hth").empty());
  EXPECT_TRUE(skill_sequence_frames(1, "").empty());
  EXPECT_TRUE(skill_sequence_frames(1, "hth ").empty());
  EXPECT_EQ(skill_sequence_frames(14, "stf").size(), 28u);
  EXPECT_EQ(skill_sequence_frames(20, "ht2").size(), 17u);
  EXPECT_TRUE(skill_sequence_frames(20, "stf").empty());
  EXPECT_TRUE(skill_sequence_frames(INT32_MIN, "hth").empty());
  EXPECT_TRUE(skill_sequence_frames(257, "hth").empty());  // no wrap to sequence 1
}

TEST(SkillSequenceFrames, TellingRowsEntryByEntry) {
  std::vector<SkillSequenceFrame> one;
  for (std::uint8_t f = 0; f <= 12; ++f)
    one.push_back({7, f, f == 8 ? std::uint8_t{1} : std::uint8_t{0}});
  const std::vector<SkillSequenceFrame> two = {{8, 0, 0}, {8, 2, 0},  {8, 4, 0}, {8, 7, 1},
                                               {8, 8, 0}, {8, 10, 0}, {8, 13, 0}};
  const std::vector<SkillSequenceFrame> ten = {{7, 0, 0}, {7, 1, 0}, {7, 2, 0}, {7, 3, 1},
                                               {7, 3, 0}, {7, 4, 0}, {7, 5, 0}, {7, 6, 1}};
  std::vector<SkillSequenceFrame> sixteen;
  for (std::uint8_t f = 0; f <= 6; ++f)
    sixteen.push_back({8, f, f == 6 ? std::uint8_t{1} : std::uint8_t{0}});
  for (std::uint8_t f = 3; f <= 11; ++f)
    sixteen.push_back({16, f, f == 6 ? std::uint8_t{1} : std::uint8_t{0}});
  const auto as_vector = [](std::span<const SkillSequenceFrame> s) {
    return std::vector<SkillSequenceFrame>(s.begin(), s.end());
  };
  EXPECT_EQ(as_vector(skill_sequence_frames(1, "hth")), one);
  EXPECT_EQ(as_vector(skill_sequence_frames(2, "1hs")), two);
  EXPECT_EQ(as_vector(skill_sequence_frames(10, "hth")), ten);
  EXPECT_EQ(as_vector(skill_sequence_frames(16, "ht2")), sixteen);
}

ModeInput mode_input(std::int32_t mode, std::int32_t hero_class) {
  ModeInput in;
  in.enabled = 1;
  in.mode = mode;
  in.hero_class = hero_class;
  return in;
}

TEST(HeroModeAcceptsInput, ByModeAndClass) {
  const std::int32_t kRefused[] = {0, 4, 7, 8, 9, 10, 11, 12, 17, 19};
  for (const std::int32_t m : kRefused) {
    SCOPED_TRACE(m);
    EXPECT_FALSE(hero_mode_accepts_input(mode_input(m, 0)));
  }
  const std::int32_t kAccepted[] = {1, 2, 3, 5, 6, 20, INT32_MAX, -1, INT32_MIN};
  for (const std::int32_t m : kAccepted) {
    SCOPED_TRACE(m);
    EXPECT_TRUE(hero_mode_accepts_input(mode_input(m, 0)));
  }
  EXPECT_FALSE(hero_mode_accepts_input(mode_input(13, 3)));
  EXPECT_TRUE(hero_mode_accepts_input(mode_input(13, 6)));
  EXPECT_FALSE(hero_mode_accepts_input(mode_input(14, 6)));
  EXPECT_TRUE(hero_mode_accepts_input(mode_input(14, 3)));
  for (const std::int32_t c : {4, 5, 6}) {
    EXPECT_FALSE(hero_mode_accepts_input(mode_input(15, c)));
    EXPECT_FALSE(hero_mode_accepts_input(mode_input(16, c)));
  }
  EXPECT_TRUE(hero_mode_accepts_input(mode_input(15, 3)));
  ModeInput blocked = mode_input(1, 0);
  blocked.blocked = 1;
  EXPECT_FALSE(hero_mode_accepts_input(blocked));
  ModeInput disabled = mode_input(1, 0);
  disabled.enabled = 0;
  EXPECT_FALSE(hero_mode_accepts_input(disabled));
}

TEST(HeroModeAcceptsInput, SequenceWaitsForItsInputFrame) {
  ModeInput in = mode_input(18, 0);
  EXPECT_TRUE(hero_mode_accepts_input(in));  // not a sequence animation
  in.sequence_anim = 1;
  in.sequence_input = 4;
  in.position = 3 * 256 + 255;
  EXPECT_FALSE(hero_mode_accepts_input(in));
  in.position = 4 * 256;
  EXPECT_TRUE(hero_mode_accepts_input(in));
  in.sequence_input = 0;
  EXPECT_FALSE(hero_mode_accepts_input(in));
  in.sequence_input = 255;
  in.position = INT32_MAX;
  EXPECT_FALSE(hero_mode_accepts_input(in));
  in.sequence_input = INT32_MIN;
  in.position = INT32_MIN;
  EXPECT_TRUE(hero_mode_accepts_input(in));
}

TEST(MoveBitsOutsideMask, MovesOverTheShortestLength) {
  std::vector<std::uint32_t> bits = {0xFF00FF00u, 0x0000FFFFu, 0xFFFFFFFFu};
  std::vector<std::uint32_t> out = {0x1u, 0x0u};
  const std::vector<std::uint32_t> mask = {0xF0F0F0F0u, 0x000000FFu, 0x0u};
  move_bits_outside_mask(bits, out, mask);
  EXPECT_EQ(bits, (std::vector<std::uint32_t>{0xF000F000u, 0x000000FFu, 0xFFFFFFFFu}));
  EXPECT_EQ(out, (std::vector<std::uint32_t>{0x0F000F01u, 0x0000FF00u}));
  move_bits_outside_mask({}, out, mask);
}

TEST(StepLengths, ApproxLengthAndMinimumSteps) {
  EXPECT_EQ(approx_length(1, 0), 0);
  EXPECT_EQ(approx_length(3, 3), 4);
  EXPECT_EQ(approx_length(-100, 40), (100 * 983 + 40 * 407) >> 10);
  EXPECT_EQ(approx_length(INT32_MIN, 0), static_cast<std::int32_t>((0x80000000u * 983u) >> 10));
  approx_length(INT32_MAX, INT32_MIN);
  struct Case {
    std::int32_t flags, want;
  };
  const Case kCases[] = {{0, 3},    {0x4, 3},  {0x44, 5}, {0x8, 4},  {0x48, 5},
                         {0x18, 4}, {0x10, 0}, {0x50, 0}, {0x40, 3}, {-1, 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(min_step_length(c.flags), c.want);
  }
}

TEST(ExtendToMinStep, LengthensShortStepsInSinglePrecision) {
  using P = game::SubtilePoint;
  EXPECT_EQ(extend_to_min_step(0, 0, 1, 0, 0), (P{3, 0}));
  EXPECT_EQ(extend_to_min_step(0, 0, 1, 0, 0x10), (P{1, 0}));
  EXPECT_EQ(extend_to_min_step(0, 0, 300, 0, 0), std::nullopt);
  EXPECT_EQ(extend_to_min_step(0, 0, 0, -256, 0), std::nullopt);
  EXPECT_EQ(extend_to_min_step(5, 5, 5, 5, 0), std::nullopt);
  EXPECT_EQ(extend_to_min_step(10, 10, 5, 12, 0), (P{5, 12}));  // long enough already
  // 5 / 3 in single precision is just below 5 / 3, so 3 x f truncates to 4, not 5.
  EXPECT_EQ(extend_to_min_step(0, 0, 3, 1, 0x48), (P{4, 1}));
  EXPECT_EQ(extend_to_min_step(10, 20, 8, 17, 0x48), (P{7, 16}));  // (-2, -3): 3 x f is 4
  EXPECT_EQ(extend_to_min_step(INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN, 0),
            (P{INT32_MAX - 3, INT32_MIN}));
  EXPECT_EQ(extend_to_min_step(INT32_MIN, 0, INT32_MAX, 0, 0), std::nullopt);
}

}  // namespace
}  // namespace krv::rules
