// Pushes traffic through relaywatch and directly, on loopback, and prints throughput and
// round-trip ratios measured in the same run.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/platform/socket.hpp"
#include "support/game_exe.hpp"
#include "support/temp_dir.hpp"

namespace {

using krv::net::TcpConnection;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kHighWater = 1 << 20;
pid_t g_proxy = -1;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  if (g_proxy > 0) ::kill(g_proxy, SIGTERM);
  std::exit(3);
}

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// Sends the block repeatedly until total bytes went out; false on an error.
bool send_total(TcpConnection& c, const Bytes& block, std::size_t total) {
  std::size_t sent = 0;
  while (sent < total) {
    if (c.pending_size() > kHighWater) {
      if (!c.flush_for(1) && !c.error().empty()) return false;
      continue;
    }
    const std::size_t n = std::min(block.size(), total - sent);
    if (c.send(std::span(block).first(n))) return false;
    sent += n;
  }
  return c.flush_for(30000);
}

// Receives until total bytes came; false on an error or a stall of 30 s.
bool receive_total(TcpConnection& c, std::size_t total) {
  std::size_t got = 0;
  Clock::time_point last = Clock::now();
  while (got < total) {
    TcpConnection::Received r = c.receive(100);
    if (!r.error.empty()) return false;
    if (!r.bytes.empty()) last = Clock::now();
    got += r.bytes.size();
    if (seconds_since(last) > 30) return false;
  }
  return true;
}

struct Pair {
  TcpConnection client;
  TcpConnection host;
};

struct Result {
  double s2c_mb_s = 0;
  double c2s_mb_s = 0;
  double rtt_us = 0;
};

Bytes repeat_packets(const Bytes& packet, std::size_t bytes) {
  Bytes out;
  while (out.size() + packet.size() <= bytes) out.insert(out.end(), packet.begin(), packet.end());
  return out;
}

Result measure(Pair& p, std::size_t total, int rounds) {
  const krv::test::GameExeTables tables = krv::test::sample_game_exe_tables();
  const krv::test::FrameEncoder encoder(tables.code_lengths);
  Bytes assign(26, 0);
  assign[0] = 0x59;
  for (std::size_t i = 1; i < assign.size(); ++i) assign[i] = static_cast<std::uint8_t>(i * 29);
  // Frames of about 3.3 KiB of host packets, then many frames in one block.
  const Bytes frame = encoder.frame(repeat_packets(assign, 3000));
  Bytes frames;
  while (frames.size() < (1 << 18)) frames.insert(frames.end(), frame.begin(), frame.end());
  Bytes link(503, 0x33);  // client packet 0x66 with a 500-byte body
  link[0] = 0x66;
  link[1] = 0xF4;
  link[2] = 0x01;
  const Bytes uplink = repeat_packets(link, 1 << 18);
  Bytes ping(13, 0);
  ping[0] = 0x6D;
  Bytes pong(33, 0);
  pong[0] = 0x8F;
  const Bytes pong_frame = encoder.frame(pong);

  Result r;
  const Bytes request = {0xAF, 0x01};
  p.host.send(request);
  if (!receive_total(p.client, request.size())) fail("no compression request");
  const std::size_t s2c = total / frames.size() * frames.size();
  auto start = Clock::now();
  std::thread host_side([&] { send_total(p.host, frames, s2c); });
  if (!receive_total(p.client, s2c)) fail("S>C stalled");
  host_side.join();
  r.s2c_mb_s = static_cast<double>(s2c) / 1e6 / seconds_since(start);
  std::fprintf(stderr, "  S>C %.1f MB/s\n", r.s2c_mb_s);

  const std::size_t c2s = total / uplink.size() * uplink.size();
  start = Clock::now();
  std::thread client_side([&] { send_total(p.client, uplink, c2s); });
  if (!receive_total(p.host, c2s)) fail("C>S stalled");
  client_side.join();
  r.c2s_mb_s = static_cast<double>(c2s) / 1e6 / seconds_since(start);
  std::fprintf(stderr, "  C>S %.1f MB/s\n", r.c2s_mb_s);

  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto t = Clock::now();
    p.client.send(ping);
    if (!receive_total(p.host, ping.size())) fail("ping lost");
    p.host.send(pong_frame);
    if (!receive_total(p.client, pong_frame.size())) fail("pong lost");
    times.push_back(seconds_since(t) * 1e6);
  }
  std::sort(times.begin(), times.end());
  r.rtt_us = times[times.size() / 2];
  return r;
}

Pair connect_pair(krv::net::TcpListener& host_listener, std::uint16_t port) {
  Pair p;
  krv::net::Connected c;
  for (int i = 0; i < 100; ++i) {  // the proxy may still be starting
    c = krv::net::connect_to("127.0.0.1", port, 2000);
    if (c.error.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!c.error.empty()) {
    std::fprintf(stderr, "connect: %s\n", c.error.c_str());
    std::exit(2);
  }
  p.client = std::move(c.connection);
  auto h = host_listener.accept_client(10000);
  if (!h.connection) {
    std::fprintf(stderr, "the host side got no connection\n");
    std::exit(2);
  }
  p.host = std::move(*h.connection);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: relaywatch_bench_tool RELAYWATCH [MB per direction] [round trips]\n");
    return 2;
  }
  const std::size_t mb = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 256;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 2000;
  const std::size_t total = mb << 20;
  krv::test::TempDir dir;
  const auto exe = krv::test::write_file(
      dir / "Game.exe", krv::test::game_exe_bytes(krv::test::sample_game_exe_tables()));
  krv::net::Listening host = krv::net::listen_on(0, "127.0.0.1");
  std::uint16_t listen_port = 0;
  { listen_port = krv::net::listen_on(0, "127.0.0.1").listener.port(); }

  Pair direct = connect_pair(host.listener, host.listener.port());
  const Result base = measure(direct, total, rounds);
  direct = Pair{};

  const pid_t pid = ::fork();
  g_proxy = pid;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    const std::string port = std::to_string(host.listener.port());
    const std::string listen = std::to_string(listen_port);
    const std::string logs = (dir / "logs").string();
    const std::string exe_text = exe.string();
    ::execl(argv[1], argv[1], "--host", "127.0.0.1", "--port", port.c_str(), "--listen",
            listen.c_str(), "--bind", "127.0.0.1", "--game-exe", exe_text.c_str(), "--log-dir",
            logs.c_str(), "--level", "warning", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Pair proxied = connect_pair(host.listener, listen_port);
  const Result watched = measure(proxied, total, rounds);
  proxied = Pair{};
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);

  std::printf("%zu MiB each way, %d round trips of a 13-byte ping and a framed 33-byte pong\n", mb,
              rounds);
  std::printf("%-30s %12s %12s %8s\n", "", "direct", "relaywatch", "ratio");
  std::printf("%-30s %12.1f %12.1f %8.2f\n", "S>C frames, MB/s", base.s2c_mb_s, watched.s2c_mb_s,
              watched.s2c_mb_s / base.s2c_mb_s);
  std::printf("%-30s %12.1f %12.1f %8.2f\n", "C>S packets, MB/s", base.c2s_mb_s, watched.c2s_mb_s,
              watched.c2s_mb_s / base.c2s_mb_s);
  std::printf("%-30s %12.1f %12.1f %8.2f\n", "round trip (median), us", base.rtt_us, watched.rtt_us,
              watched.rtt_us / base.rtt_us);
  std::printf("added round-trip latency: %.1f us\n", watched.rtt_us - base.rtt_us);
  return 0;
}
