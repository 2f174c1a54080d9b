// Pushes traffic through relaywatch and directly, on loopback, and decodes a recorded session
// in-process; prints throughput, decoding and round-trip ratios measured in the same run.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/log/log.hpp"
#include "common/platform/socket.hpp"
#include "relaywatch/decoding.hpp"
#include "relaywatch/packet_log.hpp"
#include "support/game_exe.hpp"
#include "support/temp_dir.hpp"

namespace {

using krv::net::TcpConnection;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::size_t kHighWater = 1 << 20;
constexpr std::size_t kSendPiece = 1 << 16;
// The in-process feed keeps at most this much waiting, as a relay well within the backlog.
constexpr std::size_t kFeedAhead = 8 << 20;
pid_t g_proxy = -1;
volatile std::uint8_t g_sink = 0;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  if (g_proxy > 0) ::kill(g_proxy, SIGTERM);
  std::exit(3);
}

double thread_cpu_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

std::size_t env_number(const char* name, std::size_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoul(v, nullptr, 10) : fallback;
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

// ---------------------------------------------------------------- the recorded session

// A session as a game would record it: host packets of every length rule, most of them in
// compressed frames, and the client's plain packets. The cycles repeat without limit.
struct Recording {
  Bytes server_start;  // plain host packets ending with the request for compression
  Bytes server_cycle;  // whole frames
  Bytes client_cycle;  // whole packets
  std::size_t packets_per_cycle = 0;
};

// Field bytes as games send them: many zeros, small numbers and a few wide values.
void fill_fields(Bytes& p, std::size_t from, std::uint32_t seed) {
  for (std::size_t i = from; i < p.size(); ++i) {
    const std::uint32_t v = seed * 2654435761u + static_cast<std::uint32_t>(i) * 40503u;
    p[i] = (v >> 13) % 3 == 0 ? 0
                              : static_cast<std::uint8_t>((v >> 7) & ((v >> 20) % 2 ? 0xFF : 0x1F));
  }
}

Bytes packet(std::uint8_t id, std::size_t size, std::uint32_t seed) {
  Bytes p(size, 0);
  p[0] = id;
  fill_fields(p, 1, seed);
  return p;
}

Bytes server_packet(std::uint32_t n) {
  switch (n % 12) {
    case 0:
      return packet(0x8F, 33, n);  // pong
    case 1:
    case 2:
      return packet(0x59, 26, n);  // assign player
    case 3: {
      // chat: two texts from offset 10
      Bytes p = packet(0x26, 10, n);
      for (const std::string& text :
           {std::string("Mira"), "hello all, " + std::to_string(n % 97)}) {
        p.insert(p.end(), text.begin(), text.end());
        p.push_back(0);
      }
      return p;
    }
    case 4: {
      Bytes p = packet(0x9C, 20 + n % 40, n);  // item in the world, size at offset 2
      p[2] = static_cast<std::uint8_t>(p.size());
      return p;
    }
    case 5:
      return packet(0x01, 8, n);  // game flags
    case 6:
      return packet(0x03, 12, n);  // load act
    case 7: {
      Bytes p = packet(0x3E, 12 + n % 30, n);  // item stat, size at offset 1
      p[1] = static_cast<std::uint8_t>(p.size());
      return p;
    }
    case 8: {
      Bytes p = packet(0xAC, 13 + n % 20, n);  // assign monster, size at offset 12
      p[12] = static_cast<std::uint8_t>(p.size());
      return p;
    }
    case 9: {
      Bytes p = packet(0x94, 6 + 3 * (n % 8 + 1), n);  // skill list
      p[1] = static_cast<std::uint8_t>(n % 8 + 1);
      return p;
    }
    case 10:
      return packet(0x0C, 5, n);  // hit
    default:
      return packet(0x18, 5, n);  // life, mana, position
  }
}

Bytes client_packet(std::uint32_t n) {
  switch (n % 6) {
    case 0:
      return packet(0x01, 5, n);  // walk to x, y
    case 1:
      return packet(0x6D, 13, n);  // ping
    case 2:
      return packet(0x13, 9, n);  // interact
    case 3: {
      Bytes p = {0x15, 0x01, 0x00};  // overhead
      const std::string text = "on my way " + std::to_string(n % 50);
      p.insert(p.end(), text.begin(), text.end());
      p.push_back(0);
      p.push_back(0);
      return p;
    }
    case 4: {
      Bytes p = packet(0x66, 3 + 40 + n % 60, n);  // game server link
      p[1] = static_cast<std::uint8_t>(p.size() - 3);
      p[2] = 0;
      return p;
    }
    default:
      return packet(0x0C, 5, n);  // right skill at x, y
  }
}

Recording record_session(std::size_t cycle_bytes) {
  const krv::test::GameExeTables tables = krv::test::sample_game_exe_tables();
  const krv::test::FrameEncoder encoder(tables.code_lengths);
  Recording r;
  for (const Bytes& p : {packet(0x01, 8, 1), packet(0x03, 12, 2), Bytes{0xAF, 0x01}})
    r.server_start.insert(r.server_start.end(), p.begin(), p.end());
  Bytes payload;
  std::uint32_t n = 0;
  while (r.server_cycle.size() < cycle_bytes) {
    const Bytes p = server_packet(n++);
    // Frames of up to about 3000 payload bytes; a packet may run on into the next frame.
    const std::size_t room = 3000 - payload.size();
    payload.insert(payload.end(), p.begin(),
                   p.begin() + static_cast<std::ptrdiff_t>(std::min(room, p.size())));
    if (payload.size() == 3000) {
      const Bytes f = encoder.frame(payload);
      r.server_cycle.insert(r.server_cycle.end(), f.begin(), f.end());
      payload.assign(p.begin() + static_cast<std::ptrdiff_t>(std::min(room, p.size())), p.end());
    }
  }
  // The cycle ends on a packet boundary in a whole frame.
  if (!payload.empty()) {
    const Bytes f = encoder.frame(payload);
    r.server_cycle.insert(r.server_cycle.end(), f.begin(), f.end());
  }
  r.packets_per_cycle = n;
  for (std::uint32_t k = 0; r.client_cycle.size() < cycle_bytes / 3; ++k) {
    const Bytes p = client_packet(k);
    r.client_cycle.insert(r.client_cycle.end(), p.begin(), p.end());
    ++r.packets_per_cycle;
  }
  return r;
}

// ---------------------------------------------------------------- in-process decoding

struct InProcess {
  double input_mb = 0;
  double decode_mb_s = 0;
  double decode_cpu_mb_s = 0;  // by the decoding thread's own processor time
  double memcpy_mb_s = 0;
  double log_mb = 0;
  double plain_write_mb_s = 0;  // MB/s of text: the file system's own ceiling for the log
};

// The same number of bytes as the net log written into a new file in dir by plain write()s
// of one 256 KiB buffer (best of three, MB/s): how fast this file system takes a log at all.
double plain_write_mb_s(const fs::path& dir, std::size_t bytes) {
  const std::vector<char> block(std::size_t{1} << 18, 'x');
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    const fs::path path = dir / "plain.log";
    fs::remove(path);
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot create the plain write file");
    for (std::size_t done = 0; done < bytes;) {
      const ssize_t n = ::write(fd, block.data(), std::min(block.size(), bytes - done));
      if (n <= 0) fail("plain write failed");
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    best = std::min(best, seconds_since(start));
    fs::remove(path);
  }
  return static_cast<double>(bytes) / 1e6 / best;
}

// Decodes and logs the recorded session as a relay hands it over (in reads of 64 KiB, never
// waiting for the decoder while the backlog stays under kFeedAhead), against a plain memcpy
// of the same bytes.
// The net log goes to a new file in dir, or to /dev/null when none is given (the file
// system left out).
InProcess in_process(const Recording& rec, const std::optional<fs::path>& dir, int cycles) {
  krv::relaywatch::GameTables tables;
  const krv::test::GameExeTables t = krv::test::sample_game_exe_tables();
  tables.code_lengths = t.code_lengths;
  tables.server_sizes = t.server_sizes;
  tables.client_sizes = t.client_sizes;
  const auto code = krv::relaywatch::build_huffman_code(tables.code_lengths);
  Bytes server = rec.server_start;
  Bytes client;
  for (int i = 0; i < cycles; ++i) {
    server.insert(server.end(), rec.server_cycle.begin(), rec.server_cycle.end());
    client.insert(client.end(), rec.client_cycle.begin(), rec.client_cycle.end());
  }
  InProcess r;
  const std::size_t input = server.size() + client.size();
  r.input_mb = static_cast<double>(input) / 1e6;

  double best = 1e9;
  double best_cpu = 1e9;
  for (int round = 0; round < 3; ++round) {
    const fs::path log_path = dir ? *dir / "in-process.log" : fs::path("/dev/null");
    if (dir) fs::remove(log_path);
    const auto start = Clock::now();
    const double cpu_start = thread_cpu_seconds();
    {
      krv::relaywatch::NetLog net_log(log_path, {}, !dir);
      krv::relaywatch::Decoding decoding(tables, *code, net_log, std::size_t{1} << 30);
      for (std::size_t at = 0; at < std::max(server.size(), client.size()); at += kSendPiece) {
        if (at < server.size())
          decoding.add_server(
              std::span(server).subspan(at, std::min(kSendPiece, server.size() - at)));
        if (at < client.size())
          decoding.add_client(
              std::span(client).subspan(at, std::min(kSendPiece, client.size() - at)));
        while (decoding.backlog() > kFeedAhead)
          decoding.run(Clock::now() + std::chrono::milliseconds(1));
      }
      decoding.run(std::nullopt);
      decoding.summarise();
    }
    best = std::min(best, seconds_since(start));
    best_cpu = std::min(best_cpu, thread_cpu_seconds() - cpu_start);
    if (dir) {
      r.log_mb = static_cast<double>(fs::file_size(log_path)) / 1e6;
      fs::remove(log_path);
    }
  }
  if (dir) r.plain_write_mb_s = plain_write_mb_s(*dir, static_cast<std::size_t>(r.log_mb * 1e6));
  r.decode_mb_s = r.input_mb / best;
  r.decode_cpu_mb_s = r.input_mb / best_cpu;

  Bytes copy(input);
  std::memset(copy.data(), 1, copy.size());  // every page touched before the timing
  double best_copy = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto start = Clock::now();
    std::memcpy(copy.data(), server.data(), server.size());
    std::memcpy(copy.data() + server.size(), client.data(), client.size());
    best_copy = std::min(best_copy, seconds_since(start));
    g_sink = g_sink + copy[input / 2];  // the copy is used
  }
  r.memcpy_mb_s = r.input_mb / best_copy;
  return r;
}

// ---------------------------------------------------------------- paced traffic

// Sends one side's recording (its start once, then its cycle) at a paced rate (0: as fast
// as it goes) for the given time while taking in what the other side sends.
class Pacer {
 public:
  Pacer(TcpConnection& c, const Bytes& start, const Bytes& cycle, double bytes_per_s)
      : c_(c), start_(start), cycle_(cycle), rate_(bytes_per_s) {}

  // Returns false on a connection error.
  bool run(double seconds, const std::atomic<std::size_t>& other_sent,
           const std::atomic<bool>& other_done) {
    const auto begin = Clock::now();
    for (;;) {
      const double elapsed = seconds_since(begin);
      // Both sides keep reading while their last bytes go out.
      if (elapsed >= seconds) done_ = true;
      if (!done_ && c_.pending_size() < kHighWater) {
        const double allowed = rate_ > 0 ? rate_ * elapsed : 1e18;
        while (static_cast<double>(sent_) < allowed && c_.pending_size() < kHighWater) {
          const Bytes& from = sent_ < start_.size() ? start_ : cycle_;
          const std::size_t at =
              sent_ < start_.size() ? sent_ : (sent_ - start_.size()) % cycle_.size();
          const std::size_t n = std::min(kSendPiece, from.size() - at);
          if (c_.send(std::span(from).subspan(at, n))) return false;
          sent_ += n;
          sent_flag_ = sent_;
        }
      }
      TcpConnection::Received r = c_.receive(done_ ? 50 : 1);
      if (!r.error.empty()) return false;
      received_ += r.bytes.size();
      if (!r.bytes.empty()) last_input_ = Clock::now();
      if (done_ && c_.pending_size() == 0) done_flag_ = true;
      if (done_flag_ && other_done && received_ >= other_sent) return true;
      if (done_ && seconds_since(last_input_) > 30) return false;
    }
  }
  std::size_t sent() const { return sent_; }
  const std::atomic<std::size_t>& sent_flag() const { return sent_flag_; }
  const std::atomic<bool>& done_flag() const { return done_flag_; }

 private:
  TcpConnection& c_;
  const Bytes& start_;
  const Bytes& cycle_;
  double rate_;
  std::size_t sent_ = 0;
  std::size_t received_ = 0;
  bool done_ = false;
  Clock::time_point last_input_ = Clock::now();
  std::atomic<std::size_t> sent_flag_{0};
  std::atomic<bool> done_flag_{false};
};

// Both directions of the recording for the given time, host and client sharing the rate as
// the recording does; the achieved rate of both together in MB/s, or a negative on an error.
double paced_session(Pair& p, const Recording& rec, double mb_per_s, double seconds) {
  const double share = static_cast<double>(rec.server_cycle.size()) /
                       static_cast<double>(rec.server_cycle.size() + rec.client_cycle.size());
  const Bytes none;
  Pacer host(p.host, rec.server_start, rec.server_cycle, mb_per_s * 1e6 * share);
  Pacer client(p.client, none, rec.client_cycle, mb_per_s * 1e6 * (1 - share));
  bool host_ok = true;
  std::thread host_side(
      [&] { host_ok = host.run(seconds, client.sent_flag(), client.done_flag()); });
  const bool client_ok = client.run(seconds, host.sent_flag(), host.done_flag());
  host_side.join();
  if (!host_ok || !client_ok) return -1;
  return static_cast<double>(host.sent() + client.sent()) / 1e6 / seconds;
}

std::size_t count_in(const fs::path& file, const std::string& what) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return 0;
  const std::string text = krv::test::read_file(file);
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void remove_net_logs(const fs::path& dir) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().rfind("relaywatch-", 0) == 0) fs::remove(e.path(), ec);
}

// relaywatch in the background; stopped when this goes away.
class Proxy {
 public:
  Proxy(const char* program, const fs::path& exe, std::uint16_t host_port, std::uint16_t listen,
        const fs::path& dir, bool net_log_files)
      : dir_(dir) {
    fs::create_directories(dir);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      const int err = ::open(errors().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, 2);
      const std::string port = std::to_string(host_port);
      const std::string listen_text = std::to_string(listen);
      const std::string logs_text = dir.string();
      const std::string exe_text = exe.string();
      const std::string program_log = (dir / "relaywatch.log").string();
      // With --log the rows go to /dev/null and the program log only to the console.
      const int log = ::open(program_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (!net_log_files) ::dup2(log, 1);
      ::execl(program, program, "--host", "127.0.0.1", "--port", port.c_str(), "--listen",
              listen_text.c_str(), "--bind", "127.0.0.1", "--game-exe", exe_text.c_str(),
              net_log_files ? "--log-dir" : "--log",
              net_log_files ? logs_text.c_str() : "/dev/null", "--level", "info",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    g_proxy = pid_;
  }
  ~Proxy() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    g_proxy = -1;
  }
  fs::path errors() const { return dir_ / "proxy.err"; }
  fs::path program_log() const { return dir_ / "relaywatch.log"; }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
};

// The highest paced rate at which the proxy keeps decoding every packet for the whole run,
// and the rate it achieved then.
std::pair<double, double> highest_decoded_rate(const Proxy& proxy, krv::net::TcpListener& host,
                                               std::uint16_t listen, const Recording& rec,
                                               double seconds, double ceiling) {
  std::pair<double, double> highest{0, 0};
  for (const double rate : {25.0, 50.0, 75.0, 100.0, 125.0, 150.0, 200.0, 250.0, 300.0, 400.0}) {
    if (rate > ceiling) break;
    // Each session's end is in the program log before the next one starts; only this
    // session's lines count.
    const std::size_t ends_before = count_in(proxy.program_log(), "session over");
    const auto behind_lines = [&] {
      return count_in(proxy.errors(), "not decoding") + count_in(proxy.errors(), "left undecoded");
    };
    const std::size_t behind_before = behind_lines();
    Pair paced = connect_pair(host, listen);
    const double achieved = paced_session(paced, rec, rate, seconds);
    paced = Pair{};
    for (int i = 0; i < 200 && count_in(proxy.program_log(), "session over") == ends_before; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool behind = behind_lines() > behind_before;
    remove_net_logs(proxy.dir());
    std::fprintf(stderr, "  paced %.0f MB/s for %.0f s: achieved %.1f MB/s, decoding %s\n", rate,
                 seconds, achieved, behind ? "fell behind" : "kept up");
    if (behind || achieved < 0.97 * rate) break;
    highest = {rate, achieved};
  }
  return highest;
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
  const double paced_s = static_cast<double>(env_number("RELAYWATCH_BENCH_PACED_S", 10));
  const std::size_t total = mb << 20;
  krv::test::TempDir dir;
  const auto exe = krv::test::write_file(
      dir / "Game.exe", krv::test::game_exe_bytes(krv::test::sample_game_exe_tables()));
  const Recording rec = record_session(4 << 20);

  // The summary lines of the in-process sessions are not wanted here.
  krv::set_log_level(krv::kLogWarning);
  const InProcess to_file = in_process(rec, dir.path(), 12);
  const InProcess to_null = in_process(rec, std::nullopt, 12);
  krv::set_log_level(krv::kLogInfo);
  std::fprintf(stderr,
               "  in-process decoding %.1f MB/s, to /dev/null %.1f MB/s, memcpy %.1f MB/s, plain "
               "write of the log %.1f MB/s of text\n",
               to_file.decode_mb_s, to_null.decode_mb_s, to_file.memcpy_mb_s,
               to_file.plain_write_mb_s);
  if (env_number("RELAYWATCH_BENCH_DECODE_ONLY", 0) != 0) return 0;

  krv::net::Listening host = krv::net::listen_on(0, "127.0.0.1");
  const auto free_port = [] { return krv::net::listen_on(0, "127.0.0.1").listener.port(); };

  Pair direct = connect_pair(host.listener, host.listener.port());
  const Result base = measure(direct, total, rounds);
  direct = Pair{};
  direct = connect_pair(host.listener, host.listener.port());
  const double direct_session = paced_session(direct, rec, 0, 3);
  direct = Pair{};
  std::fprintf(stderr, "  direct recorded session, unpaced: %.1f MB/s\n", direct_session);

  Result watched;
  std::pair<double, double> files{0, 0};
  std::pair<double, double> null{0, 0};
  {
    const std::uint16_t listen = free_port();
    const Proxy proxy(argv[1], exe, host.listener.port(), listen, dir / "files", true);
    Pair proxied = connect_pair(host.listener, listen);
    watched = measure(proxied, total, rounds);
    proxied = Pair{};
    if (paced_s > 0)
      files = highest_decoded_rate(proxy, host.listener, listen, rec, paced_s, direct_session);
  }
  if (paced_s > 0) {
    const std::uint16_t listen = free_port();
    const Proxy proxy(argv[1], exe, host.listener.port(), listen, dir / "null", false);
    null = highest_decoded_rate(proxy, host.listener, listen, rec, paced_s, direct_session);
  }

  std::printf("%zu MiB each way, %d round trips of a 13-byte ping and a framed 33-byte pong\n", mb,
              rounds);
  std::printf("%-34s %12s %12s %8s\n", "", "direct", "relaywatch", "ratio");
  std::printf("%-34s %12.1f %12.1f %8.2f\n", "S>C frames, MB/s", base.s2c_mb_s, watched.s2c_mb_s,
              watched.s2c_mb_s / base.s2c_mb_s);
  std::printf("%-34s %12.1f %12.1f %8.2f\n", "C>S packets, MB/s", base.c2s_mb_s, watched.c2s_mb_s,
              watched.c2s_mb_s / base.c2s_mb_s);
  std::printf("%-34s %12.1f %12.1f %8.2f\n", "round trip (median), us", base.rtt_us, watched.rtt_us,
              watched.rtt_us / base.rtt_us);
  std::printf("added round-trip latency: %.1f us\n", watched.rtt_us - base.rtt_us);
  std::printf(
      "\nrecorded session: %.1f MB of input (host frames and client packets), net log %.1f MB\n",
      to_file.input_mb, to_file.log_mb);
  std::printf("%-34s %12s %12s %8s\n", "in-process, MB/s of input", "memcpy", "decode+log",
              "ratio");
  std::printf("%-34s %12.1f %12.1f %8.4f\n", "  net log in a file", to_file.memcpy_mb_s,
              to_file.decode_mb_s, to_file.decode_mb_s / to_file.memcpy_mb_s);
  std::printf("%-34s %12.1f %12.1f %8.4f\n", "  net log to /dev/null", to_null.memcpy_mb_s,
              to_null.decode_mb_s, to_null.decode_mb_s / to_null.memcpy_mb_s);
  // At the log's bytes per input byte, the input rate at which plain writes would just keep up.
  const double plain_input_mb_s = to_file.plain_write_mb_s * to_file.input_mb / to_file.log_mb;
  std::printf("%-34s %12s %12s %8s\n", "file ceiling, MB/s of input", "plain write", "decode+log",
              "ratio");
  std::printf("%-34s %12.1f %12.1f %8.2f\n", "  net log in a file", plain_input_mb_s,
              to_file.decode_mb_s, to_file.decode_mb_s / plain_input_mb_s);
  std::printf(
      "(plain write: %.1f MB of text at %.1f MB/s into a new file by write()s of one "
      "256 KiB buffer)\n",
      to_file.log_mb, to_file.plain_write_mb_s);
  std::printf("%-34s %12s %12s %8s\n", "paced, decoding on for the run", "direct", "relaywatch",
              "ratio");
  std::printf("%-34s %12.1f %12.1f %8.2f\n", "  net log files, MB/s", direct_session, files.first,
              files.first / direct_session);
  std::printf("%-34s %12.1f %12.1f %8.2f\n", "  net log to /dev/null, MB/s", direct_session,
              null.first, null.first / direct_session);
  std::printf(
      "(relaywatch: the highest paced rate tried at which it decoded every packet for %.0f s, "
      "achieved %.1f and %.1f MB/s; direct: the recorded session unpaced)\n",
      paced_s, files.second, null.second);
  return 0;
}
