// Steam accounts and the launcher's shortcut entry.
#include "steam_shortcuts.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <system_error>

#include "checked_file.hpp"
#include "common/install/files.hpp"
#include "common/install/wine.hpp"
#include "common/mpq/archive.hpp"
#include "common/platform/error.hpp"
#include "common/platform/regular_file.hpp"

namespace fs = std::filesystem;

namespace krv::launcher {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The leading decimal number of a key as the C library reads one (blanks and a sign allowed,
// 0 without digits), held within 64 bits.
std::int64_t leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 10 - 9;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    if (value < kMax) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::string string_child(const std::vector<VdfNode>& list, std::string_view key) {
  const VdfNode* node = VdfNode::child(list, key);
  return node != nullptr && node->type == kVdfString ? node->value : std::string();
}

bool is_launcher_entry(const VdfNode& entry, const SteamShortcut& shortcut) {
  if (!shortcut.flatpak_app_id.empty()) {
    if (string_child(entry.children, "LaunchOptions").find(shortcut.flatpak_app_id) != std::string::npos) return true;
  } else if (string_child(entry.children, "Exe") == shortcut.exe) {
    return true;
  }
  const VdfNode* name = VdfNode::child(entry.children, "AppName");
  return name != nullptr && name->type == kVdfString && name->value == shortcut.app_name;
}

VdfNode new_entry(std::string key, const SteamShortcut& shortcut) {
  VdfNode entry{kVdfMap, std::move(key), {}, {}};
  auto& c = entry.children;
  VdfNode::setInt(c, "appid", static_cast<std::int32_t>(steam_app_id(shortcut)));
  VdfNode::setString(c, "AppName", shortcut.app_name);
  for (const char* key_name : {"Exe", "StartDir", "icon", "ShortcutPath", "LaunchOptions"}) {
    VdfNode::setString(c, key_name, "");
  }
  VdfNode::setInt(c, "IsHidden", 0);
  VdfNode::setInt(c, "AllowDesktopConfig", 1);
  VdfNode::setInt(c, "AllowOverlay", 1);
  VdfNode::setInt(c, "OpenVR", 0);
  VdfNode::setInt(c, "Devkit", 0);
  VdfNode::setString(c, "DevkitGameID", "");
  VdfNode::setInt(c, "DevkitOverrideAppID", 0);
  VdfNode::setInt(c, "LastPlayTime", 0);
  VdfNode::setString(c, "FlatpakAppID", "");
  c.push_back(VdfNode{kVdfMap, "tags", {}, {}});
  return entry;
}

std::string narrow(const fs::path& path) { return path.string(); }

// Missing, or a folder on its way missing: the file simply is not there.
bool means_absent(const std::error_code& ec) {
  return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory ||
         ec == std::errc::filename_too_long;
}

std::string read_all(const fs::path& file) {
  // Only a regular file is read, so a pipe in its place cannot hold the launcher.
  const std::optional<RegularFile> in = RegularFile::open(file);
  // One byte past the limit is enough for the reader to refuse the file.
  std::optional<std::string> bytes = in ? in->read_up_to(0, kMaxVdfSize + 1) : std::nullopt;
  if (!bytes) throw Error("can't read " + narrow(file));
  return std::move(*bytes);
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
  return mpq::crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::uint32_t steam_app_id(const SteamShortcut& shortcut) {
  return crc32(shortcut.exe + shortcut.app_name) | 0x80000000u;
}

bool is_flatpak_app_id(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  int elements = 0;
  std::size_t start = 0;
  while (start <= id.size()) {
    const std::size_t dot = std::min(id.find('.', start), id.size());
    const std::string_view element = id.substr(start, dot - start);
    if (element.empty() || is_digit(element.front())) return false;
    for (char c : element) {
      if (!is_letter(c) && !is_digit(c) && c != '_' && c != '-') return false;
    }
    ++elements;
    start = dot + 1;
  }
  return elements >= 3;
}

SteamAccounts find_steam_config_dirs(const fs::path& home) {
  SteamAccounts accounts;
  const fs::path flatpak = home / ".var/app" / std::string(install::kSteamFlatpakId);
  for (const fs::path& root :
       {home / ".local/share/Steam", home / ".steam/steam", flatpak / ".local/share/Steam", flatpak / "data/Steam"}) {
    const fs::path userdata = root / "userdata";
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(userdata, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      entries.push_back(it->path());
    }
    if (ec && !means_absent(ec)) accounts.errors.push_back(narrow(userdata) + ": " + ec.message());
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
      const std::string name = install::path_to_utf8(entry.filename());
      if (name.empty() || name == "0" || !std::all_of(name.begin(), name.end(), is_digit)) continue;
      std::error_code resolve_ec;
      const fs::path config = fs::weakly_canonical(entry / "config", resolve_ec);
      if (resolve_ec) {
        accounts.errors.push_back(narrow(entry / "config") + ": " + resolve_ec.message());
        continue;
      }
      std::error_code dir_ec;
      const bool is_dir = fs::is_directory(config, dir_ec);
      if (dir_ec && !means_absent(dir_ec)) accounts.errors.push_back(narrow(config) + ": " + dir_ec.message());
      if (!is_dir) continue;
      if (std::find(accounts.config_dirs.begin(), accounts.config_dirs.end(), config) == accounts.config_dirs.end()) {
        accounts.config_dirs.push_back(config);
      }
    }
  }
  return accounts;
}

VdfNode* upsert_shortcut(std::vector<VdfNode>& top, const SteamShortcut& shortcut) {
  VdfNode* shortcuts = VdfNode::child(top, "shortcuts");
  if (shortcuts == nullptr) {
    top.push_back(VdfNode{kVdfMap, "shortcuts", {}, {}});
    shortcuts = &top.back();
  } else if (shortcuts->type != kVdfMap) {
    // Written back as it is, Steam would lose the entries it keeps there.
    throw Error("shortcuts.vdf: \"shortcuts\" is not a map");
  }
  std::int64_t next = 0;
  VdfNode* chosen = nullptr;
  for (VdfNode& entry : shortcuts->children) {
    const std::int64_t number = leading_number(entry.key);
    if (number < std::numeric_limits<std::int64_t>::max()) next = std::max(next, number + 1);
    if (chosen == nullptr && entry.type == kVdfMap && is_launcher_entry(entry, shortcut)) chosen = &entry;
  }
  if (chosen == nullptr) {
    shortcuts->children.push_back(new_entry(std::to_string(next), shortcut));
    chosen = &shortcuts->children.back();
  }
  auto& c = chosen->children;
  const VdfNode* appid = VdfNode::intChild(c, "appid");
  if (appid == nullptr || appid->intValue() == 0)
    VdfNode::setInt(c, "appid", static_cast<std::int32_t>(steam_app_id(shortcut)));
  VdfNode::setString(c, "Exe", shortcut.exe);
  VdfNode::setString(c, "StartDir", shortcut.start_dir);
  VdfNode::setString(c, "LaunchOptions", shortcut.launch_options);
  VdfNode::setString(c, "FlatpakAppID", shortcut.flatpak_app_id);
  return chosen;
}

fs::path steam_icon_path(const fs::path& config, std::uint32_t id) {
  return config / "grid" / (std::to_string(id) + "_icon.png");
}

std::uint32_t update_steam_shortcuts(const fs::path& config, const SteamShortcut& shortcut) {
  // The program stands between double quotes; one inside it would end the value early.
  const std::string_view inner =
      std::string_view(shortcut.exe)
          .substr(shortcut.exe.empty() ? 0 : 1, shortcut.exe.size() < 2 ? 0 : shortcut.exe.size() - 2);
  if (inner.find('"') != std::string_view::npos)
    throw Error("the launcher's path holds a double quote: " + shortcut.exe);

  const fs::path file = config / "shortcuts.vdf";
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec && !means_absent(ec)) throw Error("can't look at " + narrow(file) + ": " + ec.message());
  const bool exists = !ec && fs::exists(status);
  const std::string bytes = exists ? read_all(file) : std::string();

  std::size_t pos = 0;
  std::vector<VdfNode> top = parse_binary_vdf(bytes, pos, true);
  // Whatever follows the file's end mark is Steam's business; it is written back as it was.
  const std::string_view trailing = std::string_view(bytes).substr(pos);
  VdfNode* entry = upsert_shortcut(top, shortcut);
  const std::uint32_t id = VdfNode::intChild(entry->children, "appid")->intValue();
  VdfNode::setString(entry->children, "icon", narrow(steam_icon_path(config, id)));

  if (exists) {
    // Only the first run's copy is kept: it is Steam's own file, before the launcher touched it.
    const fs::path backup = config / "shortcuts.vdf.krv-backup";
    std::error_code backup_ec;
    const bool have_backup = fs::exists(fs::symlink_status(backup, backup_ec));
    if (backup_ec && !means_absent(backup_ec))
      throw Error("can't look at " + narrow(backup) + ": " + backup_ec.message());
    if (!have_backup) {
      const std::string error = write_file_checked(backup, bytes, -1, file);
      if (!error.empty()) throw Error("can't write " + narrow(backup) + ": " + error);
    }
  }
  const std::string error = write_file_checked(file, serialize_binary_vdf(top) + std::string(trailing));
  if (!error.empty()) throw Error("can't write " + narrow(file) + ": " + error);
  return id;
}

}  // namespace krv::launcher
