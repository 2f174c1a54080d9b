// The seed range on worker threads: blocks of seeds are claimed in order, computed with one
// capture of their stream lines each, and handed on in seed order by the worker that finished
// the block the order waits for. Only the printing waits for order; a block costs a lock or two
// and wakes no thread.
#include "levelscope/seed_run.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/log/log.hpp"
#include "common/mpq/stack.hpp"
#include "levelscope/folder_lock.hpp"

namespace krv::game {

namespace {

using Clock = std::chrono::steady_clock;

// The buffer a block keeps for the next one in its slot.
constexpr std::size_t kKeptBlockBytes = std::size_t{64} << 10;
// The weight of a block's measure after each later one: about the last thirty blocks count, so
// neither a worker held up once by the machine nor one cheap seed among slow ones moves it much.
constexpr double kMeasureDecay = 0.97;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The time a block of seeds took: as the clock has it, or, where the machine gave the thread's
// core to another meanwhile, the time the thread ran, so that a busy machine does not make
// cheap seeds look slow.
class BlockTimer {
 public:
  BlockTimer() : start_(Clock::now()), usage_(thread_usage()) {}

  double seconds() const {
    const double took = seconds_since(start_);
    const rusage now = thread_usage();
    if (now.ru_nivcsw == usage_.ru_nivcsw) return took;
    return std::min(took, ran(now) - ran(usage_));
  }

 private:
  static rusage thread_usage() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage;
  }
  static double ran(const rusage& usage) {
    const auto micros = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
    };
    return (micros(usage.ru_utime) + micros(usage.ru_stime)) * 1e-6;
  }

  Clock::time_point start_;
  rusage usage_;
};

// The errno of the first failed write of standard output.
std::atomic<int> stdout_failure{0};

void keep_stdout_failure(int error) {
  int none = 0;
  stdout_failure.compare_exchange_strong(none, error != 0 ? error : EIO);
}

// Set by the handler, read by every worker: a lock-free atomic is async-signal-safe.
std::atomic<int> caught_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void catch_stop_signal(int signal) { caught_signal.store(signal); }

// The stop signals caught while a range writes files; a signal ignored when the run starts
// (as under nohup) stays ignored. The earlier handlers come back at the end.
class StopSignals {
 public:
  StopSignals() {
    struct sigaction action {};
    action.sa_handler = catch_stop_signal;
    sigemptyset(&action.sa_mask);
    // Writes to a pipe go on instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      struct sigaction old {};
      if (sigaction(kSignals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
      if (sigaction(kSignals[i], &action, &saved_[i]) == 0) installed_[i] = true;
    }
  }
  ~StopSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      if (installed_[i]) sigaction(kSignals[i], &saved_[i], nullptr);
    }
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, 3> saved_{};
  std::array<bool, 3> installed_{};
};

bool stopping() { return caught_signal.load(std::memory_order_relaxed) != 0; }

}  // namespace

bool write_stdout(std::string_view bytes) {
  if (stdout_failure.load() != 0) return false;
  if (bytes.empty()) return true;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
      std::ferror(stdout) == 0)
    return true;
  keep_stdout_failure(errno);
  return false;
}

bool flush_stdout() {
  if (stdout_failure.load() != 0) return false;
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  keep_stdout_failure(errno);
  return false;
}

int stdout_error() { return stdout_failure.load(); }

int stop_signal() { return caught_signal.load(); }

unsigned range_workers(const SeedRange& range, unsigned workers) {
  if (range.last < range.first) return 1;
  const std::uint64_t seeds = std::uint64_t{range.last} - range.first + 1;
  return static_cast<unsigned>(std::clamp<std::uint64_t>(workers, 1, seeds));
}

unsigned machine_workers() { return std::max(1u, std::thread::hardware_concurrency()); }

unsigned block_slots(unsigned workers) { return std::max(1u, workers) * kBlocksPerWorker; }

std::uint64_t BlockSizer::next(std::uint64_t remaining, unsigned workers) const {
  std::uint64_t size = 1;
  const double per_seed = seeds_ > 0 ? seconds_ / seeds_ : 0;
  if (!slow_) {
    size = per_seed * static_cast<double>(kMostSeedsPerBlock) <= kBlockSeconds
               ? kMostSeedsPerBlock
               : std::max<std::uint64_t>(1, static_cast<std::uint64_t>(kBlockSeconds / per_seed));
  }
  // At most twice the largest block measured: cheap first seeds do not stand for the later ones.
  size = std::min(size, 2 * largest_measured_);
  // The last blocks shrink so that the range's tail is shared, not left to one worker.
  const std::uint64_t share = remaining / (2 * std::uint64_t{std::max(1u, workers)});
  return std::min({size, std::max<std::uint64_t>(1, share), std::max<std::uint64_t>(1, remaining)});
}

void BlockSizer::measured(double seconds, std::uint64_t seeds) {
  if (seeds == 0) return;
  seconds_ = seconds_ * kMeasureDecay + std::max(0.0, seconds);
  seeds_ = seeds_ * kMeasureDecay + static_cast<double>(seeds);
  ++measured_;
  largest_measured_ = std::max(largest_measured_, seeds);
  if (measured_ < warmup_) return;
  const double per_seed = seconds_ / seeds_;
  if (measured_ == warmup_ || !slow_) {
    slow_ = per_seed >= kSlowSeedSeconds;
  } else {
    slow_ = per_seed >= kCheapSeedSeconds;
  }
}

void run_seed_blocks(const SeedRange& range, unsigned workers, unsigned slow_waiting,
                     const std::function<bool(unsigned worker, unsigned slot, std::uint64_t first,
                                              std::uint64_t end)>& work,
                     const std::function<bool(unsigned slot)>& emit) {
  if (range.last < range.first) return;
  const unsigned count = range_workers(range, workers);
  const std::uint64_t last = range.last;
  slow_waiting = std::clamp(slow_waiting, 1u, kBlocksPerWorker);
  BlockSizer sizer(count * slow_waiting);

  if (count == 1) {
    // One worker computes and hands on each block on this thread: nothing waits.
    for (std::uint64_t seed = range.first; seed <= last;) {
      const std::uint64_t end = seed + sizer.next(last - seed + 1, 1);
      const BlockTimer timer;
      const bool go = work(0, 0, seed, end);
      sizer.measured(timer.seconds(), end - seed);
      if (!emit(0) || !go) return;
      seed = end;
    }
    return;
  }

  constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
  struct Slot {
    std::uint64_t block = kNone;  // the block it holds
    bool ready = false;           // its work is done
    bool ends = false;            // the run ends with it
    std::exception_ptr error;     // what its work threw
  };
  struct Claim {
    std::uint64_t block = 0;
    unsigned slot = 0;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
  };
  const unsigned slots = block_slots(count);
  std::vector<Slot> table(slots);
  std::mutex mutex;
  std::condition_variable room;  // a slot was freed, or the run stops
  std::uint64_t next_seed = range.first;
  std::uint64_t next_block = 0;
  std::uint64_t emitted = 0;  // blocks handed on
  unsigned room_waiters = 0;
  bool closed = false;    // no block is claimed any more
  bool stopped = false;   // no block is handed on any more
  bool emitting = false;  // a thread hands blocks on
  std::exception_ptr failure;

  // Under the lock: the next block, once a slot is free; false when none is left to claim.
  const auto claim = [&](std::unique_lock<std::mutex>& lock, Claim& c) {
    std::uint64_t size = 0;
    for (;;) {
      if (closed || next_seed > last) return false;
      size = sizer.next(last - next_seed + 1, count);
      // Slow seeds, one to a block, wait only a few per worker.
      const std::uint64_t window = size > 1 ? slots : std::uint64_t{count} * slow_waiting;
      if (next_block - emitted < window) break;
      ++room_waiters;
      room.wait(lock);
      --room_waiters;
    }
    c.block = next_block++;
    c.slot = static_cast<unsigned>(c.block % slots);
    c.first = next_seed;
    c.end = next_seed + size;
    next_seed = c.end;
    table[c.slot] = Slot{c.block, false, false, nullptr};
    return true;
  };
  // Under the lock, by a thread that just finished a block: hands on every block that is next in
  // order and done, unless another thread does so already. The thread that finished the block
  // the order waits for hands it on itself, so handing on wakes no thread.
  const auto emit_ready = [&](std::unique_lock<std::mutex>& lock) {
    if (emitting) return;
    emitting = true;
    while (!stopped) {
      const unsigned slot = static_cast<unsigned>(emitted % slots);
      if (table[slot].block != emitted || !table[slot].ready) break;
      std::exception_ptr error = table[slot].error;
      bool go = false;
      if (!error) {
        lock.unlock();
        try {
          go = emit(slot);
        } catch (...) {
          error = std::current_exception();
        }
        lock.lock();
      }
      ++emitted;
      if (error || !go || table[slot].ends) {
        failure = error;
        stopped = true;
        closed = true;
        room.notify_all();
        break;
      }
      // One block out makes room for one more.
      if (room_waiters > 0) room.notify_one();
    }
    emitting = false;
  };
  const auto run_worker = [&](unsigned worker, Claim c) {
    std::unique_lock<std::mutex> lock(mutex);
    bool have = worker == 0 || claim(lock, c);
    while (have) {
      lock.unlock();
      const BlockTimer timer;
      bool go = false;
      std::exception_ptr error;
      try {
        go = work(worker, c.slot, c.first, c.end);
      } catch (...) {
        error = std::current_exception();
      }
      const double seconds = timer.seconds();
      lock.lock();
      sizer.measured(seconds, c.end - c.first);
      table[c.slot].ready = true;
      table[c.slot].ends = !go;
      table[c.slot].error = error;
      if (!go) closed = true;
      emit_ready(lock);
      have = claim(lock, c);
    }
  };

  // This thread is worker 0 and takes the first block.
  Claim first_block;
  {
    std::unique_lock<std::mutex> lock(mutex);
    claim(lock, first_block);
  }
  std::vector<std::thread> threads;
  const auto finish = [&] {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      closed = true;
      stopped = true;
    }
    room.notify_all();
    for (std::thread& t : threads) t.join();
  };
  try {
    threads.reserve(count - 1);
    for (unsigned w = 1; w < count; ++w) threads.emplace_back(run_worker, w, Claim{});
  } catch (const std::system_error&) {
    // Fewer threads only take fewer blocks at once.
  }
  try {
    run_worker(0, first_block);
  } catch (...) {
    finish();
    throw;
  }
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

bool run_seed_range(const SeedRange& range, unsigned workers, const SeedWork& work,
                    const std::function<bool(std::uint32_t seed, SeedOutcome&)>& emit) {
  if (range.last < range.first) return true;
  const unsigned count = range_workers(range, workers);
  struct Block {
    std::uint64_t first = 0;
    std::vector<SeedOutcome> outcomes;
  };
  std::vector<Block> blocks(block_slots(count));
  bool all = true;
  run_seed_blocks(
      range, count, kSeedsWaitingPerWorker,
      [&](unsigned worker, unsigned slot, std::uint64_t first, std::uint64_t end) {
        Block& block = blocks[slot];
        block.first = first;
        block.outcomes.clear();
        for (std::uint64_t seed = first; seed < end; ++seed) {
          SeedOutcome& outcome = block.outcomes.emplace_back();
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
          if (outcome.error || outcome.no_text) return false;
        }
        return true;
      },
      [&](unsigned slot) {
        Block& block = blocks[slot];
        std::uint64_t seed = block.first;
        for (SeedOutcome& outcome : block.outcomes) {
          const bool go = emit(static_cast<std::uint32_t>(seed++), outcome);
          if (outcome.error) std::rethrow_exception(outcome.error);
          if (!go || outcome.no_text) {
            all = false;
            return false;
          }
        }
        // Texts are not kept in a slot until it is reused.
        block.outcomes.clear();
        return true;
      });
  return all;
}

namespace {

// What the printing stops for at a seed of a block.
enum SeedMarkFlag : std::uint8_t {
  kSeedLines = 1,  // stream lines on standard error
  kSeedPart = 2,   // a file under its passing name, to be renamed
  kSeedEnds = 4,   // the run ends here
  kSeedFlush = 8,  // standard output is flushed after the text
};

struct SeedMark {
  std::uint32_t seed = 0;
  std::uint8_t flags = 0;
  std::size_t out_at = 0;   // the block's standard output before the seed's text
  std::size_t out_end = 0;  // and after it
  std::size_t err_end = 0;  // the block's standard error up to the end of the seed's lines
};

// What a worker made of a block: its standard output (captured lines and texts in their order)
// and standard error in one capture, and the seeds the printing has to stop at. Aligned so that
// two workers never write to one cache line.
struct alignas(64) TextBlock {
  std::uint64_t first = 0;
  CapturedLines lines;
  std::vector<SeedMark> marks;
  std::exception_ptr error;  // of the seed that ends the run
  bool capped = false;
  bool write_failed = false;

  void clear() {
    lines.out.clear();
    lines.err.clear();
    marks.clear();
    error = nullptr;
    capped = false;
    write_failed = false;
  }
};

// "<folder>/<seed>.txt" and its passing name "<folder>/.<seed>.txt<suffix>", the suffix naming
// the run (".<tag>.part"), in reused buffers.
class SeedFileName {
 public:
  SeedFileName(const std::string& prefix, const std::string& suffix)
      : path_(prefix), part_(prefix + "."), suffix_(suffix), prefix_(prefix.size()) {}

  // The names of this seed, until the next call.
  void set(std::uint32_t seed) {
    path_.resize(prefix_);
    fmt::format_to(std::back_inserter(path_), "{}.txt", seed);
    part_.resize(prefix_ + 1);
    part_.append(path_, prefix_);
    part_.append(suffix_);
  }
  const char* path() const { return path_.c_str(); }
  const char* part() const { return part_.c_str(); }
  // The passing name within the folder.
  const char* part_name() const { return part_.c_str() + prefix_; }

 private:
  std::string path_;
  std::string part_;
  std::string suffix_;
  std::size_t prefix_;
};

void report_write_error(std::string& to, const char* path, int error) {
  fmt::format_to(std::back_inserter(to), "levelscope: cannot write {}: {}\n", path,
                 std::strerror(error));
}

// 0 when every byte went out, else the errno of the write that failed.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The seed's text under its passing name, a file this run makes new (O_EXCL), so that it never
// writes into another's; false after the reason went to `err`. The name is the run's own, so a
// failure says the folder cannot take the run's files: the run ends there.
bool write_part(SeedFileName& name, std::uint32_t seed, const std::string& text,
                const FolderLock& lock, std::string& err) {
  name.set(seed);
  // The mode fopen gives a new file: what the umask leaves of 0666.
  const int fd = open(name.part(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    report_write_error(err, name.path(), errno);
    return false;
  }
  int error = write_all(fd, text);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  lock.remove_own(name.part_name());
  report_write_error(err, name.path(), error);
  return false;
}

// Whether a failed rename of a whole passing file into its seed's name is that name's alone
// (something of the user's stands there): the next seed may still be written. Any other failure
// is the folder's, which takes no more files.
bool name_in_the_way(int error) {
  switch (error) {
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
    case EPERM:
    case EACCES:
    case EBUSY:
      return true;
    default:
      return false;
  }
}

// Whether two descriptors write to one file (a terminal, or standard error sent after standard
// output), so that the order between their lines shows.
bool same_file(int a, int b) {
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// Hands blocks on as one thread would: standard output up to each seed's stream lines, the lines,
// the text, the file renamed when whole. Where standard output and standard error are one file,
// standard output is flushed before each seed's lines, as it was written while the seed ran;
// else each stream gets a block in one write. A warning that a file is not read again comes once
// per run, from the first seed that met it, as the one stack of a one-thread run gives it.
class TextPrinter {
 public:
  // `lock` is held where the texts go to files in a folder, else null.
  TextPrinter(const RangeOutput& output, const std::string& prefix, const FolderLock* lock,
              RangeResult& result)
      : output_(output),
        name_(prefix, lock ? lock->part_suffix() : std::string()),
        lock_(lock),
        result_(result),
        interleaved_(same_file(fileno(stdout), fileno(stderr))) {}

  bool emit(TextBlock& block) {
    std::uint64_t seed = block.first;
    try {
      const bool go = emit_marks(block, seed);
      write_err();
      return go;
    } catch (...) {
      write_err();
      // What ran out of memory, or failed, for the message at the edge.
      if (output_.stage != nullptr) *output_.stage = "seed " + std::to_string(seed);
      throw;
    }
  }

 private:
  bool emit_marks(TextBlock& block, std::uint64_t& seed) {
    const std::string& out = block.lines.out;
    std::size_t out_from = 0;
    std::size_t err_from = 0;
    // False once standard output failed: nothing after it is handed on.
    const auto write_out = [&](std::size_t to) {
      if (to <= out_from) return true;
      const bool written = write_stdout(std::string_view(out).substr(out_from, to - out_from));
      out_from = to;
      return written;
    };
    for (SeedMark& mark : block.marks) {
      seed = mark.seed;
      // A stop signal publishes nothing more.
      if (stopping()) return false;
      if (mark.err_end > err_from) {
        if (interleaved_ && (!write_out(mark.out_at) || !flush_stdout())) return false;
        keep_once_per_run(
            std::string_view(block.lines.err).substr(err_from, mark.err_end - err_from));
        if (interleaved_) write_err();
        err_from = mark.err_end;
      }
      if ((mark.flags & kSeedEnds) != 0) {
        if (!write_out(mark.out_at)) return false;
        if (block.error) std::rethrow_exception(block.error);
        result_.all = false;
        result_.capped = result_.capped || block.capped;
        result_.write_failed = result_.write_failed || block.write_failed;
        return false;
      }
      if ((mark.flags & kSeedPart) != 0) {
        mark.flags = static_cast<std::uint8_t>(mark.flags & ~kSeedPart);
        if (!publish(mark.seed)) {
          result_.all = false;
          return false;
        }
      }
      if ((mark.flags & kSeedFlush) != 0 && (!write_out(mark.out_end) || !flush_stdout()))
        return false;
    }
    if (stopping() || !write_out(out.size())) return false;
    result_.capped = result_.capped || block.capped;
    result_.write_failed = result_.write_failed || block.write_failed;
    block.marks.clear();
    // A block that held much gives it back: the many slots of a run do not each keep the most
    // that one block ever needed.
    if (block.lines.out.capacity() > kKeptBlockBytes) std::string().swap(block.lines.out);
    if (block.lines.err.capacity() > kKeptBlockBytes) std::string().swap(block.lines.err);
    return true;
  }

  // False when the folder took no more: the run ends.
  bool publish(std::uint32_t seed) {
    name_.set(seed);
    if (std::rename(name_.part(), name_.path()) == 0) return true;
    const int error = errno;
    lock_->remove_own(name_.part_name());
    if (interleaved_) flush_stdout();
    report_write_error(err_, name_.path(), error);
    if (interleaved_) write_err();
    result_.write_failed = true;
    return name_in_the_way(error);
  }

  // The lines for standard error, less the warnings of a file not read again met before.
  void keep_once_per_run(std::string_view lines) {
    std::size_t from = 0;  // lines kept but not yet taken
    for (std::size_t at = 0; at < lines.size();) {
      std::size_t end = lines.find('\n', at);
      end = end == std::string_view::npos ? lines.size() : end + 1;
      const std::string_view line = lines.substr(at, end - at);
      const std::string_view body = line.substr(0, line.size() - (line.back() == '\n' ? 1 : 0));
      if (body.ends_with(mpq::kNotReadAgain)) {
        // The time stamp ends at the first blank.
        const std::size_t blank = body.find(' ');
        const std::string_view text =
            blank == std::string_view::npos ? body : body.substr(blank + 1);
        if (!warned_.contains(text)) {
          warned_.emplace(text);
        } else {
          err_.append(lines.data() + from, at - from);
          from = end;
        }
      }
      at = end;
    }
    err_.append(lines.data() + from, lines.size() - from);
  }

  void write_err() {
    if (err_.empty()) return;
    std::fwrite(err_.data(), 1, err_.size(), stderr);
    err_.clear();
    if (err_.capacity() > kKeptBlockBytes) std::string().swap(err_);
  }

  const RangeOutput& output_;
  SeedFileName name_;
  const FolderLock* lock_;
  RangeResult& result_;
  const bool interleaved_;
  std::string err_;  // standard error not yet written
  std::set<std::string, std::less<>> warned_;
};

}  // namespace

RangeResult run_seed_texts(const SeedRange& range, unsigned workers, const RangeOutput& output,
                           const SeedWork& work) {
  RangeResult result;
  if (range.last < range.first) return result;
  const unsigned count = range_workers(range, workers);
  // The folder joined with an empty name ends in one separator, as joining a file name gives it.
  const std::string prefix = output.folder ? (*output.folder / "").string() : std::string();
  std::vector<TextBlock> blocks(block_slots(count));
  // Only files need cleaning up after a stop signal; its handlers go once the parts and the lock
  // file are gone. The lock is taken before the first part file and, with it held, what gone runs
  // left for these seeds is swept away.
  std::optional<StopSignals> stop_signals;
  std::optional<FolderLock> lock;
  if (output.folder) {
    stop_signals.emplace();
    lock.emplace(prefix);
    // A folder that cannot take the lock file takes no seed's file either.
    if (const int error = lock->error()) {
      std::fprintf(stderr, "levelscope: cannot write files in %s: %s\n",
                   output.folder->string().c_str(), std::strerror(error));
      result.all = false;
      result.write_failed = true;
      return result;
    }
    lock->remove_abandoned(range);
  }
  const std::string part_suffix = lock ? lock->part_suffix() : std::string();

  const auto compute = [&](unsigned worker, unsigned slot, std::uint64_t first, std::uint64_t end) {
    TextBlock& block = blocks[slot];
    block.clear();
    block.first = first;
    // Where every seed has a mark, recording one never throws.
    if (output.folder || output.flush_each_seed)
      block.marks.reserve(static_cast<std::size_t>(end - first));
    SeedFileName name(prefix, part_suffix);
    SeedOutcome outcome;
    std::size_t err_seen = 0;
    const CaptureLinesScope scope(&block.lines);
    for (std::uint64_t s = first; s < end; ++s) {
      if (stopping()) return false;
      const auto seed = static_cast<std::uint32_t>(s);
      SeedMark mark{seed, 0, 0, 0, 0};
      outcome.text.clear();
      outcome.error = nullptr;
      outcome.no_text = false;
      outcome.capped = false;
      try {
        work(worker, seed, outcome);
      } catch (...) {
        outcome.error = std::current_exception();
      }
      try {
        block.capped = block.capped || outcome.capped;
        // The seed's work is done, and so is every task it started: nothing else writes to the
        // capture until the next seed.
        mark.out_at = block.lines.out.size();
        if (outcome.error || outcome.no_text) {
          mark.flags |= kSeedEnds;
        } else if (output.folder) {
          std::string reason;
          const bool written = write_part(name, seed, outcome.text, *lock, reason);
          block.lines.err += reason;
          if (written) {
            mark.flags |= kSeedPart;
          } else {
            block.write_failed = true;
            mark.flags |= kSeedEnds;
          }
        } else {
          block.lines.out += outcome.text;
          if (output.flush_each_seed) mark.flags |= kSeedFlush;
        }
        mark.out_end = block.lines.out.size();
        mark.err_end = block.lines.err.size();
        if (mark.err_end > err_seen) mark.flags |= kSeedLines;
        if (mark.flags != 0) block.marks.push_back(mark);
        err_seen = mark.err_end;
      } catch (...) {
        // Out of memory keeping the seed: it ends the run as its work would have.
        if ((mark.flags & kSeedPart) != 0) lock->remove_own(name.part_name());
        outcome.error = std::current_exception();
        block.marks.push_back(SeedMark{seed, kSeedEnds, mark.out_at, mark.out_at, err_seen});
      }
      if (outcome.error || outcome.no_text || (mark.flags & kSeedEnds) != 0) {
        block.error = outcome.error;
        return false;
      }
    }
    return true;
  };
  // Files under their passing names that no seed before them allowed to keep.
  const auto discard_parts = [&] {
    SeedFileName name(prefix, part_suffix);
    for (TextBlock& block : blocks) {
      for (const SeedMark& mark : block.marks) {
        if ((mark.flags & kSeedPart) == 0) continue;
        name.set(mark.seed);
        lock->remove_own(name.part_name());
      }
    }
  };
  TextPrinter printer(output, prefix, lock ? &*lock : nullptr, result);
  try {
    // A slow seed that writes a file keeps only its stream lines waiting: more of them may.
    run_seed_blocks(range, count, output.folder ? kBlocksPerWorker : kSeedsWaitingPerWorker,
                    compute, [&](unsigned slot) { return printer.emit(blocks[slot]); });
  } catch (...) {
    discard_parts();
    throw;
  }
  discard_parts();
  return result;
}

}  // namespace krv::game
