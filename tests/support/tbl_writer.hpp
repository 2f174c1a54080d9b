// Builds ".tbl" string tables for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace krv::test {

struct TblString {
  std::uint16_t index = 0;
  std::string key;
  std::string text;  // UTF-8 bytes, stored with an ending zero byte
  bool used = true;
};

// Header (21 bytes), an index array of one entry per string, one hash node per string, then the
// keys and texts, each ended by a zero byte.
std::vector<std::uint8_t> tbl_bytes(const std::vector<TblString>& strings);

// Byte offset of the hash node of string i in tbl_bytes' layout.
std::size_t tbl_node_offset(const std::vector<TblString>& strings, std::size_t i);

// A raw hash node: offsets are from the start of the file, the size counts the ending zero.
struct TblNode {
  std::uint16_t index = 0;
  std::uint32_t key_at = 0;
  std::uint32_t text_at = 0;
  std::uint16_t text_size = 0;
};

// Header without index array, the nodes as given (all used), then `tail` from tbl_tail_offset.
std::vector<std::uint8_t> tbl_raw(const std::vector<TblNode>& nodes,
                                  const std::vector<std::uint8_t>& tail);
inline std::size_t tbl_tail_offset(std::size_t node_count) { return 21 + 17 * node_count; }

}  // namespace krv::test
