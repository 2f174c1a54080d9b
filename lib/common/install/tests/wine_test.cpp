// Wine prefixes: finding them, scalar values, path mapping and labels.
#include "common/install/wine.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using krv::test::TempDir;
using krv::test::write_file;

namespace {

krv::install::WinePrefix pfx(fs::path folder,
                             krv::install::PrefixKind kind = krv::install::PrefixKind::wine,
                             std::string app_id = {}) {
  return {std::move(folder), kind, std::move(app_id)};
}

fs::path make_prefix(const fs::path& dir) {
  fs::create_directories(dir / "drive_c");
  return dir;
}

}  // namespace

TEST(WineScalar, ParsesQuotedAndPlainValues) {
  struct Case {
    std::string in, out;
  };
  const Case kCases[] = {
      {"", ""},
      {"'/home/me/Games/it''s'", "/home/me/Games/it's"},
      {"'open to the end", "open to the end"},
      {"'a' trailing", "a"},
      {"''", ""},
      {"\"C:\\\\Games\\\\K2\"", "C:\\Games\\K2"},
      {"\"a\\\"b\" rest", "a\"b"},
      {"\"\\n\\t\\q\"", "\n\tq"},
      {"\"\\x41\\x4g\\xzz\"", std::string("A\x04g\0zz", 6)},
      {"\"\\u00e9\\U0001F600\"", "\xC3\xA9\xF0\x9F\x98\x80"},
      {"\"\\UFFFFFFFF\"", "\xEF\xBF\xBD"},
      {"\"unterminated\\", "unterminated\\"},
      {"/plain/path \t\r", "/plain/path"},
      {" \t", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(krv::install::parse_scalar(c.in), c.out);
  }
}

TEST(WinePrefixes, FindsEachLayoutOnceInOrderWithItsKind) {
  using krv::install::PrefixKind;
  using krv::install::WinePrefix;
  TempDir tmp;
  const fs::path home = tmp / "home";
  const fs::path extra = make_prefix(tmp / "extra");
  const fs::path dot_wine = make_prefix(home / ".wine");
  const fs::path games_a = make_prefix(home / "Games" / "a");
  fs::create_directories(home / "Games" / "not-a-prefix");
  const fs::path quoted = make_prefix(tmp / "it's");
  const fs::path lutris = make_prefix(tmp / "lutris-pfx");
  // The folder "it's" written as a single-quoted scalar, its quote doubled.
  write_file(home / ".config/lutris/games/one.yml",
             "game:\n  prefix: '" + (tmp / "it''s").string() + "'\n  exe: x\n");
  write_file(home / ".config/lutris/games/two.yml", "game:\n\tprefix: " + lutris.string() +
                                                        "\r\nprefix:\n  prefix: '" +
                                                        dot_wine.string() + "'\n");
  fs::create_directories(home / ".local/share/lutris/games/a-folder");
  const fs::path bottle = make_prefix(home / ".local/share/bottles/bottles/b1");
  const fs::path flatpak =
      make_prefix(home / ".var/app/com.usebottles.bottles/data/bottles/bottles/b2");
  const fs::path heroic = make_prefix(home / "Games/Heroic/Prefixes/h1");
  const fs::path heroic_default = make_prefix(home / "Games/Heroic/Prefixes/default/h2");
  const fs::path steam_pfx = make_prefix(home / ".steam/steam/steamapps/compatdata/100/pfx");
  fs::create_directories(home / ".steam/steam/steamapps/compatdata/200");
  const fs::path library = tmp / "library";
  const fs::path lib_pfx = make_prefix(library / "steamapps/compatdata/300/pfx");
  write_file(home / ".local/share/Steam/steamapps/libraryfolders.vdf",
             "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + library.string() +
                 "\"\n\t}\n}\n");
  const fs::path steam_flatpak = home / ".var/app/com.valvesoftware.Steam";
  const fs::path flatpak_pfx =
      make_prefix(steam_flatpak / ".local/share/Steam/steamapps/compatdata/400/pfx");
  const fs::path flatpak_library = tmp / "flatpak-library";
  const fs::path flatpak_lib_pfx = make_prefix(flatpak_library / "steamapps/compatdata/500/pfx");
  write_file(steam_flatpak / "data/Steam/steamapps/libraryfolders.vdf",
             "\t\t\"path\"\t\t\"" + flatpak_library.string() + "\"\n");
  const fs::path crossover = make_prefix(home / "Library/Application Support/CrossOver/Bottles/c");
  const fs::path wineskin = make_prefix(home / "Applications/W.app/Contents/SharedSupport/prefix");
  const fs::path mac = make_prefix(home / "Library/Containers" /
                                   std::string(krv::install::kMacWrapperBundleId) / "Bottles/m");

  const std::vector<WinePrefix> want = {pfx(extra),
                                        pfx(dot_wine),
                                        pfx(games_a),
                                        pfx(quoted, PrefixKind::lutris),
                                        pfx(lutris, PrefixKind::lutris),
                                        pfx(bottle, PrefixKind::bottles),
                                        pfx(flatpak, PrefixKind::bottles),
                                        pfx(heroic, PrefixKind::heroic),
                                        pfx(heroic_default, PrefixKind::heroic),
                                        pfx(steam_pfx, PrefixKind::proton, "100"),
                                        pfx(lib_pfx, PrefixKind::proton, "300"),
                                        pfx(flatpak_pfx, PrefixKind::proton, "400"),
                                        pfx(flatpak_lib_pfx, PrefixKind::proton, "500"),
                                        pfx(crossover, PrefixKind::crossover),
                                        pfx(wineskin, PrefixKind::wineskin)};
  EXPECT_EQ(krv::install::find_wine_prefixes(home, extra.string(), false), want);
  std::vector<WinePrefix> with_mac = want;
  with_mac.push_back(pfx(mac));
  EXPECT_EQ(krv::install::find_wine_prefixes(home, extra.string(), true), with_mac);
  // With an empty home only the extra prefix counts.
  EXPECT_EQ(krv::install::find_wine_prefixes({}, extra.string(), true),
            std::vector<WinePrefix>{pfx(extra)});
  EXPECT_TRUE(krv::install::find_wine_prefixes({}, "", true).empty());
}

TEST(WinePrefixes, SourceLabelsNameTheKind) {
  using krv::install::PrefixKind;
  struct Case {
    fs::path folder;
    krv::install::PrefixKind kind;
    std::string app_id;
    std::string label;
  };
  // clang-format off
  const Case kCases[] = {
      {"/home/me/.wine", PrefixKind::wine, "", "Wine ~/.wine"},
      {"/opt/pfx", PrefixKind::wine, "", "Wine /opt/pfx"},
      {"/home/me/Games/k2", PrefixKind::lutris, "", "Lutris ~/Games/k2"},
      {"/home/me/.local/share/bottles/bottles/k2", PrefixKind::bottles, "",
       "Bottles ~/.local/share/bottles/bottles/k2"},
      {"/home/me/Games/Heroic/Prefixes/default/k2", PrefixKind::heroic, "",
       "Heroic ~/Games/Heroic/Prefixes/default/k2"},
      {"/mnt/lib/steamapps/compatdata/123/pfx", PrefixKind::proton, "123", "Proton 123"},
      {"/home/me/Library/x", PrefixKind::crossover, "", "CrossOver ~/Library/x"},
      {"/home/me/Applications/W.app", PrefixKind::wineskin, "", "Wineskin ~/Applications/W.app"},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(krv::install::prefix_source_label(pfx(c.folder, c.kind, c.app_id), "/home/me"),
              c.label);
  }
}

TEST(GameFolders, LutrisProgramFoldersThenEachFolderOfGames) {
  using krv::install::GameFolder;
  TempDir tmp;
  const fs::path home = tmp / "home";
  const fs::path prefix = make_prefix(tmp / "pfx");
  fs::create_directories(prefix / "drive_c/Games/Korvan II");
  write_file(home / ".config/lutris/games/native.yml",
             "game:\n  exe: " + (tmp / "native/k2/run.sh").string() + "\n");
  // The program line may come before the prefix; a Windows path resolves inside it.
  write_file(home / ".local/share/lutris/games/wine.yml",
             "game:\n  exe: 'c:\\games\\korvan ii\\Game.exe'\n  prefix: " + prefix.string() + "\n");
  write_file(home / ".local/share/lutris/games/skip.yml",
             "game:\n  exe: relative/Game.exe\n  exe: D:\\x.exe\nno-prefix: 1\n");
  write_file(home / ".local/share/lutris/games/big.yml",
             "exe: /far/away.exe\n" + std::string(krv::install::kWineListLimit, '#'));
  fs::create_directories(home / "Games/K2");
  fs::create_directories(home / "Games/another");
  write_file(home / "Games/file.txt", "");

  const std::vector<GameFolder> want = {
      {tmp / "native/k2", "Lutris " + (tmp / "native/k2").string()},
      {prefix / "drive_c/Games/Korvan II",
       "Lutris " + (prefix / "drive_c/Games/Korvan II").string()},
      {home / "Games/K2", "game folder ~/Games/K2"},
      {home / "Games/another", "game folder ~/Games/another"},
  };
  EXPECT_EQ(krv::install::find_game_folders(home), want);
  EXPECT_TRUE(krv::install::find_game_folders({}).empty());
}

TEST(WinePrefixes, SameFolderByAnotherSpellingIsListedOnce) {
  TempDir tmp;
  const fs::path p = make_prefix(tmp / "p");
  std::vector<krv::install::WinePrefix> list;
  krv::install::add_wine_prefix(list, p);
  krv::install::add_wine_prefix(list, tmp / "x" / ".." / "p" / ".");
  fs::create_symlink(p, tmp / "link");
  krv::install::add_wine_prefix(list, tmp / "link");
  krv::install::add_wine_prefix(list, {});
  krv::install::add_wine_prefix(list, tmp / "nothing");
  EXPECT_EQ(list, std::vector<krv::install::WinePrefix>{pfx(p)});
  const fs::path q = make_prefix(tmp / "q");
  krv::install::add_wine_prefix(list, q, krv::install::PrefixKind::bottles);
  EXPECT_EQ(list, (std::vector<krv::install::WinePrefix>{
                      pfx(p), pfx(q, krv::install::PrefixKind::bottles)}));
}

TEST(WineVdf, CallsBackForEachPathLine) {
  TempDir tmp;
  const fs::path vdf =
      write_file(tmp / "libraryfolders.vdf",
                 "\"path\" \"D:\\\\Steam Library\"\n  \"PATH\" \"/no\"\n\t\"path\"\n"
                 "\"path\"\t\"/mnt/games\"\r\n\"paths\" \"/no\"\n");
  std::vector<fs::path> got;
  krv::install::read_vdf_paths(vdf, [&](const fs::path& p) { got.push_back(p); });
  EXPECT_EQ(got, (std::vector<fs::path>{"D:\\Steam Library", "/mnt/games"}));

  got.clear();
  std::string big(krv::install::kWineListLimit + 1, ' ');
  big.replace(0, 10, "\"path\" \"/x");
  krv::install::read_vdf_paths(write_file(tmp / "big.vdf", big),
                               [&](const fs::path& p) { got.push_back(p); });
  krv::install::read_vdf_paths(tmp / "missing.vdf", [&](const fs::path& p) { got.push_back(p); });
  EXPECT_TRUE(got.empty());
}

TEST(WineResolve, MapsDrivesAndLetterCase) {
  TempDir tmp;
  const fs::path prefix = make_prefix(tmp / "pfx");
  fs::create_directories(prefix / "drive_c/Program Files/Korvan II");
  fs::create_directories(tmp / "elsewhere/Games");
  fs::create_directories(prefix / "dosdevices");
  fs::create_directory_symlink(tmp / "elsewhere", prefix / "dosdevices/d:");

  struct Case {
    std::string in;
    std::optional<fs::path> out;
  };
  const Case kCases[] = {
      {"C:\\PROGRAM FILES\\korvan ii", prefix / "drive_c/Program Files/Korvan II"},
      {"c:/program files/KORVAN II/", prefix / "drive_c/Program Files/Korvan II"},
      {"C:\\PROGRAM FILES\\korvan iii", prefix / "drive_c/Program Files/korvan iii"},
      {"C:\\\\.\\Program Files\\.\\Korvan II", prefix / "drive_c/Program Files/Korvan II"},
      {"C:", prefix / "drive_c"},
      {"D:\\games", prefix / "dosdevices/d:/Games"},
      {"E:\\Games", std::nullopt},
      {"CX\\Games", std::nullopt},
      {"1:\\Games", std::nullopt},
      {"C", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(krv::install::resolve_in_wine_prefix(prefix, c.in), c.out);
  }
  EXPECT_FALSE(krv::install::resolve_in_wine_prefix(tmp / "no-prefix", "C:\\x"));
}

TEST(WineResolve, NeverLeavesTheDriveFolder) {
  TempDir tmp;
  const fs::path prefix = make_prefix(tmp / "pfx");
  fs::create_directories(prefix / "drive_c/Games/K2");
  fs::create_directories(tmp / "outside");
  struct Case {
    std::string in;
    std::optional<fs::path> out;
  };
  const Case kCases[] = {
      {"C:\\..\\..\\outside", prefix / "drive_c/outside"},
      {"C:\\Games\\..\\..\\..\\Games\\K2", prefix / "drive_c/Games/K2"},
      {"C:\\Games\\x\\..\\K2", prefix / "drive_c/Games/K2"},
      {"C:/../user.reg", prefix / "drive_c/user.reg"},
      {std::string("C:\\..\0\\outside", 14), std::nullopt},
      {std::string("C:\\Games\0", 9), std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(krv::install::resolve_in_wine_prefix(prefix, c.in), c.out);
  }
}

TEST(WineLabel, ShortensHomeToTilde) {
  struct Case {
    fs::path prefix, home;
    std::string out;
  };
  const Case kCases[] = {
      {"/home/me/.wine", "/home/me", "~/.wine"},
      {"/home/me", "/home/me", "~"},
      {"/home/meta/.wine", "/home/me", "/home/meta/.wine"},
      {"/opt/wine", "/home/me", "/opt/wine"},
      {"/home/me/.wine", "", "/home/me/.wine"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(krv::install::wine_prefix_label(c.prefix, c.home), c.out);
  }
}
