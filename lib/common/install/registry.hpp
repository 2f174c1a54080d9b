// Registry and product database sources: folders that other software recorded for the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/install/records.hpp"

namespace krv::install {

// Windows path text to a local path; nothing when it cannot be mapped.
using Resolver = std::function<std::optional<std::filesystem::path>(std::string_view windows_path)>;
// Hands one candidate folder and its source label on.
using Adder = std::function<void(const std::filesystem::path& folder, std::string source)>;

inline constexpr std::string_view kGameKey = "Software\\Quellmark Entertainment\\Korvan II";
inline constexpr std::string_view kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr std::uint64_t kProductDbLimit = 8ull << 20;

// Offers the game's "InstallPath" values and the game's uninstall entries.
void search_registry(const ValueReader& read_value, const SubkeyLister& list_subkeys,
                     const Resolver& resolve, std::string_view label_prefix, const Adder& add);
// Trims the text, resolves it and adds it with label_prefix + source.
void offer_install_path(const Resolver& resolve, std::string_view label_prefix, const Adder& add,
                        std::string_view text, std::string_view source);
// Without leading quotes and blanks, and trailing blanks, quotes, backslashes and slashes.
std::string trim_install_path(std::string_view text);
// The folder of the program named by an icon or command text; empty when there is none.
std::string exe_folder_of(std::string_view text);
// "Software\Wow6432Node\" + the key after its "Software\".
std::string wow6432_key(std::string_view key);

#ifdef _WIN32
std::optional<std::string> read_windows_registry_value(Hive hive, std::string_view key,
                                                       std::string_view name);
std::vector<std::string> list_windows_registry_subkeys(Hive hive, std::string_view key);
#endif

// Answers registry questions from a Wine prefix's "user.reg" and "system.reg" texts, which
// must outlive it. Each text is read once, on construction, into an index of its keys and
// string values, so that questions about thousands of keys do not each walk the whole file.
class WineRegistry {
 public:
  WineRegistry(std::string_view user_reg, std::string_view system_reg);
  std::optional<std::string> read_value(Hive hive, std::string_view key,
                                        std::string_view name) const;
  std::vector<std::string> list_subkeys(Hive hive, std::string_view key) const;

  // One registry file's keys in order of appearance and its first string value of each name.
  struct FileIndex {
    std::vector<std::string> keys;  // decoded, as written
    // Lower-case decoded key -> lower-case decoded name -> the still-escaped value text.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string_view>> values;
  };

 private:
  FileIndex user_;
  FileIndex system_;
};

// The first string value of that name under that key (both ASCII case-insensitive).
std::optional<std::string> reg_file_value(std::string_view text, std::string_view key,
                                          std::string_view name);
// The direct children of the key, in order of first appearance, each once.
std::vector<std::string> reg_file_subkeys(std::string_view text, std::string_view key);
// The still-escaped text between a leading quote and its closing quote, and the rest after it.
std::optional<std::pair<std::string_view, std::string_view>> reg_quoted(std::string_view text);
// Decodes a registry file string's backslash escapes into UTF-8.
std::string unescape_reg_string(std::string_view text);

struct ProductEntry {
  std::string product_code;
  std::string install_path;
};

// Offers the install path of every product of the desktop client's database.
void read_product_db(const std::filesystem::path& file, const Resolver& resolve,
                     std::string_view label_prefix, const Adder& add);
// Entries with a non-empty install path, in file order; a truncated database gives what came
// before.
std::vector<ProductEntry> parse_product_db(std::string_view bytes);

}  // namespace krv::install
