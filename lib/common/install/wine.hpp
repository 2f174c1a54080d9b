// Wine prefixes: where front ends keep them, mapping Windows paths into them, display labels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/install/records.hpp"

namespace krv::install {

inline constexpr std::uint64_t kWineListLimit = 1ull << 20;
inline constexpr std::string_view kBottlesFlatpakId = "com.usebottles.bottles";
inline constexpr std::string_view kMacWrapperBundleId = "com.isaacmarovitz.Whisky";
inline constexpr std::string_view kSteamFlatpakId = "com.valvesoftware.Steam";

// Prefixes below home in the usual front ends' places, the extra one first, each folder once
// (the first way a folder is found gives its kind).
std::vector<WinePrefix> find_wine_prefixes(const std::filesystem::path& home,
                                           std::string_view extra, bool mac_wrapper);
// Folders below home that may hold the game outside any prefix: the folder of each Lutris
// game's "exe:" and every direct subfolder of ~/Games, each once.
std::vector<GameFolder> find_game_folders(const std::filesystem::path& home);
// Steam's root folders below home: the native ones, then those of its Flatpak build.
std::vector<std::filesystem::path> steam_roots(const std::filesystem::path& home);
// Appends the folder when it has "drive_c" and is not yet listed (canonical comparison).
void add_wine_prefix(std::vector<WinePrefix>& prefixes, const std::filesystem::path& folder,
                     PrefixKind kind = PrefixKind::wine, std::string app_id = {});
// add_wine_prefix of each entry of the folder, or of entry / sub_path when sub_path is not
// empty; a Proton prefix takes the entry's name as its app id.
void add_wine_prefixes_under(std::vector<WinePrefix>& prefixes, const std::filesystem::path& folder,
                             const std::filesystem::path& sub_path,
                             PrefixKind kind = PrefixKind::wine);
// Calls back with each "path" value of a Steam library list.
void read_vdf_paths(const std::filesystem::path& file,
                    const std::function<void(const std::filesystem::path&)>& callback);
// A quoted or plain scalar value of a Lutris or Steam file, decoded.
std::string parse_scalar(std::string_view text);
// The path inside the prefix of a Windows path "X:\..."; nothing without a drive letter, on a
// drive the prefix lacks, or when the path would leave its drive folder.
std::optional<std::filesystem::path> resolve_in_wine_prefix(const std::filesystem::path& prefix,
                                                            std::string_view windows_path);
// "~/..." when the prefix lies in home, else the prefix as text.
std::string wine_prefix_label(const std::filesystem::path& prefix,
                              const std::filesystem::path& home);
// The prefix as source labels name it: "Proton <app id>", else its kind and its label
// ("Wine ~/.wine", "Bottles ~/...").
std::string prefix_source_label(const WinePrefix& prefix, const std::filesystem::path& home);

}  // namespace krv::install
