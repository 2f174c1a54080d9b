// Reads every file of a generated archive of a few hundred MB through Stack::read and through
// plain StormLib calls, and prints the ratio of the two times.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <StormLib.h>
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "common/mpq/stack.hpp"
#include "ratio_reporter.hpp"
#include "support/mpq_writer.hpp"
#include "support/temp_dir.hpp"

namespace {

std::vector<std::string> g_names;
std::filesystem::path g_archive;

// Text-like bytes: compressible, but not trivially.
std::vector<std::uint8_t> file_bytes(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> b(size);
  std::uint32_t x = seed * 2654435761u + 7;
  for (auto& v : b) {
    x = x * 1664525u + 1013904223u;
    v = static_cast<std::uint8_t>('a' + (x >> 27));
  }
  return b;
}

void read_through_stack(benchmark::State& state) {
  krv::mpq::Stack stack;
  stack.add_mpq(g_archive);
  std::size_t total = 0;
  for (auto _ : state) {
    for (const std::string& name : g_names) {
      const auto bytes = stack.read(name);
      total += bytes ? bytes->size() : 0;
    }
  }
  benchmark::DoNotOptimize(total);
  state.SetBytesProcessed(static_cast<std::int64_t>(total));
}

void read_through_stormlib(benchmark::State& state) {
  HANDLE mpq = nullptr;
  if (!SFileOpenArchive(g_archive.c_str(), 0,
                        STREAM_FLAG_READ_ONLY | MPQ_OPEN_NO_LISTFILE | MPQ_OPEN_NO_ATTRIBUTES,
                        &mpq)) {
    state.SkipWithError("SFileOpenArchive failed");
    return;
  }
  std::size_t total = 0;
  for (auto _ : state) {
    for (const std::string& name : g_names) {
      HANDLE file = nullptr;
      if (!SFileOpenFileEx(mpq, name.c_str(), SFILE_OPEN_FROM_MPQ, &file)) continue;
      const DWORD size = SFileGetFileSize(file, nullptr);
      std::vector<std::uint8_t> bytes(size);
      DWORD read = 0;
      SFileReadFile(file, bytes.data(), size, &read, nullptr);
      SFileCloseFile(file);
      total += read;
    }
  }
  SFileCloseArchive(mpq);
  benchmark::DoNotOptimize(total);
  state.SetBytesProcessed(static_cast<std::int64_t>(total));
}

// Keeps the console output and remembers each benchmark's real time per iteration.
using krv::bench::RatioReporter;

}  // namespace

int main(int argc, char** argv) {
  const char* mb_text = std::getenv("KRV_BENCH_MB");
  const std::size_t megabytes = mb_text != nullptr ? std::strtoul(mb_text, nullptr, 10) : 300;
  constexpr std::size_t kFileSize = 1 << 20;
  krv::test::TempDir dir;
  g_archive = dir / "k7data.mpq";
  {
    std::vector<krv::test::MpqEntry> entries;
    for (std::size_t i = 0; i < megabytes; ++i) {
      const std::string name = fmt::format("data\\global\\bench\\file{:04}.bin", i);
      // Every fourth file stored, the rest compressed, as in the game's archives.
      entries.push_back({name, file_bytes(kFileSize, static_cast<std::uint32_t>(i)), i % 4 != 0});
      g_names.push_back(name);
    }
    fmt::print("generating {} files of 1 MiB in {}\n", megabytes, g_archive.string());
    krv::test::write_mpq(g_archive, entries);
  }
  benchmark::RegisterBenchmark("Stack::read", read_through_stack)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("StormLib", read_through_stormlib)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  if (t.count("Stack::read") != 0 && t.count("StormLib") != 0 && t.at("StormLib") > 0) {
    fmt::print("Stack::read / StormLib time ratio: {:.3f}\n",
               t.at("Stack::read") / t.at("StormLib"));
  }
  benchmark::Shutdown();
  return 0;
}
