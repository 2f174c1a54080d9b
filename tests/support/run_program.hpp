// Runs a built program in a child process and collects its output and exit status.
#pragma once

#include <cstdint>
#include <filesystem>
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
  // RLIMIT_FSIZE in bytes when not 0; SIGXFSZ is then ignored so writes fail with EFBIG.
  std::uint64_t file_size_limit = 0;
  std::filesystem::path working_dir;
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

// Runs the program with the arguments (without the program name); SIGPIPE is at its default.
RunResult run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

}  // namespace krv::test
