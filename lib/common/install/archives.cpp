// Which of the game's archives a data folder lacks.
#include "common/install/archives.hpp"

#include <algorithm>

#include "common/install/files.hpp"

namespace krv::install {

bool is_required_archive(std::string_view name) {
  return std::find(kRequiredArchives.begin(), kRequiredArchives.end(), name) !=
         kRequiredArchives.end();
}

std::vector<std::string_view> missing_required_archives(const std::filesystem::path& folder) {
  std::vector<std::string_view> missing;
  for (std::string_view name : kRequiredArchives) {
    if (!find_file_nocase(folder, name)) missing.push_back(name);
  }
  return missing;
}

}  // namespace krv::install
