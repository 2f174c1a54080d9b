// The log sink; one mutex keeps lines whole across threads and streams.
#include "common/log/log.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace krv {
namespace {

std::atomic<int> g_threshold{kLogInfo};
std::atomic<bool> g_color{false};
std::atomic<LogCallback> g_callback{nullptr};
std::mutex g_mutex;

// The log file, under g_mutex. Once failed, no line goes to any file again.
struct LogFile {
  int fd = -1;
  bool failed = false;
  std::string name;  // for the message about a failed write
};
LogFile g_file;
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();
thread_local CapturedLines* t_capture = nullptr;

void append_captured(CapturedLines& capture, bool to_err, std::string_view text) {
  const std::lock_guard<std::mutex> lock(capture.mutex);
  (to_err ? capture.err : capture.out).append(text);
}

void write_stream(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// 0 when the whole text was written, else the error of the write that failed.
int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Appends the line to the log file, if one is open. A failed write is said once, straight
// to standard error: the logger itself would only try the failing file again.
void append_to_file(const std::string& line) {
  if (g_file.fd < 0 || g_file.failed) return;
  const int error = write_all(g_file.fd, line);
  if (error == 0) return;
  g_file.failed = true;
  // Not strerror: other threads may be using its buffer.
  write_stream(stderr, fmt::format("Failed to write log file {}: {}\n", g_file.name,
                                   std::generic_category().message(error)));
}

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

}  // namespace

std::string log_time_text(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  // fmt formats system time in local time, so the UTC fields are computed here.
  const auto ms = floor<milliseconds>(now).time_since_epoch().count();
  const std::int64_t day_ms = 86'400'000;
  std::int64_t days = ms / day_ms;
  std::int64_t rem = ms % day_ms;
  if (rem < 0) {
    rem += day_ms;
    --days;
  }
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  civil_from_days(days, year, month, day);
  const auto h = rem / 3'600'000;
  const auto mi = rem / 60'000 % 60;
  const auto s = rem / 1000 % 60;
  const auto frac = rem % 1000;
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z ", year, month, day, h, mi, s,
                     frac);
}

CaptureLinesScope::CaptureLinesScope(CapturedLines* capture) : previous_(t_capture) {
  t_capture = capture;
}

CaptureLinesScope::~CaptureLinesScope() { t_capture = previous_; }

CapturedLines* current_captured_lines() { return t_capture; }

void write_diagnostic(std::string_view text) {
  if (t_capture != nullptr) {
    append_captured(*t_capture, true, text);
    return;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool log_enabled(int level) { return level <= g_threshold.load(); }

void set_log_level(int level) { g_threshold.exchange(level); }

void set_log_color(bool on) { g_color.exchange(on); }

void set_log_callback(LogCallback callback) { g_callback.exchange(callback); }

void log_write(int level, std::string_view tag, const std::string& text) {
  if (!log_enabled(level)) return;
  const std::string time_text = log_time_text(std::chrono::system_clock::now());
  std::string line = time_text;
  if (!tag.empty()) {
    line.append(tag);
    line.push_back(' ');
  }
  line += text;
  line.push_back('\n');
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (t_capture != nullptr) {
      // Captured lines are written out later, so they carry no colour codes.
      append_captured(*t_capture, level <= kLogWarning, line);
    } else if (level > kLogWarning) {
      write_stream(stdout, line);
    } else if (g_color.load() && isatty(fileno(stderr))) {
      write_stream(stderr, fmt::format("{}\033[31m{}\033[0m {}\n", time_text, tag, text));
    } else {
      write_stream(stderr, line);
    }
    append_to_file(line);
  }
  if (level <= kLogWarning) {
    if (LogCallback callback = g_callback.load()) callback(level, line);
  }
}

void open_log_file(const std::filesystem::path& path, bool append) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_file.fd >= 0) {
    g_file.failed = true;
  } else {
    g_file.fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    g_file.failed = false;
    g_file.name = path.string();
  }
  if (g_file.fd < 0 || g_file.failed)
    std::fprintf(stderr, "Failed to open log file %s\n", path.string().c_str());
}

std::int64_t millis_since_start() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now() - g_start).count() / 1'000'000;
}

}  // namespace krv
