// Helper of packspill_bench.sh: makes the benchmark archive and times raw StormLib reads of it.
#include <StormLib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr DWORD kOpenFlags = 0x30100;  // read-only stream, no listfile, no attributes

std::string name_of(std::size_t i) {
  return "data\\bench\\f" + std::to_string(i / 100) + "\\" + std::to_string(i) + ".bin";
}

// Half noise, half runs, so zlib has roughly the work it has on game files.
std::vector<std::uint8_t> contents(std::size_t index, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t x = static_cast<std::uint32_t>(index) * 2654435761u + 1;
  for (std::size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] =
        (i / 64) % 2 == 0 ? static_cast<std::uint8_t>(x >> 24) : static_cast<std::uint8_t>(i / 512);
  }
  return bytes;
}

int make(const char* path, std::size_t count, std::size_t size, const char* names_path) {
  HANDLE mpq = nullptr;
  if (!SFileCreateArchive(path, MPQ_CREATE_LISTFILE | MPQ_CREATE_ARCHIVE_V1,
                          static_cast<DWORD>(count + 16), &mpq)) {
    std::fprintf(stderr, "cannot create %s\n", path);
    return 1;
  }
  std::ofstream names(names_path);
  for (std::size_t i = 0; i < count; ++i) {
    const std::vector<std::uint8_t> bytes = contents(i, size);
    HANDLE file = nullptr;
    const auto n = static_cast<DWORD>(bytes.size());
    if (!SFileCreateFile(mpq, name_of(i).c_str(), 0, n, 0,
                         MPQ_FILE_COMPRESS | MPQ_FILE_REPLACEEXISTING, &file) ||
        !SFileWriteFile(file, bytes.data(), n, MPQ_COMPRESSION_ZLIB) || !SFileFinishFile(file)) {
      std::fprintf(stderr, "cannot add %s\n", name_of(i).c_str());
      return 1;
    }
    names << name_of(i) << '\n';
  }
  return SFileCloseArchive(mpq) ? 0 : 1;
}

// Reads every listed file whole, as the archive layer does; with a folder, also writes it there.
int read_all(const char* path, const char* names_path, const char* out_dir) {
  const auto start = std::chrono::steady_clock::now();
  HANDLE mpq = nullptr;
  if (!SFileOpenArchive(path, 0, kOpenFlags, &mpq)) {
    std::fprintf(stderr, "cannot open %s\n", path);
    return 1;
  }
  std::ifstream names(names_path);
  std::uint64_t total = 0;
  std::vector<std::uint8_t> buffer;
  for (std::string name; std::getline(names, name);) {
    HANDLE file = nullptr;
    if (!SFileOpenFileEx(mpq, name.c_str(), 0, &file)) return 1;
    const DWORD size = SFileGetFileSize(file, nullptr);
    buffer.assign(size, 0);
    DWORD got = 0;
    if (!SFileReadFile(file, buffer.data(), size, &got, nullptr) || got != size) return 1;
    SFileCloseFile(file);
    total += size;
    if (out_dir != nullptr) {
      std::string relative = name;
      for (char& c : relative) c = c == '\\' ? '/' : c;
      const fs::path target = fs::path(out_dir) / relative;
      fs::create_directories(target.parent_path());
      std::ofstream out(target, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(size));
      if (!out) return 1;
    }
  }
  SFileCloseArchive(mpq);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu %.6f\n", static_cast<unsigned long long>(total), seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make" && argc == 6)
    return make(argv[2], std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10),
                argv[5]);
  if (mode == "read" && argc == 4) return read_all(argv[2], argv[3], nullptr);
  if (mode == "copy" && argc == 5) return read_all(argv[2], argv[3], argv[4]);
  std::fprintf(stderr,
               "usage: packspill_bench_tool make <mpq> <count> <bytes> <names>\n"
               "       packspill_bench_tool read <mpq> <names>\n"
               "       packspill_bench_tool copy <mpq> <names> <out dir>\n");
  return 2;
}
