// Fuzzes the CD image reader: opening, the directory walk and reads of every listed entry.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "iso9660.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto stream =
      std::make_unique<std::istringstream>(std::string(reinterpret_cast<const char*>(data), size));
  auto reader = iso9660::Reader::open_stream(std::move(stream));
  if (!reader) return 0;
  if (reader->entries().size() > iso9660::kMaxEntries || reader->imageSize() != size)
    __builtin_trap();
  std::vector<char> buffer(4096);
  for (const iso9660::Entry& entry : reader->entries()) {
    if (entry.path.empty() || entry.path[0] != '/') __builtin_trap();
    if (!iso9660::is_safe_name(entry.path.substr(entry.path.rfind('/') + 1))) __builtin_trap();
    const std::uint32_t count =
        entry.size < buffer.size() ? entry.size : static_cast<std::uint32_t>(buffer.size());
    const std::uint64_t start = std::uint64_t{entry.extent} * iso9660::kSectorSize;
    // A read succeeds exactly when all of its bytes lie inside the image.
    const bool inside = start <= size && count <= size - start;
    if (reader->readSectors(entry.extent, count, buffer.data()) != inside) __builtin_trap();
    // The entry's last bytes, from a byte offset that may pass 32 bits.
    const std::uint64_t tail = start + entry.size - count;
    const bool tail_inside = tail <= size && count <= size - tail;
    if (reader->readAt(tail, count, buffer.data()) != tail_inside) __builtin_trap();
  }
  return 0;
}
