// The relay loop: bytes are forwarded as soon as they are read; decoding works through a
// bounded backlog in the time the relay leaves, so it never holds the relay up.
#include "relaywatch/session.hpp"

#include <bitset>
#include <chrono>

#include "common/log/log.hpp"
#include "relaywatch/packet_log.hpp"
#include "relaywatch/streams.hpp"

namespace krv::relaywatch {
namespace {

using Clock = std::chrono::steady_clock;

// Decoders take their backlog in pieces this size; they give the same packets for any split.
constexpr std::size_t kDecodePiece = 0x1000;

std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

// Relayed bytes of one direction that wait to be decoded.
struct Backlog {
  std::vector<std::uint8_t> bytes;
  std::size_t consumed = 0;

  bool empty() const { return consumed == bytes.size(); }
  std::size_t size() const { return bytes.size() - consumed; }
  void add(std::span<const std::uint8_t> more) {
    if (consumed > 0 && consumed >= bytes.size() / 2) {
      bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(consumed));
      consumed = 0;
    }
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
  std::span<const std::uint8_t> take(std::size_t n) {
    const std::span<const std::uint8_t> piece =
        std::span(bytes).subspan(consumed, std::min(n, size()));
    consumed += piece.size();
    return piece;
  }
  void clear() {
    bytes.clear();
    consumed = 0;
  }
};

class Decoding {
 public:
  Decoding(const GameTables& tables, const HuffmanCode& code, NetLog& net_log,
           const SessionTuning& tuning)
      : server_(code, tables.server_sizes),
        client_(tables.client_sizes),
        net_log_(net_log),
        tuning_(tuning) {}

  void add_client(std::span<const std::uint8_t> bytes) {
    if (decode_client_) queue(client_backlog_, bytes, decode_client_, "C>S");
  }
  void add_server(std::span<const std::uint8_t> bytes) {
    if (decode_server_) queue(server_backlog_, bytes, decode_server_, "S>C");
  }
  bool idle() const { return client_backlog_.empty() && server_backlog_.empty(); }

  // Decodes until the backlogs are empty or the deadline passed (none: no deadline).
  void run(std::optional<Clock::time_point> deadline) {
    while (!idle() && (!deadline || Clock::now() < *deadline)) {
      if (!client_backlog_.empty()) decode_client(client_backlog_.take(kDecodePiece));
      if (!server_backlog_.empty()) decode_server(server_backlog_.take(kDecodePiece));
    }
  }

  void summarise() {
    log_info("  session over; packets by id (? = unknown):");
    log_packet_counts(client_counts_);
    log_packet_counts(server_counts_);
    net_log_.write_statistics();
  }

 private:
  void queue(Backlog& backlog, std::span<const std::uint8_t> bytes, bool& on,
             const char* direction) {
    if (backlog.size() + bytes.size() > tuning_.max_backlog) {
      log_error("{} stream: {} (relaying on, not decoding)", direction,
                fmt::format("decoding fell more than {} bytes behind", tuning_.max_backlog));
      on = false;
      backlog.clear();
      return;
    }
    backlog.add(bytes);
  }

  void decode_client(std::span<const std::uint8_t> bytes) {
    if (!decode_client_) return;
    client_.feed(bytes);
    while (auto next = client_.next_packet()) {
      if (!next->ok()) {
        log_error("C>S stream: {} (relaying on, not decoding)", next->error());
        decode_client_ = false;
        client_backlog_.clear();
        return;
      }
      const Packet& p = next->value();
      if (p[0] == 0x68 && p.size() > 36) log_info("  join as {} (class {})", join_name(p), p[7]);
      if (p[0] == 0x69) log_info("  the client leaves");
      log_packet(client_counts_, p, net_log_, false);
    }
  }

  void decode_server(std::span<const std::uint8_t> bytes) {
    if (!decode_server_) return;
    ServerFeed fed = server_.feed(bytes);
    for (const Packet& p : fed.packets) {
      if (p[0] == 0x04) log_info("  in the game");
      if (p[0] == 0xB4 && p.size() > 4)
        log_warning("the host refused the join: reason {:#x}", u32_at(p, 1));
      log_packet(server_counts_, p, net_log_, true);
    }
    if (fed.error) {
      log_error("S>C stream: {} (relaying on, not decoding)", *fed.error);
      decode_server_ = false;
      server_backlog_.clear();
    }
  }

  ServerStream server_;
  ClientStream client_;
  NetLog& net_log_;
  const SessionTuning& tuning_;
  PacketCounts client_counts_{"C>S", &client_packet_name, {}};
  PacketCounts server_counts_{"S>C", &server_packet_name, {}};
  Backlog client_backlog_;
  Backlog server_backlog_;
  bool decode_client_ = true;
  bool decode_server_ = true;
};

}  // namespace

std::string join_name(std::span<const std::uint8_t> packet) {
  std::string name;
  for (std::size_t i = 21; i < packet.size() && i < 21 + 16 && packet[i] != 0; ++i)
    name.push_back(static_cast<char>(packet[i]));
  return escape_text(name);
}

void run_session(net::TcpConnection& client, const std::string& host, std::uint16_t port,
                 const GameTables& tables, const HuffmanCode& code,
                 const std::filesystem::path& net_log_path, bool append, std::int32_t idle_seconds,
                 const SessionTuning& tuning) {
  net::Connected connected = net::connect_to(host, port, kConnectTimeoutMs);
  if (!connected.error.empty()) {
    log_error("host {}:{}: {}", host, port, connected.error);
    return;
  }
  net::TcpConnection& upstream = connected.connection;
  log_info("  connected to {}:{}; net log {}", host, port, net_log_path.string());
  NetLog net_log(net_log_path, std::bitset<256>{}, append);
  if (!net_log.is_open()) log_error("can't write the net log {}", net_log_path.string());

  Decoding decoding(tables, code, net_log, tuning);
  Clock::time_point last_traffic = Clock::now();
  const auto idle_limit = std::chrono::seconds(idle_seconds);

  for (;;) {
    if (Clock::now() - last_traffic > idle_limit) {
      log_warning("  no traffic for {} s: dropping the session", idle_seconds);
      break;
    }
    // One wait for both sides, at most kPassWaitMs, and none while decoding has work: a
    // side with input or room for queued output never waits on the other.
    net::wait_for_traffic(client, upstream, decoding.idle() ? kPassWaitMs : 0);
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
      decoding.add_client(from_client.bytes);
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
      decoding.add_server(from_host.bytes);
    }
    decoding.run(Clock::now() + tuning.decode_budget);
    // The file is complete up to the last decoded packet after every pass.
    net_log.flush();
  }

  // What was already accepted for either side still gets a bounded chance to arrive.
  client.flush_for(kEndFlushMs);
  upstream.flush_for(kEndFlushMs);
  decoding.run(std::nullopt);
  decoding.summarise();
}

}  // namespace krv::relaywatch
