// "monpreset.bin" fixture writer.
#include "support/monpreset_writer.hpp"

namespace krv::test {

std::vector<std::uint8_t> monpreset_bytes(const std::vector<MonPresetRecord>& records,
                                          std::optional<std::int32_t> count) {
  std::vector<std::uint8_t> out;
  const auto n = static_cast<std::uint32_t>(count.value_or(static_cast<std::int32_t>(records.size())));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  for (const auto& r : records) {
    out.push_back(r.act);
    out.push_back(r.kind);
    out.push_back(static_cast<std::uint8_t>(r.id));
    out.push_back(static_cast<std::uint8_t>(r.id >> 8));
  }
  return out;
}

}  // namespace krv::test
