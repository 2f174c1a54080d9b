// Runs a built program in a child process and collects its output and exit status.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace krv::test {

struct RunOptions {
  // Variables to set (a value) or remove (none); the rest of the environment is inherited.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  // Standard output goes to this file instead of being captured (e.g. "/dev/full").
  std::filesystem::path stdout_file;
  // Standard output is a pipe whose reading end is already closed.
  bool stdout_closed_pipe = false;
  // SIGPIPE ignored in the child, as many process runners start their children: a write to a
  // closed pipe then fails with EPIPE instead of ending the program.
  bool ignore_sigpipe = false;
  // RLIMIT_FSIZE in bytes when not 0, as `ulimit -f` sets it: SIGXFSZ stays at its default, so
  // a program that does not ignore it ends by it at its first write past the limit.
  std::uint64_t file_size_limit = 0;
  std::filesystem::path working_dir;
  // Called with the child's process id once it runs (to signal it, say); the run is waited for
  // after it returns.
  std::function<void(int pid)> while_running;
  // A child still running after this many seconds is killed (SIGKILL), so that a program that
  // does not stop fails its test instead of hanging it; 0: no bound.
  int kill_after_seconds = 0;
};

struct RunResult {
  int exit_code = -1;  // -1 when the program ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

// A program of this build tree by its place in it ("apps/relaywatch/relaywatch"): under
// KRV_BUILD_DIR when that is set (ctest sets it), else under the build tree that holds the
// running test binary, so that a test run by hand finds it too.
std::filesystem::path built_program(const std::filesystem::path& in_build);

// A committed input of a fuzz target's corpus: fuzz/corpus/<target>/<name> of the source tree.
std::filesystem::path fuzz_corpus_file(const std::string& target, const std::string& name);

// How often `what` occurs in a program's output (overlaps counted).
std::size_t count_of(const std::string& text, const std::string& what);

// Runs the program with the arguments (without the program name); SIGPIPE, SIGINT, SIGTERM,
// SIGHUP and SIGXFSZ are at their defaults unless the options say otherwise, whatever the test
// inherited.
RunResult run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

}  // namespace krv::test
