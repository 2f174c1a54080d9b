// Packet names, the console packet lines and the per-session net log.
#pragma once

#include <fmt/format.h>

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace krv::relaywatch {

// The id's name, empty when it has none.
std::string_view client_packet_name(std::uint8_t id);
std::string_view server_packet_name(std::uint8_t id);

using NameLookup = std::string_view (*)(std::uint8_t id);

struct PacketCounts {
  std::string direction;  // "C>S" or "S>C"
  NameLookup name = nullptr;
  std::array<std::uint64_t, 256> counts{};
};

// The net log file, created readable by the user only (it holds players' names and chat).
class NetLog {
 public:
  // Appends to the file, or makes a new one: when the path is taken, the next free name
  // ("name-2.log", "name-3.log", ...) so that no earlier log is overwritten.
  NetLog(const std::filesystem::path& path, const std::bitset<256>& used, bool append);
  ~NetLog();
  NetLog(const NetLog&) = delete;
  NetLog& operator=(const NetLog&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // The file written to (the given path unless it was taken).
  const std::filesystem::path& path() const { return path_; }
  void count_server_packet(std::span<const std::uint8_t> packet);
  void count_client_packet(std::span<const std::uint8_t> packet);
  void write_packet_row(std::string_view direction, std::string_view packet_class,
                        std::span<const std::uint8_t> packet);
  // The statistics block; written to the file when it is open.
  std::string write_statistics();
  std::uint64_t unnamed_server_total() const;
  void write_note(std::string_view text);
  // Writes the rows gathered so far; the session calls it after every pass of its loop.
  void flush();
  // Stamps the rows that follow with this time instead of each taking the clock (none: each
  // row takes it again), for a batch of rows decoded at one moment.
  void hold_time(std::optional<std::chrono::system_clock::time_point> time);

 private:
  // "S>C 8f docs    pong                   ": the part of a row fixed by the id, for each id.
  class RowStarts {
   public:
    void add(std::string text);
    std::string_view start(std::uint8_t id) const;

   private:
    std::string text_;
    std::array<std::uint32_t, 256> ends_{};
    std::size_t count_ = 0;
  };

  void write(std::string_view text);
  void write_row(std::string_view start, std::span<const std::uint8_t> packet);
  const std::string& time_stamp();

  std::filesystem::path path_;
  int fd_ = -1;
  fmt::memory_buffer buffer_;  // rows not yet written
  std::int64_t stamp_ms_ = -1;
  std::string stamp_;
  std::optional<std::chrono::system_clock::time_point> held_time_;
  RowStarts server_rows_;
  RowStarts client_rows_;
  std::bitset<256> used_;
  std::array<std::uint64_t, 256> server_counts_{};
  std::array<std::uint64_t, 256> client_counts_{};
};

// Counts the packet, writes its net-log row and its console lines.
void log_packet(PacketCounts& counts, std::span<const std::uint8_t> packet, NetLog& net_log,
                bool from_host);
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
