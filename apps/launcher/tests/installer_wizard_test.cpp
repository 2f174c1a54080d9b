// Install wizard: its pages' rules, installs from a CD image and a folder, and going away mid-copy.
#include "installer_wizard.hpp"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include "launcher_fixture.hpp"
#include "main_window.hpp"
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

const std::string kMpq("MPQ\x1A archive", 12);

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
    krv::launcher::LauncherHooks hooks;
    hooks.search = [] { return std::vector<krv::install::Install>{}; };
    hooks.launcherDir = qpath(user_.root() / "launcher");
    hooks.warn = [](QWidget*, const QString& title, const QString& text) {
      ADD_FAILURE() << title.toStdString() << ": " << text.toStdString();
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
  IsolatedUser user_;
};

TEST_F(RunInstaller, FinishTakesTheDestinationAsTheDataFolder) {
  write_file(user_.root() / "src" / "K7DATA.MPQ", kMpq);
  write_file(user_.root() / "src" / "K7EXP.MPQ", kMpq);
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
  EXPECT_EQ(window->statusLabel->text(),
            "✓ Korvan II: Ashmire\nversion unknown, no patch_k7.mpq: add ASHPatch_114d.exe\nkrv not found beside the launcher.");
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
