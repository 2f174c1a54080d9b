// Verify files: the check of one archive, and whole runs from the window with their boxes.
#include "verify_archive.hpp"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "common/install/archives.hpp"
#include "launcher_fixture.hpp"
#include "main_window.hpp"
#include "support/install_fixtures.hpp"
#include "support/mpq_writer.hpp"
#include "support/sample_install.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using krv::launcher::MainWindow;
using krv::launcher::test::IsolatedUser;
using krv::launcher::test::qpath;
using krv::launcher::test::save_screenshot;
using krv::launcher::test::wait_until;
using krv::test::MpqChecks;
using krv::test::MpqEntry;
using krv::test::to_bytes;

const MpqChecks kAllChecks{true, true};

std::vector<MpqEntry> files_of(const std::vector<std::string>& names) {
  std::vector<MpqEntry> entries;
  for (const std::string& name : names) entries.push_back({name, to_bytes(std::string(9000, 'x') + name)});
  return entries;
}

TEST(VerifyArchive, JudgesEveryFileButTheArchivesOwn) {
  krv::test::TempDir dir;
  const fs::path mpq = dir / "k7data.mpq";
  krv::test::write_mpq(mpq, files_of({"data\\a.txt", "data\\b.wav", "data\\c.Wav", "data\\d.WAV", "data\\e.txt"}),
                       kAllChecks);
  std::vector<std::uint64_t> sizes;
  const auto sound = krv::launcher::verify_archive(mpq, [&](std::uint64_t n) {
    sizes.push_back(n);
    return true;
  });
  EXPECT_EQ(sound.count, 5u);  // "(listfile)" and "(attributes)" are not judged
  EXPECT_TRUE(sound.damaged.empty());
  EXPECT_EQ(sizes.size(), 5u);
  for (std::uint64_t n : sizes) EXPECT_GT(n, 0u);

  // A wrong CRC-32 alone: sound for ".wav" and ".WAV", damage for any other ending.
  for (const char* name : {"data\\a.txt", "data\\b.wav", "data\\c.Wav", "data\\d.WAV"}) {
    krv::test::set_mpq_attribute_crc(mpq, name, 0x12345678);
  }
  krv::test::damage_mpq_entry(mpq, "data\\e.txt");
  const auto checked = krv::launcher::verify_archive(mpq, {});
  EXPECT_EQ(checked.count, 5u);
  std::vector<std::string> damaged = checked.damaged;
  std::sort(damaged.begin(), damaged.end());
  EXPECT_EQ(damaged, (std::vector<std::string>{"data\\a.txt", "data\\c.Wav", "data\\e.txt"}));

  // A stop request ends the listing after the file that asked.
  const auto stopped = krv::launcher::verify_archive(mpq, [](std::uint64_t) { return false; });
  EXPECT_EQ(stopped.count, 1u);
}

TEST(VerifyArchive, SaysWhichArchiveWouldNotOpen) {
  krv::test::TempDir dir;
  const fs::path bad = krv::test::write_file(dir / "k7exp.mpq", std::string(4096, 'z'));
  try {
    krv::launcher::verify_archive(bad, {});
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "MPQ open failed: " + bad.string());
  }
}

// An archive whose header counts files that cannot be read is never "0 files OK"; an empty one is.
TEST(VerifyArchive, SaysAnArchiveWhoseFilesCannotBeRead) {
  krv::test::TempDir dir;
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool unreadable;
    std::uint64_t count;
  };
  const auto with_files = [](const fs::path& f) { krv::test::write_mpq(f, files_of({"x\\one.txt", "x\\two.txt"})); };
  const Case kCases[] = {
      {"two files", with_files, false, 2},
      {"tables zeroed",
       [&](const fs::path& f) {
         with_files(f);
         krv::test::overwrite_mpq_tables(f, krv::test::TableFill::kZeros);
       },
       true, 0},
      {"tables garbage",
       [&](const fs::path& f) {
         with_files(f);
         krv::test::overwrite_mpq_tables(f, krv::test::TableFill::kGarbage);
       },
       true, 0},
      // Its only entries are the archive's own listing and attributes.
      {"no file but its own", [](const fs::path& f) { krv::test::write_mpq(f, {}, kAllChecks); }, true, 0},
      {"no block entry", [](const fs::path& f) { krv::test::write_file(f, krv::test::mpq_stub_bytes()); }, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path mpq = dir / "k7data.mpq";
    fs::remove(mpq);
    c.make(mpq);
    const auto check = krv::launcher::verify_archive(mpq, {});
    EXPECT_EQ(check.unreadable, c.unreadable);
    EXPECT_EQ(check.count, c.count);
    EXPECT_TRUE(check.damaged.empty());
  }
}

// Only a regular file is opened, and never with a wait; what stands there instead is said.
TEST(VerifyArchive, OpensOnlyRegularFiles) {
  krv::test::TempDir dir;
  const fs::path fifo = krv::test::make_pipe(dir / "k7char.mpq");
  fs::create_directories(dir / "folder.mpq");
  struct Case {
    fs::path path;
    std::string reason;
  };
  const Case kCases[] = {
      {fifo, "not a regular file"},
      {dir / "folder.mpq", "not a regular file"},
      {dir / "gone.mpq", "No such file or directory"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path.string());
    try {
      krv::launcher::verify_archive(c.path, {});
      ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "MPQ open failed: " + c.path.string() + ": " + c.reason);
    }
  }
}

class VerifyFiles : public ::testing::Test {
 protected:
  fs::path data() const { return user_.root() / "data-folder"; }
  // The game program beside the launcher, so that the status can call an install ready.
  void add_game_program() {
    fs::create_directories(user_.root() / "launcher");
    krv::launcher::test::make_game_script(user_.root() / "launcher");
  }
  // The data folder anew as the sample installation, for the next case of a table.
  void fresh_sample() {
    fs::remove_all(data());
    krv::test::write_sample_install(data());
  }

  std::unique_ptr<MainWindow> open_window(const std::string& shots = "") {
    krv::launcher::LauncherHooks hooks = krv::launcher::test::quiet_hooks(user_);
    hooks.runBox = krv::launcher::test::record_boxes(boxes_, shots);
    hooks.verifyStep = [this](std::size_t index) {
      if (index != hold_at_) return;
      held_.store(true);
      for (int i = 0; i < 1000 && !release_.load(); ++i) QThread::msleep(10);
    };
    auto window = std::make_unique<MainWindow>(hooks);
    window->useFolder(qpath(data()));
    window->show();
    return window;
  }
  void run_to_end(MainWindow& window) {
    const std::size_t before = boxes_.size();
    window.verifyButton->click();
    ASSERT_TRUE(wait_until([&] { return boxes_.size() > before; }));
    EXPECT_TRUE(wait_until([&] { return window.findChild<QProgressDialog*>("verifyDialog") == nullptr; }));
  }

  IsolatedUser user_;
  std::vector<krv::launcher::test::RecordedBox> boxes_;
  std::size_t hold_at_ = 100;
  std::atomic<bool> held_{false};
  std::atomic<bool> release_{false};
};

TEST_F(VerifyFiles, AnIntactInstall) {
  std::string lines;
  for (std::string_view name : krv::install::kGameArchives) {
    krv::test::write_mpq(data() / std::string(name), files_of({"x\\one.txt", "x\\two.txt"}), kAllChecks);
    lines += std::string(name) + ": 2 files OK\n";
  }
  lines += "StormLib " + std::string(krv::launcher::archive_library_version());
  auto window = open_window("verify-intact");
  ASSERT_TRUE(window->verifyButton->isEnabled());
  run_to_end(*window);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Information);
  EXPECT_EQ(boxes_[0].text, "The game files are intact.");
  EXPECT_EQ(boxes_[0].informative, lines);
  EXPECT_EQ(boxes_[0].details, "");
}

TEST_F(VerifyFiles, TheSampleInstallIsIntactWithoutItsOptionalArchives) {
  // Only the required archives: sound, music and video are absent by choice, not damaged.
  krv::test::write_sample_install(data());
  const krv::test::SampleFiles sample = krv::test::sample_files();
  auto window = open_window("verify-required-only");
  run_to_end(*window);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Information);
  EXPECT_EQ(boxes_[0].text,
            "The game files are intact.\n\nNot installed (optional): k7sfx.mpq, k7speech.mpq, k7music.mpq, "
            "k7video.mpq, k7xtalk.mpq, k7xmusic.mpq, k7xvideo.mpq");
  std::string report;
  for (const char* name :
       {"k7sfx.mpq", "k7speech.mpq", "k7music.mpq", "k7video.mpq", "k7xtalk.mpq", "k7xmusic.mpq", "k7xvideo.mpq"}) {
    report += std::string(name) + ": not installed (optional)\n";
  }
  report += "k7data.mpq: " + std::to_string(sample.data.size()) + " files OK\n";
  report += "k7exp.mpq: " + std::to_string(sample.exp.size()) + " files OK\n";
  report += "k7char.mpq: " + std::to_string(sample.chr.size()) + " files OK\n";
  report += "patch_k7.mpq: " + std::to_string(sample.patch.size()) + " files OK\n";
  report += "StormLib " + std::string(krv::launcher::archive_library_version());
  EXPECT_EQ(boxes_[0].informative, report);  // the game's files first, the library last
  EXPECT_EQ(boxes_[0].details, "");

  // A required archive missing is a fault again.
  fs::remove(data() / "k7char.mpq");
  run_to_end(*window);
  ASSERT_EQ(boxes_.size(), 2u);
  const krv::launcher::test::RecordedBox& second = boxes_[1];
  EXPECT_EQ(second.icon, QMessageBox::Warning);
  EXPECT_TRUE(
      second.text.starts_with("Some game files are damaged or missing. Copy those MPQs again from the CDs or "
                              "installer.\n\nMissing: k7char.mpq\n"
                              "Not installed (optional): k7sfx.mpq, "))
      << second.text;
  EXPECT_TRUE(second.informative.starts_with("k7char.mpq: missing\nk7sfx.mpq: not installed (optional)\n"));
  EXPECT_EQ(second.details, "k7char.mpq");
}

// What the status line calls ready is what the game can load, and it names a missing archive as
// Verify does.
TEST_F(VerifyFiles, TheStatusAndVerifyNameTheSameMissingArchive) {
  struct Case {
    const char* name;
    const char* char_archive;  // k7char.mpq renamed to this; null: removed
    bool ready;
  };
  const Case kCases[] = {
      {"k7char.mpq removed", nullptr, false},
      {"k7char.mpq renamed aside", "k7char.mpq.old", false},
      {"k7char.mpq in capitals", "K7CHAR.MPQ", true},
  };
  add_game_program();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fresh_sample();
    if (c.char_archive) {
      fs::rename(data() / "k7char.mpq", data() / c.char_archive);
    } else {
      fs::remove(data() / "k7char.mpq");
    }
    boxes_.clear();
    const bool shots = std::string_view(c.name) == "k7char.mpq removed";
    auto window = open_window(shots ? "verify-missing-k7char" : "");
    const QString status = window->statusLabel->text();
    EXPECT_EQ(status.startsWith("✓ "), c.ready) << status.toStdString();
    // The install is usable, so Launch stays; the status warns of what krv will miss.
    EXPECT_TRUE(window->launchButton->isEnabled());
    EXPECT_EQ(
        window->statusLabel->styleSheet(),
        "color: " + krv::launcher::status_colour(!c.ready, window->palette().color(QPalette::Window)).name() + ";");
    if (!c.ready) {
      EXPECT_EQ(status,
                "⚠ Korvan II: Ashmire\nMissing: k7char.mpq\nkrv cannot load the game without it. Click Install to "
                "copy it from the discs.");
      ASSERT_EQ(window->installList->count(), 1);
      EXPECT_NE(window->installList->item(0)->toolTip().indexOf("\nMissing: k7char.mpq\n"), -1);
    }
    if (shots) save_screenshot(*window, "status-missing-k7char");
    run_to_end(*window);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].icon, c.ready ? QMessageBox::Information : QMessageBox::Warning);
    const std::string named = "\n\nMissing: k7char.mpq\n";
    EXPECT_EQ(boxes_[0].text.find(named) != std::string::npos, !c.ready) << boxes_[0].text;
    EXPECT_EQ(boxes_[0].details, c.ready ? "" : "k7char.mpq");
  }
}

// An archive the game needs that is there but is no archive is named as Verify names it, never
// taken for ready; its row keeps the warning mark once another install is chosen.
TEST_F(VerifyFiles, TheStatusAndVerifyNameAnArchiveThatWillNotOpen) {
  using Put = std::function<void(const fs::path& file, const std::string& was)>;
  struct Case {
    const char* name;
    const char* archive;
    Put put;  // what stands where the archive was, given what the archive held
  };
  const Put empty = [](const fs::path& f, const std::string&) { krv::test::write_file(f, ""); };
  const Case kCases[] = {
      {"k7char.mpq an empty file", "k7char.mpq", empty},
      {"k7char.mpq a folder", "k7char.mpq", [](const fs::path& f, const std::string&) { fs::create_directories(f); }},
      {"k7char.mpq a link to nothing", "k7char.mpq",
       [](const fs::path& f, const std::string&) { fs::create_symlink(f.parent_path() / "gone" / "k7char.mpq", f); }},
      // An interrupted copy: the header is whole, the tables it names are not in the file.
      {"k7char.mpq cut to half its size", "k7char.mpq",
       [](const fs::path& f, const std::string& was) { krv::test::write_file(f, was.substr(0, was.size() / 2)); }},
      {"k7exp.mpq an empty file", "k7exp.mpq", empty},
      {"k7exp.mpq only the signature", "k7exp.mpq",
       [](const fs::path& f, const std::string&) { krv::test::write_file(f, "MPQ\x1A"); }},
      {"patch_k7.mpq an empty file", "patch_k7.mpq", empty},
  };
  add_game_program();
  const fs::path good = user_.root() / "good";
  krv::test::write_sample_install(good);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fresh_sample();
    const std::string was = krv::test::read_file(data() / c.archive);
    fs::remove(data() / c.archive);
    c.put(data() / c.archive, was);
    boxes_.clear();
    const bool shots = std::string_view(c.name) == "k7char.mpq an empty file";
    auto window = open_window(shots ? "verify-unopenable-k7char" : "");
    const std::string named = std::string("Could not open: ") + c.archive;
    EXPECT_EQ(window->statusLabel->text().toStdString(), "⚠ Korvan II: Ashmire\n" + named +
                                                             "\nkrv cannot load the game without it. Click Install "
                                                             "to copy it from the discs.");
    const QColor background = window->palette().color(QPalette::Window);
    EXPECT_EQ(window->statusLabel->styleSheet(),
              "color: " + krv::launcher::status_colour(true, background).name() + ";");
    // The install is usable, so Launch stays, as beside a missing archive.
    EXPECT_TRUE(window->launchButton->isEnabled());
    ASSERT_EQ(window->installList->count(), 1);
    EXPECT_NE(window->installList->item(0)->toolTip().indexOf("\n" + QString::fromStdString(named) + "\n"), -1);
    if (shots) save_screenshot(*window, "status-unopenable-k7char");

    run_to_end(*window);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Warning);
    EXPECT_NE(boxes_[0].text.find("\n\n" + named + "\nNot installed (optional): "), std::string::npos)
        << boxes_[0].text;
    EXPECT_EQ(boxes_[0].details, c.archive);

    // Once the search is in, another install taken: the broken one's row carries the warning mark.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    window->useFolder(qpath(good));
    EXPECT_EQ(window->statusLabel->text(), "✓ Korvan II: Ashmire");
    ASSERT_EQ(window->installList->count(), 2);
    const QListWidgetItem* broken = window->installList->item(0);
    EXPECT_NE(broken->toolTip().indexOf(QString::fromStdString(named)), -1);
    const QIcon warning = window->style()->standardIcon(QStyle::SP_MessageBoxWarning);
    EXPECT_TRUE(broken->icon().pixmap(16, 16).toImage() == warning.pixmap(16, 16).toImage());
    EXPECT_FALSE(window->installList->item(1)->icon().pixmap(16, 16).toImage() == warning.pixmap(16, 16).toImage());
  }
}

// Tables that reach no file (zeroed as by a copy whose end was never written, or garbage) are
// named by the status and by Verify alike; the good sample stays ready and intact.
TEST_F(VerifyFiles, TheStatusAndVerifyNameAnArchiveWhoseTablesReachNoFile) {
  struct Case {
    const char* name;
    const char* archive;  // null: the good sample
    krv::test::TableFill fill;
  };
  const Case kCases[] = {
      {"the good sample", nullptr, krv::test::TableFill::kZeros},
      {"k7data.mpq tables zeroed", "k7data.mpq", krv::test::TableFill::kZeros},
      {"k7char.mpq tables zeroed", "k7char.mpq", krv::test::TableFill::kZeros},
      {"k7exp.mpq tables garbage", "k7exp.mpq", krv::test::TableFill::kGarbage},
      {"patch_k7.mpq tables zeroed", "patch_k7.mpq", krv::test::TableFill::kZeros},
  };
  add_game_program();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fresh_sample();
    if (c.archive) {
      const std::uintmax_t size = fs::file_size(data() / c.archive);
      krv::test::overwrite_mpq_tables(data() / c.archive, c.fill);
      ASSERT_EQ(fs::file_size(data() / c.archive), size);
    }
    boxes_.clear();
    const bool shots = std::string_view(c.name) == "k7data.mpq tables zeroed";
    auto window = open_window(shots ? "verify-tables-zeroed-k7data" : "");
    const QColor background = window->palette().color(QPalette::Window);
    EXPECT_EQ(window->statusLabel->styleSheet(),
              "color: " + krv::launcher::status_colour(c.archive != nullptr, background).name() + ";");
    run_to_end(*window);
    ASSERT_EQ(boxes_.size(), 1u);
    if (!c.archive) {
      EXPECT_EQ(window->statusLabel->text().toStdString(), "✓ Korvan II: Ashmire");
      EXPECT_EQ(boxes_[0].icon, QMessageBox::Information);
      EXPECT_TRUE(boxes_[0].text.starts_with("The game files are intact.")) << boxes_[0].text;
      continue;
    }
    const std::string named = std::string("Could not open: ") + c.archive;
    EXPECT_EQ(window->statusLabel->text().toStdString(), "⚠ Korvan II: Ashmire\n" + named +
                                                             "\nkrv cannot load the game without it. Click Install "
                                                             "to copy it from the discs.");
    ASSERT_EQ(window->installList->count(), 1);
    EXPECT_NE(window->installList->item(0)->toolTip().indexOf("\n" + QString::fromStdString(named) + "\n"), -1);
    if (shots) save_screenshot(*window, "status-tables-zeroed-k7data");
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Warning);
    EXPECT_NE(boxes_[0].text.find("\n\n" + named + "\n"), std::string::npos) << boxes_[0].text;
    EXPECT_NE(boxes_[0].informative.find(std::string(c.archive) + ": no file of it can be read\n"), std::string::npos)
        << boxes_[0].informative;
    EXPECT_EQ(boxes_[0].details, c.archive);
  }
}

// A pipe where an archive should be gives a result within seconds, and the window then closes.
TEST_F(VerifyFiles, APipeInPlaceOfAnArchiveHoldsNothing) {
  struct Case {
    const char* name;
    const char* archive;  // in the data folder; null: the chosen patch layer
  };
  const Case kCases[] = {{"k7char.mpq", "k7char.mpq"}, {"patch_k7.mpq", "patch_k7.mpq"}, {"the patch layer", nullptr}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fresh_sample();
    const fs::path pipe = c.archive ? data() / c.archive : user_.root() / "ASHPatch_114d.mpq";
    fs::remove(pipe);
    krv::test::make_pipe(pipe);
    boxes_.clear();
    auto window = open_window();
    if (!c.archive) window->patchPath = qpath(pipe);
    window->verifyButton->click();
    const bool answered = wait_until([&] { return !boxes_.empty(); }, 10000);
    if (!answered) krv::test::release_pipe_readers({pipe});
    ASSERT_TRUE(answered);
    const std::string name = pipe.filename().string();
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Warning);
    EXPECT_NE(boxes_[0].text.find("\n\nCould not open: " + name + "\n"), std::string::npos) << boxes_[0].text;
    EXPECT_NE(boxes_[0].informative.find(name + ": won't open (MPQ open failed: " + pipe.string() +
                                         ": not a regular file)\n"),
              std::string::npos)
        << boxes_[0].informative;
    EXPECT_EQ(boxes_[0].details, name);
    window.reset();  // waits for no job
  }
}

TEST_F(VerifyFiles, NamesTheDamagedArchiveOfTheSampleInstall) {
  krv::test::write_sample_install(data());
  const krv::test::SampleFiles sample = krv::test::sample_files();
  krv::test::damage_mpq_entry(data() / "k7data.mpq", sample.data.front().name);
  auto window = open_window("verify-damaged");
  run_to_end(*window);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Warning);
  const std::string absent =
      "k7sfx.mpq, k7speech.mpq, k7music.mpq, k7video.mpq, k7xtalk.mpq, k7xmusic.mpq, k7xvideo.mpq";
  EXPECT_EQ(boxes_[0].text,
            "Some game files are damaged or missing. Copy those MPQs again from the CDs or installer.\n\n"
            "Damaged: k7data.mpq (1 file)\nNot installed (optional): " +
                absent);
  const std::string damaged_line = "k7data.mpq: 1 of " + std::to_string(sample.data.size()) + " files damaged";
  EXPECT_NE(boxes_[0].informative.find(damaged_line), std::string::npos) << boxes_[0].informative;
  EXPECT_NE(boxes_[0].informative.find("\nk7exp.mpq: " + std::to_string(sample.exp.size()) + " files OK"),
            std::string::npos);
  EXPECT_NE(boxes_[0].informative.find("\npatch_k7.mpq: "), std::string::npos);
  // Only the damage is a problem; the optional archives left out are not.
  EXPECT_EQ(boxes_[0].details, "k7data.mpq: " + sample.data.front().name);
}

TEST_F(VerifyFiles, ChecksEachArchiveOnceByItsNameOnDisk) {
  krv::test::write_mpq(data() / "K7DATA.MPQ", files_of({"x\\one.txt"}));
  krv::test::write_mpq(data() / "k7exp.mpq", files_of({"x\\one.txt"}));
  krv::test::write_mpq(data() / "patch_k7.mpq", files_of({"x\\one.txt"}));
  const fs::path elsewhere = user_.root() / "ASHPatch_114d.mpq";
  krv::test::write_mpq(elsewhere, files_of({"x\\one.txt"}));
  struct Case {
    const char* name;
    fs::path patch_layer;
    std::string last_lines;
  };
  const Case kCases[] = {
      {"the install's own patch archive", data() / "patch_k7.mpq",
       "K7DATA.MPQ: 1 files OK\nk7exp.mpq: 1 files OK\npatch_k7.mpq: 1 files OK"},
      {"a patch layer elsewhere", elsewhere,
       "K7DATA.MPQ: 1 files OK\nk7exp.mpq: 1 files OK\npatch_k7.mpq: 1 files OK\nASHPatch_114d.mpq: 1 files OK"},
      {"a patch layer that is gone", user_.root() / "gone.mpq",
       "K7DATA.MPQ: 1 files OK\nk7exp.mpq: 1 files OK\npatch_k7.mpq: 1 files OK"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    auto window = open_window();
    window->patchPath = qpath(c.patch_layer);
    run_to_end(*window);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(boxes_[0].informative.ends_with(c.last_lines + "\nStormLib " +
                                                std::string(krv::launcher::archive_library_version())))
        << boxes_[0].informative;
    EXPECT_NE(boxes_[0].text.find("\n\nMissing: k7char.mpq\nNot installed (optional): k7sfx.mpq, "), std::string::npos)
        << boxes_[0].text;
  }
}

TEST_F(VerifyFiles, CancelInTheThirdArchiveShowsNothing) {
  for (std::string_view name : krv::install::kGameArchives) {
    krv::test::write_mpq(data() / std::string(name), files_of({"x\\one.txt", "x\\two.txt"}));
  }
  hold_at_ = 2;
  auto window = open_window();
  window->verifyButton->click();
  ASSERT_TRUE(wait_until([&] { return held_.load(); }));
  QProgressDialog* dialog = window->findChild<QProgressDialog*>("verifyDialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(wait_until([&] { return dialog->labelText() == "Verifying k7char.mpq (3 of 10)..."; }));
  EXPECT_EQ(dialog->windowTitle(), "Verify files");
  EXPECT_GT(dialog->value(), 0);
  save_screenshot(*dialog, "verify-progress");
  QPushButton* cancel = dialog->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "Cancel");
  cancel->click();
  // The dialog is gone before the held check goes on.
  EXPECT_TRUE(wait_until([&] { return window->findChild<QProgressDialog*>("verifyDialog") == nullptr; }));
  release_.store(true);
  QThreadPool::globalInstance()->waitForDone();
  QTest::qWait(50);
  EXPECT_TRUE(boxes_.empty());

  // A new run goes to its end.
  hold_at_ = 100;
  run_to_end(*window);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "The game files are intact.");
}

}  // namespace
