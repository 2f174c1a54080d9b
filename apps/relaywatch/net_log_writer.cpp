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

#include "common/log/log.hpp"

namespace krv::relaywatch {
namespace {

// The text is written in blocks about this size.
constexpr std::size_t kWriteAt = 0x40000;
// Bytes of records and of text that may wait for their stage: a stall of the file (the
// kernel holding writes back) is taken up here before it holds the decoder up.
constexpr std::size_t kRecordQueue = std::size_t{64} << 20;
constexpr std::size_t kTextQueue = std::size_t{64} << 20;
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
  const __m128i digits = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a',
                                       'b', 'c', 'd', 'e', 'f');
  const __m128i low4 = _mm_set1_epi8(0x0F);
  constexpr char kNone = -128;  // a shuffle index that gives 0
  // The first 16 and the next 8 places of eight bytes' 24.
  const __m128i first = _mm_setr_epi8(kNone, 0, 1, kNone, 2, 3, kNone, 4, 5, kNone, 6, 7, kNone,
                                      8, 9, kNone);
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

NetLogWriter::NetLogWriter(int fd, RowStarts starts, bool reserve)
    : fd_(fd),
      reserve_(reserve),
      file_(kTextQueue, [this](fmt::memory_buffer& text) { write_out(text); }),
      layout_(kRecordQueue, [this](RecordBlock& records) {
        if (!failed_) lay_out({records.data(), records.size()});
        // Each block's rows go on to the file as a whole, so a pass's rows are not held back.
        if (text_.size() > 0) file_.hand_over(text_);
      }) {
  // Before any block comes: hand_over orders these writes before the layout thread's reads.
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
}

NetLogWriter::~NetLogWriter() {
  layout_.finish();
  file_.finish();
  // The room reserved past the end goes back; the file's size is what was written.
  if (reserved_ > written_ && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0)
    log_debug("net log: {}", std::strerror(errno));
  ::close(fd_);
}

void NetLogWriter::wait_written() {
  layout_.wait_done();
  file_.wait_done();
}

void NetLogWriter::set_stamp(std::int64_t ms) {
  if (ms == stamp_ms_) return;
  stamp_ms_ = ms;
  // Ends with a blank, which the row needs anyway.
  stamp_ = log_time_text(std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
  stamp_size_ = stamp_.size();
  stamp_.resize(round_up(stamp_size_));
}

void NetLogWriter::lay_out(std::span<const std::uint8_t> records) {
  const std::uint8_t* in = records.data();
  const std::uint8_t* const end = in + records.size();
  while (in < end) {
    std::uint64_t head = 0;
    std::memcpy(&head, in, 8);
    in += 8;
    const auto kind = static_cast<NetLogRecords::Kind>(head & 0xFF);
    if (kind == NetLogRecords::kTime) {
      set_stamp(static_cast<std::int64_t>(head) >> 8);
      continue;
    }
    const std::size_t size = head >> 8;
    const std::uint8_t* const body = in;
    in += size;
    if (kind == NetLogRecords::kText) {
      const char* chars = reinterpret_cast<const char*>(body);
      text_.append(chars, chars + size);
    } else if (size != 0) {
      // "{time} {start}{size:>4}{ hex}\n"
      const std::size_t start = kind * 256 + body[0];
      const std::size_t at = text_.size();
      text_.reserve(at + stamp_.size() + slot_ + 20 + 3 * size + kPiece);
      char* out = text_.data() + at;
      out = copy_pieces(out, stamp_.data(), stamp_size_);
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
      text_.resize(static_cast<std::size_t>(out - text_.data()));
    }
    if (text_.size() >= kWriteAt) file_.hand_over(text_);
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
      failed_ = true;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
    written_ += static_cast<std::uint64_t>(n);
  }
}

}  // namespace krv::relaywatch
