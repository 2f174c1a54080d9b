// The net log's rows laid out and written on lanes of their own, so that a session's
// decoding does not wait for the text or the file.
#pragma once

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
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

// A block of records; grows without clearing the bytes it adds.
using RecordBlock = fmt::basic_memory_buffer<std::uint8_t, 0x1000>;

// Where a part of a record block starts, and the time in force there: parts are laid out
// side by side, each from its own start.
struct RecordPart {
  std::size_t at = 0;
  std::int64_t time_ms = -1;  // none yet
};

// Rows and texts in the order they are to appear, as records in a block of bytes: each an
// 8-byte head (kind in the low byte, size or time above it), then its bytes. The block is
// cut into parts of about kPart bytes at record boundaries as it grows.
class NetLogRecords {
 public:
  enum Kind : std::uint8_t { kRowTable0 = 0, kRowTable1 = 1, kText = 2, kTime = 3 };
  // A part's text (3 to 9 bytes for each byte of records) stays in a second-level cache.
  static constexpr std::size_t kPart = 0xC000;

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
  bool empty() const { return bytes_.size() == 0; }
  std::size_t size() const { return bytes_.size(); }
  RecordBlock& bytes() { return bytes_; }
  const std::vector<RecordPart>& parts() const { return parts_; }
  // Starts a new block in the given room (the time in force goes on).
  void start_over(RecordBlock room) {
    bytes_ = std::move(room);
    bytes_.clear();
    parts_.clear();
  }

 private:
  // value: the size of the bytes, or a time record's time.
  void add(Kind kind, std::uint64_t value, std::span<const std::uint8_t> bytes) {
    const std::size_t at = bytes_.size();
    if (at == 0 || at - parts_.back().at >= kPart) parts_.push_back({at, time_ms_});
    bytes_.resize(at + 8 + bytes.size());
    std::uint8_t* out = bytes_.data() + at;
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

  RecordBlock bytes_;
  std::vector<RecordPart> parts_;
  std::int64_t time_ms_ = -1;
};

// A thread that works through the blocks handed to it, in order. Blocks wait in a queue of
// up to max_bytes, so that a stall of the stage (a slow write) does not at once hold up the
// one handing blocks over.
template <typename Block>
class BlockStage {
 public:
  BlockStage(std::size_t max_bytes, std::function<void(Block&)> work)
      : max_bytes_(max_bytes), work_(std::move(work)), thread_([this] { run(); }) {}
  ~BlockStage() { finish(); }
  BlockStage(const BlockStage&) = delete;
  BlockStage& operator=(const BlockStage&) = delete;

  // Takes the block, leaving the caller an empty one (a used one, with its room); waits
  // only while the queue is full.
  void hand_over(Block& block) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return queue_.empty() || queued_ + block.size() <= max_bytes_; });
      const std::size_t room = block.capacity();
      queued_ += block.size();
      queue_.push_back(std::move(block));
      block = Block();
      if (!spares_.empty()) {
        block = std::move(spares_.back());
        spares_.pop_back();
      }
      block.clear();
      // A new block starts as large as the last one: it is not grown step by step.
      block.reserve(room);
    }
    changed_.notify_all();
  }
  // Waits until every block handed over has been worked through.
  void wait_done() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }
  // Works through what was handed over and ends the thread.
  void finish() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  // Used blocks kept for reuse.
  static constexpr std::size_t kSpares = 16;

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return !queue_.empty() || stop_; });
      if (queue_.empty()) return;
      Block taken = std::move(queue_.front());
      queue_.pop_front();
      queued_ -= taken.size();
      busy_ = true;
      lock.unlock();
      changed_.notify_all();  // room for the next block
      work_(taken);
      taken.clear();
      lock.lock();
      if (spares_.size() < kSpares) spares_.push_back(std::move(taken));
      busy_ = false;
      changed_.notify_all();
    }
  }

  const std::size_t max_bytes_;
  std::function<void(Block&)> work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> queue_;
  std::size_t queued_ = 0;  // bytes in the queue
  std::vector<Block> spares_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

// One part of a handed-over record block: a lane's unit of work. The block is shared by its
// parts and goes back for reuse once the last of them is laid out.
struct LogPart {
  std::shared_ptr<RecordBlock> block;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::int64_t time_ms = -1;
  std::uint64_t turn = 0;  // its place in the file's order
  // What a block stage asks of its blocks.
  std::size_t size() const { return end - begin; }
  std::size_t capacity() const { return 0; }
  void reserve(std::size_t) {}
  void clear() { block.reset(); }
};

// Lays the records out as text and writes it, on lanes of their own so that the decoding
// does not wait for the text or the file. Each lane lays out a part into its own buffer and
// writes it itself while the text is still in its cache; the parts are written by plain
// appending writes strictly in turn, so the file always holds the rows in order, whole.
class NetLogWriter {
 public:
  // The part of a row fixed by its id, for each id, in each table.
  using RowStarts = std::array<std::array<std::string, 256>, 2>;
  static constexpr std::size_t kLanes = 2;

  // Takes over the open file; starts the lanes. With reserve (a new file that only this
  // writer writes), room is reserved ahead of the end in large steps, which makes writing
  // much cheaper for the file system; what is left of it is given back at the end.
  // on_failure gets the error number of the first write (or the close) that fails, once, on
  // the thread that met it.
  NetLogWriter(int fd, RowStarts starts, bool reserve, std::size_t lanes = kLanes,
               std::function<void(int error)> on_failure = {});
  // Writes what was handed over, then closes the file.
  ~NetLogWriter();
  NetLogWriter(const NetLogWriter&) = delete;
  NetLogWriter& operator=(const NetLogWriter&) = delete;

  // True once a write has failed: later rows are dropped, as a failed stream drops them.
  bool failed() const { return failed_; }
  // Hands the records over (leaving them empty); waits only while a lane's queue is full.
  void hand_over(NetLogRecords& records);
  // Waits until everything handed over is in the file.
  void wait_written();

 private:
  // A lane's own: its text and the time stamp it last laid out.
  struct alignas(64) LaneText {
    fmt::memory_buffer text;
    std::int64_t stamp_ms = -1;
    std::string stamp;  // padded to whole copy pieces
    std::size_t stamp_size = 0;
  };

  void work(LaneText& lane, const LogPart& part);
  void lay_out(LaneText& lane, std::span<const std::uint8_t> records) const;
  static void set_stamp(LaneText& lane, std::int64_t ms);
  void wait_turn(std::uint64_t turn);
  void pass_turn(std::uint64_t turn);
  void write_out(const fmt::memory_buffer& text);
  void fail(int error);
  void recycle(RecordBlock* block);

  int fd_;
  std::function<void(int error)> on_failure_;
  // Lines of their own: the decoder reads the flag, the lanes read and pass the turn.
  alignas(64) std::atomic<bool> failed_{false};
  alignas(64) std::atomic<std::uint64_t> turn_{0};  // the next part to be written
  std::mutex turn_mutex_;
  std::condition_variable turn_changed_;
  // Read only once the lanes run.
  alignas(64) std::vector<char> start_slots_;  // row starts in slots of slot_ bytes
  std::size_t slot_ = 0;
  std::array<std::size_t, 2 * 256> start_sizes_{};
  // The decoder's own.
  std::uint64_t next_turn_ = 0;
  // Under spare_mutex_: used record blocks, back from the lanes.
  std::mutex spare_mutex_;
  std::vector<RecordBlock> spare_blocks_;
  // The writing lane's own (the turn orders them from lane to lane).
  bool reserve_;
  std::uint64_t written_ = 0;
  std::uint64_t reserved_ = 0;
  std::vector<std::unique_ptr<LaneText>> texts_;
  // Last: the lanes stop before anything they use goes.
  std::vector<std::unique_ptr<BlockStage<LogPart>>> lanes_;
};

}  // namespace krv::relaywatch
