// Builds ".tbl" string tables for tests.
#include "support/tbl_writer.hpp"

#include "support/bytes.hpp"

namespace krv::test {

std::size_t tbl_node_offset(const std::vector<TblString>& strings, std::size_t i) {
  return 21 + 2 * strings.size() + 17 * i;
}

std::vector<std::uint8_t> tbl_bytes(const std::vector<TblString>& strings) {
  const std::size_t count = strings.size();
  std::vector<std::uint8_t> out(tbl_node_offset(strings, count), 0);
  put_le16(out, 2, static_cast<std::uint32_t>(count));
  put_le32(out, 4, static_cast<std::uint32_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const TblString& s = strings[i];
    put_le16(out, 21 + 2 * i, static_cast<std::uint32_t>(i));
    const std::size_t node = tbl_node_offset(strings, i);
    out[node] = s.used ? 1 : 0;
    put_le16(out, node + 1, s.index);
    put_le32(out, node + 7, static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), s.key.begin(), s.key.end());
    out.push_back(0);
    put_le32(out, node + 11, static_cast<std::uint32_t>(out.size()));
    put_le16(out, node + 15, static_cast<std::uint32_t>(s.text.size() + 1));
    out.insert(out.end(), s.text.begin(), s.text.end());
    out.push_back(0);
  }
  return out;
}

std::vector<std::uint8_t> tbl_raw(const std::vector<TblNode>& nodes,
                                  const std::vector<std::uint8_t>& tail) {
  std::vector<std::uint8_t> out(tbl_tail_offset(nodes.size()), 0);
  put_le32(out, 4, static_cast<std::uint32_t>(nodes.size()));
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::size_t node = tbl_tail_offset(i);
    out[node] = 1;
    put_le16(out, node + 1, nodes[i].index);
    put_le32(out, node + 7, nodes[i].key_at);
    put_le32(out, node + 11, nodes[i].text_at);
    put_le16(out, node + 15, nodes[i].text_size);
  }
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace krv::test
