// Which of the game's archives a data folder lacks, and which of them would not open.
#include "common/install/archives.hpp"

#include <algorithm>
#include <optional>

#include "common/install/files.hpp"
#include "common/mpq/archive.hpp"

namespace krv::install {

bool is_required_archive(std::string_view name) {
  return std::find(kRequiredArchives.begin(), kRequiredArchives.end(), name) !=
         kRequiredArchives.end();
}

RequiredArchiveFaults required_archive_faults(const std::filesystem::path& folder) {
  RequiredArchiveFaults faults;
  for (std::string_view name : kRequiredArchives) {
    const std::optional<std::filesystem::path> file = find_file_nocase(folder, name);
    if (!file) {
      faults.missing.push_back(name);
    } else if (!mpq::opens_as_archive(*file)) {
      faults.unopenable.push_back(name);
    }
  }
  return faults;
}

RequiredArchiveFaults required_archive_faults(const Install& install) {
  RequiredArchiveFaults faults = required_archive_faults(install.folder);
  if (!install.patch_mpq.empty() && !mpq::opens_as_archive(install.patch_mpq)) {
    faults.unopenable.push_back(kPatchArchive);
  }
  return faults;
}

}  // namespace krv::install
