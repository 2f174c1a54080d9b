// "Add to Steam" from the window: the question, each account's shortcut file and artwork, the end box.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

#include "launcher_fixture.hpp"
#include "main_window.hpp"
#include "steam_shortcuts.hpp"
#include "support/temp_dir.hpp"
#include "support/vdf_writer.hpp"

namespace {

namespace fs = std::filesystem;
using krv::launcher::MainWindow;
using krv::launcher::test::IsolatedUser;
using krv::launcher::test::qpath;
using krv::launcher::test::save_screenshot;
using krv::test::read_file;
using krv::test::write_file;

class AddToSteam : public ::testing::Test {
 protected:
  fs::path home() const { return user_.root() / "home"; }
  fs::path account(const std::string& id) const { return home() / ".local/share/Steam/userdata" / id / "config"; }

  // A window over the test's home; each box is recorded, pictured once under the name, and answered.
  std::unique_ptr<MainWindow> open_window(QMessageBox::StandardButton answer, const std::string& shots = "") {
    krv::launcher::LauncherHooks hooks = krv::launcher::test::quiet_hooks(user_);
    hooks.runBox = krv::launcher::test::record_boxes(boxes_, shots, answer);
    return std::make_unique<MainWindow>(hooks);
  }
  std::uint32_t launcher_id() const {
    krv::launcher::SteamShortcut s;
    s.exe = "\"" + QCoreApplication::applicationFilePath().toStdString() + "\"";
    return krv::launcher::steam_app_id(s);
  }

  IsolatedUser user_;
  std::vector<krv::launcher::test::RecordedBox> boxes_;
};

const std::string kQuestion =
    "Close Steam first (Steam → Exit): a running Steam would undo this when it quits.\n\nAdd Krvworks to Steam now?";

TEST_F(AddToSteam, UpdatesEveryAccountAndNamesOnlyTheOnesThatFailed) {
  fs::create_directories(account("111"));
  write_file(account("222") / "shortcuts.vdf", std::string("\x00shortcuts\x00", 11));
  auto window = open_window(QMessageBox::Yes, "add-to-steam");
  EXPECT_FALSE(window->steamButton->isHidden());
  window->show();
  save_screenshot(*window, "add-to-steam-window");
  window->steamButton->click();

  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Question);
  EXPECT_EQ(boxes_[0].title, "Add to Steam");
  EXPECT_EQ(boxes_[0].text, kQuestion);
  EXPECT_EQ(boxes_[1].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes_[1].text, "Could not update:\n" + account("222").string() + ": shortcuts.vdf: truncated");
  EXPECT_EQ(read_file(account("222") / "shortcuts.vdf"), std::string("\x00shortcuts\x00", 11));

  const std::string id = std::to_string(launcher_id());
  ASSERT_TRUE(fs::exists(account("111") / "shortcuts.vdf"));
  for (const auto& art : krv::launcher::kSteamArtwork) {
    SCOPED_TRACE(art.suffix);
    const fs::path picture = account("111") / "grid" / (id + art.suffix);
    ASSERT_TRUE(fs::exists(picture));
    EXPECT_EQ(fs::status(picture).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    QFile resource(art.resource);
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    EXPECT_EQ(read_file(picture), resource.readAll().toStdString());
  }
}

TEST_F(AddToSteam, SaysWhenAllIsDoneAndKeepsOneEntry) {
  fs::create_directories(account("5"));
  auto window = open_window(QMessageBox::Yes, "add-to-steam-done");
  window->addToSteam();
  const std::string once = read_file(account("5") / "shortcuts.vdf");
  window->addToSteam();
  EXPECT_EQ(read_file(account("5") / "shortcuts.vdf"), once);
  ASSERT_EQ(boxes_.size(), 4u);
  EXPECT_EQ(boxes_[3].icon, QMessageBox::Information);
  EXPECT_EQ(boxes_[3].text, "Krvworks is in Steam's library. Start Steam (or switch to Gaming Mode) to see it.");
}

TEST_F(AddToSteam, ChangesNothingWithoutAYes) {
  fs::create_directories(account("5"));
  auto window = open_window(QMessageBox::No);
  window->addToSteam();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_FALSE(fs::exists(account("5") / "shortcuts.vdf"));
  EXPECT_FALSE(fs::exists(account("5") / "grid"));
}

TEST_F(AddToSteam, HiddenAndSaysSoWithoutAnAccount) {
  auto window = open_window(QMessageBox::Yes);
  EXPECT_TRUE(window->steamButton->isHidden());
  window->addToSteam();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].text, "No Steam account found under " + home().string() + ".");
}

TEST_F(AddToSteam, StopsAtTheFirstPictureItCannotWrite) {
  fs::create_directories(account("5"));
  const std::string id = std::to_string(launcher_id());
  fs::create_directories(account("5") / "grid" / (id + "_hero.png"));  // a folder in the way
  auto window = open_window(QMessageBox::Yes);
  window->addToSteam();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].text, "Could not update:\n" + account("5").string() +
                                ": the shortcut is in, but its artwork couldn't be written to " +
                                (account("5") / "grid").string());
  EXPECT_TRUE(fs::exists(account("5") / "shortcuts.vdf"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(account("5") / "grid")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{id + ".png", id + "_hero.png", id + "p.png"}));
}

TEST_F(AddToSteam, UnderFlatpakRunsTheAppThroughFlatpak) {
  fs::create_directories(account("5"));
  struct Case {
    const char* id;
    bool taken;
  };
  const Case kCases[] = {{"org.krvworks.Gatehouse", true}, {"org.krv;touch /tmp/x", false}, {"a.b", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    boxes_.clear();
    fs::remove_all(account("5"));
    fs::create_directories(account("5"));
    qputenv("FLATPAK_ID", c.id);
    auto window = open_window(QMessageBox::Yes);
    window->addToSteam();
    qunsetenv("FLATPAK_ID");
    if (!c.taken) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].icon, QMessageBox::Warning);
      EXPECT_EQ(boxes_[0].text, std::string("FLATPAK_ID is not a Flatpak application id: ") + c.id);
      EXPECT_FALSE(fs::exists(account("5") / "shortcuts.vdf"));
      continue;
    }
    std::size_t pos = 0;
    auto top = krv::launcher::parse_binary_vdf(read_file(account("5") / "shortcuts.vdf"), pos, true);
    const auto& entry = top.at(0).children.at(0);
    EXPECT_EQ(krv::launcher::VdfNode::child(entry.children, "Exe")->value, "\"/usr/bin/flatpak\"");
    EXPECT_EQ(krv::launcher::VdfNode::child(entry.children, "StartDir")->value, "\"/usr/bin/\"");
    EXPECT_EQ(krv::launcher::VdfNode::child(entry.children, "LaunchOptions")->value, std::string("run ") + c.id);
    EXPECT_EQ(krv::launcher::VdfNode::child(entry.children, "FlatpakAppID")->value, c.id);
  }
}

}  // namespace
