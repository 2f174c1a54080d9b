// Installer writer: the archive is built beside the target, then appended to a program stub.
#include "support/installer_writer.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace krv::test {
namespace {

// Archives are searched for at 512-byte steps, so the stub fills whole steps.
constexpr std::size_t kStubSize = 1024;

std::vector<char> program_stub() {
  std::vector<char> stub(kStubSize, '\0');
  stub[0] = 'M';
  stub[1] = 'Z';
  const std::string note = "patch installer stub";
  std::copy(note.begin(), note.end(), stub.begin() + 64);
  return stub;
}

}  // namespace

std::string patch_list(const std::vector<InstallerEntry>& entries) {
  std::string text;
  for (const InstallerEntry& e : entries) text += e.name + ";" + e.target + ";1\n";
  return text;
}

void write_installer_archive(const fs::path& path, const std::vector<MpqEntry>& files) {
  const fs::path archive = fs::path(path.string() + ".archive");
  write_mpq(archive, files);
  std::vector<char> bytes = program_stub();
  {
    std::ifstream in(archive, std::ios::binary);
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::remove(archive);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write installer: " + path.string());
}

fs::path installer_with(const fs::path& path, const std::vector<InstallerEntry>& entries) {
  std::vector<MpqEntry> files;
  files.push_back({"patch.lst", to_bytes(patch_list(entries))});
  for (const InstallerEntry& e : entries) files.push_back({e.target, e.data});
  write_installer_archive(path, files);
  return path;
}

}  // namespace krv::test
