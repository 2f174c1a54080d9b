// Which of the game's archives a data folder lacks, and which of them are no archive.
#include "common/install/archives.hpp"

#include <algorithm>
#include <optional>
#include <system_error>

#include "common/install/examine.hpp"
#include "common/install/files.hpp"

namespace krv::install {

bool is_required_archive(std::string_view name) {
  return std::find(kRequiredArchives.begin(), kRequiredArchives.end(), name) !=
         kRequiredArchives.end();
}

bool starts_as_archive(const std::filesystem::path& file) {
  // Only a regular file is read: opening a pipe would wait for a writer.
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) && !ec && is_mpq_file(file);
}

RequiredArchiveFaults required_archive_faults(const std::filesystem::path& folder) {
  RequiredArchiveFaults faults;
  for (std::string_view name : kRequiredArchives) {
    const std::optional<std::filesystem::path> file = find_file_nocase(folder, name);
    if (!file) {
      faults.missing.push_back(name);
    } else if (!starts_as_archive(*file)) {
      faults.unopenable.push_back(name);
    }
  }
  return faults;
}

}  // namespace krv::install
