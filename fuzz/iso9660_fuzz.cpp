// Fuzzes the CD image reader: opening, the directory walk and reads of every listed entry.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "iso9660.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto stream = std::make_unique<std::istringstream>(std::string(reinterpret_cast<const char*>(data), size));
  auto reader = iso9660::Reader::open_stream(std::move(stream));
  if (!reader) return 0;
  std::vector<char> buffer(4096);
  for (const iso9660::Entry& entry : reader->entries()) {
    if (!iso9660::is_safe_name(entry.path.substr(entry.path.rfind('/') + 1))) __builtin_trap();
    const std::uint32_t count = entry.size < buffer.size() ? entry.size : static_cast<std::uint32_t>(buffer.size());
    reader->readSectors(entry.extent, count, buffer.data());
  }
  return 0;
}
