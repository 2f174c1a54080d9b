// Test set-up helpers of the launcher.
#include "launcher_fixture.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <map>

namespace fs = std::filesystem;

namespace krv::launcher::test {

IsolatedUser::IsolatedUser() {
  qputenv("KRV_USER_DIR", qpath(user()).toUtf8());
  qputenv("XDG_DATA_HOME", qpath(root() / "data").toUtf8());
  qputenv("XDG_CONFIG_HOME", qpath(root() / "config").toUtf8());
  qputenv("XDG_DOWNLOAD_DIR", qpath(root() / "downloads").toUtf8());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qpath(root() / "settings"));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qpath(root() / "settings"));
}

IsolatedUser::~IsolatedUser() { qunsetenv("KRV_USER_DIR"); }

fs::path make_game_script(const fs::path& folder) {
  const fs::path script = folder / "krv";
  krv::test::write_file(script,
                        "#!/bin/sh\n"
                        "out=\"$(dirname \"$0\")/krv-run.txt\"\n"
                        "{\n"
                        "  echo \"args:$*\"\n"
                        "  echo \"cwd:$(pwd)\"\n"
                        "  echo \"SENTRY_DSN=${SENTRY_DSN-<unset>}\"\n"
                        "  echo \"KRV_CRASH_NOTES=${KRV_CRASH_NOTES-<unset>}\"\n"
                        "} > \"$out.tmp\"\n"
                        "mv \"$out.tmp\" \"$out\"\n");
  fs::permissions(script, fs::perms::owner_all, fs::perm_options::replace);
  return script;
}

fs::path save_screenshot(QWidget& widget, const std::string& name) {
  const fs::path folder = krv::test::build_dir() / "launcher-screens";
  fs::create_directories(folder);
  const fs::path file = folder / (name + ".png");
  widget.grab().save(qpath(file));
  return file;
}

double rendered_contrast(const QImage& picture, const QWidget& window, const QWidget& widget, int inset) {
  return rendered_contrast_in(picture, window, widget, widget.rect().adjusted(inset, inset, -inset, -inset));
}

double rendered_contrast_in(const QImage& picture, const QWidget& window, const QWidget& widget, QRect in_widget) {
  const QRect area = in_widget.translated(widget.mapTo(&window, QPoint(0, 0))).intersected(picture.rect());
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[picture.pixel(x, y) | 0xff000000u];
  }
  if (counts.empty()) return 0;
  const QRgb background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                          })->first;
  double best = 1;
  for (const auto& entry : counts) {
    best = std::max(best, krv::launcher::contrast_ratio(QColor(entry.first), QColor(background)));
  }
  return best;
}

bool wait_until(const std::function<bool()>& condition, int limit_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > limit_ms) return false;
    QTest::qWait(10);
  }
  return true;
}

QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

krv::launcher::LauncherHooks quiet_hooks(const IsolatedUser& user) {
  krv::launcher::LauncherHooks hooks;
  hooks.search = [] { return std::vector<krv::install::Install>{}; };
  hooks.launcherDir = qpath(user.root() / "launcher");
  hooks.home = qpath(user.root() / "home");
  return hooks;
}

std::function<int(QMessageBox&)> record_boxes(std::vector<RecordedBox>& boxes, const std::string& shots, int answer) {
  return [&boxes, shots, answer](QMessageBox& box) {
    boxes.push_back({box.icon(), box.windowTitle().toStdString(), box.text().toStdString(),
                     box.informativeText().toStdString(), box.detailedText().toStdString()});
    if (!shots.empty()) {
      box.show();
      QApplication::processEvents();
      save_screenshot(box, shots + "-" + std::to_string(boxes.size()));
      box.hide();
    }
    const auto button = static_cast<QMessageBox::StandardButton>(answer);
    return box.standardButtons().testFlag(button) ? answer : int(QMessageBox::Ok);
  };
}

}  // namespace krv::launcher::test
