// The seed range on worker threads: seed order, captured lines, the bounded window and where a
// run stops.
#include "levelscope/seed_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/log/log.hpp"
#include "support/log_capture.hpp"

namespace krv::game {
namespace {

TEST(RangeWorkers, NeverMoreThanTheRangeHolds) {
  struct Case {
    SeedRange range;
    unsigned workers;
    unsigned want;
  };
  const Case kCases[] = {
      {{5, 5}, 8, 1},
      {{5, 6}, 8, 2},
      {{0, 15}, 16, 16},
      {{0, 16}, 16, 16},
      {{3, 1}, 4, 1},
      {{0, 99}, 0, 1},
      {{4294967295u, 4294967295u}, 3, 1},
      {{0, 4294967295u}, 7, 7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.range.first) + "-" + std::to_string(c.range.last));
    EXPECT_EQ(range_workers(c.range, c.workers), c.want);
  }
  EXPECT_GE(machine_workers(), 1u);
}

// A run whose work writes the seed as text, one warning and one diagnostic line per seed, and
// records which worker took which seed and how many seeds were taken but not yet emitted.
struct Recorder {
  std::mutex mutex;
  std::vector<unsigned> worker_of;
  std::atomic<std::uint64_t> taken{0};
  std::atomic<std::uint64_t> emitted{0};
  std::uint64_t most_ahead = 0;
  std::vector<std::uint32_t> order;
  std::string out;
  std::string err;
};

bool record_run(const SeedRange& range, unsigned workers, Recorder& r, std::uint32_t throw_at,
                std::uint32_t no_text_at) {
  r.worker_of.assign(std::uint64_t{range.last} - range.first + 1, ~0u);
  return run_seed_range(
      range, workers,
      [&](unsigned worker, std::uint32_t seed, SeedOutcome& outcome) {
        const std::uint64_t ahead = ++r.taken - r.emitted;
        {
          const std::lock_guard<std::mutex> lock(r.mutex);
          r.worker_of[seed - range.first] = worker;
          r.most_ahead = std::max(r.most_ahead, ahead);
        }
        log_warning("seed {}", seed);
        write_diagnostic("diag " + std::to_string(seed) + "\n");
        // Later seeds finish first now and then.
        if (seed % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (seed == throw_at) throw std::runtime_error("bad seed " + std::to_string(seed));
        outcome.no_text = seed == no_text_at;
        outcome.text = std::to_string(seed) + ";";
      },
      [&](std::uint32_t seed, SeedOutcome& outcome) {
        ++r.emitted;
        r.order.push_back(seed);
        r.out += outcome.text;
        r.err += test::without_stamps(outcome.err_lines);
        return true;
      });
}

TEST(RunSeedRange, EmitsInSeedOrderWithEachSeedsLines) {
  set_log_level(kLogWarning);
  for (const unsigned workers : {1u, 2u, 3u, 16u}) {
    SCOPED_TRACE(workers);
    Recorder r;
    EXPECT_TRUE(record_run({10, 49}, workers, r, 0, 0));
    std::string want_out;
    std::string want_err;
    std::vector<std::uint32_t> want_order;
    for (std::uint32_t s = 10; s <= 49; ++s) {
      want_order.push_back(s);
      want_out += std::to_string(s) + ";";
      want_err += "[WARNING] seed " + std::to_string(s) + "\ndiag " + std::to_string(s) + "\n";
    }
    EXPECT_EQ(r.order, want_order);
    EXPECT_EQ(r.out, want_out);
    EXPECT_EQ(r.err, want_err);
    // The first seed is always worker 0's; every worker stays within the count.
    EXPECT_EQ(r.worker_of.front(), 0u);
    for (const unsigned w : r.worker_of) EXPECT_LT(w, workers);
    // Seeds taken ahead of the printing stay within the window.
    EXPECT_LE(r.most_ahead, std::uint64_t{workers} * kSeedsWaitingPerWorker + workers);
  }
}

TEST(RunSeedRange, StopsAtTheFirstFailingSeed) {
  set_log_level(kLogWarning);
  for (const unsigned workers : {1u, 2u, 3u, 16u}) {
    SCOPED_TRACE(workers);
    Recorder thrown;
    try {
      record_run({100, 199}, workers, thrown, 106, 0);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "bad seed 106");
    }
    // The failing seed's lines come out, its text does not; nothing after it.
    EXPECT_EQ(thrown.order.size(), 7u);
    EXPECT_EQ(thrown.out, "100;101;102;103;104;105;");
    EXPECT_TRUE(thrown.err.ends_with("diag 105\n[WARNING] seed 106\ndiag 106\n")) << thrown.err;

    Recorder empty;
    EXPECT_FALSE(record_run({100, 199}, workers, empty, 0, 106));
    EXPECT_EQ(empty.order.size(), 7u);
    EXPECT_EQ(empty.out, "100;101;102;103;104;105;106;");
  }
}

TEST(RunSeedRange, EndsWhereEmitSaysSoAndAtTheTopSeed) {
  std::vector<std::uint32_t> seen;
  const bool all = run_seed_range(
      {0, 1000}, 4, [](unsigned, std::uint32_t, SeedOutcome&) {},
      [&](std::uint32_t seed, SeedOutcome&) {
        seen.push_back(seed);
        return seed < 2;
      });
  EXPECT_FALSE(all);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1, 2}));

  seen.clear();
  EXPECT_TRUE(run_seed_range(
      {4294967294u, 4294967295u}, 8,
      [](unsigned, std::uint32_t seed, SeedOutcome& outcome) { outcome.text = std::to_string(seed); },
      [&](std::uint32_t seed, SeedOutcome& outcome) {
        EXPECT_EQ(outcome.text, std::to_string(seed));
        seen.push_back(seed);
        return true;
      }));
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{4294967294u, 4294967295u}));
}

}  // namespace
}  // namespace krv::game
