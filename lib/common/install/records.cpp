// Labels, VirtualStore folders and ranking of install records.
#include "common/install/records.hpp"

namespace fs = std::filesystem;

namespace krv::install {

std::string hive_label(Hive hive) { return hive == Hive::current_user ? "HKCU" : "HKLM"; }

fs::path virtual_store_folder(const Environment& env, const fs::path& folder) {
  if (env.local_app_data.empty()) return {};
  return env.local_app_data / "VirtualStore" / folder.relative_path();
}

bool is_usable(const Install& install) {
  return install.kind == kKindClassic && install.has_expansion;
}

int install_rank(const Install& install) {
  if (install.kind == kKindRemaster) return 3;
  if (is_usable(install)) return install.version_status == kVersion114d ? 0 : 1;
  return 2;
}

}  // namespace krv::install
