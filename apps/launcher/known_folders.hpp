// The user's standard folders, from the toolkit's standard locations.
#pragma once

#include <QString>

#include <optional>

namespace krv::launcher {

// The documents folder, created when missing; nothing when it cannot be determined.
std::optional<QString> documents_folder();
// The writable per-application data folder, else the home folder.
QString app_data_folder();
// The downloads folder; empty when unknown.
QString downloads_folder();

}  // namespace krv::launcher
