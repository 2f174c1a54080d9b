// Child process runner for whole-program tests.
#include "support/run_program.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "support/temp_dir.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace krv::test {
namespace {

std::vector<std::string> child_environment(const RunOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string key = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& change : options.env) replaced = replaced || change.first == key;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [key, value] : options.env) {
    if (value) env.push_back(key + "=" + *value);
  }
  return env;
}

// Keeps descriptors clear of 0 to 2, which the child's redirections overwrite (the test may run
// with a standard stream closed), and out of the child.
int high_fd(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  return moved;
}

int temp_file(std::string& path) {
  std::string pattern = (fs::temp_directory_path() / "krv-run-XXXXXX").string();
  const int fd = high_fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  path = pattern;
  return fd;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::remove(path.c_str());
  return text;
}

}  // namespace

fs::path built_program(const fs::path& in_build) {
  if (std::getenv("KRV_BUILD_DIR") != nullptr) return build_dir() / in_build;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // The build tree is the nearest folder above the test binary that CMake configured.
  for (fs::path dir = self.parent_path(); !ec && dir.has_relative_path(); dir = dir.parent_path()) {
    if (fs::exists(dir / "CMakeCache.txt", ec)) return dir / in_build;
  }
  return build_dir() / in_build;
}

fs::path fuzz_corpus_file(const std::string& target, const std::string& name) {
  return fs::path(KRV_SOURCE_DIR) / "fuzz" / "corpus" / target / name;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

RunResult run_program(const fs::path& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = child_environment(options);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string out_path;
  std::string err_path;
  const int out_fd = temp_file(out_path);
  const int err_fd = temp_file(err_path);
  int stdout_fd = out_fd;
  if (!options.stdout_file.empty()) {
    stdout_fd = high_fd(::open(options.stdout_file.c_str(), O_WRONLY | O_CLOEXEC));
  } else if (options.stdout_closed_pipe) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    ::close(fds[0]);
    stdout_fd = high_fd(fds[1]);
  }
  if (stdout_fd < 0) throw std::runtime_error("cannot open " + options.stdout_file.string());

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    const int null_fd = high_fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ::dup2(null_fd, 0);
    ::dup2(stdout_fd, 1);
    ::dup2(err_fd, 2);
    std::signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL);
    // A test run in the background of a shell inherits SIGINT ignored; the child starts as it
    // would from a terminal.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) std::signal(sig, SIG_DFL);
    if (options.file_size_limit != 0) {
      const rlimit limit{options.file_size_limit, options.file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!options.working_dir.empty() && ::chdir(options.working_dir.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (stdout_fd != out_fd) ::close(stdout_fd);
  ::close(out_fd);
  ::close(err_fd);
  if (options.while_running) options.while_running(static_cast<int>(pid));
  int status = 0;
  bool reaped = false;
  if (options.kill_after_seconds > 0) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.kill_after_seconds);
    while (!(reaped = ::waitpid(pid, &status, WNOHANG) == pid)) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  while (!reaped) reaped = ::waitpid(pid, &status, 0) == pid;
  RunResult result;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = slurp(out_path);
  result.err = slurp(err_path);
  return result;
}

}  // namespace krv::test
