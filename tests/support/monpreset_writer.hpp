// Builds "monpreset.bin": a record count and four-byte {act, kind, id} records.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace krv::test {

struct MonPresetRecord {
  std::uint8_t act = 1;
  std::uint8_t kind = 0;
  std::uint16_t id = 0;
};

// count is written in place of records.size() when given.
std::vector<std::uint8_t> monpreset_bytes(const std::vector<MonPresetRecord>& records,
                                          std::optional<std::int32_t> count = std::nullopt);

}  // namespace krv::test
