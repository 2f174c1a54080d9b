// Decoding of a session's relayed bytes: a bounded backlog per direction, worked through
// beside the relay, every packet named, counted and logged.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "relaywatch/game_tables.hpp"
#include "relaywatch/huffman.hpp"
#include "relaywatch/packet_log.hpp"
#include "relaywatch/streams.hpp"

namespace krv::relaywatch {

// Relayed bytes of one direction that wait to be decoded, in chunks of a fixed room: adding
// never moves or reallocates what waits, so the relay holds the lock only for its own copy.
class Backlog {
 public:
  static constexpr std::size_t kChunk = 0x10000;

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  void add(std::span<const std::uint8_t> more);
  // Moves the next at most n bytes into piece: a whole chunk is handed over as it is (the
  // piece's old room kept for reuse), a part of one copied.
  void take(std::vector<std::uint8_t>& piece, std::size_t n);
  void clear();

 private:
  using Chunk = std::vector<std::uint8_t>;
  Chunk new_chunk();

  std::deque<Chunk> chunks_;
  std::size_t consumed_ = 0;  // of the first chunk
  std::size_t size_ = 0;
  std::vector<Chunk> spares_;
};

// Decodes on a thread of its own: the relay only queues bytes and never waits for it.
class Decoding {
 public:
  using Clock = std::chrono::steady_clock;

  // max_backlog: bytes per direction that may wait; beyond it that direction's decoding is
  // switched off. The net log is the decoder's until summarise(). When paused, nothing is
  // decoded until resume() (for tests that need a backlog).
  Decoding(const GameTables& tables, const HuffmanCode& code, NetLog& net_log,
           std::size_t max_backlog, bool paused = false);
  ~Decoding();
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;

  void add_client(std::span<const std::uint8_t> bytes);
  void add_server(std::span<const std::uint8_t> bytes);
  void resume();
  // True when nothing waits to be decoded.
  bool idle() const;
  // The bytes of both directions that wait to be decoded.
  std::size_t backlog() const;
  // Waits until nothing waits to be decoded or the deadline passed (none: no deadline).
  void run(std::optional<Clock::time_point> deadline);
  // Ends decoding; what still waits is left (backlog() tells how much).
  void stop();
  // Ends decoding and logs the end-of-session summary lines and the net log's statistics.
  void summarise();

 private:
  struct Direction {
    Backlog backlog;
    bool on = true;
    const char* name;
  };

  void queue(Direction& d, std::span<const std::uint8_t> bytes);
  void work();
  // Switches a direction off after its stream failed.
  void fail(Direction& d, const std::string& error);
  void decode_client(std::span<const std::uint8_t> bytes);
  void decode_server(std::span<const std::uint8_t> bytes);

  // The decoder thread's own.
  ServerStream server_;
  ClientStream client_;
  NetLog& net_log_;
  PacketCounts client_counts_{"C>S", &client_packet_name, {}};
  PacketCounts server_counts_{"S>C", &server_packet_name, {}};
  std::vector<std::uint8_t> piece_;
  PacketLines lines_;

  // Shared with the relay, under the mutex (on lines of its own, away from the decoder's).
  alignas(64) const std::size_t max_backlog_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Direction client_side_{{}, true, "C>S"};
  Direction server_side_{{}, true, "S>C"};
  bool paused_;
  bool busy_ = false;  // a piece is being decoded
  bool stop_ = false;
  std::thread thread_;
};

// The character name of a join packet (offset 21, up to a zero byte, at most 16 bytes),
// escaped for the terminal.
std::string join_name(std::span<const std::uint8_t> packet);

}  // namespace krv::relaywatch
