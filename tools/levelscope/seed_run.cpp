// The seed range on worker threads: seeds are claimed in order, computed with their stream lines
// captured, and handed on in seed order by the thread that started the run.
#include "levelscope/seed_run.hpp"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/log/log.hpp"

namespace krv::game {

unsigned range_workers(const SeedRange& range, unsigned workers) {
  if (range.last < range.first) return 1;
  const std::uint64_t seeds = std::uint64_t{range.last} - range.first + 1;
  return static_cast<unsigned>(std::clamp<std::uint64_t>(workers, 1, seeds));
}

unsigned machine_workers() { return std::max(1u, std::thread::hardware_concurrency()); }

bool run_seed_range(const SeedRange& range, unsigned workers,
                    const std::function<void(unsigned worker, std::uint32_t seed, SeedOutcome&)>& work,
                    const std::function<bool(std::uint32_t seed, SeedOutcome&)>& emit) {
  if (range.last < range.first) return true;
  const unsigned count = range_workers(range, workers);
  const std::uint64_t first = range.first;
  const std::uint64_t last = range.last;
  const std::uint64_t window = std::uint64_t{count} * kSeedsWaitingPerWorker;

  std::mutex mutex;
  std::condition_variable finished;  // a seed was stored
  std::condition_variable room;      // a seed was taken, or the run stops
  std::map<std::uint64_t, SeedOutcome> done;
  std::uint64_t next_claim = first + 1;  // worker 0 takes the first seed itself
  std::uint64_t next_emit = first;
  bool emit_waits = false;     // this thread sleeps until seed next_emit is stored
  unsigned claims_waiting = 0;  // workers asleep until the window moves
  bool stop = false;

  const auto compute = [&](unsigned worker, std::uint64_t seed) {
    SeedOutcome outcome;
    try {
      CapturedLines lines;
      {
        const CaptureLinesScope scope(&lines);
        try {
          work(worker, static_cast<std::uint32_t>(seed), outcome);
        } catch (...) {
          outcome.error = std::current_exception();
        }
      }
      outcome.out_lines = std::move(lines.out);
      outcome.err_lines = std::move(lines.err);
    } catch (...) {
      outcome.error = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(mutex);
    done.insert_or_assign(seed, std::move(outcome));
    // Wakes are costly next to a cheap seed: only the one the printing waits for wakes it.
    if (emit_waits && seed == next_emit) finished.notify_one();
  };
  const auto claim = [&](std::uint64_t& seed) {
    std::unique_lock<std::mutex> lock(mutex);
    const auto can_go = [&] { return stop || next_claim > last || next_claim < next_emit + window; };
    if (!can_go()) {
      ++claims_waiting;
      room.wait(lock, can_go);
      --claims_waiting;
    }
    if (stop || next_claim > last) return false;
    seed = next_claim++;
    return true;
  };
  const auto run_worker = [&](unsigned worker) {
    if (worker == 0) compute(0, first);
    std::uint64_t seed = 0;
    while (claim(seed)) compute(worker, seed);
  };

  std::vector<std::thread> threads;
  const auto finish = [&] {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    room.notify_all();
    for (std::thread& t : threads) t.join();
  };
  try {
    threads.reserve(count);
    for (unsigned w = 0; w < count; ++w) threads.emplace_back(run_worker, w);
  } catch (const std::system_error&) {
    // Fewer threads only take fewer seeds at once; without the first nothing runs.
    if (threads.empty()) throw;
  }

  for (std::uint64_t seed = first; seed <= last; ++seed) {
    SeedOutcome outcome;
    bool wake = false;
    {
      std::unique_lock<std::mutex> lock(mutex);
      auto it = done.find(seed);
      if (it == done.end()) {
        emit_waits = true;
        finished.wait(lock, [&] { return done.contains(seed); });
        emit_waits = false;
        it = done.find(seed);
      }
      outcome = std::move(it->second);
      done.erase(it);
      next_emit = seed + 1;
      wake = claims_waiting > 0;
    }
    // One seed out makes room for one more.
    if (wake) room.notify_one();
    bool go = false;
    try {
      go = emit(static_cast<std::uint32_t>(seed), outcome);
    } catch (...) {
      finish();
      throw;
    }
    if (outcome.error) {
      finish();
      std::rethrow_exception(outcome.error);
    }
    if (!go || outcome.no_text) {
      finish();
      return false;
    }
  }
  finish();
  return true;
}

}  // namespace krv::game
