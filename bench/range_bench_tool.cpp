// Helper of range_bench.sh: one levelscope run with a given worker count, its time and peak
// resident memory written to a report file ("<seconds> <peak KiB>").
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "levelscope/command_line.hpp"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fputs("usage: range_bench_tool <report file> <workers> <mpq dir> <seeds> [args...]\n",
               stderr);
    return 2;
  }
  const auto workers = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  std::vector<const char*> args = {"levelscope"};
  for (int i = 3; i < argc; ++i) args.push_back(argv[i]);
  const auto start = std::chrono::steady_clock::now();
  const int code = krv::game::levelscope_run(static_cast<int>(args.size()), args.data(), workers);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr) return 1;
  std::fprintf(report, "%.6f %ld\n", took.count(), usage.ru_maxrss);
  std::fclose(report);
  return code;
}
