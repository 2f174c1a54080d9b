// Collects the warning and error lines the logger writes while it lives.
#pragma once

#include <string>
#include <vector>

namespace krv::test {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Each line without its time stamp and final "\n", e.g. "[WARNING] installer delta failed: x.".
  std::vector<std::string> lines() const;
  void clear();
};

// Redirects a standard stream (1 or 2) into a file while it lives.
class StreamCapture {
 public:
  explicit StreamCapture(int fd);
  ~StreamCapture();
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;
  // Stops capturing and returns what was written.
  std::string finish();

 private:
  int fd_;
  int saved_ = -1;
  std::string path_;
  bool done_ = false;
};

// The lines of captured log output without their time stamps ("  World: ..." for an info line).
std::vector<std::string> unstamped_lines(const std::string& out);

// The text with the time stamp taken off each line that begins with one; other lines stay whole.
std::string without_stamps(const std::string& text);

}  // namespace krv::test
