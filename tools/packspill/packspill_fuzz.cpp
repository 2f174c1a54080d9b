// Fuzz target: "patch.lst" splitting, byte counts and the lexical output-path check.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/platform/error.hpp"
#include "packspill/packspill.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  for (const std::string& name : krv::packspill::patch_list_names(bytes)) {
    if (name.size() < 5 || name.find(';') != std::string::npos) __builtin_trap();
    krv::packspill::lands_outside(name);
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  krv::packspill::lands_outside(text);
  try {
    krv::packspill::parse_byte_limit(text);
  } catch (const krv::Error&) {
  }
  return 0;
}
