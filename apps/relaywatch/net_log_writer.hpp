// The net log's rows laid out and written on threads of their own, so that a session's
// decoding does not wait for the text or the file.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace krv::relaywatch {

// " 0a ff 01" (a blank before every byte) at out, which has room for 3 bytes a byte and
// kHexSpare to spare; the end of the text.
inline constexpr std::size_t kHexSpare = 8;
char* write_spaced_hex(char* out, std::span<const std::uint8_t> bytes);

// A block of records, cut into parts of about kPart bytes that can be laid out each on its
// own (one part's text, ~1 MB at most, stays in a processor's cache): a part starts at a
// record, with the time in force there.
struct RecordBlock {
  static constexpr std::size_t kPart = 0x20000;
  struct Cut {
    std::size_t at = 0;
    std::int64_t time_ms = -1;
  };

  // Grows without clearing the bytes it adds.
  fmt::basic_memory_buffer<std::uint8_t, 0x1000> bytes;
  std::vector<Cut> cuts;
  std::size_t next_cut = 0;  // a record added at or past this starts a part

  std::size_t size() const { return bytes.size(); }
  std::size_t capacity() const { return bytes.capacity(); }
  void reserve(std::size_t n) { bytes.reserve(n); }
  void clear() {
    bytes.clear();
    cuts.clear();
    next_cut = 0;
  }
  std::size_t parts() const { return cuts.size(); }
  // The bytes of a part and the time of its first rows.
  std::span<const std::uint8_t> part(std::size_t i) const {
    const std::size_t end = i + 1 < cuts.size() ? cuts[i + 1].at : bytes.size();
    return {bytes.data() + cuts[i].at, end - cuts[i].at};
  }
};

// Rows and texts in the order they are to appear, as records in a block of bytes: each an
// 8-byte head (kind in the low byte, size or time above it), then its bytes.
class NetLogRecords {
 public:
  enum Kind : std::uint8_t { kRowTable0 = 0, kRowTable1 = 1, kText = 2, kTime = 3 };

  // A packet row whose part between time stamp and size is starts[packet[0]] of a table.
  void add_row(std::uint8_t table, std::span<const std::uint8_t> packet) {
    add(table == 0 ? kRowTable0 : kRowTable1, packet.size(), packet);
  }
  void add_text(std::string_view text) {
    add(kText, text.size(), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  // The time (milliseconds since the epoch) of the rows that follow.
  void set_time(std::int64_t ms) {
    if (ms == time_ms_) return;
    time_ms_ = ms;
    add(kTime, static_cast<std::uint64_t>(ms), {});
  }
  bool empty() const { return block_.size() == 0; }
  std::size_t size() const { return block_.size(); }
  RecordBlock& block() { return block_; }

 private:
  // value: the size of the bytes, or a time record's time.
  void add(Kind kind, std::uint64_t value, std::span<const std::uint8_t> bytes) {
    const std::size_t at = block_.bytes.size();
    if (at >= block_.next_cut) {
      block_.cuts.push_back({at, time_ms_});
      block_.next_cut = at + RecordBlock::kPart;
    }
    block_.bytes.resize(at + 8 + bytes.size());
    std::uint8_t* out = block_.bytes.data() + at;
    const std::uint64_t head = value << 8 | kind;
    std::memcpy(out, &head, 8);
    copy_bytes(out + 8, bytes);
  }
  // Most packets are short: two overlapping fixed-size copies instead of a call.
  static void copy_bytes(std::uint8_t* out, std::span<const std::uint8_t> bytes) {
    const std::uint8_t* from = bytes.data();
    const std::size_t n = bytes.size();
    if (n >= 16 && n <= 32) {
      std::memcpy(out, from, 16);
      std::memcpy(out + n - 16, from + n - 16, 16);
    } else if (n >= 8 && n < 16) {
      std::memcpy(out, from, 8);
      std::memcpy(out + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(out, from, 4);
      std::memcpy(out + n - 4, from + n - 4, 4);
    } else if (n != 0) {
      std::memcpy(out, from, n);
    }
  }

  RecordBlock block_;
  std::int64_t time_ms_ = -1;
};

// Threads that work through the blocks handed to them. Blocks wait in a queue of up to
// max_bytes, so that a stall of the stage (a slow write) does not at once hold up the one
// handing blocks over.
template <typename Block>
class BlockStage {
 public:
  // One thread, one block at a time, in order.
  BlockStage(std::size_t max_bytes, std::function<void(Block&)> work)
      : BlockStage(
            max_bytes, 1, [](const Block&) -> std::size_t { return 1; },
            [w = std::move(work)](Block& block, std::size_t, std::size_t) { w(block); },
            [](std::size_t) {}, [](std::size_t) {}) {}
  // threads threads, each block in parts(block) parts (none: nothing is done with it). Each
  // part is prepared by one of the threads, several parts at once (they only read the
  // block); then, one part at a time in the order handed over, the thread that prepared it
  // commits it; then that thread completes it, again beside the others. All three are told
  // the thread's number (0 .. threads - 1).
  BlockStage(std::size_t max_bytes, std::size_t threads,
             std::function<std::size_t(const Block&)> parts,
             std::function<void(Block&, std::size_t part, std::size_t thread)> prepare,
             std::function<void(std::size_t thread)> commit,
             std::function<void(std::size_t thread)> complete)
      : max_bytes_(max_bytes),
        parts_(std::move(parts)),
        prepare_(std::move(prepare)),
        commit_(std::move(commit)),
        complete_(std::move(complete)) {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this, i] { run(i); });
  }
  ~BlockStage() { finish(); }
  BlockStage(const BlockStage&) = delete;
  BlockStage& operator=(const BlockStage&) = delete;

  // Takes the block, leaving the caller an empty one (a used one, with its room); waits
  // only while the queue is full.
  void hand_over(Block& block) {
    const std::size_t parts = parts_(block);
    if (parts == 0) return;
    std::size_t wake = 0;
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [&] { return queue_.empty() || queued_ + block.size() <= max_bytes_; });
      const std::size_t room = block.capacity();
      queued_ += block.size();
      queue_.push_back({std::move(block), parts});
      wake = std::min(idle_, parts);
      block = Block();
      if (!spares_.empty()) {
        block = std::move(spares_.back());
        spares_.pop_back();
      }
      block.clear();
      // A new block starts as large as the last one: it is not grown step by step.
      block.reserve(room);
    }
    if (wake > 1) {
      work_.notify_all();
    } else if (wake == 1) {
      work_.notify_one();
    }
  }
  // Waits until every block handed over has been worked through.
  void wait_done() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return queue_.empty(); });
  }
  // Works through what was handed over and ends the threads.
  void finish() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
    threads_.clear();
  }

 private:
  // Used blocks kept for reuse.
  static constexpr std::size_t kSpares = 16;

  struct Entry {
    Block block;
    std::size_t parts;
    std::size_t taken = 0;      // parts taken by a thread
    std::size_t completed = 0;  // parts complete
  };

  void run(std::size_t thread) {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      work_.wait(lock, [this] { return open_ < queue_.size() || stop_; });
      --idle_;
      if (open_ == queue_.size()) return;
      // References into a deque stay valid while others are added behind or taken in front;
      // this entry goes only once its every part is complete.
      Entry& entry = queue_[open_];
      const std::size_t part = entry.taken++;
      if (entry.taken == entry.parts) ++open_;
      const std::uint64_t turn = taken_++;
      lock.unlock();
      prepare_(entry.block, part, thread);
      lock.lock();
      turn_.wait(lock, [&] { return committed_ == turn; });
      lock.unlock();
      commit_(thread);
      lock.lock();
      ++committed_;
      lock.unlock();
      turn_.notify_all();
      complete_(thread);
      lock.lock();
      ++entry.completed;
      // Blocks leave in order, each once its every part is complete.
      bool left = false;
      while (!queue_.empty() && queue_.front().completed == queue_.front().parts) {
        queued_ -= queue_.front().block.size();
        if (spares_.size() < kSpares) spares_.push_back(std::move(queue_.front().block));
        queue_.pop_front();
        --open_;
        left = true;
      }
      if (left) room_.notify_all();
    }
  }

  const std::size_t max_bytes_;
  std::function<std::size_t(const Block&)> parts_;
  std::function<void(Block&, std::size_t, std::size_t)> prepare_;
  std::function<void(std::size_t)> commit_;
  std::function<void(std::size_t)> complete_;
  std::mutex mutex_;
  std::condition_variable work_;  // a block came, or the end
  std::condition_variable turn_;  // a part was committed
  std::condition_variable room_;  // a block was worked through
  // Blocks handed over and not yet worked through; queue_[open_] is the first with parts
  // not yet taken.
  std::deque<Entry> queue_;
  std::size_t open_ = 0;
  std::size_t queued_ = 0;  // bytes in the queue
  std::vector<Block> spares_;
  std::uint64_t taken_ = 0;      // parts taken
  std::uint64_t committed_ = 0;  // parts committed: the turn of the next to commit
  std::size_t idle_ = 0;         // threads waiting for a block
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// Lays the records out as text and writes it on threads of its own, so that the decoding
// does not wait for the text or the file. Parts of blocks are laid out side by side, each by
// one lane into a buffer of its own, and written by that lane while the text is still warm
// in its cache (a writer copying text laid out long before by another thread is slower).
// Each part's place in the file is taken in order; a new file of the writer's own is
// written at those places by the lanes side by side (a reader may see the place of a part
// not yet written as zeros for that moment), anything else part by part in order. After a
// failed write later rows are dropped and the file is cut back to the whole text before it.
class NetLogWriter {
 public:
  // The part of a row fixed by its id, for each id, in each table.
  using RowStarts = std::array<std::array<std::string, 256>, 2>;
  // Threads that lay out and write.
  static constexpr std::size_t kLanes = 2;

  // Takes over the open file; starts the threads. own: a new regular file that only this
  // writer writes; room is reserved ahead of its end in large steps, which makes writing
  // much cheaper for the file system, and what is left of it is given back at the end.
  NetLogWriter(int fd, RowStarts starts, bool own);
  // Writes what was handed over, then closes the file.
  ~NetLogWriter();
  NetLogWriter(const NetLogWriter&) = delete;
  NetLogWriter& operator=(const NetLogWriter&) = delete;

  // True once a write has failed: later rows are dropped, as a failed stream drops them.
  bool failed() const { return failed_; }
  // Hands the records over (leaving them empty); waits only while the queue is full.
  void hand_over(NetLogRecords& records) {
    if (!records.empty()) lanes_stage_.hand_over(records.block());
  }
  // Waits until everything handed over is in the file.
  void wait_written();

 private:
  // One thread's text, the time stamp of its rows and the text's place in the file.
  struct alignas(64) Lane {
    fmt::memory_buffer text;
    std::int64_t stamp_ms = -1;
    std::string stamp;  // padded to whole copy pieces
    std::size_t stamp_size = 0;
    std::uint64_t at = 0;
  };

  void lay_out(Lane& lane, std::span<const std::uint8_t> records) const;
  static void set_stamp(Lane& lane, std::int64_t ms);
  // In order: the lane's place, or (not placed) its text written.
  void commit(Lane& lane);
  // Beside the others: a placed lane's text written at its place.
  void complete(Lane& lane);
  // Writes the text (at the place given, or at the end); the bytes written, all of them
  // unless a write failed.
  std::uint64_t write_text(const fmt::memory_buffer& text, std::optional<std::uint64_t> at);

  int fd_;
  // A line of its own: the decoder reads the flag while the lanes write beside it.
  alignas(64) std::atomic<bool> failed_{false};
  // Where the file's whole text ends after a failed placed write (none: no failure).
  std::atomic<std::uint64_t> failed_at_{kNoFailure};
  static constexpr std::uint64_t kNoFailure = ~std::uint64_t{0};
  std::array<Lane, kLanes> lanes_;
  // The row starts, table by table and id by id, in slots of slot_ bytes (whole copy pieces).
  std::vector<char> start_slots_;
  std::size_t slot_ = 0;
  std::array<std::size_t, 2 * 256> start_sizes_{};
  // Touched only in commit, one lane at a time.
  const bool placed_;
  bool reserve_;
  std::uint64_t end_ = 0;  // bytes placed or written
  std::uint64_t reserved_ = 0;
  BlockStage<RecordBlock> lanes_stage_;
};

}  // namespace krv::relaywatch
