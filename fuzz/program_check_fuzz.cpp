// Fuzzes the look at a program file's first bytes and ELF program headers for what runs it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "program_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read_at = [bytes](std::uint64_t offset,
                               std::uint64_t count) -> std::optional<std::string> {
    if (offset > bytes.size() || bytes.size() - offset < count) return std::nullopt;
    return std::string(
        bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
  };
  const krv::launcher::ProgramHelper helper = krv::launcher::program_helper(bytes, read_at);
  // A name longer than the most either kind may hold is a fault of the reader.
  if (helper.name.size() > 4096) __builtin_trap();
  return 0;
}
