// Peak memory of work run in a forked child.
#include "support/peak_memory.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace krv::test {
namespace {

// The address space in use now, from /proc/self/statm (pages).
std::size_t address_space_bytes() {
  std::ifstream in("/proc/self/statm");
  std::size_t pages = 0;
  in >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

struct Result {
  bool ok = false;
  std::size_t peak_kib = 0;
};

Result run_child(const std::function<void()>& work, std::size_t limit_mib) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    if (!kSanitizedBuild && limit_mib > 0) {
      const rlim_t limit = address_space_bytes() + (rlim_t{limit_mib} << 20);
      const rlimit r{limit, limit};
      setrlimit(RLIMIT_AS, &r);
    }
    int code = 0;
    try {
      work();
    } catch (...) {
      code = 1;
    }
    _exit(code);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return {};
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, static_cast<std::size_t>(usage.ru_maxrss)};
}

}  // namespace

ChildRun run_in_child(const std::function<void()>& work, std::size_t limit_mib) {
  const Result idle = run_child([] {}, 0);
  const Result busy = run_child(work, limit_mib);
  ChildRun run;
  run.ok = busy.ok;
  run.growth_mib = busy.peak_kib > idle.peak_kib ? (busy.peak_kib - idle.peak_kib) >> 10 : 0;
  return run;
}

}  // namespace krv::test
