// Decoding of a session's relayed bytes: a bounded backlog per direction, worked through
// in the time the relay leaves, every packet named, counted and logged.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "relaywatch/game_tables.hpp"
#include "relaywatch/huffman.hpp"
#include "relaywatch/packet_log.hpp"
#include "relaywatch/streams.hpp"

namespace krv::relaywatch {

// Relayed bytes of one direction that wait to be decoded.
class Backlog {
 public:
  bool empty() const { return consumed_ == bytes_.size(); }
  std::size_t size() const { return bytes_.size() - consumed_; }
  void add(std::span<const std::uint8_t> more);
  // The next at most n bytes, valid until the next add.
  std::span<const std::uint8_t> take(std::size_t n);
  void clear();

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t consumed_ = 0;
};

class Decoding {
 public:
  using Clock = std::chrono::steady_clock;

  // max_backlog: bytes per direction that may wait; beyond it that direction's decoding is
  // switched off. The net log is borrowed for the decoder's life.
  Decoding(const GameTables& tables, const HuffmanCode& code, NetLog& net_log,
           std::size_t max_backlog);

  void add_client(std::span<const std::uint8_t> bytes);
  void add_server(std::span<const std::uint8_t> bytes);
  // True when nothing waits to be decoded.
  bool idle() const { return client_backlog_.empty() && server_backlog_.empty(); }
  // The bytes of both directions that wait to be decoded.
  std::size_t backlog() const { return client_backlog_.size() + server_backlog_.size(); }
  // Decodes until the backlogs are empty or the deadline passed (none: no deadline).
  void run(std::optional<Clock::time_point> deadline);
  // The end-of-session summary lines and the net log's statistics.
  void summarise();

 private:
  void queue(Backlog& backlog, std::span<const std::uint8_t> bytes, bool& on,
             const char* direction);
  void decode_client(std::span<const std::uint8_t> bytes);
  void decode_server(std::span<const std::uint8_t> bytes);

  ServerStream server_;
  ClientStream client_;
  NetLog& net_log_;
  std::size_t max_backlog_;
  PacketCounts client_counts_{"C>S", &client_packet_name, {}};
  PacketCounts server_counts_{"S>C", &server_packet_name, {}};
  Backlog client_backlog_;
  Backlog server_backlog_;
  bool decode_client_ = true;
  bool decode_server_ = true;
};

// The character name of a join packet (offset 21, up to a zero byte, at most 16 bytes),
// escaped for the terminal.
std::string join_name(std::span<const std::uint8_t> packet);

}  // namespace krv::relaywatch
