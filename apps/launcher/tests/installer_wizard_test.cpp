// Install wizard: its pages' rules, installs from a CD image and a folder, and going away mid-copy.
#include "installer_wizard.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "launcher_fixture.hpp"
#include "main_window.hpp"
#include "support/install_fixtures.hpp"
#include "support/installer_writer.hpp"
#include "support/iso_builder.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using krv::launcher::InstallerWizard;
using krv::launcher::test::IsolatedUser;
using krv::launcher::test::qpath;
using krv::launcher::test::save_screenshot;
using krv::launcher::test::wait_until;
using krv::test::build_iso;
using krv::test::IsoSpec;
using krv::test::read_file;
using krv::test::write_file;

// A small archive that opens: a copy of the right size is one installed already.
const std::string kMpq = krv::test::mpq_stub_bytes();

TEST(SourcePage, KeepsOneItemPerPathAndListsImagesOfAFolder) {
  IsolatedUser user;
  write_file(user.root() / "isos" / "b.iso", "");
  write_file(user.root() / "isos" / "a.ISO", "");
  write_file(user.root() / "isos" / "notes.txt", "");
  write_file(user.root() / "isos" / "sub" / "c.iso", "");
  fs::create_directories(user.root() / "install");

  InstallerWizard wizard("");
  auto* page = wizard.sourcePage();
  EXPECT_FALSE(page->isComplete());
  page->addIsoPaths({"/d/Disc1.iso", "/d/Disc1.iso", "/d/DISC1.iso"});
  EXPECT_EQ(page->sourcePaths(), (QStringList{"/d/Disc1.iso", "/d/DISC1.iso"}));
  EXPECT_TRUE(page->isComplete());

  page->addFolderPath(qpath(user.root() / "isos"));
  page->addFolderPath(qpath(user.root() / "install"));
  page->addFolderPath(qpath(user.root() / "isos"));
  EXPECT_EQ(page->sourcePaths(), (QStringList{"/d/Disc1.iso", "/d/DISC1.iso", qpath(user.root() / "isos" / "a.ISO"),
                                              qpath(user.root() / "isos" / "b.iso"), qpath(user.root() / "install")}));
  EXPECT_EQ(wizard.field("sources").toStringList(), page->sourcePaths());

  page->sourceList()->selectAll();
  page->removeSelected();
  EXPECT_FALSE(page->isComplete());
}

TEST(DestPage, TakesAFullPathTrimmedWithHomeExpanded) {
  IsolatedUser user;
  InstallerWizard wizard("/games/k7");
  wizard.show();
  wizard.next();
  ASSERT_EQ(wizard.currentPage(), wizard.destPage());
  struct Case {
    const char* text;
    QString destination;  // empty: Next stays disabled
    bool hint;            // "Enter a full folder path." shown
  };
  const Case kCases[] = {
      {" /opt/k2", "/opt/k2", false},
      {"/opt/k2 \t", "/opt/k2", false},
      {"~/k2", QDir::homePath() + "/k2", false},
      {" ~/", QDir::homePath() + "/", false},
      {"x/y", "", true},
      {"k2", "", true},
      {"~k2", "", true},
      {"   ", "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    wizard.destPage()->destEdit()->setText(c.text);
    EXPECT_EQ(wizard.destPage()->isComplete(), !c.destination.isEmpty());
    EXPECT_EQ(wizard.button(QWizard::NextButton)->isEnabled(), !c.destination.isEmpty());
    if (!c.destination.isEmpty()) {
      EXPECT_EQ(wizard.field("dest").toString(), c.destination);
    }
    EXPECT_EQ(wizard.destPage()->hintLabel()->isVisible(), c.hint);
    if (c.hint) {
      EXPECT_EQ(wizard.destPage()->hintLabel()->text(), "Enter a full folder path.");
    }
  }
}

TEST(DestPage, StartsInTheDataFolderOrTheAppDataFolder) {
  IsolatedUser user;
  InstallerWizard fresh("");
  EXPECT_EQ(fresh.destPage()->destEdit()->text(), qpath(user.root() / "data" / "Krvworks" / "K7 Launcher" / "game"));
  InstallerWizard again("/games/k7");
  EXPECT_EQ(again.destPage()->destEdit()->text(), "/games/k7");
  again.destPage()->destEdit()->setText("  \t ");
  EXPECT_FALSE(again.destPage()->isComplete());
  again.destPage()->destEdit()->setText(" /x ");
  EXPECT_TRUE(again.destPage()->isComplete());
}

// The wizard's file dialogs start in a folder that is there, never in the working folder.
TEST(DestPage, BrowseAndSourceDialogsStartInAFolderThatIsThere) {
  IsolatedUser user;
  const fs::path games = user.root() / "games";
  fs::create_directories(games / "k7");
  const QString home = QDir::homePath();
  struct Case {
    const char* name;
    QString typed;
    QString start;
  };
  const Case kCases[] = {
      {"the typed folder", qpath(games / "k7"), qpath(games / "k7")},
      {"a new folder in one that is there", qpath(games / "new"), qpath(games)},
      {"two levels that are not there", qpath(games / "a" / "b"), home},
      {"a relative text", "k7", home},
      {"nothing", "", home},
  };
  const krv::launcher::test::OnScopeEnd back([working = QDir::currentPath()] { QDir::setCurrent(working); });
  ASSERT_TRUE(QDir::setCurrent(qpath(games)));
  InstallerWizard wizard("");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    wizard.destPage()->destEdit()->setText(c.typed);
    EXPECT_EQ(wizard.destPage()->browseStart(), c.start);
  }
  // The sources: downloads until a folder is added from, whose folder then comes first.
  write_file(user.root() / "config" / "user-dirs.dirs",
             "XDG_DOWNLOAD_DIR=\"" + (user.root() / "gone").string() + "\"\n");
  EXPECT_EQ(wizard.sourcePage()->dialogStart(), home);
  write_file(games / "disc1.iso", "");
  wizard.sourcePage()->addIsoPaths({qpath(games / "disc1.iso")});
  EXPECT_EQ(wizard.sourcePage()->dialogStart(), qpath(games));
}

// Runs the wizard's pages the way a user would, saving each page's picture.
void run_through(InstallerWizard& wizard, const QStringList& sources, const fs::path& dest,
                 const std::string& shot_prefix) {
  wizard.show();
  for (const QString& s : sources) wizard.sourcePage()->addSource(s);
  if (!shot_prefix.empty()) save_screenshot(wizard, shot_prefix + "-1-sources");
  wizard.next();
  wizard.destPage()->destEdit()->setText(qpath(dest));
  if (!shot_prefix.empty()) save_screenshot(wizard, shot_prefix + "-2-destination");
  wizard.next();
  ASSERT_EQ(wizard.currentPage(), wizard.copyPage());
  ASSERT_TRUE(wait_until([&] { return wizard.copyPage()->isComplete(); }));
  if (!shot_prefix.empty()) save_screenshot(wizard, shot_prefix + "-3-copy");
}

TEST(InstallerWizard, InstallsFromAJolietImage) {
  IsolatedUser user;
  const auto image = build_iso(IsoSpec{{{"Disc/K7data.mpq", kMpq}, {"K7exp.MPQ", kMpq}, {"Game.exe", "MZ"}}});
  const fs::path iso = write_file(user.root() / "Korvan Disc 1.iso", image.bytes);
  const fs::path dest = user.root() / "game";
  InstallerWizard wizard("");
  run_through(wizard, {qpath(iso)}, dest, "wizard");
  EXPECT_EQ(wizard.copyPage()->statusLabel()->text(), "Done. Copied 3, skipped 0 (already installed).");
  EXPECT_EQ(wizard.copyPage()->resultLabel()->text(), "Install directory: " + qpath(dest));
  EXPECT_EQ(wizard.copyPage()->progressBar()->value(), 100);
  EXPECT_EQ(read_file(dest / "k7data.mpq"), kMpq);
  EXPECT_EQ(read_file(dest / "k7exp.mpq"), kMpq);
  EXPECT_EQ(read_file(dest / "bin" / "game.exe"), "MZ");

  // Back and Next again run a second job, which finds everything in place.
  wizard.back();
  wizard.next();
  ASSERT_TRUE(wait_until([&] { return wizard.copyPage()->isComplete(); }));
  EXPECT_EQ(wizard.copyPage()->statusLabel()->text(), "Done. Copied 0, skipped 3 (already installed).");
}

TEST(InstallerWizard, InstallsFromAFolderAndSaysWhenNothingIsFound) {
  IsolatedUser user;
  write_file(user.root() / "old" / "K7DATA.MPQ", kMpq);
  fs::create_directories(user.root() / "nothing");
  InstallerWizard wizard("");
  run_through(wizard, {qpath(user.root() / "old")}, user.root() / "game", "");
  EXPECT_EQ(wizard.copyPage()->statusLabel()->text(), "Done. Copied 1, skipped 0 (already installed).");
  EXPECT_EQ(read_file(user.root() / "game" / "k7data.mpq"), kMpq);

  InstallerWizard empty("");
  run_through(empty, {qpath(user.root() / "nothing")}, user.root() / "game2", "");
  EXPECT_EQ(empty.copyPage()->statusLabel()->text(), "No K7*.MPQ files found in the selected sources.");
  EXPECT_EQ(empty.copyPage()->progressBar()->value(), 0);
}

TEST(InstallerWizard, GoingAwayMidCopyStopsTheJobAndLeavesNoPartialFile) {
  IsolatedUser user;
  write_file(user.root() / "src" / "K7BIG.MPQ", std::string(24u << 20, 'b'));
  const fs::path dest = user.root() / "game";
  {
    InstallerWizard wizard("");
    wizard.show();
    wizard.sourcePage()->addSource(qpath(user.root() / "src"));
    wizard.next();
    wizard.destPage()->destEdit()->setText(qpath(dest));
    wizard.next();
  }
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_FALSE(fs::exists(dest / "k7big.mpq.part"));
  // Either the copy was complete before the stop arrived, or nothing of it is left.
  if (fs::exists(dest / "k7big.mpq")) {
    EXPECT_EQ(fs::file_size(dest / "k7big.mpq"), 24u << 20);
  }
}

// The main window's "Install / Reinstall..." with the modal wizard driven from a timer.
class RunInstaller : public ::testing::Test {
 protected:
  std::unique_ptr<krv::launcher::MainWindow> open_window() {
    krv::launcher::LauncherHooks hooks = krv::launcher::test::quiet_hooks(user_);
    hooks.warn = [this](QWidget*, const QString& title, const QString& text) {
      warnings_.push_back(title.toStdString() + ": " + text.toStdString());
    };
    hooks.runFileDialog = [this](QFileDialog& dialog) {
      if (pick_.isEmpty()) return int(QDialog::Rejected);
      dialog.selectFile(pick_);
      return int(QDialog::Accepted);
    };
    auto window = std::make_unique<krv::launcher::MainWindow>(hooks);
    EXPECT_TRUE(wait_until([&] { return window->statusLabel->text() != "Looking for Korvan II..."; }));
    return window;
  }
  // Calls the step with the wizard once it is shown modally.
  static void when_wizard_open(std::function<void(InstallerWizard*)> step) {
    QTimer::singleShot(0, [step] {
      auto* wizard = qobject_cast<InstallerWizard*>(QApplication::activeModalWidget());
      ASSERT_NE(wizard, nullptr);
      step(wizard);
    });
  }
  // Runs the wizard from the sources into the destination text and presses Finish.
  void install(krv::launcher::MainWindow& window, const QStringList& sources, const QString& dest_text) {
    when_wizard_open([sources, dest_text](InstallerWizard* wizard) {
      for (const QString& source : sources) wizard->sourcePage()->addSource(source);
      wizard->next();
      wizard->destPage()->destEdit()->setText(dest_text);
      wizard->next();
      auto* poll = new QTimer(wizard);
      QObject::connect(poll, &QTimer::timeout, wizard, [wizard] {
        if (wizard->copyPage()->isComplete()) wizard->button(QWizard::FinishButton)->click();
      });
      poll->start(10);
    });
    window.runInstaller();
  }
  std::string config() const { return fs::exists(user_.config()) ? read_file(user_.config()) : "<none>"; }

  IsolatedUser user_;
  std::vector<std::string> warnings_;
  QString pick_;  // what a file dialog picks; empty: the user cancels
};

TEST_F(RunInstaller, ACopyOfACompleteInstallIsReadyToPlay) {
  krv::test::write_classic_folder(user_.root() / "old", krv::test::ClassicFolder{krv::test::kGameVersion114d});
  krv::launcher::test::make_game_script(user_.root() / "launcher");
  const fs::path dest = user_.root() / "k2";
  auto window = open_window();
  install(*window, {qpath(user_.root() / "old")}, " " + qpath(dest));
  EXPECT_EQ(window->dataPath, qpath(dest));
  EXPECT_EQ(read_file(dest / "patch_k7.mpq"), krv::test::mpq_stub_bytes());
  EXPECT_EQ(window->statusLabel->text(), "✓ Korvan II: Ashmire 1.14d");
  EXPECT_EQ(window->statusLabel->styleSheet(),
            "color: " + krv::launcher::status_colour(false, window->palette().color(QPalette::Window)).name() + ";");
  EXPECT_TRUE(window->fixPatchButton->isHidden());
  EXPECT_EQ(read_file(user_.config()), "data = " + dest.string() + "\n");
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(RunInstaller, ACopyWithoutAUsableResultKeepsTheWorkingInstall) {
  const fs::path current = user_.root() / "current";
  krv::test::write_classic_folder(current, krv::test::ClassicFolder{krv::test::kGameVersion114d});
  write_file(user_.root() / "disc1" / "K7DATA.MPQ", krv::test::mpq_stub_bytes());
  fs::create_directories(user_.root() / "nothing");
  write_file(user_.root() / "both" / "K7DATA.MPQ", krv::test::mpq_stub_bytes());
  write_file(user_.root() / "both" / "K7EXP.MPQ", krv::test::mpq_stub_bytes());
  struct Case {
    const char* name;
    QString source;
    std::function<void(const fs::path& dest)> prepare;
    std::string why;
  };
  const Case kCases[] = {
      {"nothing found", qpath(user_.root() / "nothing"), nullptr, "no game data"},
      {"every copy failed", qpath(user_.root() / "both"),
       [](const fs::path& dest) {
         fs::create_directories(dest / "k7data.mpq");
         fs::create_directories(dest / "k7exp.mpq");
       },
       "no game data"},
      {"only the first disc", qpath(user_.root() / "disc1"), nullptr, "Ashmire needed (no k7exp.mpq)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dest = user_.root() / ("dest-" + std::string(c.name));
    if (c.prepare) c.prepare(dest);
    auto window = open_window();
    window->useFolder(qpath(current));
    window->patchPath = "/keep/ASHPatch_114d.exe";
    window->writeDataConfig();
    const std::string before = config();
    warnings_.clear();
    install(*window, {c.source}, qpath(dest));
    EXPECT_EQ(window->dataPath, qpath(current));
    EXPECT_EQ(window->patchPath, "/keep/ASHPatch_114d.exe");
    EXPECT_EQ(window->source, "manual");
    EXPECT_EQ(config(), before);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0], "Install: " + dest.string() + " cannot be used: " + c.why + ".\nThe game keeps using " +
                                current.string() + ".");
  }
}

TEST_F(RunInstaller, WithoutAWorkingInstallFinishTakesTheDestinationAnyway) {
  fs::create_directories(user_.root() / "nothing");
  const fs::path dest = user_.root() / "dest";
  auto window = open_window();
  install(*window, {qpath(user_.root() / "nothing")}, qpath(dest));
  EXPECT_EQ(window->dataPath, qpath(dest));
  EXPECT_EQ(window->source, "installed");
  EXPECT_EQ(config(), "<none>");
  EXPECT_TRUE(warnings_.empty());
}

TEST(CopyPage, AFailedCopyDoesNotMakeFinishTheDefault) {
  IsolatedUser user;
  fs::create_directories(user.root() / "nothing");
  write_file(user.root() / "good" / "K7DATA.MPQ", kMpq);
  struct Case {
    const char* name;
    fs::path source;
    bool finish_default;
  };
  const Case kCases[] = {
      {"nothing found", user.root() / "nothing", false},
      {"copied", user.root() / "good", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    InstallerWizard wizard("");
    run_through(wizard, {qpath(c.source)}, user.root() / ("dest-" + std::string(c.name)), "");
    auto* finish = qobject_cast<QPushButton*>(wizard.button(QWizard::FinishButton));
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->isDefault(), c.finish_default);
    if (!c.finish_default) {
      QTest::keyClick(&wizard, Qt::Key_Return);
      EXPECT_EQ(wizard.result(), 0);
      EXPECT_TRUE(wizard.isVisible());
    }
  }
}

TEST_F(RunInstaller, FinishTakesTheDestinationAsTheDataFolder) {
  write_file(user_.root() / "src" / "K7DATA.MPQ", krv::test::mpq_stub_bytes());
  write_file(user_.root() / "src" / "K7EXP.MPQ", krv::test::mpq_stub_bytes());
  const fs::path dest = user_.root() / "game";
  auto window = open_window();
  window->patchPath = "/old/patch_k7.mpq";
  when_wizard_open([&](InstallerWizard* wizard) {
    wizard->sourcePage()->addSource(qpath(user_.root() / "src"));
    wizard->next();
    wizard->destPage()->destEdit()->setText(qpath(dest));
    wizard->next();
    auto* poll = new QTimer(wizard);
    QObject::connect(poll, &QTimer::timeout, wizard, [wizard] {
      if (wizard->copyPage()->isComplete()) wizard->button(QWizard::FinishButton)->click();
    });
    poll->start(10);
  });
  window->runInstaller();
  EXPECT_EQ(window->dataPath, qpath(dest));
  EXPECT_EQ(window->source, "installed");
  EXPECT_TRUE(window->patchPath.isEmpty());
  EXPECT_EQ(read_file(user_.config()), "data = " + dest.string() + "\n");
  // The discs gave no k7char.mpq: the game cannot load, and the status says that first.
  EXPECT_EQ(window->statusLabel->text(),
            "⚠ Korvan II: Ashmire\nversion unknown, no patch_k7.mpq: add ASHPatch_114d.exe\nMissing: k7char.mpq\n"
            "krv cannot load the game without it. Click Install to copy it from the discs.\n"
            "krv not found beside the launcher.");
}

// Fix, then Install from the discs into the folder in use: the archives come in and the patch
// layer chosen for the folder stays, however the folder is spelled; another folder starts afresh.
TEST_F(RunInstaller, InstallingIntoTheDataFolderKeepsItsPatchLayer) {
  const std::string stub = krv::test::mpq_stub_bytes();
  const fs::path iso =
      write_file(user_.root() / "Korvan Disc 1.iso",
                 build_iso(IsoSpec{{{"K7DATA.MPQ", stub}, {"K7EXP.MPQ", stub}, {"K7CHAR.MPQ", stub}}}).bytes);
  const fs::path installer = krv::test::installer_with(user_.root() / "patches" / "ASHPatch_114d.exe", {});
  krv::launcher::test::make_game_script(user_.root() / "launcher");
  struct Case {
    const char* name;
    std::function<QString(const fs::path& folder)> dest;  // the destination typed for the data folder
    bool kept;
  };
  const Case kCases[] = {
      {"the same folder", [](const fs::path& f) { return qpath(f); }, true},
      {"with a trailing separator", [](const fs::path& f) { return qpath(f) + "/"; }, true},
      {"through a . segment", [](const fs::path& f) { return qpath(f.parent_path()) + "/./" + qpath(f.filename()); },
       true},
      {"another folder", [](const fs::path& f) { return qpath(f.parent_path() / "elsewhere"); }, false},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = user_.root() / ("game-" + std::to_string(++n));
    // A 1.14d install without its patch archive and without k7char.mpq.
    krv::test::write_classic_folder(folder, krv::test::ClassicFolder{krv::test::kGameVersion114d, true, false, false});
    auto window = open_window();
    window->useFolder(qpath(folder));
    EXPECT_EQ(window->statusLabel->text(),
              "⚠ Korvan II: Ashmire 1.14d\n1.14d Game.exe but no patch_k7.mpq: add ASHPatch_114d.exe\n"
              "Missing: k7char.mpq\nkrv cannot load the game without it. Click Install to copy it from the discs.");
    ASSERT_FALSE(window->fixPatchButton->isHidden());
    pick_ = qpath(installer);
    window->fixPatchButton->click();
    ASSERT_EQ(window->patchPath, qpath(installer));

    const QString dest = c.dest(folder);
    install(*window, {qpath(iso)}, dest);
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(window->dataPath, dest);
    EXPECT_EQ(window->source, "installed");
    if (c.kept) {
      EXPECT_EQ(read_file(folder / "k7char.mpq"), stub);
      EXPECT_EQ(window->patchPath, qpath(installer));
      EXPECT_EQ(window->statusLabel->text(), "✓ Korvan II: Ashmire 1.14d\nPatch layer: " + qpath(installer));
      EXPECT_TRUE(window->fixPatchButton->isHidden());
      EXPECT_EQ(config(), "data = " + dest.toStdString() + "\npatch = " + installer.string() + "\n");
    } else {
      // No Game.exe came from the discs: the new folder asks for the patch, which it has not got.
      EXPECT_TRUE(window->patchPath.isEmpty());
      EXPECT_EQ(window->statusLabel->text(),
                "⚠ Korvan II: Ashmire\nversion unknown, no patch_k7.mpq: add ASHPatch_114d.exe");
      EXPECT_FALSE(window->fixPatchButton->isHidden());
      EXPECT_EQ(config(), "data = " + dest.toStdString() + "\n");
    }
  }
}

TEST_F(RunInstaller, CancelChangesNothing) {
  auto window = open_window();
  window->dataPath = "/keep";
  window->patchPath = "/keep/patch_k7.mpq";
  window->source = "detected:steam";
  when_wizard_open([](InstallerWizard* wizard) { wizard->reject(); });
  window->runInstaller();
  EXPECT_EQ(window->dataPath, "/keep");
  EXPECT_EQ(window->patchPath, "/keep/patch_k7.mpq");
  EXPECT_EQ(window->source, "detected:steam");
}

}  // namespace
