// Reading and writing Steam's binary key-value form.
#include "steam_vdf.hpp"

#include "common/platform/error.hpp"

namespace krv::launcher {
namespace {

constexpr const char* kTruncated = "shortcuts.vdf: truncated";
constexpr const char* kUnterminated = "shortcuts.vdf: unterminated string";
constexpr const char* kUnknownType = "shortcuts.vdf: unknown value type";
constexpr const char* kTooDeep = "shortcuts.vdf: nested too deeply";
constexpr const char* kTooLarge = "shortcuts.vdf: too large";

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// The bytes up to the next 0x00; the position moves past it.
std::string read_cstring(std::string_view bytes, std::size_t& pos) {
  if (pos >= bytes.size()) throw Error(kUnterminated);
  const std::size_t end = bytes.find('\0', pos);
  if (end == std::string_view::npos) throw Error(kUnterminated);
  std::string text(bytes.substr(pos, end - pos));
  pos = end + 1;
  return text;
}

std::vector<VdfNode> parse_list(std::string_view bytes, std::size_t& pos, bool top_level, int depth) {
  std::vector<VdfNode> list;
  while (true) {
    if (pos >= bytes.size()) {
      if (top_level) return list;
      throw Error(kTruncated);
    }
    const auto type = static_cast<std::uint8_t>(bytes[pos++]);
    if (type == kVdfEnd) return list;
    VdfNode node;
    node.type = type;
    node.key = read_cstring(bytes, pos);
    switch (type) {
      case kVdfMap:
        if (depth >= kMaxVdfDepth) throw Error(kTooDeep);
        node.children = parse_list(bytes, pos, false, depth + 1);
        break;
      case kVdfString:
        node.value = read_cstring(bytes, pos);
        break;
      case kVdfInt:
      case kVdfFour:
      case kVdfEight: {
        const std::size_t width = type == kVdfEight ? 8 : 4;
        if (bytes.size() - pos < width) throw Error(kTruncated);
        node.value = std::string(bytes.substr(pos, width));
        pos += width;
        break;
      }
      default:
        throw Error(kUnknownType);
    }
    list.push_back(std::move(node));
  }
}

void serialize_into(const std::vector<VdfNode>& list, std::string& out) {
  for (const VdfNode& node : list) {
    out.push_back(static_cast<char>(node.type));
    out += node.key;
    out.push_back('\0');
    if (node.type == kVdfMap) {
      serialize_into(node.children, out);
    } else {
      out += node.value;
      if (node.type == kVdfString) out.push_back('\0');
    }
  }
  out.push_back(static_cast<char>(kVdfEnd));
}

VdfNode& set_value(std::vector<VdfNode>& list, std::string_view key, std::uint8_t type, std::string value) {
  VdfNode* node = VdfNode::child(list, key);
  if (node == nullptr) {
    list.push_back(VdfNode{type, std::string(key), {}, {}});
    node = &list.back();
  }
  node->type = type;
  node->value = std::move(value);
  return *node;
}

}  // namespace

VdfNode* VdfNode::child(std::vector<VdfNode>& list, std::string_view key) {
  for (VdfNode& node : list) {
    if (same_key(node.key, key)) return &node;
  }
  return nullptr;
}

const VdfNode* VdfNode::child(const std::vector<VdfNode>& list, std::string_view key) {
  for (const VdfNode& node : list) {
    if (same_key(node.key, key)) return &node;
  }
  return nullptr;
}

VdfNode& VdfNode::setInt(std::vector<VdfNode>& list, std::string_view key, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return set_value(list, key, kVdfInt, std::move(bytes));
}

VdfNode& VdfNode::setString(std::vector<VdfNode>& list, std::string_view key, std::string_view value) {
  return set_value(list, key, kVdfString, std::string(value));
}

const VdfNode* VdfNode::intChild(const std::vector<VdfNode>& list, std::string_view key) {
  const VdfNode* node = child(list, key);
  if (node == nullptr || node->type != kVdfInt || node->value.size() != 4) return nullptr;
  return node;
}

std::uint32_t VdfNode::intValue() const {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4 && i < value.size(); ++i) {
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(value[i])) << (8 * i);
  }
  return v;
}

std::vector<VdfNode> parse_binary_vdf(std::string_view bytes, std::size_t& pos, bool top_level) {
  if (bytes.size() > kMaxVdfSize) throw Error(kTooLarge);
  return parse_list(bytes, pos, top_level, 0);
}

std::string serialize_binary_vdf(const std::vector<VdfNode>& list) {
  std::string out;
  serialize_into(list, out);
  return out;
}

}  // namespace krv::launcher
