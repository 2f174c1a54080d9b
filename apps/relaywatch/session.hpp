// One client session: connect to the host, relay both ways, decode copies, log.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/platform/socket.hpp"
#include "relaywatch/game_tables.hpp"
#include "relaywatch/huffman.hpp"

namespace krv::relaywatch {

inline constexpr int kConnectTimeoutMs = 5000;
inline constexpr int kPassWaitMs = 5;
// How long the end of a session waits for queued output to reach both sides and for the
// decoders to finish their backlog.
inline constexpr int kEndFlushMs = 2000;

// How decoding goes along with the relay.
struct SessionTuning {
  // False: nothing is decoded until the relay has ended (tests that need a backlog).
  bool decode_while_relaying = true;
  // Relayed bytes per direction that may wait to be decoded; beyond it that direction's
  // decoding is switched off.
  std::size_t max_backlog = 16u << 20;
  std::chrono::milliseconds end_wait{kEndFlushMs};
};

// Serves one admitted client until both sides have closed (one side's close is passed on
// to the other), a connection fails or it is idle too long. Every outcome is logged; the
// client connection stays the caller's.
void run_session(net::TcpConnection& client, const std::string& host, std::uint16_t port,
                 const GameTables& tables, const HuffmanCode& code,
                 const std::filesystem::path& net_log_path, bool append, std::int32_t idle_seconds,
                 const SessionTuning& tuning = {});

}  // namespace krv::relaywatch
