// The seed range on worker threads: seed order, captured lines, the bounded window and where a
// run stops.
#include "levelscope/seed_run.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/log/log.hpp"
#include "common/mpq/stack.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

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
      [](unsigned, std::uint32_t seed, SeedOutcome& outcome) {
        outcome.text = std::to_string(seed);
      },
      [&](std::uint32_t seed, SeedOutcome& outcome) {
        EXPECT_EQ(outcome.text, std::to_string(seed));
        seen.push_back(seed);
        return true;
      }));
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{4294967294u, 4294967295u}));
}

TEST(BlockSizer, GrowsWithCheapSeedsOnlyAndSharesTheTail) {
  struct Measure {
    double seconds;
    std::uint64_t seeds;
  };
  struct Case {
    const char* name;
    unsigned warmup;
    std::vector<Measure> measures;
    std::uint64_t remaining;
    unsigned workers;
    std::uint64_t want;  // give or take one where the time per seed is rounded
  };
  const auto per_block = static_cast<std::uint64_t>(kBlockSeconds / 1e-6 + 0.5);
  const std::vector<Measure> cheap(40, Measure{1e-6 * 1000, 1000});  // 1 us a seed
  // Blocks of 256 seeds: a few dozen at one time per seed after a few dozen at another.
  const auto phases = [](double before, double after) {
    std::vector<Measure> measures(60, Measure{before * 256, 256});
    measures.insert(measures.end(), 200, Measure{after * 256, 256});
    return measures;
  };
  const auto slow_then = [&](double after) { return phases(kSlowSeedSeconds * 2, after); };
  const auto at = [](double per_seed) {
    return static_cast<std::uint64_t>(kBlockSeconds / per_seed);
  };
  const auto cheap_then = [&](double after) { return phases(1e-6, after); };
  std::vector<Measure> held_up = cheap;
  held_up.push_back({20e-3, 1000});  // one block 20 times as long as the others
  const Case kCases[] = {
      {"nothing measured", 3, {}, 1000000, 1, 1},
      {"still warming up", 3, {{1e-6, 1}, {1e-6, 1}}, 1000000, 1, 1},
      {"twice the largest measured", 2, {{1e-6, 1}, {1e-6, 1}}, 1000000, 1, 2},
      {"about half a millisecond", 1, cheap, 1000000, 1, per_block},
      {"slow seeds one a block", 1, std::vector<Measure>(40, {kSlowSeedSeconds * 4, 2}), 1000000, 4,
       1},
      {"a seed at the slow bound", 1, {{kSlowSeedSeconds, 1}}, 1000000, 4, 1},
      {"a seed below the slow bound", 1, {{kSlowSeedSeconds * 0.9, 1}}, 1000000, 4, 2},
      {"slow, then cheaper but not cheap", 1, slow_then(kCheapSeedSeconds * 1.5), 1000000, 1, 1},
      {"slow, then cheap", 1, slow_then(kCheapSeedSeconds * 0.5), 1000000, 1,
       at(kCheapSeedSeconds * 0.5)},
      {"cheap, then a while slower", 1, cheap_then(kSlowSeedSeconds * 0.9), 1000000, 1,
       at(kSlowSeedSeconds * 0.9)},
      {"cheap, then slow", 1, cheap_then(kSlowSeedSeconds * 2), 1000000, 1, 1},
      {"free seeds", 1, {{0, 6000}}, 1000000, 1, kMostSeedsPerBlock},
      {"the tail is shared", 1, cheap, 2000, 4, 250},
      {"the last seed", 1, cheap, 1, 15, 1},
      {"fewer seeds than workers", 1, cheap, 3, 15, 1},
      {"the whole seed space", 1, cheap, std::uint64_t{1} << 32, 7, per_block},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    BlockSizer sizer(c.warmup);
    for (const Measure& m : c.measures) sizer.measured(m.seconds, m.seeds);
    const std::uint64_t got = sizer.next(c.remaining, c.workers);
    EXPECT_GE(got + (c.want > 2 ? 1 : 0), c.want);
    EXPECT_LE(got, c.want + (c.want > 2 ? 1 : 0));
  }
  // A block held up once by the machine does not make the next ones single seeds.
  BlockSizer sizer(1);
  for (const Measure& m : held_up) sizer.measured(m.seconds, m.seeds);
  EXPECT_GT(sizer.next(1000000, 1), per_block / 4);
}

// One block as run_seed_blocks handed it to a slot.
struct BlockSeen {
  std::uint64_t first = 0;
  std::uint64_t end = 0;
  unsigned worker = 0;
};

TEST(RunSeedBlocks, CheapSeedsGoInBlocksThatCoverTheRangeOnceInOrder) {
  const SeedRange range{0, 199999};
  for (const unsigned workers : {1u, 2u, 3u, machine_workers()}) {
    SCOPED_TRACE(workers);
    std::vector<BlockSeen> slots(block_slots(workers));
    std::vector<BlockSeen> emitted;
    std::atomic<unsigned> in_flight{0};
    std::atomic<unsigned> most_in_flight{0};
    std::atomic<std::uint64_t> sum{0};
    run_seed_blocks(
        range, workers, kSeedsWaitingPerWorker,
        [&](unsigned worker, unsigned slot, std::uint64_t first, std::uint64_t end) {
          const unsigned now = ++in_flight;
          unsigned most = most_in_flight.load();
          while (now > most && !most_in_flight.compare_exchange_weak(most, now)) {
          }
          slots[slot] = {first, end, worker};
          std::uint64_t local = 0;
          for (std::uint64_t s = first; s < end; ++s) local += s * s;
          sum += local;
          return true;
        },
        [&](unsigned slot) {
          emitted.push_back(slots[slot]);
          --in_flight;
          return true;
        });
    ASSERT_FALSE(emitted.empty());
    EXPECT_EQ(emitted.front().first, 0u);
    EXPECT_EQ(emitted.front().worker, 0u);
    for (std::size_t i = 1; i < emitted.size(); ++i) {
      ASSERT_EQ(emitted[i].first, emitted[i - 1].end) << i;
      ASSERT_LT(emitted[i].first, emitted[i].end) << i;
      ASSERT_LT(emitted[i].worker, workers) << i;
    }
    EXPECT_EQ(emitted.back().end, 200000u);
    // Every seed once: the sum of their squares.
    EXPECT_EQ(sum.load(), std::uint64_t{199999} * 200000 * 399999 / 6);
    EXPECT_LE(most_in_flight.load(), block_slots(workers));
    // Seeds are handed on in blocks, not one by one.
    EXPECT_LT(emitted.size(), 200000u / 20) << emitted.size();
  }
}

TEST(RunSeedBlocks, SlowSeedsAreABlockEachAndOnlyAFewWaitPerWorker) {
  for (const unsigned workers : {1u, 3u, machine_workers()}) {
    SCOPED_TRACE(workers);
    std::vector<BlockSeen> slots(block_slots(workers));
    std::atomic<std::uint64_t> started{0};
    std::atomic<std::uint64_t> handed_on{0};
    std::atomic<std::uint64_t> most_ahead{0};
    std::vector<std::uint64_t> sizes;
    run_seed_blocks(
        {1000, 1199}, workers, kSeedsWaitingPerWorker,
        [&](unsigned, unsigned slot, std::uint64_t first, std::uint64_t end) {
          const std::uint64_t ahead = (started += end - first) - handed_on;
          std::uint64_t most = most_ahead.load();
          while (ahead > most && !most_ahead.compare_exchange_weak(most, ahead)) {
          }
          std::this_thread::sleep_for(std::chrono::microseconds(300) * (end - first));
          slots[slot] = {first, end, 0};
          return true;
        },
        [&](unsigned slot) {
          sizes.push_back(slots[slot].end - slots[slot].first);
          handed_on += sizes.back();
          return true;
        });
    EXPECT_EQ(sizes, std::vector<std::uint64_t>(200, 1));
    EXPECT_LE(most_ahead.load(), std::uint64_t{workers} * kSeedsWaitingPerWorker);
  }
}

TEST(RunSeedBlocks, StopsAtABlockThatEndsTheRunOrThrowsAndAtAFailingEmit) {
  enum class Stop { kWorkEnds, kWorkThrows, kEmitFalse, kEmitThrows };
  struct Case {
    const char* name;
    Stop stop;
  };
  const Case kCases[] = {
      {"work ends the run", Stop::kWorkEnds},
      {"work throws", Stop::kWorkThrows},
      {"emit says stop", Stop::kEmitFalse},
      {"emit throws", Stop::kEmitThrows},
  };
  constexpr std::uint64_t kStopSeed = 150000;
  for (const auto& c : kCases) {
    for (const unsigned workers : {1u, 2u, 3u, machine_workers()}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(workers));
      std::vector<BlockSeen> slots(block_slots(workers));
      std::vector<BlockSeen> emitted;
      const auto holds_stop = [](std::uint64_t first, std::uint64_t end) {
        return first <= kStopSeed && kStopSeed < end;
      };
      std::string thrown;
      try {
        run_seed_blocks(
            {0, 199999}, workers, kSeedsWaitingPerWorker,
            [&](unsigned, unsigned slot, std::uint64_t first, std::uint64_t end) {
              slots[slot] = {first, end, 0};
              if (!holds_stop(first, end)) return true;
              if (c.stop == Stop::kWorkThrows) throw std::runtime_error("work");
              return c.stop != Stop::kWorkEnds;
            },
            [&](unsigned slot) {
              emitted.push_back(slots[slot]);
              if (!holds_stop(slots[slot].first, slots[slot].end)) return true;
              if (c.stop == Stop::kEmitThrows) throw std::runtime_error("emit");
              return c.stop != Stop::kEmitFalse;
            });
      } catch (const std::runtime_error& e) {
        thrown = e.what();
      }
      const bool throws = c.stop == Stop::kWorkThrows || c.stop == Stop::kEmitThrows;
      EXPECT_EQ(thrown, throws ? (c.stop == Stop::kWorkThrows ? "work" : "emit") : "");
      ASSERT_FALSE(emitted.empty());
      // The blocks before the stopping one, all of them; it too unless its work threw.
      const bool last_emitted = c.stop != Stop::kWorkThrows;
      EXPECT_EQ(holds_stop(emitted.back().first, emitted.back().end), last_emitted);
      for (std::size_t i = 1; i < emitted.size(); ++i) {
        ASSERT_EQ(emitted[i].first, emitted[i - 1].end);
      }
      EXPECT_EQ(emitted.front().first, 0u);
      if (!last_emitted) {
        EXPECT_LE(emitted.back().end, kStopSeed);
      }
    }
  }
}

// What the text runs' seeds do: write a text; now and then an information line, a warning, and
// a warning that a file is not read again, the same text each time; the seed `fail_at` throws or
// gives no text.
enum class Fail { kNone, kThrow, kNoText };

struct TextCase {
  const char* name;
  SeedRange range;
  bool files = false;
  Fail fail = Fail::kNone;
  std::uint32_t fail_at = 0;
};

bool has_info(std::uint32_t seed) { return seed % 1231 == 4; }
bool has_warning(std::uint32_t seed) { return seed % 97 == 3; }
bool not_read_again(std::uint32_t seed) { return seed % 5003 == 10; }
std::string text_of(std::uint32_t seed) {
  return fmt::format("seed {} {}\n", seed, std::string(seed % 7, 'x'));
}
constexpr std::string_view kDamaged = "damaged.dt1: ";

void text_work(const TextCase& c, std::uint32_t seed, SeedOutcome& outcome) {
  if (has_info(seed)) log_info("info {}", seed);
  if (has_warning(seed)) log_warning("odd seed {}", seed);
  if (not_read_again(seed)) log_warning("{}{}", kDamaged, mpq::kNotReadAgain);
  if (c.fail != Fail::kNone && seed == c.fail_at) {
    if (c.fail == Fail::kThrow) throw std::runtime_error(fmt::format("bad seed {}", seed));
    outcome.no_text = true;
    return;
  }
  outcome.text = text_of(seed);
}

// What a text run gave: its streams (time stamps aside), its files and how it ended.
struct TextOutput {
  std::string out;
  std::string err;
  std::string both;  // where both streams go to one file
  std::map<std::string, std::string> files;
  std::string thrown;
  std::string stage;
  bool all = true;
  bool write_failed = false;
};

// A one-thread run of the case, written out by hand; `unwritable` is the seed whose file name
// is taken by a folder, `message_folder` where the run's files go.
TextOutput expected_text_run(const TextCase& c, const std::string& message_folder,
                             bool folder_exists, std::optional<std::uint32_t> unwritable) {
  TextOutput want;
  if (c.files && !folder_exists) {
    // The run cannot make its lock file there: one line before any seed, and no seed runs.
    want.err = fmt::format("levelscope: cannot write files in {}: No such file or directory\n",
                           message_folder);
    want.both = want.err;
    want.all = false;
    want.write_failed = true;
    return want;
  }
  bool warned = false;
  for (std::uint64_t s = c.range.first; s <= c.range.last; ++s) {
    const auto seed = static_cast<std::uint32_t>(s);
    const auto out = [&](const std::string& text) {
      want.out += text;
      want.both += text;
    };
    const auto err = [&](const std::string& text) {
      want.err += text;
      want.both += text;
    };
    if (has_info(seed)) out(fmt::format("info {}\n", seed));
    if (has_warning(seed)) err(fmt::format("[WARNING] odd seed {}\n", seed));
    if (not_read_again(seed) && !warned) {
      err(fmt::format("[WARNING] {}{}\n", kDamaged, mpq::kNotReadAgain));
      warned = true;
    }
    if (c.fail != Fail::kNone && seed == c.fail_at) {
      if (c.fail == Fail::kThrow) {
        want.thrown = fmt::format("bad seed {}", seed);
        want.stage = fmt::format("seed {}", seed);
      }
      want.all = c.fail != Fail::kNoText;
      break;
    }
    if (!c.files) {
      out(text_of(seed));
      continue;
    }
    const std::string name = fmt::format("{}.txt", seed);
    if (unwritable == seed) {
      err(fmt::format("levelscope: cannot write {}/{}: Is a directory\n", message_folder, name));
      want.write_failed = true;
      continue;
    }
    want.files[name] = text_of(seed);
  }
  return want;
}

// The run with each stream in a file of its own, or with both in one file.
TextOutput text_run(const TextCase& c, unsigned workers, const std::optional<fs::path>& folder,
                    bool one_file) {
  TextOutput o;
  RangeOutput output;
  output.folder = folder;
  output.stage = &o.stage;
  const auto run = [&] {
    try {
      const RangeResult result = run_seed_texts(
          c.range, workers, output,
          [&](unsigned, std::uint32_t seed, SeedOutcome& outcome) { text_work(c, seed, outcome); });
      o.all = result.all;
      o.write_failed = result.write_failed;
    } catch (const std::runtime_error& e) {
      o.thrown = e.what();
    }
  };
  if (one_file) {
    test::StreamCapture out(1);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(1, 2);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    o.both = test::without_stamps(out.finish());
  } else {
    test::StreamCapture out(1);
    test::StreamCapture err(2);
    run();
    o.out = test::without_stamps(out.finish());
    o.err = test::without_stamps(err.finish());
  }
  if (folder && fs::is_directory(*folder)) {
    for (const auto& entry : fs::directory_iterator(*folder)) {
      if (entry.is_regular_file())
        o.files[entry.path().filename().string()] = test::read_file(entry.path());
    }
  }
  return o;
}

// Where two long texts part, for the failure message.
std::string where_they_part(const std::string& a, const std::string& b) {
  const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  const auto at = static_cast<std::size_t>(x - a.begin());
  return fmt::format("{} and {} bytes, apart at {}: \"{}\" vs \"{}\"", a.size(), b.size(), at,
                     a.substr(at, 40), b.substr(at, 40));
}

// A folder in memory where there is one: a file there costs a cheap seed little enough that
// seeds with files still go many to a block.
fs::path fast_folder() {
  const fs::path shm = "/dev/shm";
  return fs::is_directory(shm) && access(shm.c_str(), W_OK) == 0 ? shm : fs::temp_directory_path();
}

void expect_text_run(const TextCase& c, unsigned workers, bool folder_exists = true,
                     std::optional<std::uint32_t> unwritable = std::nullopt,
                     bool one_file = false) {
  test::TempDir dir(fast_folder());
  const fs::path folder = folder_exists ? dir.path() : dir.path() / "missing";
  if (unwritable) fs::create_directory(folder / fmt::format("{}.txt", *unwritable));
  TextOutput want = expected_text_run(c, folder.string(), folder_exists, unwritable);
  const TextOutput got =
      text_run(c, workers, c.files ? std::optional(folder) : std::nullopt, one_file);
  if (one_file) {
    want.out.clear();
    want.err.clear();
    EXPECT_TRUE(got.both == want.both) << where_they_part(got.both, want.both);
  } else {
    want.both.clear();
  }
  EXPECT_TRUE(got.out == want.out) << where_they_part(got.out, want.out);
  EXPECT_TRUE(got.err == want.err) << where_they_part(got.err, want.err);
  EXPECT_EQ(got.thrown, want.thrown);
  if (!want.thrown.empty()) {
    EXPECT_EQ(got.stage, want.stage);
  }
  EXPECT_EQ(got.all, want.all);
  EXPECT_EQ(got.write_failed, want.write_failed);
  // No file for a seed after a failing one, nor one left under its passing name.
  EXPECT_EQ(got.files.size(), want.files.size());
  EXPECT_TRUE(got.files == want.files);
}

// The run's own log level, for the information lines, and back to what it was after.
class RunSeedTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    while (level_ < kLogTrace && log_enabled(level_ + 1)) ++level_;
    set_log_level(kLogInfo);
  }
  void TearDown() override { set_log_level(level_); }

  static std::vector<unsigned> worker_counts() { return {1u, 2u, 3u, machine_workers()}; }

 private:
  int level_ = kLogError;
};

TEST_F(RunSeedTexts, StreamsAndFilesAreThoseOfOneThreadForEveryRangeSize) {
  const TextCase kCases[] = {
      {"1", {7, 7}},
      {"2", {7, 8}},
      {"15", {0, 14}},
      {"16", {0, 15}},
      {"17", {0, 16}},
      {"500", {0, 499}},
      {"200000", {0, 199999}},
      {"1 file", {7, 7}, true},
      {"17 files", {0, 16}, true},
      {"500 files", {0, 499}, true},
      {"5000 files", {0, 4999}, true},
      {"top files", {4294967196u, 4294967295u}, true},
  };
  for (const auto& c : kCases) {
    for (const unsigned workers : worker_counts()) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(workers));
      expect_text_run(c, workers);
    }
  }
}

TEST_F(RunSeedTexts, StopAtAFailingSeedWithNoFileAfterIt) {
  const TextCase kCases[] = {
      {"7th throws", {100, 199}, false, Fail::kThrow, 106},
      {"7th throws, files", {100, 199}, true, Fail::kThrow, 106},
      {"7th has no text", {100, 199}, false, Fail::kNoText, 106},
      {"7th has no text, files", {100, 199}, true, Fail::kNoText, 106},
      {"deep in a block throws", {0, 199999}, false, Fail::kThrow, 150001},
      {"deep in a block throws, files", {0, 19999}, true, Fail::kThrow, 13001},
      {"deep in a block has no text, files", {0, 19999}, true, Fail::kNoText, 13001},
      {"the last seed throws, files", {0, 999}, true, Fail::kThrow, 999},
  };
  for (const auto& c : kCases) {
    for (const unsigned workers : worker_counts()) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(workers));
      expect_text_run(c, workers);
    }
  }
}

TEST_F(RunSeedTexts, FilesThatCannotBeWrittenAreReportedInSeedOrder) {
  for (const unsigned workers : worker_counts()) {
    SCOPED_TRACE(workers);
    // No folder: one line says so before any seed runs.
    expect_text_run({"missing folder", {0, 499}, true}, workers, false);
    // A folder where one file should go: renaming onto it fails, the run goes on.
    expect_text_run({"taken name", {0, 2999}, true}, workers, true, 1234);
  }
}

// Both streams in one file, as on a terminal: each seed's lines come after the standard output
// written before them and before its text.
TEST_F(RunSeedTexts, StreamsInOneFileInterleaveAsOnOneThread) {
  for (const unsigned workers : worker_counts()) {
    SCOPED_TRACE(workers);
    expect_text_run({"20000", {0, 19999}}, workers, true, std::nullopt, true);
    expect_text_run({"7th throws", {100, 199}, false, Fail::kThrow, 106}, workers, true,
                    std::nullopt, true);
    expect_text_run({"taken name", {0, 2999}, true}, workers, true, 1234, true);
  }
}

}  // namespace
}  // namespace krv::game
