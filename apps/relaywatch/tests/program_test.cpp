// The built relaywatch between a test client and a test host, and its command-line errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "common/platform/socket.hpp"
#include "session_script.hpp"
#include "support/game_exe.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace krv::relaywatch {
namespace {

using net::TcpConnection;
using testing_script::Bytes;
using test::count_of;
using testing_script::read_n;
using testing_script::read_to_end;
namespace fs = std::filesystem;

fs::path relaywatch_program() { return test::built_program("apps/relaywatch/relaywatch"); }

std::uint16_t free_port() {
  net::Listening l = net::listen_on(0, "127.0.0.1");
  return l.listener.port();
}

bool wait_for(const std::function<bool()>& ready, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ready();
}

// relaywatch running in the background; stopped and reaped when this goes away.
class Proxy {
 public:
  Proxy(const fs::path& dir, const std::vector<std::string>& args,
        std::optional<std::string> game_exe_env = std::nullopt)
      : out_(dir / "proxy.out") {
    const fs::path err = dir / "proxy.err";
    pid_ = ::fork();
    if (pid_ == 0) {
      if (game_exe_env) {
        ::setenv("K7_GAME_EXE", game_exe_env->c_str(), 1);
      } else {
        ::unsetenv("K7_GAME_EXE");
      }
      const int o = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(o, 1);
      ::dup2(e, 2);
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      std::vector<std::string> all = {relaywatch_program().string()};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    err_ = err;
  }
  ~Proxy() { stop(); }
  bool listening() {
    return wait_for([&] { return output().find("relaywatch: clients from") != std::string::npos; },
                    5000);
  }
  // Waits a bounded time for the program to end by itself; its exit code, or -1.
  int wait_exit(int ms) {
    int status = 0;
    for (int i = 0; i < ms / 10; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop();
    return -1;
  }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  std::string output() const { return read_or_empty(out_); }
  std::string errors() const { return read_or_empty(err_); }

 private:
  static std::string read_or_empty(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec) ? test::read_file(p) : std::string();
  }
  pid_t pid_ = -1;
  fs::path out_;
  fs::path err_;
};

struct Rig {
  test::TempDir dir;
  fs::path exe;
  net::Listening host;
  std::uint16_t listen = 0;
  Rig() {
    exe = test::write_file(dir / "Game.exe", test::game_exe_bytes(test::sample_game_exe_tables()));
    host = net::listen_on(0, "127.0.0.1");
    listen = free_port();
  }
  std::vector<std::string> args(std::vector<std::string> more,
                                std::optional<fs::path> game_exe = {}) const {
    std::vector<std::string> a = {"--host",     "127.0.0.1",
                                  "--port",     std::to_string(host.listener.port()),
                                  "--listen",   std::to_string(listen),
                                  "--bind",     "127.0.0.1",
                                  "--game-exe", game_exe.value_or(exe).string()};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
};

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// One client's scripted session through the proxy: each side's bytes reach the other unchanged,
// then both ends close.
void relay_script(Rig& s, const Proxy& proxy, const testing_script::Script& script) {
  net::Connected client = net::connect_to("127.0.0.1", s.listen, 2000);
  ASSERT_EQ(client.error, "");
  auto host = s.host.listener.accept_client(3000);
  ASSERT_TRUE(host.connection.has_value()) << proxy.errors();
  client.connection.send(script.client_bytes);
  host.connection->send(script.server_bytes);
  EXPECT_EQ(read_n(*host.connection, script.client_bytes.size()), script.client_bytes);
  EXPECT_EQ(read_n(client.connection, script.server_bytes.size()), script.server_bytes);
  host.connection->close();
  client.connection.close();
}

TEST(RelaywatchProgram, RelaysAScriptedSessionAndWritesItsNetLog) {
  Rig s;
  const fs::path logs = s.dir / "logs";
  Proxy proxy(s.dir.path(), s.args({"--log-dir", logs.string(), "--level", "debug"}));
  ASSERT_TRUE(proxy.listening()) << proxy.errors();
  const testing_script::Script script = testing_script::make_script();
  ASSERT_NO_FATAL_FAILURE(relay_script(s, proxy, script));

  fs::path net_log;
  ASSERT_TRUE(wait_for(
      [&] {
        if (!fs::exists(logs)) return false;
        for (const auto& e : fs::directory_iterator(logs)) {
          const std::string name = e.path().filename().string();
          if (name.rfind("relaywatch-", 0) == 0) net_log = e.path();
        }
        return !net_log.empty() &&
               test::read_file(net_log).find("C>S packets by id:") != std::string::npos;
      },
      5000))
      << proxy.output() << proxy.errors();
  const std::string name = net_log.filename().string();
  EXPECT_EQ(name.size(), std::string("relaywatch-20261217T102523Z-127.0.0.1.log").size()) << name;
  EXPECT_EQ(name.substr(name.size() - 15), "Z-127.0.0.1.log");
  EXPECT_EQ(mode_of(net_log), 0600u);
  EXPECT_EQ(mode_of(logs / "relaywatch.log"), 0600u);
  const std::string log = test::read_file(net_log);
  for (const char* row : {"S>C 01 docs    game flags", "S>C af docs    connection info",
                          "S>C 9c docs    item in the world", "S>C b4 docs    join refused",
                          "C>S 68         join", "C>S 6d         ping"}) {
    EXPECT_NE(log.find(row), std::string::npos) << row;
  }
  EXPECT_NE(proxy.output().find("[DEBUG] S>C 8f pong (33 bytes)"), std::string::npos);
  EXPECT_NE(proxy.output().find("client 127.0.0.1 connected"), std::string::npos);
  EXPECT_EQ(proxy.errors().find("[ERROR]"), std::string::npos) << proxy.errors();
  const std::string program_log = test::read_file(logs / "relaywatch.log");
  EXPECT_NE(program_log.find("  join as Mira (class 3)"), std::string::npos) << program_log;
}

TEST(RelaywatchProgram, HalfCloseStillGetsTheWholeAnswer) {
  Rig s;
  Proxy proxy(s.dir.path(), s.args({"--log-dir", s.dir.path().string()}));
  ASSERT_TRUE(proxy.listening()) << proxy.errors();
  net::Connected client = net::connect_to("127.0.0.1", s.listen, 2000);
  ASSERT_EQ(client.error, "");
  auto host = s.host.listener.accept_client(3000);
  ASSERT_TRUE(host.connection.has_value()) << proxy.errors();
  // 1000 pings, and the client's end right behind them.
  Bytes request;
  for (int i = 0; i < 1000; ++i)
    request.insert(request.end(), {0x6D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(request.size(), 13000u);
  client.connection.send(request);
  for (int i = 0; i < 200 && !client.connection.shut_down_sending(); ++i)
    client.connection.flush_for(10);
  ASSERT_TRUE(client.connection.sending_shut());
  // The host sees the whole request and then its end; it answers and closes.
  const std::optional<Bytes> asked = read_to_end(*host.connection);
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(*asked, request);
  host.connection->send(*asked);
  ASSERT_TRUE(host.connection->flush_for(2000));
  host.connection->close();
  const std::optional<Bytes> answer = read_to_end(client.connection);
  ASSERT_TRUE(answer.has_value()) << proxy.errors();
  EXPECT_EQ(*answer, request);
  EXPECT_TRUE(wait_for(
      [&] { return proxy.output().find("   S>C: 00x8000 6dx1000\n") != std::string::npos; }, 3000))
      << proxy.output();
  const std::string out = proxy.output();
  EXPECT_NE(out.find("  the client closed (the other side closed the connection)\n"),
            std::string::npos);
  EXPECT_NE(out.find("  the host closed (the other side closed the connection)\n"),
            std::string::npos);
  EXPECT_NE(out.find("  session over; packets by id (? = unknown):\n"), std::string::npos);
  EXPECT_NE(out.find("   C>S: 6dx1000\n"), std::string::npos) << out;
  EXPECT_EQ(proxy.errors().find("[ERROR]"), std::string::npos) << proxy.errors();
}

TEST(RelaywatchProgram, SessionsInOneSecondGetTwoWholeNetLogs) {
  Rig s;
  const fs::path logs = s.dir / "logs";
  Proxy proxy(s.dir.path(), s.args({"--log-dir", logs.string()}));
  ASSERT_TRUE(proxy.listening()) << proxy.errors();
  const Bytes ping = {0x6D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int session = 0; session < 2; ++session) {
    SCOPED_TRACE(session);
    net::Connected client = net::connect_to("127.0.0.1", s.listen, 2000);
    auto host = s.host.listener.accept_client(3000);
    ASSERT_TRUE(host.connection.has_value()) << proxy.errors();
    client.connection.send(ping);
    EXPECT_EQ(read_n(*host.connection, ping.size()), ping);
    client.connection.close();
    host.connection->close();
  }
  std::vector<fs::path> net_logs;
  EXPECT_TRUE(wait_for(
      [&] {
        net_logs.clear();
        for (const auto& e : fs::directory_iterator(logs))
          if (e.path().filename().string().rfind("relaywatch-", 0) == 0 &&
              test::read_file(e.path()).find("C>S packets by id:\n  6d x1\n") != std::string::npos)
            net_logs.push_back(e.path());
        return net_logs.size() == 2;
      },
      5000))
      << proxy.output() << proxy.errors();
  // Each log holds its own session: one row and one statistics block.
  for (const fs::path& p : net_logs) {
    const std::string text = test::read_file(p);
    EXPECT_EQ(text.find("C>S 6d         ping"), text.rfind("C>S 6d         ping")) << p;
    EXPECT_EQ(text.find("S>C packets by id"), text.rfind("S>C packets by id")) << p;
  }
}

TEST(RelaywatchProgram, RefusesClientsOutsideTheList) {
  Rig s;
  Proxy proxy(s.dir.path(), s.args({"--log-dir", s.dir.path().string(), "--allow", "10.0.0.0/8,"}));
  ASSERT_TRUE(proxy.listening()) << proxy.errors();
  net::Connected client = net::connect_to("127.0.0.1", s.listen, 2000);
  ASSERT_EQ(client.error, "");
  TcpConnection::Received r{};
  for (int i = 0; i < 300 && r.error.empty(); ++i) r = client.connection.receive(10);
  EXPECT_EQ(r.error, "the other side closed the connection");
  EXPECT_FALSE(s.host.listener.accept_client(100).connection.has_value());
  EXPECT_TRUE(wait_for(
      [&] {
        return proxy.errors().find("[WARNING] client 127.0.0.1 refused: not in --allow") !=
               std::string::npos;
      },
      2000))
      << proxy.errors();
}

TEST(RelaywatchProgram, OneLogFileCollectsSessionsAndIdleOnesAreDropped) {
  Rig s;
  const fs::path one = s.dir / "all.log";
  Proxy proxy(s.dir.path(), s.args({"--log", one.string(), "--idle", "5"}));
  ASSERT_TRUE(proxy.listening()) << proxy.errors();
  {
    net::Connected idle = net::connect_to("127.0.0.1", s.listen, 2000);
    auto host = s.host.listener.accept_client(3000);
    ASSERT_TRUE(host.connection.has_value());
    EXPECT_TRUE(wait_for(
        [&] {
          return proxy.errors().find("no traffic for 5 s: dropping the session") !=
                 std::string::npos;
        },
        8000))
        << proxy.errors();
  }
  {
    net::Connected second = net::connect_to("127.0.0.1", s.listen, 2000);
    auto host = s.host.listener.accept_client(3000);
    ASSERT_TRUE(host.connection.has_value());
    second.connection.send(Bytes{0x6D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(read_n(*host.connection, 13).size(), 13u);
    host.connection->close();
    second.connection.close();
    EXPECT_TRUE(wait_for(
        [&] {
          const std::string t = test::read_file(one);
          return t.find("C>S packets by id:\n  6d x1\n") != std::string::npos;
        },
        3000));
  }
  const std::string t = test::read_file(one);
  // The idle session's block is empty; the second session's rows follow it.
  EXPECT_EQ(t.find("S>C packets by id (unknown, then docs, then used):\nC>S packets by id:\n"), 0u)
      << t;
  EXPECT_NE(t.find("S>C packets by id"), t.rfind("S>C packets by id"));
  EXPECT_FALSE(fs::exists(s.dir / "relaywatch.log"));
  EXPECT_EQ(mode_of(one), 0600u);
}

// A net log or a program log on a device that takes no bytes (as a full disk): the failure is
// said once for each file that meets it (each session's net log, the one program log), and
// every byte is still relayed and every console line still written.
TEST(RelaywatchProgram, LogsThatCannotBeWrittenAreSaidOnceAndTheRelayGoesOn) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string no_room = ": No space left on device\n";
  struct Case {
    const char* name;
    bool program_log;  // relaywatch.log on the device, else every net log
    std::size_t reports;
  };
  const Case kCases[] = {
      {"every session's net log", false, 2},
      {"the program log", true, 1},
  };
  const testing_script::Script script = testing_script::make_script();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rig s;
    const fs::path logs = s.dir / "logs";
    fs::create_directories(logs);
    fs::create_symlink("/dev/full", logs / "relaywatch.log");
    const std::string report =
        c.program_log ? "Failed to write log file " + (logs / "relaywatch.log").string() + no_room
                      : "[ERROR] can't write the net log /dev/full" + no_room;
    Proxy proxy(s.dir.path(),
                s.args(c.program_log ? std::vector<std::string>{"--log-dir", logs}
                                     : std::vector<std::string>{"--log", "/dev/full"}));
    ASSERT_TRUE(proxy.listening()) << proxy.errors();
    for (int session = 0; session < 2; ++session) {
      SCOPED_TRACE(session);
      ASSERT_NO_FATAL_FAILURE(relay_script(s, proxy, script));
    }
    // Served one at a time: a third client reaches the host once the second session is over.
    net::Connected third = net::connect_to("127.0.0.1", s.listen, 2000);
    auto third_host = s.host.listener.accept_client(3000);
    ASSERT_TRUE(third_host.connection.has_value()) << proxy.errors();
    const std::string errors = proxy.errors();
    const std::string output = proxy.output();
    EXPECT_EQ(count_of(errors, report), c.reports) << errors;
    EXPECT_EQ(count_of(errors, "can't write") + count_of(errors, "Failed to write"), c.reports)
        << errors;
    EXPECT_EQ(count_of(output, "  join as Mira (class 3)\n"), 2u) << output;
    EXPECT_EQ(count_of(output, "  session over; packets by id (? = unknown):\n"), 2u) << output;
    EXPECT_EQ(count_of(output, "client 127.0.0.1 connected\n"), 3u) << output;
  }
}

TEST(RelaywatchProgram, CommandLineAndStartUpErrorsGiveTheirCodes) {
  Rig s;
  const std::string logs = (s.dir / "logs").string();
  const fs::path file = test::write_file(s.dir / "plain-file", std::string_view("x"));
  const fs::path bad_exe = test::write_file(s.dir / "bad.exe", std::string_view("MZ"));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string text;  // expected in standard error (or output for the help)
  };
  const Case kCases[] = {
      {"help", {"--help"}, 0, "relaywatch: a network debug proxy between a Korvan II client"},
      {"no host", {"--log-dir", logs}, 106, "Run with --help for more information."},
      {"port 0", s.args({"--port", "0", "--log-dir", logs}), 105, "--port"},
      // CLI11's range check also meets a value that is not a number first.
      {"port not a number", s.args({"--port", "abc", "--log-dir", logs}), 105, "--port"},
      {"listen 70000", s.args({"--listen", "70000", "--log-dir", logs}), 105, "--listen"},
      {"idle 4", s.args({"--idle", "4", "--log-dir", logs}), 105, "--idle"},
      {"log and log-dir", s.args({"--log", "a.log", "--log-dir", logs}), 108, "--log"},
      {"log-dir and log", s.args({"--log-dir", logs, "--log", "a.log"}), 108, "--log"},
      {"level in capitals", s.args({"--level", "INFO", "--log-dir", logs}), 2,
       "[ERROR] --level INFO: one of error, warning, info, debug, trace"},
      {"log dir is a file", s.args({"--log-dir", file.string()}), 2,
       "[ERROR] --log-dir " + file.string() + ": "},
      {"bad allow", s.args({"--allow", "10.0.0.0/8,,1.2.3.4", "--log-dir", logs}), 2,
       "[ERROR] --allow : not an address or a.b.c.d/bits range"},
      {"missing game.exe", s.args({"--log-dir", logs}, s.dir / "none.exe"), 1,
       "[ERROR] can't open " + (s.dir / "none.exe").string()},
      {"bad game.exe", s.args({"--log-dir", logs}, bad_exe), 1,
       "not a 1.14d game.exe (its tables aren't at the expected addresses)"},
      {"bind a name",
       {"--host", "127.0.0.1", "--bind", "localhost", "--game-exe", s.exe.string(), "--log-dir",
        logs},
       1,
       "[ERROR] not an IPv4 address to listen on: localhost"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Proxy run(s.dir.path(), c.args);
    EXPECT_EQ(run.wait_exit(10000), c.code) << run.output() << run.errors();
    const std::string where = c.code == 0 ? run.output() : run.errors();
    EXPECT_NE(where.find(c.text), std::string::npos) << where;
  }
  Proxy empty_env(s.dir.path(), {"--host", "h", "--log-dir", logs}, std::string());
  EXPECT_EQ(empty_env.wait_exit(10000), 2);
  EXPECT_NE(empty_env.errors().find("[ERROR] no game.exe (--game-exe or K7_GAME_EXE)"),
            std::string::npos)
      << empty_env.errors();
}

}  // namespace
}  // namespace krv::relaywatch
