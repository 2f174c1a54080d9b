// A seed range computed on worker threads and handed on in seed order, as one thread would.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "levelscope/command_line.hpp"

namespace krv::game {

// What one seed gave: its text, the stream lines its work wrote (log lines and diagnostics, in
// their order), and how it ended.
struct SeedOutcome {
  std::string text;
  std::string out_lines;
  std::string err_lines;
  std::exception_ptr error;  // what the seed's work threw; the run ends there
  bool no_text = false;      // the mode gave no text: the run ends there with exit code 1
  bool capped = false;       // store: a vendor row was cut
};

// The worker count of a range: `workers` (0 reads as 1), never more than the range's seeds.
unsigned range_workers(const SeedRange& range, unsigned workers);

// The machine's thread count, at least 1.
unsigned machine_workers();

// Finished seeds that may wait for emit, per worker.
inline constexpr unsigned kSeedsWaitingPerWorker = 3;

// Runs work(worker, seed) for every seed of the range on `workers` threads (worker 0 always takes
// the first seed) with the stream lines of each seed captured, and calls emit for each seed in
// seed order on this thread. At most a few finished seeds per worker wait for emit. Stops at the
// first seed that threw (after emit, then rethrows it), that has no text, or for which emit
// returns false; the seeds after it are computed perhaps, but never emitted. True when every seed
// was emitted.
bool run_seed_range(const SeedRange& range, unsigned workers,
                    const std::function<void(unsigned worker, std::uint32_t seed, SeedOutcome&)>& work,
                    const std::function<bool(std::uint32_t seed, SeedOutcome&)>& emit);

}  // namespace krv::game
