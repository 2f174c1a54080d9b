// A whole session in-process: a test client and host on loopback around run_session.
#include "relaywatch/session.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/log/log.hpp"
#include "relaywatch/decoding.hpp"
#include "session_script.hpp"
#include "support/log_capture.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace krv::relaywatch {
namespace {

using net::TcpConnection;
using testing_script::Bytes;
using test::count_of;
using testing_script::read_n;
using testing_script::read_to_end;

// Client, host and a session thread in between; everything is closed and joined on exit.
class SessionRig {
 public:
  SessionRig(const std::filesystem::path& net_log, std::int32_t idle, SessionTuning tuning = {})
      : tuning_(tuning) {
    net::Listening host_listener = net::listen_on(0, "127.0.0.1");
    net::Listening front = net::listen_on(0, "127.0.0.1");
    EXPECT_EQ(host_listener.error + front.error, "");
    client = std::move(net::connect_to("127.0.0.1", front.listener.port(), 2000).connection);
    auto accepted = front.listener.accept_client(2000);
    EXPECT_TRUE(accepted.connection.has_value());
    if (accepted.connection) served_ = std::move(*accepted.connection);
    tables_ = testing_script::script_tables();
    code_ = build_huffman_code(tables_.code_lengths).value();
    const std::uint16_t port = host_listener.listener.port();
    thread_ = std::thread([this, port, net_log, idle] {
      run_session(served_, "127.0.0.1", port, tables_, code_, net_log, false, idle, tuning_);
      served_.close();  // as main does after the session
      done_ = true;
    });
    auto host_side = host_listener.listener.accept_client(3000);
    EXPECT_TRUE(host_side.connection.has_value());
    if (host_side.connection) host = std::move(*host_side.connection);
  }
  ~SessionRig() { end(); }

  void end() {
    host.close();
    client.close();
    if (thread_.joinable()) thread_.join();
  }
  // Waits a bounded time for the session to end by itself.
  bool wait_done(int ms) {
    for (int i = 0; i < ms / 10 && !done_; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done_ && thread_.joinable()) thread_.join();
    return done_;
  }

  TcpConnection client;
  TcpConnection host;

 private:
  SessionTuning tuning_;
  TcpConnection served_;
  GameTables tables_;
  HuffmanCode code_;
  std::thread thread_;
  std::atomic<bool> done_{false};
};

TEST(Session, RelaysAScriptedSessionUnchangedAndNamesEveryPacket) {
  test::TempDir dir;
  const auto net_log = dir / "net.log";
  const testing_script::Script script = testing_script::make_script();
  test::LogCapture warnings;
  test::StreamCapture out(1);
  {
    SessionRig rig(net_log, 30);
    // Interleave pieces of both directions so that reads split the streams anywhere.
    const std::size_t piece = 37;
    Bytes to_host;
    Bytes to_client;
    for (std::size_t at = 0; at < std::max(script.client_bytes.size(), script.server_bytes.size());
         at += piece) {
      if (at < script.client_bytes.size())
        rig.client.send(std::span(script.client_bytes)
                            .subspan(at, std::min(piece, script.client_bytes.size() - at)));
      if (at < script.server_bytes.size())
        rig.host.send(std::span(script.server_bytes)
                          .subspan(at, std::min(piece, script.server_bytes.size() - at)));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    to_host = read_n(rig.host, script.client_bytes.size());
    to_client = read_n(rig.client, script.server_bytes.size());
    EXPECT_EQ(to_host, script.client_bytes);
    EXPECT_EQ(to_client, script.server_bytes);
    rig.host.close();
    // The host's end reaches the client, whose close ends the session.
    EXPECT_EQ(read_to_end(rig.client), Bytes{});
    rig.client.close();
    EXPECT_TRUE(rig.wait_done(3000));
  }
  const std::string console = out.finish();
  const std::string log = test::read_file(net_log);
  // One row per packet, named.
  EXPECT_EQ(count_of(log, " S>C "), script.server_packets.size());
  EXPECT_EQ(count_of(log, " C>S "), script.client_packets.size());
  for (const char* row :
       {"S>C 8f docs    pong", "S>C 26 docs    chat / overhead", "S>C af docs    connection info",
        "S>C 12 UNKNOWN", "S>C 59 docs    assign player", "C>S 68         join",
        "C>S 15         overhead", "C>S ff UNKNOWN", "C>S 6c         save chunk"}) {
    EXPECT_NE(log.find(row), std::string::npos) << row;
  }
  EXPECT_NE(log.find("  59 docs    assign player          x13\n"), std::string::npos) << log;
  EXPECT_NE(console.find("  join as Mira (class 3)\n"), std::string::npos) << console;
  EXPECT_NE(console.find("  in the game\n"), std::string::npos);
  EXPECT_NE(console.find("  the client leaves\n"), std::string::npos);
  EXPECT_NE(console.find("  the host closed (the other side closed the connection)\n"),
            std::string::npos);
  EXPECT_NE(console.find("   C>S: 01x1 15x1 66x1 68x1 69x1 6cx1 6dx1 ff?x1\n"), std::string::npos)
      << console;
  const std::vector<std::string> w = warnings.lines();
  EXPECT_NE(std::find(w.begin(), w.end(), "[WARNING] the host refused the join: reason 0x1"),
            w.end());
  EXPECT_NE(std::find(w.begin(), w.end(), "[WARNING] S>C 12 unknown (5 bytes): 12 19 20 27 2e"),
            w.end());
  for (const std::string& line : w) EXPECT_EQ(line.find("[ERROR]"), std::string::npos) << line;
}

TEST(Session, BrokenClientStreamKeepsRelaying) {
  test::TempDir dir;
  test::LogCapture errors;
  SessionRig rig(dir / "net.log", 30);
  const Bytes bytes = {0x01, 1, 2, 3, 4, 0x71, 0x01, 1, 2, 3, 4};
  rig.client.send(bytes);
  EXPECT_EQ(read_n(rig.host, bytes.size()), bytes);
  rig.client.send(Bytes{0x6D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(read_n(rig.host, 13).size(), 13u);
  rig.client.close();
  EXPECT_EQ(read_to_end(rig.host), Bytes{});
  rig.host.close();
  EXPECT_TRUE(rig.wait_done(3000));
  const std::string log = test::read_file(dir / "net.log");
  EXPECT_EQ(count_of(log, " C>S "), 1u) << log;
  const std::vector<std::string> lines = errors.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "[ERROR] C>S stream: C->S id 0x71 past 0x70 (relaying on, not decoding)"),
            1);
}

TEST(Session, IdleSessionIsDroppedWithEmptySummaries) {
  test::TempDir dir;
  test::LogCapture warnings;
  test::StreamCapture out(1);
  {
    SessionRig rig(dir / "net.log", 1);
    EXPECT_TRUE(rig.wait_done(4000));
  }
  const std::string console = out.finish();
  EXPECT_NE(console.find("   C>S: none\n"), std::string::npos) << console;
  EXPECT_NE(console.find("   S>C: none\n"), std::string::npos) << console;
  const std::vector<std::string> w = warnings.lines();
  EXPECT_NE(std::find(w.begin(), w.end(), "[WARNING]   no traffic for 1 s: dropping the session"),
            w.end());
  EXPECT_EQ(test::read_file(dir / "net.log"),
            "S>C packets by id (unknown, then docs, then used):\nC>S packets by id:\n");
}

TEST(Session, OutputAcceptedBeforeTheEndStillArrives) {
  test::TempDir dir;
  SessionRig rig(dir / "net.log", 30);
  // Far more than the socket buffers take: most of it is still queued when the host leaves.
  Bytes blob(6 << 20);
  for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<std::uint8_t>(i >> 4);
  blob[0] = 0x14;  // a stream the decoder gives up on at once
  std::size_t sent = 0;
  for (int i = 0; i < 2000 && sent < blob.size(); ++i) {
    const std::size_t n = std::min<std::size_t>(1 << 16, blob.size() - sent);
    if (rig.host.send(std::span(blob).subspan(sent, n))) break;
    sent += n;
    rig.host.flush_for(5);
  }
  ASSERT_TRUE(rig.host.flush_for(3000));
  rig.host.close();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(read_to_end(rig.client, 1000), blob);
  rig.client.close();
  EXPECT_TRUE(rig.wait_done(3000));
}

TEST(Session, DecodingThatFallsBehindIsSwitchedOffWhileRelayingGoesOn) {
  test::TempDir dir;
  test::LogCapture errors;
  SessionTuning no_time;
  no_time.decode_while_relaying = false;
  no_time.max_backlog = 1000;
  SessionRig rig(dir / "net.log", 30, no_time);
  Bytes flags;
  for (int i = 0; i < 500; ++i) flags.insert(flags.end(), {0x01, 1, 2, 3, 4, 5, 6, 7});
  rig.host.send(flags);
  EXPECT_EQ(read_n(rig.client, flags.size()), flags);
  rig.host.close();
  EXPECT_EQ(read_to_end(rig.client), Bytes{});
  rig.client.close();
  EXPECT_TRUE(rig.wait_done(3000));
  const std::vector<std::string> lines = errors.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "[ERROR] S>C stream: decoding fell more than 1000 bytes behind (relaying "
                       "on, not decoding)"),
            1);
  // What waited is dropped with the switch: no rows for that direction.
  EXPECT_EQ(count_of(test::read_file(dir / "net.log"), " S>C "), 0u);
}

TEST(Session, EndOfSessionDecodingIsBoundedAndReportsWhatIsLeft) {
  struct Case {
    const char* name;
    std::chrono::milliseconds end_wait;
    bool surely_left;  // too short a wait to decode it all, however fast
  };
  const Case kCases[] = {
      {"the standard wait", std::chrono::milliseconds(kEndFlushMs), false},
      {"a short wait", std::chrono::milliseconds(50), true},
  };
  // 16 MB of one-byte host packets, none decoded while the session runs. The net log cannot
  // be opened, so that the rows of up to 16 million packets do not fill the disk.
  const std::size_t total = 16'000'000;
  const Bytes loads(total, 0x02);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::LogCapture warnings;
    test::StreamCapture out(1);
    SessionTuning tuning;
    tuning.decode_while_relaying = false;
    tuning.end_wait = c.end_wait;
    {
      SessionRig rig(dir / "missing" / "net.log", 30, tuning);
      std::thread host_side([&] {
        for (std::size_t at = 0; at < total; at += 1 << 20) {
          rig.host.send(std::span(loads).subspan(at, std::min<std::size_t>(1 << 20, total - at)));
          rig.host.flush_for(2000);
        }
        rig.host.close();
      });
      const std::optional<Bytes> relayed = read_to_end(rig.client, 2000);
      host_side.join();
      ASSERT_TRUE(relayed.has_value());
      EXPECT_EQ(relayed->size(), total);
      rig.client.close();
      // The end waits at most end_wait for the decoders, then main closes the client.
      EXPECT_TRUE(rig.wait_done(static_cast<int>(c.end_wait.count()) + 1000));
    }
    const std::string console = out.finish();
    const std::string summary = "   S>C: 02x";
    const std::size_t at = console.find(summary);
    const std::uint64_t decoded =
        at == std::string::npos ? 0 : std::stoull(console.substr(at + summary.size()));
    const std::vector<std::string> w = warnings.lines();
    const std::string left = fmt::format(
        "[WARNING]   {} relayed bytes left undecoded at the end of the session", total - decoded);
    EXPECT_EQ(std::count(w.begin(), w.end(), left), decoded < total ? 1 : 0) << decoded;
    if (c.surely_left) {
      EXPECT_LT(decoded, total);
    }
  }
}

TEST(Session, HostThatRefusesEndsBeforeTheNetLog) {
  test::TempDir dir;
  net::Listening front = net::listen_on(0, "127.0.0.1");
  std::uint16_t closed_port = 0;
  { closed_port = net::listen_on(0, "127.0.0.1").listener.port(); }
  TcpConnection client =
      std::move(net::connect_to("127.0.0.1", front.listener.port(), 2000).connection);
  auto served = front.listener.accept_client(2000);
  ASSERT_TRUE(served.connection.has_value());
  test::LogCapture errors;
  const GameTables tables = testing_script::script_tables();
  run_session(*served.connection, "127.0.0.1", closed_port, tables,
              build_huffman_code(tables.code_lengths).value(), dir / "net.log", false, 5);
  EXPECT_EQ(
      errors.lines(),
      (std::vector<std::string>{fmt::format("[ERROR] host 127.0.0.1:{}: connect: {}", closed_port,
                                            net::socket_error_text(ECONNREFUSED))}));
  EXPECT_FALSE(std::filesystem::exists(dir / "net.log"));
}

// The backlog keeps its bytes in chunks: what is taken, in any pieces, is what was added,
// in order, across chunk edges and whole-chunk hand-overs alike.
TEST(Backlog, TakesBackWhatWasAddedInOrderAcrossChunks) {
  constexpr std::size_t kChunk = Backlog::kChunk;
  struct Case {
    const char* name;
    std::vector<std::size_t> adds;
    std::size_t take;  // at most this much per take
  };
  const Case kCases[] = {
      {"one-byte reads", {1, 1, 1, 1, 1}, kChunk},
      {"whole chunks", {kChunk, kChunk, kChunk}, kChunk},
      {"a read over several chunks", {3 * kChunk + 5}, kChunk},
      {"reads off the chunk edges", {kChunk - 3, 7, kChunk, 2 * kChunk + 1, 9}, kChunk},
      {"small takes", {kChunk + 100, 50}, 999},
      {"takes larger than a chunk", {kChunk / 2, kChunk, kChunk / 2}, 4 * kChunk},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Backlog backlog;
    Bytes added;
    for (const std::size_t n : c.adds) {
      Bytes more(n);
      for (std::size_t i = 0; i < n; ++i)
        more[i] = static_cast<std::uint8_t>((added.size() + i) * 7 + (added.size() + i) / 251);
      backlog.add(more);
      added.insert(added.end(), more.begin(), more.end());
    }
    EXPECT_EQ(backlog.size(), added.size());
    Bytes taken;
    std::vector<std::uint8_t> piece;
    while (!backlog.empty()) {
      const std::size_t before = backlog.size();
      backlog.take(piece, c.take);
      ASSERT_FALSE(piece.empty());
      ASSERT_LE(piece.size(), c.take);
      EXPECT_EQ(backlog.size(), before - piece.size());
      taken.insert(taken.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(taken, added);
    // Emptied and used again.
    backlog.add(Bytes{1, 2, 3});
    backlog.take(piece, c.take);
    EXPECT_EQ(piece, (Bytes{1, 2, 3}));
    backlog.add(Bytes(kChunk + 1, 4));
    backlog.clear();
    EXPECT_TRUE(backlog.empty());
    backlog.take(piece, c.take);
    EXPECT_TRUE(piece.empty());
  }
}

TEST(JoinName, StopsAtZeroOrSixteenBytesAndEscapes) {
  Bytes p(37, 0);
  p[0] = 0x68;
  for (int i = 0; i < 16; ++i)
    p[static_cast<std::size_t>(21 + i)] = static_cast<std::uint8_t>('A' + i);
  EXPECT_EQ(join_name(p), "ABCDEFGHIJKLMNOP");
  p[21] = 0x1B;
  p[22] = '[';
  p[25] = 0;
  EXPECT_EQ(join_name(p), "\\x1b[CD");
}

}  // namespace
}  // namespace krv::relaywatch
