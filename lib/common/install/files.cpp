// File helpers: case-insensitive lookups, capped reads and the data folder choice.
#include "common/install/files.hpp"

#include <algorithm>
#include <system_error>

#include "common/platform/regular_file.hpp"
#include "common/platform/text.hpp"

namespace fs = std::filesystem;

namespace krv::install {

bool equals_nocase(std::string_view a, std::string_view b) { return ascii_iequals(a, b); }

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  return ascii_istarts_with(text, prefix);
}

std::u16string to_utf16(std::string_view text) { return utf8_to_utf16(text); }

std::string to_utf8(std::u16string_view text) { return utf16_to_utf8(text); }

// Narrow paths on this system are UTF-8 bytes, so the text passes through unchanged.
fs::path path_from_utf8(std::string_view text) { return fs::path(std::string(text)); }

std::string path_to_utf8(const fs::path& path) { return path.string(); }

bool is_directory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::vector<fs::path> list_folder_sorted(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) return out;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<fs::path> find_file_nocase(const fs::path& folder, std::string_view name) {
  fs::path candidate = folder / path_from_utf8(name);
  std::error_code ec;
  if (fs::exists(candidate, ec) && !ec) return candidate;
  for (const fs::path& entry : list_folder_sorted(folder)) {
    if (equals_nocase(path_to_utf8(entry.filename()), name)) return entry;
  }
  return std::nullopt;
}

bool has_game_data(const fs::path& folder) {
  return !folder.empty() && find_file_nocase(folder, "k7data.mpq").has_value();
}

std::optional<std::string> read_file_limited(const fs::path& file, std::uint64_t limit) {
  return read_regular_file(file, limit);
}

DataDir resolve_data_dir(std::string_view data_arg, std::string_view env_dir,
                         const fs::path& dropin_a, const fs::path& dropin_b,
                         std::string_view cfg_data) {
  if (!data_arg.empty() || !env_dir.empty()) {
    const bool from_arg = !data_arg.empty();
    const std::string source = from_arg ? "--data" : "K7_MPQ_DIR";
    const fs::path candidate = path_from_utf8(from_arg ? data_arg : env_dir);
    if (has_game_data(candidate)) return {candidate, source, ""};
    return {{}, source, source + " " + path_to_utf8(candidate) + ": no k7data.mpq there"};
  }
  for (const fs::path* dropin : {&dropin_a, &dropin_b}) {
    if (has_game_data(*dropin)) return {*dropin, "drop-in", ""};
  }
  if (!cfg_data.empty()) {
    const fs::path candidate = path_from_utf8(cfg_data);
    if (has_game_data(candidate)) return {candidate, "krv.cfg", ""};
    return {{},
            "krv.cfg",
            "krv.cfg data = " + path_to_utf8(candidate) +
                ": no k7data.mpq there (pick the install again in the launcher, or fix the line)"};
  }
  return {
      {},
      "",
      "no Korvan II data: pass --data <dir with k7data.mpq>, set K7_MPQ_DIR, put k7data.mpq beside "
      "krv, or set data = <dir> in krv.cfg (the launcher writes it)"};
}

}  // namespace krv::install
