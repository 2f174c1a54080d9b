// The user's standard folders, from the toolkit's standard locations.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace krv::launcher {

// The documents folder, created when missing; nothing when it cannot be determined.
std::optional<QString> documents_folder();
// The writable per-application data folder, else the home folder.
QString app_data_folder();
// The downloads folder; empty when unknown.
QString downloads_folder();
// Where a file dialog starts: the first of the folders that exists, else the fallback (the home
// folder), so a dialog never opens in the program's working folder.
QString existing_folder_or(const QStringList& folders, const QString& fallback);

}  // namespace krv::launcher
