// A recorded session for the relay tests: both byte streams and the packets in them, and
// reading from a test connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/socket.hpp"
#include "relaywatch/game_tables.hpp"

namespace krv::relaywatch::testing_script {

using Bytes = std::vector<std::uint8_t>;

struct Script {
  Bytes client_bytes;                 // client to host: plain packets
  std::vector<Bytes> client_packets;  // what the client stream cuts from them
  // Host to client: plain packets, "AF 01", frames, a table packet that changes the code,
  // frames in the new code.
  Bytes server_bytes;
  std::vector<Bytes> server_packets;
  std::size_t server_plain_size = 0;  // bytes before the first frame
};

// Tables of the synthetic "Game.exe" (support/game_exe.hpp).
GameTables script_tables();
Script make_script();

// Reads until n bytes arrived, the peer closed, or the bounded number of polls ran out.
Bytes read_n(net::TcpConnection& c, std::size_t n, int polls = 400);
// Reads until the peer's end arrives (within a bounded number of polls); what came before
// it, or none when it did not arrive.
std::optional<Bytes> read_to_end(net::TcpConnection& c, int polls = 400);

}  // namespace krv::relaywatch::testing_script
