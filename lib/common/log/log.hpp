// Process-wide log sink: UTC-stamped lines with level tags, optional file and callback.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

namespace krv {

// Smaller is more severe.
using LogLevel = int;
inline constexpr LogLevel kLogError = 0;
inline constexpr LogLevel kLogWarning = 1;
inline constexpr LogLevel kLogInfo = 2;
inline constexpr LogLevel kLogDebug = 3;
inline constexpr LogLevel kLogTrace = 4;

using LogCallback = void (*)(int level, std::string_view line);

// Writes one line when level <= threshold; errors and warnings go to stderr, the rest to stdout.
void log_write(int level, std::string_view tag, const std::string& text);
bool log_enabled(int level);
void set_log_level(int level);
void set_log_color(bool on);
// Receives every written error and warning line (plain, ending in "\n"); null removes it.
void set_log_callback(LogCallback callback);
// A second call, or a file that cannot be opened, prints "Failed to open log file %s\n".
void open_log_file(const std::filesystem::path& path, bool append);
std::int64_t millis_since_start();

// "{:%FT%TZ} " of the time truncated to milliseconds, in UTC.
std::string log_time_text(std::chrono::system_clock::time_point now);

template <typename... Args>
void log_error(fmt::format_string<Args...> format, Args&&... args) {
  log_write(kLogError, "[ERROR]", fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void log_warning(fmt::format_string<Args...> format, Args&&... args) {
  log_write(kLogWarning, "[WARNING]", fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void log_info(fmt::format_string<Args...> format, Args&&... args) {
  log_write(kLogInfo, "", fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void log_debug(fmt::format_string<Args...> format, Args&&... args) {
  if (!log_enabled(kLogDebug)) return;
  log_write(kLogDebug, "[DEBUG]", fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void log_trace(fmt::format_string<Args...> format, Args&&... args) {
  if (!log_enabled(kLogTrace)) return;
  log_write(kLogTrace, "[TRACE]", fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace krv
