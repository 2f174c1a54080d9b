// Standard locations of the toolkit stand in for the system's known folders.
#include "known_folders.hpp"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace krv::launcher {

std::optional<QString> documents_folder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) return std::nullopt;
  QDir().mkpath(folder);
  return folder;
}

QString app_data_folder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  return folder.isEmpty() ? QDir::homePath() : folder;
}

QString downloads_folder() { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); }

QString existing_folder_or(const QStringList& folders, const QString& fallback) {
  for (const QString& folder : folders) {
    // A relative path would be taken from the working folder.
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir()) return folder;
  }
  return fallback;
}

}  // namespace krv::launcher
