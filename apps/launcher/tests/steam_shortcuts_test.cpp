// Steam shortcuts: account folders, the launcher's entry, and rewriting a file Steam wrote.
#include "steam_shortcuts.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/temp_dir.hpp"
#include "support/vdf_writer.hpp"

namespace {

namespace fs = std::filesystem;
using krv::launcher::SteamShortcut;
using krv::test::read_file;
using krv::test::TempDir;
using krv::test::vdf_file;
using krv::test::vdf_int;
using krv::test::vdf_map;
using krv::test::vdf_raw;
using krv::test::vdf_string;
using krv::test::write_file;

const SteamShortcut kShortcut{"Krvworks", "\"/opt/krv/gatehouse\"", "\"/opt/krv\"", "", ""};

// The children of a new entry, with the given id and program fields.
std::vector<std::string> entry_fields(std::uint32_t id, const SteamShortcut& s, const std::string& icon) {
  // clang-format off
  return {vdf_int("appid", id),          vdf_string("AppName", s.app_name),   vdf_string("Exe", s.exe),
          vdf_string("StartDir", s.start_dir), vdf_string("icon", icon),      vdf_string("ShortcutPath", ""),
          vdf_string("LaunchOptions", s.launch_options), vdf_int("IsHidden", 0), vdf_int("AllowDesktopConfig", 1),
          vdf_int("AllowOverlay", 1),    vdf_int("OpenVR", 0),                vdf_int("Devkit", 0),
          vdf_string("DevkitGameID", ""), vdf_int("DevkitOverrideAppID", 0),  vdf_int("LastPlayTime", 0),
          vdf_string("FlatpakAppID", s.flatpak_app_id), vdf_map("tags", {})};
  // clang-format on
}

std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<none>";
}

TEST(SteamAppId, IsTheCrcOfExeAndNameWithTheTopBitSet) {
  EXPECT_EQ(krv::launcher::crc32("abc"), 0x352441C2u);
  EXPECT_EQ(krv::launcher::steam_app_id({"bc", "a", "", "", ""}), 0xB52441C2u);
  EXPECT_EQ(krv::launcher::steam_app_id({"bc", "a", "", "", ""}), 3039052226u);
}

TEST(FlatpakAppId, FollowsTheIdGrammar) {
  struct Case {
    const char* id;
    bool ok;
  };
  // clang-format off
  const Case kCases[] = {
      {"org.krvworks.Gatehouse", true}, {"io.github.some_one.Gate-house", true}, {"a.b.c", true},
      {"a.b", false},  {"", false},  {"a..b.c", false},  {".a.b.c", false},  {"a.b.c.", false},
      {"a.1b.c", false}, {"a.b.c d", false}, {"a.b.c;rm -rf ~", false}, {"a.b.\"c\"", false},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(krv::launcher::is_flatpak_app_id(c.id), c.ok);
  }
  EXPECT_TRUE(krv::launcher::is_flatpak_app_id("a.b." + std::string(251, 'c')));
  EXPECT_FALSE(krv::launcher::is_flatpak_app_id("a.b." + std::string(252, 'c')));
}

TEST(SteamAccounts, DigitFoldersOfEachSteamRootOnce) {
  TempDir dir;
  const fs::path home = dir / "home";
  const fs::path native = home / ".local/share/Steam/userdata";
  for (const char* name : {"0", "00", "12345", "12a", "abc"}) fs::create_directories(native / name / "config");
  fs::create_directories(native / "777");  // no config folder
  fs::create_directories(home / ".steam");
  fs::create_directory_symlink(home / ".local/share/Steam", home / ".steam/steam");
  const fs::path flatpak = home / ".var/app/com.valvesoftware.Steam/data/Steam/userdata/42/config";
  fs::create_directories(flatpak);
  const auto accounts = krv::launcher::find_steam_config_dirs(home);
  EXPECT_EQ(accounts.config_dirs, (std::vector<fs::path>{native / "00/config", native / "12345/config", flatpak}));
  EXPECT_TRUE(accounts.errors.empty());
  EXPECT_TRUE(krv::launcher::find_steam_config_dirs(dir / "nobody").config_dirs.empty());
}

TEST(UpdateSteamShortcuts, AFirstEntryInANewFile) {
  TempDir dir;
  const fs::path config = dir / "config";
  fs::create_directories(config);
  const std::uint32_t id = krv::launcher::update_steam_shortcuts(config, kShortcut);
  EXPECT_EQ(id, krv::launcher::steam_app_id(kShortcut));
  EXPECT_GE(id, 0x80000000u);
  const std::string icon = (config / "grid" / (std::to_string(id) + "_icon.png")).string();
  const std::string file = read_file(config / "shortcuts.vdf");
  EXPECT_EQ(file, vdf_file({vdf_map("shortcuts", {vdf_map("0", entry_fields(id, kShortcut, icon))})}));
  EXPECT_TRUE(file.ends_with("\x08\x08\x08\x08"));
  EXPECT_FALSE(fs::exists(config / "shortcuts.vdf.krv-backup"));
}

TEST(UpdateSteamShortcuts, ChangesOnlyTheLaunchersProgramFields) {
  TempDir dir;
  const fs::path config = dir / "config";
  const std::string other =
      vdf_map("0", {vdf_int("appid", 1234), vdf_string("AppName", "Other"), vdf_string("Exe", "\"/usr/bin/other\""),
                    vdf_raw(3, "color", "rgba"), vdf_raw(7, "big", "12345678"), vdf_string("Mystery", "keep"),
                    vdf_map("tags", {vdf_string("0", "Favorites")})});
  auto launcher = [](const std::string& exe, const std::string& start, const std::string& icon) {
    return vdf_map("3", {vdf_int("AppID", 0x9234abcd), vdf_string("appname", "My Krv"), vdf_string("exe", exe),
                         vdf_string("StartDir", start), vdf_string("icon", icon), vdf_string("ShortcutPath", ""),
                         vdf_string("LaunchOptions", ""), vdf_int("IsHidden", 1), vdf_string("Extra", "mine"),
                         vdf_raw(7, "LastPlayTime", "\x01\x02\x03\x04\x05\x06\x07\x08"), vdf_string("FlatpakAppID", ""),
                         vdf_map("tags", {vdf_string("0", "RPG")})});
  };
  const std::string original =
      vdf_file({vdf_map("shortcuts", {other, launcher("\"/opt/krv/gatehouse\"", "\"/old\"", "old.png")})});
  write_file(config / "shortcuts.vdf", original);
  fs::permissions(config / "shortcuts.vdf", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);

  const std::uint32_t first = krv::launcher::update_steam_shortcuts(config, kShortcut);
  const std::uint32_t second = krv::launcher::update_steam_shortcuts(config, kShortcut);
  EXPECT_EQ(first, 0x9234abcdu);  // a present id stays
  EXPECT_EQ(second, first);
  const std::string icon = (config / "grid" / (std::to_string(first) + "_icon.png")).string();
  EXPECT_EQ(read_file(config / "shortcuts.vdf"),
            vdf_file({vdf_map("shortcuts", {other, launcher("\"/opt/krv/gatehouse\"", "\"/opt/krv\"", icon)})}));
  EXPECT_EQ(read_file(config / "shortcuts.vdf.krv-backup"), original);
  EXPECT_EQ(fs::status(config / "shortcuts.vdf").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(UpsertShortcut, ChoosesOrAddsTheLaunchersEntry) {
  const SteamShortcut flatpak{"Krvworks", "\"/usr/bin/flatpak\"", "\"/usr/bin/\"", "run org.krv.Gate", "org.krv.Gate"};
  struct Case {
    const char* name;
    SteamShortcut shortcut;
    std::vector<std::string> entries;
    std::string chosen_key;
    std::uint32_t appid;  // 0: the computed id
  };
  // clang-format off
  const Case kCases[] = {
      {"none of 0, 1, 5 is ours", kShortcut,
       {vdf_map("0", {vdf_string("Exe", "a")}), vdf_map("1", {}), vdf_map("5", {vdf_string("AppName", "x")})}, "6", 0},
      {"leading numbers as the C library reads them", kShortcut,
       {vdf_map(" 7x", {}), vdf_map("-9", {}), vdf_map("abc", {})}, "8", 0},
      {"same Exe", kShortcut, {vdf_map("0", {}), vdf_map("2", {vdf_string("Exe", kShortcut.exe), vdf_int("appid", 5)})},
       "2", 5},
      {"same AppName", kShortcut, {vdf_map("4", {vdf_string("AppName", "Krvworks"), vdf_int("appid", 0)})}, "4", 0},
      {"appid stored as a string", kShortcut,
       {vdf_map("0", {vdf_string("Exe", kShortcut.exe), vdf_string("appid", "123")})}, "0", 0},
      {"Flatpak: the id in the launch options", flatpak,
       {vdf_map("0", {vdf_string("Exe", "\"/usr/bin/flatpak\""), vdf_string("LaunchOptions", "run org.other.App"),
                      vdf_string("AppName", "Other")}),
        vdf_map("1", {vdf_string("LaunchOptions", "--x run org.krv.Gate"), vdf_string("AppName", "Renamed"),
                      vdf_int("appid", 77)})},
       "1", 77},
      {"Flatpak: another app with the same Exe is not ours", flatpak,
       {vdf_map("0", {vdf_string("Exe", "\"/usr/bin/flatpak\""), vdf_string("LaunchOptions", "run org.other.App")})},
       "1", 0},
      {"a string entry is never chosen", kShortcut, {vdf_string("0", "Krvworks")}, "1", 0},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::size_t pos = 0;
    auto top = krv::launcher::parse_binary_vdf(vdf_file({vdf_map("shortcuts", c.entries)}), pos, true);
    const krv::launcher::VdfNode* entry = krv::launcher::upsert_shortcut(top, c.shortcut);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->key, c.chosen_key);
    const auto* appid = krv::launcher::VdfNode::intChild(entry->children, "appid");
    ASSERT_NE(appid, nullptr);
    EXPECT_EQ(appid->intValue(), c.appid ? c.appid : krv::launcher::steam_app_id(c.shortcut));
    EXPECT_EQ(krv::launcher::VdfNode::child(entry->children, "Exe")->value, c.shortcut.exe);
    EXPECT_EQ(krv::launcher::VdfNode::child(entry->children, "FlatpakAppID")->value, c.shortcut.flatpak_app_id);
  }
}

TEST(UpdateSteamShortcuts, LeavesTheAccountAloneOnErrors) {
  struct Case {
    const char* name;
    std::string file;
    SteamShortcut shortcut;
    std::string error;
  };
  // clang-format off
  const Case kCases[] = {
      {"cut off", vdf_file({}).substr(0, 0) + std::string("\x00shortcuts\x00\x00" "0\x00", 14), kShortcut,
       "shortcuts.vdf: truncated"},
      {"unknown type", std::string("\x09x\x00", 3), kShortcut, "shortcuts.vdf: unknown value type"},
      {"shortcuts is no map", vdf_file({vdf_string("shortcuts", "x")}), kShortcut,
       "shortcuts.vdf: \"shortcuts\" is not a map"},
      {"a quote in the program", vdf_file({}), SteamShortcut{"Krvworks", "\"/opt/a\"b/gatehouse\"", "\"/opt\"", "", ""},
       "the launcher's path holds a double quote: \"/opt/a\"b/gatehouse\""},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path config = dir / "config";
    write_file(config / "shortcuts.vdf", c.file);
    EXPECT_EQ(error_of([&] { krv::launcher::update_steam_shortcuts(config, c.shortcut); }), c.error);
    EXPECT_EQ(read_file(config / "shortcuts.vdf"), c.file);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(config)) ++entries;
    EXPECT_EQ(entries, 1u);
  }
}

TEST(UpdateSteamShortcuts, TheBackupTakesTheModeOfSteamsFile) {
  // A private shortcut file must not become readable to others through its copy.
  const fs::perms kModes[] = {
      fs::perms::owner_read | fs::perms::owner_write,
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
      fs::perms::owner_read};
  for (const fs::perms mode : kModes) {
    SCOPED_TRACE(static_cast<int>(mode));
    TempDir dir;
    const fs::path config = dir / "config";
    write_file(config / "shortcuts.vdf", vdf_file({vdf_map("shortcuts", {})}));
    fs::permissions(config / "shortcuts.vdf", mode, fs::perm_options::replace);
    krv::launcher::update_steam_shortcuts(config, kShortcut);
    EXPECT_EQ(fs::status(config / "shortcuts.vdf.krv-backup").permissions(), mode);
    EXPECT_EQ(fs::status(config / "shortcuts.vdf").permissions(), mode);
  }
}

TEST(UpdateSteamShortcuts, TheBackupTakesTheOwnerOfSteamsFileWhereItCan) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged writer can give a file away";
  TempDir dir;
  const fs::path config = dir / "config";
  write_file(config / "shortcuts.vdf", vdf_file({vdf_map("shortcuts", {})}));
  ASSERT_EQ(::chown((config / "shortcuts.vdf").c_str(), 4321, 8765), 0);
  krv::launcher::update_steam_shortcuts(config, kShortcut);
  for (const char* name : {"shortcuts.vdf", "shortcuts.vdf.krv-backup"}) {
    SCOPED_TRACE(name);
    struct stat st {};
    ASSERT_EQ(::stat((config / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
  }
}

TEST(UpdateSteamShortcuts, KeepsBytesAfterTheEndMarkAndSteamsFirstBackup) {
  TempDir dir;
  const fs::path config = dir / "config";
  const std::string original = vdf_file({vdf_map("shortcuts", {})}) + "tail";
  write_file(config / "shortcuts.vdf", original);
  write_file(config / "shortcuts.vdf.krv-backup", "the first run's copy");
  krv::launcher::update_steam_shortcuts(config, kShortcut);
  EXPECT_TRUE(read_file(config / "shortcuts.vdf").ends_with("\x08\x08\x08\x08tail"));
  EXPECT_EQ(read_file(config / "shortcuts.vdf.krv-backup"), "the first run's copy");
}

}  // namespace
