// The records of install detection: one found install, what detection reads of the machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krv::install {

enum class Hive : std::int32_t { current_user = 0, local_machine = 1 };

// One examined or detected installation.
struct Install {
  std::filesystem::path folder;      // the folder that holds the game's archives
  std::filesystem::path game_exe;    // "Game.exe" found for it; empty when none
  std::filesystem::path patch_mpq;   // "patch_k7.mpq" found for it; empty when none
  std::int32_t kind = 0;             // kKindClassic or kKindRemaster
  std::int32_t version_status = 3;   // kVersion114d ... kVersionUnknown
  std::string version;               // "a.b.c.d" of "Game.exe"; empty when none was read
  bool has_expansion = false;        // "k7exp.mpq" is present
  std::vector<std::string> missing;  // optional archives not found, in the order tested
  std::string source;                // where the folder was found, e.g. "registry HKLM"
};

inline constexpr std::int32_t kKindClassic = 0;
inline constexpr std::int32_t kKindRemaster = 1;
inline constexpr std::int32_t kVersion114d = 0;
inline constexpr std::int32_t kVersionOther114 = 1;
inline constexpr std::int32_t kVersionOlder = 2;
inline constexpr std::int32_t kVersionUnknown = 3;

// Reads one string value of a registry; empty when absent or not a string.
using ValueReader =
    std::function<std::optional<std::string>(Hive, std::string_view key, std::string_view name)>;
// Names of the direct subkeys of a key; empty when none or absent.
using SubkeyLister = std::function<std::vector<std::string>(Hive, std::string_view key)>;

// The front end that keeps a Wine prefix; source labels name it.
enum class PrefixKind : std::int32_t { wine, lutris, bottles, heroic, proton, crossover, wineskin };

// A Wine prefix (a folder with "drive_c") and who keeps it.
struct WinePrefix {
  std::filesystem::path folder;
  PrefixKind kind = PrefixKind::wine;
  std::string app_id;  // the Steam app a Proton prefix belongs to; empty for other kinds
  bool operator==(const WinePrefix&) const = default;
};

// A folder examined as it stands (not a prefix), listed under its source label.
struct GameFolder {
  std::filesystem::path folder;
  std::string source;
  bool operator==(const GameFolder&) const = default;
};

// What detection reads of the machine (or of a test double).
struct Environment {
  std::filesystem::path home;
  std::filesystem::path program_data;
  std::filesystem::path local_app_data;
  std::vector<std::filesystem::path> program_files;
  std::vector<std::filesystem::path> app_dirs;
  std::vector<WinePrefix> wine_prefixes;
  std::vector<GameFolder> game_folders;  // examined after the prefixes
  ValueReader read_value;                // empty: no registry search at all
  SubkeyLister list_subkeys;             // empty: no uninstall entries
};

// "HKCU" for the current user, "HKLM" for anything else.
std::string hive_label(Hive hive);
// local_app_data / "VirtualStore" / the folder without its root; empty without local_app_data.
std::filesystem::path virtual_store_folder(const Environment& env,
                                           const std::filesystem::path& folder);
// The classic game with the expansion; version and patch do not count.
bool is_usable(const Install& install);
inline bool is_usable_install(const Install& install) { return is_usable(install); }
// 0 usable 1.14d, 1 usable other version, 2 classic without expansion, 3 remaster.
int install_rank(const Install& install);

}  // namespace krv::install
