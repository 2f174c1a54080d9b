// Install detection: finds the game's installations on the machine, most usable first.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/install/examine.hpp"
#include "common/install/records.hpp"

namespace krv::install {

// Every install found through the environment, each folder once, ranked by install_rank
// (stable). Throws nothing of its own; unreadable sources add nothing.
std::vector<Install> detect(const Environment& env);
// The running program's environment. Elsewhere than Windows: home from HOME, no registry,
// the Wine prefixes below home (plus WINEPREFIX) and the game folders below home.
Environment environment_from_process();
// Examines the folder when it is a directory and appends what examine_folder gives.
void try_add_install(std::vector<Install>& installs, const std::filesystem::path& folder,
                     std::string source, const std::filesystem::path& virtual_store);

}  // namespace krv::install
