// Packet names, the console packet lines and the per-session net log.
#pragma once

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "relaywatch/net_log_writer.hpp"

namespace krv::relaywatch {

// The id's name, empty when it has none.
std::string_view client_packet_name(std::uint8_t id);
std::string_view server_packet_name(std::uint8_t id);

using NameLookup = std::string_view (*)(std::uint8_t id);

struct PacketCounts {
  PacketCounts(std::string dir, NameLookup lookup, std::array<std::uint64_t, 256> start = {})
      : direction(std::move(dir)), name(lookup), counts(start) {
    for (std::size_t id = 0; id < 256; ++id)
      unnamed[id] = name && name(static_cast<std::uint8_t>(id)).empty();
  }
  std::string direction;  // "C>S" or "S>C"
  NameLookup name = nullptr;
  std::array<std::uint64_t, 256> counts{};
  // The ids that the lookup has no name for, looked up once rather than for every packet.
  std::bitset<256> unnamed;
};

// The net log file, created readable by the user only (it holds players' names and chat).
class NetLog {
 public:
  // Appends to the file, or makes a new one: when the path is taken, the next free name
  // ("name-2.log", "name-3.log", ...) so that no earlier log is overwritten. on_write_failure
  // gets the file's path and the error number of the first write (or the close) that fails,
  // once, on the writer's thread; the rows after it are dropped.
  using WriteFailure = std::function<void(const std::filesystem::path& path, int error)>;
  NetLog(const std::filesystem::path& path, const std::bitset<256>& used, bool append,
         WriteFailure on_write_failure = {});
  ~NetLog();
  NetLog(const NetLog&) = delete;
  NetLog& operator=(const NetLog&) = delete;

  bool is_open() const { return writer_ && !writer_->failed(); }
  // The file written to (the given path unless it was taken).
  const std::filesystem::path& path() const { return path_; }
  // Counts the packet and adds its row (once per packet: kept inline).
  void count_server_packet(std::span<const std::uint8_t> packet) {
    if (packet.empty()) return;
    ++server_counts_[packet[0]];
    add_row(kServerTable, packet);
  }
  void count_client_packet(std::span<const std::uint8_t> packet) {
    if (packet.empty()) return;
    ++client_counts_[packet[0]];
    add_row(kClientTable, packet);
  }
  // The statistics block; written to the file when it is open.
  std::string write_statistics();
  std::uint64_t unnamed_server_total() const;
  void write_note(std::string_view text);
  // Writes the rows gathered so far and waits until they are in the file.
  void flush();
  // Hands the rows gathered so far on to the file without waiting for it (only while an
  // earlier block waits to be taken up); the session calls it after every pass of its loop.
  void hand_over();
  // Stamps the rows that follow with this time instead of each taking the clock (none: each
  // row takes it again), for a batch of rows decoded at one moment.
  void hold_time(std::optional<std::chrono::system_clock::time_point> time);

 private:
  void write(std::string_view text);
  static constexpr std::uint8_t kServerTable = 0;
  static constexpr std::uint8_t kClientTable = 1;
  // Rows are handed on to the writer in blocks of about this size (and whenever the
  // decoder has caught up).
  static constexpr std::size_t kHandOverAt = 0x100000;

  static std::int64_t milliseconds_of(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  }
  void add_row(std::uint8_t table, std::span<const std::uint8_t> packet) {
    // After a failed write the writer drops the rows itself; its flag is not read per row.
    if (!writer_) return;
    records_.set_time(held_time_ ? held_ms_ : milliseconds_of(std::chrono::system_clock::now()));
    records_.add_row(table, packet);
    // A long pass still hands its rows on in pieces.
    if (records_.size() >= kHandOverAt) hand_over();
  }

  std::filesystem::path path_;
  // Rows are laid out and written by the writer, in the order they are added here.
  NetLogRecords records_;
  std::unique_ptr<NetLogWriter> writer_;  // none when the file could not be opened
  std::optional<std::chrono::system_clock::time_point> held_time_;
  std::int64_t held_ms_ = 0;
  std::bitset<256> used_;
  std::array<std::uint64_t, 256> server_counts_{};
  std::array<std::uint64_t, 256> client_counts_{};
};

// Which console packet lines the logger writes: taken once for a batch of packets.
struct PacketLines {
  bool named = false;    // debug
  bool unknown = false;  // warning
  bool hex = false;      // trace
  static PacketLines now();
};

// The packet's console lines, those that the logger writes.
void log_packet_lines(const PacketCounts& counts, std::span<const std::uint8_t> packet,
                      const PacketLines& lines);

// Counts the packet, writes its net-log row and its console lines.
inline void log_packet(PacketCounts& counts, std::span<const std::uint8_t> packet, NetLog& net_log,
                       bool from_host, const PacketLines& lines = PacketLines::now()) {
  if (packet.empty()) return;
  ++counts.counts[packet[0]];
  if (from_host) {
    net_log.count_server_packet(packet);
  } else {
    net_log.count_client_packet(packet);
  }
  if (lines.named || lines.hex || (lines.unknown && counts.unnamed[packet[0]]))
    log_packet_lines(counts, packet, lines);
}
// "0a ff 01": lower-case hex, one blank between bytes.
std::string format_hex_bytes(std::span<const std::uint8_t> bytes);
// The summary line of one direction's counts.
void log_packet_counts(const PacketCounts& counts);
// The current UTC time with milliseconds, e.g. 2026-12-17T10:25:23.123Z.
std::string format_utc_time();
// Text from a peer made safe for a terminal: bytes outside printable ASCII and the
// backslash are written as \xNN.
std::string escape_text(std::string_view text);

}  // namespace krv::relaywatch
