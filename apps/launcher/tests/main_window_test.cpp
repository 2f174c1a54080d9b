// Main window: injected install search, "krv.cfg" writes, status line, folder choice and Launch.
#include "main_window.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QThread>

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <memory>

#include <functional>

#include <gtest/gtest.h>

#include "common/install/examine.hpp"
#include "config_file.hpp"
#include "game_program.hpp"
#include "known_folders.hpp"
#include "launcher_fixture.hpp"
#include "support/install_fixtures.hpp"
#include "support/installer_writer.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using krv::install::Install;
using krv::launcher::MainWindow;
using krv::launcher::test::IsolatedUser;
using krv::launcher::test::make_game_script;
using krv::launcher::test::qpath;
using krv::launcher::test::save_screenshot;
using krv::launcher::test::wait_until;
using krv::test::ClassicFolder;
using krv::test::FileVersion;
using krv::test::read_file;
using krv::test::write_file;

const ClassicFolder k114d{krv::test::kGameVersion114d};
const ClassicFolder k114dWithoutPatch{krv::test::kGameVersion114d, true, false};
const ClassicFolder kRemasterBase{std::nullopt, false, false, false};

void make_install(const fs::path& folder, const ClassicFolder& spec = k114d) {
  krv::test::write_classic_folder(folder, spec);
}

Install examined(const fs::path& folder, const std::string& tag) {
  auto found = krv::install::examine_folder(folder, tag, {});
  if (!found) throw std::runtime_error("no install in " + folder.string());
  return *found;
}

struct Warning {
  std::string title;
  std::string text;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(launcher_dir()); }

  fs::path launcher_dir() const { return user_.root() / "launcher"; }
  fs::path games() const { return user_.root() / "games"; }

  // A window whose search gives the installs, with warnings recorded instead of shown.
  std::unique_ptr<MainWindow> open_window(std::vector<Install> found) {
    krv::launcher::LauncherHooks hooks;
    hooks.search = [found] { return found; };
    hooks.launcherDir = qpath(launcher_dir());
    hooks.warn = [this](QWidget*, const QString& title, const QString& text) {
      warnings_.push_back({title.toStdString(), text.toStdString()});
    };
    hooks.runFileDialog = [this](QFileDialog& dialog) {
      dialogs_.push_back({dialog.windowTitle().toStdString(), dialog.directory().absolutePath().toStdString()});
      if (pick_.isEmpty()) return int(QDialog::Rejected);
      dialog.selectFile(pick_);
      return int(QDialog::Accepted);
    };
    auto window = std::make_unique<MainWindow>(hooks);
    window->show();
    EXPECT_TRUE(wait_until([&] { return window->statusLabel->text() != "Looking for Korvan II..."; }));
    return window;
  }

  std::string status(const MainWindow& w) const { return w.statusLabel->text().toStdString(); }
  // The style sheet of the status line in its good or its warning colour.
  static QString colour_sheet(const MainWindow& w, bool warning) {
    return "color: " + krv::launcher::status_colour(warning, w.palette().color(QPalette::Window)).name() + ";";
  }
  std::string config() const { return fs::exists(user_.config()) ? read_file(user_.config()) : "<none>"; }

  // Points the desktop's download folder at the folder (which need not exist).
  void set_download_folder(const fs::path& folder) const {
    write_file(user_.root() / "config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + folder.string() + "\"\n");
  }

  IsolatedUser user_;
  std::vector<Warning> warnings_;
  struct Dialog {
    std::string caption;
    std::string folder;  // where it started
  };
  std::vector<Dialog> dialogs_;
  QString pick_;  // what the file dialog picks; empty: the user cancels
};

TEST_F(MainWindowTest, TakesTheOne114dInstallAndWritesKrvCfg) {
  make_install(games() / "a");
  make_install(games() / "b", ClassicFolder{FileVersion{1, 14, 2, 0}});
  make_game_script(launcher_dir());
  auto window = open_window({examined(games() / "a", "registry HKLM"), examined(games() / "b", "wine")});

  EXPECT_EQ(window->dataPath, qpath(games() / "a"));
  EXPECT_EQ(window->source, "detected:registry HKLM");
  EXPECT_EQ(status(*window), "✓ Korvan II: Ashmire 1.14d  (found: registry HKLM)");
  EXPECT_EQ(window->statusLabel->styleSheet(), colour_sheet(*window, false));
  EXPECT_EQ(config(), "data = " + (games() / "a").string() + "\n");
  ASSERT_EQ(window->installList->count(), 2);
  EXPECT_EQ(window->installList->currentRow(), 0);
  EXPECT_EQ(window->installList->item(1)->text().toStdString(),
            "Korvan II: Ashmire 1.14.2.0  —  " + (games() / "b").string());
  EXPECT_EQ(window->installList->item(1)->toolTip(),
            qpath(games() / "b") + "\nversion 1.14.2.0, not 1.14d: add ASHPatch_114d.exe\nwine");
  EXPECT_TRUE(window->launchButton->isEnabled());
  EXPECT_TRUE(window->fixPatchButton->isHidden());
  EXPECT_EQ(QSettings().value("game/dataPath").toString(), qpath(games() / "a"));
  save_screenshot(*window, "main-window-usable");
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(MainWindowTest, ShowsWhatIsMissingWithoutAUsableInstall) {
  auto window = open_window({});
  EXPECT_EQ(status(*window), "⚠ No game data chosen. Pick an install, Search more places, or click Install.");
  EXPECT_EQ(window->statusLabel->styleSheet(), colour_sheet(*window, true));
  ASSERT_EQ(window->installList->count(), 1);
  EXPECT_EQ(window->installList->item(0)->text(),
            "No Korvan II install found. Search more places, or install from the discs.");
  EXPECT_FALSE(window->installList->item(0)->flags() & Qt::ItemIsEnabled);
  EXPECT_FALSE(window->launchButton->isEnabled());
  EXPECT_EQ(window->launchButton->toolTip(), "Install the game first.");
  EXPECT_EQ(config(), "<none>");
  save_screenshot(*window, "main-window-no-install");
}

TEST_F(MainWindowTest, LeavesTheChoiceToTheUserWhenTwo114dInstallsExist) {
  make_install(games() / "a");
  make_install(games() / "b");
  make_install(games() / "remaster", kRemasterBase);
  write_file(games() / "remaster" / "K7U.exe", "MZ");
  auto window = open_window(
      {examined(games() / "a", "steam"), examined(games() / "b", "wine"), examined(games() / "remaster", "store")});
  EXPECT_TRUE(window->dataPath.isEmpty());
  ASSERT_EQ(window->installList->count(), 3);
  EXPECT_FALSE(window->installList->item(2)->flags() & Qt::ItemIsEnabled);

  // Choosing a row and pressing "Use selected" takes it; a disabled row cannot be taken.
  window->installList->setCurrentRow(1);
  window->findChild<QPushButton*>("useSelectedButton")->click();
  EXPECT_EQ(window->dataPath, qpath(games() / "b"));
  EXPECT_EQ(window->source, "detected:wine");
  window->installList->setCurrentRow(2);
  krv::launcher::use_selected_install(window.get());
  EXPECT_EQ(window->dataPath, qpath(games() / "b"));
  // A double-click does what the button does.
  window->installList->setCurrentRow(0);
  emit window->installList->itemDoubleClicked(window->installList->item(0));
  EXPECT_EQ(window->dataPath, qpath(games() / "a"));
  EXPECT_EQ(window->source, "detected:steam");
}

TEST_F(MainWindowTest, OptionWidgetsRewriteOnlyTheirKey) {
  const std::string before = "# mine\nfoo = bar\nfullscreen = 0\nscalemode = Linear\nvideo = 0\nwidescreen = yes\n";
  write_file(user_.config(), before);
  auto window = open_window({});
  EXPECT_EQ(config(), before);  // loading writes nothing back
  EXPECT_FALSE(window->fullscreenBox->isChecked());
  EXPECT_FALSE(window->widescreenBox->isChecked());
  EXPECT_TRUE(window->skipIntroBox->isChecked());
  EXPECT_EQ(window->scaleBox->currentIndex(), 0);  // data match is case-sensitive
  EXPECT_FALSE(QSettings().contains("privacy/sendCrashReports"));

  window->fullscreenBox->setChecked(true);
  EXPECT_EQ(config(), "# mine\nfoo = bar\nfullscreen = 1\nscalemode = Linear\nvideo = 0\nwidescreen = yes\n");
  window->scaleBox->setCurrentIndex(2);
  window->skipIntroBox->setChecked(false);
  window->widescreenBox->setChecked(true);
  EXPECT_EQ(config(), "# mine\nfoo = bar\nfullscreen = 1\nscalemode = linear\nvideo = 1\nwidescreen = 1\n");

  EXPECT_FALSE(window->crashNotesEdit->isEnabled());
  window->crashReportBox->setChecked(true);
  EXPECT_TRUE(window->crashNotesEdit->isEnabled());
  EXPECT_TRUE(QSettings().value("privacy/sendCrashReports").toBool());
  EXPECT_EQ(window->crashNotesEdit->maxLength(), 2048);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(MainWindowTest, ReportsAKrvCfgItCannotWrite) {
  fs::create_directories(user_.config());  // a folder where the file should be
  auto window = open_window({});
  window->fullscreenBox->setChecked(true);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0].title, "Settings");
  EXPECT_EQ(warnings_[0].text,
            "Could not write " + user_.config().string() + ": a folder of that name is in its place.");
  EXPECT_FALSE(window->fullscreenBox->isChecked());  // nothing holds fullscreen = 1
}

// However krv.cfg cannot be written: one box for each save, naming the file and why, and the
// window's options as the file has them afterwards.
TEST_F(MainWindowTest, AKrvCfgThatCannotBeWrittenGivesOneBoxAndTheFilesOptions) {
  const std::string held =
      "# my settings, longer than the 64 bytes a full disk still takes\nfullscreen = 1\nvideo = 1\nscalemode = "
      "nearest\n";
  struct Case {
    const char* name;
    std::function<fs::path()> spoil;  // makes krv.cfg unwritable; the file the window writes
    std::function<void()> mend;
    std::string reason;
  };
  const fs::path user_dir = user_.user();
  const Case kCases[] = {
      {"a folder in its place",
       [&] {
         fs::create_directories(user_.config());
         return user_.config();
       },
       [&] { fs::remove_all(user_.config()); }, "a folder of that name is in its place"},
      {"a file where its folder should be",
       [&] {
         write_file(user_.root() / "not-a-folder", "");
         qputenv("KRV_USER_DIR", qpath(user_.root() / "not-a-folder" / "krv").toUtf8());
         return user_.root() / "not-a-folder" / "krv" / "krv.cfg";
       },
       [&] { qputenv("KRV_USER_DIR", qpath(user_dir).toUtf8()); }, "part of its path is a file, not a folder"},
      {"a full disk",
       [&] {
         write_file(user_.config(), held);
         // A new file may not grow past 64 bytes; the old one stays as it is.
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{64, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &limit);
         return user_.config();
       },
       [&] {
         const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &none);
         std::signal(SIGXFSZ, SIG_DFL);
         fs::remove(user_.config());
       },
       "the file is too large for this disk"},
  };
  struct Action {
    const char* name;
    std::function<void(MainWindow&)> act;
  };
  const Action kActions[] = {
      {"Fullscreen", [](MainWindow& w) { w.fullscreenBox->click(); }},
      {"Widescreen", [](MainWindow& w) { w.widescreenBox->click(); }},
      {"Skip intro movies", [](MainWindow& w) { w.skipIntroBox->click(); }},
      {"Scaling", [](MainWindow& w) { w.scaleBox->setCurrentIndex(w.scaleBox->currentIndex() == 2 ? 0 : 2); }},
      {"Use selected",
       [](MainWindow& w) {
         w.installList->setCurrentRow(0);
         w.findChild<QPushButton*>("useSelectedButton")->click();
       }},
  };
  make_install(games() / "a", ClassicFolder{FileVersion{1, 14, 2, 0}});
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QSettings().remove("game");
    write_file(user_.config(), held);
    auto window = open_window({examined(games() / "a", "wine")});
    ASSERT_TRUE(window->fullscreenBox->isChecked());
    fs::remove(user_.config());
    const fs::path file = c.spoil();
    const krv::launcher::test::OnScopeEnd mend(c.mend);
    const std::string before = fs::is_regular_file(file) ? read_file(file) : "<none>";
    for (const auto& a : kActions) {
      SCOPED_TRACE(a.name);
      warnings_.clear();
      a.act(*window);
      ASSERT_EQ(warnings_.size(), 1u);
      EXPECT_EQ(warnings_[0].title, "Settings");
      EXPECT_EQ(warnings_[0].text, "Could not write " + file.string() + ": " + c.reason + ".");
      EXPECT_EQ(fs::is_regular_file(file) ? read_file(file) : "<none>", before);
      krv::launcher::ConfigValues values;
      krv::launcher::read_config_file(qpath(file), values);
      EXPECT_EQ(window->fullscreenBox->isChecked(), values["fullscreen"] == "1");
      EXPECT_EQ(window->widescreenBox->isChecked(), values["widescreen"] == "1");
      EXPECT_EQ(window->skipIntroBox->isChecked(), values["video"] == "0");
      EXPECT_EQ(window->scaleBox->currentData().toString(),
                values["scalemode"].isEmpty() ? "pixelart" : values["scalemode"]);
    }
  }
}

TEST_F(MainWindowTest, DropsTheStalePatchLineWhenSwitchingInstalls) {
  make_install(games() / "needs", k114dWithoutPatch);
  make_install(games() / "own");
  write_file(games() / "patches" / "patch_k7.mpq", krv::test::mpq_stub_bytes());
  Install needs = examined(games() / "needs", "registry HKCU");
  needs.patch_mpq = games() / "patches" / "patch_k7.mpq";  // as found in a separate folder
  make_game_script(launcher_dir());
  auto window = open_window({});

  window->useInstall(needs, "detected:registry HKCU");
  EXPECT_EQ(window->patchPath, qpath(games() / "patches" / "patch_k7.mpq"));
  EXPECT_EQ(config(), "data = " + (games() / "needs").string() +
                          "\npatch = " + (games() / "patches" / "patch_k7.mpq").string() + "\n");
  EXPECT_NE(status(*window).find("\nPatch layer: "), std::string::npos);
  EXPECT_EQ(window->statusLabel->styleSheet(), colour_sheet(*window, false));  // the needed patch layer exists
  EXPECT_TRUE(window->fixPatchButton->isHidden());

  window->useInstall(examined(games() / "own", "steam"), "detected:steam");
  EXPECT_TRUE(window->patchPath.isEmpty());
  EXPECT_EQ(config(), "data = " + (games() / "own").string() + "\n");
}

TEST_F(MainWindowTest, OffersTheFixWhenThePatchLayerIsMissing) {
  make_install(games() / "a", k114dWithoutPatch);
  auto window = open_window({examined(games() / "a", "steam")});
  EXPECT_EQ(status(*window),
            "⚠ Korvan II: Ashmire 1.14d  (found: steam)\n1.14d Game.exe but no patch_k7.mpq: add ASHPatch_114d.exe\n"
            "krv not found beside the launcher.");
  EXPECT_EQ(window->statusLabel->styleSheet(), colour_sheet(*window, true));
  EXPECT_FALSE(window->fixPatchButton->isHidden());
  EXPECT_FALSE(window->launchButton->isEnabled());
  EXPECT_EQ(window->launchButton->toolTip(), "krv not found beside the launcher.");
  save_screenshot(*window, "main-window-needs-patch");

  // An archive is taken without opening it; a program that is no patch installer is refused.
  window->usePatchFile(qpath(games() / "gone" / "patch_k7.mpq"));
  EXPECT_NE(status(*window).find("⚠ Patch layer missing: "), std::string::npos);
  const QString taken = window->patchPath;
  window->usePatchFile(qpath(write_file(games() / "setup.exe", "MZ not an installer")));
  EXPECT_EQ(window->patchPath, taken);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0].title, "Cannot open");
  EXPECT_EQ(warnings_[0].text, (games() / "setup.exe").string() +
                                   " is not a patch installer, or it is damaged. Choose ASHPatch_114d.exe, the 1.14d "
                                   "patch program with its MPQ archive inside, or a patch_k7.mpq.");
}

// A chosen patch installer program is judged as Fix judged it when it was chosen: one that broke
// since, or never was one, is said, and Fix is offered again.
TEST_F(MainWindowTest, AChosenPatchInstallerThatWouldNotOpenIsSaid) {
  make_install(games() / "needs", k114dWithoutPatch);
  make_game_script(launcher_dir());
  const fs::path good = krv::test::installer_with(games() / "good" / "ASHPatch_114d.exe", {});
  const std::string bytes = read_file(good);
  std::string noise(bytes.size(), '\0');
  std::uint32_t x = 12345;
  for (char& b : noise) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<char>(x >> 24);
  }
  struct Case {
    const char* name;
    fs::path program;
    bool opens;
  };
  const Case kCases[] = {
      {"a good installer", good, true},
      {"empty", write_file(games() / "empty" / "ASHPatch_114d.exe", ""), false},
      {"cut to half", write_file(games() / "half" / "ASHPatch_114d.exe", bytes.substr(0, bytes.size() / 2)), false},
      {"random bytes", write_file(games() / "noise" / "ASHPatch_114d.exe", noise), false},
      {"a pipe", krv::test::make_pipe(games() / "pipe" / "ASHPatch_114d.exe"), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      QSettings settings;
      settings.setValue("game/dataPath", qpath(games() / "needs"));
      settings.setValue("game/patchPath", qpath(c.program));
      settings.setValue("game/source", "manual");
    }
    auto window = open_window({});
    const std::string verdict = "\n1.14d Game.exe but no patch_k7.mpq: add ASHPatch_114d.exe";
    EXPECT_EQ(status(*window), c.opens ? "✓ Korvan II: Ashmire 1.14d\nPatch layer: " + c.program.string()
                                       : "⚠ Korvan II: Ashmire 1.14d" + verdict +
                                             "\n⚠ Could not open the patch layer: " + c.program.string());
    EXPECT_EQ(window->statusLabel->styleSheet(), colour_sheet(*window, !c.opens));
    EXPECT_EQ(window->fixPatchButton->isHidden(), c.opens);
  }
}

TEST_F(MainWindowTest, TakesAChosenFolderOrExplainsWhyNot) {
  make_install(games() / "remaster", kRemasterBase);
  write_file(games() / "remaster" / "K7U.exe", "MZ");
  make_install(games() / "bundle.APP" / "Contents" / "Resources");
  fs::create_directories(games() / "empty");
  auto window = open_window({});

  window->useFolder(qpath(games() / "remaster"));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0].title, "Can't use this install");
  EXPECT_EQ(warnings_[0].text,
            "Korvan II: Umbercall: Korvan II: Umbercall stores its data differently; krv needs classic Korvan II");
  EXPECT_TRUE(window->dataPath.isEmpty());

  // Without the expansion the refusal is a sentence, not what reads as an edition's name.
  make_install(games() / "base", ClassicFolder{krv::test::kGameVersion114d, false});
  warnings_.clear();
  window->useFolder(qpath(games() / "base"));
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0].text,
            (games() / "base").string() + " lacks the expansion's k7exp.mpq; krv needs Korvan II: Ashmire.");
  EXPECT_TRUE(window->dataPath.isEmpty());

  window->useFolder(qpath(games() / "empty"));
  EXPECT_EQ(window->dataPath, qpath(games() / "empty"));
  EXPECT_EQ(status(*window), "⚠ No game data at this path. Click Install to set it up.");
  EXPECT_EQ(config(), "<none>");

  // A bundle's resources folder is taken, and becomes the list's marked last row.
  window->useFolder(qpath(games() / "bundle.APP"));
  EXPECT_EQ(window->dataPath, qpath(games() / "bundle.APP" / "Contents" / "Resources"));
  EXPECT_EQ(window->source, "manual");
  ASSERT_EQ(window->installList->count(), 1);
  EXPECT_FALSE(window->installList->item(0)->icon().isNull());
  krv::launcher::use_selected_install(window.get());
  EXPECT_EQ(window->source, "detected:manual");
  EXPECT_NE(status(*window).find("  (found: manual)"), std::string::npos);
}

TEST_F(MainWindowTest, LaunchStartsKrvWithCrashReportChoice) {
  struct Case {
    const char* name;
    bool crash_reports;
    const char* notes;
    const char* outer_notes;  // KRV_CRASH_NOTES already in the launcher's environment, or null
    std::string expected;
  };
  const std::string cwd = "cwd:" + launcher_dir().string() + "\n";
  const Case kCases[] = {
      {"reports on, empty notes", true, "", nullptr,
       "args:--send-crash-reports\n" + cwd + "SENTRY_DSN=\nKRV_CRASH_NOTES=\n"},
      {"reports on with notes", true, "boss fight", "outer",
       "args:--send-crash-reports\n" + cwd + "SENTRY_DSN=\nKRV_CRASH_NOTES=boss fight\n"},
      {"reports off", false, "", "outer", "args:\n" + cwd + "SENTRY_DSN=<unset>\nKRV_CRASH_NOTES=outer\n"},
  };
  make_install(games() / "a");
  make_game_script(launcher_dir());
  qunsetenv("SENTRY_DSN");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove(launcher_dir() / "krv-run.txt");
    if (c.outer_notes) {
      qputenv("KRV_CRASH_NOTES", c.outer_notes);
    } else {
      qunsetenv("KRV_CRASH_NOTES");
    }
    auto window = open_window({examined(games() / "a", "steam")});
    window->crashReportBox->setChecked(c.crash_reports);
    window->crashNotesEdit->setText(c.notes);
    ASSERT_TRUE(window->launchButton->isEnabled());
    window->launchButton->click();
    EXPECT_FALSE(window->isVisible());  // a normal start closes the window
    ASSERT_TRUE(wait_until([&] { return fs::exists(launcher_dir() / "krv-run.txt"); }));
    EXPECT_EQ(read_file(launcher_dir() / "krv-run.txt"), c.expected);
    EXPECT_TRUE(warnings_.empty());
  }
  qunsetenv("KRV_CRASH_NOTES");
}

TEST_F(MainWindowTest, StartsKrvAfterTheSearchWhenAsked) {
  make_install(games() / "a");
  make_game_script(launcher_dir());
  krv::launcher::LauncherHooks hooks;
  hooks.launcherDir = qpath(launcher_dir());
  const Install found = examined(games() / "a", "steam");
  hooks.search = [found] { return std::vector<Install>{found}; };
  MainWindow window(hooks);
  // As main does in gaming mode when nothing usable is chosen yet; the result is still queued.
  EXPECT_FALSE(window.launchButton->isEnabled());
  window.launchAfterSearch = true;
  window.show();
  ASSERT_TRUE(wait_until([&] { return fs::exists(launcher_dir() / "krv-run.txt"); }));
  EXPECT_FALSE(window.launchAfterSearch);
  EXPECT_EQ(window.source, "detected:steam");
}

TEST_F(MainWindowTest, ReportsAGameProgramThatCannotStart) {
  make_install(games() / "a");
  const fs::path script = make_game_script(launcher_dir());
  auto window = open_window({examined(games() / "a", "steam")});
  fs::remove(script);
  EXPECT_FALSE(window->launchGame());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0].title, "Launch");
  EXPECT_EQ(warnings_[0].text, "Could not start : krv not found beside the launcher.");
  EXPECT_TRUE(window->isVisible());

  // A script whose interpreter is missing: said in plain words, not as the system's "execv" text
  // that blames a file which is there.
  const fs::path broken = write_file(launcher_dir() / "krv", "#!/nonexistent/interpreter -x\necho hi\n");
  fs::permissions(broken, fs::perms::owner_all, fs::perm_options::replace);
  window->updateStatus();
  warnings_.clear();
  EXPECT_FALSE(window->launchGame());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0].text, "Could not start " + broken.string() +
                                   ": the program is there but cannot be run: its interpreter /nonexistent/interpreter "
                                   "is missing.");
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, ASearchStillRunningWhenTheWindowGoesAwayPostsNothing) {
  auto finished = std::make_shared<std::atomic<bool>>(false);
  krv::launcher::LauncherHooks hooks;
  hooks.launcherDir = qpath(launcher_dir());
  hooks.search = [finished] {
    // Long enough for the window to be destroyed while the search runs.
    QThread::msleep(200);
    finished->store(true);
    return std::vector<Install>{};
  };
  { MainWindow window(hooks); }
  EXPECT_TRUE(finished->load());  // the destructor waited for the search
  QCoreApplication::processEvents();
}

// Pipes where the search looks for archives and programs: nothing waits on them, the search ends
// and the window can close. A pipe in an archive's place is an archive that will not open.
TEST_F(MainWindowTest, PipesInTheSearchedFoldersHoldNothing) {
  const fs::path home = user_.root() / "home";
  const fs::path only_pipe = home / "Games" / "Korvan II";
  fs::create_directories(only_pipe);
  krv::test::make_pipe(only_pipe / "k7data.mpq");
  const fs::path piped = home / "Games" / "Korvan II piped";
  write_file(piped / "k7data.mpq", krv::test::mpq_stub_bytes());
  for (const char* name : {"Game.exe", "k7exp.mpq", "k7char.mpq", "patch_k7.mpq"}) {
    krv::test::make_pipe(piped / name);
  }
  const QByteArray old_home = qgetenv("HOME");
  const QByteArray old_prefix = qgetenv("WINEPREFIX");
  const krv::launcher::test::OnScopeEnd back([old_home, old_prefix] {
    qputenv("HOME", old_home);
    if (old_prefix.isEmpty()) {
      qunsetenv("WINEPREFIX");
    } else {
      qputenv("WINEPREFIX", old_prefix);
    }
  });
  qputenv("HOME", qpath(home).toUtf8());
  qunsetenv("WINEPREFIX");

  krv::launcher::LauncherHooks hooks = krv::launcher::test::quiet_hooks(user_);
  hooks.search = nullptr;  // the real search, over the home folder above
  auto window = std::make_unique<MainWindow>(hooks);
  window->show();
  const bool ended = wait_until([&] { return status(*window) != "Looking for Korvan II..."; }, 10000);
  if (!ended) {
    krv::test::release_pipe_readers({only_pipe / "k7data.mpq", piped / "Game.exe", piped / "k7exp.mpq",
                                     piped / "k7char.mpq", piped / "patch_k7.mpq"});
  }
  ASSERT_TRUE(ended);
  // Only the folder with a real k7data.mpq holds an install; its pipes are archives that will not open.
  ASSERT_EQ(window->installList->count(), 1);
  const QString tip = window->installList->item(0)->toolTip();
  EXPECT_TRUE(tip.startsWith(qpath(piped) + "\n")) << tip.toStdString();
  EXPECT_NE(tip.indexOf("Could not open: k7exp.mpq, k7char.mpq, patch_k7.mpq"), -1) << tip.toStdString();
  window.reset();  // waits for the search's thread
}

TEST_F(MainWindowTest, ReChoosingTheCurrentInstallKeepsItsPatchLayer) {
  make_install(games() / "a", k114dWithoutPatch);
  make_install(games() / "b");
  const fs::path installer = write_file(games() / "ASHPatch_114d.mpq", krv::test::mpq_stub_bytes());
  auto window = open_window({examined(games() / "a", "steam"), examined(games() / "b", "wine")});
  window->installList->setCurrentRow(0);
  krv::launcher::use_selected_install(window.get());
  window->usePatchFile(qpath(installer));
  const std::string with_patch = config();
  ASSERT_NE(with_patch.find("patch = " + installer.string()), std::string::npos);

  // The row that already is the data folder: "Use selected" and a double-click keep the patch.
  struct Case {
    const char* name;
    std::function<void(MainWindow&)> choose;
  };
  const Case kCases[] = {
      {"use selected", [](MainWindow& w) { w.findChild<QPushButton*>("useSelectedButton")->click(); }},
      {"double-click", [](MainWindow& w) { emit w.installList->itemDoubleClicked(w.installList->item(0)); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    window->installList->setCurrentRow(0);
    c.choose(*window);
    EXPECT_EQ(window->patchPath, qpath(installer));
    EXPECT_EQ(config(), with_patch);
  }
  // Another folder resets it.
  window->installList->setCurrentRow(1);
  krv::launcher::use_selected_install(window.get());
  EXPECT_TRUE(window->patchPath.isEmpty());
  EXPECT_EQ(config(), "data = " + (games() / "b").string() + "\n");
}

TEST_F(MainWindowTest, FiveUsableInstallsAndNoneChosenShowOnlyTheStatusSentence) {
  std::vector<Install> found;
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    make_install(games() / name);
    found.push_back(examined(games() / name, std::string("wine ") + name));
  }
  make_game_script(launcher_dir());
  auto window = open_window(found);
  EXPECT_TRUE(window->dataPath.isEmpty());
  EXPECT_EQ(window->installList->count(), 5);
  EXPECT_EQ(status(*window), "⚠ No game data chosen. Pick an install, Search more places, or click Install.");
  EXPECT_EQ(window->launchButton->toolTip(), "Install the game first.");  // the tooltip keeps its own text
  save_screenshot(*window, "main-window-five-installs");
}

// Every status the window can show, each with its mark, colour, Fix button and Launch state.
TEST_F(MainWindowTest, StatusMarkAndColourFollowOneRule) {
  using krv::launcher::StatusState;
  make_install(games() / "ready");
  make_install(games() / "needs", k114dWithoutPatch);
  make_install(games() / "base", ClassicFolder{krv::test::kGameVersion114d, false});
  make_install(games() / "no-char", ClassicFolder{krv::test::kGameVersion114d, true, true, false});
  fs::create_directories(games() / "empty");
  const fs::path patch = write_file(games() / "ASHPatch_114d.mpq", krv::test::mpq_stub_bytes());
  // Patch layers that are there but would not open.
  const fs::path layers = games() / "layers";
  const fs::path empty_patch = write_file(layers / "patch_k7.mpq", "");
  const fs::path cut_patch = write_file(layers / "CUT_K7.MPQ", krv::test::mpq_stub_bytes().substr(0, 40));
  const fs::path folder_patch = layers / "folder.mpq";
  fs::create_directories(folder_patch);
  const fs::path empty_exe = write_file(layers / "ASHPatch_114d.exe", "");
  const auto unopened = [](const fs::path& layer) { return "\n⚠ Could not open the patch layer: " + layer.string(); };
  struct Case {
    const char* name;
    fs::path data;  // saved as the data folder before the window opens; empty: none
    bool krv;
    QString patch_layer;
    StatusState state;
    std::string text;
  };
  const std::string no_krv = "\nkrv not found beside the launcher.";
  // clang-format off
  const Case kCases[] = {
      {"nothing chosen", {}, true, {}, StatusState::NoData,
       "⚠ No game data chosen. Pick an install, Search more places, or click Install."},
      {"no game data there", games() / "empty", true, {}, StatusState::NoData,
       "⚠ No game data at this path. Click Install to set it up."},
      {"without the expansion", games() / "base", true, {}, StatusState::Unusable,
       "⚠ Korvan II 1.14d\nThe folder lacks the expansion's k7exp.mpq; krv needs Korvan II: Ashmire."},
      {"without k7char.mpq", games() / "no-char", true, {}, StatusState::ArchivesMissing,
       "⚠ Korvan II: Ashmire 1.14d\nMissing: k7char.mpq\nkrv cannot load the game without it. Click Install to copy "
       "it from the discs."},
      {"without k7char.mpq and krv", games() / "no-char", false, {}, StatusState::ArchivesMissing,
       "⚠ Korvan II: Ashmire 1.14d\nMissing: k7char.mpq\nkrv cannot load the game without it. Click Install to copy "
       "it from the discs." + no_krv},
      {"needs the patch", games() / "needs", true, {}, StatusState::PatchMissing,
       "⚠ Korvan II: Ashmire 1.14d\n1.14d Game.exe but no patch_k7.mpq: add ASHPatch_114d.exe"},
      {"needs the patch, its layer gone", games() / "needs", true, qpath(games() / "gone.mpq"),
       StatusState::PatchMissing,
       "⚠ Korvan II: Ashmire 1.14d\n1.14d Game.exe but no patch_k7.mpq: add ASHPatch_114d.exe\n⚠ Patch layer missing: " +
           (games() / "gone.mpq").string()},
      {"no krv", games() / "ready", false, {}, StatusState::NoGameProgram, "⚠ Korvan II: Ashmire 1.14d" + no_krv},
      {"needs the patch and no krv", games() / "needs", false, {}, StatusState::PatchMissing,
       "⚠ Korvan II: Ashmire 1.14d\n1.14d Game.exe but no patch_k7.mpq: add ASHPatch_114d.exe" + no_krv},
      {"ready", games() / "ready", true, {}, StatusState::Ready, "✓ Korvan II: Ashmire 1.14d"},
      {"ready with the patch layer", games() / "needs", true, qpath(patch), StatusState::Ready,
       "✓ Korvan II: Ashmire 1.14d\nPatch layer: " + patch.string()},
      {"needs nothing, a named patch layer gone", games() / "ready", true, qpath(games() / "gone.mpq"),
       StatusState::PatchMissing,
       "⚠ Korvan II: Ashmire 1.14d\n⚠ Patch layer missing: " + (games() / "gone.mpq").string()},
      {"needs the patch, its layer an empty archive", games() / "needs", true, qpath(empty_patch),
       StatusState::PatchMissing,
       "⚠ Korvan II: Ashmire 1.14d\n1.14d Game.exe but no patch_k7.mpq: add ASHPatch_114d.exe" + unopened(empty_patch)},
      {"needs the patch, its layer cut short", games() / "needs", true, qpath(cut_patch), StatusState::PatchMissing,
       "⚠ Korvan II: Ashmire 1.14d\n1.14d Game.exe but no patch_k7.mpq: add ASHPatch_114d.exe" + unopened(cut_patch)},
      {"needs the patch, its layer a folder", games() / "needs", true, qpath(folder_patch), StatusState::PatchMissing,
       "⚠ Korvan II: Ashmire 1.14d\n1.14d Game.exe but no patch_k7.mpq: add ASHPatch_114d.exe" +
           unopened(folder_patch)},
      {"needs nothing, a named patch layer empty", games() / "ready", true, qpath(empty_patch),
       StatusState::PatchMissing, "⚠ Korvan II: Ashmire 1.14d" + unopened(empty_patch)},
      // A patch installer program is opened as when it was chosen.
      {"needs the patch, its program empty", games() / "needs", true, qpath(empty_exe), StatusState::PatchMissing,
       "⚠ Korvan II: Ashmire 1.14d\n1.14d Game.exe but no patch_k7.mpq: add ASHPatch_114d.exe" + unopened(empty_exe)},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.krv) {
      make_game_script(launcher_dir());
    } else {
      fs::remove(launcher_dir() / "krv");
    }
    fs::remove(user_.config());
    {
      QSettings settings;
      settings.setValue("game/dataPath", c.data.empty() ? QString() : qpath(c.data));
      settings.setValue("game/patchPath", c.patch_layer);
      settings.setValue("game/source", "manual");
    }
    auto window = open_window({});
    EXPECT_EQ(status(*window), c.text);
    const bool ready = c.state == StatusState::Ready;
    // The one rule: a tick and the good colour exactly when krv can start and nothing is missing.
    EXPECT_EQ(status(*window).starts_with("✓ "), ready);
    EXPECT_EQ(window->statusLabel->styleSheet(), colour_sheet(*window, !ready));
    if (ready) {
      EXPECT_TRUE(window->launchButton->isEnabled() && window->fixPatchButton->isHidden());
    } else {
      // Launch stays enabled only beside a missing patch layer or archive, which the lines warn of.
      EXPECT_TRUE(!window->launchButton->isEnabled() || c.state == StatusState::PatchMissing ||
                  c.state == StatusState::ArchivesMissing);
    }
    EXPECT_EQ(!window->fixPatchButton->isHidden(), c.state == StatusState::PatchMissing && c.data == games() / "needs");
    EXPECT_GE(krv::launcher::test::rendered_contrast(window->grab().toImage(), *window, *window->statusLabel), 4.5);
  }
}

// Each text of the window, as drawn, against what it is drawn on.
TEST_F(MainWindowTest, RenderedTextReadsAtLeast45To1) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  krv::launcher::LauncherHooks hooks;
  hooks.launcherDir = qpath(launcher_dir());
  hooks.search = [release] {
    for (int i = 0; i < 1000 && !release->load(); ++i) QThread::msleep(10);
    return std::vector<Install>{};
  };
  MainWindow window(hooks);
  window.show();
  auto check_all = [&window](const char* state) {
    SCOPED_TRACE(state);
    const QImage picture = window.grab().toImage();
    for (QLabel* label : window.findChildren<QLabel*>()) {
      if (label->text().isEmpty() || !label->isVisible()) continue;
      SCOPED_TRACE(label->text().toStdString());
      EXPECT_GE(krv::launcher::test::rendered_contrast(picture, window, *label), 4.5);
    }
    // The placeholder of the notes field, inside its frame, enabled or not.
    EXPECT_GE(krv::launcher::test::rendered_contrast(picture, window, *window.crashNotesEdit, 4), 4.5);
    // The list's rows, the disabled message of an empty list among them.
    if (window.installList->count() > 0) {
      EXPECT_GE(krv::launcher::test::rendered_contrast(picture, window, *window.installList->viewport()), 4.5);
    }
  };
  ASSERT_EQ(window.statusLabel->text(), "Looking for Korvan II...");
  check_all("searching");
  save_screenshot(window, "main-window-searching");
  release->store(true);
  ASSERT_TRUE(wait_until([&] { return window.statusLabel->text() != "Looking for Korvan II..."; }));
  ASSERT_EQ(window.installList->count(), 1);
  check_all("no install found, notes off");
  window.crashReportBox->setChecked(true);
  check_all("notes on");
  save_screenshot(window, "main-window-contrast");

  // A chosen install: its row is the selection, whose text reads on the highlight.
  make_install(games() / "a");
  window.useFolder(qpath(games() / "a"));
  ASSERT_EQ(window.installList->currentRow(), 0);
  window.installList->item(0)->setSelected(true);
  window.installList->setFocus();
  QApplication::processEvents();
  check_all("an install chosen");
  const QRect row = window.installList->visualItemRect(window.installList->item(0));
  EXPECT_GE(krv::launcher::test::rendered_contrast_in(window.grab().toImage(), window, *window.installList->viewport(),
                                                      row.adjusted(24, 0, 0, 0)),
            4.5);
  save_screenshot(window, "main-window-contrast-selected");
}

TEST(StatusColour, ReadableOnLightAndDarkWindows) {
  IsolatedUser user;
  MainWindow window;
  struct Case {
    const char* name;
    QColor background;
  };
  const Case kCases[] = {
      {"this window", window.palette().color(QPalette::Window)},
      {"white", QColor(255, 255, 255)},
      {"light gray", QColor(0xef, 0xef, 0xef)},
      {"dark gray", QColor(0x35, 0x35, 0x35)},
      {"black", QColor(0, 0, 0)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (bool warning : {false, true}) {
      const QColor colour = krv::launcher::status_colour(warning, c.background);
      EXPECT_GE(krv::launcher::contrast_ratio(colour, c.background), 4.5) << colour.name().toStdString();
    }
  }
  // The ratio itself: black on white is 21, a colour on itself 1, plain orange on white about 2.
  EXPECT_NEAR(krv::launcher::contrast_ratio(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(krv::launcher::contrast_ratio(QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)), 1.0, 1e-9);
  EXPECT_NEAR(krv::launcher::contrast_ratio(QColor(255, 165, 0), Qt::white), 1.97, 0.01);
}

TEST(ReadableTextColour, DarkensOrLightensOnlyWhatIsTooFaint) {
  struct Case {
    const char* name;
    QColor colour, strong, background;
    bool unchanged;  // already readable
  };
  const Case kCases[] = {
      {"half-transparent black on white (a placeholder)", QColor(0, 0, 0, 128), Qt::black, Qt::white, false},
      {"disabled gray on white", QColor(0xbe, 0xbe, 0xbe), Qt::black, Qt::white, false},
      {"gray on light gray", QColor(0x80, 0x80, 0x80), Qt::black, QColor(0xef, 0xef, 0xef), false},
      {"dim gray on a dark window", QColor(0x60, 0x60, 0x60), Qt::white, QColor(0x35, 0x35, 0x35), false},
      {"black on white", Qt::black, Qt::black, Qt::white, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const QColor readable = krv::launcher::readable_text_colour(c.colour, c.strong, c.background);
    EXPECT_GE(krv::launcher::contrast_ratio(readable, c.background), 4.5) << readable.name().toStdString();
    if (c.unchanged) {
      EXPECT_EQ(readable, c.colour);
    } else {
      // No darker (or lighter) than needed: well short of the strong colour's own contrast.
      EXPECT_LT(krv::launcher::contrast_ratio(readable, c.background), 6.0) << readable.name().toStdString();
    }
    // A muted text stays gray, yet readable.
    const QColor muted = krv::launcher::muted_text_colour(c.strong, c.background);
    EXPECT_GE(krv::launcher::contrast_ratio(muted, c.background), 4.5);
    EXPECT_LT(krv::launcher::contrast_ratio(muted, c.background), 6.0);
  }
}

TEST_F(MainWindowTest, LongPrefixRowsStayApartAndMarked) {
  const fs::path deep = games() / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/4100/pfx" /
                        "drive_c/Program Files (x86)/Korvan II";
  const fs::path other =
      games() / ".local/share/bottles/bottles/Korvan-II-with-a-long-bottle-name" / "drive_c/Program Files/Korvan II";
  make_install(deep);
  make_install(other, ClassicFolder{FileVersion{1, 14, 2, 0}});
  make_game_script(launcher_dir());
  auto window = open_window({examined(deep, "Proton 4100: default folder"),
                             examined(other, "Bottles ~/.local/share/bottles/bottles/K2: default folder")});
  ASSERT_EQ(window->installList->count(), 2);
  EXPECT_EQ(window->installList->currentRow(), 0);
  EXPECT_EQ(window->installList->textElideMode(), Qt::ElideMiddle);
  EXPECT_TRUE(window->installList->item(0)->toolTip().startsWith(qpath(deep) + "\n"));
  // The mark has a picture of its own on the selection highlight.
  const QIcon mark = window->installList->item(0)->icon();
  EXPECT_FALSE(mark.pixmap(16, 16, QIcon::Selected).toImage() == mark.pixmap(16, 16, QIcon::Normal).toImage());
  EXPECT_FALSE(window->installList->item(1)->icon().isNull());  // the warned row
  // The rows are as wide as the list, not as their text: cut, not scrolled.
  EXPECT_LE(window->installList->visualItemRect(window->installList->item(0)).width(),
            window->installList->viewport()->width());
  save_screenshot(*window, "main-window-long-prefix-rows");
  window->installList->setCurrentRow(1);
  save_screenshot(*window, "main-window-long-prefix-rows-other-selected");
}

// Each file dialog of the window starts where its file is likely to be, and never in the folder
// the launcher happens to be run from.
TEST_F(MainWindowTest, FileDialogsStartInTheDataFolderOrHome) {
  make_install(games() / "a");
  const fs::path downloads = user_.root() / "downloads";
  const fs::path elsewhere = user_.root() / "elsewhere";
  fs::create_directories(elsewhere);
  const std::string home = QDir::homePath().toStdString();
  struct Case {
    const char* name;
    QString data;           // the data folder
    bool downloads_exists;  // the desktop's download folder
    bool search;            // "Search more places..."; else the patch dialog
    std::string start;
  };
  const Case kCases[] = {
      {"search, no data folder", {}, true, true, home},
      {"search, the data folder gone", qpath(games() / "gone"), true, true, home},
      {"search, a relative data folder", "games/a", true, true, home},
      {"search, the data folder", qpath(games() / "a"), true, true, (games() / "a").string()},
      {"patch, the download folder", qpath(games() / "a"), true, false, downloads.string()},
      {"patch, no download folder", qpath(games() / "a"), false, false, (games() / "a").string()},
      {"patch, neither", {}, false, false, home},
  };
  set_download_folder(downloads);
  const krv::launcher::test::OnScopeEnd back([working = QDir::currentPath()] { QDir::setCurrent(working); });
  ASSERT_TRUE(QDir::setCurrent(qpath(elsewhere)));
  auto window = open_window({});
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.downloads_exists) {
      fs::create_directories(downloads);
    } else {
      fs::remove_all(downloads);
    }
    window->dataPath = c.data;
    dialogs_.clear();
    if (c.search) {
      krv::launcher::choose_data_folder(window.get());
    } else {
      window->choosePatchInstaller();
    }
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].caption, c.search ? "Game data directory" : "ASHPatch_114d.exe");
    EXPECT_EQ(dialogs_[0].folder, c.start);
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST(ExistingFolderOr, TakesTheFirstAbsoluteFolderThatIsThere) {
  krv::test::TempDir dir;
  fs::create_directories(dir / "a");
  write_file(dir / "file", "");
  struct Case {
    const char* name;
    QStringList folders;
    QString start;
  };
  // clang-format off
  const Case kCases[] = {
      {"none", {}, "/fallback"},
      {"empty, then a folder", {"", qpath(dir / "a")}, qpath(dir / "a")},
      {"missing, a file, then a folder", {qpath(dir / "gone"), qpath(dir / "file"), qpath(dir / "a")},
       qpath(dir / "a")},
      {"a relative folder", {"a", "."}, "/fallback"},
      {"the first of two", {qpath(dir.path()), qpath(dir / "a")}, qpath(dir.path())},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(krv::launcher::existing_folder_or(c.folders, "/fallback"), c.start);
  }
}

// A patch layer taken through "Fix" answers the row's request as it answers the status line's.
TEST_F(MainWindowTest, RowTooltipsFollowTheChosenPatchLayer) {
  krv::test::TempDir dir;
  struct Case {
    const char* name;
    fs::path patch;
  };
  const Case kCases[] = {
      {"a patch archive", write_file(games() / "patches" / "ASHPatch_114d.mpq", krv::test::mpq_stub_bytes())},
      {"a patch installer", krv::test::installer_with(games() / "patches" / "ASHPatch_114d.exe", {})},
  };
  make_install(games() / "needs", k114dWithoutPatch);
  make_install(games() / "whole");
  make_game_script(launcher_dir());
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QSettings().remove("game");
    auto window = open_window({examined(games() / "needs", "steam"), examined(games() / "whole", "wine")});
    window->installList->setCurrentRow(0);
    krv::launcher::use_selected_install(window.get());
    ASSERT_EQ(window->dataPath, qpath(games() / "needs"));
    ASSERT_EQ(window->installList->count(), 2);
    EXPECT_NE(window->installList->item(0)->toolTip().indexOf("add ASHPatch_114d.exe"), -1);
    ASSERT_FALSE(window->fixPatchButton->isHidden());
    pick_ = qpath(c.patch);
    window->fixPatchButton->click();
    pick_.clear();
    ASSERT_EQ(window->patchPath, qpath(c.patch));
    EXPECT_TRUE(window->fixPatchButton->isHidden());
    ASSERT_EQ(window->installList->count(), 2);
    for (int row = 0; row < window->installList->count(); ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(window->installList->item(row)->toolTip().indexOf("add ASHPatch_114d.exe"), -1)
          << window->installList->item(row)->toolTip().toStdString();
    }
    EXPECT_EQ(window->installList->item(0)->toolTip(),
              qpath(games() / "needs") + "\nPatch layer: " + qpath(c.patch) + "\nsteam");
    EXPECT_NE(window->statusLabel->text().indexOf("\nPatch layer: " + qpath(c.patch)), -1);
    EXPECT_EQ(window->installList->currentRow(), 0);
  }
}

TEST(FindGameProgram, TriesEachFolderForAnExecutableKrv) {
  krv::test::TempDir dir;
  const fs::path launcher = dir / "x" / "app";
  fs::create_directories(launcher);
  EXPECT_TRUE(krv::launcher::find_game_program(qpath(launcher)).isEmpty());
  write_file(launcher / "krv", "not executable");
  EXPECT_TRUE(krv::launcher::find_game_program(qpath(launcher)).isEmpty());
  make_game_script(dir / "x" / "krv");  // the fourth folder, "../krv"
  EXPECT_EQ(krv::launcher::find_game_program(qpath(launcher)), qpath(dir / "x" / "krv" / "krv"));
}

}  // namespace
