// The relay loop: bytes are forwarded as soon as they are read; decoding works through a
// bounded backlog beside it, so it never holds the relay up.
#include "relaywatch/session.hpp"

#include <algorithm>
#include <bitset>
#include <chrono>
#include <system_error>

#include "common/log/log.hpp"
#include "relaywatch/decoding.hpp"
#include "relaywatch/packet_log.hpp"

namespace krv::relaywatch {
namespace {

using Clock = Decoding::Clock;

// One side of the relay: what is read from `from` goes to `to`.
struct Side {
  net::TcpConnection& from;
  net::TcpConnection& to;
  const char* peer;       // "client": who `from` leads to
  const char* other;      // "host"
  const char* direction;  // "C>S"
  bool client_to_host = false;
};

enum class Step { kGoOn, kEnd };

// Reads what `from` has, relays it and queues it for decoding. A side whose peer has
// closed in order is no longer read; its end is passed on once the other connection has
// sent what it queued.
Step relay(const Side& side, Decoding& decoding, Clock::time_point& last_traffic) {
  if (!side.from.peer_closed()) {
    net::TcpConnection::Received got = side.from.receive(0);
    if (!got.error.empty()) {
      log_info("  the {} closed ({})", side.peer, got.error);
      if (!got.closed) return Step::kEnd;
    }
    if (!got.bytes.empty()) {
      last_traffic = Clock::now();
      log_trace("{} read {} bytes", side.direction, got.bytes.size());
      if (auto error = side.to.send(got.bytes)) {
        log_error("to the {}: {}", side.other, *error);
        return Step::kEnd;
      }
      if (side.client_to_host) {
        decoding.add_client(got.bytes);
      } else {
        decoding.add_server(got.bytes);
      }
    }
  } else if (!side.from.flush()) {
    // Nothing more comes from this peer, but what the other side sent it still goes out.
    log_info("  the {} closed ({})", side.peer, side.from.error());
    return Step::kEnd;
  }
  if (side.from.peer_closed() && !side.to.sending_shut() && !side.to.shut_down_sending() &&
      !side.to.error().empty()) {
    log_error("to the {}: {}", side.other, side.to.error());
    return Step::kEnd;
  }
  return Step::kGoOn;
}

// Queued output and the undecoded backlog share one bounded wait at the end; what could
// not be decoded in it is reported by its size.
void finish_session(net::TcpConnection& client, net::TcpConnection& upstream, Decoding& decoding,
                    std::chrono::milliseconds end_wait) {
  const Clock::time_point end = Clock::now() + end_wait;
  decoding.resume();
  for (;;) {
    const bool client_done = !client.flush() || client.pending_size() == 0;
    const bool host_done = !upstream.flush() || upstream.pending_size() == 0;
    const Clock::time_point now = Clock::now();
    if ((client_done && host_done && decoding.idle()) || now >= end) break;
    if (!decoding.idle()) {
      decoding.run(std::min(end, now + std::chrono::milliseconds(1)));
    } else {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
      net::wait_for_output(client, upstream,
                           static_cast<int>(std::min<long long>(left.count() + 1, 50)));
    }
  }
  decoding.stop();
  if (!decoding.idle())
    log_warning("  {} relayed bytes left undecoded at the end of the session", decoding.backlog());
}

}  // namespace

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
  // A per-session file never replaces an earlier one: the log takes the next free name.
  // A file that stops taking rows (a full disk) is said once; the relay goes on without it.
  NetLog net_log(net_log_path, std::bitset<256>{}, append,
                 [](const std::filesystem::path& path, int error) {
                   log_error("can't write the net log {}: {}", path.string(),
                             std::generic_category().message(error));
                 });
  log_info("  connected to {}:{}; net log {}", host, port, net_log.path().string());
  if (!net_log.is_open()) log_error("can't write the net log {}", net_log.path().string());

  Decoding decoding(tables, code, net_log, tuning.max_backlog, !tuning.decode_while_relaying);
  Clock::time_point last_traffic = Clock::now();
  const auto idle_limit = std::chrono::seconds(idle_seconds);
  const Side from_client{client, upstream, "client", "host", "C>S", true};
  const Side from_host{upstream, client, "host", "client", "S>C", false};

  for (;;) {
    if (Clock::now() - last_traffic > idle_limit) {
      log_warning("  no traffic for {} s: dropping the session", idle_seconds);
      break;
    }
    // One wait for both sides, at most kPassWaitMs: a side with input or room for queued
    // output never waits on the other.
    net::wait_for_traffic(client, upstream, kPassWaitMs);
    if (relay(from_client, decoding, last_traffic) == Step::kEnd) break;
    if (relay(from_host, decoding, last_traffic) == Step::kEnd) break;
    // Both peers have ended their sides: the session is over.
    if (client.peer_closed() && upstream.peer_closed()) break;
  }

  finish_session(client, upstream, decoding, tuning.end_wait);
  decoding.summarise();
}

}  // namespace krv::relaywatch
