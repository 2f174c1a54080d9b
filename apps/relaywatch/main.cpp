// relaywatch: command line, then the proxy.
#include <CLI/CLI.hpp>
#include <csignal>
#include <exception>
#include <iostream>

#include "common/log/log.hpp"
#include "relaywatch/proxy.hpp"

namespace {

struct ParseOutcome {
  int code = 0;
  bool stop = false;
};

ParseOutcome parse_command_line(int argc, char** argv, krv::relaywatch::ProxyOptions& o) {
  CLI::App app{
      "relaywatch: a network debug proxy between a Korvan II client and a game.exe TCP/IP host",
      ""};
  app.add_option("--host", o.host, "The game.exe host to relay to (your own network only)")
      ->type_name("TEXT")
      ->required();
  app.add_option("--port", o.port, "Its port")->type_name("INT")->check(CLI::Range(1, 65535));
  app.add_option("--listen", o.listen, "Where the client connects")
      ->type_name("INT")
      ->check(CLI::Range(1, 65535));
  app.add_option("--level", o.level, "error, warning, info, debug or trace")->type_name("TEXT");
  app.add_option("--bind", o.bind, "The IPv4 address to listen on (0.0.0.0: every one)")
      ->type_name("TEXT");
  app.add_option("--allow", o.allow,
                 "Clients let in: addresses or ranges (a.b.c.d/bits), comma separated (default: "
                 "private and loopback)")
      ->type_name("TEXT");
  app.add_option("--idle", o.idle, "Drop a session after this many seconds without traffic")
      ->type_name("INT")
      ->check(CLI::Range(5, 86400));
  app.add_option("--game-exe", o.game_exe,
                 "Your 1.14d game.exe, for its tables (else $K7_GAME_EXE)")
      ->type_name("TEXT");
  CLI::Option* log_dir =
      app.add_option("--log-dir", o.log_dir,
                     "Where the logs go: a net log a session and relaywatch.log (else here)")
          ->type_name("TEXT");
  app.add_option("--log", o.log, "One net log file for every session, appended to")
      ->type_name("TEXT")
      ->excludes(log_dir);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return {app.exit(e, std::cout, std::cerr), true};
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // A log write past the file-size limit fails with EFBIG and is reported as any failed write,
  // instead of ending the relay.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    krv::relaywatch::ProxyOptions options;
    const ParseOutcome parsed = parse_command_line(argc, argv, options);
    if (parsed.stop) return parsed.code;
    return krv::relaywatch::run_proxy(options);
  } catch (const std::exception& e) {
    krv::log_error("relaywatch: {}", e.what());
    return 1;
  }
}
