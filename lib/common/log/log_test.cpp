// Log sink: the line format, the streams, the threshold, colour, the file and the callback.
#include "common/log/log.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace krv {
namespace {

using namespace std::chrono;
using test::StreamCapture;

// True when `s` starts with a time text "YYYY-MM-DDTHH:MM:SS.mmmZ ".
bool starts_with_stamp(std::string_view s) {
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd.dddZ ";
  if (s.size() < kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool ok =
        kShape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(s[i])) != 0 : s[i] == kShape[i];
    if (!ok) return false;
  }
  return true;
}

// The text with every time text at the start of a line replaced by "<T>".
std::string unstamp(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (starts_with_stamp(text.substr(i))) {
      out += "<T>";
      i += 25;
    }
    const std::size_t end = std::min(text.find('\n', i), text.size() - 1);
    out.append(text.substr(i, end + 1 - i));
    i = end + 1;
  }
  return out;
}

std::vector<std::string> g_called;
void remember(int level, std::string_view line) {
  g_called.push_back(std::to_string(level) + "|" + std::string(line));
}

// Restores the process-wide switches a test changes.
class LogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    set_log_level(kLogInfo);
    set_log_color(false);
    set_log_callback(nullptr);
    g_called.clear();
  }
};

TEST(LogTimeText, FormatsUtcWithMilliseconds) {
  struct Case {
    sys_time<milliseconds> time;
    const char* want;
  };
  const Case kCases[] = {
      {sys_days{1970y / 1 / 1} + 0ms, "1970-01-01T00:00:00.000Z "},
      {sys_days{2024y / 5 / 1} + 12h + 34min + 56s + 789ms, "2024-05-01T12:34:56.789Z "},
      {sys_days{2000y / 2 / 29} + 23h + 59min + 59s + 999ms, "2000-02-29T23:59:59.999Z "},
      {sys_days{2100y / 3 / 1} + 1ms, "2100-03-01T00:00:00.001Z "},
      {sys_days{1970y / 1 / 1} - 1ms, "1969-12-31T23:59:59.999Z "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(log_time_text(c.time), c.want);
  }
  // Sub-millisecond parts are cut off, before the epoch towards minus infinity too.
  EXPECT_EQ(log_time_text(system_clock::time_point{} + microseconds(1999)),
            "1970-01-01T00:00:00.001Z ");
  EXPECT_EQ(log_time_text(system_clock::time_point{} - microseconds(1)),
            "1969-12-31T23:59:59.999Z ");
}

TEST_F(LogTest, WritesTaggedLinesToTheirStreams) {
  StreamCapture out(1);
  StreamCapture err(2);
  log_info("plain {}", 1);
  log_warning("careful {}", "now");
  log_error("broken");
  log_write(kLogError, "", "no tag");
  log_info("two\nlines");
  const std::string out_text = out.finish();
  const std::string err_text = err.finish();
  EXPECT_EQ(unstamp(out_text), "<T>plain 1\n<T>two\nlines\n");
  EXPECT_EQ(unstamp(err_text), "<T>[WARNING] careful now\n<T>[ERROR] broken\n<T>no tag\n");
}

TEST_F(LogTest, ThresholdFiltersLevels) {
  struct Case {
    int threshold;
    const char* want_out;
    const char* want_err;
  };
  const Case kCases[] = {
      {kLogInfo, "<T>i\n", "<T>[ERROR] e\n<T>[WARNING] w\n"},
      {kLogTrace, "<T>i\n<T>[DEBUG] d\n<T>[TRACE] t\n", "<T>[ERROR] e\n<T>[WARNING] w\n"},
      {kLogError, "", "<T>[ERROR] e\n"},
      {-1, "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.threshold);
    set_log_level(c.threshold);
    set_log_callback(&remember);
    g_called.clear();
    StreamCapture out(1);
    StreamCapture err(2);
    log_error("e");
    log_warning("w");
    log_info("i");
    log_debug("d");
    log_trace("t");
    EXPECT_EQ(unstamp(out.finish()), c.want_out);
    EXPECT_EQ(unstamp(err.finish()), c.want_err);
    EXPECT_EQ(log_enabled(kLogError), c.threshold >= kLogError);
    if (c.threshold < 0) {
      EXPECT_TRUE(g_called.empty());
    }
  }
}

TEST_F(LogTest, ColourNeedsATerminal) {
  set_log_color(true);
  StreamCapture err(2);  // standard error is a file now
  log_error("plain");
  const std::string text = err.finish();
  EXPECT_EQ(text.find('\033'), std::string::npos) << text;
  EXPECT_EQ(unstamp(text), "<T>[ERROR] plain\n");
}

TEST_F(LogTest, CallbackGetsPlainWarningAndErrorLines) {
  set_log_color(true);
  set_log_callback(&remember);
  StreamCapture out(1);
  StreamCapture err(2);
  log_info("info");
  log_warning("w {}", 2);
  log_error("e");
  out.finish();
  err.finish();
  ASSERT_EQ(g_called.size(), 2u);
  EXPECT_EQ(g_called[0].substr(0, 2), "1|");
  EXPECT_EQ(unstamp(g_called[0].substr(2)), "<T>[WARNING] w 2\n");
  EXPECT_EQ(g_called[1].substr(0, 2), "0|");
  EXPECT_EQ(unstamp(g_called[1].substr(2)), "<T>[ERROR] e\n");
  set_log_callback(nullptr);
  StreamCapture err2(2);
  log_error("again");
  err2.finish();
  EXPECT_EQ(g_called.size(), 2u);
}

TEST_F(LogTest, FileGetsEveryPlainLineAndOpensOnce) {
  test::TempDir dir;
  const auto path = dir / "krv.log";
  test::write_file(path, std::string("old\n"));
  set_log_color(true);
  {
    StreamCapture out(1);
    StreamCapture err(2);
    open_log_file(path, true);
    log_info("one");
    log_error("two");
    out.finish();
    EXPECT_EQ(err.finish().find("Failed"), std::string::npos);
  }
  const std::string second = (dir / "other.log").string();
  StreamCapture err(2);
  open_log_file(dir / "other.log", false);
  log_warning("after");
  const std::string err_text = err.finish();
  EXPECT_EQ(err_text.substr(0, err_text.find('\n') + 1),
            "Failed to open log file " + second + "\n");
  EXPECT_EQ(unstamp(test::read_file(path)), "old\n<T>one\n<T>[ERROR] two\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "other.log"));
}

TEST_F(LogTest, UnopenableFileIsReported) {
  test::TempDir dir;
  const auto path = dir / "missing" / "krv.log";
  StreamCapture err(2);
  open_log_file(path, false);
  log_error("still logged");
  const std::string text = err.finish();
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Failed to open log file " + path.string() + "\n");
  EXPECT_NE(text.find("[ERROR] still logged\n"), std::string::npos);
}

// Logs to a file whose every write fails, from this thread and several others at once; 0
// when the failure was said once on standard error and every line still reached the console.
int log_to_a_full_device() {
  StreamCapture out(1);
  StreamCapture err(2);
  open_log_file("/dev/full", true);
  log_info("one");
  log_warning("two");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 25; ++i) log_info("thread {} line {}", t, i);
    });
  }
  for (std::thread& t : threads) t.join();
  log_error("last");
  const std::string out_text = unstamp(out.finish());
  const std::string err_text = unstamp(err.finish());
  const std::string want_err =
      "Failed to write log file /dev/full: No space left on device\n"
      "<T>[WARNING] two\n<T>[ERROR] last\n";
  const bool ok = err_text == want_err && out_text.rfind("<T>one\n", 0) == 0 &&
                  std::count(out_text.begin(), out_text.end(), '\n') == 1 + 4 * 25 &&
                  out_text.find("<T>thread 3 line 24\n") != std::string::npos;
  if (!ok)
    std::fprintf(stderr, "standard error:\n%s\nstandard output:\n%s", err_text.c_str(),
                 out_text.c_str());
  return ok ? 0 : 1;
}

// The log file opens once a process, so the full device gets a process of its own.
TEST(LogDeathTest, FileThatRefusesWritesIsSaidOnceAndLoggingGoesOn) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(log_to_a_full_device()), ::testing::ExitedWithCode(0), "");
}

TEST_F(LogTest, CapturedLinesKeepTheirOrderUntilTheScopeEnds) {
  StreamCapture out(1);
  StreamCapture err(2);
  CapturedLines outer;
  CapturedLines inner;
  {
    const CaptureLinesScope scope(&outer);
    EXPECT_EQ(current_captured_lines(), &outer);
    log_warning("w{}", 1);
    write_diagnostic("layout 2 at 0,0\n");
    log_info("i{}", 1);
    {
      const CaptureLinesScope nested(&inner);
      log_error("e{}", 1);
    }
    log_warning("w{}", 2);
    // Another thread's lines are its own: they go to the streams.
    std::thread([] {
      EXPECT_EQ(current_captured_lines(), nullptr);
      log_warning("elsewhere");
    }).join();
  }
  EXPECT_EQ(current_captured_lines(), nullptr);
  write_diagnostic("after\n");
  EXPECT_EQ(unstamp(outer.err), "<T>[WARNING] w1\nlayout 2 at 0,0\n<T>[WARNING] w2\n");
  EXPECT_EQ(unstamp(outer.out), "<T>i1\n");
  EXPECT_EQ(unstamp(inner.err), "<T>[ERROR] e1\n");
  EXPECT_EQ(unstamp(err.finish()), "<T>[WARNING] elsewhere\nafter\n");
  EXPECT_EQ(out.finish(), "");
}

TEST(MillisSinceStart, NeverGoesBack) {
  const std::int64_t a = millis_since_start();
  const std::int64_t b = millis_since_start();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, a);
}

}  // namespace
}  // namespace krv
