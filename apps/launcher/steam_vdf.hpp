// Steam's binary key-value files ("shortcuts.vdf"): read into a tree that keeps every value's
// bytes, changed in place and written back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krv::launcher {

inline constexpr std::uint8_t kVdfMap = 0;
inline constexpr std::uint8_t kVdfString = 1;
inline constexpr std::uint8_t kVdfInt = 2;
inline constexpr std::uint8_t kVdfFour = 3;
inline constexpr std::uint8_t kVdfEight = 7;
inline constexpr std::uint8_t kVdfEnd = 8;
// Bounds on what a damaged or hostile file can make the reader do.
inline constexpr int kMaxVdfDepth = 64;
inline constexpr std::size_t kMaxVdfSize = 16u << 20;

// One key with its value: a map of children, a string, or 4 or 8 bytes kept as they were read.
struct VdfNode {
  std::uint8_t type = kVdfMap;
  std::string key;                // never holds a 0x00 byte
  std::string value;              // a string without its 0x00; 4 or 8 little-endian bytes; empty for a map
  std::vector<VdfNode> children;  // written only for a map

  // The first node of the list whose key equals the key ignoring ASCII case; none when absent.
  static VdfNode* child(std::vector<VdfNode>& list, std::string_view key);
  static const VdfNode* child(const std::vector<VdfNode>& list, std::string_view key);
  // Makes the first node of that key (or a new one at the end) a 32-bit integer or a string;
  // the node keeps its key's spelling and its place.
  static VdfNode& setInt(std::vector<VdfNode>& list, std::string_view key, std::int32_t value);
  static VdfNode& setString(std::vector<VdfNode>& list, std::string_view key, std::string_view value);
  // The value of an integer child: only type 2 with exactly 4 bytes counts; none otherwise.
  static const VdfNode* intChild(const std::vector<VdfNode>& list, std::string_view key);
  std::uint32_t intValue() const;

  bool operator==(const VdfNode&) const = default;
};

// One node list from the position, which moves past what was read. The top level may end at the
// end of the data without its 0x08, and bytes after its 0x08 are not read. Throws krv::Error with
// "shortcuts.vdf: truncated", "... unterminated string", "... unknown value type",
// "... nested too deeply" (maps deeper than kMaxVdfDepth) or "... too large" (over kMaxVdfSize).
std::vector<VdfNode> parse_binary_vdf(std::string_view bytes, std::size_t& pos, bool top_level);
// The list's bytes with its closing 0x08.
std::string serialize_binary_vdf(const std::vector<VdfNode>& list);

}  // namespace krv::launcher
