// Examining folders: editions, versions, archives, and the texts shown for them.
#include "common/install/examine.hpp"

#include <gtest/gtest.h>

#include "support/install_fixtures.hpp"
#include "support/pe_image.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using krv::install::examine_folder;
using krv::install::Install;
using krv::test::ClassicFolder;
using krv::test::FileVersion;
using krv::test::TempDir;
using krv::test::write_classic_folder;
using krv::test::write_file;

namespace {

const std::vector<std::string> kAllOptional = {"k7char.mpq",   "k7sfx.mpq",   "k7speech.mpq",
                                               "k7music.mpq",  "k7video.mpq", "k7xtalk.mpq",
                                               "k7xmusic.mpq", "k7xvideo.mpq"};

}  // namespace

TEST(ExamineFolder, VerdictsLabelsAndRanksOfEachKindOfFolder) {
  struct Case {
    const char* name;
    ClassicFolder spec;
    bool remaster;
    int version_status;
    std::string version;
    std::string label;
    std::string verdict;
    int rank;
  };
  const Case kCases[] = {
      {"1.14d patched",
       {krv::test::kGameVersion114d, true, true},
       false,
       0,
       "1.14.3.71",
       "Korvan II: Ashmire 1.14d",
       "",
       0},
      {"1.14d no patch",
       {krv::test::kGameVersion114d, true, false},
       false,
       0,
       "1.14.3.71",
       "Korvan II: Ashmire 1.14d",
       "1.14d Game.exe but no patch_k7.mpq: add ASHPatch_114d.exe",
       0},
      {"other 1.14 build",
       {FileVersion{1, 14, 2, 0}, true, true},
       false,
       1,
       "1.14.2.0",
       "Korvan II: Ashmire 1.14.2.0",
       "version 1.14.2.0, not 1.14d: add ASHPatch_114d.exe",
       1},
      {"older 1.12",
       {FileVersion{1, 12, 0, 0}, true, false},
       false,
       2,
       "1.12.0.0",
       "Korvan II: Ashmire 1.12.0.0",
       "version 1.12.0.0, not 1.14d: add ASHPatch_114d.exe",
       1},
      {"older 1.0",
       {FileVersion{1, 0, 0, 0}, true, true},
       false,
       2,
       "1.0.0.0",
       "Korvan II: Ashmire 1.0.0.0",
       "version 1.0.0.0, not 1.14d: add ASHPatch_114d.exe",
       1},
      {"major 2",
       {FileVersion{2, 0, 0, 0}, true, false},
       false,
       3,
       "2.0.0.0",
       "Korvan II: Ashmire 2.0.0.0",
       "version unknown, no patch_k7.mpq: add ASHPatch_114d.exe",
       1},
      {"minor above 14",
       {FileVersion{1, 15, 0, 0}, true, true},
       false,
       3,
       "1.15.0.0",
       "Korvan II: Ashmire 1.15.0.0",
       "",
       1},
      {"no Game.exe, patch", {std::nullopt, true, true}, false, 3, "", "Korvan II: Ashmire", "", 1},
      {"no Game.exe, no patch",
       {std::nullopt, true, false},
       false,
       3,
       "",
       "Korvan II: Ashmire",
       "version unknown, no patch_k7.mpq: add ASHPatch_114d.exe",
       1},
      {"client library only",
       {std::nullopt, true, false, true, true},
       false,
       2,
       "",
       "Korvan II: Ashmire",
       "version , not 1.14d: add ASHPatch_114d.exe",
       1},
      {"no expansion",
       {krv::test::kGameVersion114d, false, true},
       false,
       0,
       "1.14.3.71",
       "Korvan II 1.14d",
       "Ashmire needed (no k7exp.mpq)",
       2},
      {"no expansion, old",
       {FileVersion{1, 12, 0, 0}, false, true},
       false,
       2,
       "1.12.0.0",
       "Korvan II 1.12.0.0",
       "Ashmire needed (no k7exp.mpq)",
       2},
      {"remaster",
       {},
       true,
       3,
       "",
       "Korvan II: Umbercall",
       "Korvan II: Umbercall stores its data differently; krv needs classic Korvan II",
       3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const fs::path dir = tmp / "game";
    if (c.remaster) {
      write_file(dir / "K7U.exe", "MZ");
    } else {
      write_classic_folder(dir, c.spec);
    }
    const std::optional<Install> got = examine_folder(dir, "test source", {});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->kind, c.remaster ? 1 : 0);
    EXPECT_EQ(got->version_status, c.version_status);
    EXPECT_EQ(got->version, c.version);
    EXPECT_EQ(got->source, "test source");
    EXPECT_EQ(krv::install::edition_label(*got), c.label);
    EXPECT_EQ(krv::install::verdict_text(*got), c.verdict);
    EXPECT_EQ(krv::install::install_rank(*got), c.rank);
  }
}

TEST(ExamineFolder, RemasterTestComesFirstAndNeedsDataFolderForBuildInfo) {
  TempDir tmp;
  // "K7U.exe" alone, with no main archive, is the remaster; nothing else is filled in.
  write_file(tmp / "a" / "k7u.EXE", "MZ");
  auto a = examine_folder(tmp / "a", "s", {});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kind, 1);
  EXPECT_TRUE(a->missing.empty());
  EXPECT_TRUE(a->game_exe.empty());

  write_file(tmp / "b" / ".build.info", "x");
  fs::create_directories(tmp / "b" / "Data" / "data");
  auto b = examine_folder(tmp / "b", "s", {});
  ASSERT_TRUE(b);
  EXPECT_EQ(b->kind, 1);

  // ".build.info" without "Data/data" is looked at as a classic folder.
  write_classic_folder(tmp / "c", {krv::test::kGameVersion114d});
  write_file(tmp / "c" / ".build.info", "x");
  auto c = examine_folder(tmp / "c", "s", {});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, 0);
  write_file(tmp / "d" / ".build.info", "x");
  EXPECT_FALSE(examine_folder(tmp / "d", "s", {}));
}

TEST(ExamineFolder, MainArchiveMustBeAnMpq) {
  TempDir tmp;
  EXPECT_FALSE(examine_folder(tmp / "missing", "s", {}));
  fs::create_directories(tmp / "empty");
  EXPECT_FALSE(examine_folder(tmp / "empty", "s", {}));
  write_file(tmp / "bad" / "k7data.mpq", "PK\x03\x04 not an archive");
  EXPECT_FALSE(examine_folder(tmp / "bad", "s", {}));
  write_file(tmp / "short" / "k7data.mpq", "MPQ");
  EXPECT_FALSE(examine_folder(tmp / "short", "s", {}));
  fs::create_directories(tmp / "dir" / "k7data.mpq");
  EXPECT_FALSE(examine_folder(tmp / "dir", "s", {}));
  write_file(tmp / "user" / "k7data.mpq", std::string("MPQ\x1B", 4));
  EXPECT_TRUE(examine_folder(tmp / "user", "s", {}));
}

TEST(ExamineFolder, UpperCaseNamesAreFoundAndMissingArchivesListed) {
  TempDir tmp;
  ClassicFolder spec{krv::test::kGameVersion114d};
  spec.upper_case = true;
  write_classic_folder(tmp / "g", spec);
  auto got = examine_folder(tmp / "g", "s", {});
  ASSERT_TRUE(got);
  EXPECT_EQ(got->version_status, 0);
  EXPECT_TRUE(got->has_expansion);
  EXPECT_EQ(got->patch_mpq, tmp / "g" / "PATCH_K7.MPQ");
  EXPECT_EQ(got->game_exe, tmp / "g" / "GAME.EXE");
  EXPECT_TRUE(got->missing.empty());

  ClassicFolder bare{krv::test::kGameVersion114d};
  bare.optional_archives = false;
  write_classic_folder(tmp / "bare", bare);
  EXPECT_EQ(examine_folder(tmp / "bare", "s", {})->missing, kAllOptional);
  // Without the expansion its own archives are never listed.
  bare.expansion = false;
  write_classic_folder(tmp / "bare_noexp", bare);
  EXPECT_EQ(examine_folder(tmp / "bare_noexp", "s", {})->missing,
            std::vector<std::string>(kAllOptional.begin(), kAllOptional.begin() + 5));
}

TEST(ExamineFolder, GameExeAndPatchSearchOrder) {
  TempDir tmp;
  const fs::path dir = tmp / "game";
  write_classic_folder(dir, {FileVersion{1, 12, 0, 0}, true, false});
  write_file(dir / "bin" / "Game.exe", krv::test::game_exe_bytes(FileVersion{1, 13, 0, 0}));
  // The folder's own "Game.exe" comes before the one in "bin".
  EXPECT_EQ(examine_folder(dir, "s", {})->version, "1.12.0.0");

  fs::remove(dir / "Game.exe");
  auto from_bin = examine_folder(dir, "s", {});
  EXPECT_EQ(from_bin->version, "1.13.0.0");
  EXPECT_EQ(from_bin->game_exe, dir / "bin" / "Game.exe");

  // The VirtualStore copy wins over both, and its patch archive too.
  const fs::path store = tmp / "store";
  write_file(store / "game.exe", krv::test::game_exe_bytes(krv::test::kGameVersion114d));
  write_file(store / "Patch_K7.mpq", krv::test::mpq_stub_bytes());
  auto stored = examine_folder(dir, "s", store);
  EXPECT_EQ(stored->version_status, 0);
  EXPECT_EQ(stored->patch_mpq, store / "Patch_K7.mpq");
  EXPECT_EQ(krv::install::verdict_text(*stored), "");
  // A VirtualStore folder that lacks the files falls back to the folder.
  fs::create_directories(tmp / "empty_store");
  EXPECT_EQ(examine_folder(dir, "s", tmp / "empty_store")->version, "1.13.0.0");
}

TEST(ReadGameVersion, ReadsFixedFileInfoAndRejectsOtherFiles) {
  TempDir tmp;
  auto v = krv::install::read_game_version(
      write_file(tmp / "a.exe", krv::test::game_exe_bytes(krv::test::kGameVersion114d)));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major, 1);
  EXPECT_EQ(v->minor, 14);
  EXPECT_EQ(v->build, 3);
  EXPECT_EQ(v->revision, 71);
  auto big = krv::install::read_game_version(
      write_file(tmp / "b.exe", krv::test::game_exe_bytes({65535, 1, 2, 65534})));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->major, 65535);
  EXPECT_EQ(big->revision, 65534);

  EXPECT_FALSE(krv::install::read_game_version(tmp / "missing.exe"));
  // Signature at a position that is not a multiple of 4, a signature without the structure
  // version, a file under 64 bytes, and a file that is not a program.
  std::string misaligned = "MZ" + std::string(62, '\0') +
                           std::string("\0\xBD\x04\xEF\xFE\0\0\1\0", 9) + std::string(16, '\1');
  std::string no_struct = "MZ" + std::string(62, '\0') +
                          std::string("\xBD\x04\xEF\xFE\0\0\2\0", 8) + std::string(16, '\1');
  std::string at_end =
      "MZ" + std::string(62, '\0') + std::string("\xBD\x04\xEF\xFE\0\0\1\0", 8) + "\1\0\1";
  std::string tiny =
      std::string("MZ") + std::string("\xBD\x04\xEF\xFE\0\0\1\0", 8) + std::string(16, '\1');
  std::vector<std::uint8_t> not_mz = krv::test::game_exe_bytes(krv::test::kGameVersion114d);
  not_mz[0] = 'Z';
  for (const std::string& bytes :
       {misaligned, no_struct, at_end, tiny, std::string(not_mz.begin(), not_mz.end())}) {
    EXPECT_FALSE(krv::install::parse_game_version(bytes));
  }
  // The last offset whose 16 bytes fit is still looked at.
  std::string last = "MZ" + std::string(62, '\0') + std::string("\xBD\x04\xEF\xFE\0\0\1\0", 8) +
                     std::string("\x0E\0\x01\0\x47\0\x03\0", 8);
  auto got = krv::install::parse_game_version(last);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->minor, 14);
  EXPECT_EQ(got->major, 1);
}

TEST(InstallTexts, UnexpectedVersionStatusGivesEmptyVerdict) {
  Install install;
  install.has_expansion = true;
  install.version_status = 7;
  install.version = "9.9.9.9";
  EXPECT_EQ(krv::install::verdict_text(install), "");
  EXPECT_EQ(krv::install::edition_label(install), "Korvan II: Ashmire 9.9.9.9");
}
