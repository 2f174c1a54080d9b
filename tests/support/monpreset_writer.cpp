// "monpreset.bin" fixture writer.
#include "support/monpreset_writer.hpp"

#include "support/bytes.hpp"

namespace krv::test {

std::vector<std::uint8_t> monpreset_bytes(const std::vector<MonPresetRecord>& records,
                                          std::optional<std::int32_t> count) {
  std::vector<std::uint8_t> out;
  const auto n =
      static_cast<std::uint32_t>(count.value_or(static_cast<std::int32_t>(records.size())));
  append_le32(out, n);
  for (const auto& r : records) {
    out.push_back(r.act);
    out.push_back(r.kind);
    append_le16(out, static_cast<std::uint32_t>(r.id));
  }
  return out;
}

}  // namespace krv::test
