// The relay loop: bytes are forwarded before they are decoded, and decoding never stops
// the relay.
#include "relaywatch/session.hpp"

#include <bitset>
#include <chrono>

#include "common/log/log.hpp"
#include "relaywatch/packet_log.hpp"
#include "relaywatch/streams.hpp"

namespace krv::relaywatch {
namespace {

using Clock = std::chrono::steady_clock;

std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

}  // namespace

std::string join_name(std::span<const std::uint8_t> packet) {
  std::string name;
  for (std::size_t i = 21; i < packet.size() && i < 21 + 16 && packet[i] != 0; ++i)
    name.push_back(static_cast<char>(packet[i]));
  return escape_text(name);
}

void run_session(net::TcpConnection& client, const std::string& host, std::uint16_t port,
                 const GameTables& tables, const HuffmanCode& code,
                 const std::filesystem::path& net_log_path, bool append, std::int32_t idle_seconds) {
  net::Connected connected = net::connect_to(host, port, kConnectTimeoutMs);
  if (!connected.error.empty()) {
    log_error("host {}:{}: {}", host, port, connected.error);
    return;
  }
  net::TcpConnection& upstream = connected.connection;
  log_info("  connected to {}:{}; net log {}", host, port, net_log_path.string());
  NetLog net_log(net_log_path, std::bitset<256>{}, append);
  if (!net_log.is_open()) log_error("can't write the net log {}", net_log_path.string());

  ServerStream server(code, tables.server_sizes);
  ClientStream client_stream(tables.client_sizes);
  PacketCounts client_counts{"C>S", &client_packet_name, {}};
  PacketCounts server_counts{"S>C", &server_packet_name, {}};
  bool decode_client = true;
  bool decode_server = true;
  Clock::time_point last_traffic = Clock::now();
  const auto idle_limit = std::chrono::seconds(idle_seconds);

  for (;;) {
    if (Clock::now() - last_traffic > idle_limit) {
      log_warning("  no traffic for {} s: dropping the session", idle_seconds);
      break;
    }
    // One wait for both sides: a pass waits at most kPassWaitMs in all, and a side with
    // input or room for queued output never waits on the other.
    net::wait_for_traffic(client, upstream, kPassWaitMs);
    net::TcpConnection::Received from_client = client.receive(0);
    if (!from_client.error.empty()) {
      log_info("  the client closed ({})", from_client.error);
      break;
    }
    if (!from_client.bytes.empty()) {
      last_traffic = Clock::now();
      log_trace("C>S read {} bytes", from_client.bytes.size());
      if (auto error = upstream.send(from_client.bytes)) {
        log_error("to the host: {}", *error);
        break;
      }
      if (decode_client) {
        client_stream.feed(from_client.bytes);
        while (auto next = client_stream.next_packet()) {
          if (!next->ok()) {
            log_error("C>S stream: {} (relaying on, not decoding)", next->error());
            decode_client = false;
            break;
          }
          const Packet& p = next->value();
          if (p[0] == 0x68 && p.size() > 36) log_info("  join as {} (class {})", join_name(p), p[7]);
          if (p[0] == 0x69) log_info("  the client leaves");
          log_packet(client_counts, p, net_log, false);
        }
      }
    }

    net::TcpConnection::Received from_host = upstream.receive(0);
    if (!from_host.error.empty()) {
      log_info("  the host closed ({})", from_host.error);
      break;
    }
    if (!from_host.bytes.empty()) {
      last_traffic = Clock::now();
      log_trace("S>C read {} bytes", from_host.bytes.size());
      if (auto error = client.send(from_host.bytes)) {
        log_error("to the client: {}", *error);
        break;
      }
      if (decode_server) {
        ServerFeed fed = server.feed(from_host.bytes);
        for (const Packet& p : fed.packets) {
          if (p[0] == 0x04) log_info("  in the game");
          if (p[0] == 0xB4 && p.size() > 4)
            log_warning("the host refused the join: reason {:#x}", u32_at(p, 1));
          log_packet(server_counts, p, net_log, true);
        }
        if (fed.error) {
          log_error("S>C stream: {} (relaying on, not decoding)", *fed.error);
          decode_server = false;
        }
      }
    }
    // The file is complete up to the last decoded packet after every pass.
    net_log.flush();
  }

  log_info("  session over; packets by id (? = unknown):");
  log_packet_counts(client_counts);
  log_packet_counts(server_counts);
  net_log.write_statistics();
  // What was already accepted for either side still gets a bounded chance to arrive.
  client.flush_for(kEndFlushMs);
  upstream.flush_for(kEndFlushMs);
}

}  // namespace krv::relaywatch
