// The update check and the patch download against the tests' own loopback server.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include "http_server.hpp"
#include "launcher_fixture.hpp"
#include "main_window.hpp"
#include "support/install_fixtures.hpp"
#include "support/installer_writer.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using krv::launcher::MainWindow;
using krv::launcher::test::HttpAnswer;
using krv::launcher::test::HttpServer;
using krv::launcher::test::IsolatedUser;
using krv::launcher::test::qpath;
using krv::launcher::test::save_screenshot;
using krv::launcher::test::wait_until;
using krv::test::read_file;
using krv::test::write_file;

class Network : public ::testing::Test {
 protected:
  std::unique_ptr<MainWindow> open_window(const QString& release, const QString& download, const QString& sha256,
                                          const std::string& shots = "") {
    krv::launcher::LauncherHooks hooks = krv::launcher::test::quiet_hooks(user_);
    hooks.network = krv::launcher::NetworkSettings{release, download, sha256, true, 1 << 20};
    hooks.saveFileName = [this](QWidget*, const QString& caption, const QString& suggested) {
      captions_.push_back(caption.toStdString() + "|" + suggested.toStdString());
      return save_as_;
    };
    hooks.openUrl = [this](const QUrl& url) {
      opened_.push_back(url.toString().toStdString());
      return true;
    };
    hooks.runBox = krv::launcher::test::record_boxes(boxes_, shots);
    return std::make_unique<MainWindow>(hooks);
  }
  // Until every reply of the window has finished and gone.
  bool settled(MainWindow& window) {
    return wait_until([&] { return server_.requests() > 0 && window.findChildren<QNetworkReply*>().isEmpty(); });
  }
  fs::path folder() const { return user_.root() / "downloads"; }
  std::vector<std::string> folder_entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  IsolatedUser user_;
  HttpServer server_;
  QString save_as_;
  std::vector<std::string> captions_;
  std::vector<std::string> opened_;
  std::vector<krv::launcher::test::RecordedBox> boxes_;
};

TEST_F(Network, UpdateCheckShowsOtherTags) {
  struct Case {
    const char* name;
    HttpAnswer answer;
    std::string button;  // empty: stays hidden
  };
  auto release = [](const char* tag) {
    return HttpAnswer{200, QByteArray("{\"tag_name\": \"") + tag + "\", \"html_url\": \"https://example.org/r\"}"};
  };
  // clang-format off
  const Case kCases[] = {
      {"own version", release("v0.16.0"), ""},
      {"shorter tag", release("v0.16"), ""},
      {"just v", release("v"), ""},
      {"newer", release("v0.16.1"), "Update available: v0.16.1"},
      {"capital V", release("V0.16.0"), "Update available: V0.16.0"},
      {"longer than ours", release("v0.16.0.1"), "Update available: v0.16.0.1"},
      {"control characters and length", release("v1\\u0007\\u001b[2J" "0123456789012345678901234567890123456789"),
       "Update available: v1[2J01234567890123456789012345678901234"},
      {"HTTP error", HttpAnswer{500, "{\"tag_name\": \"v9\"}"}, ""},
      {"not JSON", HttpAnswer{200, "<html>v9</html>"}, ""},
  };
  // clang-format on
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    server_.answer("/release", c.answer);
    const int before = server_.requests();
    auto window = open_window(server_.url("/release"), "", "");
    ASSERT_TRUE(
        wait_until([&] { return server_.requests() > before && window->findChildren<QNetworkReply*>().isEmpty(); }));
    EXPECT_EQ(window->updateButton->isHidden(), c.button.empty());
    if (!c.button.empty()) {
      EXPECT_EQ(window->updateButton->text().toStdString(), c.button);
    }
  }
  EXPECT_NE(server_.lastRequest().indexOf("Accept: application/vnd.github+json\r\n"), -1);
  EXPECT_NE(server_.lastRequest().indexOf("User-Agent: gatehouse\r\n"), -1);
}

TEST_F(Network, ScreenshotOfAnUpdate) {
  server_.answer("/release", HttpAnswer{200, "{\"tag_name\": \"v0.17.0\", \"html_url\": \"https://example.org/r\"}"});
  auto window = open_window(server_.url("/release"), server_.url("/ASHPatch_114d.exe"), QString(64, '0'));
  window->show();
  ASSERT_TRUE(settled(*window));
  EXPECT_EQ(window->updateButton->text(), "Update available: v0.17.0");
  EXPECT_FALSE(window->fetchPatchButton->isHidden());
  save_screenshot(*window, "update-available");
  window->updateButton->click();
  EXPECT_EQ(opened_, std::vector<std::string>{"https://example.org/r"});
}

TEST_F(Network, ReleasePageOpensOnlyWebAddresses) {
  struct Case {
    const char* url;
    bool plain_allowed;
    bool opened;  // else a box says why, but for an empty address
  };
  const Case kCases[] = {
      {"https://example.org/r", false, true}, {"http://example.org/r", false, false},
      {"http://example.org/r", true, true},   {"file:///etc/passwd", true, false},
      {"javascript:alert(1)", true, false},   {"", true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    opened_.clear();
    boxes_.clear();
    auto window = open_window("", "", "");
    krv::launcher::NetworkSettings settings = *window->hooks.network;
    settings.allowPlainHttp = c.plain_allowed;
    window->hooks.network = settings;
    window->releaseUrl = c.url;
    krv::launcher::open_release_page(window.get());
    EXPECT_EQ(opened_.size(), c.opened ? 1u : 0u);
    const bool explained = !c.opened && *c.url != '\0';
    ASSERT_EQ(boxes_.size(), explained ? 1u : 0u);
    if (explained) {
      EXPECT_EQ(boxes_[0].title, "Release page");
      EXPECT_EQ(boxes_[0].text, "The release service named a page that is not a web address, so nothing was opened:\n" +
                                    std::string(c.url));
    }
  }
}

QString sha256_of(const std::string& bytes) {
  return QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex());
}

TEST_F(Network, ADownloadIsUsedOnlyWhenItChecksOut) {
  krv::test::TempDir dir;
  const std::string installer = read_file(krv::test::installer_with(dir / "ASHPatch_114d.exe", {}));
  const QByteArray good = QByteArray::fromStdString(installer);
  const QString good_hash = sha256_of(installer);
  struct Case {
    const char* name;
    HttpAnswer answer;
    QString sha256;
    bool taken;
    std::string reason;  // the failure's second line, in the player's words
  };
  const std::string not_installer = "MZ just a program";
  HttpAnswer reset{200, good};
  reset.reset_after = good.size() / 2;
  const Case kCases[] = {
      {"with Content-Length", HttpAnswer{200, good}, good_hash, true, ""},
      {"without Content-Length", HttpAnswer{200, good, false}, good_hash, true, ""},
      // The server's own reason phrase ("Answer") is not repeated to the player.
      {"HTTP error", HttpAnswer{404, good}, good_hash, false, "the server answered 404 Not Found"},
      {"server trouble", HttpAnswer{503, "busy"}, good_hash, false, "the server answered 503 Service Unavailable"},
      {"a status without a known reason", HttpAnswer{499, ""}, good_hash, false, "the server answered 499"},
      {"cut body", HttpAnswer{200, good, true, good.size() + 100}, good_hash, false,
       "the connection closed before the download finished"},
      {"reset half way", reset, good_hash, false, "the connection closed before the download finished"},
      {"redirect loop", HttpAnswer{302, "", true, -1, false, 0, "/dl"}, good_hash, false,
       "the server redirected the download too many times"},
      {"endless body", HttpAnswer{200, "", false, -1, true}, good_hash, false, "the file is larger than 1 MiB"},
      {"Content-Length 2^40", HttpAnswer{200, "", true, qint64{1} << 40}, good_hash, false,
       "the file is larger than 1 MiB"},
      {"wrong hash", HttpAnswer{200, good}, QString(64, 'a'), false,
       "the file is not the expected installer (its SHA-256 differs)"},
      {"no patch installer", HttpAnswer{200, QByteArray::fromStdString(not_installer)}, sha256_of(not_installer), false,
       "the file is not a patch installer"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder());
    const fs::path target = write_file(folder() / "ASHPatch_114d.exe", "the earlier file");
    save_as_ = qpath(target);
    boxes_.clear();
    server_.answer("/dl", c.answer);
    const std::string name = c.name;
    auto window = open_window("", server_.url("/dl"), c.sha256,
                              name == "with Content-Length" ? "download-done"
                              : name == "wrong hash"        ? "download-failed"
                              : name == "HTTP error"        ? "download-failed-404"
                              : name == "reset half way"    ? "download-failed-reset"
                                                            : "");
    window->downloadPatchInstaller();
    ASSERT_TRUE(wait_until([&] { return !boxes_.empty(); }));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"ASHPatch_114d.exe"});  // no temporary left
    if (c.taken) {
      EXPECT_EQ(boxes_[0].title, "Download complete");
      EXPECT_TRUE(boxes_[0].text.starts_with("Saved to " + target.string() + ".\n\n")) << boxes_[0].text;
      EXPECT_EQ(read_file(target), installer);
      continue;
    }
    EXPECT_EQ(boxes_[0].title, "Download failed");
    EXPECT_EQ(boxes_[0].text, "Could not download the installer: " + c.reason + ".\n\nTry a manual download.");
    EXPECT_EQ(read_file(target), "the earlier file");
  }
  EXPECT_NE(server_.lastRequest().indexOf("User-Agent: gatehouse\r\n"), -1);
}

TEST_F(Network, ADownloadFromAServerThatIsNotListeningSaysSo) {
  // A loopback port that was free a moment ago: the connection is refused at once.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  save_as_ = qpath(folder() / "ASHPatch_114d.exe");
  fs::create_directories(folder());
  auto window = open_window("", QStringLiteral("http://127.0.0.1:%1/dl").arg(port), QString(64, '0'));
  window->downloadPatchInstaller();
  ASSERT_TRUE(wait_until([&] { return !boxes_.empty(); }, 10000));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text,
            "Could not download the installer: the server refused the connection.\n\nTry a manual download.");
  EXPECT_TRUE(folder_entries().empty());
}

TEST_F(Network, AFileThatCannotBeWrittenAsksNothingOfTheServer) {
  write_file(user_.root() / "a-file", "");
  struct Case {
    const char* name;
    fs::path target;
    std::string why;
  };
  const Case kCases[] = {
      {"a folder that is not there", user_.root() / "gone" / "ASHPatch_114d.exe", "its folder does not exist"},
      {"a file where a folder should be", user_.root() / "a-file" / "ASHPatch_114d.exe",
       "part of its path is a file, not a folder"},
  };
  server_.answer("/dl", HttpAnswer{200, "x"});
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    save_as_ = qpath(c.target);
    auto window = open_window("", server_.url("/dl"), QString(64, '0'));
    window->downloadPatchInstaller();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Cannot write");
    EXPECT_EQ(boxes_[0].text, "Cannot open " + c.target.string() + " for writing: " + c.why + ".");
  }
  QApplication::processEvents();
  EXPECT_EQ(server_.requests(), 0);
}

TEST_F(Network, CancelEndsTheDownloadAndKeepsTheEarlierFile) {
  const fs::path target = write_file(folder() / "ASHPatch_114d.exe", "the earlier file");
  save_as_ = qpath(target);
  server_.answer("/dl", HttpAnswer{200, "", false, qint64{900} << 10, true, 20});
  auto window = open_window("", server_.url("/dl"), QString(64, '0'));
  window->show();
  window->downloadPatchInstaller();
  QProgressDialog* dialog = nullptr;
  ASSERT_TRUE(wait_until([&] {
    dialog = window->findChild<QProgressDialog*>("downloadDialog");
    return dialog != nullptr && dialog->value() > 0;
  }));
  EXPECT_EQ(dialog->labelText(), "Downloading patch installer...");
  save_screenshot(*dialog, "download-progress");
  dialog->findChild<QPushButton*>()->click();
  // The user asked for the stop: no box tells them of a failure.
  ASSERT_TRUE(wait_until([&] {
    return window->findChild<QProgressDialog*>("downloadDialog") == nullptr &&
           window->findChildren<QNetworkReply*>().isEmpty();
  }));
  QTest::qWait(100);
  EXPECT_TRUE(boxes_.empty()) << boxes_[0].text;
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"ASHPatch_114d.exe"});
  EXPECT_EQ(read_file(target), "the earlier file");
}

TEST_F(Network, NoAddressesNoRequests) {
  auto window = open_window("", "", "");
  EXPECT_TRUE(window->fetchPatchButton->isHidden());
  window->downloadPatchInstaller();
  EXPECT_TRUE(captions_.empty());
  QApplication::processEvents();
  EXPECT_EQ(server_.requests(), 0);
}

TEST_F(Network, SuggestsTheAddressesFileNameInTheDownloadFolder) {
  // The user's download folder as the desktop names it; home when that folder is not there.
  const fs::path downloads = user_.root() / "my downloads";
  write_file(user_.root() / "config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + downloads.string() + "\"\n");
  auto window = open_window("", "https://example.invalid/files/setup%20one.exe", QString(64, '0'));
  save_as_.clear();  // the user cancels: nothing is asked of the network
  window->downloadPatchInstaller();
  fs::create_directories(downloads);
  window->downloadPatchInstaller();
  window->hooks.network->patchDownloadUrl = "https://example.invalid/files/";
  window->downloadPatchInstaller();
  const std::string home = QDir::homePath().toStdString();
  EXPECT_EQ(captions_, (std::vector<std::string>{"Save downloaded installer|" + home + "/setup one.exe",
                                                 "Save downloaded installer|" + downloads.string() + "/setup one.exe",
                                                 "Save downloaded installer|" + downloads.string() + "/patch.exe"}));
  EXPECT_EQ(server_.requests(), 0);
}

// A window that counts the ticks of its event loop, to show it kept answering.
struct Ticks {
  explicit Ticks(QObject* parent) : timer(parent) {
    QObject::connect(&timer, &QTimer::timeout, [this] { ++count; });
    timer.start(100);
  }
  QTimer timer;
  int count = 0;
};

TEST_F(Network, UpdateCheckEndsOnAServerThatTricklesOrStalls) {
  struct Case {
    const char* name;
    HttpAnswer answer;
    int deadline_ms;  // the check's limits; 0: the built ones (10 s in all, 5 s without a byte)
    int stall_ms;
    int at_least_ms;  // the check lasts this long at least: the limit, not something else, ended it
  };
  auto trickle = [](qint64 claimed, qint64 stall_after) {
    HttpAnswer answer{200, "", false, claimed, true, 1000};
    answer.piece_bytes = 1;
    answer.stall_after = stall_after;
    return answer;
  };
  const Case kCases[] = {
      {"1 TiB declared, a byte a second", trickle(qint64{1} << 40, -1), 0, 0, 0},
      {"no length, a byte a second", trickle(-1, -1), 0, 0, 9000},
      {"no length, a byte a second, shorter deadline", trickle(-1, -1), 2000, 0, 1500},
      {"three bytes, then silence", trickle(-1, 3), 0, 1500, 3500},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    server_.answer("/release", c.answer);
    const int before = server_.requests();
    krv::launcher::LauncherHooks hooks = krv::launcher::test::quiet_hooks(user_);
    krv::launcher::NetworkSettings settings{server_.url("/release"), "", "", true, 1 << 20};
    if (c.deadline_ms > 0) settings.updateDeadlineMs = c.deadline_ms;
    if (c.stall_ms > 0) settings.updateStallMs = c.stall_ms;
    hooks.network = settings;
    QElapsedTimer clock;
    clock.start();
    MainWindow window(hooks);
    Ticks ticks(&window);
    ASSERT_TRUE(wait_until(
        [&] { return server_.requests() > before && window.findChildren<QNetworkReply*>().isEmpty(); }, 15000));
    const qint64 took = clock.elapsed();
    EXPECT_LT(took, 15000);
    EXPECT_GE(took, c.at_least_ms);
    EXPECT_GE(ticks.count, took / 200) << "the window stopped answering";
    EXPECT_TRUE(window.updateButton->isHidden());
  }
}

TEST_F(Network, ADownloadThatStallsSaysSoAndShowsItsFraction) {
  const fs::path target = write_file(folder() / "ASHPatch_114d.exe", "the earlier file");
  save_as_ = qpath(target);
  HttpAnswer half{200, "", false, 200000, true, 10};
  half.piece_bytes = 20000;
  half.stall_after = 100000;
  server_.answer("/dl", half);
  krv::launcher::LauncherHooks hooks = krv::launcher::test::quiet_hooks(user_);
  krv::launcher::NetworkSettings settings{"", server_.url("/dl"), QString(64, '0'), true, 1 << 20};
  settings.downloadStallMs = 1000;
  hooks.network = settings;
  hooks.saveFileName = [this](QWidget*, const QString&, const QString&) { return save_as_; };
  hooks.runBox = krv::launcher::test::record_boxes(boxes_);
  MainWindow window(hooks);
  window.show();
  window.downloadPatchInstaller();
  QPointer<QProgressDialog> dialog = window.findChild<QProgressDialog*>("downloadDialog");
  ASSERT_NE(dialog, nullptr);
  // The bar runs over the declared length up to the half that came.
  ASSERT_TRUE(wait_until([&] { return !boxes_.empty() || !dialog || dialog->value() == 100000; }));
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(boxes_.empty()) << boxes_[0].text;
  EXPECT_EQ(dialog->maximum(), 200000);
  ASSERT_TRUE(wait_until([&] { return !boxes_.empty(); }, 10000));
  EXPECT_EQ(boxes_[0].title, "Download failed");
  EXPECT_EQ(boxes_[0].text,
            "Could not download the installer: the server sent no data for 1 s.\n\nTry a manual download.");
  EXPECT_EQ(read_file(target), "the earlier file");
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"ASHPatch_114d.exe"});
}

TEST_F(Network, TheBoxAfterADownloadNamesOnlyButtonsOnScreen) {
  krv::test::TempDir dir;
  const std::string installer = read_file(krv::test::installer_with(dir / "ASHPatch_114d.exe", {}));
  server_.answer("/dl", HttpAnswer{200, QByteArray::fromStdString(installer)});
  fs::create_directories(user_.root() / "launcher");
  krv::launcher::test::make_game_script(user_.root() / "launcher");
  const fs::path needs = user_.root() / "games" / "needs";
  const fs::path whole = user_.root() / "games" / "whole";
  krv::test::write_classic_folder(needs, {krv::test::kGameVersion114d, true, false});
  krv::test::write_classic_folder(whole, {krv::test::kGameVersion114d});
  fs::create_directories(folder());
  struct Case {
    const char* name;
    fs::path data;  // empty: none chosen
    std::string next;
  };
  const Case kCases[] = {
      {"no install chosen",
       {},
       "Choose your Korvan II install first (\"Use selected\" or \"Search more places...\"); if it needs the patch, "
       "the window then offers a button to use this file."},
      {"an install that needs the patch", needs, "Now click \"Fix: use ASHPatch_114d.exe...\" and pick this file."},
      {"an install that needs nothing", whole, "The chosen install does not need it."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    const fs::path target = folder() / (std::string(c.name) + ".exe");
    save_as_ = qpath(target);
    auto window = open_window("", server_.url("/dl"), sha256_of(installer));
    if (!c.data.empty()) window->useFolder(qpath(c.data));
    window->show();
    const bool fix_shown = !window->fixPatchButton->isHidden();
    window->downloadPatchInstaller();
    ASSERT_TRUE(wait_until([&] { return !boxes_.empty(); }));
    EXPECT_EQ(boxes_[0].text, "Saved to " + target.string() + ".\n\n" + c.next);
    EXPECT_EQ(fix_shown, boxes_[0].text.find("Fix:") != std::string::npos);
    if (!fix_shown) continue;
    // Taking the file through the Fix button: the status no longer asks for it.
    window->usePatchFile(qpath(target));
    EXPECT_EQ(window->statusLabel->text().toStdString(), "✓ Korvan II: Ashmire 1.14d\nPatch layer: " + target.string());
    EXPECT_TRUE(window->fixPatchButton->isHidden());
    EXPECT_TRUE(window->launchButton->isEnabled());
  }
}

}  // namespace
