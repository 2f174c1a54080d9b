// Install copy: naming, scanning images and folders, skipping, and honest failures.
#include "install_copy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "launcher_fixture.hpp"
#include "support/install_fixtures.hpp"
#include "support/iso_builder.hpp"
#include "support/mpq_writer.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using krv::launcher::CopyOutcome;
using krv::launcher::test::qpath;
using krv::test::build_iso;
using krv::test::IsoSpec;
using krv::test::read_file;
using krv::test::TempDir;
using krv::test::write_file;

TEST(InstallNameFor, NamesArchivesAndProgramFiles) {
  struct Case {
    const char* in;
    const char* out;
  };
  // clang-format off
  const Case kCases[] = {
      {"K7data.mpq", "k7data.mpq"}, {"k7DATA.MPQ", "k7data.mpq"}, {"K7DATA.MPQ", "k7data.mpq"},
      {"K7.MPQ", "k7.mpq"},         {"K7MPQ", ""},                {"k7data.mpq.bak", ""},
      {"data.mpq", ""},             {"xK7data.mpq", ""},          {"Game.exe", "bin/game.exe"},
      {"K7Client.dll", "bin/k7client.dll"}, {"other.dll", ""},    {"K7\x01.MPQ", ""},
      {"", ""},
      {"patch_k7.mpq", "patch_k7.mpq"},   {"PATCH_K7.MPQ", "patch_k7.mpq"},
      {"Patch_K7.mpq", "patch_k7.mpq"},   {"patch_k7.mpq.bak", ""},
      {"patch_k7mpq", ""},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(krv::launcher::install_name_for(c.in), c.out);
  }
}

TEST(IsIsoPath, LooksAtTheSuffixOnly) {
  EXPECT_TRUE(krv::launcher::is_iso_path("/d/Disc1.iso"));
  EXPECT_TRUE(krv::launcher::is_iso_path("/d/DISC1.IsO"));
  EXPECT_FALSE(krv::launcher::is_iso_path("/d/disc.iso.zip"));
  EXPECT_FALSE(krv::launcher::is_iso_path("/d.iso/disc"));
  EXPECT_FALSE(krv::launcher::is_iso_path("/d/iso"));
}

// The names in a folder, sorted.
std::vector<std::string> entries_of(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct CopyRun {
  CopyOutcome outcome;
  std::vector<std::pair<int, std::string>> lines;
};

CopyRun run_copy(const QStringList& sources, const fs::path& dest, bool stop_first = false) {
  CopyRun run;
  std::atomic<bool> stop{stop_first};
  run.outcome = krv::launcher::run_install_copy(sources, qpath(dest), stop, [&](int percent, const QString& line) {
    run.lines.emplace_back(percent, line.toStdString());
  });
  return run;
}

// Two sources: a CD image with Joliet names and a folder with an archive, a program file and
// a copy of an archive the image already gave. The archives are empty ones with bytes after them.
class InstallCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    IsoSpec spec{{{"K7data.mpq", data_}, {"Sub/K7char.MPQ", char_}, {"readme.txt", "no"}}};
    image_ = qpath(krv::test::write_file(dir_ / "disc1.iso", build_iso(spec).bytes));
    write_file(dir_ / "folder" / "K7EXP.MPQ", exp_);
    write_file(dir_ / "folder" / "deep" / "Game.exe", "MZprogram");
    write_file(dir_ / "folder" / "k7data.mpq", "other copy");
    folder_ = qpath(dir_ / "folder");
  }
  TempDir dir_;
  const std::string stub_ = krv::test::mpq_stub_bytes();
  const std::string data_ = stub_ + std::string(30000 - stub_.size(), 'd');
  const std::string char_ = stub_ + "char";
  const std::string exp_ = stub_ + "expansion";
  QString image_;
  QString folder_;
};

TEST_F(InstallCopy, CopiesFromImagesAndFoldersThenSkipsOnRerun) {
  const fs::path dest = dir_ / "dest";
  const CopyRun first = run_copy({image_, folder_}, dest);
  EXPECT_EQ(first.outcome.copied, 4u);
  EXPECT_EQ(first.outcome.failed, 0u);
  EXPECT_EQ(read_file(dest / "k7data.mpq"), data_);  // the earlier source wins
  EXPECT_EQ(read_file(dest / "k7char.mpq"), char_);
  EXPECT_EQ(read_file(dest / "k7exp.mpq"), exp_);
  EXPECT_EQ(read_file(dest / "bin" / "game.exe"), "MZprogram");
  EXPECT_FALSE(fs::exists(dest / "readme.txt"));
  // Each file's line, and the bar after each of its pieces when the shown value changes.
  ASSERT_EQ(first.lines.size(), 7u);
  EXPECT_EQ(first.lines[0], std::make_pair(0, std::string("copy k7data.mpq  (0 / 0 MB)")));
  EXPECT_EQ(first.lines[1], std::make_pair(99, std::string("copy k7data.mpq  (0 / 0 MB)")));
  EXPECT_EQ(first.lines[2], std::make_pair(99, std::string("copy k7char.mpq  (0 / 0 MB)")));
  EXPECT_EQ(first.lines.back(), std::make_pair(100, std::string("Done. Copied 4, skipped 0 (already installed).")));

  const CopyRun second = run_copy({image_, folder_}, dest);
  ASSERT_EQ(second.lines.size(), 5u);
  EXPECT_EQ(second.lines[0].second, "skip k7data.mpq (already installed)");
  EXPECT_EQ(second.lines.back(), std::make_pair(100, std::string("Done. Copied 0, skipped 4 (already installed).")));
}

TEST_F(InstallCopy, ComparesTargetSizesOnly) {
  const fs::path dest = dir_ / "dest";
  write_file(dest / "k7exp.mpq", stub_ + "EXPANSION");  // same size, other content: kept
  write_file(dest / "bin" / "game.exe", "old");         // other size: replaced
  const CopyRun run = run_copy({folder_}, dest);
  EXPECT_EQ(read_file(dest / "k7exp.mpq"), stub_ + "EXPANSION");
  EXPECT_EQ(read_file(dest / "bin" / "game.exe"), "MZprogram");
  EXPECT_EQ(run.outcome.skipped, 1u);
  EXPECT_EQ(run.outcome.copied, 2u);
}

// An archive of the right size that would not open is copied again; a sound one is kept.
TEST(InstallCopyArchives, ReplacesAnArchiveOfTheRightSizeThatWouldNotOpen) {
  using krv::test::MpqHeaderField;
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;  // null: left sound
    std::uint64_t copied;
  };
  const Case kCases[] = {
      {"hash table past the end",
       [](const fs::path& f) { krv::test::patch_mpq_header(f, MpqHeaderField::kHashTablePos, 0x00FFFFF0); }, 1},
      {"tables zeroed", [](const fs::path& f) { krv::test::overwrite_mpq_tables(f, krv::test::TableFill::kZeros); }, 1},
      {"not an archive", [](const fs::path& f) { write_file(f, std::string(fs::file_size(f), 'z')); }, 1},
      {"sound", nullptr, 0},
  };
  TempDir dir;
  const fs::path source = dir / "source" / "k7char.mpq";
  krv::test::write_mpq(source, {{"data\\one.txt", krv::test::to_bytes(std::string(9000, 'o'))},
                                {"data\\two.txt", krv::test::to_bytes("two")}});
  const std::string wanted = read_file(source);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir / "dest" / "k7char.mpq";
    write_file(target, wanted);
    if (c.damage) c.damage(target);
    ASSERT_EQ(fs::file_size(target), wanted.size());
    const CopyRun run = run_copy({qpath(dir / "source")}, dir / "dest");
    EXPECT_EQ(run.outcome.copied, c.copied);
    EXPECT_EQ(run.outcome.skipped, 1 - c.copied);
    EXPECT_EQ(read_file(target), wanted);
  }
}

TEST(InstallCopyJob, ShowsWholeMegabytesRoundedDown) {
  TempDir dir;
  write_file(dir / "src" / "K7A.MPQ", std::string(1048576, 'a'));
  write_file(dir / "src" / "K7B.MPQ", std::string(524288, 'b'));
  const CopyRun run = run_copy({qpath(dir / "src")}, dir / "dest");
  std::vector<std::string> copy_lines;
  for (const auto& [percent, line] : run.lines) {
    if (line.starts_with("copy ")) copy_lines.push_back(std::to_string(percent) + " " + line);
  }
  ASSERT_GE(copy_lines.size(), 2u);
  // The folder lists its files in the file system's order; either may come first.
  for (const auto& line : copy_lines) EXPECT_TRUE(line.ends_with("/ 1 MB)")) << line;
  EXPECT_TRUE(copy_lines.front().starts_with("0 copy ")) << copy_lines.front();
  EXPECT_TRUE(copy_lines.front().ends_with("(0 / 1 MB)")) << copy_lines.front();
  EXPECT_TRUE(copy_lines.back().starts_with("100 copy ")) << copy_lines.back();
  EXPECT_TRUE(copy_lines.back().ends_with("(1 / 1 MB)")) << copy_lines.back();
}

TEST(InstallCopyJob, ReportsSourcesWithoutGameFiles) {
  TempDir dir;
  fs::create_directories(dir / "folder.iso");
  write_file(dir / "folder.iso" / "K7DATA.MPQ", "x");  // a folder named like an image is read as one
  write_file(dir / "notiso.bin", "not an image");
  const CopyRun run =
      run_copy({qpath(dir / "folder.iso"), qpath(dir / "notiso.bin"), qpath(dir / "missing")}, dir / "dest");
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0], std::make_pair(0, std::string("No K7*.MPQ files found in the selected sources.")));
  EXPECT_TRUE(fs::is_directory(dir / "dest"));
}

TEST(InstallCopyJob, JoinsTheExtentsOfAFileRecordedInSeveral) {
  TempDir dir;
  std::string data;
  for (int i = 0; i < 5000; ++i) data += static_cast<char>('a' + i % 26);
  krv::test::IsoFile split{"K7DATA.MPQ", data};
  split.extent_bytes = 2048;  // three records: 2048, 2048 and 904 bytes
  const QString iso = qpath(write_file(dir / "split.iso", build_iso(IsoSpec{{{"K7EXP.MPQ", "e"}, split}}).bytes));
  const CopyRun run = run_copy({iso}, dir / "dest");
  EXPECT_EQ(run.outcome.copied, 2u);
  EXPECT_EQ(run.outcome.failed, 0u);
  EXPECT_EQ(read_file(dir / "dest" / "k7data.mpq"), data);
  EXPECT_EQ(read_file(dir / "dest" / "k7exp.mpq"), "e");
}

TEST(InstallCopyJob, CountsFailedCopiesAndLeavesNoPartialFile) {
  TempDir dir;
  auto image = build_iso(IsoSpec{{{"K7EXP.MPQ", "e"}, {"K7DATA.MPQ", std::string(5000, 'x')}}});
  // Cut the image inside the last archive's data (904 bytes in its last sector): a short read.
  image.bytes.resize(image.bytes.size() - 1500);
  const QString iso = qpath(write_file(dir / "cut.iso", image.bytes));
  fs::create_directories(dir / "dest" / "k7exp.mpq");  // a folder in the way: a write failure

  const CopyRun run = run_copy({iso}, dir / "dest");
  EXPECT_EQ(run.outcome.copied, 0u);
  EXPECT_EQ(run.outcome.failed, 2u);
  EXPECT_EQ(entries_of(dir / "dest"), std::vector<std::string>{"k7exp.mpq"});  // no temporary left
  std::vector<std::string> lines;
  for (const auto& l : run.lines) lines.push_back(l.second);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "copy k7exp.mpq  (0 / 0 MB)", "could not copy k7exp.mpq: Is a directory",
                       "copy k7data.mpq  (0 / 0 MB)", "could not copy k7data.mpq: short read from the image",
                       "Done. Copied 0, skipped 0 (already installed), failed 2:\nk7exp.mpq: Is a directory\n"
                       "k7data.mpq: short read from the image"}));
}

TEST(InstallCopyJob, NamesEachFailedFileWithTheSystemsReason) {
  TempDir dir;
  write_file(dir / "src" / "K7DATA.MPQ", "data");
  write_file(dir / "src" / "Game.exe", "MZ");
  write_file(dir / "dest" / "bin", "a plain file where the folder goes");
  const CopyRun run = run_copy({qpath(dir / "src")}, dir / "dest");
  EXPECT_EQ(run.outcome.copied, 1u);
  EXPECT_EQ(run.outcome.failed, 1u);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back().second,
            "Done. Copied 1, skipped 0 (already installed), failed 1:\nbin/game.exe: Not a directory");
  EXPECT_EQ(read_file(dir / "dest" / "bin"), "a plain file where the folder goes");
}

TEST(InstallCopyJob, MovesTheBarWithEachPieceOfALargeFile) {
  TempDir dir;
  write_file(dir / "src" / "K7BIG.MPQ", std::string(24u << 20, 'b'));
  const CopyRun run = run_copy({qpath(dir / "src")}, dir / "dest");
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), std::make_pair(100, std::string("Done. Copied 1, skipped 0 (already installed).")));
  std::set<int> percents;
  for (std::size_t i = 0; i + 1 < run.lines.size(); ++i) {
    SCOPED_TRACE(run.lines[i].second);
    EXPECT_TRUE(run.lines[i].second.starts_with("copy k7big.mpq  ("));
    percents.insert(run.lines[i].first);
    // Nothing is posted twice in a row.
    if (i > 0) {
      EXPECT_NE(run.lines[i], run.lines[i - 1]);
    }
  }
  EXPECT_GE(percents.size(), 6u);
  EXPECT_EQ(run.lines[run.lines.size() - 2].second, "copy k7big.mpq  (24 / 24 MB)");
}

TEST(InstallCopyJob, StopsOnRequestWithoutReporting) {
  TempDir dir;
  write_file(dir / "src" / "K7A.MPQ", "a");
  const CopyRun run = run_copy({qpath(dir / "src")}, dir / "dest", true);
  EXPECT_TRUE(run.outcome.stopped);
  EXPECT_TRUE(run.lines.empty());
  EXPECT_FALSE(fs::exists(dir / "dest" / "k7a.mpq"));

  krv::launcher::InstallFile file;
  file.destination_name = "k7a.mpq";
  file.size = 1;
  file.source_path = dir / "src" / "K7A.MPQ";
  std::atomic<bool> stop{true};
  EXPECT_EQ(krv::launcher::copy_install_file(file, dir / "t" / "k7a.mpq", stop), "stopped");
  EXPECT_TRUE(entries_of(dir / "t").empty());
}

TEST(CopyPercent, DividesWithoutOverflow) {
  EXPECT_EQ(krv::launcher::copy_percent(0, 0), 0);
  EXPECT_EQ(krv::launcher::copy_percent(1, 3), 33);
  EXPECT_EQ(krv::launcher::copy_percent(5, 5), 100);
  EXPECT_EQ(krv::launcher::copy_percent(krv::launcher::kUnknownSize, krv::launcher::kUnknownSize), 100);
}

}  // namespace
