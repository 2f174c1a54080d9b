// Fuzzes the desktop client's product database reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/install/registry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const krv::install::ProductEntry& entry : krv::install::parse_product_db(bytes)) {
    if (entry.install_path.empty() || entry.install_path.size() > size) __builtin_trap();
  }
  return 0;
}
