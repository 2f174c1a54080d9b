// gatehouse: the launcher and installer of krv.
#include <QApplication>
#include <QIcon>
#include <QPushButton>

#include <cstdio>
#include <exception>

#include "game_program.hpp"
#include "main_window.hpp"

int main(int argc, char** argv) {
  try {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/krv.png")));
    QApplication::setOrganizationName(QStringLiteral("Krvworks"));
    QApplication::setApplicationName(QStringLiteral("K7 Launcher"));

    krv::launcher::MainWindow window;
    if (krv::launcher::is_gaming_mode()) {
      if (!window.launchButton->isEnabled()) {
        window.launchAfterSearch = true;
        window.show();
      } else if (!window.launchGame()) {
        window.show();
      }
    } else {
      window.show();
    }
    return QApplication::exec();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
