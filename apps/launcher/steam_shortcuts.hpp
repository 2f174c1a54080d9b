// The launcher's entry in each Steam account's "shortcuts.vdf": finding the accounts, the entry
// and its application id, and rewriting the file without losing anything of Steam's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "steam_vdf.hpp"

namespace krv::launcher {

// The shortcut that starts the launcher; byte strings (UTF-8).
struct SteamShortcut {
  std::string app_name = "Krvworks";
  std::string exe;        // the program between double quotes
  std::string start_dir;  // the program's folder between double quotes
  std::string launch_options;
  std::string flatpak_app_id;
};

// The standard (zlib) CRC-32 of the bytes.
std::uint32_t crc32(std::string_view bytes);
// The CRC-32 of Exe followed by AppName, with bit 31 set.
std::uint32_t steam_app_id(const SteamShortcut& shortcut);
// True for a Flatpak application id: at most 255 bytes, three or more dot-separated elements of
// ASCII letters, digits, "_" and "-", none empty or starting with a digit.
bool is_flatpak_app_id(std::string_view id);

struct SteamAccounts {
  std::vector<std::filesystem::path> config_dirs;  // userdata/<digits>/config, each once
  std::vector<std::string> errors;                 // "<folder>: <reason>" for folders that failed
};
// The account folders of Steam's native and Flatpak installs below home.
SteamAccounts find_steam_config_dirs(const std::filesystem::path& home);

// The launcher's entry under "shortcuts" (found by Exe, or by the Flatpak id in its launch
// options, else by AppName; added with a fresh key when absent), with its program fields set.
// Throws krv::Error when "shortcuts" is there but no map.
VdfNode* upsert_shortcut(std::vector<VdfNode>& top, const SteamShortcut& shortcut);

// config / "grid" / "<id>_icon.png".
std::filesystem::path steam_icon_path(const std::filesystem::path& config, std::uint32_t id);

// Reads, updates and replaces config / "shortcuts.vdf" (the first run keeps Steam's file as
// "shortcuts.vdf.krv-backup"); returns the entry's application id. Throws krv::Error saying
// why; the account's files then stay as they were.
std::uint32_t update_steam_shortcuts(const std::filesystem::path& config, const SteamShortcut& shortcut);

}  // namespace krv::launcher
