// A seed range computed on worker threads in blocks of seeds and handed on in seed order, as one
// thread would.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "levelscope/command_line.hpp"

namespace krv::game {

// What one seed gave: its text, the stream lines its work wrote (log lines and diagnostics, in
// their order; run_seed_range fills them), and how it ended.
struct SeedOutcome {
  std::string text;
  std::string out_lines;
  std::string err_lines;
  std::exception_ptr error;  // what the seed's work threw; the run ends there
  bool no_text = false;      // the mode gave no text: the run ends there with exit code 1
  bool capped = false;       // store: a vendor row was cut
};

using SeedWork = std::function<void(unsigned worker, std::uint32_t seed, SeedOutcome&)>;

// The worker count of a range: `workers` (0 reads as 1), never more than the range's seeds.
unsigned range_workers(const SeedRange& range, unsigned workers);

// The machine's thread count, at least 1.
unsigned machine_workers();

// Blocks of seeds that may exist at once per worker, the one it computes and those waiting to be
// handed on: many where a block gathers cheap seeds, so that a worker held up for a few
// milliseconds by a busy machine stalls no other.
inline constexpr unsigned kBlocksPerWorker = 32;
// Where seeds are slow enough to be a block each, only as many wait per worker.
inline constexpr unsigned kSeedsWaitingPerWorker = 8;

// Long enough that handing a block on costs next to nothing and that a worker held up for a
// while by the machine stalls the others late; short enough that the printing keeps pace.
inline constexpr double kBlockSeconds = 500e-6;
// Seeds that take longer than the first bound on average (at the end of the warm-up, or later)
// are a block each: handing one on costs it a few percent at most. They go in blocks again once
// they take less than the second: a busy machine that slows cheap seeds for a while does not
// make them single, nor do a few cheap seeds among slow ones make blocks of those.
inline constexpr double kSlowSeedSeconds = 50e-6;
inline constexpr double kCheapSeedSeconds = 25e-6;
// A bound on a block's bytes where seeds cost nothing measurable.
inline constexpr std::uint64_t kMostSeedsPerBlock = 8192;

// The block slots of a run on `workers` threads.
unsigned block_slots(unsigned workers);

// The seeds of the next block: one until `warmup` blocks are measured and while seeds are slow,
// else as many as take about half a millisecond at the time per seed of the last few dozen
// blocks, at most twice the largest block measured; fewer near the end of the range so that
// every worker gets a share; at least 1 and never more than `remaining`.
class BlockSizer {
 public:
  explicit BlockSizer(unsigned warmup) : warmup_(warmup) {}
  std::uint64_t next(std::uint64_t remaining, unsigned workers) const;
  // A block of `seeds` took `seconds`.
  void measured(double seconds, std::uint64_t seeds);

 private:
  unsigned warmup_;
  std::uint64_t measured_ = 0;
  double seconds_ = 0;  // time and seeds of the blocks measured, older ones weighing less
  double seeds_ = 0;
  bool slow_ = true;  // seeds are a block each
  std::uint64_t largest_measured_ = 1;
};

// Runs work(worker, slot, first, end) for blocks [first, end) of the range on `workers` threads,
// this one being worker 0 with the first block, and emit(slot) for each block, one at a time in
// seed order, on the worker that finished the block the order waited for; a block's slot is
// reused only after its emit. Blocks of one slow seed wait at most `slow_waiting` per worker (at
// most kBlocksPerWorker). work returns false when the run ends in its block: no later block
// is started nor emitted. Stops after such a block's emit, after an emit that returns false or
// throws, or at a block whose work threw; what was thrown is rethrown here once every worker has
// left.
void run_seed_blocks(const SeedRange& range, unsigned workers, unsigned slow_waiting,
                     const std::function<bool(unsigned worker, unsigned slot, std::uint64_t first,
                                              std::uint64_t end)>& work,
                     const std::function<bool(unsigned slot)>& emit);

// Runs work(worker, seed) for every seed of the range on `workers` threads (worker 0, this thread,
// always takes the first seed) with the stream lines of each seed captured, and calls emit for
// each seed, one at a time in seed order. At most kSeedsWaitingPerWorker blocks per worker wait
// for emit.
// Stops at the first seed that threw (after emit, then rethrows it), that has no text, or for
// which emit returns false; the seeds after it are computed perhaps, but never emitted. True when
// every seed was emitted.
bool run_seed_range(const SeedRange& range, unsigned workers, const SeedWork& work,
                    const std::function<bool(std::uint32_t seed, SeedOutcome&)>& emit);

// Where the texts of a range go.
struct RangeOutput {
  std::optional<std::filesystem::path> folder;  // "<seed>.txt" there; none: standard output
  bool flush_each_seed = false;                 // standard output flushed after each seed's text
  std::string* stage = nullptr;  // "seed <n>" when what seed n threw, or its printing, ends the run
};

// How a range ended when no seed threw.
struct RangeResult {
  bool all = true;            // false: the run stopped at a seed without text
  bool capped = false;        // some seed up to the end set `capped`
  bool write_failed = false;  // a file could not be written (reported on standard error)
};

// Standard output as the runs write it. The first write or flush that fails is kept with its
// reason, and every later one is refused, so that a range stops at its first failed write.
bool write_stdout(std::string_view bytes);
bool flush_stdout();
// The errno of the first write or flush of standard output that failed; 0 while none has.
int stdout_error();

// The signal (SIGINT, SIGTERM or SIGHUP) that stopped a range into a folder; 0 while none came.
// The program's edge raises it again once the range has cleaned up.
int stop_signal();

// Runs work(worker, seed, outcome) for every seed of the range on `workers` threads and writes
// what each seed gave as one thread would: its stream lines (a warning that a file is not read
// again once per run), then its text to standard output or to its file, written under a passing
// name by the worker and renamed in seed order. The passing names carry a tag of the run, held by
// a FolderLock, so runs that share a folder never touch each other's; those that gone runs left
// for seeds of the range are removed first. Stops at the first seed that threw (rethrown after its
// lines) or that has no text, at the first write of standard output that fails, and where the
// folder cannot take the run's own files (its lock file, a seed's passing file, a rename that
// fails for another reason than something standing at the seed's name): one line with the
// system's reason and `write_failed`. A seed whose name alone is in the way gets its line and
// the run goes on. No file is left for a seed after the one that stops the run. A range into a
// folder also stops at SIGINT, SIGTERM or SIGHUP (those not ignored when it starts), leaving
// the files published before it and no passing one.
// A task that work starts and that writes stream lines has ended when work returns.
RangeResult run_seed_texts(const SeedRange& range, unsigned workers, const RangeOutput& output,
                           const SeedWork& work);

}  // namespace krv::game
