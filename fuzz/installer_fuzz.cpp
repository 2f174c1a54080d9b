// Fuzzes the installer's "patch.lst" parser and entry header reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/mpq/archive.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto entries = krv::mpq::parse_patch_list(text);
  for (const auto& [name, target] : entries) {
    if (name != krv::mpq::normalize_name(name)) __builtin_trap();
    if (target.find(';') != std::string::npos) __builtin_trap();
  }
  const krv::mpq::Bytes bytes(data, data + size);
  if (const auto header = krv::mpq::parse_installer_header(bytes)) {
    if (size < 24) __builtin_trap();
  }
  return 0;
}
