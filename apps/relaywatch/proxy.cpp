// Start-up checks in their fixed order, then one client at a time.
#include "relaywatch/proxy.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "common/log/log.hpp"
#include "common/platform/socket.hpp"
#include "relaywatch/game_tables.hpp"
#include "relaywatch/huffman.hpp"
#include "relaywatch/session.hpp"

namespace krv::relaywatch {
namespace {

constexpr int kAcceptWaitMs = 1000;

bool all_digits(std::string_view s) {
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The program log holds players' names: a new file is readable by the user only.
void create_private_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace

std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint32_t address = 0;
  int parts = 0;
  for (;;) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    if (part.empty() || part.size() > 3 || !all_digits(part) || parts == 4) return std::nullopt;
    unsigned value = 0;
    for (const char c : part) value = value * 10 + static_cast<unsigned>(c - '0');
    if (value >= 256) return std::nullopt;
    address = address * 256 + value;
    ++parts;
    if (dot == std::string_view::npos || dot + 1 == text.size()) break;
    text.remove_prefix(dot + 1);
  }
  if (parts != 4) return std::nullopt;
  return address;
}

std::optional<AllowRange> parse_ipv4_range(std::string_view text) {
  const std::size_t slash = text.find('/');
  std::optional<std::uint32_t> address;
  unsigned bits = 32;
  if (slash != std::string_view::npos) {
    address = parse_ipv4(text.substr(0, slash));
    const std::string_view length = text.substr(slash + 1);
    if (!address || length.empty() || length.size() > 2 || !all_digits(length)) return std::nullopt;
    bits = 0;
    for (const char c : length) bits = bits * 10 + static_cast<unsigned>(c - '0');
  } else {
    address = parse_ipv4(text);
    if (!address) return std::nullopt;
  }
  if (bits > 32) return std::nullopt;
  const std::uint32_t mask = bits == 0 ? 0 : 0xFFFFFFFFu << (32 - bits);
  return AllowRange{*address & mask, mask};
}

std::optional<int> parse_log_level(std::string_view text) {
  constexpr std::string_view kWords[] = {"error", "warning", "info", "debug", "trace"};
  for (int i = 0; i < 5; ++i)
    if (text == kWords[i]) return i;
  return std::nullopt;
}

AllowList parse_allow_list(std::string_view text) {
  AllowList list;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view piece = text.substr(0, comma);
    const std::optional<AllowRange> range = parse_ipv4_range(piece);
    if (!range) {
      list.bad_piece = std::string(piece);
      return list;
    }
    list.ranges.push_back(*range);
    if (comma == std::string_view::npos || comma + 1 == text.size()) break;
    text.remove_prefix(comma + 1);
  }
  return list;
}

bool is_admitted(const std::vector<AllowRange>& ranges, std::string_view address) {
  const std::optional<std::uint32_t> a = parse_ipv4(address);
  if (!a) return false;
  for (const AllowRange& r : ranges)
    if ((*a & r.mask) == r.address) return true;
  return false;
}

std::string net_log_file_name(std::chrono::system_clock::time_point now, std::string_view client) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  return fmt::format("relaywatch-{:04}{:02}{:02}T{:02}{:02}{:02}Z-{}.log", utc.tm_year + 1900,
                     utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, client);
}

int run_proxy(const ProxyOptions& options) {
  std::filesystem::path log_dir = options.log_dir.empty() ? "." : options.log_dir;
  if (options.log.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(log_dir, ec);
    if (!ec && !std::filesystem::is_directory(log_dir, ec))
      ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
      log_error("--log-dir {}: {}", log_dir.string(), ec.message());
      return 2;
    }
    const std::filesystem::path program_log = log_dir / "relaywatch.log";
    create_private_file(program_log);
    open_log_file(program_log, true);
  }

  const std::optional<int> level = parse_log_level(options.level);
  if (!level) {
    log_error("--level {}: one of error, warning, info, debug, trace", options.level);
    return 2;
  }
  set_log_level(*level);

  std::string game_exe = options.game_exe;
  if (game_exe.empty()) {
    if (const char* env = std::getenv("K7_GAME_EXE")) game_exe = env;
  }
  if (game_exe.empty()) {
    log_error("no game.exe (--game-exe or K7_GAME_EXE)");
    return 2;
  }
  const Result<GameTables> tables = load_game_tables(game_exe);
  if (!tables) {
    log_error("{}", tables.error());
    return 1;
  }
  const Result<HuffmanCode> code = build_huffman_code(tables->code_lengths);
  if (!code) {
    log_error("{}", code.error());
    return 1;
  }
  const AllowList allow = parse_allow_list(options.allow);
  if (allow.bad_piece) {
    log_error("--allow {}: not an address or a.b.c.d/bits range", *allow.bad_piece);
    return 2;
  }
  net::Listening listening =
      net::listen_on(static_cast<std::uint16_t>(options.listen), options.bind);
  if (!listening.error.empty()) {
    log_error("{}", listening.error);
    return 1;
  }
  log_info("relaywatch: clients from {} on {}:{} go to {}:{} (level {}, idle {} s)", options.allow,
           options.bind, options.listen, options.host, options.port, options.level, options.idle);

  for (;;) {
    std::string peer;
    net::TcpListener::Accepted accepted = listening.listener.accept_client(kAcceptWaitMs, &peer);
    if (!accepted.error.empty()) {
      log_error("{}", accepted.error);
      return 1;
    }
    if (!accepted.connection) continue;
    if (!is_admitted(allow.ranges, peer)) {
      log_warning("client {} refused: not in --allow", peer);
      continue;  // the connection closes as it goes out of scope, unread
    }
    log_info("client {} connected", peer);
    const bool append = !options.log.empty();
    const std::filesystem::path net_log =
        append ? std::filesystem::path(options.log)
               : log_dir / net_log_file_name(std::chrono::system_clock::now(), peer);
    run_session(*accepted.connection, options.host, static_cast<std::uint16_t>(options.port),
                *tables, *code, net_log, append, options.idle);
    accepted.connection->close();
  }
}

}  // namespace krv::relaywatch
