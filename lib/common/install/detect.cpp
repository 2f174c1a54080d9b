// Install detection: the search order, de-duplication and ranking.
#include "common/install/detect.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/install/files.hpp"
#include "common/install/registry.hpp"
#include "common/install/wine.hpp"
#include "common/platform/text.hpp"

namespace fs = std::filesystem;

namespace krv::install {
namespace {

constexpr std::uint64_t kWineRegistryLimit = 256ull << 20;
constexpr std::array<std::string_view, 3> kRemasterFolders = {
    "Korvan II Umbercall", "Fraymesh\\Korvan II Umbercall",
    "Steam\\steamapps\\common\\Korvan II Umbercall"};

fs::path windows_name_as_path(std::string_view name) {
  std::string text(name);
  std::replace(text.begin(), text.end(), '\\', '/');
  return path_from_utf8(text);
}

// The folder's key for spotting one folder reached twice. A folder whose canonical form
// cannot be made keys on its own spelling, so it is never merged with an unrelated one.
std::string dedup_key(const fs::path& folder) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(folder, ec);
  if (ec || canonical.empty()) canonical = folder.lexically_normal();
  return ascii_lower(path_to_utf8(canonical));
}

std::string read_text_or_empty(const fs::path& file) {
  return read_file_limited(file, kWineRegistryLimit).value_or(std::string());
}

std::filesystem::path env_path(const char* name) {
  const char* value = std::getenv(name);
  return value ? path_from_utf8(value) : fs::path();
}

}  // namespace

void try_add_install(std::vector<Install>& installs, const fs::path& folder, std::string source,
                     const fs::path& virtual_store) {
  if (folder.empty() || !install::is_directory(folder)) return;
  if (std::optional<Install> install = examine_folder(folder, std::move(source), virtual_store)) {
    installs.push_back(std::move(*install));
  }
}

std::vector<Install> detect(const Environment& env) {
  std::vector<Install> found;

  const Resolver host_resolve = [](std::string_view text) -> std::optional<fs::path> {
    return path_from_utf8(text);
  };
  const Adder host_add = [&](const fs::path& folder, std::string source) {
    try_add_install(found, folder, std::move(source), virtual_store_folder(env, folder));
  };
  const Adder wine_add = [&](const fs::path& folder, std::string source) {
    try_add_install(found, folder, std::move(source), {});
  };

  search_registry(env.read_value, env.list_subkeys, host_resolve, "", host_add);
  for (const fs::path& programs : env.program_files) {
    const fs::path folder = programs / "Korvan II";
    try_add_install(found, folder, "default folder", virtual_store_folder(env, folder));
  }
  if (!env.program_data.empty()) {
    read_product_db(env.program_data / "Fraymesh/Agent/product.db", host_resolve, "", host_add);
  }
  for (const fs::path& programs : env.program_files) {
    for (std::string_view name : kRemasterFolders) {
      const fs::path folder = programs / windows_name_as_path(name);
      try_add_install(found, folder, "default folder", virtual_store_folder(env, folder));
    }
  }
  for (const fs::path& apps : env.app_dirs) {
    try_add_install(found, apps / "Korvan II", "Applications", {});
    try_add_install(found, apps / "Korvan II" / "Korvan II.app" / "Contents" / "Resources",
                    "Applications", {});
  }

  for (const WinePrefix& wine_prefix : env.wine_prefixes) {
    const fs::path& prefix = wine_prefix.folder;
    const std::string label = prefix_source_label(wine_prefix, env.home) + ": ";
    const std::string user_reg = read_text_or_empty(prefix / "user.reg");
    const std::string system_reg = read_text_or_empty(prefix / "system.reg");
    const WineRegistry registry(user_reg, system_reg);
    const Resolver wine_resolve = [&prefix](std::string_view text) {
      return resolve_in_wine_prefix(prefix, text);
    };

    search_registry(
        [&registry](Hive hive, std::string_view key, std::string_view name) {
          return registry.read_value(hive, key, name);
        },
        [&registry](Hive hive, std::string_view key) { return registry.list_subkeys(hive, key); },
        wine_resolve, label, wine_add);
    for (std::string_view base : {"C:\\Program Files (x86)\\", "C:\\Program Files\\"}) {
      const std::string base_text(base);
      if (auto folder = wine_resolve(base_text + "Korvan II"))
        wine_add(*folder, label + "default folder");
      for (std::string_view name : kRemasterFolders) {
        if (auto folder = wine_resolve(base_text + std::string(name)))
          wine_add(*folder, label + "default folder");
      }
    }
    if (auto db = wine_resolve("C:\\ProgramData\\Fraymesh\\Agent\\product.db")) {
      read_product_db(*db, wine_resolve, label, wine_add);
    }
  }

  for (const GameFolder& game : env.game_folders)
    try_add_install(found, game.folder, game.source, {});

  std::vector<Install> unique;
  std::set<std::string> seen;
  for (Install& install : found) {
    if (seen.insert(dedup_key(install.folder)).second) unique.push_back(std::move(install));
  }
  std::stable_sort(unique.begin(), unique.end(), [](const Install& a, const Install& b) {
    return install_rank(a) < install_rank(b);
  });
  return unique;
}

Environment environment_from_process() {
  Environment env;
#ifdef _WIN32
  auto wide_env = [](const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value ? fs::path(value) : fs::path();
  };
  env.home = wide_env(L"USERPROFILE");
  env.program_data = wide_env(L"ProgramData");
  env.local_app_data = wide_env(L"LOCALAPPDATA");
  for (const wchar_t* name : {L"ProgramFiles(x86)", L"ProgramFiles"}) {
    const fs::path folder = wide_env(name);
    if (!folder.empty() && std::find(env.program_files.begin(), env.program_files.end(), folder) ==
                               env.program_files.end()) {
      env.program_files.push_back(folder);
    }
  }
  env.read_value = read_windows_registry_value;
  env.list_subkeys = list_windows_registry_subkeys;
#else
  // Without a Windows registry or program folders, a copy of the game lives in a Wine
  // prefix below home (or on macOS also in an application folder).
  env.home = env_path("HOME");
  const char* extra = std::getenv("WINEPREFIX");
#ifdef __APPLE__
  constexpr bool kMacWrapper = true;
  env.app_dirs.push_back("/Applications");
  if (!env.home.empty()) env.app_dirs.push_back(env.home / "Applications");
#else
  constexpr bool kMacWrapper = false;
#endif
  env.wine_prefixes = find_wine_prefixes(env.home, extra ? extra : "", kMacWrapper);
  env.game_folders = find_game_folders(env.home);
#endif
  return env;
}

}  // namespace krv::install
