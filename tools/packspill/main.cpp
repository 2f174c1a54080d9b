// packspill: prints files of the game's archives or writes them below a folder, or builds an MPQ
// from the patch installer.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "packspill/packspill.hpp"

int main(int argc, char** argv) {
  // A reader that goes away must show as a failed write, not end the program by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file-size limit fails with EFBIG and takes the failed-write path, which
  // leaves no half-made file, instead of ending the program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> args(argv, argv + argc);
  std::optional<std::string> installer;
  if (const char* value = std::getenv(krv::packspill::kInstallerVariable)) installer = value;

  krv::packspill::Outcome outcome;
  try {
    outcome = krv::packspill::run(args, installer, STDOUT_FILENO);
  } catch (const std::exception& e) {
    outcome = {krv::packspill::kExitFailure, std::string(e.what()) + "\n", {}};
  }
  if (!outcome.output.empty()) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(outcome.output.data());
    if (!krv::packspill::write_all(STDOUT_FILENO, data, outcome.output.size())) {
      std::fputs(krv::packspill::stdout_error(errno).c_str(), stderr);
      return krv::packspill::kExitFailure;
    }
  }
  std::fputs(outcome.error.c_str(), stderr);
  return outcome.code;
}
