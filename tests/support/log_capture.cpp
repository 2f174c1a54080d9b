// Log and standard stream capture for tests.
#include "support/log_capture.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "common/log/log.hpp"

namespace krv::test {
namespace {

std::mutex g_mutex;
std::vector<std::string> g_lines;

void collect(int, std::string_view line) {
  // Drop "YYYY-MM-DDTHH:MM:SS.mmmZ " and the final newline.
  constexpr std::size_t kStamp = 25;
  std::string_view body = line.size() > kStamp ? line.substr(kStamp) : line;
  if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_lines.emplace_back(body);
}

}  // namespace

LogCapture::LogCapture() {
  clear();
  set_log_callback(&collect);
}

LogCapture::~LogCapture() { set_log_callback(nullptr); }

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_lines;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_lines.clear();
}

StreamCapture::StreamCapture(int fd) : fd_(fd) {
  char pattern[] = "/tmp/krv-capture-XXXXXX";
  const int tmp = mkstemp(pattern);
  if (tmp < 0) throw std::runtime_error("mkstemp failed");
  path_ = pattern;
  std::fflush(fd == 1 ? stdout : stderr);
  saved_ = dup(fd);
  dup2(tmp, fd);
  close(tmp);
}

StreamCapture::~StreamCapture() { finish(); }

std::string StreamCapture::finish() {
  if (done_) return {};
  done_ = true;
  std::fflush(fd_ == 1 ? stdout : stderr);
  dup2(saved_, fd_);
  close(saved_);
  std::ifstream in(path_, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  return text;
}

std::vector<std::string> unstamped_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string_view line(out.data() + start, end - start);
    const std::size_t blank = line.find(' ');
    lines.emplace_back(blank == std::string_view::npos ? line : line.substr(blank + 1));
    start = end + 1;
  }
  return lines;
}

std::string without_stamps(const std::string& text) {
  constexpr std::size_t kStamp = 25;  // "YYYY-MM-DDTHH:MM:SS.mmmZ "
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string_view line(text.data() + at, end - at);
    if (line.size() > kStamp && line[10] == 'T' && line[23] == 'Z' && line[kStamp - 1] == ' ')
      line.remove_prefix(kStamp);
    out.append(line);
    at = end;
  }
  return out;
}

}  // namespace krv::test
