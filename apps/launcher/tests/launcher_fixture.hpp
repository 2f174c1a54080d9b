// Shared set-up of the launcher's tests: an isolated user folder and settings store, synthetic
// installs, a stand-in game program, screenshots and waiting on the event loop.
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "main_window.hpp"
#include "support/temp_dir.hpp"

class QImage;
class QMessageBox;
class QWidget;

// Readable texts in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace krv::launcher::test {

// Points KRV_USER_DIR, the settings store and the standard data folders into a fresh folder.
class IsolatedUser {
 public:
  IsolatedUser();
  ~IsolatedUser();
  IsolatedUser(const IsolatedUser&) = delete;
  IsolatedUser& operator=(const IsolatedUser&) = delete;

  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path user() const { return dir_ / "user"; }
  std::filesystem::path config() const { return user() / "krv.cfg"; }

 private:
  krv::test::TempDir dir_;
};

// Runs the function when it goes out of scope, also when an assertion ends the test early: what a
// test changes for the whole process (working folder, environment, limits) is put back.
class OnScopeEnd {
 public:
  explicit OnScopeEnd(std::function<void()> undo) : undo_(std::move(undo)) {}
  ~OnScopeEnd() {
    if (undo_) undo_();
  }
  OnScopeEnd(const OnScopeEnd&) = delete;
  OnScopeEnd& operator=(const OnScopeEnd&) = delete;

 private:
  std::function<void()> undo_;
};

// An executable "krv" that writes its arguments, folder and crash-report variables to
// "krv-run.txt" beside itself.
std::filesystem::path make_game_script(const std::filesystem::path& folder);

// Saves the widget's picture as <build dir>/launcher-screens/<name>.png; returns the path.
std::filesystem::path save_screenshot(QWidget& widget, const std::string& name);

// The contrast of the text drawn in the widget's area of the window's picture: its most frequent
// colour (the background) against the pixel that differs from it most. The inset leaves out a
// frame drawn at the widget's edges.
double rendered_contrast(const QImage& window_picture, const QWidget& window, const QWidget& widget, int inset = 0);
// The same over a rectangle of the widget (in the widget's coordinates).
double rendered_contrast_in(const QImage& window_picture, const QWidget& window, const QWidget& widget, QRect area);

// Runs the event loop until the condition holds or the limit (ms) passes; the condition's value.
bool wait_until(const std::function<bool()>& condition, int limit_ms = 60000);

QString qpath(const std::filesystem::path& path);

// Hooks for a window of this user: no installs found, the launcher's folder and home inside
// the user's folder.
krv::launcher::LauncherHooks quiet_hooks(const IsolatedUser& user);

// What a message box showed.
struct RecordedBox {
  int icon = 0;  // QMessageBox::Icon
  std::string title, text, informative, details;
};
// A runBox hook that records each box into the list, pictures it as "<shots>-<n>" when shots is
// not empty, and answers with the button when the box has it (else OK).
std::function<int(QMessageBox&)> record_boxes(std::vector<RecordedBox>& boxes, const std::string& shots = "",
                                              int answer = 0x00000400);

}  // namespace krv::launcher::test
