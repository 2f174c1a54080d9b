// Install detection end to end: search order, de-duplication, ranking, process environment.
#include "common/install/detect.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <map>

#include "common/install/registry.hpp"
#include "support/install_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using krv::install::detect;
using krv::install::Environment;
using krv::install::Hive;
using krv::install::Install;
using krv::test::ClassicFolder;
using krv::test::FileVersion;
using krv::test::TempDir;
using krv::test::write_classic_folder;
using krv::test::write_file;

namespace {

const std::string kGame = "Software\\Quellmark Entertainment\\Korvan II";
const std::string kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::vector<std::string> sources(const std::vector<Install>& installs) {
  std::vector<std::string> out;
  for (const Install& i : installs) out.push_back(i.source);
  return out;
}

std::vector<fs::path> folders(const std::vector<Install>& installs) {
  std::vector<fs::path> out;
  for (const Install& i : installs) out.push_back(i.folder);
  return out;
}

// Registry values keyed by hive and key, then value name; no subkeys.
krv::install::ValueReader values_of(
    std::map<std::pair<Hive, std::string>, std::map<std::string, std::string>> v) {
  return [v](Hive hive, std::string_view key, std::string_view name) -> std::optional<std::string> {
    auto k = v.find({hive, std::string(key)});
    if (k == v.end()) return std::nullopt;
    auto n = k->second.find(std::string(name));
    if (n == k->second.end()) return std::nullopt;
    return n->second;
  };
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(Detect, EmptyEnvironmentFindsNothing) { EXPECT_TRUE(detect(Environment{}).empty()); }

TEST(Detect, WinePrefixInstallFromProcessEnvironment) {
  TempDir tmp;
  const fs::path home = tmp / "home";
  const fs::path game = home / ".wine/drive_c/Program Files (x86)/Korvan II";
  fs::create_directories(game);
  write_file(game / "K7Data.MPQ", krv::test::mpq_stub_bytes());
  write_file(game / "game.EXE", krv::test::game_exe_bytes(krv::test::kGameVersion114d));
  write_file(game / "Patch_K7.mpq", krv::test::mpq_stub_bytes());
  write_file(game / "K7EXP.mpq", krv::test::mpq_stub_bytes());
  write_file(game / "k7Char.mpq", krv::test::mpq_stub_bytes());
  write_file(game / "k7xtalk.MPQ", krv::test::mpq_stub_bytes());
  write_file(home / ".wine/user.reg",
             krv::test::reg_file_text(
                 {{kGame, {{"InstallPath", "C:\\Program Files (x86)\\Korvan II\\"}}}}));
  ScopedEnv set_home("HOME", home.c_str());
  ScopedEnv no_prefix("WINEPREFIX", nullptr);

  const Environment env = krv::install::environment_from_process();
  EXPECT_EQ(env.home, home);
  EXPECT_TRUE(env.program_files.empty());
  EXPECT_FALSE(env.read_value);
  EXPECT_EQ(env.wine_prefixes, (std::vector<krv::install::WinePrefix>{
                                   {home / ".wine", krv::install::PrefixKind::wine, ""}}));

  // The registry finds the folder first; its default folder is the same one and is dropped.
  const std::vector<Install> got = detect(env);
  ASSERT_EQ(got.size(), 1u);
  const Install& install = got[0];
  EXPECT_EQ(install.source, "Wine ~/.wine: registry HKCU");
  EXPECT_EQ(krv::install::edition_label(install), "Korvan II: Ashmire 1.14d");
  EXPECT_EQ(krv::install::verdict_text(install), "");
  EXPECT_EQ(install.version, "1.14.3.71");
  EXPECT_EQ(install.game_exe, game / "game.EXE");
  EXPECT_EQ(install.patch_mpq, game / "Patch_K7.mpq");
  EXPECT_EQ(install.missing,
            (std::vector<std::string>{"k7sfx.mpq", "k7speech.mpq", "k7music.mpq", "k7video.mpq",
                                      "k7xmusic.mpq", "k7xvideo.mpq"}));

  // WINEPREFIX adds its prefix ahead of the others.
  const fs::path other = tmp / "other";
  write_classic_folder(other / "drive_c/Program Files/Korvan II",
                       {krv::test::kGameVersion114d, false});
  ScopedEnv set_prefix("WINEPREFIX", other.c_str());
  const std::vector<Install> both = detect(krv::install::environment_from_process());
  EXPECT_EQ(sources(both),
            (std::vector<std::string>{"Wine ~/.wine: registry HKCU",
                                      "Wine " + other.string() + ": default folder"}));
}

TEST(Detect, LinuxGameFoldersFromProcessEnvironment) {
  TempDir tmp;
  const fs::path home = tmp / "home";
  const ClassicFolder game{krv::test::kGameVersion114d};
  const std::string in_prefix = "drive_c/Program Files/Korvan II";
  write_classic_folder(home / "Games/Heroic/Prefixes/k2a" / in_prefix, game);
  write_classic_folder(home / "Games/Heroic/Prefixes/default/k2b" / in_prefix, game);
  const fs::path flatpak = home / ".var/app/com.valvesoftware.Steam";
  write_classic_folder(flatpak / ".local/share/Steam/steamapps/compatdata/4100/pfx" / in_prefix,
                       game);
  const fs::path library = tmp / "library";
  write_file(flatpak / "data/Steam/steamapps/libraryfolders.vdf",
             "\t\t\"path\"\t\t\"" + library.string() + "\"\n");
  write_classic_folder(library / "steamapps/compatdata/4200/pfx" / in_prefix, game);
  write_classic_folder(home / ".local/share/bottles/bottles/k2" / in_prefix, game);
  // A Lutris game whose program lies outside the default folders of its prefix.
  const fs::path lutris_prefix = tmp / "lutris-pfx";
  write_classic_folder(lutris_prefix / "drive_c/Games/K2", game);
  write_file(home / ".config/lutris/games/k2.yml",
             "game:\n  exe: C:\\Games\\K2\\Game.exe\n  prefix: " + lutris_prefix.string() + "\n");
  write_classic_folder(tmp / "native", game);
  write_file(home / ".config/lutris/games/native.yml",
             "game:\n  exe: " + (tmp / "native/krv").string() + "\n");
  write_classic_folder(home / "Games/Korvan II", game);
  ScopedEnv set_home("HOME", home.c_str());
  ScopedEnv no_prefix("WINEPREFIX", nullptr);

  const std::vector<Install> got = detect(krv::install::environment_from_process());
  EXPECT_EQ(sources(got), (std::vector<std::string>{
                              "Bottles ~/.local/share/bottles/bottles/k2: default folder",
                              "Heroic ~/Games/Heroic/Prefixes/k2a: default folder",
                              "Heroic ~/Games/Heroic/Prefixes/default/k2b: default folder",
                              "Proton 4100: default folder",
                              "Proton 4200: default folder",
                              "Lutris " + (lutris_prefix / "drive_c/Games/K2").string(),
                              "Lutris " + (tmp / "native").string(),
                              "game folder ~/Games/Korvan II",
                          }));
}

// Every file the search reads, replaced by a pipe with no writer: the search never waits on one.
// A pipe in an archive's or a program's place counts as a file that is no archive or program.
TEST(Detect, PipesInPlaceOfTheFilesItReadsHoldNothing) {
  TempDir tmp;
  const fs::path home = tmp / "home";
  fs::create_directories(home / ".wine/drive_c/Program Files/Korvan II");
  fs::create_directories(home / ".config/lutris/games");
  fs::create_directories(home / ".var/app/com.valvesoftware.Steam/data/Steam/steamapps");
  fs::create_directories(home / "Games/Korvan II");
  write_classic_folder(home / "Games/Korvan II piped", ClassicFolder{krv::test::kGameVersion114d});
  fs::remove(home / "Games/Korvan II piped/Game.exe");
  const std::vector<fs::path> pipes = {
      home / ".wine/user.reg",
      home / ".wine/system.reg",
      home / ".wine/drive_c/Program Files/Korvan II/k7data.mpq",
      home / ".config/lutris/games/k2.yml",
      home / ".var/app/com.valvesoftware.Steam/data/Steam/steamapps/libraryfolders.vdf",
      home / "Games/Korvan II/k7data.mpq",
      home / "Games/Korvan II piped/Game.exe",
  };
  for (const fs::path& pipe : pipes) krv::test::make_pipe(pipe);
  ScopedEnv set_home("HOME", home.c_str());
  ScopedEnv no_prefix("WINEPREFIX", nullptr);

  std::future<std::vector<Install>> search = std::async(
      std::launch::async, [] { return detect(krv::install::environment_from_process()); });
  if (search.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
    ADD_FAILURE() << "the search waited on a pipe";
    krv::test::release_pipe_readers(pipes);
  }
  const std::vector<Install> got = search.get();
  EXPECT_EQ(sources(got), std::vector<std::string>{"game folder ~/Games/Korvan II piped"});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].version_status, krv::install::kVersionUnknown);  // its Game.exe is a pipe
}

TEST(Detect, WinePrefixSourcesWithoutRegistryFiles) {
  TempDir tmp;
  const fs::path prefix = tmp / "pfx";
  write_classic_folder(prefix / "drive_c/Program Files/korvan ii", {krv::test::kGameVersion114d});
  write_file(prefix / "drive_c/Program Files (x86)/Korvan II Umbercall/K7U.exe", "MZ");
  write_classic_folder(prefix / "drive_c/Games/FromDb", {FileVersion{1, 12, 0, 0}});
  write_classic_folder(tmp / "outside", {krv::test::kGameVersion114d});
  write_file(prefix / "drive_c/ProgramData/Fraymesh/Agent/product.db",
             krv::test::product_db_bytes(
                 {{"k2", "C:\\Games\\FromDb"}, {"escape", "C:\\..\\..\\outside"}}));
  Environment env;
  env.home = tmp.path();
  env.wine_prefixes = {{prefix, krv::install::PrefixKind::wine, ""}};
  const std::vector<Install> got = detect(env);
  EXPECT_EQ(sources(got),
            (std::vector<std::string>{"Wine ~/pfx: default folder", "Wine ~/pfx: product.db k2",
                                      "Wine ~/pfx: default folder"}));
  EXPECT_EQ(folders(got),
            (std::vector<fs::path>{prefix / "drive_c/Program Files/korvan ii",
                                   prefix / "drive_c/Games/FromDb",
                                   prefix / "drive_c/Program Files (x86)/Korvan II Umbercall"}));
}

TEST(Detect, WineUninstallEntryInSystemReg) {
  TempDir tmp;
  const fs::path prefix = tmp / "pfx";
  write_classic_folder(prefix / "drive_c/Games/K2", {krv::test::kGameVersion114d});
  write_file(prefix / "system.reg",
             krv::test::reg_file_text(
                 {{"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\K2_is1",
                   {{"DisplayName", "Korvan II + Ashmire"},
                    {"DisplayIcon", "C:\\games\\k2\\Game.exe,0"}}}}));
  Environment env;
  env.wine_prefixes = {{prefix, krv::install::PrefixKind::wine, ""}};
  const std::vector<Install> got = detect(env);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].source, "Wine " + prefix.string() + ": uninstall HKLM");
  EXPECT_EQ(got[0].folder, prefix / "drive_c/Games/K2");
}

TEST(Detect, HostSourcesInOrderAndFirstWayWins) {
  TempDir tmp;
  const fs::path pf = tmp / "pf";
  const fs::path pf64 = tmp / "pf64";
  write_classic_folder(pf / "Korvan II", {krv::test::kGameVersion114d});
  write_classic_folder(pf64 / "Korvan II", {krv::test::kGameVersion114d});
  write_classic_folder(tmp / "db", {krv::test::kGameVersion114d});
  fs::create_directories(tmp / "x");
  write_classic_folder(tmp / "apps/Korvan II/Korvan II.app/Contents/Resources",
                       {krv::test::kGameVersion114d});
  write_classic_folder(tmp / "apps/Korvan II", {krv::test::kGameVersion114d});
  write_file(tmp / "data/Fraymesh/Agent/product.db",
             krv::test::product_db_bytes(
                 {{"k2", (tmp / "db").string()}, {"none", (tmp / "missing").string()}}));

  Environment env;
  env.program_files = {pf, pf64};
  env.program_data = tmp / "data";
  env.app_dirs = {tmp / "apps"};
  // The registry names the second default folder again, through "." and ".." parts.
  env.read_value =
      values_of({{{Hive::local_machine, kGame},
                  {{"InstallPath", (tmp / "x" / ".." / "pf64" / "." / "Korvan II").string()}}}});
  const std::vector<Install> got = detect(env);
  EXPECT_EQ(sources(got),
            (std::vector<std::string>{"registry HKLM", "default folder", "product.db k2",
                                      "Applications", "Applications"}));
  EXPECT_EQ(got[1].folder, pf / "Korvan II");
  EXPECT_EQ(got[4].folder, tmp / "apps/Korvan II/Korvan II.app/Contents/Resources");
}

TEST(Detect, UninstallEntriesNeedTheSubkeyLister) {
  TempDir tmp;
  write_classic_folder(tmp / "k2", {krv::test::kGameVersion114d});
  write_classic_folder(tmp / "via-uninstall", {krv::test::kGameVersion114d});
  Environment env;
  env.read_value = values_of(
      {{{Hive::current_user, kGame}, {{"InstallPath", (tmp / "k2").string()}}},
       {{Hive::local_machine, kUninstall + "\\K2"},
        {{"DisplayName", "Korvan II"}, {"InstallLocation", (tmp / "via-uninstall").string()}}}});
  EXPECT_EQ(sources(detect(env)), std::vector<std::string>{"registry HKCU"});
  env.list_subkeys = [](Hive hive, std::string_view key) {
    return hive == Hive::local_machine && key == kUninstall ? std::vector<std::string>{"K2"}
                                                            : std::vector<std::string>{};
  };
  EXPECT_EQ(sources(detect(env)), (std::vector<std::string>{"registry HKCU", "uninstall HKLM"}));
}

TEST(Detect, FoldersDifferingOnlyInLetterCaseCountOnce) {
  TempDir tmp;
  write_classic_folder(tmp / "a/Korvan II", {krv::test::kGameVersion114d});
  write_classic_folder(tmp / "A/Korvan II", {krv::test::kGameVersion114d});
  Environment env;
  env.program_files = {tmp / "a", tmp / "A"};
  const std::vector<Install> got = detect(env);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].folder, tmp / "a/Korvan II");
}

TEST(Detect, RanksUsable114dFirstAndRemasterLast) {
  TempDir tmp;
  struct Folder {
    const char* name;
    ClassicFolder spec;
    bool remaster;
  };
  // Listed in detection order; the expected result order follows.
  const Folder kFolders[] = {
      {"remaster", {}, true},
      {"no-expansion", {krv::test::kGameVersion114d, false}, false},
      {"no-exe", {std::nullopt, true}, false},
      {"first-114d", {krv::test::kGameVersion114d}, false},
      {"older", {FileVersion{1, 12, 0, 0}}, false},
      {"second-114d", {krv::test::kGameVersion114d, true, false}, false},
  };
  Environment env;
  for (const Folder& f : kFolders) {
    const fs::path pf = tmp / f.name;
    if (f.remaster) {
      write_file(pf / "Korvan II/K7U.exe", "MZ");
    } else {
      write_classic_folder(pf / "Korvan II", f.spec);
    }
    env.program_files.push_back(pf);
  }
  std::vector<fs::path> want;
  for (const char* name :
       {"first-114d", "second-114d", "no-exe", "older", "no-expansion", "remaster"}) {
    want.push_back(tmp / name / "Korvan II");
  }
  EXPECT_EQ(folders(detect(env)), want);
}

TEST(Detect, RemasterDefaultFoldersAndVirtualStore) {
  TempDir tmp;
  const fs::path pf = tmp / "pf";
  write_file(pf / "Steam/steamapps/common/Korvan II Umbercall/K7U.exe", "MZ");
  write_file(pf / "Fraymesh/Korvan II Umbercall/K7U.exe", "MZ");
  write_classic_folder(pf / "Korvan II", {FileVersion{1, 12, 0, 0}, true, false});
  Environment env;
  env.program_files = {pf};
  env.local_app_data = tmp / "local";
  // The per-user copy of the protected folder holds the patched program and archive.
  const fs::path store = krv::install::virtual_store_folder(env, pf / "Korvan II");
  write_file(store / "Game.exe", krv::test::game_exe_bytes(krv::test::kGameVersion114d));
  write_file(store / "patch_k7.mpq", krv::test::mpq_stub_bytes());
  const std::vector<Install> got = detect(env);
  EXPECT_EQ(folders(got),
            (std::vector<fs::path>{pf / "Korvan II", pf / "Fraymesh/Korvan II Umbercall",
                                   pf / "Steam/steamapps/common/Korvan II Umbercall"}));
  EXPECT_EQ(got[0].version_status, 0);
  EXPECT_EQ(got[0].patch_mpq, store / "patch_k7.mpq");
}

TEST(TryAddInstall, AddsOnlyExaminedDirectories) {
  TempDir tmp;
  write_classic_folder(tmp / "k2", {krv::test::kGameVersion114d});
  write_file(tmp / "file", "x");
  std::vector<Install> installs;
  krv::install::try_add_install(installs, {}, "s", {});
  krv::install::try_add_install(installs, tmp / "file", "s", {});
  krv::install::try_add_install(installs, tmp / "missing", "s", {});
  krv::install::try_add_install(installs, tmp.path(), "s", {});
  EXPECT_TRUE(installs.empty());
  krv::install::try_add_install(installs, tmp / "k2", "here", {});
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].source, "here");
}
