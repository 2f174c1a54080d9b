// What a status update costs in the archives it judges: the install examined and its required
// archives judged by their headers and tables, on the sample and on an install whose k7data.mpq
// is an archive of 1 GiB with 32,768 hash entries; beside each, the same with only each
// archive's header read, and a chosen patch installer opened against only its archive judged.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "common/install/archives.hpp"
#include "common/install/examine.hpp"
#include "common/install/files.hpp"
#include "common/mpq/archive.hpp"
#include "common/mpq/crypt.hpp"
#include "common/platform/regular_file.hpp"
#include "ratio_reporter.hpp"
#include "support/installer_writer.hpp"
#include "support/sample_install.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kBigSize = 1ull << 30;
constexpr std::uint32_t kHashEntries = 32768;
constexpr std::uint32_t kFiles = 20000;
constexpr std::uint32_t kFileSize = 48 * 1024;

fs::path g_sample;
fs::path g_big;
fs::path g_installer;

void put_le32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A sparse archive of 1 GiB: stored files spread over it, its tables at the end, named and placed
// in the hash table as an archive writer places them.
void write_big_archive(const fs::path& path) {
  const std::uint64_t tables = std::uint64_t{kHashEntries} * 16 + std::uint64_t{kFiles} * 16;
  const auto hash_pos = static_cast<std::uint32_t>(kBigSize - tables);
  const std::uint32_t block_pos = hash_pos + kHashEntries * 16;
  std::vector<std::uint32_t> hash(std::size_t{kHashEntries} * 4, 0xFFFFFFFF);
  std::vector<std::uint32_t> block(std::size_t{kFiles} * 4);
  const std::uint64_t stride = (hash_pos - 512) / kFiles;
  for (std::uint32_t i = 0; i < kFiles; ++i) {
    const std::string name = fmt::format("data\\global\\bench\\file{:05}.bin", i);
    std::uint32_t slot =
        krv::mpq::hash_name(name, krv::mpq::HashType::kTableOffset) & (kHashEntries - 1);
    while (hash[std::size_t{slot} * 4 + 3] != 0xFFFFFFFF) slot = (slot + 1) & (kHashEntries - 1);
    std::uint32_t* h = &hash[std::size_t{slot} * 4];
    h[0] = krv::mpq::hash_name(name, krv::mpq::HashType::kNameA);
    h[1] = krv::mpq::hash_name(name, krv::mpq::HashType::kNameB);
    h[2] = 0;
    h[3] = i;
    std::uint32_t* b = &block[std::size_t{i} * 4];
    b[0] = static_cast<std::uint32_t>(512 + i * stride);
    b[1] = kFileSize;
    b[2] = kFileSize;
    b[3] = 0x80000000;  // exists, stored
  }
  krv::mpq::encrypt_words(hash, krv::mpq::kHashTableKey);
  krv::mpq::encrypt_words(block, krv::mpq::kBlockTableKey);
  std::vector<std::uint8_t> header(32);
  put_le32(header, 0, 0x1A51504D);
  put_le32(header, 4, 32);
  put_le32(header, 8, static_cast<std::uint32_t>(kBigSize - 1));
  header[14] = 3;
  put_le32(header, 16, hash_pos);
  put_le32(header, 20, block_pos);
  put_le32(header, 24, kHashEntries);
  put_le32(header, 28, kFiles);
  std::vector<std::uint8_t> words((hash.size() + block.size()) * 4);
  for (std::size_t i = 0; i < hash.size(); ++i) put_le32(words, i * 4, hash[i]);
  for (std::size_t i = 0; i < block.size(); ++i) put_le32(words, (hash.size() + i) * 4, block[i]);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(kBigSize)) != 0 ||
      ::pwrite(fd, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()) ||
      ::pwrite(fd, words.data(), words.size(), hash_pos) != static_cast<ssize_t>(words.size())) {
    throw std::runtime_error("cannot write " + path.string());
  }
  ::close(fd);
}

// The status update's look at the folder, each time with `judge` counting what it finds of the
// found install; false when there is no install.
template <typename Judge>
bool examine_each_time(benchmark::State& state, const fs::path& folder, std::size_t& counted,
                       Judge judge) {
  for (auto _ : state) {
    const auto found = krv::install::examine_folder(folder, "manual", {});
    if (!found) {
      state.SkipWithError("no install");
      return false;
    }
    counted += judge(*found);
  }
  benchmark::DoNotOptimize(counted);
  return true;
}

// The archives judged by header and tables, as the status does.
void status_check(benchmark::State& state, const fs::path* folder) {
  std::size_t faults = 0;
  const bool examined = examine_each_time(state, *folder, faults, [](const auto& found) {
    const auto f = krv::install::required_archive_faults(found);
    return f.missing.size() + f.unopenable.size();
  });
  if (examined && faults != 0) state.SkipWithError("a good install has faults");
}

// Only each required archive's header read: the check before tables counted.
void header_check(benchmark::State& state, const fs::path* folder) {
  std::size_t read = 0;
  examine_each_time(state, *folder, read, [](const auto& found) {
    std::size_t opened_files = 0;
    for (std::string_view name : krv::install::kRequiredArchives) {
      const auto file = krv::install::find_file_nocase(found.folder, name);
      if (!file) continue;
      const auto opened = krv::RegularFile::open(*file);
      std::array<std::uint8_t, 32> header{};
      opened_files += opened && opened->read_at(0, header.data(), header.size()) ? 1 : 0;
    }
    if (!found.patch_mpq.empty()) opened_files += krv::RegularFile::open(found.patch_mpq) ? 1 : 0;
    return opened_files;
  });
}

// A chosen patch installer program as each status update now opens it, and its archive judged only.
void patch_program_opened(benchmark::State& state) {
  std::size_t entries = 0;
  for (auto _ : state) entries += krv::mpq::open_patch_installer(g_installer).entries().size();
  benchmark::DoNotOptimize(entries);
}

void patch_program_tables(benchmark::State& state) {
  std::size_t sound = 0;
  for (auto _ : state) sound += krv::mpq::opens_as_archive(g_installer) ? 1 : 0;
  benchmark::DoNotOptimize(sound);
}

}  // namespace

int main(int argc, char** argv) {
  krv::test::TempDir dir;
  g_sample = dir / "sample";
  krv::test::write_sample_install(g_sample);
  g_big = dir / "big";
  krv::test::write_sample_install(g_big);
  fmt::print("writing a sparse archive of 1 GiB with {} hash entries\n", kHashEntries);
  write_big_archive(g_big / "k7data.mpq");
  if (!krv::mpq::opens_as_archive(g_big / "k7data.mpq")) {
    fmt::print("the big archive does not open\n");
    return 1;
  }
  std::vector<krv::test::InstallerEntry> entries;
  for (int i = 0; i < 40; ++i) {
    entries.push_back({fmt::format("data\\global\\file{:02}.txt", i), fmt::format("f{:02}", i),
                       std::vector<std::uint8_t>(20000, static_cast<std::uint8_t>('a' + i % 26))});
  }
  g_installer = krv::test::installer_with(dir / "ASHPatch_114d.exe", entries);

  benchmark::RegisterBenchmark("status_sample", status_check, &g_sample)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("headers_sample", header_check, &g_sample)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("status_big", status_check, &g_big)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("headers_big", header_check, &g_big)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("patch_program_opened", patch_program_opened)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("patch_program_tables", patch_program_tables)
      ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  krv::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times();
  const auto ratio = [&](const char* label, const char* a, const char* b) {
    if (t.count(a) != 0 && t.count(b) != 0 && t.at(b) > 0) {
      fmt::print("{}: {:.3f} us / {:.3f} us = {:.2f}\n", label, t.at(a), t.at(b),
                 t.at(a) / t.at(b));
    }
  };
  ratio("status / headers only, sample", "status_sample", "headers_sample");
  ratio("status / headers only, 1 GiB k7data.mpq", "status_big", "headers_big");
  ratio("patch program opened / its tables only", "patch_program_opened", "patch_program_tables");
  benchmark::Shutdown();
  return 0;
}
