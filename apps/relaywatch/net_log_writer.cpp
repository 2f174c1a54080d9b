// Records in, text out: the net log's writer thread.
#include "relaywatch/net_log_writer.hpp"

#include <fcntl.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/log/log.hpp"

namespace krv::relaywatch {
namespace {

// Bytes of records that may wait for the lanes: a stall of the file (the kernel holding
// writes back) is taken up here before it holds the decoder up.
constexpr std::size_t kRecordQueue = std::size_t{64} << 20;
// Used record blocks kept for reuse.
constexpr std::size_t kSpareBlocks = 16;
// A lane waiting for its turn keeps looking this long before it sleeps: the lane ahead is
// usually about to finish its write, and waking a sleeper costs more than the write takes.
// After the first kTurnPauses looks it yields between looks, so that on a busy machine the
// processor goes to the threads that have work.
constexpr std::chrono::microseconds kTurnSpin{300};
constexpr int kTurnPauses = 256;
// Room reserved ahead of a new file's end at a time.
constexpr std::size_t kReserveStep = std::size_t{32} << 20;
// Fixed parts of a row are copied in pieces of this size, whole: their buffers have room
// for the piece that runs past their end.
constexpr std::size_t kPiece = 16;

// " 0a" for every byte value, padded to four bytes so that each is one store.
constexpr std::array<std::uint32_t, 256> kSpacedHex = [] {
  constexpr char kDigits[] = "0123456789abcdef";
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    const auto hi = static_cast<std::uint32_t>(kDigits[b >> 4]);
    const auto lo = static_cast<std::uint32_t>(kDigits[b & 0x0F]);
    t[b] = std::endian::native == std::endian::little ? (0x20u | hi << 8 | lo << 16)
                                                      : (0x20u << 24 | hi << 16 | lo << 8);
  }
  return t;
}();

// A row's size field, "{:>4}", for the sizes that packets have.
constexpr std::size_t kSizeTexts = 1024;
constexpr std::array<std::array<char, 4>, kSizeTexts> kSizeText = [] {
  std::array<std::array<char, 4>, kSizeTexts> t{};
  for (std::size_t n = 0; n < kSizeTexts; ++n) {
    std::size_t v = n;
    for (int i = 3; i >= 0; --i) {
      t[n][static_cast<std::size_t>(i)] = v == 0 && i < 3 ? ' ' : static_cast<char>('0' + v % 10);
      v /= 10;
    }
  }
  return t;
}();

constexpr std::size_t round_up(std::size_t n) { return (n + kPiece - 1) / kPiece * kPiece; }

// Copies size bytes in whole pieces: writes up to kPiece - 1 bytes past out + size and
// reads as far past from + size.
char* copy_pieces(char* out, const char* from, std::size_t size) {
  for (std::size_t i = 0; i < size; i += kPiece) std::memcpy(out + i, from + i, kPiece);
  return out + size;
}

#if defined(__x86_64__)
// 16 bytes at a time by byte shuffles: digits looked up for both halves of each byte, the
// pairs spread out to three places each with a blank before them. Writes 8 bytes past
// each 48.
__attribute__((target("ssse3"))) char* write_spaced_hex_16s(char* out, const std::uint8_t*& in,
                                                            std::size_t& n) {
  const __m128i digits =
      _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f');
  const __m128i low4 = _mm_set1_epi8(0x0F);
  constexpr char kNone = -128;  // a shuffle index that gives 0
  // The first 16 and the next 8 places of eight bytes' 24.
  const __m128i first =
      _mm_setr_epi8(kNone, 0, 1, kNone, 2, 3, kNone, 4, 5, kNone, 6, 7, kNone, 8, 9, kNone);
  const __m128i first_blanks =
      _mm_setr_epi8(' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ');
  const __m128i next = _mm_setr_epi8(10, 11, kNone, 12, 13, kNone, 14, 15, kNone, kNone, kNone,
                                     kNone, kNone, kNone, kNone, kNone);
  const __m128i next_blanks = _mm_setr_epi8(0, 0, ' ', 0, 0, ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  while (n >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(x, 4), low4));
    const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(x, low4));
    for (const auto& [at, pairs] :
         {std::pair{out, _mm_unpacklo_epi8(high, low)}, {out + 24, _mm_unpackhi_epi8(high, low)}}) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                       _mm_or_si128(_mm_shuffle_epi8(pairs, first), first_blanks));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16),
                       _mm_or_si128(_mm_shuffle_epi8(pairs, next), next_blanks));
    }
    in += 16;
    n -= 16;
    out += 48;
  }
  return out;
}

const bool kHasSsse3 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

}  // namespace

char* write_spaced_hex(char* out, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* in = bytes.data();
  std::size_t n = bytes.size();
#if defined(__x86_64__)
  if (kHasSsse3) out = write_spaced_hex_16s(out, in, n);
#endif
  for (; n > 0; --n) {
    std::memcpy(out, &kSpacedHex[*in++], 4);
    out += 3;
  }
  return out;
}

NetLogWriter::NetLogWriter(int fd, RowStarts starts, bool reserve, std::size_t lanes,
                           std::function<void(int error)> on_failure)
    : fd_(fd), on_failure_(std::move(on_failure)), reserve_(reserve) {
  for (const auto& table : starts)
    for (const std::string& start : table) slot_ = std::max(slot_, round_up(start.size()));
  start_slots_.assign(starts.size() * 256 * slot_, ' ');
  for (std::size_t t = 0; t < starts.size(); ++t) {
    for (std::size_t id = 0; id < 256; ++id) {
      const std::string& start = starts[t][id];
      const std::size_t at = (t * 256 + id) * slot_;
      std::copy(start.begin(), start.end(), start_slots_.begin() + static_cast<std::ptrdiff_t>(at));
      start_sizes_[t * 256 + id] = start.size();
    }
  }
  // Started last: what they read is all in place.
  lanes = std::max<std::size_t>(lanes, 1);
  for (std::size_t i = 0; i < lanes; ++i) {
    texts_.push_back(std::make_unique<LaneText>());
    LaneText& text = *texts_.back();
    lanes_.push_back(std::make_unique<BlockStage<LogPart>>(
        kRecordQueue / lanes, [this, &text](LogPart& part) { work(text, part); }));
  }
}

NetLogWriter::~NetLogWriter() {
  for (auto& lane : lanes_) lane->finish();
  // The room reserved past the end goes back; the file's size is what was written.
  if (reserved_ > written_ && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0)
    log_debug("net log: {}", std::strerror(errno));
  // Some file systems report a write that could not be kept only here.
  if (::close(fd_) != 0 && errno != EINTR) fail(errno);
}

void NetLogWriter::fail(int error) {
  // The first failure is the one worth telling; the rows after it are dropped anyway.
  if (!failed_.exchange(true) && on_failure_) on_failure_(error);
}

void NetLogWriter::hand_over(NetLogRecords& records) {
  if (records.empty()) return;
  const std::vector<RecordPart>& parts = records.parts();
  const std::size_t room_wanted = records.bytes().capacity();
  auto block = std::shared_ptr<RecordBlock>(new RecordBlock(std::move(records.bytes())),
                                            [this](RecordBlock* b) { recycle(b); });
  // Part by part to the lanes in turn, so that each lane's queue is in the file's order.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    LogPart part{block, parts[i].at, i + 1 < parts.size() ? parts[i + 1].at : block->size(),
                 parts[i].time_ms, next_turn_};
    lanes_[next_turn_ % lanes_.size()]->hand_over(part);
    ++next_turn_;
  }
  block.reset();
  RecordBlock room;
  {
    std::lock_guard lock(spare_mutex_);
    if (!spare_blocks_.empty()) {
      room = std::move(spare_blocks_.back());
      spare_blocks_.pop_back();
    }
  }
  // A new block starts as large as the last one: it is not grown step by step.
  room.reserve(room_wanted);
  records.start_over(std::move(room));
}

void NetLogWriter::recycle(RecordBlock* block) {
  const std::unique_ptr<RecordBlock> owned(block);
  std::lock_guard lock(spare_mutex_);
  if (spare_blocks_.size() < kSpareBlocks) spare_blocks_.push_back(std::move(*owned));
}

void NetLogWriter::wait_written() {
  for (auto& lane : lanes_) lane->wait_done();
}

void NetLogWriter::work(LaneText& lane, const LogPart& part) {
  if (!failed_) {
    if (part.time_ms >= 0) set_stamp(lane, part.time_ms);
    lay_out(lane, {part.block->data() + part.begin, part.size()});
  }
  wait_turn(part.turn);
  // After a failed write nothing more is written: the file stays a prefix of the rows.
  if (!failed_ && lane.text.size() > 0) write_out(lane.text);
  lane.text.clear();
  pass_turn(part.turn);
}

void NetLogWriter::wait_turn(std::uint64_t turn) {
  const auto until = std::chrono::steady_clock::now() + kTurnSpin;
  for (int i = 1;; ++i) {
    if (turn_.load(std::memory_order_acquire) == turn) return;
    if (i > kTurnPauses) {
      std::this_thread::yield();
    } else {
#if defined(__x86_64__)
      __builtin_ia32_pause();
#endif
    }
    if ((i > kTurnPauses || i % 32 == 0) && std::chrono::steady_clock::now() > until) break;
  }
  std::unique_lock lock(turn_mutex_);
  turn_changed_.wait(lock, [&] { return turn_.load(std::memory_order_acquire) == turn; });
}

void NetLogWriter::pass_turn(std::uint64_t turn) {
  {
    // Under the mutex: a lane that just found it not yet its turn is surely waiting.
    std::lock_guard lock(turn_mutex_);
    turn_.store(turn + 1, std::memory_order_release);
  }
  turn_changed_.notify_all();
}

void NetLogWriter::set_stamp(LaneText& lane, std::int64_t ms) {
  if (ms == lane.stamp_ms) return;
  lane.stamp_ms = ms;
  // Ends with a blank, which the row needs anyway.
  lane.stamp = log_time_text(std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
  lane.stamp_size = lane.stamp.size();
  lane.stamp.resize(round_up(lane.stamp_size));
}

void NetLogWriter::lay_out(LaneText& lane, std::span<const std::uint8_t> records) const {
  fmt::memory_buffer& text = lane.text;
  const std::uint8_t* in = records.data();
  const std::uint8_t* const end = in + records.size();
  while (in < end) {
    std::uint64_t head = 0;
    std::memcpy(&head, in, 8);
    in += 8;
    const auto kind = static_cast<NetLogRecords::Kind>(head & 0xFF);
    if (kind == NetLogRecords::kTime) {
      set_stamp(lane, static_cast<std::int64_t>(head) >> 8);
      continue;
    }
    const std::size_t size = head >> 8;
    const std::uint8_t* const body = in;
    in += size;
    if (kind == NetLogRecords::kText) {
      const char* chars = reinterpret_cast<const char*>(body);
      text.append(chars, chars + size);
    } else if (size != 0) {
      // "{time} {start}{size:>4}{ hex}\n"
      const std::size_t start = kind * 256 + body[0];
      const std::size_t at = text.size();
      text.reserve(at + lane.stamp.size() + slot_ + 20 + 3 * size + kPiece);
      char* out = text.data() + at;
      out = copy_pieces(out, lane.stamp.data(), lane.stamp_size);
      out = copy_pieces(out, &start_slots_[start * slot_], start_sizes_[start]);
      if (size < kSizeTexts) {
        std::memcpy(out, kSizeText[size].data(), 4);
        out += 4;
      } else {
        const fmt::format_int digits(size);
        out = std::copy(digits.data(), digits.data() + digits.size(), out);
      }
      out = write_spaced_hex(out, {body, size});
      *out++ = '\n';
      text.resize(static_cast<std::size_t>(out - text.data()));
    }
  }
}

void NetLogWriter::write_out(const fmt::memory_buffer& text) {
  while (reserve_ && written_ + text.size() > reserved_) {
    // Not the size: a reader, or a stopped program, sees only what was written.
    if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(reserved_),
                    static_cast<off_t>(kReserveStep)) != 0) {
      reserve_ = false;  // not a file, or a file system without it, or no room
    } else {
      reserved_ += kReserveStep;
    }
  }
  std::string_view rest(text.data(), text.size());
  while (!failed_ && !rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(n < 0 ? errno : EIO);
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
    written_ += static_cast<std::uint64_t>(n);
  }
}

}  // namespace krv::relaywatch
