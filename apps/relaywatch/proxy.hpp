// The proxy's options, admission list and start-up through the accept loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krv::relaywatch {

struct ProxyOptions {
  std::string host;
  std::int32_t port = 4000;
  std::int32_t listen = 4000;
  std::string level = "info";
  std::string bind = "0.0.0.0";
  std::string allow = "10.0.0.0/8,172.16.0.0/12,192.168.0.0/16,127.0.0.0/8";
  std::int32_t idle = 600;
  std::string game_exe;
  std::string log_dir;
  std::string log;
};

struct AllowRange {
  std::uint32_t address = 0;
  std::uint32_t mask = 0;
};

// a.b.c.d in host order, none when the text is not a dotted quad.
std::optional<std::uint32_t> parse_ipv4(std::string_view text);
// a.b.c.d or a.b.c.d/bits; the stored address is masked.
std::optional<AllowRange> parse_ipv4_range(std::string_view text);
// 0 (error) to 4 (trace) for the exact lower-case words.
std::optional<int> parse_log_level(std::string_view text);

struct AllowList {
  std::vector<AllowRange> ranges;
  std::optional<std::string> bad_piece;  // the first piece that is not a range
};
// Cuts the comma-separated --allow text; a trailing comma adds nothing.
AllowList parse_allow_list(std::string_view text);
// True when the dotted address parses and a range admits it.
bool is_admitted(const std::vector<AllowRange>& ranges, std::string_view address);
// "relaywatch-20261217T102523Z-192.168.1.20.log" for that UTC second and client.
std::string net_log_file_name(std::chrono::system_clock::time_point now, std::string_view client);

// Everything after the command line: checks, tables, listening and the accept loop.
// Returns the exit code; only returns on a failure.
int run_proxy(const ProxyOptions& options);

}  // namespace krv::relaywatch
