// Process-wide log sink: UTC-stamped lines with level tags, optional file and callback.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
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
// Every line is appended to the file as it is written; the first write that fails prints
// "Failed to write log file %s: %s\n" (the system's reason) and the file gets no more lines.
void open_log_file(const std::filesystem::path& path, bool append);
std::int64_t millis_since_start();

// What a thread's lines would have written to standard output and standard error, kept in their
// order instead; a background task of the thread may write to it too.
struct CapturedLines {
  std::mutex mutex;
  std::string out;
  std::string err;
};

// While it lives, the stream lines of this thread (log lines and write_diagnostic text) go to
// the capture; the file and the callback still get theirs at once. Scopes nest.
class CaptureLinesScope {
 public:
  explicit CaptureLinesScope(CapturedLines* capture);
  ~CaptureLinesScope();
  CaptureLinesScope(const CaptureLinesScope&) = delete;
  CaptureLinesScope& operator=(const CaptureLinesScope&) = delete;

 private:
  CapturedLines* previous_;
};

// The capture of this thread; null when its lines go to the streams.
CapturedLines* current_captured_lines();

// Text for standard error as it is (no time, no tag), or for this thread's capture.
void write_diagnostic(std::string_view text);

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
