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

}  // namespace krv::test
