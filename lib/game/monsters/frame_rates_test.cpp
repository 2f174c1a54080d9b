#include "game/monsters/frame_rates.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "support/rng_steps.hpp"

namespace krv::rules {
namespace {

// Rate 256 (one frame per frame), length 10, at the four telling bonuses.
TEST(FrameRates, EveryFormulaAtTheTellingBonuses) {
  struct Case {
    std::int32_t bonus;
    std::int32_t anim, full, half, frames_full, capped, at_rate, reach, before, speed, speed_frames,
        duration, left;
  };
  const Case kCases[] = {
      // bonus 0: unchanged rates.
      {0, 256, 256, 128, 10, 256, 10, 10, 9, 128, 20, 10, 10},
      // -120 is kept (no division by zero): clamped to -85, or below any rate.
      {-120, 38, 1, 1, 2560, 0, 2560, 2560, 2559, 32767, 2, 10, 68},
      // 60 diminishes to 40.
      {60, 358, 358, 230, 8, 358, 8, 8, 7, 230, 12, 8, 8},
      // 1000 diminishes to 107, then the caps of 75 and 175 apply.
      {1000, 448, 529, 401, 5, 448, 6, 6, 5, 401, 7, 5, 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bonus);
    EXPECT_EQ(anim_rate(256, c.bonus, 0, 0), c.anim);
    EXPECT_EQ(half_or_full_rate(256, c.bonus, true), c.full);
    EXPECT_EQ(half_or_full_rate(256, c.bonus, false), c.half);
    EXPECT_EQ(frames_at_half_or_full_rate(10, 256, c.bonus, true), c.frames_full);
    EXPECT_EQ(capped_rate(256, c.bonus), c.capped);
    EXPECT_EQ(frames_at_rate(10, 256, c.bonus), c.at_rate);
    EXPECT_EQ(frames_to_reach(10, 256, c.bonus), c.reach);
    EXPECT_EQ(frames_before(10, 256, c.bonus), c.before);
    // -70 percent wraps as an unsigned product and is then capped.
    EXPECT_EQ(speed_rate(256, c.bonus), c.speed);
    EXPECT_EQ(frames_for_speed(10, 256, c.bonus), c.speed_frames);
    EXPECT_EQ(duration_at_rate(10, c.bonus), c.duration);
    EXPECT_EQ(mode_frames_left(10, 256, c.bonus, 0, 0, 0), c.left);
  }
}

TEST(FrameRates, EdgesOfTheLengthAndRate) {
  EXPECT_EQ(anim_rate(100, 60, 10, 5), 135);  // 5 + 40 - 10
  EXPECT_EQ(anim_rate(0, 0, 0, 0), 1);
  EXPECT_EQ(mode_frames_left(10, 256, 0, 0, 0, 10), 1);  // nothing left to run
  EXPECT_EQ(frames_at_half_or_full_rate(0, 256, 0, true), 2);
  EXPECT_EQ(frames_at_half_or_full_rate(1, 512, 0, true), 2);  // 255 / 512 is 0
  EXPECT_EQ(frames_at_rate(-3, 256, 0), 0);
  EXPECT_EQ(frames_to_reach(0, 256, 0), 0);
  EXPECT_EQ(frames_before(0, 256, 0), 0);
  EXPECT_EQ(frames_before(1, 256, 1000), 1);  // (256 + 447) / 448 - 1 is 0
  EXPECT_EQ(capped_rate(30000, 1000), 32767);
  EXPECT_EQ(capped_rate(-256, 0), 0);
  EXPECT_EQ(frames_for_speed(10, 0, 0), 1);
  EXPECT_EQ(frames_for_speed(0, 256, 0), 2);
  EXPECT_EQ(duration_at_rate(-4, 60), 0);
  EXPECT_EQ(duration_at_rate(7, 0), 7);
}

TEST(FrameRates, CountsBoostsAndOffsets) {
  EXPECT_EQ(scaled_frame_count(10, 256, 5), 5);
  EXPECT_EQ(scaled_frame_count(10, 100, 50), 9);  // 100 x 25 / 256
  EXPECT_EQ(scaled_frame_count(0, 100, 50), 0);
  EXPECT_EQ(scaled_frame_count(10, 0, 50), 0);
  EXPECT_EQ(scaled_frame_count(10, 100, 0), 0);
  EXPECT_EQ(frame_count_if_before(10, 100, 50, 52), 9);
  EXPECT_EQ(frame_count_if_before(10, 100, 50, 51), -1);
  EXPECT_EQ(frame_count_if_before(10, 100, INT32_MAX, INT32_MAX), -1);
  EXPECT_EQ(boosted_rate(true, 10), 25);
  EXPECT_EQ(boosted_rate(false, 10), 53);
  EXPECT_EQ(boosted_rate(false, 20000), 32767);
  EXPECT_EQ(boosted_rate(true, 1000), 1010);
  EXPECT_EQ(scaled_down_value(10, 25, 50), 30);  // 10 x 6, less half
  EXPECT_EQ(scaled_down_value(1, 0, 100), 1);
  EXPECT_EQ(scaled_down_value(7, 9, -100), 28);  // 7 x 2, doubled
  EXPECT_EQ(cast_frame_offset(true, "A1"), -30);
  EXPECT_EQ(cast_frame_offset(true, "SC"), 0);
  EXPECT_EQ(cast_frame_offset(false, "A1"), 0);
}

TEST(HitRecoveryDivisor, ByUnitKind) {
  const std::int32_t kWant[] = {16, 16, 8, 16, 32, 64, 8, 16, 32, 16, 8, 8, 16};
  for (std::int32_t kind = 0; kind <= 12; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(hit_recovery_divisor(kind), kWant[kind]);
  }
  EXPECT_EQ(hit_recovery_divisor(-1), 16);
}

// 1,600 points of life: a sixteenth is 25,600 in 1/256, an eighth 51,200, a quarter 102,400.
constexpr std::int32_t kLife = 1600 * 256;

TEST(HitRecoveryRoll, BandsDrawNoneOneOrTwice) {
  struct Case {
    const char* name;
    std::int32_t damage;
    std::int32_t kind;
    bool player;
    int min_draws, max_draws;
  };
  const Case kCases[] = {
      {"less than a point", 255, 5, false, 0, 0},
      {"below a sixteenth", 25599, 0, false, 0, 0},
      {"first band", 25600, 0, false, 1, 2},
      {"second band", 51200, 0, false, 1, 1},
      {"a quarter", 102400, 0, false, 0, 0},
      {"a sixty-fourth of kind 5", 6400, 5, false, 1, 2},
      {"the same for a player", 6400, 5, true, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int seen_true = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
      Rng rng(seed * 40503u);
      const Rng before = rng;
      const bool hit = hit_recovery_roll(kLife, c.damage, c.kind, c.player, rng);
      seen_true += hit ? 1 : 0;
      int draws = 0;
      Rng probe = before;
      while (probe != rng && draws < 3) {
        probe.next();
        ++draws;
      }
      EXPECT_EQ(probe, rng);
      EXPECT_GE(draws, c.min_draws);
      EXPECT_LE(draws, c.max_draws);
    }
    if (c.max_draws == 0) {
      EXPECT_TRUE(seen_true == 0 || seen_true == 200);
    } else {
      EXPECT_GT(seen_true, 0);
      EXPECT_LT(seen_true, 200);
    }
  }
  Rng rng(1);
  EXPECT_FALSE(hit_recovery_roll(INT32_MAX, 255, 5, false, rng));
  EXPECT_TRUE(hit_recovery_roll(kLife, kLife / 4, 0, false, rng));
}

TEST(HitRecoveryRoll, FirstBandNeedsAnOddDrawThenNonZeroLowBits) {
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    Rng probe(seed);
    const std::uint32_t a = probe.next();
    const std::uint32_t b = probe.next();
    Rng rng(seed);
    const bool want = (a & 1u) != 0 && (b & 3u) != 0;
    EXPECT_EQ(hit_recovery_roll(kLife, 30000, 0, false, rng), want);
    EXPECT_EQ(rng, test::advanced(Rng(seed), (a & 1u) != 0 ? 2 : 1));
  }
}

QueuedHit queued(std::int32_t damage, std::int32_t fraction, std::int32_t kind,
                 std::uint8_t pending, std::uint8_t has_hit) {
  QueuedHit h;
  h.damage = damage;
  h.fraction = fraction;
  h.kind = kind;
  h.pending_effects = pending;
  h.has_hit = has_hit;
  return h;
}

TEST(AnyHitRecovers, TestsEveryLandedEntryWithoutStopping) {
  const std::vector<QueuedHit> hits = {
      queued(400, 0, 0, 0, 1),   // a quarter: true without a draw
      queued(200, 0, 0, 0, 1),   // second band: one draw
      queued(100, 10, 0, 0, 1),  // first band: one or two draws
      queued(200, 0, 0, 0, 0),   // not landed: no draw
      queued(0, 255, 0, 0, 1),   // less than a point
      queued(25, 0, 5, 0, 1),    // a sixty-fourth, kind 5: first band
  };
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    Rng rng(seed);
    Rng expected(seed);
    bool want = false;
    for (const QueuedHit& h : hits) {
      if (h.has_hit == 0) continue;
      want = hit_recovery_roll(kLife, h.damage * 256 + h.fraction, h.kind, h.pending_effects != 0,
                               expected) ||
             want;
    }
    EXPECT_TRUE(want);
    EXPECT_EQ(any_hit_recovers(hits, kLife, rng), want);
    EXPECT_EQ(rng, expected);
  }
  Rng none(9);
  EXPECT_FALSE(any_hit_recovers({}, kLife, none));
  EXPECT_EQ(none, Rng(9));
}

TEST(AnyHitRecovers, PendingEffectsStandForThePlayerDivisor) {
  // 24,000 lies between a sixteenth and a thirty-second: kind 5 draws once (3/4), a player
  // never recovers.
  const std::vector<QueuedHit> kind5 = {queued(93, 192, 5, 0, 1)};
  const std::vector<QueuedHit> player = {queued(93, 192, 5, 1, 1)};
  std::uint32_t seed = 1;
  while ((Rng(seed).next() & 3u) == 0) ++seed;
  Rng a(seed);
  Rng b(seed);
  EXPECT_TRUE(any_hit_recovers(kind5, kLife, a));
  EXPECT_FALSE(any_hit_recovers(player, kLife, b));
  EXPECT_EQ(a, test::advanced(Rng(seed), 1));
  EXPECT_EQ(b, Rng(seed));
}

TEST(FrameRates, ExtremeArgumentsStayDefined) {
  const std::int32_t kEnds[] = {INT32_MIN, INT32_MAX, 0, 1, -1};
  Rng rng(5);
  for (const std::int32_t a : kEnds) {
    for (const std::int32_t b : kEnds) {
      for (const std::int32_t c : kEnds) {
        anim_rate(a, b, c, a);
        mode_frames_left(a, b, c, a, b, c);
        half_or_full_rate(a, b, true);
        frames_at_half_or_full_rate(a, b, c, false);
        capped_rate(a, b);
        frames_at_rate(a, b, c);
        frames_to_reach(a, b, c);
        frames_before(a, b, c);
        speed_rate(a, b);
        frames_for_speed(a, b, c);
        scaled_frame_count(a, b, c);
        frame_count_if_before(a, b, c, a);
        boosted_rate(a > 0, b);
        duration_at_rate(a, b);
        scaled_down_value(a, b, c);
        hit_recovery_divisor(a);
        hit_recovery_roll(a, b, c, false, rng);
        hit_recovery_roll(a, b, c, true, rng);
        const std::vector<QueuedHit> hits = {queued(a, b, c, 0, 1)};
        any_hit_recovers(hits, c, rng);
      }
    }
  }
}

}  // namespace
}  // namespace krv::rules
