// A recorded session for the relay tests: both byte streams and the packets in them.
#pragma once

#include <cstdint>
#include <vector>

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

}  // namespace krv::relaywatch::testing_script
