// Finding Wine prefixes and mapping Windows paths into them.
#include "common/install/wine.hpp"

#include <iterator>
#include <system_error>
#include <utility>

#include "common/install/files.hpp"
#include "common/install/internal/text_codes.hpp"

namespace fs = std::filesystem;

namespace krv::install {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view skip_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  return s;
}

// The weakly canonical form; the path as given when that cannot be made, so that two
// failures never compare equal by accident.
fs::path canonical_or_given(const fs::path& p) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(p, ec);
  return ec ? p : canonical;
}

// Each line of the text (split at "\n") after its leading blanks and tabs.
template <typename F>
void for_each_line(std::string_view text, F&& f) {
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = text.find('\n', pos);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    f(skip_blanks(text.substr(pos, stop - pos)));
    pos = stop + 1;
  }
}

// True when path lies in folder or is folder itself, comparing element by element.
bool lies_within(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty() && std::next(f) == folder.end()) break;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

// The value after a key at the start of a line, decoded; nothing when the line has another
// key or an empty value.
std::optional<std::string> key_value(std::string_view line, std::string_view key) {
  if (line.substr(0, key.size()) != key) return std::nullopt;
  std::string value = parse_scalar(skip_blanks(line.substr(key.size())));
  if (value.empty()) return std::nullopt;
  return value;
}

// The "prefix:" and "exe:" values of one Lutris game file, in file order.
struct LutrisGame {
  std::vector<std::string> prefixes;
  std::vector<std::string> exes;
};

template <typename F>
void for_each_lutris_game(const fs::path& home, F&& f) {
  for (const fs::path& games :
       {home / ".config/lutris/games", home / ".local/share/lutris/games"}) {
    for (const fs::path& entry : list_folder_sorted(games)) {
      const std::optional<std::string> text = read_file_limited(entry, kWineListLimit);
      if (!text) continue;
      LutrisGame game;
      for_each_line(*text, [&](std::string_view line) {
        if (std::optional<std::string> prefix = key_value(line, "prefix:")) {
          game.prefixes.push_back(std::move(*prefix));
        } else if (std::optional<std::string> exe = key_value(line, "exe:")) {
          game.exes.push_back(std::move(*exe));
        }
      });
      f(game);
    }
  }
}

// The folder of a Lutris game's program: a Linux path's folder, or a Windows path's folder
// inside the game's prefix; nothing for a relative path or a Windows path without a prefix.
std::optional<fs::path> lutris_exe_folder(const LutrisGame& game, const std::string& exe) {
  if (exe.front() == '/') return path_from_utf8(exe).parent_path();
  if (game.prefixes.empty()) return std::nullopt;
  std::optional<fs::path> program =
      resolve_in_wine_prefix(path_from_utf8(game.prefixes.front()), exe);
  if (!program) return std::nullopt;
  return program->parent_path();
}

void add_game_folder(std::vector<GameFolder>& folders, const fs::path& folder, std::string source) {
  if (folder.empty()) return;
  const fs::path canonical = canonical_or_given(folder);
  for (const GameFolder& have : folders) {
    if (canonical_or_given(have.folder) == canonical) return;
  }
  folders.push_back({folder, std::move(source)});
}

}  // namespace

void add_wine_prefix(std::vector<WinePrefix>& prefixes, const fs::path& folder, PrefixKind kind,
                     std::string app_id) {
  if (folder.empty() || !install::is_directory(folder / "drive_c")) return;
  const fs::path canonical = canonical_or_given(folder);
  for (const WinePrefix& have : prefixes) {
    if (canonical_or_given(have.folder) == canonical) return;
  }
  prefixes.push_back({folder, kind, std::move(app_id)});
}

void add_wine_prefixes_under(std::vector<WinePrefix>& prefixes, const fs::path& folder,
                             const fs::path& sub_path, PrefixKind kind) {
  for (const fs::path& entry : list_folder_sorted(folder)) {
    std::string app_id =
        kind == PrefixKind::proton ? path_to_utf8(entry.filename()) : std::string();
    add_wine_prefix(prefixes, sub_path.empty() ? entry : entry / sub_path, kind, std::move(app_id));
  }
}

std::string parse_scalar(std::string_view text) {
  std::string out;
  if (text.empty()) return out;
  if (text.front() == '\'') {
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (text[i] != '\'') {
        out.push_back(text[i]);
      } else if (i + 1 < text.size() && text[i + 1] == '\'') {
        out.push_back('\'');
        ++i;
      } else {
        break;
      }
    }
    return out;
  }
  if (text.front() == '"') {
    for (std::size_t i = 1; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '"') break;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (i + 1 >= text.size()) {
        out.push_back('\\');
        break;
      }
      const char e = text[++i];
      int digits = 0;
      switch (e) {
        case 'n':
          out.push_back('\n');
          continue;
        case 't':
          out.push_back('\t');
          continue;
        case 'x':
          digits = 2;
          break;
        case 'u':
          digits = 4;
          break;
        case 'U':
          digits = 8;
          break;
        default:
          out.push_back(e);
          continue;
      }
      char32_t cp = 0;
      for (int d = 0; d < digits && i + 1 < text.size(); ++d) {
        const int h = internal::hex_digit(text[i + 1]);
        if (h < 0) break;
        cp = cp * 16 + static_cast<char32_t>(h);
        ++i;
      }
      // Values past the last code point cannot be written as UTF-8; they stand for U+FFFD.
      internal::append_utf8(out, cp > 0x10FFFF ? char32_t{0xFFFD} : cp);
    }
    return out;
  }
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
  return std::string(text.substr(0, end));
}

void read_vdf_paths(const fs::path& file, const std::function<void(const fs::path&)>& callback) {
  const std::optional<std::string> text = read_file_limited(file, kWineListLimit);
  if (!text) return;
  for_each_line(*text, [&](std::string_view line) {
    constexpr std::string_view kKey = "\"path\"";
    if (line.substr(0, kKey.size()) != kKey) return;
    const std::string value = parse_scalar(skip_blanks(line.substr(kKey.size())));
    if (!value.empty()) callback(path_from_utf8(value));
  });
}

std::vector<fs::path> steam_roots(const fs::path& home) {
  const fs::path flatpak = home / ".var/app" / std::string(kSteamFlatpakId);
  return {home / ".steam/steam", home / ".local/share/Steam", flatpak / ".local/share/Steam",
          flatpak / "data/Steam"};
}

std::vector<WinePrefix> find_wine_prefixes(const fs::path& home, std::string_view extra,
                                           bool mac_wrapper) {
  std::vector<WinePrefix> prefixes;
  add_wine_prefix(prefixes, path_from_utf8(extra));
  if (home.empty()) return prefixes;
  add_wine_prefix(prefixes, home / ".wine");
  add_wine_prefixes_under(prefixes, home / "Games", {});

  for_each_lutris_game(home, [&](const LutrisGame& game) {
    for (const std::string& prefix : game.prefixes) {
      add_wine_prefix(prefixes, path_from_utf8(prefix), PrefixKind::lutris);
    }
  });

  add_wine_prefixes_under(prefixes, home / ".local/share/bottles/bottles", {}, PrefixKind::bottles);
  add_wine_prefixes_under(
      prefixes, home / ".var/app" / std::string(kBottlesFlatpakId) / "data/bottles/bottles", {},
      PrefixKind::bottles);
  add_wine_prefixes_under(prefixes, home / "Games/Heroic/Prefixes", {}, PrefixKind::heroic);
  add_wine_prefixes_under(prefixes, home / "Games/Heroic/Prefixes/default", {}, PrefixKind::heroic);

  for (const fs::path& root : steam_roots(home)) {
    add_wine_prefixes_under(prefixes, root / "steamapps/compatdata", "pfx", PrefixKind::proton);
    read_vdf_paths(root / "steamapps/libraryfolders.vdf", [&](const fs::path& library) {
      add_wine_prefixes_under(prefixes, library / "steamapps/compatdata", "pfx",
                              PrefixKind::proton);
    });
  }

  add_wine_prefixes_under(prefixes, home / "Library/Application Support/CrossOver/Bottles", {},
                          PrefixKind::crossover);
  add_wine_prefixes_under(prefixes, home / "Applications", "Contents/SharedSupport/prefix",
                          PrefixKind::wineskin);
  add_wine_prefixes_under(prefixes, home / "Applications/Wineskin", "Contents/SharedSupport/prefix",
                          PrefixKind::wineskin);
  if (mac_wrapper) {
    add_wine_prefixes_under(
        prefixes, home / "Library/Containers" / std::string(kMacWrapperBundleId) / "Bottles", {});
  }
  return prefixes;
}

std::vector<GameFolder> find_game_folders(const fs::path& home) {
  std::vector<GameFolder> folders;
  if (home.empty()) return folders;
  for_each_lutris_game(home, [&](const LutrisGame& game) {
    for (const std::string& exe : game.exes) {
      if (std::optional<fs::path> folder = lutris_exe_folder(game, exe)) {
        add_game_folder(folders, *folder, "Lutris " + wine_prefix_label(*folder, home));
      }
    }
  });
  for (const fs::path& entry : list_folder_sorted(home / "Games")) {
    if (!install::is_directory(entry)) continue;
    add_game_folder(folders, entry, "game folder " + wine_prefix_label(entry, home));
  }
  return folders;
}

std::optional<fs::path> resolve_in_wine_prefix(const fs::path& prefix, std::string_view text) {
  if (text.size() < 2 || text[1] != ':') return std::nullopt;
  const char letter = text[0];
  if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) return std::nullopt;
  // A NUL would cut the path short where the system reads it, past the checks below.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const char lower = static_cast<char>(letter | 0x20);
  const fs::path drive =
      lower == 'c' ? prefix / "drive_c" : prefix / "dosdevices" / std::string{lower, ':'};
  if (!install::is_directory(drive)) return std::nullopt;

  // ".." steps back within the drive folder and never above it, so outside text cannot
  // point the search at folders beside the prefix.
  std::vector<fs::path> trail{drive};
  std::string_view rest = text.substr(2);
  while (!rest.empty()) {
    const std::size_t cut = rest.find_first_of("\\/");
    const std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (trail.size() > 1) trail.pop_back();
      continue;
    }
    const fs::path& current = trail.back();
    std::optional<fs::path> found = find_file_nocase(current, part);
    trail.push_back(found ? *found : current / path_from_utf8(part));
  }
  if (!lies_within(trail.back(), drive)) return std::nullopt;
  return trail.back();
}

std::string wine_prefix_label(const fs::path& prefix, const fs::path& home) {
  const std::string p = path_to_utf8(prefix);
  const std::string h = path_to_utf8(home);
  if (!h.empty() && p.compare(0, h.size(), h) == 0 &&
      (p.size() == h.size() || p[h.size()] == '/')) {
    return "~" + p.substr(h.size());
  }
  return p;
}

std::string prefix_source_label(const WinePrefix& prefix, const fs::path& home) {
  const std::string label = wine_prefix_label(prefix.folder, home);
  switch (prefix.kind) {
    case PrefixKind::lutris:
      return "Lutris " + label;
    case PrefixKind::bottles:
      return "Bottles " + label;
    case PrefixKind::heroic:
      return "Heroic " + label;
    case PrefixKind::proton:
      return "Proton " + prefix.app_id;
    case PrefixKind::crossover:
      return "CrossOver " + label;
    case PrefixKind::wineskin:
      return "Wineskin " + label;
    case PrefixKind::wine:
      break;
  }
  return "Wine " + label;
}

}  // namespace krv::install
