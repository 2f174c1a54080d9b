// Records in, text out: the net log's writer thread.
#include "relaywatch/net_log_writer.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <initializer_list>

#include "common/log/log.hpp"

namespace krv::relaywatch {
namespace {

enum Kind : std::uint8_t { kRowTable0 = 0, kRowTable1 = 1, kText = 2, kTime = 3 };

// The text is written in blocks about this size.
constexpr std::size_t kWriteAt = 0x40000;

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

// Appends a record: its kind, then each piece as it lies in memory.
void put_record(std::vector<std::uint8_t>& out, Kind kind,
                std::initializer_list<std::span<const std::uint8_t>> pieces) {
  std::size_t size = 1;
  for (const auto& piece : pieces) size += piece.size();
  std::size_t at = out.size();
  out.resize(at + size);
  out[at++] = kind;
  for (const auto& piece : pieces) {
    if (!piece.empty()) std::memcpy(out.data() + at, piece.data(), piece.size());
    at += piece.size();
  }
}

template <typename T>
std::span<const std::uint8_t> bytes_of(const T& value) {
  return {reinterpret_cast<const std::uint8_t*>(&value), sizeof value};
}

template <typename T>
T take(std::span<const std::uint8_t>& from) {
  T value{};
  std::memcpy(&value, from.data(), sizeof value);
  from = from.subspan(sizeof value);
  return value;
}

}  // namespace

char* write_spaced_hex(char* out, std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) {
    std::memcpy(out, &kSpacedHex[b], 4);
    out += 3;
  }
  return out;
}

void NetLogRecords::add_row(std::uint8_t table, std::span<const std::uint8_t> packet) {
  const auto size = static_cast<std::uint32_t>(packet.size());
  put_record(bytes_, table == 0 ? kRowTable0 : kRowTable1, {bytes_of(size), packet});
}

void NetLogRecords::add_text(std::string_view text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  put_record(bytes_, kText,
             {bytes_of(size), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}});
}

void NetLogRecords::set_time(std::int64_t ms) {
  if (ms == time_ms_) return;
  time_ms_ = ms;
  put_record(bytes_, kTime, {bytes_of(ms)});
}

NetLogWriter::NetLogWriter(int fd, RowStarts starts)
    : fd_(fd),
      starts_(std::move(starts)),
      file_([this](fmt::memory_buffer& text) { write_out(text); }),
      layout_([this](std::vector<std::uint8_t>& records) {
        if (!failed_) lay_out(records);
        // Each block's rows go on to the file as a whole, so a pass's rows are not held back.
        if (text_.size() > 0) file_.hand_over(text_);
      }) {}

NetLogWriter::~NetLogWriter() {
  layout_.finish();
  file_.finish();
  ::close(fd_);
}

void NetLogWriter::wait_written() {
  layout_.wait_done();
  file_.wait_done();
}

void NetLogWriter::lay_out(std::span<const std::uint8_t> records) {
  while (!records.empty()) {
    const auto kind = take<std::uint8_t>(records);
    if (kind == kTime) {
      const auto ms = take<std::int64_t>(records);
      if (ms != stamp_ms_) {
        stamp_ms_ = ms;
        // Ends with a blank, which the row needs anyway.
        stamp_ = log_time_text(std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
      }
      continue;
    }
    const auto size = take<std::uint32_t>(records);
    const std::span<const std::uint8_t> body = records.first(size);
    records = records.subspan(size);
    if (kind == kText) {
      const char* chars = reinterpret_cast<const char*>(body.data());
      text_.append(chars, chars + size);
    } else if (!body.empty()) {
      // "{time} {start}{size:>4}{ hex}\n"
      const std::string& start = starts_[kind][body[0]];
      const fmt::format_int digits(size);
      const std::size_t width = std::max<std::size_t>(digits.size(), 4);
      const std::size_t at = text_.size();
      const std::size_t length = stamp_.size() + start.size() + width + 3 * std::size_t{size} + 1;
      text_.resize(at + length + 1);  // one byte to spare for the last hex store
      char* out = text_.data() + at;
      std::memcpy(out, stamp_.data(), stamp_.size());
      out += stamp_.size();
      std::memcpy(out, start.data(), start.size());
      out += start.size();
      std::memset(out, ' ', width - digits.size());
      out += width - digits.size();
      std::memcpy(out, digits.data(), digits.size());
      out += digits.size();
      *write_spaced_hex(out, body) = '\n';
      text_.resize(at + length);
    }
    if (text_.size() >= kWriteAt) file_.hand_over(text_);
  }
}

void NetLogWriter::write_out(const fmt::memory_buffer& text) {
  std::string_view rest(text.data(), text.size());
  while (!failed_ && !rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace krv::relaywatch
