// Test entry: one application object for the widget tests, drawn off screen.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // No window may appear and no display is needed, also when the binary is run by hand.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Krvworks"));
  QApplication::setApplicationName(QStringLiteral("K7 Launcher"));
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
