// Fuzzes the reader of Steam's shortcut files: what it accepts must write back to an equal tree,
// and the launcher's entry must go in without error.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "steam_shortcuts.hpp"
#include "steam_vdf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t pos = 0;
  std::vector<krv::launcher::VdfNode> tree;
  try {
    tree = krv::launcher::parse_binary_vdf(bytes, pos, true);
  } catch (const std::exception&) {
    return 0;
  }
  if (pos > size) __builtin_trap();
  const std::string written = krv::launcher::serialize_binary_vdf(tree);
  // What was read comes back byte for byte, with the top-level end mark added only when the data
  // ran out before it.
  const std::string_view read = bytes.substr(0, pos);
  if (written != read && !(pos == size && written == std::string(read) + '\x08')) __builtin_trap();
  std::size_t again_pos = 0;
  if (krv::launcher::parse_binary_vdf(written, again_pos, true) != tree) __builtin_trap();
  if (again_pos != written.size()) __builtin_trap();
  try {
    const krv::launcher::SteamShortcut shortcut{"Krvworks", "\"/opt/krv/gatehouse\"",
                                                "\"/opt/krv\"", "", ""};
    const krv::launcher::VdfNode* entry = krv::launcher::upsert_shortcut(tree, shortcut);
    if (entry == nullptr || krv::launcher::VdfNode::intChild(entry->children, "appid") == nullptr)
      __builtin_trap();
    krv::launcher::serialize_binary_vdf(tree);
  } catch (const std::exception&) {
    // Only a "shortcuts" that is no map is refused.
  }
  return 0;
}
